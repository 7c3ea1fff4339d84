#pragma once
// A fresh folder under the system's temporary directory, removed with
// everything in it when the object goes.
#include <string>

class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes `bytes` to the file `name` in the folder and returns its path.
  std::string write(const std::string& name, const std::string& bytes) const;

private:
  std::string path_;
};

// The whole content of a file; empty when it cannot be read.
std::string fileBytes(const std::string& path);
// Whether a directory entry of that name exists (a dangling link does).
bool pathExists(const std::string& path);
