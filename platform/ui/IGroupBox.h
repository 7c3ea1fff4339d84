#pragma once
// A frame with a title around a group of controls; it takes no input.
#include "platform/ui/IWindow.h"

class IGroupBox : public IWindow {
public:
  IGroupBox(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
            const Style& style = visible);
  IWindow& setText(const IString& text) override;
  IString text() const override;
};
