// Pictures read and written through the file-format plug-ins: the pixels
// move one at a time between the picture and the transfer buffer. Samples
// cross as bytes; a picture of 65535 levels is scaled each way.
#include <algorithm>

#include "imagestore/Vore.h"
#include "picture/FilePlugIn.h"
#include "picture/NativeDocument.h"
#include "picture/Picture.h"

namespace {

constexpr uint32_t kDefaultResolution = 120;
// Rows between two looks at a stop request (and, while loading, two
// progress reports).
constexpr int32_t kProgressRows = 256;

const FilePlugIn& plugInFor(const char* name, uint32_t message, const IExceptionLocation& location) {
  const FilePlugIn* record = FilePlugIn::findByFileName(name);
  if (!record) throwMessage<IAccessError>(message, location);
  return *record;
}

}  // namespace

void Picture::loadBitmap() {
  setHasFileName(true);
  try {
    const IExceptionLocation location = ILOCATION("Picture", "Picture::loadBitmap()");
    const FilePlugIn& record = plugInFor(name(), 4, location);
    FilePlugIn::checkReadMemory(size().width(), size().height());
    FileImageBuffer image(size().width(), size().height(), record.interfaceVersion());
    int32_t fileResolution = int32_t(resolution());
    checkTransferStopped();
    // The read fills the first half of the progress, the rows taken from it
    // the second.
    const int32_t height = image.height();
    int32_t told = -kProgressRows;
    record.read(IString(name()), image, fileResolution, [&](int32_t rows) {
      if (fileTransferStopped()) return false;
      if (rows - told >= kProgressRows) {
        told = rows;
        progress(rows, 2 * height);
      }
      return true;
    });
    checkTransferStopped();
    const uint32_t m = maxValue();
    const bool withAlpha = image.version() == FP_VERSION_RGBA;
    for (int32_t y = 0; y < height; ++y) {
      if (y % kProgressRows == 0) {
        checkTransferStopped();
        progress(height + y, 2 * height);
      }
      const uint8_t* pixel = image.row(y);
      for (int32_t x = 0; x < image.width(); ++x, pixel += image.bytesPerPixel())
        setCurrentPixel(IPoint(x, y), PixelColor{byteToSample(pixel[0], m), byteToSample(pixel[1], m),
                                                 byteToSample(pixel[2], m), withAlpha ? byteToSample(pixel[3], m) : m});
    }
    // The display a band at a time, with a look at a stop request between.
    for (int32_t y = 0; y < height; y += kProgressRows) {
      checkTransferStopped();
      updateDisplay(IRectangle(0, y, image.width(), std::min(y + kProgressRows, height)), nullptr);
    }
    checkTransferStopped();
    currentSheet()->makeThumbnail();
    setResolution(fileResolution > 0 ? uint32_t(fileResolution) : kDefaultResolution);
  } catch (IException&) {
    postEvent(kEventLoadFailed);
    return;
  } catch (const TransferStopped&) {
    postEvent(kEventLoadFailed);
    return;
  }
  progress(0, 1);
  postEvent(kEventLoaded);
}

bool Picture::saveBitmap() {
  try {
    const IString title = savedFileTitle(name());
    const FilePlugIn* record = FilePlugIn::findByFileName(name());
    if (!record) return false;
    setHasFileName(true);
    progress(0, 1);
    FileImageBuffer image(size().width(), size().height(), record->interfaceVersion());
    // The picture as it looks, with the alpha of its coverage; neither the
    // display's mask tint nor its zero alpha.
    const uint32_t m = maxValue();
    const bool withAlpha = image.version() == FP_VERSION_RGBA;
    for (int32_t y = 0; y < image.height(); ++y) {
      if (y % kProgressRows == 0) checkTransferStopped();
      uint8_t* pixel = image.row(y);
      for (int32_t x = 0; x < image.width(); ++x, pixel += image.bytesPerPixel()) {
        PixelColor c;
        getCompositePixel(IPoint(x, y), c);
        pixel[0] = sampleToByte(c.blue, m);
        pixel[1] = sampleToByte(c.green, m);
        pixel[2] = sampleToByte(c.red, m);
        if (withAlpha) pixel[3] = sampleToByte(c.alpha, m);
      }
    }
    progress(1, 2);
    checkTransferStopped();
    record->write(IString(name()), image, int32_t(resolution()));
    progress(2, 2);
    showSavedFile(name(), title, size(), [this](const IPoint& point, PixelColor& out) { getVisiblePixel(point, out); });
  } catch (IException& e) {
    // A file that cannot be used at all is told, as the native writer does.
    if (e.errorId() == 2) showProductMessage(e);
    postEvent(kEventSaveFailed);
    return false;
  } catch (const TransferStopped&) {
    postEvent(kEventSaveFailed);
    return false;
  }
  setModified(false);
  progress(0, 1);
  postEvent(kEventSaved);
  return true;
}
