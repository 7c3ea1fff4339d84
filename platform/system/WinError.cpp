/*
 * Holds one error code per thread, zero until first set.
 */
#include "platform/system/WinError.h"

namespace {
thread_local uint32_t lastError = 0;
}

uint32_t WinGetLastError() { return lastError; }
void WinSetLastError(uint32_t code) { lastError = code; }
