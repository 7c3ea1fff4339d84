#pragma once
// The entries of one folder that match a mask and an attribute set, one at a
// time, as full paths ("/" between folder and name). "." and ".." are never
// yielded. Use: construct; first(); while isOpen(): name(), then next().
//
// Records are fetched from the system many at a time and yielded one by
// one. The search handle is closed as soon as the end is reached or a step
// fails, and by the destructor when the walk stops early.
//
// Threads: an object belongs to the thread that made it.
#include <cstdint>
#include <vector>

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
  // was found. A folder that cannot be searched finds nothing, and
  // failedCall() tells why.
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
  // first() or next() found one, until the next call of either.
  const FILEFINDBUF3& record() const { return records_[taken_ - 1]; }
  // The search step that failed ("DosFindFirst" or "DosFindNext") and its
  // code; null and 0 while none has. A folder without a match fails none.
  const char* failedCall() const { return failedCall_; }
  uint32_t failureCode() const { return failureCode_; }

private:
  // Records asked for in one search step.
  static constexpr uint32_t kRecordsPerStep = 1024;
  // One search step refilling the records; false at the end or on
  // failure, the search then closed.
  bool step();
  // Takes the next record held (stepping when none is left), passing over
  // "." and "..".
  bool take();

  HDIR handle_ = HDIR_CREATE;
  std::vector<FILEFINDBUF3> records_;
  uint32_t held_ = 0;   // records_[0 .. held_) came from the last step
  uint32_t taken_ = 0;  // of which these were yielded or passed over
  IString folder_;
  IString searchSpec_;
  uint32_t attributes_;
  bool open_ = false;
  IString current_;
  const char* failedCall_ = nullptr;
  uint32_t failureCode_ = 0;
};
