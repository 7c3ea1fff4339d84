#pragma once
// A shared library loaded by its absolute path for the life of the object,
// and the functions it exports by name. Loading and binding failures raise
// IAccessError (message 21 with the failed call; a second text line names
// the library, or the library and the function).
#include <cstdint>

#include "platform/base/IString.h"
#include "platform/system/DosResource.h"

class IDynamicLinkLibrary {
public:
  // With `trustedOnly` a library that others could have changed is refused
  // (DosLoadTrustedModule).
  explicit IDynamicLinkLibrary(const IString& fileName, bool trustedOnly = false);
  ~IDynamicLinkLibrary();
  IDynamicLinkLibrary(const IDynamicLinkLibrary&) = delete;
  IDynamicLinkLibrary& operator=(const IDynamicLinkLibrary&) = delete;

  const IString& fileName() const { return fileName_; }
  HMODULE handle() const { return module_; }

  PFN procAddress(const char* name) const;
  // procAddress cast to the entry point's type.
  template <class Fn>
  Fn entryPoint(const char* name) const {
    return reinterpret_cast<Fn>(procAddress(name));
  }

  // The function of that name, or null where the library exports none.
  template <class Fn>
  Fn optionalEntryPoint(const char* name) const {
    PFN function = nullptr;
    return DosQueryProcAddr(module_, 0, name, &function) == NO_ERROR ? reinterpret_cast<Fn>(function) : nullptr;
  }

private:
  IString fileName_;
  HMODULE module_ = 0;
};
