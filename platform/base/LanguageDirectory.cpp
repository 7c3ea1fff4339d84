/*
 * Maps a locale name to a language folder, checking the name before the disk is asked and falling
 * back to the default folder otherwise.
 */
#include "platform/base/LanguageDirectory.h"

#include <sys/stat.h>

#include <string>

namespace {

constexpr std::size_t kMaxLanguageName = 31;

bool isPlainComponent(const std::string& name) {
  // Keeps the result exactly one folder below "lang/".
  return !name.empty() && name.size() <= kMaxLanguageName && name != "." && name != ".." &&
         name.find('/') == std::string::npos;
}

bool isDirectory(const std::string& path) {
  struct stat status;
  // stat follows symbolic links, so a link to a folder counts.
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

IString languageDirectoryFor(const IString& programDirectory, const char* localeName, bool* fellBack) {
  if (fellBack) *fellBack = false;
  IString fallback = programDirectory + "lang/" + kDefaultLanguage + "/";
  std::string name = localeName ? localeName : "";
  // Tested before the cut and not reported as a fallback.
  if (name == "C") return fallback;
  // "de_de.UTF-8" becomes "de_de"; without a dot the whole name stays.
  name = name.substr(0, name.find('.'));
  if (isPlainComponent(name)) {
    IString directory = programDirectory + "lang/" + name + "/";
    if (isDirectory(directory.str())) return directory;
  }
  if (fellBack) *fellBack = true;
  return fallback;
}
