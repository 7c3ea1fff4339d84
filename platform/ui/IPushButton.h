#pragma once
// A push button: pressing it delivers the command of its window id, to its
// own handlers first and then to its owner's (its parent's without owner).
#include "platform/ui/IWindow.h"

class IPushButton : public IWindow {
public:
  static constexpr Style defaultButton{0x00000400};

  IPushButton(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
              const Style& style = visible);
  IWindow& setText(const IString& text) override;
  IString text() const override;
  // Presses the button as a click would.
  IPushButton& click();
};
