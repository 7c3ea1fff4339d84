#pragma once
// Named mutex semaphores shared between the processes of one user: a name
// such as "\SEM32\VELMORA01" is a lock file in the user's private runtime
// folder (RuntimeFolder.h), and owning the semaphore is holding an
// exclusive flock on it, which the system drops when the process ends, so
// a crashed owner never leaves it owned. The file itself stays.
//
// Threads: any thread; one handle is used by one thread at a time.
#include <cstdint>

#include "platform/system/DosFind.h"
#include "platform/system/RuntimeFolder.h"

using HMTX = uintptr_t;

inline constexpr uint32_t SEM_IMMEDIATE_RETURN = 0;
inline constexpr uint32_t SEM_INDEFINITE_WAIT = 0xFFFFFFFF;

inline constexpr uint32_t ERROR_SEM_NOT_FOUND = 187;
inline constexpr uint32_t ERROR_DUPLICATE_NAME = 285;
inline constexpr uint32_t ERROR_NOT_OWNER = 288;
inline constexpr uint32_t ERROR_TIMEOUT = 640;

// Creates the semaphore, owned by the caller when `owned`. A name that
// exists already answers ERROR_DUPLICATE_NAME (no handle); a file of that
// name that is not a regular file of the user's answers ERROR_ACCESS_DENIED.
uint32_t DosCreateMutexSem(const char* name, HMTX* handle, uint32_t attributes, bool owned);
// Opens an existing semaphore: ERROR_SEM_NOT_FOUND when there is none.
uint32_t DosOpenMutexSem(const char* name, HMTX* handle);
// SEM_IMMEDIATE_RETURN answers ERROR_TIMEOUT while another handle owns it;
// SEM_INDEFINITE_WAIT waits until it is free. Other time-outs answer
// ERROR_INVALID_PARAMETER.
uint32_t DosRequestMutexSem(HMTX handle, uint32_t timeout);
// ERROR_NOT_OWNER when the handle does not own it.
uint32_t DosReleaseMutexSem(HMTX handle);
// Closing an owning handle releases the semaphore. A null handle answers
// ERROR_INVALID_HANDLE in every call.
uint32_t DosCloseMutexSem(HMTX handle);
