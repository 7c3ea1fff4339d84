// The object calls of WinShell.h: handles for paths, folders, shadows,
// renaming by title and destruction into the trash.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/shell/Trash.h"
#include "platform/shell/WinShell.h"
#include "platform/system/FileStatus.h"
#include "platform/system/PathNames.h"
#include "platform/system/WinError.h"

namespace {
// The only setup key WinSetObjectData takes; all that follows it is the new name.
constexpr const char* kTitleKey = "TITLE=";
constexpr const char* kFolderClass = "WPFolder";
constexpr int kShadowNameAttempts = 1000;

// Handles and their paths, both ways. A path is absolute, without "." or
// empty components and without a trailing "/".
std::mutex tableLock;
std::map<HOBJECT, std::string> pathOf;
std::map<std::string, HOBJECT> handleOf;
// Counts up from 1, which leaves 0 free as the answer for failure.
HOBJECT nextHandle = 1;

// T follows from the answer, so one return statement can set the error code and give back either
// HOBJECT{0} or false.
template <class T>
T refuse(uint32_t code, T answer) {
  WinSetLastError(code);
  return answer;
}

// Works on the text alone and resolves no links. From "/home/u", "./docs//a/" becomes
// "/home/u/docs/a"; a ".." component is kept as it stands. Empty when the current folder cannot be
// read.
std::string normalPath(const char* path) {
  std::string full;
  if (path[0] != '/') {
    char here[PATH_MAX];
    if (!::getcwd(here, sizeof here)) return "";
    full = here;
  }
  std::string text = path;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('/', at);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(at, end - at);
    if (!part.empty() && part != ".") full += "/" + part;
    at = end + 1;
  }
  // The path "/" has no components, so nothing was appended and the root is put back here.
  return full.empty() ? "/" : full;
}

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "/a/b" gives "/a", and "/a" gives "/" rather than an empty string.
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool isFolder(const std::string& path) {
  struct stat info;
  return statThroughLinks(path, info) && S_ISDIR(info.st_mode);
}

// One name within a folder: never a path, never a way out of the folder.
bool isValidComponent(const char* name) {
  if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  // NAME_MAX counts bytes, as strlen does, so a name in UTF-8 may hold fewer characters.
  if (std::strlen(name) > NAME_MAX) return false;
  // Control characters and DEL are refused. The cast matters where char is signed: bytes of UTF-8
  // letters would be negative there and count as below 0x20.
  for (const char* c = name; *c; ++c)
    if (*c == '/' || static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F) return false;
  return true;
}

// One path has one handle: a path already in the table answers the handle it got before. Both maps
// are filled under the same lock, as pathFor and movePaths rely on them agreeing.
HOBJECT handleFor(const std::string& path) {
  std::lock_guard<std::mutex> guard(tableLock);
  auto found = handleOf.find(path);
  if (found != handleOf.end()) return found->second;
  const HOBJECT handle = nextHandle++;
  handleOf.emplace(path, handle);
  pathOf.emplace(handle, path);
  return handle;
}

// The path of a live handle; empty for an unknown one.
std::string pathFor(HOBJECT object) {
  std::lock_guard<std::mutex> guard(tableLock);
  auto found = pathOf.find(object);
  return found == pathOf.end() ? std::string() : found->second;
}

bool isWithin(const std::string& path, const std::string& folder) {
  // The character after the prefix must be a slash, so "/a/bc" is not within "/a/b". The root is a
  // case of its own because its text already ends in the slash.
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            (folder == "/" || path[folder.size()] == '/'));
}

// After `from` became `to` (null: went away), the handles of it and of
// everything inside it follow.
void movePaths(const std::string& from, const std::string* to) {
  std::lock_guard<std::mutex> guard(tableLock);
  for (auto entry = handleOf.begin(); entry != handleOf.end();) {
    // The matches need not be neighbours in the map: "/d/old-2" sorts between "/d/old" and
    // "/d/old/x", so the scan skips strangers instead of stopping at the first.
    if (!isWithin(entry->first, from)) {
      ++entry;
      continue;
    }
    const HOBJECT handle = entry->second;
    if (to) {
      // Going from "/d/old" to "/d/new", the entry "/d/old/x" becomes "/d/new/x" and keeps its
      // handle; for the object itself the remainder is empty.
      const std::string moved = *to + entry->first.substr(from.size());
      pathOf[handle] = moved;
      entry = handleOf.erase(entry);
      // A handle left from an object that had the new path before goes.
      auto stale = handleOf.find(moved);
      if (stale != handleOf.end()) {
        pathOf.erase(stale->second);
        handleOf.erase(stale);
      }
      handleOf[moved] = handle;
    } else {
      pathOf.erase(handle);
      entry = handleOf.erase(entry);
    }
  }
}

int renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // EINVAL comes from a file system without RENAME_NOREPLACE. The plain rename below would replace
  // an existing target, so the name is looked up first.
  if (errno != EINVAL || nameExists(to)) return -1;
  return std::rename(from.c_str(), to.c_str());
}
}  // namespace

HOBJECT WinQueryObject(const char* objectIdOrPath) {
  if (!objectIdOrPath || !*objectIdOrPath || objectIdOrPath[0] == '<') return refuse(PMERR_INVALID_OBJECT, HOBJECT{0});
  const std::string path = normalPath(objectIdOrPath);
  if (path.empty() || !nameExists(path)) return refuse(PMERR_FILE_NOT_FOUND, HOBJECT{0});
  return handleFor(path);
}

