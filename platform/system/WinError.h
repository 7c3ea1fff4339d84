#pragma once
// The window system's last error code, one per thread. Layer calls that
// fail store their code here before they report the failure.
#include <cstdint>

uint32_t WinGetLastError();
void WinSetLastError(uint32_t code);
