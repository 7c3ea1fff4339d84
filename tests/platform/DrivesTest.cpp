/*
 * Turns a mount table into the list of drives shown to a user, first from a fixed text and then
 * from the running system. The text mixes wanted and unwanted mounts so that order, kind and
 * filtering show in one comparison.
 */
#include "platform/system/Drives.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

TEST(Drives, TheRootComesFirstThenRealFileSystemsInMountOrder) {
  const std::string table =
      "26 32 0:24 / /proc rw - proc proc rw\n"
      "30 28 0:27 / /dev/shm rw - tmpfs tmpfs rw\n"
      "40 32 8:17 / /media/usb\\040stick rw shared:5 - vfat /dev/sdb1 rw\n"
      "32 2 254:0 / / rw - ext4 /dev/vda rw\n"
      "41 32 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
      "42 32 0:50 / /net/photos rw - nfs4 server:/photos rw\n"
      "43 32 254:0 /var/lib/hosts /etc/hosts rw - ext4 /dev/vda rw\n"
      "44 32 0:51 / /mnt/share rw - cifs //nas/share rw\n"
      "garbage line\n";
  // The listed types are left out unless they are network file systems, so proc and tmpfs go while
  // nfs4 and cifs stay. /etc/hosts goes too, as it shows only the part /var/lib/hosts of a disk,
  // and so does the malformed line.
  const std::vector<DriveInfo> drives = drivesOfMountTable(table, {"proc", "tmpfs", "nfs4", "cifs"});
  struct Expected { const char* mountPoint; DriveKind kind; };
  // The root is fourth in the table but first here; "\040" is the octal code for a blank.
  const std::vector<Expected> expected = {{"/", DriveKind::fixedDisk},
                                          {"/media/usb stick", DriveKind::fixedDisk},
                                          {"/media/cdrom", DriveKind::optical},
                                          {"/net/photos", DriveKind::network},
                                          {"/mnt/share", DriveKind::network}};
  ASSERT_EQ(drives.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(drives[i].mountPoint.str(), expected[i].mountPoint);
    EXPECT_EQ(drives[i].kind, expected[i].kind) << expected[i].mountPoint;
  }
  EXPECT_EQ(drives[0].fileSystem.str(), "ext4");
  EXPECT_EQ(driveIconId(DriveKind::optical), 4105u);
  EXPECT_EQ(driveIconId(DriveKind::fixedDisk), 4101u);
}

TEST(Drives, ThisSystemsListStartsWithTheRoot) {
  const std::vector<DriveInfo> drives = queryDrives();
  ASSERT_FALSE(drives.empty());
  EXPECT_EQ(drives.front().mountPoint.str(), "/");
  // Even an empty table yields the root, so a caller can rely on a first entry.
  EXPECT_EQ(drivesOfMountTable("", {}).front().mountPoint.str(), "/");
}
