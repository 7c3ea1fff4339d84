#pragma once
// Picture files of every kind a format's decoder tells apart, made in
// memory: PNG through libpng, JPEG through libjpeg, GIF by a small LZW coder
// of its own. The samples follow a pattern that reaches every value of
// their depth.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace formatfiles {

// Sample `channel` of pixel (x, y), 0 .. 2^bits - 1.
inline uint32_t sample(int x, int y, int channel, int bits) {
  const uint32_t value = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u ^ uint32_t(channel) * 977u;
  return (value ^ value >> 13) & ((1u << bits) - 1);
}

struct PngKind {
  int colourType;  // PNG_COLOR_TYPE_...
  int bitDepth;
  bool interlaced;
  bool transparentColour;  // a tRNS chunk (for a palette: alpha of every entry)
  double gamma;            // a gAMA chunk, 0 for none
};

inline void appendTo(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A PNG of that kind; its samples follow `sample`, a palette picture's
// indices too. Empty where libpng refuses the kind.
inline std::string png(int width, int height, const PngKind& kind) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return std::string();
  }
  png_set_write_fn(png, &bytes, appendTo, nullptr);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), kind.bitDepth, kind.colourType,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  const int entries = kind.colourType == PNG_COLOR_TYPE_PALETTE ? 1 << kind.bitDepth : 0;
  std::vector<png_color> palette(static_cast<std::size_t>(entries));
  std::vector<png_byte> alphas(static_cast<std::size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    palette[std::size_t(i)] = png_color{png_byte(sample(i, 1, 0, 8)), png_byte(sample(i, 1, 1, 8)), png_byte(sample(i, 1, 2, 8))};
    alphas[std::size_t(i)] = png_byte(sample(i, 2, 3, 8));
  }
  if (entries) png_set_PLTE(png, info, palette.data(), entries);
  png_color_16 transparent{};
  transparent.gray = png_uint_16(sample(0, 0, 0, kind.bitDepth));
  transparent.red = png_uint_16(sample(0, 0, 0, kind.bitDepth));
  transparent.green = png_uint_16(sample(0, 0, 1, kind.bitDepth));
  transparent.blue = png_uint_16(sample(0, 0, 2, kind.bitDepth));
  if (kind.transparentColour) png_set_tRNS(png, info, entries ? alphas.data() : nullptr, entries, entries ? nullptr : &transparent);
  if (kind.gamma > 0) png_set_gAMA(png, info, kind.gamma);
  png_write_info(png, info);
  const int channels = png_get_channels(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(height), std::vector<png_byte>(rowBytes));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) {
        // The pixel with the transparent colour appears now and then.
        const bool keyed = kind.transparentColour && !entries && x % 5 == 0;
        const uint32_t value = keyed ? sample(0, 0, c, kind.bitDepth) : sample(x, y, c, kind.bitDepth);
        const std::size_t bit = (std::size_t(x) * channels + c) * kind.bitDepth;
        png_byte* at = &rows[std::size_t(y)][bit / 8];
        if (kind.bitDepth == 16) {
          at[0] = png_byte(value >> 8), at[1] = png_byte(value);
        } else {
          at[0] = png_byte(at[0] | value << (8 - kind.bitDepth - bit % 8));
        }
      }
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

struct JpegKind {
  J_COLOR_SPACE input;  // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
  J_COLOR_SPACE file;   // the colour space stored
  int lumaSampling;     // horizontal and vertical sampling of the first component: 1 or 2
  bool progressive;
  int quality;
};

// A JPEG of that kind, its samples smooth enough to show each stage of the
// decoder.
inline std::string jpeg(int width, int height, const JpegKind& kind) {
  jpeg_compress_struct encoder{};
  jpeg_error_mgr errors{};
  encoder.err = jpeg_std_error(&errors);
  jpeg_create_compress(&encoder);
  unsigned char* memory = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&encoder, &memory, &size);
  encoder.image_width = JDIMENSION(width);
  encoder.image_height = JDIMENSION(height);
  encoder.input_components = kind.input == JCS_GRAYSCALE ? 1 : kind.input == JCS_CMYK ? 4 : 3;
  encoder.in_color_space = kind.input;
  jpeg_set_defaults(&encoder);
  jpeg_set_colorspace(&encoder, kind.file);
  jpeg_set_quality(&encoder, kind.quality, TRUE);
  encoder.comp_info[0].h_samp_factor = kind.lumaSampling;
  encoder.comp_info[0].v_samp_factor = kind.lumaSampling;
  if (kind.progressive) jpeg_simple_progression(&encoder);
  jpeg_start_compress(&encoder, TRUE);
  std::vector<JSAMPLE> row(std::size_t(width) * std::size_t(encoder.input_components));
  while (encoder.next_scanline < encoder.image_height) {
    const int y = int(encoder.next_scanline);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < encoder.input_components; ++c)
        row[std::size_t(x * encoder.input_components + c)] =
            JSAMPLE((x * (3 + c) + y * (5 - c) + (x / 7 + y / 5) % 2 * 90) % 256);
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&encoder, &pointer, 1);
  }
  jpeg_finish_compress(&encoder);
  jpeg_destroy_compress(&encoder);
  std::string bytes(reinterpret_cast<const char*>(memory), size);
  std::free(memory);
  return bytes;
}

