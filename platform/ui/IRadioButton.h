#pragma once
// A radio button. The radio buttons of one parent form a group in which at
// most one is selected; a group may also have none selected (the program
// deselects the selected one). Selecting one, by a click or by the program,
// is a `selected` notice to that button and its owner.
#include "platform/ui/ISettingButton.h"

class IRadioButton : public ISettingButton {
public:
  IRadioButton(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
               const Style& style = visible);
  ISettingButton& select(bool select = true) override;
  // The index of the selected button among the radio buttons of this
  // button's parent, in creation order; -1 when none is selected.
  int32_t selectedIndex() const;
};
