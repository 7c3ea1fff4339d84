#pragma once
// Starting an outside program: by absolute path with an argument vector
// (posix_spawn, never a shell), in a given folder, with this process's
// environment. A watcher thread of the program's own reaps it with waitpid
// and posts WM_APPTERMINATENOTIFY to the window named at the start (mp1
// the program id, mp2 its exit code, 128 + the signal for one killed by a
// signal).
//
// Threads: any thread may start a program; the notice arrives through the
// message queue of the window's thread.
#include <cstdint>

#include "plugins/WinCalls.h"

// Starts `program` (an absolute path) with `arguments` as its argv[1] on
// (null-terminated, null for none) in the current folder `folder` (null:
// this process's). The child gets the default signal dispositions and an
// empty signal mask, and none of this process's descriptors beyond 0 to 2.
// Answers the program id, or 0 with the errno value in `*error` (when not
// null); a program that cannot be run at all also answers 0.
uint32_t WinStartApp(HWND notify, const char* program, const char* const* arguments, const char* folder,
                     int* error = nullptr);

// Whether `path` names a regular file that is itself not a symbolic link.
bool isPlainFile(const char* path);
// Whether `path`, its links followed, is a regular file this user may run.
bool isExecutableFile(const char* path);
