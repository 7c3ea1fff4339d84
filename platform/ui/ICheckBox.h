#pragma once
// A check box. With `autoSelect` (the default) a click toggles it; without,
// a click only notifies and the program sets the state.
#include "platform/ui/ISettingButton.h"

class ICheckBox : public ISettingButton {
public:
  static constexpr Style autoSelect{0x0001};
  static constexpr Style defaultStyle{WS_VISIBLE | 0x0001};

  ICheckBox(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
            const Style& style = defaultStyle);
};
