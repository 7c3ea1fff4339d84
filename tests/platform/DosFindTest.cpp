/*
 * Checks file searches by listing temporary folders whose contents are known. A search starts with
 * DosFindFirst, which turns HDIR_CREATE into a handle, goes on with DosFindNext until
 * ERROR_NO_MORE_FILES, and ends with DosFindClose. The helper listAll walks that path one record
 * at a time and serves as the yardstick for searches that take many records a step or run on two
 * threads.
 */
#include "platform/system/DosFind.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/OrdinaryUser.h"
#include "platform/testing/TempDir.h"

namespace {
// Returns the names in the order the search gives them. An empty result can mean a failed search
// as well as no match, so tests that care about the code call DosFindFirst themselves.
std::vector<std::string> listAll(const std::string& spec, uint32_t attributes) {
  std::vector<std::string> names;
  HDIR handle = HDIR_CREATE;
  FILEFINDBUF3 record;
  uint32_t count = 1;
  uint32_t rc = DosFindFirst(spec.c_str(), &handle, attributes, &record, sizeof record, &count, FIL_STANDARD);
  while (rc == 0) {
    names.push_back(record.achName);
    // The count goes in as the room in the buffer and comes out as the records filled, so it is
    // set again before each step.
    count = 1;
    rc = DosFindNext(handle, &record, sizeof record, &count);
  }
  // With no names the first call did not succeed, and there is no handle to close.
  if (!names.empty()) {
    EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
    EXPECT_EQ(DosFindClose(handle), 0u);
  }
  return names;
}
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}
}  // namespace

TEST(DosFind, MasksMatchRegardlessOfCase) {
  struct Case { const char* mask; const char* name; bool match; };
  // "*.*" also matches names without a dot, such as README, while "*.dll" must match to the very
  // end, so "a.dll.bak" fails. The mask does not treat a leading dot specially; hiding such names
  // is left to the attributes.
  for (const Case& c : {Case{"*.DAV", "cat.dav", true}, Case{"*.dav", "CAT.DAV", true}, Case{"*.*", "README", true},
                        Case{"*.dll", "a.dll.bak", false}, Case{"brush?.bmp", "brush7.bmp", true},
                        Case{"*.dav", ".hidden.dav", true}}) {
    EXPECT_EQ(matchesFileMask(c.mask, c.name), c.match) << c.mask << " " << c.name;
  }
}

TEST(DosFind, ListsNormalFilesAndDirectoriesOnRequest) {
  TempDir dir;
  dir.write("a.dav", "1");
  dir.write("B.DAV", "22");
  dir.write("c.bmp", "3");
  dir.write(".secret.dav", "4");
  ASSERT_EQ(::mkdir(dir.file("sub.dav").c_str(), 0700), 0);

  // FILE_NORMAL leaves out folders and names that start with a dot. FILE_HIDDEN adds the dotted
  // names to the normal ones instead of selecting them alone.
  EXPECT_EQ(sorted(listAll(dir.path() + "/*.dav", FILE_NORMAL)), (std::vector<std::string>{"B.DAV", "a.dav"}));
  EXPECT_EQ(sorted(listAll(dir.path() + "/*.dav", FILE_HIDDEN)),
            (std::vector<std::string>{".secret.dav", "B.DAV", "a.dav"}));

  // MUST_HAVE_DIRECTORY drops the plain files. The result is not sorted here, because "." and ".."
  // have to come first.
  std::vector<std::string> dirs = listAll(dir.path() + "/*.*", MUST_HAVE_DIRECTORY | FILE_DIRECTORY);
  ASSERT_EQ(dirs.size(), 3u);
  EXPECT_EQ(dirs[0], ".");
  EXPECT_EQ(dirs[1], "..");
  EXPECT_EQ(dirs[2], "sub.dav");
}

TEST(DosFind, RecordsCarrySizeAndDate) {
  TempDir dir;
  dir.write("x.dav", "12345");
  HDIR handle = HDIR_CREATE;
  FILEFINDBUF3 record;
  uint32_t count = 1;
  ASSERT_EQ(DosFindFirst((dir.path() + "/x.dav").c_str(), &handle, FILE_NORMAL, &record, sizeof record, &count,
                         FIL_STANDARD), 0u);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(record.cbFile, 5u);
  EXPECT_EQ(record.cchName, 5u);
  EXPECT_GE(record.fdateLastWrite.year, 46);  // 2026 and later
  DosFindClose(handle);

  // The exact time, past 2038 and on an odd second.
  const std::string late = dir.write("late.dav", "1");
  // 2240000001 is above 2147483647, the last second a signed 32-bit time can hold, and it is odd,
  // so a time kept in two-second steps would lose it.
  const timespec times[2] = {{2240000001, 0}, {2240000001, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, late.c_str(), times, 0), 0);
  count = 1;
  ASSERT_EQ(DosFindFirst((dir.path() + "/late.dav").c_str(), &handle, FILE_NORMAL, &record, sizeof record, &count,
                         FIL_STANDARD), 0u);
  EXPECT_EQ(record.lastWriteTime, int64_t{2240000001});
  DosFindClose(handle);
}

// A search looks through a link at its target: to-file.dav is listed as a file and to-folder as a
// folder. The dangling link has no target to classify and appears in neither list.
TEST(DosFind, LinksCountAsWhatTheyLeadTo) {
  TempDir dir;
  dir.write("file.dav", "1");
  ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("file.dav", dir.file("to-file.dav").c_str()), 0);
  ASSERT_EQ(::symlink("folder", dir.file("to-folder").c_str()), 0);
  ASSERT_EQ(::symlink("missing", dir.file("dangling.dav").c_str()), 0);
  EXPECT_EQ(sorted(listAll(dir.path() + "/*", FILE_NORMAL)), (std::vector<std::string>{"file.dav", "to-file.dav"}));
  EXPECT_EQ(sorted(listAll(dir.path() + "/*", MUST_HAVE_DIRECTORY | FILE_DIRECTORY)),
            (std::vector<std::string>{".", "..", "folder", "to-folder"}));
}

