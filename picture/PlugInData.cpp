/*
 * Holds a plug-in's library and texts, and walks a plug-in folder with the DosFind calls. Each
 * matching file that passes the path check goes to the caller's callback, which can end the walk
 * by answering false.
 */
#include "picture/PlugInData.h"

#include "platform/system/DosFind.h"
#include "platform/system/FileTrust.h"

// Only a library that no one but the user and root could have changed is
// loaded, and the file loaded is the one checked.
PlugInData::PlugInData(const IString& fileName) : fileName_(fileName), library_(fileName, true) {}

PlugInData::~PlugInData() = default;

void PlugInData::setTexts(const char* version, const char* description, const char* copyright, const char* name) {
  versionText_ = IString(version);
  descriptionText_ = IString(description);
  copyrightText_ = IString(copyright);
  nameText_ = IString(name);
}

namespace {

// Closes the search however the walk ends.
struct SearchHandle {
  // HDIR_CREATE stands for no open search, so the destructor then closes nothing.
  HDIR value = HDIR_CREATE;
  ~SearchHandle() {
    if (value != HDIR_CREATE) DosFindClose(value);
  }
};

}  // namespace

void searchPlugInFolder(const IString& directory, const IString& pattern, const char* method,
                        const std::function<bool(const IString& path)>& found) {
  if (directory.isEmpty() || directory[0] != '/') return;
  IString spec = directory + pattern;
  HDIR first = HDIR_CREATE;
  FILEFINDBUF3 entry;
  uint32_t count = 1;
  uint32_t rc = DosFindFirst(spec, &first, FILE_NORMAL, &entry, sizeof entry, &count, FIL_STANDARD);
  if (rc == ERROR_NO_MORE_FILES) return;
  if (rc != NO_ERROR) throwSystemError("DosFindFirst", rc, IExceptionLocation{"PlugInData", method, __LINE__});
  SearchHandle search{first};
  // Checked once SearchHandle owns the handle, so this early return closes the search too.
  if (!isTrustedPath(directory)) return;
  for (;;) {
    IString path = directory + entry.achName;
    // A file that fails the check is passed over and the walk goes on.
    if (isTrustedPath(path) && !found(path)) return;
    // DosFindNext overwrites the count with the number of entries it found, so the request for one
    // is renewed each round.
    count = 1;
    rc = DosFindNext(search.value, &entry, sizeof entry, &count);
    if (rc == ERROR_NO_MORE_FILES) return;
    if (rc != NO_ERROR) throwSystemError("DosFindNext", rc, IExceptionLocation{"PlugInData", method, __LINE__});
  }
}
