// Numbers read from typed or pasted texts.
#include "dialogs/NumberText.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

// Leading blanks and a sign are skipped, then digits are read up to the first other character; no
// digits at all give 0. Values too large stop at the 32-bit limits instead of wrapping. Leading
// zeros must not count towards that overflow, so the long text ending in 12 still gives 12.
TEST(NumberText, IntegersStopAtTheFirstOtherCharacterAndStayIn32Bits) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"600", 600},       {"  -5", -5},         {"+7x", 7},          {"72.5", 72},
      {"", 0},            {"abc", 0},           {"-", 0},            {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},        {"0000000000000000000012", 12},
  };
  for (const Case& c : cases) EXPECT_EQ(numbertext::readInteger(c.text), c.value) << '"' << c.text << '"';
}

// The reader is narrower than strtod: "1e3" stops at the "e" and gives 1, "0x10" gives 0, and
// "inf" and "nan" are no numbers.
TEST(NumberText, DecimalsTakeDigitsAndAFractionOnly) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"0.75", 0.75}, {" 2.", 2.0},   {".5", 0.5},   {"-1.25cm", -1.25}, {"1e3", 1.0},
      {"0x10", 0.0},  {"inf", 0.0},   {"nan", 0.0},  {".", 0.0},         {"", 0.0},
      {"+2.5", 2.5},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(numbertext::readDecimal(c.text), c.value) << '"' << c.text << '"';
  // Digit strings past the range of a double stay finite.
  const std::string nines(400, '9'), tiny = "0." + std::string(400, '0') + "1";
  // 400 nines exceed the largest double, about 1.8e308, and are held at that maximum instead of
  // becoming infinite. A 1 after 400 decimal zeros is too small for a double and gives 0.
  EXPECT_EQ(numbertext::readDecimal(IString(nines)), std::numeric_limits<double>::max());
  EXPECT_EQ(numbertext::readDecimal(IString("-" + nines)), -std::numeric_limits<double>::max());
  EXPECT_EQ(numbertext::readDecimal(IString(tiny)), 0.0);
  // The fraction is cut towards zero, so -2.9 gives -2 and not -3. Larger values must be limited
  // before the conversion, which C++ leaves undefined when the result does not fit.
  EXPECT_EQ(numbertext::truncateToInt32(-2.9), -2);
  EXPECT_EQ(numbertext::truncateToInt32(1e12), 2147483647);
  EXPECT_EQ(numbertext::truncateToInt32(-1e12), -2147483647 - 1);
}

TEST(NumberText, FixedTextsCarryAPointAndTheDigitsAsked) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {5.0, 2, "5.00"}, {100.0, 3, "100.000"}, {2.0 / 3.0, 3, "0.667"}, {-12.5, 1, "-12.5"}, {20.0, 2, "20.00"},
  };
  // The last digit is rounded, not cut: two thirds to three decimals is "0.667". Zeros fill up the
  // decimals asked for.
  for (const Case& c : cases) EXPECT_EQ(numbertext::fixed(c.value, c.decimals), c.text) << c.value;
}
