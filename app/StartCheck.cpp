/*
 * Decides through a named mutex whether this start is the first instance. The constructor returns
 * only while owning the mutex; otherwise it passes the first file argument to the queue and
 * throws, so code after it runs in one instance at a time.
 */
#include "app/StartCheck.h"

#include <filesystem>
#include <system_error>

#include "platform/base/ProgramArguments.h"
#include "platform/system/DosFind.h"
#include "platform/system/DosQueue.h"

StartCheck::StartCheck() {
  HMTX handle = 0;
  uint32_t rc = DosCreateMutexSem(kMutexName, &handle, 0, false);
  if (rc == ERROR_DUPLICATE_NAME) rc = DosOpenMutexSem(kMutexName, &handle);
  if (rc != 0) throw Error(true);
  rc = DosRequestMutexSem(handle, SEM_IMMEDIATE_RETURN);
  if (rc == 0) {
    handle_ = handle;
    owned_ = true;
    return;
  }
  // A constructor that throws gets no destructor call, so this handle is closed here.
  DosCloseMutexSem(handle);
  if (rc != ERROR_TIMEOUT) throw Error(true);
  handOver();
  throw Error(false);
}

StartCheck::~StartCheck() {
  if (owned_) DosReleaseMutexSem(handle_);
  if (handle_) DosCloseMutexSem(handle_);
}

std::string StartCheck::fullPath(const std::string& argument) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(argument, error);
  if (error) return std::string();
  return absolute.lexically_normal().string();
}

void StartCheck::handOver() {
  for (int i = 1; i < programArgumentCount(); ++i) {
    const IString argument = programArgument(i);
    if (matchesFileMask("-*", argument)) continue;
    // Expanded here because the receiving process may have another current folder.
    const std::string path = fullPath(argument.str());
    if (path.empty() || path.size() > kMaxPathLength) throw Error(true);
    HQUEUE queue = 0;
    uint32_t owner = 0;
    if (DosOpenQueue(&owner, &queue, kQueueName) != 0) throw Error(true);
    const uint32_t rc = DosWriteQueue(queue, kRequestCode, uint32_t(path.size()), path.data(), 0);
    // Closed before the result is checked, so a failed write leaves no queue open.
    DosCloseQueue(queue);
    if (rc != 0) throw Error(true);
    return;
  }
}
