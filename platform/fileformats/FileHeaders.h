#pragma once
// What a file's header tells without decoding the pixels: its resolution in
// dots per inch (dots per metre rounded to the nearest inch; 0 when the file
// holds none or its header cannot be read), and whether the file is
// complete where Qt's decoders would take a cut file for a whole one.
#include <cstdint>
#include <string>

namespace fileformat {

int32_t bmpResolution(const std::string& path);
int32_t pngResolution(const std::string& path);
// The JFIF density; a file without a JFIF segment holds none.
int32_t jpegResolution(const std::string& path);
int32_t tiffResolution(const std::string& path);
// A bitmap holds every row that its header promises: an uncompressed one
// all their bytes, a run-length coded one run codes that reach its end
// without leaving its rows or columns.
bool bmpComplete(const std::string& path);
// The chunks run up to a whole end chunk.
bool pngComplete(const std::string& path);
// Every chunk before the first image data fits in what is left of the file,
// and an ancillary one in kMaxPngAncillaryChunk bytes: the decoder allocates
// a chunk's declared length before it reads the chunk.
bool pngChunksFit(const std::string& path);
inline constexpr uint32_t kMaxPngAncillaryChunk = 16u << 20;
// The segments run up to the end-of-image marker.
bool jpegComplete(const std::string& path);
// The file ends with the trailer.
bool gifComplete(const std::string& path);
// Dots per metre as dots per inch, rounded; 0 for no positive value.
int32_t dotsPerInch(int64_t dotsPerMetre);

}  // namespace fileformat
