/*
 * Names are converted between code pages and UCS-2 into fixed buffers, with 0 returned for success
 * and 1 for failure. A result too long for its buffer is still a success: it is cut at the last
 * whole character that leaves room for the terminator. A failure leaves the buffer as it was, so
 * callers can keep an earlier value.
 */
#include "imagestore/CodePage.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/system/UniConv.h"

namespace {
std::u16string repeat16(char16_t c, std::size_t n) { return std::u16string(n, c); }
std::string repeat(const char* s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}
}  // namespace

TEST(CodePage, EmptyTextConvertsToEmpty) {
  // The buffers start out filled, so a zero in front proves that the terminator was written.
  char16_t units[4] = {u'x', u'x', 0, 0};
  EXPECT_EQ(codePageToUcs(kCodePageUtf8, "", units), 0);
  EXPECT_EQ(units[0], 0);
  char bytes[4] = "xx";
  EXPECT_EQ(ucsToCodePage(kCodePageUtf8, u"", bytes), 0);
  EXPECT_EQ(bytes[0], 0);
}

TEST(CodePage, RoundTripsThroughUcs2) {
  std::string name = repeat("\xc3\xa9", 40);  // 40 two-byte characters
  char16_t units[kNameUnits];
  ASSERT_EQ(codePageToUcs(kCodePageUtf8, name.c_str(), units), 0);
  EXPECT_EQ(std::u16string(units), repeat16(u'\u00e9', 40));
  char back[kNameBytes];
  ASSERT_EQ(ucsToCodePage(kCodePageUtf8, units, back), 0);
  EXPECT_EQ(std::string(back), name);
}

TEST(CodePage, LongResultsAreCutOnACharacterBoundary) {
  // 100 two-byte characters need 200 bytes; 127 fit with the terminator.
  std::u16string text = repeat16(u'\u00e9', 100);
  char bytes[kNameBytes];
  ASSERT_EQ(ucsToCodePage(kCodePageUtf8, text.c_str(), bytes), 0);
  // 63 characters take 126 bytes; the 127th byte could hold just half of the next one, so it stays
  // unused.
  EXPECT_EQ(std::strlen(bytes), 126u);
  EXPECT_EQ(std::string(bytes), repeat("\xc3\xa9", 63));

  // 300 CJK characters into 256 units keep 255 of them.
  std::string cjk = repeat("\xe6\x97\xa5", 300);
  char16_t units[kNameUnits];
  ASSERT_EQ(codePageToUcs(kCodePageUtf8, cjk.c_str(), units), 0);
  EXPECT_EQ(std::u16string(units).size(), 255u);

  // A surrogate pair is never split.
  std::u16string pairs;
  // Each character is two UTF-16 units and four UTF-8 bytes. A 32nd would fill all 128 bytes and
  // leave no room for the terminator.
  for (int i = 0; i < 40; ++i) pairs += u"\U0001F600";
  ASSERT_EQ(ucsToCodePage(kCodePageUtf8, pairs.c_str(), bytes), 0);
  EXPECT_EQ(std::strlen(bytes), 124u);  // 31 four-byte characters
}

TEST(CodePage, FailuresLeaveTheOutputAlone) {
  char bytes[kNameBytes] = "before";
  EXPECT_EQ(ucsToCodePage(99999, u"abc", bytes), 1);
  EXPECT_STREQ(bytes, "before");
  char16_t units[kNameUnits] = {u'k', 0};
  // The valid text before the bad bytes must not reach the buffer either.
  EXPECT_EQ(codePageToUcs(kCodePageUtf8, "bad \xff\xfe utf-8", units), 1);
  EXPECT_EQ(units[0], u'k');
}

TEST(CodePage, ProcessCodePageSubstitutesWhatItLacks) {
  // The tests run in the "C" locale, whose code set is ASCII.
  char bytes[kNameBytes] = {};
  EXPECT_EQ(utf8ToProcessCodePage("caf\xc3\xa9", bytes), 0);
  EXPECT_EQ(std::string(bytes).substr(0, 3), "caf");
  // The two bytes of the last character become one substitute byte, 3 + 1 = 4; which byte it is
  // stays open.
  EXPECT_EQ(std::strlen(bytes), 4u);
  char utf8[kNameBytes];
  EXPECT_EQ(processCodePageToUtf8("plain", utf8), 0);
  EXPECT_STREQ(utf8, "plain");
}
