#pragma once
// What check boxes and radio buttons share: a text and a selected state.
// A click, or a selection made by the program, is a `selected` notice
// (ISelectHandler) to the button and then its owner.
#include "platform/ui/IWindow.h"

class ISettingButton : public IWindow {
public:
  IWindow& setText(const IString& text) override;
  IString text() const override;
  virtual ISettingButton& select(bool select = true);
  ISettingButton& deselect() { return select(false); }
  bool isSelected() const;
  // Presses the button as a click would.
  ISettingButton& click();

protected:
  ISettingButton() = default;
};
