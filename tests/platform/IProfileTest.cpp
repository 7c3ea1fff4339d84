#include "platform/base/IProfile.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/IException.h"
#include "platform/system/ReplacementFile.h"
#include "platform/testing/TempDir.h"

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class IProfileTest : public ::testing::Test {
protected:
  void TearDown() override { ReplacementFile::setFailureForTesting(nullptr, 0); }

  IProfile open() {
    IProfile profile(IString(folder_.file("Velmora.ini")));
    profile.setDefaultApplicationName("Velmora");
    return profile;
  }

  TempDir folder_;
};

TEST_F(IProfileTest, ValuesOfEveryKindSurviveReopeningInTheirOwnApplication) {
  const std::string awkward = "a=b]\"\\\n\x01 ü";
  const char binary[] = {0, 1, '\xFF', '\n', '=', 0x7F, '"', 0};
  {
    IProfile profile = open();
    EXPECT_FALSE(profile.containsApplication());
    profile.addOrReplaceElementWithKey("Resolution", 120)
        .addOrReplaceElementWithKey("Negative", -2147483647 - 1)
        .addOrReplaceElementWithKey("FontName", IString(awkward))
        .addOrReplaceElementWithKey(IString(awkward), binary, sizeof binary)
        .addOrReplaceElementWithKey("Resolution", 300, IString("Other[app]"));
  }
  IProfile profile = open();
  EXPECT_EQ(profile.numberOfKeys(), 4u);
  EXPECT_EQ(profile.integerWithKey("Resolution"), 120);
  EXPECT_EQ(profile.integerWithKey("Negative"), -2147483647 - 1);
  EXPECT_EQ(profile.elementWithKey("Resolution"), "120");
  EXPECT_EQ(profile.elementWithKey("FontName").str(), awkward);
  EXPECT_EQ(profile.elementWithKey(IString(awkward)).str(), std::string(binary, sizeof binary));
  EXPECT_EQ(profile.integerWithKey("Resolution", "Other[app]"), 300);
  EXPECT_THROW(profile.integerWithKey(IString(awkward)), IAccessError);  // binary
  EXPECT_THROW(profile.integerWithKey("Missing"), IAccessError);
  EXPECT_THROW(profile.elementWithKey("Missing"), IAccessError);

  // Readable: one line a key, binary as hex.
  const std::string text = readAll(folder_.file("Velmora.ini"));
  EXPECT_NE(text.find("[Velmora]\n"), std::string::npos);
  EXPECT_NE(text.find("Resolution=120\n"), std::string::npos);
  EXPECT_NE(text.find("=hex:0001FF0A3D7F2200\n"), std::string::npos);
  struct stat status;
  ASSERT_EQ(stat(folder_.file("Velmora.ini").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(IProfileTest, DeletingAKeyRemovesOnlyItAndAMissingKeyRaises) {
  IProfile profile = open();
  profile.addOrReplaceElementWithKey("A", 1).addOrReplaceElementWithKey("B", 2);
  profile.deleteElementWithKey("A");
  EXPECT_FALSE(profile.containsKeyName("A"));
  EXPECT_THROW(profile.deleteElementWithKey("A"), IAccessError);
  IProfile again = open();
  EXPECT_FALSE(again.containsKeyName("A"));
  EXPECT_EQ(again.integerWithKey("B"), 2);
}

TEST_F(IProfileTest, AFailedWriteLeavesTheOldFileWhole) {
  IProfile profile = open();
  profile.addOrReplaceElementWithKey("Resolution", 120).addOrReplaceElementWithKey("SSE2Check", 1);
  const std::string before = readAll(folder_.file("Velmora.ini"));
  for (const char* step : {"write", "rename"}) {
    ReplacementFile::setFailureForTesting(step, ENOSPC);
    EXPECT_THROW(profile.addOrReplaceElementWithKey("Resolution", 300), IAccessError) << step;
    EXPECT_THROW(profile.deleteElementWithKey("SSE2Check"), IAccessError) << step;
    ReplacementFile::setFailureForTesting(nullptr, 0);
    EXPECT_EQ(readAll(folder_.file("Velmora.ini")), before) << step;
    EXPECT_EQ(profile.integerWithKey("Resolution"), 120) << step;
  }
}

// A value the file holds already is not written again (a failing write
// would raise); one that differs in value or in kind is.
TEST_F(IProfileTest, AWriteOfWhatTheFileHoldsLeavesTheFileAlone) {
  IProfile profile = open();
  const char bytes[] = {1, 2};
  profile.addOrReplaceElementWithKey("Resolution", 120)
      .addOrReplaceElementWithKey("FontName", "Helv")
      .addOrReplaceElementWithKey("Gamma", bytes, sizeof bytes);
  IProfile other = open();
  other.addOrReplaceElementWithKey("Other", 1);
  auto inode = [&] {
    struct stat status;
    return stat(folder_.file("Velmora.ini").c_str(), &status) == 0 ? status.st_ino : 0;
  };
  const auto before = inode();
  ReplacementFile::setFailureForTesting("write", ENOSPC);
  EXPECT_NO_THROW(profile.addOrReplaceElementWithKey("Resolution", 120)
                      .addOrReplaceElementWithKey("FontName", "Helv")
                      .addOrReplaceElementWithKey("Gamma", bytes, sizeof bytes));
  EXPECT_EQ(inode(), before);
  // The profile still sees what another wrote meanwhile.
  EXPECT_TRUE(profile.containsKeyName("Other"));
  EXPECT_THROW(profile.addOrReplaceElementWithKey("Resolution", "120"), IAccessError);  // a text now
  EXPECT_THROW(profile.addOrReplaceElementWithKey("Resolution", 121), IAccessError);
  ReplacementFile::setFailureForTesting(nullptr, 0);
  profile.addOrReplaceElementWithKey("Resolution", 121);
  EXPECT_NE(inode(), before);
  EXPECT_EQ(open().integerWithKey("Resolution"), 121);
}

TEST_F(IProfileTest, TwoOpenProfilesKeepEachOthersWrites) {
  IProfile first = open();
  IProfile second = open();
  first.addOrReplaceElementWithKey("A", 1);
  second.addOrReplaceElementWithKey("B", 2);
  IProfile reread = open();
  EXPECT_EQ(reread.integerWithKey("A"), 1);
  EXPECT_EQ(reread.integerWithKey("B"), 2);
}

TEST_F(IProfileTest, AHandEditedFileIsReadLineByLine) {
  folder_.write("Velmora.ini",
                "# comment\r\n"
                "orphan=1\n"
                "[Velmora]\r\n"
                "Resolution=72\r\n"
                "Broken=\"unterminated\n"
                "TooBig=2147483648\n"
                "Odd=hex:ABC\n"
                "Text=\"200 dpi\"\n");
  IProfile profile = open();
  EXPECT_EQ(profile.numberOfKeys(), 2u);
  EXPECT_EQ(profile.integerWithKey("Resolution"), 72);
  EXPECT_EQ(profile.integerWithKey("Text"), 200);
  EXPECT_FALSE(profile.containsKeyName("orphan"));
}

}  // namespace
