#pragma once
// SANE for the scanner tests: a configuration folder of the test's own,
// whose dll.conf names only SANE's test backend (so no other backend, and
// nothing on the network, is ever asked) and whose test.conf sets the
// backend's mode, depth and picture; and the frames the backend delivers,
// read through SANE directly, as the reference of what a scan must show.
#include <sane/sane.h>

#include <string>
#include <vector>

class SaneTestBackend {
public:
  // Why the tests that scan through SANE's test backend cannot run here
  // (they skip), or null: the backend is not installed, or the build is a
  // ThreadSanitizer one, where the backend's reader thread ends by
  // pthread_exit inside the uninstrumented library and the checker stops
  // the process for it.
  static const char* unusableReason();

  // Writes test.conf: `settings` after the defaults (two devices, a picture
  // of 20 x 10 mm at 50 dots an inch). SANE keeps the folders it reads for
  // the life of the process, so there is one folder a process, named by
  // SANE_CONFIG_DIR from the first backend on; the settings count from the
  // next start of SANE. Without `listed`, dll.conf names no backend at all.
  explicit SaneTestBackend(const std::string& settings, bool listed = true);

  struct Frame {
    SANE_Parameters parameters;
    std::vector<uint8_t> bytes;
  };
  // One image of `device`, all its frames, with SANE started and ended
  // around it; call it while nothing else has SANE started.
  static std::vector<Frame> scanDirectly(const char* device = "test:0");
};
