// The private copy of an accelerator table.
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/AccelTable.h"
#include "platform/ui/WinMessage.h"

// Found by the standard algorithms beside ACCEL itself.
static bool operator==(const ACCEL& a, const ACCEL& b) {
  return a.flags == b.flags && a.key == b.key && a.command == b.command;
}

namespace {
std::vector<ACCEL> entriesOf(HACCEL accel) {
  uint32_t size = WinCopyAccelTable(accel, nullptr, 0);
  if (size == 0) return {};
  std::vector<uint8_t> bytes(size);
  auto* table = reinterpret_cast<ACCELTABLE*>(bytes.data());
  WinCopyAccelTable(accel, table, size);
  return std::vector<ACCEL>(table->entries, table->entries + table->count);
}

TEST(AccelTable, KeepsItsOwnCopyOfTheSource) {
  std::vector<uint8_t> bytes(accelTableSize(2));
  auto* table = reinterpret_cast<ACCELTABLE*>(bytes.data());
  table->count = 2;
  table->entries[0] = ACCEL{kAccelChar | kAccelCtrl, 'n', 7169};
  table->entries[1] = ACCEL{kAccelVirtualKey, vkF5, 7244};
  HACCEL source = WinCreateAccelTable(WinQueryAnchorBlock(), table);
  HACCEL copied;
  {
    AccelTable copy(source);
    copied = copy.handle();
    ASSERT_NE(copied, 0u);
    EXPECT_NE(copied, source);
    // The source's end does not reach the copy.
    WinDestroyAccelTable(source);
    EXPECT_EQ(entriesOf(copied), std::vector<ACCEL>(table->entries, table->entries + 2));
  }
  // The copy goes with its owner.
  EXPECT_EQ(WinCopyAccelTable(copied, nullptr, 0), 0u);
}

TEST(AccelTable, AnUnreadableSourceLeavesNoCopy) {
  AccelTable copy(0);
  EXPECT_EQ(copy.handle(), 0u);
  AccelTable fromGone(0x7fffffff);
  EXPECT_EQ(fromGone.handle(), 0u);
}
}  // namespace