bool WinQueryObjectPath(HOBJECT object, char* buffer, std::size_t bufferBytes) {
  const std::string path = pathFor(object);
  // A handle can outlive its object, so the path is looked up on disk at each query.
  if (path.empty() || !nameExists(path)) return refuse(PMERR_INVALID_OBJECT, false);
  // A path of 10 bytes needs a buffer of 11 for the terminator; a smaller one is left untouched.
  if (!buffer || bufferBytes <= path.size()) return refuse(PMERR_BUFFER_TOO_SMALL, false);
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}

HOBJECT WinCreateObject(const char* className, const char* title, const char* setupString, const char* location,
                        uint32_t flags) {
  if (!className || std::strcmp(className, kFolderClass) != 0 || (setupString && *setupString) || flags != 0 ||
      !location || !*location)
    return refuse(PMERR_INVALID_PARAMETER, HOBJECT{0});
  // The title becomes a path component as it stands, so it is checked before it is joined to the
  // folder.
  if (!isValidComponent(title)) return refuse(PMERR_INVALID_NAME, HOBJECT{0});
  const std::string folder = normalPath(location);
  if (folder.empty() || !isFolder(folder)) return refuse(PMERR_FILE_NOT_FOUND, HOBJECT{0});
  const std::string path = joinPath(folder, title);
  // mkdir itself reports a taken name, which leaves no gap between a check and the creation. The
  // process's umask narrows the mode.
  if (::mkdir(path.c_str(), 0777) != 0)
    return refuse(errno == EEXIST ? PMERR_OBJECT_EXISTS : PMERR_OBJECT_NOT_CHANGED, HOBJECT{0});
  return handleFor(path);
}

bool WinDestroyObject(HOBJECT object) {
  const std::string path = pathFor(object);
  struct stat info;
  // lstat looks at the link itself, so a shadow whose target is gone can still be destroyed.
  if (path.empty() || ::lstat(path.c_str(), &info) != 0) return refuse(PMERR_INVALID_OBJECT, false);
  // A link is removed outright and its target stays; everything else goes to the trash.
  if (S_ISLNK(info.st_mode)) {
    if (::unlink(path.c_str()) != 0) return refuse(PMERR_OBJECT_NOT_CHANGED, false);
  } else {
    uint32_t error = 0;
    if (!moveToTrash(path, error)) return refuse(error, false);
  }
  // Only after the object is gone are its handle and those of everything inside it dropped.
  movePaths(path, nullptr);
  return true;
}

HOBJECT WinCreateShadow(HOBJECT object, HOBJECT folder, uint32_t flags) {
  const std::string target = pathFor(object);
  const std::string into = pathFor(folder);
  if (flags != 0) return refuse(PMERR_INVALID_PARAMETER, HOBJECT{0});
  if (target.empty() || into.empty() || !nameExists(target)) return refuse(PMERR_INVALID_OBJECT, HOBJECT{0});
  if (!isFolder(into)) return refuse(PMERR_INVALID_OBJECT, HOBJECT{0});
  // The root has no last component to name the shadow after.
  const std::string base = target == "/" ? std::string("root") : lastPathComponent(target);
  // For "a" the names are "a", "a(1)" and on to "a(1000)". symlink fails with EEXIST on a taken
  // name, so nothing is replaced; another error ends the search at once.
  for (int n = 0; n <= kShadowNameAttempts; ++n) {
    const std::string shadow = joinPath(into, n == 0 ? base : base + "(" + std::to_string(n) + ")");
    if (::symlink(target.c_str(), shadow.c_str()) == 0) return handleFor(shadow);
    if (errno != EEXIST) return refuse(PMERR_OBJECT_NOT_CHANGED, HOBJECT{0});
  }
  return refuse(PMERR_OBJECT_EXISTS, HOBJECT{0});
}

bool WinSetObjectData(HOBJECT object, const char* setupString) {
  if (!setupString || std::strncmp(setupString, kTitleKey, std::strlen(kTitleKey)) != 0)
    return refuse(PMERR_INVALID_PARAMETER, false);
  const char* name = setupString + std::strlen(kTitleKey);
  if (!isValidComponent(name)) return refuse(PMERR_INVALID_NAME, false);
  const std::string path = pathFor(object);
  if (path.empty() || path == "/" || !nameExists(path)) return refuse(PMERR_INVALID_OBJECT, false);
  const std::string renamed = joinPath(parentOf(path), name);
  // Renaming to the same name would otherwise find its own object in the way and fail as already
  // existing.
  if (renamed == path) return true;
  if (renameNoReplace(path, renamed) != 0)
    return refuse(errno == EEXIST ? PMERR_OBJECT_EXISTS : PMERR_OBJECT_NOT_CHANGED, false);
  // The caller's handle stays valid and now leads to the new path, as do handles of objects inside
  // a renamed folder.
  movePaths(path, &renamed);
  // A title kept beside the name would show the old name again.
  if (::lgetxattr(renamed.c_str(), "user.LONGNAME", nullptr, 0) >= 0)
    ::lsetxattr(renamed.c_str(), "user.LONGNAME", name, std::strlen(name), 0);
  // The rename already stands, so the result does not depend on the attribute.
  return true;
}
