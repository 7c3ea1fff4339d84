/*
 * Finds the user's base folders from the environment and creates folder paths level by level.
 */
#include "platform/shell/UserFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace {
std::string xdgFolder(const char* variable, const char* underHome) {
  const char* set = std::getenv(variable);
  // A relative value is ignored like an unset one.
  if (set && set[0] == '/') return set;
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return "";
  return std::string(home) + underHome;
}
}  // namespace

std::string userCacheFolder() { return xdgFolder("XDG_CACHE_HOME", "/.cache"); }
std::string userDataFolder() { return xdgFolder("XDG_DATA_HOME", "/.local/share"); }

bool makePrivateFolders(const std::string& path) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    // Stops at each component's end: "/a/b" makes "/a", then "/a/b".
    if (at != path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  // EEXIST may have meant a plain file, so the result is checked.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
