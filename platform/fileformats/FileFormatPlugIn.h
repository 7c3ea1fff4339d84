#pragma once
// The file-format plug-ins over Qt's image readers and writers. Each module
// (BMP, PNG, JPEG, TIFF, GIF) links these entry points and describes its
// format with fileFormat(); the host sees nothing but the entry points of
// plugins/PlugInInterface.h.
//
// Pixels cross in interface version 2 only: blue, green, red, alpha, row 0
// at the bottom. Every entry point catches everything and answers nonzero
// instead; a reader never decodes an image beyond kMaxSide pixels a side or
// kMaxImageBytes of pixels, and a record whose width and height disagree
// with the file is refused.
//
// Threads: the entry points run on any thread (load and save jobs, the file
// dialog's preview) and share nothing but the constant description and what
// a format keeps of its own (the JPEG quality, which guards itself).
#include <cstdint>
#include <string>

#include "plugins/PlugInInterface.h"

namespace fileformat {

inline constexpr int32_t kMaxSide = 32767;
inline constexpr int64_t kMaxImageBytes = int64_t(1) << 30;

struct FileFormat {
  const char* extensions;   // blank-separated, without dots; typed names get them in this case
  const char* format;       // also Qt's name of the format, in any case
  const char* description;
  const char* name;
  bool keepsAlpha;          // else written in 24 bits
  // The writer stores premultiplied alpha: a picture with partly
  // transparent pixels is written in 16 bits a sample, so that 8-bit
  // samples come back exactly.
  bool premultipliesAlpha;
  bool writes;              // else FpWrite fails
  // The resolution in dots per inch that the file's header holds, 0 when
  // it holds none or cannot be read.
  int32_t (*resolution)(const std::string& path);
  // Whether the file is whole, where the decoder cannot tell; null where it
  // can.
  bool (*complete)(const std::string& path);
  // Whether the file's declared structure fits in the file, checked before
  // its header is decoded; null where the decoder checks it.
  bool (*fits)(const std::string& path);
  // The writer's quality (1 to 100), or -1 for Qt's default.
  int (*quality)();
  // FpOption's dialog; null where the format has no options.
  int32_t (*options)(uintptr_t ownerWindow, char* programDirectory);
};

// The format of this module; each module defines it once.
const FileFormat& fileFormat();

// Whether a picture of that size may be exchanged: sides 1..kMaxSide and at
// most kMaxImageBytes of 32-bit pixels.
bool fitsLimits(int64_t width, int64_t height);

}  // namespace fileformat
