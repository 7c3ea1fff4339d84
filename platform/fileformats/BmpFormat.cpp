/*
 * Describes bitmaps to the shared entry points; the null decoder leaves pixels to Qt's reader once
 * bmpComplete accepts the file.
 */
#include "platform/fileformats/FileFormatPlugIn.h"
#include "platform/fileformats/FileHeaders.h"

const fileformat::FileFormat& fileformat::fileFormat() {
  static const FileFormat format{"bmp", "BMP", "Bitmap pictures, read in any depth and written in 24 bits",
                                 "BMP file format", false, false, true, bmpResolution, bmpComplete, nullptr, nullptr, nullptr, nullptr};
  return format;
}
