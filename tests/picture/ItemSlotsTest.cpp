/*
 * Checks a list of at most four pointers that keeps its order through insertions and removals,
 * refuses quietly when full, and raises numbered errors from the lookups that take a location.
 */
#include "picture/ItemSlots.h"

#include <gtest/gtest.h>

namespace {
int items[5];
using Slots = ItemSlots<int, 4>;
const IExceptionLocation here = ILOCATION("BasePicture", "BasePicture::getSheetAtIndex(unsigned long)");

// Gives the error number raised by the call, or 0 if it returns normally, and checks that the
// exception carries the caller's location.
uint32_t errorOf(auto&& call) {
  try {
    call();
  } catch (const IAccessError& e) {
    EXPECT_EQ(e.locationAtIndex(0).functionName, std::string("BasePicture::getSheetAtIndex(unsigned long)"));
    return e.errorId();
  }
  return 0;
}
}  // namespace

TEST(ItemSlots, InsertAndRemoveKeepTheOrder) {
  Slots s;
  EXPECT_TRUE(s.append(&items[0]));
  EXPECT_TRUE(s.append(&items[2]));
  EXPECT_TRUE(s.insert(1, &items[1]));
  // The order is now items 3, 0, 1, 2.
  EXPECT_TRUE(s.insert(0, &items[3]));
  EXPECT_TRUE(s.full());
  EXPECT_FALSE(s.append(&items[4]));  // the limit refuses without a message
  EXPECT_EQ(s.count(), 4u);
  EXPECT_EQ(s.removeAt(1), &items[0]);
  EXPECT_EQ(s[0], &items[3]);
  EXPECT_EQ(s[1], &items[1]);
  EXPECT_EQ(s[2], &items[2]);
  EXPECT_EQ(s[3], nullptr);
  EXPECT_EQ(s.find(&items[2]), 2);
  EXPECT_EQ(s.find(&items[0]), -1);
  EXPECT_EQ(s.find(nullptr), -1);
}

TEST(ItemSlots, LookupsRaiseTheirMessages) {
  Slots s;
  s.append(&items[0]);
  EXPECT_EQ(errorOf([&] { s.at(1, here); }), 5u);
  EXPECT_EQ(errorOf([&] { s.indexOf(&items[1], here); }), 1u);
  EXPECT_EQ(errorOf([&] { EXPECT_EQ(s.at(0, here), &items[0]); }), 0u);
}
