#pragma once
// Private window classes. A registered class makes custom-painted windows:
// the system paints nothing by itself, each window keeps a backing image and
// all its painting, pointer and keyboard events go to its handlers.
#include <cstdint>

// Registers (or registers again) `className`; false with the last error set
// for an empty name.
bool WinRegisterClass(const char* className, uint32_t classStyle, uint32_t windowBytes);
bool isWindowClassRegistered(const char* className);
