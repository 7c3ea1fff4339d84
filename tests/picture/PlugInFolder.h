#pragma once
// A fresh plug-in folder for one test, filled with copies of the test
// plug-ins that tests/plugins builds.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "imagestore/AppModelInterface.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/base/IString.h"
#include "platform/system/DosFind.h"
#include "platform/testing/TempDir.h"

// A raw test file: "VRAW", width, height, resolution, channels, pixels.
inline std::string rawFile(int32_t width, int32_t height, int32_t resolution, int32_t channels,
                           const std::string& pixels) {
  std::string bytes = "VRAW";
  for (int32_t value : {width, height, resolution, channels})
    bytes.append(reinterpret_cast<const char*>(&value), 4);
  return bytes + pixels;
}

class PlugInFolder {
public:
  // The folder as the loaders take it: ending in "/".
  IString directory() const { return IString(dir_.path()) + "/"; }
  std::string file(const std::string& name) const { return dir_.file(name); }

  // Copies test plug-in `library` (as "filter", "raw2") in as `name`.
  std::string add(const std::string& library, const std::string& name) const {
    std::string to = dir_.file(name);
    std::filesystem::copy_file(std::string(VELMORA_TEST_PLUGINS) + "/" + library + ".so", to);
    return to;
  }
  // A link to the test plug-in, cheaper than a copy where many are needed.
  void link(const std::string& library, const std::string& name) const {
    std::filesystem::create_symlink(std::string(VELMORA_TEST_PLUGINS) + "/" + library + ".so", dir_.file(name));
  }
  void chmod(const std::string& path, mode_t mode) const { ::chmod(path.c_str(), mode); }

  // The names the directory search lists for `mask`, in its order.
  std::vector<std::string> listed(const char* mask = "*.so") const {
    std::vector<std::string> names;
    HDIR handle = HDIR_CREATE;
    FILEFINDBUF3 entry;
    uint32_t count = 1;
    std::string spec = dir_.file(mask);
    uint32_t rc = DosFindFirst(spec.c_str(), &handle, FILE_NORMAL, &entry, sizeof entry, &count, FIL_STANDARD);
    while (rc == 0) {
      names.push_back(entry.achName);
      count = 1;
      rc = DosFindNext(handle, &entry, sizeof entry, &count);
    }
    if (handle != HDIR_CREATE) DosFindClose(handle);
    return names;
  }

private:
  TempDir dir_;
};

// The folder as the program and language directories of the application
// model, with the English resource library, while the object lives.
class ProgramFolders {
public:
  explicit ProgramFolders(const PlugInFolder& folder) {
    model_.programDirectory_ = folder.directory();
    model_.languageDirectory_ = folder.directory();
    installAppModel(&model_);
    setUserResourceLibrary(IString(VELMORA_BIN_DIR) + "/lang/en_us/VLRes.dll");
  }
  ~ProgramFolders() { installAppModel(nullptr); }
  ProgramFolders(const ProgramFolders&) = delete;
  ProgramFolders& operator=(const ProgramFolders&) = delete;

private:
  SimpleAppModel model_;
};
