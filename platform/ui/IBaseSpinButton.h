#pragma once
// What the numeric and the text spin button share: their styles, the text
// limit of the field and the arrows. A master spin button shows the arrows;
// a servant has none and is spun by its master or the program.
#include <cstdint>

#include "platform/ui/IWindow.h"

class IBaseSpinButton : public IWindow {
public:
  static constexpr Style master{0x0001};
  static constexpr Style servant{0x0002};
  static constexpr Style rightAlign{0x0004};
  static constexpr Style centerAlign{0x0008};
  static constexpr Style readOnly{0x0010};
  static constexpr Style defaultStyle{WS_VISIBLE | 0x0001};

  // The most characters the field takes.
  IBaseSpinButton& setLimit(uint32_t characters);
  uint32_t limit() const;
  bool isMaster() const;
  IWindow& setText(const IString& text) override;
  IString text() const override;
  IBaseSpinButton& spinUp(uint32_t steps = 1);
  IBaseSpinButton& spinDown(uint32_t steps = 1);

protected:
  IBaseSpinButton() = default;
  // Gives a new spin box the styles.
  static void applyStyle(QWidget* box, const Style& style);
};
