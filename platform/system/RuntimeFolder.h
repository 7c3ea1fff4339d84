#pragma once
// The user's private runtime folder, where the named semaphores and queues
// of the process family live: $XDG_RUNTIME_DIR when it is a folder of the
// user's that no one else may enter, else "velmora-<uid>" in the temporary
// directory ($TMPDIR or /tmp), made with mode 0700 when missing. A folder
// that is a link, belongs to another user, or is open to others is never
// used.
//
// Threads: any thread.
#include <cstdint>
#include <string>

#include "platform/system/DosResource.h"

// The folder, without a trailing "/"; 0, or ERROR_ACCESS_DENIED when no
// private folder can be had (`folder` is then left empty).
uint32_t privateRuntimeFolder(std::string& folder);

// The file in that folder for an object name such as "\SEM32\VELMORA01":
// its parts joined by "." ("SEM32.VELMORA01") and `suffix`. A name with
// no part, or with a character other than "\", letters, digits, "_" and
// "-", answers ERROR_INVALID_NAME.
uint32_t runtimeObjectPath(const char* name, const char* suffix, std::string& path);
