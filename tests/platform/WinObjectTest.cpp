/*
 * Runs the object calls against real files in a temporary folder: finding, creating, renaming,
 * linking and destroying. A test gets a handle for a path, changes the object through it, and then
 * compares what the handle answers with what lies on the disk. Refused calls are checked for
 * leaving the files as they were, and several also for the reason in WinGetLastError. The title of
 * a file is read straight from its user.LONGNAME attribute.
 */
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/shell/WinShell.h"
#include "platform/system/WinError.h"
#include "platform/testing/TempDir.h"

namespace {
// An object without a path gives an empty string, so a destroyed handle can be compared like any
// other.
std::string pathOf(HOBJECT object) {
  char buffer[4096];
  return WinQueryObjectPath(object, buffer, sizeof buffer) ? buffer : "";
}

// A home of its own, so that deletions land in a trash the test owns.
class WinObjectTest : public testing::Test {
protected:
  // The old values are copied because setenv may invalidate the pointers from getenv.
  // XDG_DATA_HOME is cleared since it would take precedence over the folder below HOME.
  void SetUp() override {
    const char* home = std::getenv("HOME");
    const char* data = std::getenv("XDG_DATA_HOME");
    savedHome_ = home ? home : "";
    savedData_ = data ? data : "";
    hadData_ = data != nullptr;
    ::setenv("HOME", home_.path().c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
  }
  void TearDown() override {
    ::setenv("HOME", savedHome_.c_str(), 1);
    // A variable that was set but empty is restored as empty; one that was not set is removed
    // again.
    if (hadData_) ::setenv("XDG_DATA_HOME", savedData_.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
  }
  // home_ receives the trash, dir_ holds the objects under test.
  TempDir home_;
  TempDir dir_;
  std::string savedHome_;
  std::string savedData_;
  bool hadData_ = false;
};
}  // namespace

TEST_F(WinObjectTest, AHandleStandsForAnExistingPath) {
  const std::string file = dir_.write("a.dav", "1");
  const HOBJECT object = WinQueryObject(file.c_str());
  ASSERT_NE(object, 0u);
  // The doubled slash and the dot name the same file, so the handle must be the same and its path
  // the plain one.
  EXPECT_EQ(WinQueryObject((dir_.path() + "//./a.dav").c_str()), object);
  EXPECT_EQ(pathOf(object), file);
  // Four bytes cannot hold the path, and the call fails instead of cutting it short.
  char tiny[4];
  EXPECT_FALSE(WinQueryObjectPath(object, tiny, sizeof tiny));

  EXPECT_EQ(WinQueryObject(dir_.file("missing").c_str()), 0u);
  EXPECT_EQ(WinQueryObject("<WP_DRIVES>"), 0u);
  // A dangling link is an object of its own.
  ASSERT_EQ(::symlink("nowhere", dir_.file("dangling").c_str()), 0);
  EXPECT_NE(WinQueryObject(dir_.file("dangling").c_str()), 0u);
}

TEST_F(WinObjectTest, AFolderIsCreatedOnceAndNamesStayInTheirFolder) {
  const HOBJECT folder = WinCreateObject("WPFolder", "New folder", nullptr, dir_.path().c_str(), 0);
  ASSERT_NE(folder, 0u);
  struct stat info;
  ASSERT_EQ(::stat(dir_.file("New folder").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(pathOf(folder), dir_.file("New folder"));

  // A second creation fails and does not hand out the handle of the existing folder.
  EXPECT_EQ(WinCreateObject("WPFolder", "New folder", nullptr, dir_.path().c_str(), 0), 0u);
  EXPECT_EQ(WinGetLastError(), PMERR_OBJECT_EXISTS);
  // A slash would lead out of the folder, the dots name the folder itself or its parent, and the
  // last two are an empty name and one with a control character.
  for (const char* bad : {"a/b", "..", ".", "", "tab\there"})
    EXPECT_EQ(WinCreateObject("WPFolder", bad, nullptr, dir_.path().c_str(), 0), 0u) << bad;
  EXPECT_EQ(WinCreateObject("WPProgram", "x", nullptr, dir_.path().c_str(), 0), 0u);
}

TEST_F(WinObjectTest, TheHandleFormRenamesWithinTheFolder) {
  const std::string file = dir_.write("a.dav", "bytes");
  // The attribute is set beforehand, so the rename below can be seen to update it. The length 5
  // leaves out the ending zero.
  ASSERT_EQ(::setxattr(file.c_str(), "user.LONGNAME", "a.dav", 5, 0), 0);
  dir_.write("taken.dav", "other");
  ASSERT_EQ(::mkdir(dir_.file("sub").c_str(), 0700), 0);
  const HOBJECT object = WinQueryObject(file.c_str());

  // In this form the title becomes the file's name, so it must be a single valid path component.
  for (const char* bad : {"TITLE=a/b", "TITLE=..", "TITLE=.", "TITLE=", "TITLE=new\nline", "TITLE=../a.dav"}) {
    EXPECT_FALSE(WinSetObjectData(object, bad)) << bad;
    EXPECT_EQ(WinGetLastError(), PMERR_INVALID_NAME) << bad;
  }
  // A rename onto an existing file fails and does not replace it.
  EXPECT_FALSE(WinSetObjectData(object, "TITLE=taken.dav"));
  EXPECT_EQ(fileBytes(dir_.file("taken.dav")), "other");
  EXPECT_FALSE(WinSetObjectData(object, "ICON=x"));
  EXPECT_EQ(fileBytes(file), "bytes");

  ASSERT_TRUE(WinSetObjectData(object, "TITLE=b.DAV"));
  EXPECT_FALSE(pathExists(file));
  EXPECT_EQ(fileBytes(dir_.file("b.DAV")), "bytes");
  // The handle stays with the file: it answers the new path, and the new path answers the same
  // handle.
  EXPECT_EQ(pathOf(object), dir_.file("b.DAV"));
  EXPECT_EQ(WinQueryObject(dir_.file("b.DAV").c_str()), object);
  // getxattr adds no ending zero; the zeroed array supplies it for the string comparison.
  char title[16] = {};
  EXPECT_EQ(::getxattr(dir_.file("b.DAV").c_str(), "user.LONGNAME", title, sizeof title), 5);
  EXPECT_STREQ(title, "b.DAV");

  // The objects inside a renamed folder follow it.
  const std::string inner = dir_.write("sub/in.dav", "x");
  const HOBJECT innerObject = WinQueryObject(inner.c_str());
  // Only the folder is renamed here. The handle of the inner file was taken before and is not
  // touched, yet it must answer the new path.
  ASSERT_TRUE(WinSetObjectData(WinQueryObject(dir_.file("sub").c_str()), "TITLE=renamed"));
  EXPECT_EQ(pathOf(innerObject), dir_.file("renamed/in.dav"));
}

TEST_F(WinObjectTest, TheFileNameFormSetsTheTitleAndKeepsTheName) {
  const std::string file = dir_.write("a.dav", "bytes");
  // A slash is allowed here because the text goes only into the attribute and never becomes a file
  // name. It is 6 + 1 + 6 = 13 bytes long.
  ASSERT_TRUE(WinSetObjectData(file.c_str(), "TITLE=Summer/Winter"));
  char title[32] = {};
  EXPECT_EQ(::getxattr(file.c_str(), "user.LONGNAME", title, sizeof title), 13);
  EXPECT_STREQ(title, "Summer/Winter");
  EXPECT_EQ(fileBytes(file), "bytes");
}

TEST_F(WinObjectTest, AShadowIsALinkAndDestroyingItKeepsTheTarget) {
  ASSERT_EQ(::mkdir(dir_.file("pictures").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(dir_.file("Shortcut").c_str(), 0700), 0);
  const HOBJECT target = WinQueryObject(dir_.file("pictures").c_str());
  const HOBJECT shortcuts = WinQueryObject(dir_.file("Shortcut").c_str());

  // The shadow takes the target's name inside the given folder.
  const HOBJECT shadow = WinCreateShadow(target, shortcuts, 0);
  ASSERT_NE(shadow, 0u);
  EXPECT_EQ(pathOf(shadow), dir_.file("Shortcut/pictures"));
  char link[4096] = {};
  // readlink adds no ending zero, so one byte of the zeroed buffer is held back for it.
  ASSERT_GT(::readlink(dir_.file("Shortcut/pictures").c_str(), link, sizeof link - 1), 0);
  EXPECT_EQ(std::string(link), dir_.file("pictures"));
  const HOBJECT second = WinCreateShadow(target, shortcuts, 0);
  // The name is taken by the first shadow, so the second gets a number.
  EXPECT_EQ(pathOf(second), dir_.file("Shortcut/pictures(1)"));
  // A plain file cannot hold a shadow, so it is refused as the destination.
  EXPECT_EQ(WinCreateShadow(target, WinQueryObject(dir_.write("file", "").c_str()), 0), 0u);

  dir_.write("pictures/keep.dav", "kept");
  ASSERT_TRUE(WinDestroyObject(shadow));
  EXPECT_FALSE(pathExists(dir_.file("Shortcut/pictures")));
  EXPECT_EQ(fileBytes(dir_.file("pictures/keep.dav")), "kept");
  // The handle is dead after the destruction: it has no path and cannot be destroyed again.
  EXPECT_EQ(pathOf(shadow), "");
  EXPECT_FALSE(WinDestroyObject(shadow));
}

TEST_F(WinObjectTest, DestroyingAFileOrFolderMovesItToTheTrash) {
  const std::string trash = home_.file(".local/share/Trash");
  // The space and the percent sign stay as they are in the trashed file's name but are escaped in
  // the record's path, as %20 and %25.
  const std::string file = dir_.write("a b%.dav", "bytes");
  ASSERT_TRUE(WinDestroyObject(WinQueryObject(file.c_str())));
  EXPECT_FALSE(pathExists(file));
  EXPECT_EQ(fileBytes(trash + "/files/a b%.dav"), "bytes");
  const std::string record = fileBytes(trash + "/info/a b%.dav.trashinfo");
  // Searching backwards from position 0 tests whether the record starts with this text; the date
  // after it varies.
  EXPECT_EQ(record.rfind("[Trash Info]\nPath=" + dir_.path() + "/a%20b%25.dav\nDeletionDate=", 0), 0u) << record;

  // The same name again gets a name of its own, and a folder goes whole.
  dir_.write("a b%.dav", "second");
  ASSERT_TRUE(WinDestroyObject(WinQueryObject(file.c_str())));
  EXPECT_EQ(fileBytes(trash + "/files/a b%.dav"), "bytes");
  EXPECT_EQ(fileBytes(trash + "/files/a b%.dav.2"), "second");
  ASSERT_EQ(::mkdir(dir_.file("folder").c_str(), 0700), 0);
  dir_.write("folder/in.dav", "inside");
  ASSERT_TRUE(WinDestroyObject(WinQueryObject(dir_.file("folder").c_str())));
  EXPECT_EQ(fileBytes(trash + "/files/folder/in.dav"), "inside");
}

TEST_F(WinObjectTest, WithoutATrashNothingIsDeleted) {
  // A home where no trash can be made, for a file on the root file system,
  // whose trash is the home's.
  struct stat root;
  struct stat here;
  ASSERT_EQ(::stat("/", &root), 0);
  ASSERT_EQ(::stat(dir_.path().c_str(), &here), 0);
  if (root.st_dev != here.st_dev) GTEST_SKIP() << "the temporary folder has a file system of its own";
  const std::string file = dir_.write("a.dav", "bytes");
  ::setenv("XDG_DATA_HOME", dir_.write("not-a-folder", "").c_str(), 1);
  // XDG_DATA_HOME now names a plain file, so no folder can be made below it, whatever the user's
  // rights. The call must fail and keep the file, not delete it for good.
  EXPECT_FALSE(WinDestroyObject(WinQueryObject(file.c_str())));
  EXPECT_EQ(WinGetLastError(), PMERR_NO_TRASH);
  EXPECT_EQ(fileBytes(file), "bytes");
}
