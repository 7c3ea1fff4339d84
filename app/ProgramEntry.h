#pragma once
// The program's entry: start-up, run and shut-down in their fixed order,
// and the only place where an exception nobody handled becomes a line in
// "error.log" and the exit code 1.
//
// Threads: main thread only.
#include <cstdint>

#include "platform/base/IString.h"

class AppModel;

// The start-up file of the command line: its name as given, and 1 while
// the main window has yet to open it.
extern IString startupFileName;
extern int32_t startupFilePending;

// Reads the program's arguments: "-w" deletes the saved window layout,
// other options are ignored, and the last argument that names a file of a
// known kind becomes the start-up file.
void parseCommandLine();

// From the construction of the main window to its destruction: the main
// window's steps of start-up, the message loop and the first two steps of
// shut-down. Answers false when the program could not start or ended
// with a nonzero exit code.
using MainWindowRun = bool (*)(AppModel& model);
// The main window's run as the program has it.
bool runMainWindow(AppModel& model);

// Everything main does, with `mainWindowRun` in the middle. Answers the
// exit code: 0 for a normal end or a second instance, 1 after an exception
// (written to the error log) or when the main window could not start.
int runProgram(int argc, char** argv, MainWindowRun mainWindowRun);
