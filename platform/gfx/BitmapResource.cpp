#include "platform/gfx/BitmapResource.h"

#include <mutex>
#include <vector>

#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/GuiError.h"
#include "platform/gfx/Surface.h"
#include "platform/system/WinError.h"

namespace {
HBITMAP bitmapOf(const QImage& image) {
  auto* bitmap = new GpiBitmap;
  bitmap->bitCount = 24;
  bitmap->surface.image = image.convertToFormat(QImage::Format_BGR888);
  return bitmap;
}
}  // namespace

HBITMAP loadBitmap(uint32_t id, const IResourceLibrary* library) {
  const ImageResource resource = (library ? *library : userResourceLibrary()).loadBitmap(id);
  QImage image;
  image.loadFromData(resource.bytes.data(), static_cast<int>(resource.bytes.size()));
  if (image.isNull()) {
    WinSetLastError(PMERR_INV_INFO_TABLE);
    throwGuiError("GpiLoadBitmap", ILOCATION("BitmapResource", "loadBitmap(uint32_t, const IResourceLibrary*)"));
  }
  return bitmapOf(image);
}

HBITMAP loadBitmapFile(const char* path) {
  QImage image;
  if (!path || !image.load(QString::fromUtf8(path)) || image.isNull()) return nullptr;
  return bitmapOf(image);
}

int32_t GpiWCBitBlt(HPS ps, HBITMAP bitmap, int32_t count, const POINTL* points, int32_t rop, uint32_t options) {
  if (!bitmap) {
    WinSetLastError(PMERR_INV_HBITMAP);
    return GPI_ERROR;
  }
  // The bitmap's pixels as a device-independent bitmap of its size.
  BITMAPINFO2 info{};
  std::vector<unsigned char> bits;
  {
    std::lock_guard<std::mutex> guard(bitmap->surface.lock);
    const QImage& image = bitmap->surface.image;
    info.cbFix = sizeof info;
    info.cx = static_cast<uint32_t>(image.width());
    info.cy = static_cast<uint32_t>(image.height());
    info.cPlanes = 1;
    info.cBitCount = 24;
    bits.resize(static_cast<std::size_t>(bitmapStride(24, info.cx)) * info.cy);
    if (!bits.empty()) imageToBits(image, 0, image.height(), bits.data(), &info);
  }
  return GpiDrawBits(ps, bits.data(), &info, count, points, rop, options);
}

void drawWholeBitmap(HPS ps, const LoadedBitmap& bitmap, const ISize& size, const IPoint& low, const IPoint& high,
                     const IExceptionLocation& location) {
  const POINTL points[4] = {{low.x(), low.y()}, {high.x(), high.y()}, {0, 0}, {size.width(), size.height()}};
  if (GpiWCBitBlt(ps, bitmap.get(), 4, points, ROP_SRCCOPY, BBO_IGNORE) != GPI_OK) throwGuiError("GpiWCBitBlt", location);
}
