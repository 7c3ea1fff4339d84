/*
 * Sets up SANE's test backend for the scanner tests and reads its frames directly as the reference
 * for a scan. The configuration has to be written before SANE starts, so an object is constructed
 * first and the scan follows.
 */
#include "tests/twainint/SaneTestBackend.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/base/SanitizerDefaults.h"
#include "platform/testing/TempDir.h"

const char* SaneTestBackend::unusableReason() {
#ifdef VL_TSAN
  return "SANE's test backend ends its reader thread where ThreadSanitizer cannot follow it";
#else
  if (access(SANE_BACKEND_DIR "/libsane-test.so.1", R_OK) != 0)
    return "SANE's test backend (package libsane1) is not installed";
  return nullptr;
#endif
}

SaneTestBackend::SaneTestBackend(const std::string& settings, bool listed) {
  // The backend at times loses the buffer of a frame it read; held loaded,
  // it stays one the leak checker can name (and pass over).
  static void* const backend = dlopen(SANE_BACKEND_DIR "/libsane-test.so.1", RTLD_NOW);
  (void)backend;
  // All objects write into this one folder, so the newest object's settings replace those of the
  // earlier ones.
  static const TempDir folder;
  folder.write("dll.conf", listed ? "test\n" : "");
  folder.write("test.conf",
               "number_of_devices 2\nresolution 50.0\ntl_x 0.0\ntl_y 0.0\nbr_x 20.0\nbr_y 10.0\n" + settings + "\n");
  // Without a trailing ':' SANE reads no other folder.
  setenv("SANE_CONFIG_DIR", folder.path().c_str(), 1);
}

std::vector<SaneTestBackend::Frame> SaneTestBackend::scanDirectly(const char* device) {
  SANE_Int version = 0;
  if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) throw std::runtime_error("sane_init");
  SANE_Handle handle = nullptr;
  std::vector<Frame> frames;
  if (sane_open(device, &handle) == SANE_STATUS_GOOD) {
    // A three-pass picture comes as three frames, each with its own sane_start; the loop ends
    // after the frame marked last, or at a start that fails, keeping the frames read so far.
    do {
      if (sane_start(handle) != SANE_STATUS_GOOD) break;
      Frame frame;
      sane_get_parameters(handle, &frame.parameters);
      uint8_t chunk[4096];
      SANE_Int length = 0;
      // The end of a frame is itself a status other than good, so it ends this loop.
      while (sane_read(handle, chunk, sizeof chunk, &length) == SANE_STATUS_GOOD)
        frame.bytes.insert(frame.bytes.end(), chunk, chunk + length);
      frames.push_back(std::move(frame));
    } while (!frames.back().parameters.last_frame);
    sane_cancel(handle);
    sane_close(handle);
  }
  sane_exit();
  // Thrown only after sane_exit, so SANE is ended on this path too.
  if (frames.empty()) throw std::runtime_error(std::string("no frames from ") + device);
  return frames;
}
