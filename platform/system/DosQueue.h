#pragma once
// Named queues between the processes of one user. The owner creates a
// queue and reads it; another process opens it by name and writes
// elements. A name such as "\QUEUES\VELMORA\FILE" is a Unix-domain socket
// (mode 0600) in the user's private runtime folder (RuntimeFolder.h); an
// element is one connection carrying its request code, its data length
// and the data itself, so no address crosses between the processes.
// Elements are read in the order their writers connected; those written
// before the owner reads wait for it. The reader takes elements only from
// processes of its own user.
//
// Threads: any thread. DosCloseQueue may be called from another thread
// while a read waits on the same handle: the read then answers
// ERROR_QUE_INVALID_HANDLE.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/system/RuntimeFolder.h"

using HQUEUE = uintptr_t;

inline constexpr uint32_t QUE_FIFO = 0;

inline constexpr uint32_t ERROR_INVALID_DATA = 13;
inline constexpr uint32_t ERROR_BROKEN_PIPE = 109;
inline constexpr uint32_t ERROR_QUE_DUPLICATE = 332;
inline constexpr uint32_t ERROR_QUE_INVALID_HANDLE = 337;
inline constexpr uint32_t ERROR_QUE_NAME_NOT_EXIST = 343;

// Who wrote an element: the writer's process id and the element's request
// code.
struct REQUESTDATA {
  uint32_t pid;
  uint32_t ulData;
};

// What a writer sends ahead of the data.
struct QueueElementHeader {
  uint32_t request;
  uint32_t length;
};

// Creates and opens the queue for reading. A queue of that name whose
// owner still runs answers ERROR_QUE_DUPLICATE; one left by an owner that
// ended is replaced. Something else of that name, or one of another user,
// answers ERROR_ACCESS_DENIED.
uint32_t DosCreateQueue(HQUEUE* handle, uint32_t priority, const char* name);
// Opens another process's queue for writing; `ownerPid` gets the owner's
// process id. A name no running owner reads answers ERROR_QUE_NAME_NOT_EXIST,
// a queue of another user ERROR_ACCESS_DENIED.
uint32_t DosOpenQueue(uint32_t* ownerPid, HQUEUE* handle, const char* name);
// Writes one element through a handle of DosOpenQueue: `length` bytes of
// `data`. Priority is ignored (first in, first out). A queue already
// written to, or one whose owner has gone, answers ERROR_BROKEN_PIPE.
uint32_t DosWriteQueue(HQUEUE handle, uint32_t request, uint32_t length, const void* data, uint32_t priority);
// Waits for the next element of an owned queue: `request` gets the writer
// and the request code, `length` the length the writer gave, `data` the
// bytes received, at most `limit` + 1 of them (more than `limit` shows that
// the element is longer). A writer of another user answers
// ERROR_ACCESS_DENIED and one that sent no whole header ERROR_INVALID_DATA;
// the element is then gone and the next read waits for the next one.
uint32_t DosReadQueue(HQUEUE handle, REQUESTDATA* request, uint32_t* length, std::string& data, std::size_t limit);
// Closes the handle; the owner's queue leaves the folder.
uint32_t DosCloseQueue(HQUEUE handle);

// Tests: the next writer a read takes counts as user `uid`.
void fakeNextQueueWriterForTesting(int64_t uid);
// Tests: sends `bytes` as they stand through a handle of DosOpenQueue, in
// place of an element.
uint32_t writeQueueBytesForTesting(HQUEUE handle, const std::string& bytes);
