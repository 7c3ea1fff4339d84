/*
 * Loads shared libraries as modules and serves the resources and functions in them. loadModule
 * opens a library, reads its resource table once and files it in a locked registry under its name;
 * the record's address is the handle. Lookups search the registry for that address, while handle 0
 * stands for the program itself, whose table is read on first use. Each successful load needs its
 * own DosFreeModule, and the last one unloads the library. Resource pointers lead into the loaded
 * table, so they must not be used after that.
 */
#include "platform/system/DosResource.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/rc/ResourceExport.h"
#include "platform/system/FileTrust.h"
#include "platform/system/DosMemory.h"
#include "platform/system/WinError.h"

namespace {

struct Module {
  void* library = nullptr;
  // The descriptor a trusted module was loaded through (its name is
  // /proc/self/fd/<descriptor>), or -1.
  int descriptor = -1;
  std::string path;
  uint32_t references = 0;
  // The library has a resource table that could not be parsed. Lookups then answer
  // ERROR_BAD_FORMAT instead of "not found".
  bool damaged = false;
  std::optional<ResourceTableView> table;
};

// The module list and its lock live until the process ends, so libraries
// freed by static destructors still find them.
struct Registry {
  std::mutex lock;
  std::map<std::string, std::unique_ptr<Module>> modules;
};

Registry& registry() {
  static Registry* instance = new Registry;
  return *instance;
}
// The program's own table is kept apart from the registry: it has no reference count and cannot be
// freed through a handle.
std::once_flag programOnce;
std::unique_ptr<Module> programModule;

void readTable(Module& module, void* library) {
  void* symbol = library ? dlsym(library, kResourceTableSymbol) : nullptr;
  // A library without the symbol is a valid module without resources, so table stays empty and
  // damaged stays false.
  if (!symbol) return;
  const auto* ref = static_cast<const VlResourceTableRef*>(symbol);
  try {
    module.table.emplace(std::span<const uint8_t>(ref->bytes, ref->size));
  } catch (const ResourceFormatError&) {
    // The error is kept for later lookups: the load itself still succeeds, and functions of the
    // module can still be queried.
    module.damaged = true;
  }
}

const Module* program() {
  std::call_once(programOnce, [] {
    programModule = std::make_unique<Module>();
    void* self = dlopen(nullptr, RTLD_NOW);
    readTable(*programModule, self);
    // Gives back only the reference taken above; the main program stays mapped, so the table's
    // bytes remain readable.
    if (self) dlclose(self);
  });
  return programModule.get();
}

uint32_t findIn(const Module& module, ResourceType type, uint32_t id, std::span<const uint8_t>& payload) {
  if (module.damaged) return ERROR_BAD_FORMAT;
  if (!module.table) return ERROR_RESOURCE_NOT_FOUND;
  std::optional<std::span<const uint8_t>> found = module.table->find(type, id);
  if (!found) return ERROR_RESOURCE_NOT_FOUND;
  payload = *found;
  return NO_ERROR;
}

// The payload of a resource; the module list stays locked while it is
// looked up, so a module freed on another thread is never read.
uint32_t findPayload(HMODULE handle, ResourceType type, uint32_t id, std::span<const uint8_t>& payload) {
  // No lock is needed here: call_once finishes the table before any caller gets it, and it does
  // not change afterwards.
  if (handle == 0) return findIn(*program(), type, id, payload);
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  for (const auto& [path, module] : r.modules)
    if (reinterpret_cast<HMODULE>(module.get()) == handle) return findIn(*module, type, id, payload);
  return ERROR_INVALID_HANDLE;
}

}  // namespace

namespace {
// Loads `moduleName` once; with `trustedOnly` the library is opened and
// checked first and loaded through that descriptor, so the file loaded is
// the file checked.
uint32_t loadModule(char* failName, uint32_t failNameLength, const char* moduleName, HMODULE* module,
                    bool trustedOnly) {
  auto fail = [&](uint32_t rc) {
    if (failName && failNameLength > 0) {
      // Cuts the name to leave room for the terminator: "/lib/a.so" with a length of 8 becomes
      // "/lib/a." and a zero byte.
      std::size_t n = moduleName ? std::min<std::size_t>(std::strlen(moduleName), failNameLength - 1) : 0;
      if (n) std::memcpy(failName, moduleName, n);
      failName[n] = '\0';
    }
    return rc;
  };
  if (!module) return ERROR_INVALID_PARAMETER;
  *module = 0;
  // dlopen searches the library path for a name without a slash; requiring an absolute path rules
  // that search out.
  if (!moduleName || moduleName[0] != '/') return fail(ERROR_INVALID_NAME);
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  // The key is the name as given, so two spellings of one path get separate records and handles.
  auto found = r.modules.find(moduleName);
  if (found != r.modules.end()) {
    ++found->second->references;
    *module = reinterpret_cast<HMODULE>(found->second.get());
    return NO_ERROR;
  }
  void* library = nullptr;
  int descriptor = -1;
  if (trustedOnly) {
    descriptor = openTrustedFile(moduleName);
    if (descriptor < 0) return fail(ERROR_ACCESS_DENIED);
    const std::string name = "/proc/self/fd/" + std::to_string(descriptor);
    library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    // Once the load succeeds the descriptor belongs to the record, and DosFreeModule deals with
    // it.
    if (!library) ::close(descriptor);
  } else {
    struct stat status;
    // Tells a missing file from one the loader rejects, since dlopen returns null for both. stat
    // follows links, so a link to a regular file is accepted.
    if (stat(moduleName, &status) != 0 || !S_ISREG(status.st_mode)) return fail(ERROR_FILE_NOT_FOUND);
    library = dlopen(moduleName, RTLD_NOW | RTLD_LOCAL);
  }
  if (!library) return fail(ERROR_BAD_FORMAT);
  auto entry = std::make_unique<Module>();
  entry->library = library;
  entry->descriptor = descriptor;
  entry->path = moduleName;
  entry->references = 1;
  readTable(*entry, library);
  *module = reinterpret_cast<HMODULE>(entry.get());
  // Only the ownership moves into the map; the record keeps its address, so the handle stored
  // above stays valid.
  r.modules.emplace(moduleName, std::move(entry));
  return NO_ERROR;
}
}  // namespace

