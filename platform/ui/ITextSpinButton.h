#pragma once
// A text spin button: spins through a list of texts. Notices as for the
// numeric spin button.
#include <cstdint>
#include <vector>

#include "platform/ui/IBaseSpinButton.h"

class ITextSpinButton : public IBaseSpinButton {
public:
  ITextSpinButton(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
                  const Style& style = defaultStyle);

  ITextSpinButton& setItems(const std::vector<IString>& items);
  ITextSpinButton& addAsLast(const IString& item);
  uint32_t count() const;
  // Shows the item whose text equals `text` regardless of case; false, and
  // nothing changed, when there is none.
  bool spinTo(const IString& text);
  ITextSpinButton& spinTo(uint32_t index);
  // The index of the item shown.
  uint32_t value() const;
};
