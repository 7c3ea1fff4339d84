// The main of every test executable: windows are tested headless, and
// the named semaphores and queues live in a runtime folder of the test
// process's own, shared with the processes it starts, so that tests
// running side by side (or the user's own program) never meet.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/SanitizerDefaults.h"

extern "C" const char* __lsan_default_suppressions() { return kLeakSuppressions; }
#ifdef VL_TSAN
extern "C" const char* __tsan_default_options() { return kThreadSanitizerOptions; }
#endif

namespace {
constexpr const char* kRuntimeVariable = "VELMORA_TEST_RUNTIME_DIR";
std::string madeRuntimeFolder;
pid_t runtimeMaker = 0;

void removeRuntimeFolder() {
  if (getpid() != runtimeMaker) return;
  std::error_code ignored;
  std::filesystem::remove_all(madeRuntimeFolder, ignored);
}

void usePrivateRuntimeFolder() {
  if (const char* inherited = std::getenv(kRuntimeVariable)) {
    setenv("XDG_RUNTIME_DIR", inherited, 1);
    return;
  }
  const char* temporary = std::getenv("TMPDIR");
  std::string pattern = std::string(temporary && *temporary == '/' ? temporary : "/tmp") + "/velmora-run-XXXXXX";
  if (!mkdtemp(pattern.data())) return;
  madeRuntimeFolder = pattern;
  runtimeMaker = getpid();
  setenv(kRuntimeVariable, pattern.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
  std::atexit(removeRuntimeFolder);
}
}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  usePrivateRuntimeFolder();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
