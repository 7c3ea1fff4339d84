#pragma once
// A private copy of an accelerator table: the image frame builds one from
// the main window's table and owns it for its lifetime, so later changes to
// the source do not reach it.
//
// Threads: built and destroyed on the thread that builds its owner (the
// main thread); the table is that thread's.
#include <cstdint>
#include <memory>

#include "platform/ui/IAccelerator.h"

class AccelTable {
public:
  // Copies the table of `source`. A source that cannot be read leaves no
  // copy: handle() is then 0.
  explicit AccelTable(HACCEL source);
  AccelTable(const AccelTable&) = delete;
  AccelTable& operator=(const AccelTable&) = delete;
  ~AccelTable();

  HACCEL handle() const { return handle_; }

private:
  HACCEL handle_ = 0;
  // The copied table's bytes, an ACCELTABLE.
  std::unique_ptr<uint8_t[]> table_;
};
