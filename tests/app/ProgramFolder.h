#pragma once
// A program folder of the test's own while the object lives: "Prog Dir/"
// (its case and blank kept) with links to the built language folder,
// plug-in folder, brushes and texture maps, a palette folder of its own
// holding a copy of the built sample palette, taken as the folder of the
// running program, and a settings folder of its own as $XDG_CONFIG_HOME. The environment,
// the locale and the program path are put back at the end.
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/base/IProfile.h"
#include "platform/base/ProgramArguments.h"
#include "platform/testing/TempDir.h"

class ScopedEnvironment {
public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
  std::string name_;
  std::optional<std::string> old_;
};

class ProgramFolder {
public:
  struct Options {
    bool plugIns = true;
    // A brush file (1 to 32) left out; 0 for the whole set.
    int missingBrush = 0;
    // Without the plug-ins, an empty plug-in folder in their place.
    bool emptyPlugInFolder = false;
  };

  ProgramFolder() : ProgramFolder(Options{}) {}
  explicit ProgramFolder(const Options& options)
      : directory_(root_.path() + "/Prog Dir/"),
        config_(root_.path() + "/config"),
        configEnvironment_("XDG_CONFIG_HOME", config_.c_str()),
        locale_(std::setlocale(LC_ALL, nullptr)) {
    const std::string bin = VELMORA_BIN_DIR;
    mkdir(directory_.c_str(), 0700);
    linkTo(bin + "/lang", "lang");
    if (options.plugIns) linkTo(bin + "/plugins", "plugins");
    else if (options.emptyPlugInFolder) mkdir((directory_ + "plugins").c_str(), 0700);
    linkTo(bin + "/Texture", "Texture");
    if (options.missingBrush) {
      mkdir((directory_ + "Brush").c_str(), 0700);
      for (int n = 1; n <= 32; ++n) {
        const std::string file = "Brush/brush" + std::to_string(n) + ".bmp";
        if (n != options.missingBrush) linkTo(bin + "/" + file, file);
      }
    } else {
      linkTo(bin + "/Brush", "Brush");
    }
    // A copy, so that a test saving a palette writes into its own folder.
    mkdir((directory_ + "Pallete").c_str(), 0700);
    const std::string sample = fileBytes(bin + "/Pallete/sample.plt");
    if (!sample.empty()) write("Pallete/sample.plt", sample);
    setProgramFilePathForTesting((directory_ + "velmora").c_str());
  }
  ~ProgramFolder() {
    setProgramFilePathForTesting(nullptr);
    std::setlocale(LC_ALL, locale_.c_str());
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  // Ends in "/".
  const std::string& directory() const { return directory_; }
  const std::string& root() const { return root_.path(); }
  std::string settingsFolder() const { return config_ + "/Velmora"; }
  std::string settingsFile() const { return settingsFolder() + "/Velmora.ini"; }
  // Writes `bytes` to the file `name` in the program folder.
  void write(const std::string& name, const std::string& bytes) const { root_.write("Prog Dir/" + name, bytes); }
  // A symbolic link `name` in the program folder to `target`.
  void linkTo(const std::string& target, const std::string& name) const {
    (void)symlink(target.c_str(), (directory_ + name).c_str());
  }
  // The settings file, its folder made first so that a test can seed it.
  IProfile settings() const {
    mkdir(config_.c_str(), 0700);
    mkdir(settingsFolder().c_str(), 0700);
    IProfile profile{IString(settingsFile())};
    profile.setDefaultApplicationName("Velmora");
    return profile;
  }

private:
  TempDir root_;
  std::string directory_;
  std::string config_;
  ScopedEnvironment configEnvironment_;
  std::string locale_;
};
