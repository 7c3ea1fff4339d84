/*
 * Checks a string class that counts positions from 1, which leaves 0 free to mean that nothing was
 * found, along with its number conversions and editing.
 */
#include "platform/base/IString.h"

#include <gtest/gtest.h>

TEST(IString, PositionsAreOneBased) {
  IString text("C:/pictures/cat.dav");
  EXPECT_EQ(text.lastIndexOf('/'), 12u);
  // The last slash is character 12, so the file name starts at 13.
  EXPECT_EQ(text.subString(13), IString("cat.dav"));
  EXPECT_EQ(text.subString(1, 2), IString("C:"));
  EXPECT_EQ(text.indexOf("pic"), 4u);
  EXPECT_EQ(text.indexOf("dog"), 0u);
  EXPECT_EQ(text.lastIndexOf('#'), 0u);
  EXPECT_EQ(text.subString(100), IString());
}

TEST(IString, NumbersAndEditing) {
  EXPECT_EQ(IString(int32_t{-42}), IString("-42"));
  // Conversion stops at the first character that is not a digit.
  EXPECT_EQ(IString("123abc").asInt(), 123);
  EXPECT_TRUE(IString("0815").isDigits());
  // An empty string has no digits and so does not count as a number.
  EXPECT_FALSE(IString("").isDigits());
  IString padded("  a b  ");
  EXPECT_EQ(padded.strip(), IString("a b"));
  IString path("a\\b\\c");
  EXPECT_EQ(path.change("\\", "/"), IString("a/b/c"));
  EXPECT_EQ(IString("Mix").upperCase(), IString("MIX"));
}
