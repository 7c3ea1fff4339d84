// The process entry of the main program.
#include "app/ProgramEntry.h"
#include "imagestore/Vore.h"

#if defined(__SANITIZE_ADDRESS__)
// Font configuration keeps caches for the whole process, which the leak
// checker of sanitized builds would otherwise report at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
#endif

namespace {
// The error log exists before main runs: "error.log" in the current
// directory, emptied or created.
[[maybe_unused]] const bool errorLogOpened = (openErrorLog(), true);
}  // namespace

int main(int argc, char** argv) { return runProgram(argc, argv, &runMainWindow); }
