/*
 * Turns encoded images from a resource library or a file into 24-bit bitmap objects, and draws
 * such objects by way of GpiDrawBits. The two loaders and the scaler end in bitmapOf, so a
 * successful call hands its caller a new object to free. Drawing runs from the two drawing helpers
 * through drawOrRaise, which turns a failure into an exception, to GpiWCBitBlt.
 */
#include "platform/gfx/BitmapResource.h"

#include <mutex>
#include <vector>

#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/GuiError.h"
#include "platform/gfx/Surface.h"
#include "platform/system/WinError.h"

namespace {
// bitCount and the pixel format must agree, since GpiQueryBitmapInfoHeader reports the one and
// drawing uses the other. Conversion to BGR888 drops an alpha channel.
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

HBITMAP scaledBitmap(HBITMAP bitmap, const ISize& size) {
  if (!bitmap || bitmap == HBM_ERROR || size.width() <= 0 || size.height() <= 0) return nullptr;
  QImage scaled;
  {
    // Only the read of the shared pixels needs the lock; the result is an image of its own.
    std::lock_guard<std::mutex> guard(bitmap->surface.lock);
    scaled = bitmap->surface.image.scaled(size.width(), size.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return scaled.isNull() ? nullptr : bitmapOf(scaled);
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
    // The lock must end before GpiDrawBits, which locks the target's surface: a bitmap selected
    // into `ps` is that very surface, and its mutex cannot be taken twice.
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

namespace {
// The four points of a copy: target lower-left and upper-right, source
// lower-left and upper-right.
void drawOrRaise(HPS ps, HBITMAP bitmap, const POINTL (&points)[4], int32_t rop, const IExceptionLocation& location) {
  if (GpiWCBitBlt(ps, bitmap, 4, points, rop, BBO_IGNORE) != GPI_OK) throwGuiError("GpiWCBitBlt", location);
}
}  // namespace

void drawBitmapResource(HPS ps, uint32_t id, const IPoint& target, const IRectangle& source, int32_t rop,
                        const IExceptionLocation& location) {
  const LoadedBitmap bitmap(id);
  // Target corners are inclusive, hence the - 1: a width of 10 at x 20 covers 20 to 29, so nothing
  // is stretched.
  const POINTL points[4] = {{target.x(), target.y()},
                            {target.x() + source.width() - 1, target.y() + source.height() - 1},
                            {source.minX(), source.minY()},
                            {source.maxX(), source.maxY()}};
  drawOrRaise(ps, bitmap.get(), points, rop, location);
}

void drawWholeBitmap(HPS ps, const LoadedBitmap& bitmap, const ISize& size, const IPoint& low, const IPoint& high,
                     const IExceptionLocation& location) {
  // The source's upper-right corner is exclusive, so it is the size itself.
  const POINTL points[4] = {{low.x(), low.y()}, {high.x(), high.y()}, {0, 0}, {size.width(), size.height()}};
  drawOrRaise(ps, bitmap.get(), points, ROP_SRCCOPY, location);
}
