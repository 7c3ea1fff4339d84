#pragma once
// A line of text that the user cannot change. One whose parent is the
// desktop (or null) is a bare top-level window that never takes the focus.
#include "platform/ui/IWindow.h"

class IStaticText : public IWindow {
public:
  enum Alignment { left, center, right };
  // The text stands at the bottom of the window rather than in its middle.
  static constexpr Style bottomAlign{0x0001};
  IStaticText(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
              const Style& style = visible);
  IWindow& setText(const IString& text) override;
  IString text() const override;
  IStaticText& setAlignment(Alignment alignment);
};
