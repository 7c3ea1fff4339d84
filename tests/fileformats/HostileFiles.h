#pragma once
// Small files that declare far more than they hold, as pictures from the
// net do: a header of a huge picture over next to no data, or a chunk whose
// length runs past the end of the file. And the process's peak memory, to
// see that a refusal allocated nothing of what was declared.
#include <cstdint>
#include <fstream>
#include <string>

namespace hostile {

inline void put16le(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char(v >> 8 & 0xFF);
}
inline void put32le(std::string& s, uint32_t v) {
  put16le(s, v & 0xFFFF);
  put16le(s, v >> 16);
}
inline void put32be(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += char(v >> shift & 0xFF);
}

inline uint32_t crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? crc >> 1 ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

// A PNG chunk with its length and check sum.
inline std::string pngChunk(const char* type, const std::string& data) {
  std::string chunk;
  put32be(chunk, uint32_t(data.size()));
  const std::string body = type + data;
  return chunk + body + [&] {
    std::string crc;
    put32be(crc, crc32(body));
    return crc;
  }();
}

inline std::string pngHeader(uint32_t width, uint32_t height) {
  std::string ihdr;
  put32be(ihdr, width);
  put32be(ihdr, height);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  return std::string("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", ihdr);
}

// A PNG of `width` x `height` whose image data is the empty zlib stream.
inline std::string png(uint32_t width, uint32_t height) {
  return pngHeader(width, height) + pngChunk("IDAT", std::string("\x78\x9C\x03\x00\x00\x00\x00\x01", 8)) +
         pngChunk("IEND", "");
}

// A 1 x 1 PNG with a chunk of `type` that declares `declared` bytes and
// holds 40, before its image data.
inline std::string pngWithLongChunk(const char* type, uint32_t declared) {
  std::string chunk;
  put32be(chunk, declared);
  chunk += type;
  chunk += std::string(40, 'x');
  return pngHeader(1, 1) + chunk;
}

// A GIF of `width` x `height` whose only code is the end code.
inline std::string gif(uint32_t width, uint32_t height) {
  std::string s = "GIF89a";
  put16le(s, width);
  put16le(s, height);
  s += std::string("\x80\x00\x00", 3);  // a global palette of two colours
  s += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
  s += ',';
  put16le(s, 0);
  put16le(s, 0);
  put16le(s, width);
  put16le(s, height);
  s += '\0';
  s += std::string("\x02\x01\x05\x00;", 5);  // code size 2, one block: the end code
  return s;
}

// An 8-bit run-length coded bitmap of `width` x `height` that ends at once.
inline std::string rleBmp(uint32_t width, uint32_t height) {
  const uint32_t offset = 14 + 40 + 2 * 4;
  std::string s = "BM";
  put32le(s, offset + 2);
  put32le(s, 0);
  put32le(s, offset);
  put32le(s, 40);
  put32le(s, width);
  put32le(s, height);
  put16le(s, 1);
  put16le(s, 8);
  put32le(s, 1);  // RLE8
  put32le(s, 2);
  put32le(s, 2835);
  put32le(s, 2835);
  put32le(s, 2);
  put32le(s, 0);
  s += std::string("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8);
  s += std::string("\x00\x01", 2);  // end of bitmap
  return s;
}

// A grey 8-bit TIFF of `width` x `height` in one strip that holds a byte.
inline std::string tiff(uint32_t width, uint32_t height) {
  std::string s = "II*";
  s += '\0';
  put32le(s, 8);
  struct Entry {
    uint16_t tag, type;
    uint32_t value;
  } const entries[] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},      {259, 3, 1},
                       {262, 3, 1},     {273, 4, 0},      {277, 3, 1},      {278, 4, height},
                       {279, 4, width * height}};
  const uint32_t count = sizeof entries / sizeof entries[0];
  const uint32_t data = 8 + 2 + 12 * count + 4;
  put16le(s, count);
  for (const Entry& e : entries) {
    put16le(s, e.tag);
    put16le(s, e.type);
    put32le(s, 1);
    put32le(s, e.tag == 273 ? data : e.value);
  }
  put32le(s, 0);
  s += '\x80';
  return s;
}

// `jpeg`, a whole JPEG file, with the size in its frame header changed.
inline std::string resizedJpeg(std::string jpeg, uint32_t width, uint32_t height) {
  for (std::size_t at = 2; at + 9 < jpeg.size();) {
    const unsigned char marker = static_cast<unsigned char>(jpeg[at + 1]);
    const std::size_t length = std::size_t(static_cast<unsigned char>(jpeg[at + 2])) << 8 |
                               static_cast<unsigned char>(jpeg[at + 3]);
    if (marker == 0xC0 || marker == 0xC2) {
      jpeg[at + 5] = char(height >> 8), jpeg[at + 6] = char(height & 0xFF);
      jpeg[at + 7] = char(width >> 8), jpeg[at + 8] = char(width & 0xFF);
      return jpeg;
    }
    at += 2 + length;
  }
  return std::string();
}

// The process's resident set in bytes, now ("VmRSS") or at its peak since
// resetPeakMemory ("VmHWM").
inline uint64_t memoryCounter(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line))
    if (line.compare(0, prefix.size(), prefix) == 0) return std::stoull(line.substr(prefix.size())) * 1024;
  return 0;
}
inline bool resetPeakMemory() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

}  // namespace hostile
