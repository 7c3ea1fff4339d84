// The process entry of the main program.
#include "app/ProgramEntry.h"
#include "imagestore/Vore.h"

#if defined(__SANITIZE_ADDRESS__)
// Font configuration keeps caches for the whole process, which the leak
// checker of sanitized builds would otherwise report at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
#endif

#if defined(__SANITIZE_THREAD__)
#define VL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VL_TSAN 1
#endif
#endif
#ifdef VL_TSAN
// Qt is not built with ThreadSanitizer: the accesses of its own threads (the
// raster painter's parallel fills) are left unchecked, ours still are.
extern "C" const char* __tsan_default_options() { return "ignore_noninstrumented_modules=1 halt_on_error=1"; }
#endif

namespace {
// The error log exists before main runs: "error.log" in the current
// directory, emptied or created.
[[maybe_unused]] const bool errorLogOpened = (openErrorLog(), true);
}  // namespace

int main(int argc, char** argv) { return runProgram(argc, argv, &runMainWindow); }
