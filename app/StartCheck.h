#pragma once
// The single-instance check that main keeps on its stack from the second
// step of start-up until it returns. The first instance owns the named
// semaphore "\SEM32\VELMORA01" for its whole life; a later start finds it
// owned, hands its first file name to the first instance through the
// queue that instance's main window reads (MainWindow::ReadQueue), and
// ends. The first instance brings its own window forward when the name
// arrives: no process can raise another's window on every desktop.
//
// Threads: main thread, before any other thread exists.
#include <cstdint>
#include <string>

#include "platform/system/DosMutexSem.h"

class StartCheck {
public:
  // Not of the framework's exception family: true for a failure, false for
  // a second instance whose work is done.
  class Error {
  public:
    explicit Error(bool failed) : failed_(failed) {}
    bool failed() const { return failed_; }

  private:
    bool failed_;
  };

  static constexpr const char* kMutexName = "\\SEM32\\VELMORA01";
  static constexpr const char* kQueueName = "\\QUEUES\\VELMORA\\FILE";
  // The request code of a handed-over file name.
  static constexpr uint32_t kRequestCode = 12345;
  // The longest path an element carries, in bytes without a terminator.
  static constexpr uint32_t kMaxPathLength = 4095;

  // Returns only in the first instance; a second one ends with Error(false)
  // once its file (if any) is handed over, Error(true) when that fails.
  StartCheck();
  // Releases the semaphore when owned and closes it.
  ~StartCheck();
  StartCheck(const StartCheck&) = delete;
  StartCheck& operator=(const StartCheck&) = delete;

  bool owned() const { return owned_; }

  // `argument` expanded against the current folder, "." and ".." parts
  // resolved as names (links are not followed); empty when the current
  // folder cannot be had.
  static std::string fullPath(const std::string& argument);

private:
  // Hands the program's first non-option argument over, when there is one.
  static void handOver();

  HMTX handle_ = 0;
  bool owned_ = false;
};
