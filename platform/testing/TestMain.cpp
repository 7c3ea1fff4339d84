// The main of every test executable: windows are tested headless.
#include <cstdlib>

#include <gtest/gtest.h>

// Font configuration keeps caches for the whole process, which the leak
// checker would otherwise report at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
