#pragma once
// A multi-line edit. With word wrap its lines break at the window's width;
// the display lines are the lines as the control shows them, the breaks of
// the wrap included: a wrapped line keeps the space it broke at, a line the
// user ended (all but the last) ends with a carriage return (13). Every
// change of its text is an edit notice. Tab moves the focus on.
#include <cstdint>

#include "platform/ui/IWindow.h"

class IMultiLineEdit : public IWindow {
public:
  static constexpr Style wordWrap{0x0001};
  static constexpr Style readOnly{0x0002};
  static constexpr Style border{0x0004};
  static constexpr Style verticalScroll{0x0008};
  static constexpr Style defaultStyle{WS_VISIBLE | 0x0001 | 0x0004};

  IMultiLineEdit(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
                 const Style& style = defaultStyle);

  // The text, lines separated by "\n".
  IWindow& setText(const IString& text) override;
  IString text() const override;
  // The most characters the text may hold; a longer text is cut there.
  IMultiLineEdit& setLimit(uint32_t characters);
  uint32_t limit() const;
  IMultiLineEdit& enableWordWrap(bool wrap = true);
  bool isWordWrap() const;
  uint32_t numberOfLines() const;
  // Display line `index` (from 0).
  IString text(uint32_t index) const;
};
