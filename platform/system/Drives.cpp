/*
 * Builds the drive list from the kernel's mount table and maps each kind of drive to an icon.
 * queryDrives reads the /proc files and passes their text to drivesOfMountTable, which parses it
 * line by line, filters out what is no drive and asks kindOf for the kind. That last step may look
 * at /dev and /sys of the running system, even when the table came from elsewhere. Nothing is kept
 * between calls, so each query reads the mounts afresh.
 */
#include "platform/system/Drives.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {
// File systems reached over the network, though no device backs them.
constexpr const char* kNetworkTypes[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph",
                                         "glusterfs", "9p", "fuse.sshfs", "fuse.rclone", "davfs"};
constexpr const char* kOpticalTypes[] = {"iso9660", "udf"};

// A file that cannot be opened gives an empty string, not an error. Callers rely on this: a
// missing "removable" flag reads as not removable, and an unreadable mount table still yields the
// root drive.
std::string fileText(const char* path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

template <std::size_t N>
bool isOneOf(const std::string& type, const char* const (&types)[N]) {
  return std::find_if(std::begin(types), std::end(types), [&](const char* t) { return type == t; }) !=
         std::end(types);
}

// mountinfo escapes blanks and backslashes as octal ("\040").
std::string unescaped(const std::string& field) {
  std::string text;
  for (std::size_t at = 0; at < field.size(); ++at) {
    // For "a\040b" the backslash is at 1 and 1 + 3 < 6, so octal 040 becomes a blank (32);
    // skipping 3 more plus the loop's own step lands on "b". A backslash without three octal
    // digits after it is copied unchanged.
    if (field[at] == '\\' && at + 3 < field.size() &&
        std::all_of(field.begin() + long(at) + 1, field.begin() + long(at) + 4, [](char c) { return c >= '0' && c <= '7'; })) {
      text += char(std::strtol(field.substr(at + 1, 3).c_str(), nullptr, 8));
      at += 3;
      continue;
    }
    text += field[at];
  }
  return text;
}

// A block device that reports itself removable, or a partition of one.
bool isRemovableDevice(const std::string& device) {
  if (device.rfind("/dev/", 0) != 0) return false;
  char resolved[PATH_MAX];
  if (!::realpath(device.c_str(), resolved)) return false;
  // Links such as those under /dev/disk are resolved first, because /sys/class/block lists devices
  // by their kernel names.
  const std::string name = std::string(resolved).substr(std::string(resolved).rfind('/') + 1);
  char block[PATH_MAX];
  if (!::realpath(("/sys/class/block/" + name).c_str(), block)) return false;
  const std::string folder = block;
  // A partition's folder in /sys lies inside its disk's folder, and the flag belongs to the disk:
  // for .../sdb/sdb1 the second path is .../sdb/removable.
  for (const std::string& flag : {folder + "/removable", folder.substr(0, folder.rfind('/')) + "/removable"})
    if (fileText(flag.c_str()).rfind("1", 0) == 0) return true;
  return false;
}

DriveKind kindOf(const std::string& type, const std::string& device) {
  // The form of the source also marks a network mount, "host:/export" or "//server/share", so a
  // type missing from the list is still recognized. These text tests come before the one that has
  // to read /sys.
  if (isOneOf(type, kNetworkTypes) || device.find(":/") != std::string::npos || device.rfind("//", 0) == 0)
    return DriveKind::network;
  if (isOneOf(type, kOpticalTypes) || device.rfind("/dev/sr", 0) == 0) return DriveKind::optical;
  if (isRemovableDevice(device)) return DriveKind::removable;
  return DriveKind::fixedDisk;
}

std::vector<std::string> devicelessTypes() {
  std::vector<std::string> types;
  std::istringstream lines(fileText("/proc/filesystems"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string first, second;
    // The line "nodev proc" gives both words. A line for a type that needs a device holds just its
    // name, which lands in `first` and leaves `second` empty.
    fields >> first >> second;
    if (first == "nodev" && !second.empty()) types.push_back(second);
  }
  return types;
}
}  // namespace

std::vector<DriveInfo> drivesOfMountTable(const std::string& mountInfo, const std::vector<std::string>& deviceless) {
  std::vector<DriveInfo> drives;
  std::istringstream lines(mountInfo);
  std::string line;
  while (std::getline(lines, line)) {
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::istringstream fields(line);
    std::string id, parent, numbers, root, mountPoint, options, field;
    if (!(fields >> id >> parent >> numbers >> root >> mountPoint >> options)) continue;
    // The number of optional fields varies, so the "-" is the only way to find the type. A line
    // that ends without one is skipped below.
    while (fields >> field && field != "-") {
    }
    std::string type, source;
    if (field != "-" || !(fields >> type >> source)) continue;
    DriveInfo drive{IString(unescaped(mountPoint)), IString(unescaped(source)), IString(type),
                    kindOf(type, unescaped(source))};
    if (drive.mountPoint == "/") {
      // The root is the first drive, whatever it is; a later mount over it
      // is the one that counts.
      drives.erase(std::remove_if(drives.begin(), drives.end(), [](const DriveInfo& d) { return d.mountPoint == "/"; }),
                   drives.end());
      drives.insert(drives.begin(), drive);
      continue;
    }
    const bool deviceBacked = std::find(deviceless.begin(), deviceless.end(), type) == deviceless.end();
    // A root other than "/" means that only part of a file system is mounted here. Network types
    // such as nfs are "nodev" too, so they are let through by their kind, while tmpfs or proc is
    // dropped.
    if (root != "/" || (!deviceBacked && drive.kind != DriveKind::network)) continue;
    drives.push_back(drive);
  }
  // Keeps the promise that the list is never empty and begins with the root, even for an empty
  // table.
  if (drives.empty() || !(drives.front().mountPoint == "/"))
    drives.insert(drives.begin(), DriveInfo{IString("/"), IString(), IString(), DriveKind::fixedDisk});
  return drives;
}

std::vector<DriveInfo> queryDrives() { return drivesOfMountTable(fileText("/proc/self/mountinfo"), devicelessTypes()); }

uint32_t driveIconId(DriveKind kind) {
  switch (kind) {
    case DriveKind::removable: return 4102;
    case DriveKind::optical: return 4105;
    case DriveKind::network: return 4104;
    // Leaves the switch for the return below, which also serves a value outside the enumeration.
    case DriveKind::fixedDisk: break;
  }
  return 4101;
}
