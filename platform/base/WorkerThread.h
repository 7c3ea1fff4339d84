#pragma once
// Threads for short computations: the workers of a batch or of a team.
// Their stacks are small enough for the C library to keep and reuse:
// mapping a fresh stack for each thread and unmapping it at its end (which
// interrupts every processor running the program) cost a 15-thread batch
// about 2 ms. The threads share the caller's priority and processors.
//
// Threads: any thread may start one; the one that started it joins it.
#include <pthread.h>

// Starts main(argument) on a new worker thread: 0, or the error number
// with which the system refused one.
int startWorkerThread(pthread_t& thread, void* (*main)(void*), void* argument);
