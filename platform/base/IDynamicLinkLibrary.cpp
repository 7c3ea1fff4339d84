/*
 * Loads a module in the constructor, looks its functions up by name and frees it in the
 * destructor; a failing load or a failing procAddress() becomes an exception with the return code.
 */
#include "platform/base/IDynamicLinkLibrary.h"

IDynamicLinkLibrary::IDynamicLinkLibrary(const IString& fileName, bool trustedOnly) : fileName_(fileName) {
  const uint32_t rc =
      trustedOnly ? DosLoadTrustedModule(fileName_, &module_) : DosLoadModule(nullptr, 0, fileName_, &module_);
  // A throw here leaves the object unconstructed, so the destructor does not run and nothing is
  // freed.
  if (rc != NO_ERROR)
    throwSystemError(trustedOnly ? "DosLoadTrustedModule" : "DosLoadModule", rc,
                     ILOCATION("IDynamicLinkLibrary", "IDynamicLinkLibrary::IDynamicLinkLibrary(const IString&)"),
                     fileName_);
}

IDynamicLinkLibrary::~IDynamicLinkLibrary() { DosFreeModule(module_); }

PFN IDynamicLinkLibrary::procAddress(const char* name) const {
  PFN function = nullptr;
  uint32_t rc = DosQueryProcAddr(module_, 0, name, &function);
  if (rc != NO_ERROR)
    throwSystemError("DosQueryProcAddr", rc,
                     ILOCATION("IDynamicLinkLibrary", "IDynamicLinkLibrary::procAddress(const char*) const"),
                     fileName_ + " " + (name ? name : ""));
  return function;
}
