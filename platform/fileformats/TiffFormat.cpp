/*
 * Describes TIFF to the host through one table, built on the first call, whose last slot, the
 * decoder, is null.
 */
#include "platform/fileformats/FileFormatPlugIn.h"
#include "platform/fileformats/FileHeaders.h"

const fileformat::FileFormat& fileformat::fileFormat() {
  static const FileFormat format{"tif tiff", "TIFF", "Tagged image files, read and written with transparency",
                                 "TIFF file format", true, true, true, tiffResolution, nullptr, nullptr, nullptr, nullptr, nullptr};
  return format;
}
