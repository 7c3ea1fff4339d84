#include "platform/twainint/ScanImage.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// A device may report formats beyond SANE's enumeration, so the format is
// read as the integer it is.
int32_t formatOf(const SANE_Parameters& p) {
  static_assert(sizeof p.format == sizeof(int32_t));
  int32_t format;
  std::memcpy(&format, &p.format, sizeof format);
  return format;
}

uint32_t channelsOf(int32_t format) { return format == SANE_FRAME_RGB ? 3u : 1u; }

bool knownFormat(int32_t format) {
  return format == SANE_FRAME_GRAY || format == SANE_FRAME_RGB || format == SANE_FRAME_RED ||
         format == SANE_FRAME_GREEN || format == SANE_FRAME_BLUE;
}

// The bytes a line's pixels take, without the device's padding.
uint64_t lineBytes(const SANE_Parameters& p) {
  return (uint64_t(uint32_t(p.pixels_per_line)) * channelsOf(formatOf(p)) * uint32_t(p.depth) + 7) / 8;
}

// Sample `index` of a row as 8 bits: 1-bit samples are 0 or 255 (most
// significant bit first), 16-bit ones keep their high byte.
uint8_t sample8(const uint8_t* row, uint32_t index, int32_t depth) {
  switch (depth) {
    case 1: return ((row[index >> 3] >> (7 - (index & 7))) & 1) ? 255 : 0;
    case 16: {
      uint16_t value;
      std::memcpy(&value, row + 2 * uint64_t(index), sizeof value);
      return uint8_t(value >> 8);
    }
    default: return row[index];
  }
}

int32_t channelOf(int32_t format) {
  return format == SANE_FRAME_RED ? 0 : format == SANE_FRAME_GREEN ? 1 : 2;
}

}  // namespace

void ensureMemoryFor(uint64_t bytes) {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0 && bytes / uint64_t(pageSize) >= uint64_t(pages)) throw ScanError(kMessageTooLarge);
}

uint64_t frameBytes(const SANE_Parameters& p) {
  if (!knownFormat(formatOf(p)) || (p.depth != 1 && p.depth != 8 && p.depth != 16)) return 0;
  if (p.pixels_per_line < 1 || p.pixels_per_line > ScanImage::kMaxSide || p.bytes_per_line < 1) return 0;
  if (uint64_t(uint32_t(p.bytes_per_line)) < lineBytes(p)) return 0;
  if (p.lines > ScanImage::kMaxSide || p.lines == 0 || p.lines < -1) return 0;
  return uint64_t(uint32_t(p.bytes_per_line)) * uint32_t(p.lines < 0 ? 1 : p.lines);
}

int16_t ScanImage::bitsPerPixel() const { return type_ == blackWhite ? 1 : type_ == grey ? 8 : 24; }

uint32_t ScanImage::bytesPerRow() const { return (uint32_t(width_) * uint32_t(bitsPerPixel()) + 7) / 8; }

void ScanImage::start(PixelType type, int32_t width, int32_t length) {
  type_ = type;
  width_ = width;
  length_ = length;
  ensureMemoryFor(uint64_t(bytesPerRow()) * uint32_t(length));
  pixels_.assign(uint64_t(bytesPerRow()) * uint32_t(length), 0);
}

void ScanImage::addFrame(const SANE_Parameters& p, std::span<const uint8_t> bytes) {
  if (complete_) throw ScanError(kMessageUnknownFrame);
  if (frameBytes(p) == 0) throw ScanError(kMessageUnknownFrame);
  const uint64_t stride = uint32_t(p.bytes_per_line);
  uint64_t lines = bytes.size() / stride;
  if (p.lines > 0) lines = std::min<uint64_t>(lines, uint32_t(p.lines));
  if (lines == 0) throw ScanError(kMessageScanFailed);
  if (lines > uint64_t(kMaxSide)) throw ScanError(kMessageTooLarge);
  const int32_t width = p.pixels_per_line;
  const int32_t format = formatOf(p);
  const bool separate = format != SANE_FRAME_GRAY && format != SANE_FRAME_RGB;

  if (separate) {
    if (channelsSeen_ == 0) {
      start(rgb, width, int32_t(lines));
      separateChannels_ = true;
    } else if (!separateChannels_ || width != width_) {
      throw ScanError(kMessageUnknownFrame);
    }
    // A later pass that came up short leaves the image as long as the
    // shortest pass.
    length_ = std::min(length_, int32_t(lines));
    const int32_t channel = channelOf(format);
    channelsSeen_ |= 1u << channel;
    for (int32_t r = 0; r < length_; ++r) {
      const uint8_t* in = bytes.data() + uint64_t(r) * stride;
      uint8_t* out = pixels_.data() + uint64_t(r) * bytesPerRow();
      for (int32_t x = 0; x < width; ++x) out[3 * x + channel] = sample8(in, uint32_t(x), p.depth);
    }
    pixels_.resize(uint64_t(bytesPerRow()) * uint32_t(length_));
    complete_ = p.last_frame && channelsSeen_ == 7;
    if (p.last_frame && !complete_) throw ScanError(kMessageUnknownFrame);
    return;
  }

  if (channelsSeen_ != 0) throw ScanError(kMessageUnknownFrame);
  if (format == SANE_FRAME_GRAY && p.depth == 1) {
    // SANE's line art has 1 for black; the picture's has 1 for white.
    start(blackWhite, width, int32_t(lines));
    const uint32_t rowBytes = bytesPerRow();
    for (uint64_t r = 0; r < lines; ++r) {
      const uint8_t* in = bytes.data() + r * stride;
      uint8_t* out = pixels_.data() + r * rowBytes;
      for (uint32_t i = 0; i < rowBytes; ++i) out[i] = uint8_t(~in[i]);
    }
  } else {
    const uint32_t channels = channelsOf(format);
    start(channels == 3 ? rgb : grey, width, int32_t(lines));
    const uint32_t samples = uint32_t(width) * channels;
    for (uint64_t r = 0; r < lines; ++r) {
      const uint8_t* in = bytes.data() + r * stride;
      uint8_t* out = pixels_.data() + r * bytesPerRow();
      if (p.depth == 8) {
        std::memcpy(out, in, samples);
      } else {
        for (uint32_t i = 0; i < samples; ++i) out[i] = sample8(in, i, p.depth);
      }
    }
  }
  // A frame not marked last would be followed by more of the same image,
  // which only the separate colour passes do.
  if (!p.last_frame) throw ScanError(kMessageUnknownFrame);
  complete_ = true;
}
