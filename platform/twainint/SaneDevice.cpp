/*
 * Wraps SANE's C calls: it lists the local devices and turns an open handle into whole images.
 * Each round of scan starts a frame, checks its parameters, reads its bytes and gives them to
 * ScanImage, until the image is complete. The source option decides whether a device counts as a
 * feeder, so chooseFeeder belongs before feeds and scan. Failures leave as ScanError, and a cancel
 * from another thread is noticed through an atomic flag as id 0.
 */
#include "platform/twainint/SaneDevice.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

[[noreturn]] void fail(uint32_t messageId, SANE_Status status) { throw ScanError(messageId, sane_strstatus(status)); }

// Matches by substring in any letter case: "ADF Duplex" and "Document Feeder" are feeders,
// "Flatbed" is not.
bool namesFeeder(const std::string& source) {
  std::string lower(source);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return lower.find("feeder") != std::string::npos || lower.find("adf") != std::string::npos;
}

constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

std::vector<SaneDeviceName> localSaneDevices() {
  const SANE_Device** list = nullptr;
  const SANE_Status status = sane_get_devices(&list, SANE_TRUE);
  if (status != SANE_STATUS_GOOD) fail(kMessageNoScanner, status);
  std::vector<SaneDeviceName> devices;
  for (; list && *list; ++list) {
    const SANE_Device& d = **list;
    if (!d.name) continue;
    std::string description;
    for (const char* part : {d.vendor, d.model}) {
      if (!part || !*part) continue;
      if (!description.empty()) description += ' ';
      description += part;
    }
    // Vendor "Example", model "One" and name "x:1" give "Example One (x:1)"; with neither vendor
    // nor model the name stands alone.
    description += description.empty() ? d.name : " (" + std::string(d.name) + ")";
    devices.push_back({d.name, description});
  }
  return devices;
}

SaneDevice::SaneDevice(const std::string& name) {
  const SANE_Status status = sane_open(name.c_str(), &handle_);
  if (status != SANE_STATUS_GOOD) {
    // A constructor that throws gets no destructor call, so a handle that failed to open is never
    // closed.
    handle_ = nullptr;
    fail(kMessageOpenFailed, status);
  }
}

SaneDevice::~SaneDevice() {
  // A feeder's scan is left open between pages, so it is ended here before the handle goes.
  sane_cancel(handle_);
  sane_close(handle_);
}

SANE_Int SaneDevice::option(const char* name) const {
  // Option 0 holds the number of options, which leaves 0 free to mean "not found". The search ends
  // at the first null descriptor.
  for (SANE_Int i = 1;; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, i);
    if (!d) return 0;
    if (d->name && std::strcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap)) return i;
  }
}

