// The GIF plug-in reads the first image of a file with a decoder of its own,
// straight into the host's rows, and gives the pixels that Qt's reader
// gives: the logical screen, outside the image the background colour (the
// transparent colour's, with alpha 0, where the image has one) of the
// image's palette, inside it
// the decoded pixels, the transparent index with alpha 0, an index past
// the palette as transparent white, and pixels that the data never reaches
// as black (transparent where the image has a transparent colour, else
// opaque). Interlaced rows are repeated into the rows below them until a
// later pass writes those, unless the image has a transparent colour.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/fileformats/FileFormatPlugIn.h"
#include "platform/fileformats/FileHeaders.h"

namespace {

using fileformat::Decoded;
using fileformat::kSinkRows;
using fileformat::RowSink;

// GIF files hold no resolution.
int32_t noResolution(const std::string&) { return 0; }

constexpr uint32_t kTransparentWhite = 0x00FFFFFF;
constexpr uint32_t kOpaque = 0xFF000000;
constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;

// The file's bytes, read from the front; past the end every read fails.
class Bytes {
public:
  explicit Bytes(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  bool has(std::size_t count) const { return bytes_.size() - at_ >= count; }
  int byte() { return has(1) ? bytes_[at_++] : -1; }
  int word() {
    if (!has(2)) return -1;
    const int value = bytes_[at_] | bytes_[at_ + 1] << 8;
    at_ += 2;
    return value;
  }
  const uint8_t* take(std::size_t count) {
    if (!has(count)) return nullptr;
    const uint8_t* start = bytes_.data() + at_;
    at_ += count;
    return start;
  }
  // Skips data sub-blocks up to their terminator.
  bool skipBlocks() {
    for (int size = byte(); size > 0; size = byte())
      if (!take(std::size_t(size))) return false;
    return true;
  }

private:
  std::vector<uint8_t> bytes_;
  std::size_t at_ = 0;
};

// The codes of the image's data sub-blocks, least significant bit first.
class CodeStream {
public:
  explicit CodeStream(Bytes& bytes) : bytes_(bytes) {}
  // The next code of `bits` bits, or -1 where the data ends.
  int next(int bits) {
    while (count_ < bits) {
      if (left_ == 0) {
        const int size = ended_ ? -1 : bytes_.byte();
        if (size <= 0) {
          ended_ = true;
          return -1;
        }
        left_ = size;
      }
      const int value = bytes_.byte();
      if (value < 0) {
        ended_ = true;
        return -1;
      }
      --left_;
      buffer_ |= uint32_t(value) << count_;
      count_ += 8;
    }
    const int code = int(buffer_ & ((1u << bits) - 1));
    buffer_ >>= bits;
    count_ -= bits;
    return code;
  }

private:
  Bytes& bytes_;
  uint32_t buffer_ = 0;
  int count_ = 0;
  int left_ = 0;
  bool ended_ = false;
};

// Where the decoded pixels go: the image's rectangle on the screen, the
// rows in their interlaced order.
class PixelTarget {
public:
  PixelTarget(const FileImageRecord& image, int left, int top, int width, int height, bool interlaced,
              bool transparent)
      : image_(image), left_(left), top_(top), width_(width), height_(height), interlaced_(interlaced),
        transparent_(transparent) {
    right_ = std::min(left + width, image.width);
    bottom_ = std::min(top + height, image.height);
  }
  bool done() const { return y_ >= height_ || width_ == 0; }
  // Whole rows written so far, for the sink (none while interlaced).
  int32_t rowsDone() const { return interlaced_ ? 0 : std::min(top_ + y_, image_.height); }
  // Puts the next pixel; answers whether a row ended.
  bool put(uint32_t colour) {
    const int x = left_ + x_, y = top_ + y_;
    if (x < right_ && y < bottom_) std::memcpy(row(y) + std::size_t(x) * 4, &colour, 4);
    if (++x_ < width_) return false;
    x_ = 0;
    nextRow();
    return true;
  }

private:
  uint8_t* row(int y) const { return image_.buffer + std::size_t(image_.height - 1 - y) * std::size_t(image_.width) * 4; }
  // The rows below a row of the first three passes show it until their own
  // pass comes, as Qt's reader draws them.
  void repeatDown(int repeats) {
    const int y = top_ + y_;
    if (transparent_ || y >= bottom_ || left_ >= right_) return;
    for (int i = 1; i <= repeats && y + i < bottom_; ++i)
      std::memcpy(row(y + i) + std::size_t(left_) * 4, row(y) + std::size_t(left_) * 4, std::size_t(right_ - left_) * 4);
  }
  void nextRow() {
    if (!interlaced_) {
      ++y_;
      return;
    }
    static constexpr std::array<int, 4> kStart{0, 4, 2, 1}, kStep{8, 8, 4, 2}, kRepeat{7, 3, 1, 0};
    repeatDown(std::min(kRepeat[pass_], height_ - 1 - y_));
    y_ += kStep[pass_];
    while (y_ >= height_ && pass_ < 3) y_ = kStart[++pass_];
  }

