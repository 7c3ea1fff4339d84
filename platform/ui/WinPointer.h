#pragma once
// Pointers of a resource library. The system pointers and the calls that
// set and query the pointer shown are the C calls of plugins/WinCalls.h.
#include <cstdint>

#include "plugins/WinCalls.h"

class IResourceLibrary;

// Pointer `id` of `library` (the user resource library for null), its hot
// spot at the image's centre. A missing id raises IAccessError. The
// pointer lives until destroyPointer.
HPOINTER loadPointer(uint32_t id, const IResourceLibrary* library = nullptr);
// Frees a loaded pointer; system pointers are left alone.
void destroyPointer(HPOINTER pointer);
