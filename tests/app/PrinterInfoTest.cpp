#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "app/PrinterInfo.h"
#include "imagestore/Vore.h"

namespace {

// A job-properties block: its first 32-bit field is its length in bytes.
void* jobProperties(uint32_t length) {
  void* block = allocMem(length, false);
  std::memcpy(block, &length, sizeof length);
  return block;
}

uint32_t lengthOf(const void* block) {
  uint32_t length = 0;
  std::memcpy(&length, block, sizeof length);
  return length;
}

// Under the leak checker an old block that is not released fails the test.
TEST(PrinterInfoTest, NewJobPropertiesReplaceAndReleaseTheOldBlock) {
  PrinterInfo printer(IString("LPT1"), jobProperties(64), 100, -1, 90);
  EXPECT_EQ(printer.queueName, IString("LPT1"));
  EXPECT_EQ(printer.sliderGreen, -1);
  EXPECT_EQ(printer.gammaGreen, 1.0);
  EXPECT_EQ(lengthOf(printer.jobProperties()), 64u);

  void* next = jobProperties(128);
  printer.setJobProperties(next);
  EXPECT_EQ(printer.jobProperties(), next);
  EXPECT_EQ(lengthOf(printer.jobProperties()), 128u);
  // The block already held stays.
  printer.setJobProperties(next);
  EXPECT_EQ(lengthOf(printer.jobProperties()), 128u);
  printer.setJobProperties(nullptr);
  EXPECT_EQ(printer.jobProperties(), nullptr);

  PrinterInfo empty;
  EXPECT_EQ(empty.jobProperties(), nullptr);
  EXPECT_EQ(empty.sliderRed, -1);
  empty.setJobProperties(jobProperties(16));
  EXPECT_EQ(lengthOf(empty.jobProperties()), 16u);
}

}  // namespace
