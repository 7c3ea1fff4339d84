/*
 * Moves an object into a trash folder by a rename on its own file system. moveToTrash asks
 * findTrash for a trash on the object's device, writes the restore record under "info", and only
 * then renames the object into "files" under the same name. The record comes first because its
 * exclusive creation claims the name; each later failure removes it again, so that no record stays
 * without its object.
 */
#include "platform/shell/Trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <QByteArray>

#include "platform/shell/UserFolders.h"
#include "platform/shell/WinShell.h"
#include "platform/system/PathNames.h"

namespace {
constexpr int kNameAttempts = 1000;

struct TrashFolder {
  // The folder that holds "files" and "info".
  std::string root;
  // Where the restore record's path is relative to; empty for an absolute
  // path (the home trash).
  std::string topFolder;
};

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

bool isOwnFolder(const std::string& path) {
  // lstat does not follow a link, so a link to a folder fails the S_ISDIR test.
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

bool makeOwnFolder(const std::string& path) {
  // EEXIST says only that something has the name; isOwnFolder then decides whether it is a folder
  // of this user.
  return (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) && isOwnFolder(path);
}

// A trash folder of ours (no link, so nothing planted redirects it) with
// its two parts, on the device of the object.
bool usableTrash(const std::string& root, dev_t device) {
  if (!makePrivateFolders(parentOf(root)) || !makeOwnFolder(root) || !makeOwnFolder(root + "/files") ||
      !makeOwnFolder(root + "/info"))
    return false;
  struct stat files;
  // A rename cannot cross file systems, so "files" must be on the object's device.
  return ::lstat((root + "/files").c_str(), &files) == 0 && files.st_dev == device;
}

// The mount point of the file system that holds `path`.
std::string topFolderOf(const std::string& path, dev_t device) {
  std::string folder = parentOf(path);
  // Climbs while the parent is on the same device. For "/mnt/usb/docs/a.txt" with a file system
  // mounted at "/mnt/usb", it goes from "/mnt/usb/docs" to "/mnt/usb" and stops, as "/mnt" has
  // another device.
  while (folder != "/") {
    const std::string up = parentOf(folder);
    struct stat info;
    if (::stat(up.c_str(), &info) != 0 || info.st_dev != device) break;
    folder = up;
  }
  return folder;
}

bool findTrash(const std::string& path, dev_t device, TrashFolder& trash) {
  const std::string data = userDataFolder();
  if (!data.empty() && usableTrash(data + "/Trash", device)) {
    trash = TrashFolder{data + "/Trash", ""};
    return true;
  }
  // The root file system is the home trash's; only other file systems get
  // a trash at their top.
  const std::string top = topFolderOf(path, device);
  if (top == "/") return false;
  const std::string uid = std::to_string(::getuid());
  // The shared ".Trash" counts only when it is a real sticky folder.
  struct stat shared;
  if (::lstat((top + "/.Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX) &&
      usableTrash(top + "/.Trash/" + uid, device)) {
    trash = TrashFolder{top + "/.Trash/" + uid, top};
    return true;
  }
  if (usableTrash(top + "/.Trash-" + uid, device)) {
    trash = TrashFolder{top + "/.Trash-" + uid, top};
    return true;
  }
  return false;
}

std::string restorePath(const std::string& path, const TrashFolder& trash) {
  if (trash.topFolder.empty()) return path;
  // With the top "/mnt/usb", "/mnt/usb/docs/a.txt" becomes "docs/a.txt"; the 1 skips the slash.
  return path.substr(trash.topFolder.size() + 1);
}

std::string deletionDate() {
  const std::time_t now = std::time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    // An interrupted write is repeated from the same place; a short one goes on after the bytes
    // already taken.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += std::size_t(written);
  }
  return true;
}
}  // namespace

bool moveToTrash(const std::string& path, uint32_t& error) {
  struct stat object;
  if (path.empty() || path[0] != '/' || ::lstat(path.c_str(), &object) != 0) {
    error = PMERR_FILE_NOT_FOUND;
    return false;
  }
  TrashFolder trash;
  if (!findTrash(path, object.st_dev, trash)) {
    error = PMERR_NO_TRASH;
    return false;
  }
  // Percent-encoding keeps the path on one line even if a name holds a newline; "/" stays
  // readable, and "my file" becomes "my%20file".
  const std::string record = "[Trash Info]\nPath=" +
                             QByteArray::fromStdString(restorePath(path, trash)).toPercentEncoding("/").toStdString() +
                             "\nDeletionDate=" + deletionDate() + "\n";
  const std::string base = lastPathComponent(path);
  for (int n = 1; n <= kNameAttempts; ++n) {
    // The names tried are "a.txt", "a.txt.2", "a.txt.3" and so on up to "a.txt.1000".
    const std::string name = n == 1 ? base : base + "." + std::to_string(n);
    const std::string info = trash.root + "/info/" + name + ".trashinfo";
    const std::string file = trash.root + "/files/" + name;
    // The record reserves the name; O_EXCL never takes another's.
    const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = PMERR_NO_TRASH;
      return false;
    }
    const bool written = writeAll(fd, record);
    // close comes first in the test so that it runs even after a failed write, and because it can
    // itself report a write error.
    if (::close(fd) != 0 || !written) {
      ::unlink(info.c_str());
      error = PMERR_NO_TRASH;
      return false;
    }
    struct stat taken;
    // An object may lie in "files" without a record; its name is passed over, since the plain
    // rename below would replace it.
    if (::lstat(file.c_str(), &taken) == 0) {
      ::unlink(info.c_str());
      continue;
    }
    // EINVAL is the answer of a file system that does not know RENAME_NOREPLACE.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0 ||
        (errno == EINVAL && ::rename(path.c_str(), file.c_str()) == 0))
      return true;
    // Kept now because unlink may change errno.
    const int failure = errno;
    ::unlink(info.c_str());
    if (failure == EEXIST) continue;
    error = PMERR_OBJECT_NOT_CHANGED;
    return false;
  }
  error = PMERR_NO_TRASH;
  return false;
}
