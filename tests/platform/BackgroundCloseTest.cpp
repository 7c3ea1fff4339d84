#include "platform/system/BackgroundClose.h"

#include <unistd.h>

#include <gtest/gtest.h>

// The write ends of pipes handed over are closed: their readers see the
// end of the data (a read would block for ever otherwise).
TEST(BackgroundCloseTest, ClosesWhatItTakes) {
  for (int round = 0; round < 3; ++round) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], "x", 1), 1);
    closeInBackground(ends[1]);
    char byte = 0;
    EXPECT_EQ(::read(ends[0], &byte, 1), 1);
    EXPECT_EQ(::read(ends[0], &byte, 1), 0);
    ::close(ends[0]);
  }
  closeInBackground(-1);  // nothing to close
}
