/*
 * Checks a profile that keeps keys and values, grouped by application, in a readable text file.
 * Changes made through one profile are written at once and are visible to others of the same path.
 * When the file cannot be read or replaced, its content is held in memory for the whole process
 * and shared by the profiles of that path. The tests provoke this with failures injected into
 * ReplacementFile, with file modes and with a folder in the file's place.
 */
#include "platform/base/IProfile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/IException.h"
#include "platform/system/ReplacementFile.h"
#include "platform/testing/TempDir.h"

namespace {

// Reads in binary mode, so line ends and a byte-order mark are compared exactly as stored.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class IProfileTest : public ::testing::Test {
protected:
  // Injected failures and held files belong to the process, not to a profile, so they would carry
  // over into the next test if they were not reset here.
  void TearDown() override {
    ReplacementFile::setFailureForTesting(nullptr, 0);
    IProfile::forgetHeldFilesForTesting();
  }

  // Each call makes a separate profile of the same path, which is how the tests see what another
  // user of the file would see.
  IProfile open() {
    IProfile profile(IString(folder_.file("Velmora.ini")));
    profile.setDefaultApplicationName("Velmora");
    return profile;
  }

  TempDir folder_;
};

TEST_F(IProfileTest, ValuesOfEveryKindSurviveReopeningInTheirOwnApplication) {
  // The text holds the characters that have a meaning in the file, such as the equals sign,
  // bracket, quote and line end. It serves as a value and as a key, so both need escaping.
  const std::string awkward = "a=b]\"\\\n\x01 ü";
  // Zero bytes at both ends show that the given length counts, not a terminator.
  const char binary[] = {0, 1, '\xFF', '\n', '=', 0x7F, '"', 0};
  {
    IProfile profile = open();
    EXPECT_FALSE(profile.containsApplication());
    // The lowest int is written as a subtraction because 2147483648 does not fit an int.
    profile.addOrReplaceElementWithKey("Resolution", 120)
        .addOrReplaceElementWithKey("Negative", -2147483647 - 1)
        .addOrReplaceElementWithKey("FontName", IString(awkward))
        .addOrReplaceElementWithKey(IString(awkward), binary, sizeof binary)
        .addOrReplaceElementWithKey("Resolution", 300, IString("Other[app]"));
  }
  IProfile profile = open();
  // The Resolution of Other[app] is neither counted here nor does it replace the 120 of the
  // default application.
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
  // Only the owner may read or write the file.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(IProfileTest, DeletingAKeyRemovesOnlyItAndAMissingKeyRaises) {
  IProfile profile = open();
  profile.addOrReplaceElementWithKey("A", 1).addOrReplaceElementWithKey("B", 2);
  profile.deleteElementWithKey("A");
  EXPECT_FALSE(profile.containsKeyName("A"));
  EXPECT_THROW(profile.deleteElementWithKey("A"), IAccessError);
  // A fresh profile shows that the deletion reached the file and not just the first object.
  IProfile again = open();
  EXPECT_FALSE(again.containsKeyName("A"));
  EXPECT_EQ(again.integerWithKey("B"), 2);
}

