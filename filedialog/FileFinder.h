#pragma once
// The entries of one folder that match a mask and an attribute set, one at a
// time, as full paths ("/" between folder and name). "." and ".." are never
// yielded. Use: construct; first(); while isOpen(): name(), then next().
//
// The search handle is closed as soon as the end is reached or a step
// fails, and by the destructor when the walk stops early.
//
// Threads: an object belongs to the thread that made it.
#include <cstdint>

#include "platform/base/IString.h"
#include "platform/system/DosFind.h"

class FileFinder {
public:
  // `attributes` as DosFindFirst takes them; no system call yet.
  FileFinder(const IString& folder, const char* mask, uint32_t attributes);
  ~FileFinder();
  FileFinder(const FileFinder&) = delete;
  FileFinder& operator=(const FileFinder&) = delete;

  // Starts the search (closing one still open) and answers whether an entry
  // was found. A folder that cannot be searched finds nothing.
  virtual bool first();
  // The next entry; false at the end. Raises IAccessError "DosFindNext"
  // when the search fails.
  virtual bool next();
  virtual void close();
  virtual bool isOpen() const;
  // The current entry's full path. Raises IAccessError "No file" when no
  // search is open.
  virtual IString name() const;
  // The current entry's find record (size, times, attributes); valid after
  // first() or next() found one.
  const FILEFINDBUF3& record() const { return record_; }

private:
  // One search step into `record`; false at the end or on failure, the
  // search then closed.
  bool step(FILEFINDBUF3& record);
  // Takes the record just found, passing over "." and "..".
  bool take(FILEFINDBUF3& record);

  HDIR handle_ = HDIR_CREATE;
  uint32_t count_ = 1;
  IString folder_;
  IString searchSpec_;
  uint32_t attributes_;
  bool open_ = false;
  IString current_;
  FILEFINDBUF3 record_{};
};
