#include "platform/system/FileTrust.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/testing/TempDir.h"

TEST(FileTrust, FilesOthersMayWriteAreUntrusted) {
  TempDir dir;
  std::string path = dir.write("library.so", "x");
  const uid_t otherUser = ::geteuid() + 4242;
  const gid_t otherGroup = ::getegid() + 4242;
  struct {
    mode_t mode;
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
