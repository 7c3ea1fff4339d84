/*
 * Takes file paths from a named queue and hands them to the main window. The constructor creates
 * the queue, and startReading() starts a thread that reads elements, lets acceptedPath() judge
 * them and posts the accepted paths as kOpenFileEvent. The thread runs until the destructor closes
 * the queue.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "app/MainWindow.h"
#include "app/StartCheck.h"
#include "imagestore/Vore.h"
#include "platform/base/IException.h"
#include "plugins/WinCalls.h"

namespace {
constexpr const char* kUnit = "MainWindowReadQueue";
}  // namespace

MainWindow::ReadQueue::ReadQueue() {
  if (const uint32_t rc = DosCreateQueue(&queue_, QUE_FIFO, StartCheck::kQueueName)) {
    IAccessError error(buildApiErrorText("DosCreateQueue", rc), 21, IException::recoverable);
    error.setErrorCodeGroup("Velmora");
    error.addLocation(ILOCATION(kUnit, "MainWindow::ReadQueue::ReadQueue()"));
    throw error;
  }
}

MainWindow::ReadQueue::~ReadQueue() {
  // The close comes before the join: it makes the read fail with ERROR_QUE_INVALID_HANDLE, which
  // ends the loop. Joined first, the thread would never finish.
  DosCloseQueue(queue_);
  if (thread_.joinable()) thread_.join();
}

void MainWindow::ReadQueue::startReading(HWND window) {
  if (thread_.joinable()) return;
  thread_ = std::thread([this, window] { readLoop(window); });
}

std::string MainWindow::ReadQueue::acceptedPath(const REQUESTDATA& request, uint32_t length,
                                                const std::string& data) {
  if (request.ulData != StartCheck::kRequestCode) return std::string();
  if (length != data.size() || length < 1 || length > StartCheck::kMaxPathLength) return std::string();
  // stat() stops at the first NUL and would test a shorter path than the string holds.
  if (data.find('\0') != std::string::npos) return std::string();
  struct stat status {};
  if (stat(data.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::string();
  return data;
}

void MainWindow::ReadQueue::readLoop(HWND window) {
  for (;;) {
    REQUESTDATA request {};
    uint32_t length = 0;
    std::string data;
    const uint32_t rc = DosReadQueue(queue_, &request, &length, data, StartCheck::kMaxPathLength);
    // The close of the queue ends the reader; any other failure drops the
    // element and waits for the next.
    if (rc == ERROR_QUE_INVALID_HANDLE) return;
    if (rc != 0) continue;
    const std::string path = acceptedPath(request, length, data);
    if (path.empty()) continue;
    auto* copy = static_cast<char*>(std::malloc(path.size() + 1));
    if (!copy) continue;
    std::memcpy(copy, path.c_str(), path.size() + 1);
    // Once posted, the copy belongs to the message's receiver; only a failed post leaves it to be
    // freed here.
    if (!WinPostMsg(window, kOpenFileEvent, reinterpret_cast<MPARAM>(copy), 0)) std::free(copy);
  }
}
