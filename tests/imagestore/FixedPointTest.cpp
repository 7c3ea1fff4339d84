/*
 * Doubles become 16.16 fixed point: 1.5 * 65536 = 98304, while -0.00001 * 65536 = -0.65536 is cut
 * to 0.
 */
#include "imagestore/FixedPoint.h"

#include <gtest/gtest.h>

TEST(FixedPoint, CutsTowardZeroAndSaturates) {
  struct Case { double in; int32_t out; };
  for (const Case& c : {Case{1.5, 98304}, Case{-1.5, -98304}, Case{-0.00001, 0}, Case{1e12, INT32_MAX},
                        Case{-1e12, INT32_MIN}, Case{std::nan(""), INT32_MIN}, Case{HUGE_VAL, INT32_MAX}})
    EXPECT_EQ(toFixed16(c.in), c.out) << c.in;
}
