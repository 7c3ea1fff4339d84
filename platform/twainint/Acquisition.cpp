/*
 * Scans on a worker thread and passes the images to a polling caller through a queue, with the
 * state both threads touch guarded by one mutex. work appends each image and, with a feeder, then
 * sleeps until nextFrame or the destructor wakes it. On the caller's side tick announces the front
 * image, takeImage removes it, and a later tick reports the end of that transfer. finish is the
 * worker's last report, after success and failure alike.
 */
#include "platform/twainint/Acquisition.h"

#include <new>
#include <utility>

#include "platform/twainint/SaneDevice.h"

Acquisition::~Acquisition() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
    // Holding the lock keeps the worker from closing the device during the cancel, since it must
    // first take the same lock to clear device_. The block ends before the join because the worker
    // also needs the lock to finish.
    if (device_) device_->cancel();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

bool Acquisition::start(const std::string& device, bool feeder) {
  if (busy()) {
    // Asked again while images are still to come: the end of a transfer
    // makes the caller look at the pending images again.
    std::lock_guard<std::mutex> guard(lock_);
    transferEndDue_ = true;
    return false;
  }
  std::lock_guard<std::mutex> guard(lock_);
  moreImages_ = true;
  nextRequested_ = false;
  announced_ = false;
  transferEndDue_ = false;
  error_.reset();
  // busy() has joined the previous worker by now; assigning to a thread that is still joinable
  // would terminate the program.
  worker_ = std::thread(&Acquisition::work, this, device, feeder);
  return true;
}

bool Acquisition::busy() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!ready_.empty() || moreImages_) return true;
  }
  // A worker that has nothing left to deliver is only closing its device.
  if (worker_.joinable()) worker_.join();
  return false;
}

uint32_t Acquisition::pendingImages() const {
  std::lock_guard<std::mutex> guard(lock_);
  // A feeder's first page waiting to be taken counts 1 + 1 = 2, a flatbed's finished image 1 + 0 =
  // 1.
  return uint32_t(ready_.size()) + (moreImages_ ? 1u : 0u);
}

void Acquisition::nextFrame() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // A request made while a page is still being scanned is dropped; if kept, it would satisfy the
    // worker's next wait at once.
    if (!waiting_) return;
    nextRequested_ = true;
  }
  wake_.notify_all();
}

Acquisition::Notice Acquisition::tick() {
  std::lock_guard<std::mutex> guard(lock_);
  if (transferEndDue_) {
    transferEndDue_ = false;
    return Notice::transferEnd;
  }
  if (!ready_.empty() && !announced_) {
    announced_ = true;
    return Notice::imageReady;
  }
  return Notice::none;
}

const ScanImage* Acquisition::readyImage() const {
  std::lock_guard<std::mutex> guard(lock_);
  // The worker only appends, which leaves the front where it is.
  return ready_.empty() ? nullptr : &ready_.front();
}

std::optional<ScanImage> Acquisition::takeImage() {
  std::lock_guard<std::mutex> guard(lock_);
  if (ready_.empty()) return std::nullopt;
  std::optional<ScanImage> image(std::move(ready_.front()));
  ready_.pop_front();
  announced_ = false;
  transferEndDue_ = true;
  return image;
}

std::optional<ScanError> Acquisition::takeError() {
  std::lock_guard<std::mutex> guard(lock_);
  return std::exchange(error_, std::nullopt);
}

void Acquisition::work(std::string name, bool feeder) {
  try {
    if (name.empty()) {
      const std::vector<SaneDeviceName> devices = localSaneDevices();
      if (devices.empty()) throw ScanError(kMessageNoScanner);
      name = devices.front().name;
    }
    SaneDevice device(name);
    // Declared after device and so destroyed before it: device_ is null again before the handle
    // closes, also when a scan throws.
    struct Published {
      Acquisition& owner;
      ~Published() {
        std::lock_guard<std::mutex> guard(owner.lock_);
        owner.device_ = nullptr;
      }
    } published{*this};
    {
      std::lock_guard<std::mutex> guard(lock_);
      // If the destructor ran before device_ was set, it had nothing to cancel, so the worker
      // stops itself here; id 0 reports no error.
      if (stopping_) throw ScanError(0);
      device_ = &device;
    }
    if (feeder) device.chooseFeeder();
    const bool feeds = device.feeds();
    for (bool first = true;; first = false) {
      ScanImage image;
      if (!device.scan(image)) {
        // An empty feeder ends an acquisition quietly once it has given a
        // page.
        if (first) throw ScanError(kMessageScanFailed, sane_strstatus(SANE_STATUS_NO_DOCS));
        break;
      }
      std::unique_lock<std::mutex> guard(lock_);
      ready_.push_back(std::move(image));
      if (!feeds) {
        moreImages_ = false;
        break;
      }
      waiting_ = true;
      wake_.wait(guard, [this] { return nextRequested_ || stopping_; });
      waiting_ = false;
      if (stopping_) break;
      nextRequested_ = false;
    }
    finish(std::nullopt);
  } catch (const ScanError& e) {
    finish(e.messageId() ? std::optional<ScanError>(e) : std::nullopt);
  } catch (const std::bad_alloc&) {
    finish(ScanError(kMessageTooLarge));
  } catch (...) {
    finish(ScanError(kMessageScanFailed));
  }
}

void Acquisition::finish(std::optional<ScanError> error) {
  std::lock_guard<std::mutex> guard(lock_);
  moreImages_ = false;
  error_ = std::move(error);
  // With an image still waiting, its transfer ends the acquisition.
  if (ready_.empty()) transferEndDue_ = true;
}
