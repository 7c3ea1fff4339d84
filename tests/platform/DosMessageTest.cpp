/*
 * Looks up numbered messages in a file written by the fixture, fills in their inserts and checks
 * the fallback for what cannot be found. The file name is a setting that messageText reads, so a
 * test can switch files between two calls. The last test follows the same path through an
 * exception.
 */
#include "platform/system/DosMessage.h"

#include <gtest/gtest.h>

#include "platform/testing/TempDir.h"

// An entry is a number, a blank and its text. An indented line continues the text before it, "#"
// starts a comment, and a line may end in CR LF.
class DosMessageTest : public testing::Test {
protected:
  void SetUp() override {
    setMessageFileName(dir.write("test.msg",
                                 "# messages\n"
                                 "2 The file %1 cannot be opened.\n"
                                 "21 The call %1 failed with %2.\r\n"
                                 "30 First line\n"
                                 "  second line\n"
                                 "31 %2 before %1, %3 absent\n"));
  }
  void TearDown() override { setMessageFileName(""); }
  TempDir dir;
};

TEST_F(DosMessageTest, FillsInsertsByNumber) {
  EXPECT_EQ(messageText(2, {"cat.dav"}), IString("The file cat.dav cannot be opened."));
  // Inserts go by number, not by position, and one that was not given becomes nothing, hence the
  // two blanks before "absent".
  EXPECT_EQ(messageText(31, {"one", "two"}), IString("two before one,  absent"));
  EXPECT_EQ(messageText(30), IString("First line\nsecond line"));
}

TEST_F(DosMessageTest, MissingNumberOrFileGivesTheFallback) {
  EXPECT_EQ(messageText(99), IString(kMessageFallbackText));
  setMessageFileName(dir.file("absent.msg"));
  EXPECT_EQ(messageText(2, {"x"}), IString(kMessageFallbackText));
}

TEST_F(DosMessageTest, TextIsCutAt512Bytes) {
  std::string longText(600, 'x');
  setMessageFileName(dir.write("long.msg", "7 " + longText + "\n"));
  EXPECT_EQ(messageText(7).length(), 512u);
}

TEST_F(DosMessageTest, SystemErrorNamesTheCallAndCode) {
  try {
    throwSystemError("DosOpen", 110, ILOCATION("Test", "test()"));
    FAIL();
  } catch (const IAccessError& error) {
    EXPECT_STREQ(error.text(), "The call DosOpen failed with 110.");
    // The id is the number of the message used, 21 in the fixture's file; the failed call's own
    // code, 110, is in the text only.
    EXPECT_EQ(error.errorId(), 21u);
    EXPECT_TRUE(error.isRecoverable());
    EXPECT_STREQ(error.errorCodeGroup(), "Velmora");
    EXPECT_STREQ(error.name(), "IAccessError");
    ASSERT_EQ(error.locationCount(), 1u);
    EXPECT_STREQ(error.locationAtIndex(0).functionName, "test()");
  }
}
