#pragma once
// A list box: items of text, each with a pointer-sized handle the program
// gives it. A change of the selection, by the user or the program, is a
// `selected` notice; a double click or Enter on an item is `enter`
// (ISelectHandler). An owner-drawn list box asks the handlers of its
// IListBoxDrawItemHandler for the item size and to draw each item.
#include <cstdint>
#include <vector>

#include "platform/ui/IWindow.h"

class IListBox : public IWindow {
public:
  static constexpr Style multipleSelect{0x0001};
  static constexpr Style extendedSelect{0x0002};
  static constexpr Style drawItem{0x0004};
  static constexpr Style noAdjustPosition{0x0008};
  static constexpr Style defaultStyle{WS_VISIBLE};
  static constexpr int32_t notFound = -1;
  // Positions for add.
  static constexpr int32_t first = 0;
  static constexpr int32_t last = -1;

  IListBox(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
           const Style& style = defaultStyle);

  // Inserts before item `index` (`first`, `last` or a position) and returns
  // the new item's index.
  uint32_t add(int32_t index, const IString& text, uintptr_t handle = 0);
  uint32_t addAsFirst(const IString& text, uintptr_t handle = 0) { return add(first, text, handle); }
  uint32_t addAsLast(const IString& text, uintptr_t handle = 0) { return add(last, text, handle); }
  IListBox& remove(uint32_t index);
  IListBox& removeAll();
  uint32_t count() const;
  IString itemText(uint32_t index) const;
  IListBox& setItemText(uint32_t index, const IString& text);
  uintptr_t itemHandle(uint32_t index) const;
  IListBox& setItemHandle(uint32_t index, uintptr_t handle);

  IListBox& select(uint32_t index, bool select = true);
  IListBox& deselect(uint32_t index) { return select(index, false); }
  IListBox& deselectAll();
  bool isSelected(uint32_t index) const;
  // The first selected item, or notFound.
  int32_t selection() const;
  // The selected items in ascending order; walk it from the back to visit
  // them from the last.
  std::vector<uint32_t> selectedIndices() const;
  uint32_t numberOfSelections() const;
  // The index of the first item whose text is `text`, or notFound.
  int32_t locateText(const IString& text) const;

  // Redrawing switched off while many items change, and on again.
  IListBox& disableUpdate();
  IListBox& enableUpdate();
  // Owner drawing switched on after creation.
  IListBox& enableDrawItem(bool enable = true);
  bool isDrawItem() const;
};
