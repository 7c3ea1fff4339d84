/*
 * Checks that progress and scroll events pack their first number into the low 16 bits and the
 * second into the high 16, with -1 becoming FFFF.
 */
#include "picture/PictureNotifications.h"

#include <gtest/gtest.h>

TEST(PictureNotifications, PackedEventData) {
  struct Case { uint32_t packed, expected; };
  for (const Case& c : {Case{progressEventData(3, 10), 0x000A0003u},
                        Case{progressEventData(0, 1), 0x00010000u},
                        Case{progressEventData(65537, 65536 + 7), 0x00070001u},  // modulo 65536
                        Case{scrollEventData(-1, 2), 0x0002FFFFu},
                        Case{scrollEventData(5, -2), 0xFFFE0005u}}) {
    EXPECT_EQ(c.packed, c.expected);
  }
}
