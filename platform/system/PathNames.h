#pragma once
// Names within local paths ("/" separated), and what a path names.
#include <sys/stat.h>

#include <string>

// What follows the last "/" (the whole path without one).
inline std::string lastPathComponent(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// `name` inside `folder`, with one "/" between them.
inline std::string joinPath(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The path names an object, a dangling symbolic link included.
inline bool nameExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The path names a symbolic link (not followed).
inline bool isSymbolicLink(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}