TEST(DosFind, NothingFoundAndMissingFolders) {
  TempDir dir;
  HDIR handle = HDIR_CREATE;
  FILEFINDBUF3 record;
  uint32_t count = 1;
  // An existing folder without a match and a folder that is not there give different codes, so a
  // caller can tell them apart.
  EXPECT_EQ(DosFindFirst((dir.path() + "/*.dav").c_str(), &handle, 0, &record, sizeof record, &count, FIL_STANDARD),
            ERROR_NO_MORE_FILES);
  EXPECT_EQ(DosFindFirst((dir.path() + "/none/*.dav").c_str(), &handle, 0, &record, sizeof record, &count,
                         FIL_STANDARD), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosFindClose(12345), ERROR_INVALID_HANDLE);

  // The outer folder is opened to others so that the refusal below can only come from the inner
  // one, which has no permissions at all.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir.path() + "/locked").c_str(), 0), 0);
  // Permission bits do not hold back root, so the search has to run as an ordinary user to be
  // refused.
  OrdinaryUser user;
  if (!user.active()) GTEST_SKIP() << "root could not act as an ordinary user";
  EXPECT_EQ(DosFindFirst((dir.path() + "/locked/*.dav").c_str(), &handle, 0, &record, sizeof record, &count,
                         FIL_STANDARD), ERROR_ACCESS_DENIED);
}

// Many records a step are looked up on several threads; they come in the
// order of the listing and are the ones that steps of one record give.
TEST(DosFind, StepsOfManyRecordsGiveWhatStepsOfOneGive) {
  TempDir dir;
  // The content of each file is its own number, which makes its size the count of digits in its
  // name. Every third file is a .bmp, which leaves 200 of the 300 matching "*.dav".
  for (int n = 0; n < 300; ++n) dir.write("f" + std::to_string(n) + (n % 3 ? ".dav" : ".bmp"), std::to_string(n));
  for (int n = 0; n < 40; ++n) ASSERT_EQ(::mkdir(dir.file("d" + std::to_string(n) + ".dav").c_str(), 0755), 0);
  ASSERT_EQ(::symlink(dir.file("f1.dav").c_str(), dir.file("link.dav").c_str()), 0);
  ASSERT_EQ(::symlink(dir.file("missing").c_str(), dir.file("dangling.dav").c_str()), 0);
  struct Case {
    const char* mask;
    uint32_t attributes;
  };
  // The first case finds 201 entries, the 200 files and link.dav, and so needs more than one step
  // of 128. The last finds 42, the 40 folders with "." and "..", and fits in one.
  for (const Case& c : {Case{"*.dav", FILE_NORMAL}, Case{"*", FILE_DIRECTORY}, Case{"*.*", MUST_HAVE_DIRECTORY | FILE_DIRECTORY}}) {
    const std::string spec = dir.path() + "/" + c.mask;
    std::vector<std::string> many;
    std::vector<FILEFINDBUF3> records(128);
    HDIR handle = HDIR_CREATE;
    uint32_t count = 128;
    uint32_t rc = DosFindFirst(spec.c_str(), &handle, c.attributes, records.data(), records.size() * sizeof(FILEFINDBUF3),
                               &count, FIL_STANDARD);
    while (rc == 0) {
      // Success with no records would keep this loop going without progress.
      ASSERT_GT(count, 0u);
      for (uint32_t n = 0; n < count; ++n) {
        many.push_back(records[n].achName);
        // The record is the entry's own, not a neighbour's.
        if (records[n].achName[0] == 'f' && !(records[n].attrFile & FILE_DIRECTORY)) {
          // A name is "f", the digits and a four-character extension, so the size is the length
          // less 5: "f12.dav" has 7 characters and holds the 2 bytes "12".
          EXPECT_EQ(records[n].cbFile, std::string(records[n].achName).size() - 5) << records[n].achName;
        }
      }
      count = 128;
      rc = DosFindNext(handle, records.data(), records.size() * sizeof(FILEFINDBUF3), &count);
    }
    EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
    EXPECT_EQ(DosFindClose(handle), 0u);
    // Compared unsorted on purpose: the order must agree as well as the names.
    EXPECT_EQ(many, listAll(spec, c.attributes)) << c.mask;
    EXPECT_GT(many.size(), 40u) << c.mask;
  }
}

TEST(DosFind, SearchesOfSeveralThreadsStepAtOnce) {
  TempDir one, two;
  for (int n = 0; n < 200; ++n) {
    one.write("a" + std::to_string(n) + ".dav", "1");
    two.write("b" + std::to_string(n) + ".dav", "1");
  }
  // Listed one after the other first, so that any difference later comes from running side by
  // side.
  const std::vector<std::string> alone[] = {listAll(one.path() + "/*.dav", FILE_NORMAL),
                                            listAll(two.path() + "/*.dav", FILE_NORMAL)};
  std::vector<std::string> together[2];
  std::thread first([&] { together[0] = listAll(one.path() + "/*.dav", FILE_NORMAL); });
  std::thread second([&] { together[1] = listAll(two.path() + "/*.dav", FILE_NORMAL); });
  // Both threads must be joined before their results are read.
  first.join();
  second.join();
  EXPECT_EQ(together[0], alone[0]);
  EXPECT_EQ(together[1], alone[1]);
  EXPECT_EQ(alone[0].size(), 200u);
}
