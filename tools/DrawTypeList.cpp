/*
 * Fills a drop-down list from one constant table and translates between list positions and
 * compositing modes, falling back to mode 0 in both directions.
 */
#include "tools/DrawTypeList.h"

#include <array>

#include "platform/base/IResourceLibrary.h"
#include "tools/ToolProp.h"

namespace {

struct Item {
  uint32_t text;
  uint8_t mode;
};
// A row's place here is its index in the list, so indexOf(7) is 3 and modeAt(3) is 7. Row 0 must
// stay mode 0, since indexOf answers 0 for unknown modes.
constexpr std::array<Item, 7> kItems{{{6667, 0}, {6668, 4}, {6669, 5}, {6670, 7}, {6672, 8}, {6673, 9}, {6674, 10}}};

}  // namespace

DrawTypeList::DrawTypeList(IWindow* parent, uint8_t drawType)
    : ComboBox(kId, parent, parent, placedRect(90, -100, 100, 130)),
      label(kLabelId, parent, parent, placedRect(10, 10, 80, 30)) {
  label.setText(userResourceLibrary().loadString(kLabelId));
  label.setBackgroundColor(ToolProp::kPaleGrey);
  for (const Item& item : kItems) addAsLast(userResourceLibrary().loadString(item.text));
  // Selected only after the loop, because the index refers to items already added.
  select(indexOf(drawType));
}

int32_t DrawTypeList::indexOf(uint8_t drawType) {
  for (std::size_t i = 0; i < kItems.size(); ++i)
    if (kItems[i].mode == drawType) return int32_t(i);
  return 0;
}

uint8_t DrawTypeList::modeAt(int32_t index) {
  return index >= 0 && std::size_t(index) < kItems.size() ? kItems[std::size_t(index)].mode : 0;
}
