// The PNG plug-in reads through libpng, a row at a time straight into the
// host's rows; Qt's writer writes.
#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "platform/fileformats/FileFormatPlugIn.h"
#include "platform/fileformats/FileHeaders.h"

namespace {

using fileformat::Decoded;
using fileformat::kSinkRows;
using fileformat::RowSink;

void failed(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }
void warned(png_structp, png_const_charp) {}

// The stream and its two records, released however the read ends.
struct PngRead {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngRead() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (file) std::fclose(file);
  }
};

// Every colour type and depth as 8-bit blue, green, red, alpha: palettes
// and grey expanded, a transparent colour as alpha 0, 16-bit samples
// rounded to the nearest 8-bit value, no gamma applied.
void toBlueGreenRedAlpha(png_structp png, png_infop info) {
  const int colourType = png_get_color_type(png, info);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
  if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
}

// The rows of one read; kept apart from the frame that holds the jump
// buffer, so nothing with a destructor lives between setjmp and longjmp.
bool readRows(PngRead& read, const FileImageRecord& image, const RowSink& sink) {
  png_structp png = read.png;
  png_infop info = read.info;
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, read.file);
  png_read_info(png, info);
  if (png_get_image_width(png, info) != png_uint_32(image.width) ||
      png_get_image_height(png, info) != png_uint_32(image.height))
    return false;
  toBlueGreenRedAlpha(png, info);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t rowBytes = std::size_t(image.width) * 4;
  if (png_get_rowbytes(png, info) != rowBytes) return false;
  for (int pass = 0; pass < passes; ++pass) {
    const bool last = pass == passes - 1;
    for (int32_t y = 0; y < image.height; ++y) {
      png_read_row(png, image.buffer + std::size_t(image.height - 1 - y) * rowBytes, nullptr);
      if ((y + 1) % kSinkRows == 0 && !sink(last ? y + 1 : 0)) return false;
    }
  }
  png_read_end(png, nullptr);
  return true;
}

Decoded decodePng(const std::string& path, const FileImageRecord& image, const RowSink& sink) {
  PngRead read;
  read.file = std::fopen(path.c_str(), "rb");
  if (!read.file) return Decoded::kFailed;
  read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failed, warned);
  if (!read.png) return Decoded::kFailed;
  read.info = png_create_info_struct(read.png);
  if (!read.info) return Decoded::kFailed;
  return readRows(read, image, sink) ? Decoded::kWhole : Decoded::kFailed;
}

}  // namespace

const fileformat::FileFormat& fileformat::fileFormat() {
  static const FileFormat format{"png", "PNG", "Portable network graphics, read and written with transparency",
                                 "PNG file format", true, false, true, pngResolution, pngComplete, pngChunksFit, nullptr, nullptr,
                                 decodePng};
  return format;
}
