// The main of every test executable: windows are tested headless.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/base/SanitizerDefaults.h"

extern "C" const char* __lsan_default_suppressions() { return kLeakSuppressions; }
#ifdef VL_TSAN
extern "C" const char* __tsan_default_options() { return kThreadSanitizerOptions; }
#endif

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
