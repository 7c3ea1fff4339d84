// The twelve entry points of TWAININT (plugins/TwainInterface.h) over SANE.
// SANE is started by DcaInitialize or DcaOpenDSM and ended when the library
// is unloaded; an acquisition scans on a worker thread (Acquisition), and
// the main frame's timer ticks, which every message passes through
// DcaProcessDCMessage, announce its images and the ends of their transfers.
// Failures are told to the user in message boxes of the library's own
// texts. No exception leaves an entry point.
#include "plugins/TwainInterface.h"

#include <dlfcn.h>
#include <sane/sane.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/twainint/Acquisition.h"
#include "platform/twainint/SourceDialog.h"

#define DCA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr uint32_t kCaption = 1;
constexpr TW_UINT16 kSuccess = 0;
constexpr TW_UINT16 kFailure = 1;

// This library as a module of the program, for its dialog and texts: held
// while they are in use.
class OwnModule {
public:
  OwnModule() {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&DcaSelectDS), &info) && info.dli_fname)
      DosLoadModule(nullptr, 0, info.dli_fname, &handle_);
  }
  ~OwnModule() {
    if (handle_) DosFreeModule(handle_);
  }
  OwnModule(const OwnModule&) = delete;
  OwnModule& operator=(const OwnModule&) = delete;
  HMODULE handle() const { return handle_; }

private:
  HMODULE handle_ = 0;
};

std::string text(HMODULE module, uint32_t id) {
  char buffer[512];
  return WinLoadString(0, module, id, int32_t(sizeof buffer), buffer) > 0 ? std::string(buffer) : std::string();
}

// Everything the library keeps between calls; on the main thread, apart
// from what Acquisition guards itself.
struct Library {
  HWND frame = 0;
  // Where DCA_READY and DCA_TRANSFEREND go.
  HWND window = 0;
  bool saneStarted = false;
  SourceChoice choice;
  std::unique_ptr<Acquisition> acquisition;

  ~Library() {
    // The worker ends before SANE does.
    acquisition.reset();
    if (saneStarted) sane_exit();
  }

