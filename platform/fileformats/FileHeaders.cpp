#include "platform/fileformats/FileHeaders.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>

namespace fileformat {

namespace {

constexpr int64_t kMaxResolution = std::numeric_limits<int32_t>::max();

class Header {
public:
  explicit Header(const std::string& path) : file_(path, std::ios::binary) {}

  // `count` bytes at `offset`; false when the file is shorter.
  bool read(uint64_t offset, void* into, std::size_t count) {
    if (!file_) return false;
    file_.seekg(std::streamoff(offset));
    file_.read(static_cast<char*>(into), std::streamsize(count));
    if (file_.gcount() == std::streamsize(count)) return true;
    file_.clear();
    return false;
  }

  // The file's length in bytes, 0 when it cannot be read.
  uint64_t size() {
    if (!file_) return 0;
    file_.seekg(0, std::ios::end);
    const std::streamoff end = file_.tellg();
    return end > 0 ? uint64_t(end) : 0;
  }

private:
  std::ifstream file_;
};

uint32_t bigEndian(const uint8_t* b, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | b[i];
  return value;
}

uint32_t littleEndian(const uint8_t* b, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | b[i];
  return value;
}

int32_t clampResolution(int64_t dpi) { return int32_t(std::clamp<int64_t>(dpi, 0, kMaxResolution)); }

constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;

// Walks the run codes of a run-length coded bitmap from `data` on. Whole
// when they end the bitmap, or have filled its last row, before the data
// ends, and no run or move leaves the picture's rows or the columns of a
// stored row (writers code the padding to 32 bits of a row as well); a code
// cut off by the end of the data leaves the bitmap incomplete.
bool rleComplete(std::streambuf& data, uint64_t width, uint64_t height, bool fourBits) {
  const uint64_t bits = fourBits ? 4 : 8;
  const uint64_t rowPixels = (width * bits + 31) / 32 * 32 / bits;
  uint64_t x = 0, y = 0;
  auto next = [&data](int& byte) {
    byte = data.sbumpc();
    return byte != std::char_traits<char>::eof();
  };
  // A run of `pixels` from the current place stays inside the row.
  auto fits = [&](uint64_t pixels) { return y < height && x + pixels <= rowPixels; };
  for (;;) {
    int count = 0, code = 0;
    if (!next(count)) return y >= height || (y + 1 == height && x >= width);
    if (!next(code)) return false;
    if (count > 0) {
      if (!fits(uint64_t(count))) return false;
      x += uint64_t(count);
      continue;
    }
    switch (code) {
      case 0:  // end of the row
        ++y;
        x = 0;
        break;
      case 1:  // end of the bitmap
        return true;
      case 2: {  // a move right and up
        int right = 0, up = 0;
        if (!next(right) || !next(up)) return false;
        x += uint64_t(right);
        y += uint64_t(up);
        if (x > rowPixels || y > height) return false;
        break;
      }
      default: {  // `code` pixels as they stand, padded to a 16-bit boundary
        if (!fits(uint64_t(code))) return false;
        x += uint64_t(code);
        uint64_t bytes = fourBits ? (uint64_t(code) + 1) / 2 : uint64_t(code);
        bytes += bytes & 1;
        for (int byte = 0; bytes > 0; --bytes)
          if (!next(byte)) return false;
        break;
      }
    }
  }
}

}  // namespace

int32_t dotsPerInch(int64_t dotsPerMetre) {
  if (dotsPerMetre <= 0) return 0;
  // 0.0254 metres an inch, rounded to the nearest dot.
  return clampResolution((dotsPerMetre * 254 + 5000) / 10000);
}

int32_t bmpResolution(const std::string& path) {
  Header file(path);
  uint8_t b[42];
  if (!file.read(0, b, sizeof b) || b[0] != 'B' || b[1] != 'M') return 0;
  // Information headers of 40 bytes and more hold the horizontal dots per
  // metre at file offset 38; the 12-byte core header holds none.
  if (littleEndian(b + 14, 4) < 40) return 0;
  return dotsPerInch(int32_t(littleEndian(b + 38, 4)));
}

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

int32_t pngResolution(const std::string& path) {
  Header file(path);
  uint8_t b[8];
  if (!file.read(0, b, 8) || std::memcmp(b, kPngSignature, 8) != 0) return 0;
  // pHYs comes before the first IDAT.
  for (uint64_t at = 8;;) {
    if (!file.read(at, b, 8)) return 0;
    const uint32_t length = bigEndian(b, 4);
    if (std::memcmp(b + 4, "IDAT", 4) == 0 || std::memcmp(b + 4, "IEND", 4) == 0) return 0;
    if (std::memcmp(b + 4, "pHYs", 4) == 0) {
      uint8_t phys[9];
      if (length != 9 || !file.read(at + 8, phys, 9)) return 0;
      return phys[8] == 1 ? dotsPerInch(bigEndian(phys, 4)) : 0;  // unit 1 is the metre
    }
    at += uint64_t(length) + 12;
  }
}

int32_t jpegResolution(const std::string& path) {
  Header file(path);
  uint8_t b[4];
  if (!file.read(0, b, 2) || b[0] != 0xFF || b[1] != 0xD8) return 0;
  // The JFIF segment is an APP0 among the first segments, before the frame.
  for (uint64_t at = 2;;) {
    if (!file.read(at, b, 4) || b[0] != 0xFF) return 0;
    const uint8_t marker = b[1];
    const uint32_t length = bigEndian(b + 2, 2);
    if (marker == 0xDA || (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xCC) || length < 2)
      return 0;
    if (marker == 0xE0 && length >= 14) {
      uint8_t jfif[12];
      if (!file.read(at + 4, jfif, sizeof jfif)) return 0;
      if (std::memcmp(jfif, "JFIF", 5) == 0) {
        const uint32_t density = bigEndian(jfif + 8, 2);
        // Units: 1 dots per inch, 2 dots per centimetre, 0 an aspect ratio only.
        switch (jfif[7]) {
          case 1: return clampResolution(density);
          case 2: return clampResolution((int64_t(density) * 254 + 50) / 100);
          default: return 0;
        }
      }
    }
    at += 2 + uint64_t(length);
  }
}

int32_t tiffResolution(const std::string& path) {
  Header file(path);
  uint8_t b[12];
  if (!file.read(0, b, 8)) return 0;
  const bool little = b[0] == 'I' && b[1] == 'I';
  if (!little && !(b[0] == 'M' && b[1] == 'M')) return 0;
  auto number = [little](const uint8_t* at, int bytes) { return little ? littleEndian(at, bytes) : bigEndian(at, bytes); };
  if (number(b + 2, 2) != 42) return 0;
  const uint64_t directory = number(b + 4, 4);
  if (!file.read(directory, b, 2)) return 0;
  const uint32_t entries = number(b, 2);
  uint64_t numerator = 0, denominator = 0;
  uint32_t unit = 2;  // inches unless the file says otherwise
  for (uint32_t i = 0; i < entries; ++i) {
    if (!file.read(directory + 2 + 12 * uint64_t(i), b, 12)) return 0;
    const uint32_t tag = number(b, 2), type = number(b + 2, 2);
    if (tag == 282 && type == 5) {  // XResolution, a rational
      uint8_t rational[8];
      if (!file.read(number(b + 8, 4), rational, 8)) return 0;
      numerator = number(rational, 4);
      denominator = number(rational + 4, 4);
    } else if (tag == 296 && type == 3) {  // ResolutionUnit, a short
      unit = number(b + 8, 2);
    }
  }
  if (denominator == 0 || numerator == 0) return 0;
  switch (unit) {
    case 2: return clampResolution(int64_t((2 * numerator + denominator) / (2 * denominator)));
    case 3: return clampResolution(int64_t((254 * numerator + 50 * denominator) / (100 * denominator)));
    default: return 0;  // no absolute unit
  }
}

bool bmpComplete(const std::string& path) {
  Header file(path);
  uint8_t b[34];
  if (!file.read(0, b, sizeof b) || b[0] != 'B' || b[1] != 'M') return false;
  const uint32_t headerSize = littleEndian(b + 14, 4);
  if (headerSize < 40) return true;  // the core header: Qt checks its reads
  const uint32_t compression = littleEndian(b + 30, 4);
  const uint64_t width = uint64_t(std::abs(int64_t(int32_t(littleEndian(b + 18, 4)))));
  const uint64_t height = uint64_t(std::abs(int64_t(int32_t(littleEndian(b + 22, 4)))));
  const uint64_t bits = littleEndian(b + 28, 2);
  const uint64_t dataOffset = littleEndian(b + 10, 4);
  if (compression == kRle8 || compression == kRle4) {
    if (bits != (compression == kRle8 ? 8u : 4u)) return false;
    std::ifstream data(path, std::ios::binary);
    if (!data.seekg(std::streamoff(dataOffset))) return false;
    return rleComplete(*data.rdbuf(), width, height, compression == kRle4);
  }
  if (compression != 0 && compression != 3) return true;  // Qt decodes no other coding
  const uint64_t rowBytes = (width * bits + 31) / 32 * 4;
  return file.size() >= dataOffset + rowBytes * height;
}

bool pngComplete(const std::string& path) {
  Header file(path);
  const uint64_t size = file.size();
  uint8_t b[8];
  if (!file.read(0, b, 8) || std::memcmp(b, kPngSignature, 8) != 0) return false;
  for (uint64_t at = 8; at + 12 <= size;) {
    if (!file.read(at, b, 8)) return false;
    const uint64_t end = at + 12 + bigEndian(b, 4);
    if (std::memcmp(b + 4, "IEND", 4) == 0) return end <= size;
    at = end;
  }
  return false;
}

bool pngChunksFit(const std::string& path) {
  Header file(path);
  const uint64_t size = file.size();
  uint8_t b[8];
  if (!file.read(0, b, 8) || std::memcmp(b, kPngSignature, 8) != 0) return false;
  for (uint64_t at = 8;;) {
    if (!file.read(at, b, 8)) return false;
    // The decoder reads image data as it goes; whether it is whole is for
    // pngComplete.
    if (std::memcmp(b + 4, "IDAT", 4) == 0 || std::memcmp(b + 4, "IEND", 4) == 0) return true;
    const uint32_t length = bigEndian(b, 4);
    if (at + 12 + uint64_t(length) > size) return false;
    // Bit 5 of the first letter (lower case) marks an ancillary chunk.
    if ((b[4] & 0x20) && length > kMaxPngAncillaryChunk) return false;
    at += uint64_t(length) + 12;
  }
}

bool jpegComplete(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::istreambuf_iterator<char> at(file), end;
  auto next = [&](int& byte) {
    if (at == end) return false;
    byte = uint8_t(*at);
    ++at;
    return true;
  };
  int byte = 0;
  if (!next(byte) || byte != 0xFF || !next(byte) || byte != 0xD8) return false;
  bool inScan = false;
  for (;;) {
    if (!next(byte)) return false;
    if (byte != 0xFF) {
      if (!inScan) return false;
      continue;
    }
    int marker = 0xFF;
    while (marker == 0xFF)
      if (!next(marker)) return false;
    if (marker == 0xD9) return true;
    // Stuffed bytes and restart markers belong to the scan's data.
    if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    int high = 0, low = 0;
    if (!next(high) || !next(low)) return false;
    const int length = high << 8 | low;
    if (length < 2) return false;
    for (int i = 2; i < length; ++i)
      if (!next(byte)) return false;
    inScan = marker == 0xDA;
  }
}

bool gifComplete(const std::string& path) {
  Header file(path);
  const uint64_t size = file.size();
  uint8_t last = 0;
  return size > 6 && file.read(size - 1, &last, 1) && last == 0x3B;
}

}  // namespace fileformat
