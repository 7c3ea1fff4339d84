#pragma once
// The file-format plug-ins over Qt's image readers and writers. Each module
// (BMP, PNG, JPEG, TIFF, GIF) links these entry points and describes its
// format with fileFormat(); the host sees nothing but the entry points of
// plugins/PlugInInterface.h.
//
// Pixels cross in interface version 2 only: blue, green, red, alpha, row 0
// at the bottom. A format with a decoder of its own reads straight into the
// host's rows; the others through Qt's reader, whose file read fails once
// the host asks the read to stop. Every entry point catches everything and
// answers nonzero instead; a reader never decodes an image beyond kMaxSide
// pixels a side or kMaxImageBytes of pixels, and a record whose width and
// height disagree with the file is refused.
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

// Where a read tells the rows it has filled so far (from the top); answers
// false once the host asks the read to stop. Without a host function it
// never stops.
struct RowSink {
  FpRowsReadFn rowsRead = nullptr;
  void* context = nullptr;
  bool operator()(int32_t rows) const { return !rowsRead || rowsRead(context, rows) == 0; }
};

// What a format's own decoder made of a file.
enum class Decoded { kWhole, kFailed, kNotHandled };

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
  // Decodes the file straight into the record's rows (its size already
  // checked against the header), telling `sink` as it goes; kNotHandled
  // leaves the file to Qt's reader. Null where Qt's reader reads them all.
  Decoded (*decode)(const std::string& path, const FileImageRecord& image, const RowSink& sink);
};

// Rows between two calls of a sink while a decoder fills rows.
inline constexpr int32_t kSinkRows = 32;

// The format of this module; each module defines it once.
const FileFormat& fileFormat();

// Whether a picture of that size may be exchanged: sides 1..kMaxSide and at
// most kMaxImageBytes of 32-bit pixels.
bool fitsLimits(int64_t width, int64_t height);

}  // namespace fileformat
