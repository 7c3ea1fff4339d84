/*
 * Keeps one process-wide set of class names, which registration adds to and the query searches,
 * both under the same mutex.
 */
#include "platform/ui/WinClass.h"

#include <mutex>
#include <set>
#include <string>

#include "platform/system/WinError.h"

namespace {
std::mutex lock;
std::set<std::string>& classes() {
  // Built on first use, so it is ready for a caller that runs during static initialisation.
  static std::set<std::string> registered;
  return registered;
}
constexpr uint32_t PMERR_INVALID_PARAMETER = 0x1208;
}  // namespace

bool WinRegisterClass(const char* className, uint32_t, uint32_t) {
  if (!className || !*className) {
    WinSetLastError(PMERR_INVALID_PARAMETER);
    return false;
  }
  std::lock_guard<std::mutex> guard(lock);
  classes().insert(className);
  return true;
}

bool isWindowClassRegistered(const char* className) {
  std::lock_guard<std::mutex> guard(lock);
  return className && classes().count(className) != 0;
}
