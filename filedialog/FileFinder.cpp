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

FileFinder::FileFinder(const IString& folder, const char* mask, uint32_t attributes)
    : folder_(withoutTrailingSlash(folder)),
      searchSpec_(folder_.str() + "/" + (mask ? mask : "")),
      attributes_(attributes) {}

FileFinder::~FileFinder() { close(); }

bool FileFinder::first() {
  close();
  FILEFINDBUF3 record;
  count_ = 1;
  handle_ = HDIR_CREATE;
  if (DosFindFirst(searchSpec_.c_str(), &handle_, attributes_, &record, sizeof record, &count_, FIL_STANDARD) != 0)
    return false;
  open_ = true;
  return take(record);
}

bool FileFinder::next() {
  FILEFINDBUF3 record;
  return step(record) && take(record);
}

bool FileFinder::step(FILEFINDBUF3& record) {
  if (!open_) return false;
  count_ = 1;
  const uint32_t rc = DosFindNext(handle_, &record, sizeof record, &count_);
  if (rc == 0) return true;
  close();
  if (rc != ERROR_NO_MORE_FILES) throw IAccessError("DosFindNext");
  return false;
}

bool FileFinder::take(FILEFINDBUF3& record) {
  while (isDotEntry(record.achName))
    if (!step(record)) return false;
  current_ = IString(folder_.str() + "/" + record.achName);
  record_ = record;
  return true;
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