// A file that cannot be replaced or read stays exactly as it was; its
// content, with every later change, lives on in memory for every profile
// of it, and nothing is raised.
TEST_F(IProfileTest, AFileThatCannotBeWrittenIsHeldInMemoryAndLeftAsItWas) {
  struct Case {
    const char* name;
    // Runs once the file has its first content, and makes the next attempt to replace it fail.
    std::function<void(const std::string& file)> spoil;
    int error;
    bool checked;  // checkWritable sees it before a write does
  };
  const Case cases[] = {
      {"a failed write", [](const std::string&) { ReplacementFile::setFailureForTesting("write", ENOSPC); }, ENOSPC,
       true},
      {"a failed rename", [](const std::string&) { ReplacementFile::setFailureForTesting("rename", EIO); }, EIO,
       false},
      {"a write-protected file", [](const std::string& file) { chmod(file.c_str(), 0400); }, EACCES, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A path once held in memory stays so, and a later round would then never reach its own
    // failure; forgetting it and removing the file gives each round a fresh start.
    IProfile::forgetHeldFilesForTesting();
    std::remove(folder_.file("Velmora.ini").c_str());
    IProfile profile = open();
    profile.addOrReplaceElementWithKey("Resolution", 120).addOrReplaceElementWithKey("SSE2Check", 1);
    const std::string before = readAll(folder_.file("Velmora.ini"));
    c.spoil(folder_.file("Velmora.ini"));
    // Breaking the file does not in itself put it in memory; that takes a write that fails.
    EXPECT_FALSE(IProfile::heldInMemory(folder_.file("Velmora.ini").c_str()));
    // A failing rename goes unnoticed by the check and shows up only in the write itself.
    EXPECT_EQ(profile.checkWritable(), !c.checked);
    EXPECT_NO_THROW(profile.addOrReplaceElementWithKey("Resolution", 300).deleteElementWithKey("SSE2Check"));
    // Writing would work again from here in the injected cases, yet the next change must still go
    // to memory: a held file is not taken up again by itself.
    ReplacementFile::setFailureForTesting(nullptr, 0);
    IProfile later = open();
    later.addOrReplaceElementWithKey("Later", 7);
    EXPECT_EQ(readAll(folder_.file("Velmora.ini")), before);
    int error = 0;
    // The error reported is the one that caused the file to be held, not the result of a later
    // call.
    EXPECT_TRUE(IProfile::heldInMemory(folder_.file("Velmora.ini").c_str(), &error));
    EXPECT_EQ(error, c.error);
    // Both profiles see the change made by either, because the held content belongs to the path.
    EXPECT_EQ(profile.integerWithKey("Resolution"), 300);
    EXPECT_EQ(later.integerWithKey("Resolution"), 300);
    EXPECT_FALSE(later.containsKeyName("SSE2Check"));
    EXPECT_EQ(open().integerWithKey("Later"), 7);
    EXPECT_THROW(later.deleteElementWithKey("SSE2Check"), IAccessError) << "a missing key still raises";
    chmod(folder_.file("Velmora.ini").c_str(), 0600);
  }
  // One that cannot be read: empty, and never written.
  IProfile::forgetHeldFilesForTesting();
  std::remove(folder_.file("Velmora.ini").c_str());
  // A folder under the file's name can be neither read as a file nor replaced by one, and this
  // also holds for root.
  mkdir(folder_.file("Velmora.ini").c_str(), 0700);
  IProfile folder = open();
  EXPECT_EQ(folder.numberOfKeys(), 0u);
  folder.addOrReplaceElementWithKey("Resolution", 72);
  EXPECT_EQ(open().integerWithKey("Resolution"), 72);
  int error = 0;
  EXPECT_TRUE(IProfile::heldInMemory(folder_.file("Velmora.ini").c_str(), &error));
  EXPECT_EQ(error, EISDIR);
  struct stat status;
  // The folder must still be there after the write.
  EXPECT_TRUE(stat(folder_.file("Velmora.ini").c_str(), &status) == 0 && S_ISDIR(status.st_mode));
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
  // Replacing a file by renaming a new one over it gives the path another inode number, so an
  // equal number shows that the file was not replaced.
  auto inode = [&] {
    struct stat status;
    return stat(folder_.file("Velmora.ini").c_str(), &status) == 0 ? status.st_ino : 0;
  };
  const auto before = inode();
  // From here on an attempted write would fail and put the file in memory, which the check of
  // heldInMemory below would show.
  ReplacementFile::setFailureForTesting("write", ENOSPC);
  EXPECT_NO_THROW(profile.addOrReplaceElementWithKey("Resolution", 120)
                      .addOrReplaceElementWithKey("FontName", "Helv")
                      .addOrReplaceElementWithKey("Gamma", bytes, sizeof bytes));
  EXPECT_EQ(inode(), before);
  // The profile still sees what another wrote meanwhile.
  EXPECT_TRUE(profile.containsKeyName("Other"));
  EXPECT_FALSE(IProfile::heldInMemory(folder_.file("Velmora.ini").c_str()));
  // A write that changes something does write, and its failure holds the
  // change in memory.
  profile.addOrReplaceElementWithKey("Resolution", 121);
  // Clearing the injected failure does not undo its effect: the path is still held, with 121 in
  // memory and the old file on disk.
  ReplacementFile::setFailureForTesting(nullptr, 0);
  EXPECT_TRUE(IProfile::heldInMemory(folder_.file("Velmora.ini").c_str()));
  EXPECT_EQ(inode(), before);
  EXPECT_EQ(profile.integerWithKey("Resolution"), 121);
}

// Both profiles are opened before either writes. A write must therefore start from the file's
// present content, or the second would drop the key A.
TEST_F(IProfileTest, TwoOpenProfilesKeepEachOthersWrites) {
  IProfile first = open();
  IProfile second = open();
  first.addOrReplaceElementWithKey("A", 1);
  second.addOrReplaceElementWithKey("B", 2);
  IProfile reread = open();
  EXPECT_EQ(reread.integerWithKey("A"), 1);
  EXPECT_EQ(reread.integerWithKey("B"), 2);
}

// Lines that are not understood are kept as they stand through every
// write, in their place; a byte-order mark is skipped and kept.
TEST_F(IProfileTest, AHandEditedFileIsReadLineByLineAndItsOtherLinesKept) {
  folder_.write("Velmora.ini",
                "\xEF\xBB\xBF# comment\r\n"
                "orphan=1\n"
                "[Velmora]\r\n"
                "Resolution=72\r\n"
                "Broken=\"unterminated\n"
                "TooBig=2147483648\n"
                "Odd=hex:ABC\n"
                "Text=\"200 dpi\"\n"
                "[Other\n"
                "Lost=1\n");
  IProfile profile = open();
  // Only Resolution and Text count as keys. TooBig is one above the largest int, Odd has half a
  // byte too few, Broken lacks its closing quote, and the header without a bracket opens no
  // application.
  EXPECT_EQ(profile.numberOfKeys(), 2u);
  EXPECT_EQ(profile.integerWithKey("Resolution"), 72);
  // A text value gives the number it starts with.
  EXPECT_EQ(profile.integerWithKey("Text"), 200);
  EXPECT_FALSE(profile.containsKeyName("orphan"));
  // The TooBig line was not understood, so this adds a new key beside it instead of replacing it.
  profile.addOrReplaceElementWithKey("TooBig", 5).deleteElementWithKey("Text");
  // Line ends become plain newlines. Lines that belong to no application go ahead of the first
  // header, which is why the unclosed header and Lost now stand above Velmora.
  EXPECT_EQ(readAll(folder_.file("Velmora.ini")),
            "\xEF\xBB\xBF# comment\n"
            "orphan=1\n"
            "[Other\n"
            "Lost=1\n"
            "\n"
            "[Velmora]\n"
            "Resolution=72\n"
            "TooBig=5\n"
            "Broken=\"unterminated\n"
            "TooBig=2147483648\n"
            "Odd=hex:ABC\n"
            "\n");
  EXPECT_EQ(open().integerWithKey("TooBig"), 5);
}

}  // namespace
