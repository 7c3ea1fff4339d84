// The main of every test executable: windows are tested headless.
#include <cstdlib>

#include <gtest/gtest.h>

// Font configuration keeps caches for the whole process, which the leak
// checker would otherwise report at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

// ThreadSanitizer's defaults (VELMORA_TSAN). Qt is not built with it, so
// the memory calls that Qt's own threads make (the raster painter's image
// conversion) are left unchecked; every access made by our code still is,
// and the first race fails the test.
#if defined(__SANITIZE_THREAD__)
#define VL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VL_TSAN 1
#endif
#endif
#ifdef VL_TSAN
extern "C" const char* __tsan_default_options() { return "ignore_noninstrumented_modules=1 halt_on_error=1"; }
#endif

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
