/*
 * Freezes the millisecond counter just below 2^32 to show that unsigned differences survive its
 * wrap.
 */
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, TestsCanFreezeAndWrapTheCounter) {
  setMsCountForTesting(0xFFFFFFF0u);
  uint32_t start = msCount();
  advanceMsCountForTesting(0x20);
  EXPECT_EQ(msCount(), 0x10u);
  EXPECT_EQ(static_cast<uint32_t>(msCount() - start), 0x20u);
  clearMsCountForTesting();
}
