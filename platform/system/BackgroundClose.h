#pragma once
// File descriptors closed on a thread of their own. Closing the last
// reference to a file that was replaced or deleted frees its blocks, which
// costs a millisecond or more that the caller need not wait for.
//
// Threads: closeInBackground may be called from any thread. The closing
// thread starts with the first call and ends when the program does, after
// closing what is still queued.

// Takes `fd` and closes it soon; without a thread, at once.
void closeInBackground(int fd);