std::string SaneDevice::stringValue(SANE_Int number) const {
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, number);
  if (!d || d->type != SANE_TYPE_STRING || d->size <= 0) return {};
  // The extra zero byte ends the string even when the device fills all d->size bytes.
  std::vector<char> value(std::size_t(d->size) + 1, '\0');
  if (sane_control_option(handle_, number, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
    return {};
  return std::string(value.data());
}

void SaneDevice::chooseFeeder() {
  const SANE_Int number = option(SANE_NAME_SCAN_SOURCE);
  const SANE_Option_Descriptor* d = number ? sane_get_option_descriptor(handle_, number) : nullptr;
  if (!d || d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST || d->size <= 0 ||
      !SANE_OPTION_IS_SETTABLE(d->cap))
    return;
  for (const SANE_String_Const* s = d->constraint.string_list; s && *s; ++s) {
    // The size counts the terminating zero: "ADF" needs a size of at least 4.
    if (!namesFeeder(*s) || std::strlen(*s) >= std::size_t(d->size)) continue;
    std::vector<char> value(std::size_t(d->size), '\0');
    std::memcpy(value.data(), *s, std::strlen(*s));
    sane_control_option(handle_, number, SANE_ACTION_SET_VALUE, value.data(), nullptr);
    return;
  }
}

bool SaneDevice::feeds() const {
  const SANE_Int number = option(SANE_NAME_SCAN_SOURCE);
  return number && namesFeeder(stringValue(number));
}

void SaneDevice::readResolution(ScanImage& image) const {
  SANE_Int number = option(SANE_NAME_SCAN_X_RESOLUTION);
  if (!number) number = option(SANE_NAME_SCAN_RESOLUTION);
  const SANE_Option_Descriptor* d = number ? sane_get_option_descriptor(handle_, number) : nullptr;
  if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size < SANE_Int(sizeof(SANE_Word)))
    return;
  // An array option gives its first element.
  std::vector<SANE_Word> value(std::size_t(d->size) / sizeof(SANE_Word) + 1, 0);
  if (sane_control_option(handle_, number, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD) return;
  // SANE_Fixed is 16.16 like the picture's records; an integer has no
  // fraction.
  int64_t fixed = d->type == SANE_TYPE_INT ? int64_t(value[0]) * 65536 : int64_t(value[0]);
  // The upper bound keeps the whole part within int16_t. An integer 300 becomes 19660800 and
  // splits into 300 and 0; a fixed 300.5 splits into 300 and 32768.
  fixed = std::clamp<int64_t>(fixed, 0, int64_t(32767) * 65536 + 65535);
  image.setResolution(int16_t(fixed >> 16), uint16_t(fixed & 0xFFFF));
}

std::vector<uint8_t> SaneDevice::readFrame(const SANE_Parameters& p) {
  const uint64_t stride = uint32_t(p.bytes_per_line);
  // A frame of unknown height may grow up to the tallest picture.
  const uint64_t limit = stride * uint32_t(p.lines > 0 ? p.lines : ScanImage::kMaxSide);
  // With 2550 bytes a line, 3300 lines give a limit of 8415000 bytes, and an unknown height gives
  // 2550 * 32767 = 83555850. Only the known height is reserved in advance.
  ensureMemoryFor(limit);
  std::vector<uint8_t> bytes;
  if (p.lines > 0) bytes.reserve(limit);
  uint8_t chunk[kReadChunk];
  for (;;) {
    SANE_Int length = 0;
    const SANE_Status status = sane_read(handle_, chunk, SANE_Int(sizeof chunk), &length);
    // Tested before the status, so that a read ended by cancel is not reported as a failed scan.
    if (cancelled_.load()) throw ScanError(0);
    if (status == SANE_STATUS_EOF) break;
    if (status != SANE_STATUS_GOOD) fail(kMessageScanFailed, status);
    // Cannot wrap, because bytes never grows past limit. With a limit of 1000 and 900 held, a read
    // of 150 keeps 100; later reads add nothing, but go on until SANE reports the end of the
    // frame.
    const uint64_t room = limit - bytes.size();
    if (uint64_t(length) > room) {
      // Lines beyond the frame's own are dropped; a frame of unknown height
      // that outgrows a picture is refused.
      if (p.lines <= 0) throw ScanError(kMessageTooLarge);
      length = SANE_Int(room);
    }
    bytes.insert(bytes.end(), chunk, chunk + std::max<SANE_Int>(length, 0));
  }
  return bytes;
}

bool SaneDevice::scan(ScanImage& image) {
  image = ScanImage();
  bool first = true;
  do {
    const SANE_Status status = sane_start(handle_);
    if (cancelled_.load()) throw ScanError(0);
    // Running out of paper is a normal end only before an image's first frame; between the frames
    // of one image it is a failure.
    if (status == SANE_STATUS_NO_DOCS && first && feeds()) return false;
    if (status != SANE_STATUS_GOOD) fail(kMessageScanFailed, status);
    first = false;
    SANE_Parameters p;
    const SANE_Status known = sane_get_parameters(handle_, &p);
    if (known != SANE_STATUS_GOOD) fail(kMessageScanFailed, known);
    // readFrame relies on this check for a positive line size, and addFrame divides by it.
    if (frameBytes(p) == 0) throw ScanError(kMessageUnknownFrame);
    const std::vector<uint8_t> bytes = readFrame(p);
    image.addFrame(p, bytes);
  } while (!image.complete());
  readResolution(image);
  // A feeder goes on to its next page at the next start; anything else is
  // done.
  if (!feeds()) sane_cancel(handle_);
  return true;
}

void SaneDevice::cancel() {
  // Set before sane_cancel, so a read that returns because of the cancel already finds it. Nothing
  // clears the flag, so later scans on this object raise id 0 too.
  cancelled_.store(true);
  sane_cancel(handle_);
}
