/*
 * Walks a folder by loading find records in batches and handing them out one at a time. first()
 * opens the search and loads the first batch; take() then serves both first() and next(), and
 * calls step() for another batch once taken_ has caught up with held_. The shared flag open_
 * decides everything else: once close() has cleared it, take() answers false and name() throws
 * until first() succeeds again.
 */
#include "filedialog/FileFinder.h"

#include <cstring>

#include "platform/base/IException.h"

namespace {
bool isDotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// A folder's path without its trailing "/", so that the root is "" and
// every path joins with a single "/".
IString withoutTrailingSlash(const IString& folder) {
  std::string path = folder.str();
  while (!path.empty() && path.back() == '/') path.pop_back();
  return IString(path);
}
}  // namespace

// searchSpec_ is built from folder_, so folder_ must stay declared before it in the class. A null
// mask counts as empty text.
FileFinder::FileFinder(const IString& folder, const char* mask, uint32_t attributes)
    : folder_(withoutTrailingSlash(folder)),
      searchSpec_(folder_.str() + "/" + (mask ? mask : "")),
      attributes_(attributes) {}

FileFinder::~FileFinder() { close(); }

bool FileFinder::first() {
  close();
  records_.resize(kRecordsPerStep);
  held_ = kRecordsPerStep;
  taken_ = 0;
  handle_ = HDIR_CREATE;
  failedCall_ = nullptr;
  failureCode_ = 0;
  // held_ goes in as the room in records_ and comes back as the number of records filled.
  const uint32_t rc = DosFindFirst(searchSpec_.c_str(), &handle_, attributes_, records_.data(),
                                   records_.size() * sizeof(FILEFINDBUF3), &held_, FIL_STANDARD);
  if (rc != 0) {
    if (rc != ERROR_NO_MORE_FILES) {
      failedCall_ = "DosFindFirst";
      failureCode_ = rc;
    }
    return false;
  }
  open_ = true;
  return take();
}

bool FileFinder::next() { return take(); }

bool FileFinder::step() {
  if (!open_) return false;
  held_ = kRecordsPerStep;
  taken_ = 0;
  const uint32_t rc = DosFindNext(handle_, records_.data(), records_.size() * sizeof(FILEFINDBUF3), &held_);
  if (rc == 0) return true;
  held_ = 0;
  // Closed before the throw below, so a caller who catches the exception finds isOpen() false.
  close();
  if (rc != ERROR_NO_MORE_FILES) {
    failedCall_ = "DosFindNext";
    failureCode_ = rc;
    throw IAccessError("DosFindNext");
  }
  return false;
}

bool FileFinder::take() {
  for (;;) {
    if (!open_) return false;
    if (taken_ == held_ && !step()) return false;
    const FILEFINDBUF3& record = records_[taken_++];
    // A batch with nothing but these two entries leads round the loop to another step(), not to
    // the end.
    if (isDotEntry(record.achName)) continue;
    current_ = IString(folder_.str() + "/" + record.achName);
    return true;
  }
}

void FileFinder::close() {
  if (!open_) return;
  DosFindClose(handle_);
  open_ = false;
  handle_ = HDIR_CREATE;
}

bool FileFinder::isOpen() const { return open_; }

IString FileFinder::name() const {
  if (!open_) throw IAccessError("No file");
  return current_;
}
