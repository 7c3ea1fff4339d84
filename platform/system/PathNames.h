#pragma once
// Names within local paths ("/" separated).
#include <string>

// What follows the last "/" (the whole path without one).
inline std::string lastPathComponent(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// `name` inside `folder`, with one "/" between them.
inline std::string joinPath(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}
