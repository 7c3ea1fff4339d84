#include "platform/fileformats/FileFormatPlugIn.h"
#include "platform/fileformats/FileHeaders.h"

const fileformat::FileFormat& fileformat::fileFormat() {
  static const FileFormat format{"png", "PNG", "Portable network graphics, read and written with transparency",
                                 "PNG file format", true, false, true, pngResolution, pngComplete, pngChunksFit, nullptr, nullptr};
  return format;
}
