#pragma once
// The settings that an executable's main hands the sanitizer runtimes (each
// main defines the runtime's hook and returns these).
//
// VL_TSAN is defined in a ThreadSanitizer build.
#if defined(__SANITIZE_THREAD__)
#define VL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VL_TSAN 1
#endif
#endif

// Font configuration keeps caches for the whole process, which the leak
// checker would otherwise report at exit. SANE's test backend, which only
// the scanner tests load, at times loses the buffer of a frame it read.
inline constexpr const char* kLeakSuppressions = "leak:libfontconfig\nleak:libsane-test\n";

// Qt is not built with ThreadSanitizer: the memory calls of its own threads
// (the raster painter's parallel fills and image conversion) are left
// unchecked; every access made by our code still is, and the first race
// ends the process.
inline constexpr const char* kThreadSanitizerOptions = "ignore_noninstrumented_modules=1 halt_on_error=1";
