/*
 * Finds a folder that only the current user can enter and builds the paths of named objects inside
 * it. Both candidate folders must pass the same ownership and mode check. An object name is
 * checked in full before the folder is looked up, so a bad name creates nothing on disk.
 */
#include "platform/system/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/system/DosMessage.h"

namespace {
// A folder (not a link to one) of this user's that no one else may enter.
bool isPrivateFolder(const std::string& path) {
  struct stat status {};
  // lstat does not follow a link, so a link to a folder fails S_ISDIR. Mode 0700 passes the mask,
  // 0750 does not.
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
         (status.st_mode & 077) == 0;
}

bool isAbsolute(const char* path) { return path && path[0] == '/'; }
}  // namespace

uint32_t privateRuntimeFolder(std::string& folder) {
  folder.clear();
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (isAbsolute(runtime) && isPrivateFolder(runtime)) {
    folder = runtime;
    return 0;
  }
  const char* temporary = std::getenv("TMPDIR");
  const std::string own = std::string(isAbsolute(temporary) ? temporary : "/tmp") + "/velmora-" +
                          std::to_string(geteuid());
  if (mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return ERROR_ACCESS_DENIED;
  // An existing folder passes mkdir through EEXIST whoever made it, so owner and mode are checked
  // here.
  if (!isPrivateFolder(own)) return ERROR_ACCESS_DENIED;
  folder = own;
  return 0;
}

uint32_t runtimeObjectPath(const char* name, const char* suffix, std::string& path) {
  path.clear();
  std::string joined;
  std::string part;
  // Empty parts are dropped, so "\A\\B" gives "A.B".
  const auto endPart = [&] {
    if (part.empty()) return;
    if (!joined.empty()) joined += '.';
    joined += part;
    part.clear();
  };
  for (const char* c = name ? name : ""; *c; ++c) {
    const char ch = *c;
    if (ch == '\\') {
      endPart();
    } else if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' ||
               ch == '-') {
      part += ch;
    } else {
      return ERROR_INVALID_NAME;
    }
  }
  endPart();
  if (joined.empty()) return ERROR_INVALID_NAME;
  std::string folder;
  if (const uint32_t rc = privateRuntimeFolder(folder)) return rc;
  path = folder + "/" + joined + suffix;
  return 0;
}
