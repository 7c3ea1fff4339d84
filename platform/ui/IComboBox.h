#pragma once
// A combo box: a drop-down list (choice only) or an editable drop-down whose
// entry takes any text. The rectangle the program gives includes the
// dropped list: the entry takes its top, the list opens below it down to
// the rectangle's bottom. Items have a text and a pointer-sized handle. A
// new selection, by the user or the program, is a `selected` notice
// (ISelectHandler); a changed entry text is an edit notice. Mouse clicks on
// the control reach its mouse handlers before its own processing.
#include <cstdint>

#include "platform/ui/IWindow.h"

class IComboBox : public IWindow {
public:
  static constexpr Style readOnlyDropDownType{0x0001};
  static constexpr Style dropDownType{0x0002};
  static constexpr Style defaultStyle{WS_VISIBLE | 0x0001};
  static constexpr int32_t notFound = -1;
  static constexpr int32_t first = 0;
  static constexpr int32_t last = -1;

  IComboBox(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
            const Style& style = defaultStyle);

  uint32_t add(int32_t index, const IString& text, uintptr_t handle = 0);
  uint32_t addAsFirst(const IString& text, uintptr_t handle = 0) { return add(first, text, handle); }
  uint32_t addAsLast(const IString& text, uintptr_t handle = 0) { return add(last, text, handle); }
  IComboBox& remove(uint32_t index);
  IComboBox& removeAll();
  uint32_t count() const;
  IString itemText(uint32_t index) const;
  uintptr_t itemHandle(uint32_t index) const;
  IComboBox& setItemHandle(uint32_t index, uintptr_t handle);
  // Selects item `index`; notFound clears the selection.
  IComboBox& select(int32_t index);
  int32_t selection() const;
  int32_t locateText(const IString& text) const;
  // The entry's text.
  IWindow& setText(const IString& text) override;
  IString text() const override;
  IComboBox& setLimit(uint32_t characters);

  IComboBox& showList(bool show = true);
  IComboBox& hideList() { return showList(false); }
  bool isListShowing() const;

protected:
  void layoutChildren() override;
};
