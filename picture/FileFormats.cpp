/*
 * Tells the kind of a file from its name through one installed object, at first a default that
 * knows just the native mask.
 */
#include "picture/FileFormats.h"

#include "platform/base/IResourceLibrary.h"
#include "platform/system/DosFind.h"

namespace {
constexpr uint32_t kNativeMaskString = 6663;

const FileFormats defaultFormats;
const FileFormats* installed = &defaultFormats;
}  // namespace

uint32_t FileFormats::getFileKind(const char* name) const {
  const IString mask = userResourceLibrary().loadString(kNativeMaskString);
  return matchesFileMask(mask.c_str(), name) ? 1 : 0;
}

bool FileFormats::getPlugInFileInfo(const char*, PlugInFileInfo&) const { return false; }

const FileFormats& fileFormats() { return *installed; }

// Only the pointer is kept, so `formats` must outlive its installation.
void installFileFormats(const FileFormats* formats) { installed = formats ? formats : &defaultFormats; }