uint32_t DosLoadModule(char* failName, uint32_t failNameLength, const char* moduleName, HMODULE* module) {
  return loadModule(failName, failNameLength, moduleName, module, false);
}

uint32_t DosLoadTrustedModule(const char* moduleName, HMODULE* module) {
  return loadModule(nullptr, 0, moduleName, module, true);
}

uint32_t DosFreeModule(HMODULE handle) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  for (auto it = r.modules.begin(); it != r.modules.end(); ++it) {
    if (reinterpret_cast<HMODULE>(it->second.get()) != handle) continue;
    // Earlier frees only count down, and the handle keeps working for the remaining users.
    if (--it->second->references == 0) {
      dlclose(it->second->library);
      if (const int fd = it->second->descriptor; fd >= 0) {
        // The loader knows a library by the name it was opened under: while
        // it stays loaded the descriptor stays open, so no other library
        // gets that name.
        const std::string name = "/proc/self/fd/" + std::to_string(fd);
        // RTLD_NOLOAD loads nothing: it returns a handle only if the library is still present.
        // That handle holds a reference of its own, so it is closed again.
        if (void* still = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD)) dlclose(still);
        else ::close(fd);
      }
      r.modules.erase(it);
    }
    return NO_ERROR;
  }
  return ERROR_INVALID_HANDLE;
}

uint32_t DosQueryProcAddr(HMODULE handle, uint32_t ordinal, const char* name, PFN* function) {
  if (!function) return ERROR_INVALID_PARAMETER;
  *function = nullptr;
  // Functions are found by name only; a non-zero ordinal is refused. Handle 0 is not accepted for
  // the program here, unlike in the resource calls.
  if (ordinal != 0 || !name) return ERROR_INVALID_PARAMETER;
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  for (const auto& [path, module] : r.modules) {
    if (reinterpret_cast<HMODULE>(module.get()) != handle) continue;
    // dlsym also searches the libraries this one depends on, so the function found may come from
    // one of those.
    void* symbol = dlsym(module->library, name);
    if (!symbol) return ERROR_PROC_NOT_FOUND;
    *function = reinterpret_cast<PFN>(symbol);
    return NO_ERROR;
  }
  return ERROR_INVALID_HANDLE;
}

uint32_t DosGetResource(HMODULE handle, ResourceType type, uint32_t id, const void** data) {
  if (!data) return ERROR_INVALID_PARAMETER;
  *data = nullptr;
  std::span<const uint8_t> payload;
  uint32_t rc = findPayload(handle, type, id, payload);
  // An empty payload still has an address inside the table, so it differs from "none".
  if (rc == NO_ERROR) *data = payload.data();
  return rc;
}

uint32_t DosQueryResourceSize(HMODULE handle, ResourceType type, uint32_t id, uint32_t* size) {
  if (!size) return ERROR_INVALID_PARAMETER;
  *size = 0;
  std::span<const uint8_t> payload;
  uint32_t rc = findPayload(handle, type, id, payload);
  if (rc == NO_ERROR) *size = static_cast<uint32_t>(payload.size());
  return rc;
}

// Nothing was allocated for the resource, so there is nothing to release; the data lives as long
// as its module.
uint32_t DosFreeResource(const void*) { return NO_ERROR; }

int32_t WinLoadString(HAB, HMODULE module, uint32_t id, int32_t bufferLength, char* buffer) {
  if (!buffer || bufferLength <= 0) {
    WinSetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  buffer[0] = '\0';
  const void* data = nullptr;
  uint32_t size = 0;
  uint32_t rc = DosGetResource(module, ResourceType::string, id, &data);
  // Address and size come from two separate lookups, each taking the lock, so the caller must keep
  // the module loaded throughout the call.
  if (rc == NO_ERROR) rc = DosQueryResourceSize(module, ResourceType::string, id, &size);
  if (rc != NO_ERROR) {
    WinSetLastError(rc);
    return 0;
  }
  // Leaves one byte for the terminator: a 20-byte string in a 16-byte buffer is cut to 15 bytes,
  // and 15 is returned.
  std::size_t n = std::min<std::size_t>(size, static_cast<std::size_t>(bufferLength - 1));
  std::memcpy(buffer, data, n);
  buffer[n] = '\0';
  // An empty string also returns 0, as a failure does, but only a failure sets the last error
  // here.
  return static_cast<int32_t>(n);
}
