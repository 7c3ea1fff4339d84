/*
 * Exercises queries, copies and moves on real files, in a temporary folder that the fixture makes
 * anew for each test. Source files and links are set up with plain system calls, then the result
 * code is compared with what is left on disk, because a refused copy or move must leave its files
 * as they were. The move between file systems needs a second writable one and is skipped where
 * none is found.
 */
#include "platform/system/DosFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/testing/TempDir.h"

namespace {
// A writable folder on another file system than `here`, or "".
std::string folderOnAnotherFileSystem(const std::string& here) {
  struct stat ours;
  if (::stat(here.c_str(), &ours) != 0) return "";
  for (const char* candidate : {"/dev/shm", "/run/user", "/var/tmp", "/tmp"}) {
    struct stat info;
    // The device number tells file systems apart. A plain rename cannot cross from one device to
    // another, so a folder found here forces the move to copy.
    if (::stat(candidate, &info) == 0 && S_ISDIR(info.st_mode) && info.st_dev != ours.st_dev &&
        ::access(candidate, W_OK) == 0)
      return candidate;
  }
  return "";
}

class DosFileTest : public testing::Test {
protected:
  TempDir dir_;
};
}  // namespace

TEST_F(DosFileTest, PathInfoGivesSizeTimeAndTheDirectoryFlag) {
  const std::string file = dir_.write("a.dav", "12345");
  ASSERT_EQ(::truncate(file.c_str(), 5'000'000'000), 0);  // sparse, past 32 bits
  // The first entry is the access time, left alone by UTIME_OMIT; the second is the modification
  // time, the one the query reports.
  struct timespec times[2] = {{0, UTIME_OMIT}, {4'102'444'800, 0}};  // 2100-01-01: past 32-bit seconds
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  FILESTATUS3 status;
  ASSERT_EQ(DosQueryPathInfo(file.c_str(), FIL_STANDARD, &status, sizeof status), 0u);
  EXPECT_EQ(status.cbFile, 5'000'000'000u);
  EXPECT_EQ(status.lastWriteTime, 4'102'444'800);
  EXPECT_EQ(status.attrFile & FILE_DIRECTORY, 0u);
  // The packed year counts from 1980. One year of slack is left because midnight UTC on 1 January
  // 2100 is still 31 December 2099 in time zones west of it.
  EXPECT_GE(status.fdateLastWrite.year, 2099 - 1980);

  ASSERT_EQ(DosQueryPathInfo(dir_.path().c_str(), FIL_STANDARD, &status, sizeof status), 0u);
  EXPECT_NE(status.attrFile & FILE_DIRECTORY, 0u);

  EXPECT_EQ(DosQueryPathInfo(dir_.file("missing").c_str(), FIL_STANDARD, &status, sizeof status),
            ERROR_FILE_NOT_FOUND);
  // Each of these two calls has one wrong argument, a level or a buffer size, so the code returned
  // can be tied to it.
  EXPECT_EQ(DosQueryPathInfo(file.c_str(), 2, &status, sizeof status), ERROR_INVALID_LEVEL);
  EXPECT_EQ(DosQueryPathInfo(file.c_str(), FIL_STANDARD, &status, 8), ERROR_BUFFER_OVERFLOW);
}

TEST_F(DosFileTest, LinksAreFollowedSixteenDeepAndLoopsAreMissingTargets) {
  ASSERT_EQ(::mkdir(dir_.file("target").c_str(), 0700), 0);
  std::string previous = "target";
  // link1 leads to the folder and each later link to the one before, so link16 takes 16 steps and
  // link17 takes 17. Linux itself follows up to 40, so the refusal of link17 comes from the
  // query's own limit.
  for (int n = 1; n <= 17; ++n) {
    const std::string name = "link" + std::to_string(n);
    ASSERT_EQ(::symlink(previous.c_str(), dir_.file(name).c_str()), 0);
    previous = name;
  }
  ASSERT_EQ(::symlink("loop", dir_.file("loop").c_str()), 0);
  FILESTATUS3 status;
  ASSERT_EQ(DosQueryPathInfo(dir_.file("link16").c_str(), FIL_STANDARD, &status, sizeof status), 0u);
  EXPECT_NE(status.attrFile & FILE_DIRECTORY, 0u);
  EXPECT_EQ(DosQueryPathInfo(dir_.file("link17").c_str(), FIL_STANDARD, &status, sizeof status),
            ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosQueryPathInfo(dir_.file("loop").c_str(), FIL_STANDARD, &status, sizeof status), ERROR_PATH_NOT_FOUND);
}

TEST_F(DosFileTest, CopyReplacesOnlyWhenAsked) {
  const std::string source = dir_.write("pic.dav", "new bytes");
  ASSERT_EQ(::setxattr(source.c_str(), "user.LONGNAME", "Summer", 6, 0), 0);
  ASSERT_EQ(::mkdir(dir_.file("into").c_str(), 0700), 0);

  // Into a folder, under the source's own name, with its title.
  ASSERT_EQ(DosCopy(source.c_str(), dir_.file("into").c_str(), 0), 0u);
  EXPECT_EQ(fileBytes(dir_.file("into/pic.dav")), "new bytes");
  // The attribute is stored as 6 bytes without a terminator; the zeroed buffer supplies it for the
  // string comparison.
  char title[16] = {};
  EXPECT_EQ(::getxattr(dir_.file("into/pic.dav").c_str(), "user.LONGNAME", title, sizeof title), 6);
  EXPECT_STREQ(title, "Summer");

  const std::string old = dir_.write("old.dav", "old");
  // Without DCPY_EXISTING an existing target is refused, and its old bytes must still be there.
  EXPECT_EQ(DosCopy(source.c_str(), old.c_str(), 0), ERROR_ACCESS_DENIED);
  EXPECT_EQ(fileBytes(old), "old");
  EXPECT_EQ(DosCopy(source.c_str(), old.c_str(), DCPY_EXISTING), 0u);
  EXPECT_EQ(fileBytes(old), "new bytes");

  // A file never replaces itself, and a folder is no file to copy.
  EXPECT_EQ(DosCopy(source.c_str(), source.c_str(), DCPY_EXISTING), ERROR_ACCESS_DENIED);
  EXPECT_EQ(fileBytes(source), "new bytes");
  EXPECT_EQ(DosCopy(dir_.file("into").c_str(), dir_.file("x").c_str(), 0), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosCopy(dir_.file("missing").c_str(), dir_.file("x").c_str(), 0), ERROR_FILE_NOT_FOUND);
  // Neither failed copy may leave an empty target behind.
  EXPECT_FALSE(pathExists(dir_.file("x")));
}

TEST_F(DosFileTest, MoveNeverReplaces) {
  const std::string source = dir_.write("pic.dav", "bytes");
  const std::string taken = dir_.write("taken.dav", "other");
  ASSERT_EQ(::mkdir(dir_.file("into").c_str(), 0700), 0);
  EXPECT_EQ(DosMove(source.c_str(), taken.c_str()), ERROR_ACCESS_DENIED);
  EXPECT_EQ(fileBytes(taken), "other");
  EXPECT_EQ(fileBytes(source), "bytes");

  // An existing folder as the target means "into it, under the same name". A target that does not
  // exist, as in the next move, is the new name itself.
  ASSERT_EQ(DosMove(source.c_str(), dir_.file("into").c_str()), 0u);
  EXPECT_FALSE(pathExists(source));
  EXPECT_EQ(fileBytes(dir_.file("into/pic.dav")), "bytes");
  ASSERT_EQ(DosMove(dir_.file("into").c_str(), dir_.file("moved").c_str()), 0u);
  EXPECT_EQ(fileBytes(dir_.file("moved/pic.dav")), "bytes");
  EXPECT_EQ(DosMove(dir_.file("missing").c_str(), dir_.file("x").c_str()), ERROR_FILE_NOT_FOUND);
}

TEST_F(DosFileTest, MoveAcrossFileSystemsCopiesThenDeletes) {
  const std::string other = folderOnAnotherFileSystem(dir_.path());
  if (other.empty()) GTEST_SKIP() << "one writable file system only";
  std::string name = other + "/velmora-move-XXXXXX";
  // mkdtemp writes the final name over the X characters, so the string must be writable and holds
  // the real path afterwards.
  ASSERT_NE(::mkdtemp(name.data()), nullptr);
  const std::string source = dir_.write("pic.dav", "bytes");

  EXPECT_EQ(DosMove(source.c_str(), name.c_str()), 0u);
  EXPECT_FALSE(pathExists(source));
  EXPECT_EQ(fileBytes(name + "/pic.dav"), "bytes");

  // A folder does not cross.
  ASSERT_EQ(::mkdir(dir_.file("sub").c_str(), 0700), 0);
  EXPECT_EQ(DosMove(dir_.file("sub").c_str(), name.c_str()), ERROR_NOT_SAME_DEVICE);
  EXPECT_TRUE(pathExists(dir_.file("sub")));
  ::unlink((name + "/pic.dav").c_str());
  ::rmdir(name.c_str());
}
