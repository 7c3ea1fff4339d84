#include "platform/fileformats/FileFormatPlugIn.h"
#include "platform/fileformats/FileHeaders.h"

namespace {
// GIF files hold no resolution.
int32_t noResolution(const std::string&) { return 0; }
}  // namespace

const fileformat::FileFormat& fileformat::fileFormat() {
  static const FileFormat format{"gif", "GIF", "Graphics interchange format pictures, read only",
                                 "GIF file format", true, false, false, noResolution, gifComplete, nullptr, nullptr, nullptr};
  return format;
}
