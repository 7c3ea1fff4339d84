#pragma once
// Modules and the resources they carry. A module is a shared object that
// exports a resource table (see platform/rc/ResourceExport.h); the module
// handle 0 is the running program itself.
//
// DosLoadModule opens only absolute paths, so a module is never looked up
// through the library search path. Loading a module twice gives the same
// handle and needs two DosFreeModule calls. Resource data stays valid until
// the module is freed. Every call may run on any thread.
#include <cstddef>
#include <cstdint>

#include "platform/rc/ResourceTable.h"
#include "platform/system/DosFind.h"
#include "platform/system/DosMemory.h"
#include "platform/system/DosMessage.h"
#include "plugins/WinCalls.h"

using PFN = void (*)();

inline constexpr uint32_t ERROR_BAD_FORMAT = 11;
inline constexpr uint32_t ERROR_INVALID_NAME = 123;
inline constexpr uint32_t ERROR_PROC_NOT_FOUND = 127;
inline constexpr uint32_t ERROR_RESOURCE_NOT_FOUND = 1814;

// DosLoadModule and DosFreeModule, which plug-ins call too, are declared in
// plugins/WinCalls.h.
// DosLoadModule for a library that only the user and root can have
// changed (isTrustedPath), loaded through the descriptor that was checked;
// ERROR_ACCESS_DENIED for one that others could have changed.
uint32_t DosLoadTrustedModule(const char* moduleName, HMODULE* module);
// The exported function `name` of a loaded module (ordinals are not kept:
// `ordinal` must be 0). ERROR_PROC_NOT_FOUND when the module lacks it.
uint32_t DosQueryProcAddr(HMODULE module, uint32_t ordinal, const char* name, PFN* function);
// The bytes of a resource; ERROR_RESOURCE_NOT_FOUND when the module lacks
// it, ERROR_BAD_FORMAT when the module's table is damaged.
uint32_t DosGetResource(HMODULE module, ResourceType type, uint32_t id, const void** data);
uint32_t DosQueryResourceSize(HMODULE module, ResourceType type, uint32_t id, uint32_t* size);
// Resource data belongs to its module; this only ends the caller's use.
uint32_t DosFreeResource(const void* data);
// WinLoadString, the string loader that plug-ins call too, is declared in
// plugins/WinCalls.h.

