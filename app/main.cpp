// The process entry of the main program.
#include "app/ProgramEntry.h"
#include "imagestore/Vore.h"
#include "platform/base/SanitizerDefaults.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return kLeakSuppressions; }
#endif
#ifdef VL_TSAN
extern "C" const char* __tsan_default_options() { return kThreadSanitizerOptions; }
#endif

namespace {
// The error log exists before main runs: "error.log" in the current
// directory, emptied or created.
[[maybe_unused]] const bool errorLogOpened = (openErrorLog(), true);
}  // namespace

int main(int argc, char** argv) { return runProgram(argc, argv, &runMainWindow); }
