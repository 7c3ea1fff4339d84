/*
 * Runs searches over a small folder tree built afresh for each fixture test and checks two things:
 * the names a search delivers, and that it holds a directory stream just as long as it needs one.
 * walk() drives a search in its required order, first(), then name() and next() while isOpen()
 * says so. openStreamsUnder() counts the process's descriptors that lead into the tree, and
 * TearDown expects none, so a finder left open must be destroyed by the end of the test body.
 */
#include "filedialog/FileFinder.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/IException.h"
#include "platform/testing/TempDir.h"

namespace {
constexpr uint32_t kSubfolders = MUST_HAVE_DIRECTORY | FILE_DIRECTORY | FILE_ARCHIVED;

// Descriptors of this process open on a folder of the tree: the directory
// streams that a search holds.
int openStreamsUnder(const std::string& tree) {
  int count = 0;
  DIR* fds = ::opendir("/proc/self/fd");
  // Without /proc the answer is -1, which matches neither 0 nor 1, so the stream checks fail
  // instead of passing unnoticed.
  if (!fds) return -1;
  while (dirent* entry = ::readdir(fds)) {
    char target[PATH_MAX];
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    // The entries "." and ".." are no links, so readlink() fails on them and they are skipped
    // here.
    if (length <= 0) continue;
    target[length] = 0;
    if (std::string(target).rfind(tree, 0) == 0) ++count;
  }
  ::closedir(fds);
  return count;
}

// The walk the folder reader makes.
std::vector<std::string> walk(FileFinder& finder) {
  std::vector<std::string> names;
  finder.first();
  while (finder.isOpen()) {
    names.push_back(finder.name().str());
    finder.next();
  }
  // Directory order is not fixed, so the names are sorted by byte value; this puts "B.DAV" before
  // "a.dav".
  std::sort(names.begin(), names.end());
  return names;
}

class FileFinderTest : public testing::Test {
protected:
  void SetUp() override {
    dir_.write("a.dav", "1");
    dir_.write("B.DAV", "2");
    dir_.write("c.bmp", "3");
    dir_.write(".hidden.dav", "4");
    ASSERT_EQ(::mkdir(dir_.file("sub").c_str(), 0700), 0);
    // A folder whose name fits the file mask "*.dav", so a file search has to tell the two apart
    // by type.
    ASSERT_EQ(::mkdir(dir_.file("other.dav").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dir_.file(".dotfolder").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dir_.file("empty").c_str(), 0700), 0);
  }
  void TearDown() override { EXPECT_EQ(openStreamsUnder(dir_.path()), 0); }
  TempDir dir_;
};
}  // namespace

TEST_F(FileFinderTest, AFileSearchYieldsMatchingFilesOnly) {
  FileFinder finder(dir_.path(), "*.dav", FILE_NORMAL);
  EXPECT_EQ(walk(finder), (std::vector<std::string>{dir_.file("B.DAV"), dir_.file("a.dav")}));
  EXPECT_FALSE(finder.isOpen());
}

TEST_F(FileFinderTest, ADirectorySearchYieldsOnlyVisibleFoldersWithoutTheDotEntries) {
  FileFinder finder(dir_.path() + "/", "*.*", kSubfolders);
  EXPECT_EQ(walk(finder), (std::vector<std::string>{dir_.file("empty"), dir_.file("other.dav"), dir_.file("sub")}));
}

TEST_F(FileFinderTest, SearchesThatFindNothingLeaveNothingOpen) {
  struct Case { std::string folder; const char* mask; uint32_t attributes; };
  for (const Case& c : {Case{dir_.path(), "*.tif", FILE_NORMAL}, Case{dir_.file("empty"), "*.*", kSubfolders},
                        Case{dir_.file("empty"), "*.*", FILE_NORMAL}, Case{dir_.file("missing"), "*.*", kSubfolders}}) {
    FileFinder finder(c.folder, c.mask, c.attributes);
    EXPECT_FALSE(finder.first()) << c.folder << " " << c.mask;
    EXPECT_FALSE(finder.isOpen());
    EXPECT_EQ(openStreamsUnder(dir_.path()), 0) << c.folder << " " << c.mask;
    try {
      finder.name();
      ADD_FAILURE() << "name without a search";
    } catch (const IAccessError& error) {
      EXPECT_STREQ(error.text(), "No file");
      EXPECT_EQ(error.textCount(), 1u);
      EXPECT_EQ(error.errorId(), 0u);
      EXPECT_FALSE(error.isRecoverable());
      EXPECT_EQ(error.locationCount(), 0u);
    }
  }
}

TEST_F(FileFinderTest, TheLastEntryClosesTheSearchAndAnEarlyStopClosesInTheDestructor) {
  {
    FileFinder finder(dir_.path(), "c.bmp", FILE_NORMAL);
    ASSERT_TRUE(finder.first());
    EXPECT_EQ(openStreamsUnder(dir_.path()), 1);
    EXPECT_FALSE(finder.next());
    EXPECT_FALSE(finder.isOpen());
    EXPECT_EQ(openStreamsUnder(dir_.path()), 0);
  }
  {
    FileFinder finder(dir_.path(), "*.*", kSubfolders);
    ASSERT_TRUE(finder.first());
    // A second start replaces the first search.
    ASSERT_TRUE(finder.first());
    // Two starts, one stream: the first must have been closed by the second. The finder is left
    // open here, and the end of the block closes it before TearDown counts.
    EXPECT_EQ(openStreamsUnder(dir_.path()), 1);
  }
}

TEST(FileFinder, TheRootJoinsWithASingleSlash) {
  FileFinder finder("/", "*.*", kSubfolders);
  ASSERT_TRUE(finder.first());
  // Searching from position 0 tests just the start of the name: "//bin" would give 0, "/bin" gives
  // npos.
  EXPECT_EQ(finder.name().str().rfind("//", 0), std::string::npos);
  EXPECT_EQ(finder.name()[0], '/');
}