  const FileImageRecord& image_;
  int left_, top_, width_, height_, right_, bottom_;
  bool interlaced_, transparent_;
  int x_ = 0, y_ = 0, pass_ = 0;
};

// Decodes the image's LZW codes into `target`; false for a broken string
// table.
bool decodeCodes(Bytes& bytes, PixelTarget& target, const std::array<uint32_t, 256>& colours, const RowSink& sink,
                 bool& stopped) {
  const int minimumBits = bytes.byte();
  if (minimumBits < 1 || minimumBits > kMaxCodeBits - 1) return false;
  const int clear = 1 << minimumBits, end = clear + 1;
  std::vector<uint16_t> prefix(kMaxCodes);
  std::vector<uint8_t> suffix(kMaxCodes), stack(kMaxCodes * 2);
  for (int i = 0; i < clear; ++i) suffix[std::size_t(i)] = uint8_t(i);
  CodeStream codes(bytes);
  int bits = minimumBits + 1, nextCode = clear + 2, oldCode = -1, first = 0;
  int rowsSinceSink = 0;
  while (!target.done()) {
    int code = codes.next(bits);
    if (code < 0 || code == end) return true;
    if (code == clear) {
      bits = minimumBits + 1;
      nextCode = clear + 2;
      oldCode = -1;
      continue;
    }
    std::size_t depth = 0;
    if (oldCode < 0) {
      // The first code after a clear is a pixel of its own.
      if (code >= clear) return false;
      first = oldCode = code;
      stack[depth++] = uint8_t(code);
    } else {
      const int incoming = code;
      if (code >= nextCode) {
        stack[depth++] = uint8_t(first);
        code = oldCode;
      }
      while (code >= clear + 2) {
        if (code >= nextCode || depth >= stack.size() - 1) return false;
        stack[depth++] = suffix[std::size_t(code)];
        if (prefix[std::size_t(code)] == code) return false;
        code = prefix[std::size_t(code)];
      }
      stack[depth++] = uint8_t(first = suffix[std::size_t(code)]);
      if (nextCode < kMaxCodes) {
        prefix[std::size_t(nextCode)] = uint16_t(oldCode);
        suffix[std::size_t(nextCode)] = uint8_t(first);
        if (++nextCode >= 1 << bits && bits < kMaxCodeBits) ++bits;
      }
      oldCode = incoming;
    }
    while (depth > 0 && !target.done()) {
      if (target.put(colours[stack[--depth]]) && ++rowsSinceSink >= kSinkRows) {
        rowsSinceSink = 0;
        if (!sink(target.rowsDone())) {
          stopped = true;
          return false;
        }
      }
    }
  }
  return true;
}

// A palette of `count` colours as Qt's 32-bit values; indices past it are
// transparent white.
bool readPalette(Bytes& bytes, int count, std::array<uint32_t, 256>& colours) {
  const uint8_t* rgb = bytes.take(std::size_t(count) * 3);
  if (!rgb) return false;
  colours.fill(kTransparentWhite);
  for (int i = 0; i < count; ++i, rgb += 3) colours[std::size_t(i)] = kOpaque | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
  return true;
}

Decoded decodeGif(const std::string& path, const FileImageRecord& image, const RowSink& sink) {
  std::ifstream in(path, std::ios::binary);
  Bytes bytes(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
  const uint8_t* signature = bytes.take(6);
  if (!signature || (std::memcmp(signature, "GIF87a", 6) != 0 && std::memcmp(signature, "GIF89a", 6) != 0))
    return Decoded::kFailed;
  const int screenWidth = bytes.word(), screenHeight = bytes.word(), screenFlags = bytes.byte();
  const int background = bytes.byte();
  if (screenWidth != image.width || screenHeight != image.height || background < 0 || bytes.byte() < 0)
    return Decoded::kFailed;
  std::array<uint32_t, 256> global;
  global.fill(kTransparentWhite);
  if (screenFlags & 0x80 && !readPalette(bytes, 2 << (screenFlags & 7), global)) return Decoded::kFailed;
  int transparentIndex = -1;
  for (;;) {
    const int introducer = bytes.byte();
    if (introducer == '!') {
      const int label = bytes.byte();
      if (label == 0xF9) {
        const int size = bytes.byte();
        const uint8_t* control = size >= 4 ? bytes.take(std::size_t(size)) : nullptr;
        if (!control) return Decoded::kFailed;
        transparentIndex = control[0] & 1 ? control[3] : -1;
      }
      if (label < 0 || !bytes.skipBlocks()) return Decoded::kFailed;
      continue;
    }
    if (introducer != ',') return Decoded::kFailed;
    break;
  }
  const int left = bytes.word(), top = bytes.word(), width = bytes.word(), height = bytes.word();
  const int flags = bytes.byte();
  if (flags < 0) return Decoded::kFailed;
  std::array<uint32_t, 256> colours = global;
  if (flags & 0x80 && !readPalette(bytes, 2 << (flags & 7), colours)) return Decoded::kFailed;
  const bool transparent = transparentIndex >= 0;
  // Without a transparent colour Qt's image has no alpha: every pixel
  // comes out opaque.
  const uint32_t alphaBits = transparent ? 0 : kOpaque;
  for (uint32_t& colour : colours) colour |= alphaBits;
  const uint32_t outside = transparent ? colours[std::size_t(transparentIndex)] & kTransparentWhite
                                       : colours[std::size_t(background)];
  if (transparent) colours[std::size_t(transparentIndex)] &= kTransparentWhite;
  // The screen before the image: its colour outside the image, nothing
  // inside.
  const std::size_t rowBytes = std::size_t(image.width) * 4;
  for (int32_t y = 0; y < image.height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(image.buffer + std::size_t(image.height - 1 - y) * rowBytes);
    const bool crosses = y >= top && y < top + height;
    for (int32_t x = 0; x < image.width; ++x)
      row[x] = crosses && x >= left && x < left + width ? alphaBits : outside;
    if ((y + 1) % kSinkRows == 0 && !sink(0)) return Decoded::kFailed;
  }
  PixelTarget target(image, left, top, width, height, flags & 0x40, transparent);
  bool stopped = false;
  if (!decodeCodes(bytes, target, colours, sink, stopped) || stopped) return Decoded::kFailed;
  return Decoded::kWhole;
}

}  // namespace

const fileformat::FileFormat& fileformat::fileFormat() {
  static const FileFormat format{"gif", "GIF", "Graphics interchange format pictures, read only",
                                 "GIF file format", true, false, false, noResolution, gifComplete, nullptr, nullptr, nullptr,
                                 decodeGif};
  return format;
}