// LZW codes of the given widths, least significant bit first, in data
// sub-blocks with their terminator.
inline std::string gifBlocks(const std::vector<int>& codes, const std::vector<int>& widths) {
  std::string data;
  uint32_t buffer = 0;
  int count = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    buffer |= uint32_t(codes[i]) << count;
    count += widths[i];
    while (count >= 8) {
      data += char(buffer & 0xFF);
      buffer >>= 8;
      count -= 8;
    }
  }
  if (count) data += char(buffer & 0xFF);
  std::string blocks;
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::string block = data.substr(at, 255);
    blocks += char(block.size());
    blocks += block;
  }
  return blocks + '\0';
}

struct GifKind {
  int screenWidth, screenHeight;
  int left, top, width, height;  // the image on the screen
  int paletteBits;               // 2^bits colours, 1..8
  int background;
  int transparentIndex;  // -1 for none
  bool localPalette;
  bool interlaced;
  int codesKept;  // the image's codes kept before the data ends, -1 for all
};

// A GIF of one image whose indices follow `sample` (past the palette now
// and then), coded with a string table that grows to its 12-bit end.
inline std::string gif(const GifKind& kind) {
  std::string s = "GIF89a";
  auto word = [&](int v) {
    s += char(v & 0xFF);
    s += char(v >> 8 & 0xFF);
  };
  auto palette = [&](int salt) {
    for (int i = 0; i < 1 << kind.paletteBits; ++i)
      for (int c = 0; c < 3; ++c) s += char(sample(i, salt, c, 8));
  };
  word(kind.screenWidth);
  word(kind.screenHeight);
  s += char(0x80 | (kind.paletteBits - 1));
  s += char(kind.background);
  s += '\0';
  palette(1);
  if (kind.transparentIndex >= 0) {
    s += std::string("\x21\xF9\x04\x01\x00\x00", 6);
    s += char(kind.transparentIndex);
    s += '\0';
  }
  s += ',';
  word(kind.left);
  word(kind.top);
  word(kind.width);
  word(kind.height);
  s += char((kind.localPalette ? 0x80 | (kind.paletteBits - 1) : 0) | (kind.interlaced ? 0x40 : 0));
  if (kind.localPalette) palette(2);
  const int minimum = std::max(2, kind.paletteBits);
  s += char(minimum);
  // LZW: the table's strings as (prefix code, index) pairs.
  std::vector<int> codes;
  const int clear = 1 << minimum;
  std::vector<std::vector<int>> table(4096, std::vector<int>(256, -1));
  int next = clear + 2, current = -1;
  std::vector<int> widths;
  int bits = minimum + 1;
  auto putCode = [&](int code) {
    codes.push_back(code);
    widths.push_back(bits);
  };
  putCode(clear);
  const int limit = std::min(256, 1 << minimum);
  for (int i = 0; i < kind.width * kind.height; ++i) {
    const int index = int(sample(i % kind.width, i / kind.width, 0, 8)) % (i % 11 == 0 ? limit : 1 << kind.paletteBits);
    if (current < 0) {
      current = index;
      continue;
    }
    const int found = table[std::size_t(current)][std::size_t(index)];
    if (found >= 0) {
      current = found;
      continue;
    }
    putCode(current);
    if (next < 4096) {
      table[std::size_t(current)][std::size_t(index)] = next++;
      if (next > 1 << bits && bits < 12) ++bits;
    } else {
      putCode(clear);
      for (auto& row : table) std::fill(row.begin(), row.end(), -1);
      next = clear + 2;
      bits = minimum + 1;
    }
    current = index;
  }
  if (current >= 0) putCode(current);
  putCode(clear + 1);
  if (kind.codesKept >= 0 && std::size_t(kind.codesKept) < codes.size()) {
    codes.resize(std::size_t(kind.codesKept));
    widths.resize(codes.size());
  }
  s += gifBlocks(codes, widths);
  s += ';';
  return s;
}

}  // namespace formatfiles
