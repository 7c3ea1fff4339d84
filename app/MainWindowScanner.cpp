// Scanning through the scanner interface library: loading it, select
// source and acquire, and each image it delivers made a new picture.
#include <algorithm>
#include <optional>

#include "app/AppModel.h"
#include "app/MainWindow.h"
#include "app/TwainLibrary.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/base/IException.h"
#include "platform/system/DosMemory.h"
#include "platform/ui/WinMessage.h"

namespace {
constexpr const char* kUnit = "MainWindow";

// The buffer of one transfer, freed however the transfer ends.
class ScanBuffer {
public:
  explicit ScanBuffer(uint64_t size) : bytes_(static_cast<uint8_t*>(allocMem(size, true))) {}
  ~ScanBuffer() { DosFreeMem(bytes_); }
  ScanBuffer(const ScanBuffer&) = delete;
  ScanBuffer& operator=(const ScanBuffer&) = delete;
  uint8_t* bytes() const { return bytes_; }

private:
  uint8_t* bytes_;
};
}  // namespace

void MainWindow::loadTwainLibrary() {
  try {
    if (model_) twain_ = std::make_unique<TwainLibrary>(model_->programDirectory());
  } catch (IException&) {
    // Without the library the program has no scanner; nothing is said.
  }
  enableScannerSubmenu();
  if (!twain_) return;
  twain_->DcaInitialize(&twain_->identity(), handle().asUnsigned());
  setMessageHook([this](const QMSG& message) {
    const DCA_MSG offered{message.hwnd, message.msg, message.mp1, message.mp2, message.time, message.ptl};
    return twain_->DcaProcessDCMessage(&offered, scannerEventWindow()->handle().asUnsigned()) != 0;
  });
}

void MainWindow::unloadTwainLibrary() {
  if (!twain_) return;
  WinStopTimer(WinQueryAnchorBlock(), handle().asUnsigned(), DCA_TIMER_ID);
  setMessageHook({});
  twain_.reset();
}

void MainWindow::selectScannerSource() {
  if (twain_ && twain_->DcaOpenDSM() == 1) twain_->DcaSelectDS();
}

void MainWindow::acquire() {
  if (!twain_) return;
  WinStartTimer(WinQueryAnchorBlock(), handle().asUnsigned(), DCA_TIMER_ID, DCA_TIMER_PERIOD);
  twain_->DcaAcquire();
}

void MainWindow::scanTransferEnded() {
  if (!twain_) return;
  if (twain_->DcaQueryPendingImages()) twain_->DcaEnableDS(0);
  else WinStopTimer(WinQueryAnchorBlock(), handle().asUnsigned(), DCA_TIMER_ID);
}

void MainWindow::dropScannedImage() {
  TW_IMAGEMEMXFER* transfer = twain_->DcaGetMemImage(nullptr, 0, scannerEventWindow()->handle().asUnsigned());
  twain_->DcaDestroyMemXfer(&transfer);
}

void MainWindow::transferScannedImage() {
  if (!twain_ || !model_) return;
  // An image left in the library would stay pending and the acquisition
  // would never end: every image is fetched, also one that is not kept.
  if (model_->pictureCount() >= AppModel::kMaxPictures) {
    dropScannedImage();
    setStatusText(kPictureLimitString);
    return;
  }
  TW_PALETTE8 palette{};
  TW_IMAGEINFO info{};
  twain_->DcaQueryPalette(&palette);
  twain_->DcaQueryImageInfo(&info);
  const uint64_t size = scanBufferSize(info);
  if (size == 0) {
    dropScannedImage();
    return;
  }
  const IExceptionLocation location = ILOCATION(kUnit, "MainWindow::transferScannedImage()");
  std::optional<ScanBuffer> buffer;
  try {
    if (size > UINT32_MAX || !memoryAvailable(size)) throwMessage<IOutOfMemory>(8, location);
    buffer.emplace(size);
  } catch (IException&) {
    dropScannedImage();
    throw;
  }
  TW_IMAGEMEMXFER* transfer =
      twain_->DcaGetMemImage(buffer->bytes(), uint32_t(size), scannerEventWindow()->handle().asUnsigned());
  Picture* picture = nullptr;
  try {
    if (transfer) {
      // The picture reads no further than the buffer, whatever the
      // library says it wrote.
      TW_IMAGEMEMXFER delivered = *transfer;
      delivered.BytesWritten = uint32_t(std::min<uint64_t>(delivered.BytesWritten, size));
      picture = new Picture(info, delivered, palette, buffer->bytes(), model_->toolLock());
      if (!showMadePicture(picture)) delete picture;
    }
  } catch (IException&) {
    // A picture the transfer does not make is dropped silently.
    if (picture) destroyPicture(picture);
  }
  twain_->DcaDestroyMemXfer(&transfer);
}
