#pragma once
// A numeric spin button: an entry field for a whole number with up and down
// arrows. Its handlers and its owner's spin handlers hear of each arrow
// step, of every change of the field's text (typed, spun or set: the edit
// notice) and of the end of a spin (arrow released, entry finished). The
// field accepts any number typed in; isValid says whether it lies in the
// range.
#include <cstdint>

#include "platform/ui/IBaseSpinButton.h"

class INumericSpinButton : public IBaseSpinButton {
public:
  INumericSpinButton(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
                     const Style& style = defaultStyle);

  INumericSpinButton& setRange(int32_t lower, int32_t upper);
  int32_t lowerLimit() const;
  int32_t upperLimit() const;
  // Sets the value (clamped to the range) and shows it.
  INumericSpinButton& spinTo(int32_t value);
  // The value shown; the last valid value while the field holds an invalid one.
  int32_t value() const;
  // True when the field's text is a number within the range.
  bool isValid() const;
  // The number the field's text holds, whether or not it is valid (0 for none).
  int32_t enteredValue() const;
};
