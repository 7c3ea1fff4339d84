/*
 * Checks that a Histgram counts levels 0 to 255, derives its ratios from the running total and
 * raises its own exception for a level outside that range.
 */
#include "picture/Histgram.h"

#include <gtest/gtest.h>

TEST(Histgram, CountsLevelsAndAnswersRatios) {
  Histgram h;
  for (uint32_t level : {0u, 0u, 255u}) h.add(level);
  EXPECT_EQ(h.at(0), 2u);
  EXPECT_EQ(h.at(255), 1u);
  EXPECT_EQ(h.at(7), 0u);
  EXPECT_EQ(h.max(), 2u);
  EXPECT_EQ(h.getTotal(), 3u);
  EXPECT_EQ(h.getZeroRatio(), 2.0L / 3.0L);
  // Level 254 still leaves out the single count at 255, so 2 of 3 are covered.
  EXPECT_EQ(h.getCumulativeRatio(254), 2.0L / 3.0L);
  EXPECT_EQ(h.getCumulativeRatio(255), 1.0L);

  h.clear();
  EXPECT_EQ(h.max(), 0u);
  EXPECT_EQ(h.getTotal(), 0u);
  EXPECT_EQ(h.at(0), 0u);
}

TEST(Histgram, EmptyHistogramHasRatiosOfZero) {
  Histgram h;
  EXPECT_EQ(h.getZeroRatio(), 0.0L);
  EXPECT_EQ(h.getCumulativeRatio(255), 0.0L);
}

TEST(Histgram, LevelAbove255IsRefused) {
  Histgram h;
  EXPECT_THROW(h.add(256), Histgram::Exception);
  EXPECT_THROW(h.at(256), Histgram::Exception);
  EXPECT_THROW(h.getCumulativeRatio(1000), Histgram::Exception);
  // The refused add has not changed the total.
  EXPECT_EQ(h.getTotal(), 0u);
}
