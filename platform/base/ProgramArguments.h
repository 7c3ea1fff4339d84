#pragma once
// The program's command line as main received it, read back by index, and
// the path of the running executable.
//
// Threads: the arguments are set once by main before any other thread runs.
#include "platform/base/IString.h"

// Keeps the vector (not a copy): it lives as long as the process.
void setProgramArguments(int argc, char** argv);
int programArgumentCount();
// Argument `index`, 0 the program's name; empty outside 0 .. count - 1.
IString programArgument(int index);

// The running executable with every symbolic link resolved
// (/proc/self/exe). Raises IAccessError (message 21, "DosQueryModuleName")
// when the system cannot tell.
IString programFilePath();
// Makes programFilePath answer `path` (null restores the real one), so that
// a test can give the program a folder of its own.
void setProgramFilePathForTesting(const char* path);
