#pragma once
// One acquisition from a SANE device: a worker thread opens the device and
// scans an image, and with a document feeder one more image each time the
// caller asks for the next, until the feeder is empty. The caller's thread
// takes the finished images one at a time and learns on each timer tick
// what to announce: an image ready, or the end of a transfer.
//
// Threads: every public call comes from the caller's (the program's main)
// thread; the worker only scans and hands its results over under `lock_`.
// SANE is called by the worker alone while it runs.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/twainint/ScanImage.h"

class SaneDevice;

class Acquisition {
public:
  Acquisition() = default;
  // Ends a scan in progress and waits for the worker.
  ~Acquisition();
  Acquisition(const Acquisition&) = delete;
  Acquisition& operator=(const Acquisition&) = delete;

  // Starts scanning from `device` (the first local device when empty), from
  // its document feeder when `feeder` is set and it has one. False while an
  // acquisition still runs.
  bool start(const std::string& device, bool feeder);
  // True from start until the last image has been taken (or the worker
  // ended without one); SANE is the worker's until then.
  bool busy();
  // The images taken or still to come: the ready ones, and one more while a
  // feeder may deliver another page.
  uint32_t pendingImages() const;
  // Asks a feeder for its next page; nothing otherwise.
  void nextFrame();

  // What a timer tick announces: the end of a transfer (once after each
  // taken image, and once when the acquisition ends without one), else an
  // image that is ready (once for each).
  enum class Notice { none, imageReady, transferEnd };
  Notice tick();
  // The image the last imageReady announced, until it is taken; null when
  // none is ready.
  const ScanImage* readyImage() const;
  // Hands the ready image over and forgets it.
  std::optional<ScanImage> takeImage();
  // A failure to tell the user about, once.
  std::optional<ScanError> takeError();

private:
  void work(std::string device, bool feeder);
  void finish(std::optional<ScanError> error);

  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::thread worker_;
  std::deque<ScanImage> ready_;
  std::optional<ScanError> error_;
  // The device while the worker has it open, for cancel.
  SaneDevice* device_ = nullptr;
  bool moreImages_ = false;  // the worker may deliver another image
  bool waiting_ = false;     // a feeder's worker waits to be asked for its next page
  bool nextRequested_ = false;
  bool stopping_ = false;
  bool announced_ = false;     // the front image's imageReady was given
  bool transferEndDue_ = false;
};
