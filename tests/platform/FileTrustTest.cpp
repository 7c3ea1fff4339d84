/*
 * Checks which files and folders count as closed to other users. isWritableByOtherUsers is tried
 * on one file under varying modes and owners, while isTrustedPath and openTrustedFile are tried on
 * a small tree of open, sticky and closed folders with links between them. A path that cannot be
 * examined gets the cautious answer. The ownership cases need root and are skipped for other
 * users.
 */
#include "platform/system/FileTrust.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/testing/TempDir.h"

TEST(FileTrust, FilesOthersMayWriteAreUntrusted) {
  TempDir dir;
  std::string path = dir.write("library.so", "x");
  // These ids need only differ from our own; chown does not require that such a user or group
  // exists.
  const uid_t otherUser = ::geteuid() + 4242;
  const gid_t otherGroup = ::getegid() + 4242;
  struct {
    mode_t mode;
    // Group write access counts against a file only when the group is not ours. Another owner
    // counts even at 0755, since an owner can change the mode at will.
    bool otherOwner, otherGroup, untrusted;
  } const cases[] = {
      {0755, false, false, false}, {0775, false, false, false}, {0757, false, false, true},
      {0775, false, true, true},   {0755, false, true, false},  {0755, true, false, true},
  };
  for (const auto& c : cases) {
    if ((c.otherOwner || c.otherGroup) && ::geteuid() != 0) continue;  // only root can give files away
    ASSERT_EQ(::chown(path.c_str(), c.otherOwner ? otherUser : ::geteuid(), c.otherGroup ? otherGroup : ::getegid()), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(isWritableByOtherUsers(path.c_str()), c.untrusted)
        << std::oct << c.mode << " other owner " << c.otherOwner << " other group " << c.otherGroup;
  }
  EXPECT_TRUE(isWritableByOtherUsers(dir.file("missing").c_str()));
  EXPECT_TRUE(isWritableByOtherUsers(nullptr));
}

// A path is trusted only when the file it leads to, links followed, and
// every folder above that file are closed to others; a sticky folder above
// counts as closed, since others cannot rename or remove what is ours.
TEST(FileTrust, LinksAndFoldersAboveAreChecked) {
  TempDir dir;
  const std::string open = dir.file("open");
  const std::string sticky = dir.file("sticky");
  const std::string closed = dir.file("closed");
  for (const std::string& folder : {open, sticky, closed}) ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((open + "/inner").c_str(), 0700), 0);
  const std::string inOpen = dir.write("open/lib.so", "x");
  const std::string inInner = dir.write("open/inner/lib.so", "x");
  const std::string inSticky = dir.write("sticky/lib.so", "x");
  const std::string inClosed = dir.write("closed/lib.so", "x");
  // The modes are set with chmod because the umask would take bits away from a mode passed to
  // mkdir.
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
  // The link itself lies in a closed folder, so only following it to its target reveals the open
  // one.
  ASSERT_EQ(::symlink(inOpen.c_str(), (closed + "/link.so").c_str()), 0);
  ASSERT_EQ(::symlink(inClosed.c_str(), (closed + "/good-link.so").c_str()), 0);
  struct Case {
    std::string path;
    bool trusted;
  };
  const Case cases[] = {
      {inClosed, true},
      {closed + "/good-link.so", true},
      {closed + "/link.so", false},  // the target lies in a folder others may write
      {inOpen, false},
      {inInner, false},
      {open + "/inner", false},
      {inSticky, true},
      {closed, true},
      {open, false},
      {dir.file("missing.so"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isTrustedPath(c.path.c_str()), c.trusted) << c.path;
    const int fd = openTrustedFile(c.path.c_str());
    // A trusted folder is still not a file to open, so openTrustedFile has to refuse it. The cases
    // name their files .so, which tells the two apart here.
    const bool isFile = c.path.size() > 3 && c.path.compare(c.path.size() - 3, 3, ".so") == 0;
    EXPECT_EQ(fd >= 0, c.trusted && isFile) << c.path;
    // A descriptor that was returned belongs to the caller, who closes it.
    if (fd >= 0) ::close(fd);
  }
}
