#pragma once
// One open SANE device and the images it scans, and the list of the local
// devices. SANE itself is started and ended by the caller (sane_init,
// sane_exit); no two threads call into SANE at once, except cancel(), which
// SANE allows at any moment to end a scan that another thread is reading.
#include <sane/sane.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/twainint/ScanImage.h"

// A device as the source dialog lists it.
struct SaneDeviceName {
  std::string name;         // SANE's name, for sane_open
  std::string description;  // vendor, model and name, for the user
};

// The local devices (never those on the network); raises ScanError when
// SANE cannot list them.
std::vector<SaneDeviceName> localSaneDevices();

class SaneDevice {
public:
  // Opens the device; raises ScanError with SANE's reason when it cannot.
  explicit SaneDevice(const std::string& name);
  ~SaneDevice();
  SaneDevice(const SaneDevice&) = delete;
  SaneDevice& operator=(const SaneDevice&) = delete;

  // Switches the device's source to its document feeder, when it has one.
  void chooseFeeder();
  // True when the device's source is a document feeder: it then delivers
  // pages until it reports that none is left.
  bool feeds() const;

  // Scans the next image, all its frames. False when a feeder has no page
  // left (never for the first image of a device that does not feed).
  // Raises ScanError when the scan fails, or was cancelled (messageId 0).
  bool scan(ScanImage& image);
  // Ends the scan in progress; the reading thread's scan raises ScanError 0.
  void cancel();

private:
  // The option's number, or 0 when the device has no active option of
  // that name.
  SANE_Int option(const char* name) const;
  std::string stringValue(SANE_Int option) const;
  // Dots per inch across: x-resolution where the device has it, else
  // resolution.
  void readResolution(ScanImage& image) const;
  std::vector<uint8_t> readFrame(const SANE_Parameters& parameters);

  SANE_Handle handle_ = nullptr;
  std::atomic<bool> cancelled_{false};
};
