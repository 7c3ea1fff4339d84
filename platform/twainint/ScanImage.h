#pragma once
// One scanned image assembled from the frames a SANE device delivers, in the
// layout the picture's scanner constructor reads: rows from the top, each
// bytesPerRow() bytes with nothing after the row's own pixels; 24-bit RGB as
// red, green, blue; 8-bit grey; 1-bit black and white with 1 for white.
// SANE's own rows may carry padding (bytes_per_line), its line art has 1
// for black, its 16-bit samples are in host order (only the high byte is
// kept), and a three-pass device sends red, green and blue as frames of
// their own, which are merged here.
//
// Not shared between threads: the worker that reads the frames fills it and
// hands it over whole.
#include <sane/sane.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

// A failure the user is told about: `messageId` is a string of the library's
// resources, `detail` (possibly empty) the device's own words.
class ScanError : public std::runtime_error {
public:
  ScanError(uint32_t messageId, const char* detail = "")
      : std::runtime_error(detail ? detail : ""), messageId_(messageId) {}
  uint32_t messageId() const { return messageId_; }

private:
  uint32_t messageId_;
};

// Message ids of TWAININT.rc.
inline constexpr uint32_t kMessageNoScanner = 10;
inline constexpr uint32_t kMessageOpenFailed = 11;
inline constexpr uint32_t kMessageScanFailed = 12;
inline constexpr uint32_t kMessageUnknownFrame = 13;
inline constexpr uint32_t kMessageTooLarge = 14;
inline constexpr uint32_t kMessageBusy = 15;
inline constexpr uint32_t kMessageNoSane = 16;

class ScanImage {
public:
  // The pixel types of the picture's scanner records.
  enum PixelType : int16_t { blackWhite = 0, grey = 1, rgb = 2 };
  // Neither side of a picture may pass this.
  static constexpr int32_t kMaxSide = 32767;

  // Adds one frame: `parameters` as the device reported them once the frame
  // started, `bytes` all it read for the frame. A frame of unknown height
  // (lines -1) takes the whole lines read; a frame cut short keeps the lines
  // that arrived. Raises ScanError for a frame format, depth or size this
  // cannot convert, for a frame with no whole line, and for a colour frame
  // that does not match the ones before it.
  void addFrame(const SANE_Parameters& parameters, std::span<const uint8_t> bytes);
  // True once a frame marked last has been added.
  bool complete() const { return complete_; }

  int32_t width() const { return width_; }
  int32_t length() const { return length_; }
  PixelType pixelType() const { return type_; }
  int16_t bitsPerPixel() const;
  uint32_t bytesPerRow() const;
  // length() rows of bytesPerRow() bytes.
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  // Dots per inch, whole and in 1/65536, from the device's resolution.
  void setResolution(int16_t whole, uint16_t fraction) {
    resolutionWhole_ = whole;
    resolutionFraction_ = fraction;
  }
  int16_t resolutionWhole() const { return resolutionWhole_; }
  uint16_t resolutionFraction() const { return resolutionFraction_; }

private:
  void start(PixelType type, int32_t width, int32_t length);

  int32_t width_ = 0;
  int32_t length_ = 0;
  PixelType type_ = grey;
  bool complete_ = false;
  // Which of red, green and blue the frames have delivered (bits 0 to 2).
  uint32_t channelsSeen_ = 0;
  bool separateChannels_ = false;
  std::vector<uint8_t> pixels_;
  // A device without a resolution option: the picture's own default for
  // images that name none.
  int16_t resolutionWhole_ = 200;
  uint16_t resolutionFraction_ = 0;
};

// Raises ScanError kMessageTooLarge unless the machine's memory could hold
// `bytes` more.
void ensureMemoryFor(uint64_t bytes);

// The bytes a frame of these parameters has in all, or 0 when the
// parameters are not a frame ScanImage converts (unknown format or depth,
// rows too short for their pixels, sides beyond the picture's). A frame of
// unknown height answers the bytes of one line.
uint64_t frameBytes(const SANE_Parameters& parameters);