  bool startSane() {
    if (!saneStarted) {
      // SANE keeps state for the whole process (the folders of its
      // configuration, read once), so libsane stays loaded after this
      // library is unloaded.
      Dl_info sane;
      if (dladdr(reinterpret_cast<void*>(&sane_init), &sane) && sane.dli_fname)
        dlopen(sane.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
      SANE_Int version = 0;
      saneStarted = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    }
    return saneStarted;
  }

  Acquisition& scans() {
    if (!acquisition) acquisition = std::make_unique<Acquisition>();
    return *acquisition;
  }

  void tell(uint32_t messageId, const std::string& detail = {}) const {
    OwnModule module;
    std::string message = text(module.handle(), messageId);
    if (message.empty()) message = "The scanner failed.";
    if (!detail.empty()) message += "\n" + detail;
    const std::string caption = text(module.handle(), kCaption);
    WinMessageBox(HWND_DESKTOP, frame, message.c_str(), caption.empty() ? nullptr : caption.c_str(), 0,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
  }

  void selectSource() {
    if (!startSane()) return tell(kMessageNoSane);
    if (scans().busy()) return tell(kMessageBusy);
    std::vector<SaneDeviceName> devices;
    try {
      devices = localSaneDevices();
    } catch (const ScanError& e) {
      return tell(e.messageId(), e.what());
    }
    if (devices.empty()) return tell(kMessageNoScanner);
    SourceDialog dialog(devices, choice);
    OwnModule module;
    if (dialog.run(module.handle(), frame)) choice = dialog.choice();
  }

  void tick() {
    switch (scans().tick()) {
      case Acquisition::Notice::imageReady: WinPostMsg(window, DCA_READY, 0, 0); break;
      case Acquisition::Notice::transferEnd: WinPostMsg(window, DCA_TRANSFEREND, 0, 0); break;
      case Acquisition::Notice::none: break;
    }
    if (std::optional<ScanError> error = scans().takeError()) tell(error->messageId(), error->what());
  }
};

Library library;

}  // namespace

DCA_EXPORT TW_UINT16 DcaInitialize(TW_IDENTITY*, HWND frame) {
  try {
    library.frame = frame;
    return library.startSane() ? kSuccess : kFailure;
  } catch (...) {
    return kFailure;
  }
}

DCA_EXPORT TW_UINT16 DcaProcessDCMessage(const DCA_MSG* message, HWND window) {
  try {
    if (window) library.window = window;
    if (message && message->msg == WM_TIMER && message->mp1 == DCA_TIMER_ID &&
        (!library.frame || message->hwnd == library.frame) && library.acquisition)
      library.tick();
  } catch (...) {
  }
  // The ticks belong to the program as well: nothing is consumed.
  return 0;
}

DCA_EXPORT TW_UINT16 DcaOpenDSM(void) {
  try {
    return library.startSane() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

DCA_EXPORT TW_UINT16 DcaSelectDS(void) {
  try {
    library.selectSource();
    return kSuccess;
  } catch (...) {
    return kFailure;
  }
}

DCA_EXPORT TW_UINT16 DcaAcquire(void) {
  try {
    if (!library.startSane()) {
      library.tell(kMessageNoSane);
      return kFailure;
    }
    library.scans().start(library.choice.device, library.choice.feeder);
    return kSuccess;
  } catch (...) {
    return kFailure;
  }
}

DCA_EXPORT TW_UINT16 DcaQueryPendingImages(void) {
  try {
    return library.acquisition ? TW_UINT16(std::min<uint32_t>(library.acquisition->pendingImages(), 0xFFFF)) : 0;
  } catch (...) {
    return 0;
  }
}

DCA_EXPORT TW_UINT16 DcaEnableDS(TW_UINT16) {
  try {
    if (library.acquisition) library.acquisition->nextFrame();
    return kSuccess;
  } catch (...) {
    return kFailure;
  }
}

DCA_EXPORT TW_UINT16 DcaQueryPalette(TW_PALETTE8* palette) {
  if (!palette) return kFailure;
  // The images are grey, black and white or RGB: none has a palette.
  std::memset(palette, 0, sizeof *palette);
  return kSuccess;
}

DCA_EXPORT TW_UINT16 DcaQueryImageInfo(TW_IMAGEINFO* info) {
  if (!info) return kFailure;
  std::memset(info, 0, sizeof *info);
  try {
    const ScanImage* image = library.acquisition ? library.acquisition->readyImage() : nullptr;
    if (!image) return kFailure;
    const TW_FIX32 resolution{image->resolutionWhole(), image->resolutionFraction()};
    info->XResolution = resolution;
    info->YResolution = resolution;
    info->ImageWidth = image->width();
    info->ImageLength = image->length();
    const bool colour = image->pixelType() == ScanImage::rgb;
    info->SamplesPerPixel = colour ? 3 : 1;
    for (int i = 0; i < info->SamplesPerPixel; ++i)
      info->BitsPerSample[i] = image->pixelType() == ScanImage::blackWhite ? 1 : 8;
    info->BitsPerPixel = image->bitsPerPixel();
    info->Planar = 0;
    info->PixelType = image->pixelType() == ScanImage::blackWhite ? TWPT_BW
                      : colour                                    ? TWPT_RGB
                                                                  : TWPT_GRAY;
    info->Compression = TWCP_NONE;
    return kSuccess;
  } catch (...) {
    return kFailure;
  }
}

DCA_EXPORT TW_IMAGEMEMXFER* DcaGetMemImage(void* buffer, TW_UINT32 size, HWND window) {
  try {
    if (window) library.window = window;
    std::optional<ScanImage> image = library.acquisition ? library.acquisition->takeImage() : std::nullopt;
    // Without a buffer the image is discarded.
    if (!image || !buffer || size == 0) return nullptr;
    const std::vector<uint8_t>& pixels = image->pixels();
    const TW_UINT32 written = TW_UINT32(std::min<uint64_t>(size, pixels.size()));
    std::memcpy(buffer, pixels.data(), written);
    auto* transfer = new TW_IMAGEMEMXFER{};
    transfer->Compression = TWCP_NONE;
    transfer->BytesPerRow = image->bytesPerRow();
    transfer->Columns = TW_UINT32(image->width());
    transfer->Rows = TW_UINT32(image->length());
    transfer->BytesWritten = written;
    transfer->Memory.Length = size;
    transfer->Memory.TheMem = buffer;
    return transfer;
  } catch (...) {
    return nullptr;
  }
}

DCA_EXPORT void DcaDestroyMemXfer(TW_IMAGEMEMXFER** transfer) {
  if (!transfer) return;
  delete *transfer;
  *transfer = nullptr;
}

DCA_EXPORT TW_MEMREF DcaGetNativeImage(HWND) { return nullptr; }
