#pragma once
// The drives: the mounted file systems, the root first, then the mounts of
// real file systems (device-backed or network) in mount order. Pseudo file
// systems, memory file systems and bind mounts of a part of a tree are no
// drives.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/IString.h"

enum class DriveKind { fixedDisk, removable, optical, network };

struct DriveInfo {
  IString mountPoint;  // "/" for the root, else without a trailing "/"
  IString device;      // the mount's source, for example /dev/sda1
  IString fileSystem;  // the file-system type, for example ext4
  DriveKind kind = DriveKind::fixedDisk;
};

// The drives of this system (from /proc/self/mountinfo).
std::vector<DriveInfo> queryDrives();

// The drives of a mount table in the form of /proc/self/mountinfo, with
// `deviceless` the file-system types that need no device (the "nodev" ones
// of /proc/filesystems). Removable media are known by the block device's
// "removable" flag in /sys.
std::vector<DriveInfo> drivesOfMountTable(const std::string& mountInfo, const std::vector<std::string>& deviceless);

// The program's resource icon of a drive kind.
uint32_t driveIconId(DriveKind kind);
