#pragma once
// Inside the layer only (includes Qt): what the graphics handles are, and
// the one conversion between the lower-left coordinates and device-
// independent bitmaps of the API and QImage's top-down rows.
#include <mutex>

#include <QImage>
#include <QPoint>
#include <QRect>

#include "platform/base/IPoint.h"
#include "platform/base/IRectangle.h"
#include "platform/gfx/Gpi.h"

struct GpiBitmap {
  QImage image;
  uint16_t bitCount = 0;
  PresSpace* selectedInto = nullptr;
};

struct DeviceContext {
  PresSpace* ps = nullptr;
};

// A presentation space draws into `surface`: the bitmap selected into a
// memory presentation space, or a window's backing image. `guard`, when
// set, is held for every drawing call (a backing image that the main thread
// copies to the screen).
struct PresSpace {
  QImage* surface = nullptr;
  std::mutex* guard = nullptr;
  DeviceContext* dc = nullptr;
  GpiBitmap* bitmap = nullptr;
  SIZEL size{0, 0};
};

// Row r of a surface of height h is Qt row h - 1 - r.
inline QPoint toQt(const IPoint& p, int height) { return QPoint(p.x(), height - 1 - p.y()); }
inline QRect toQt(const IRectangle& r, int height) {
  return QRect(r.minX(), height - r.maxY(), r.width(), r.height());
}

// A top-down copy of a device-independent bitmap (1, 8, 24 or 32 bits a
// pixel, palette from the info block); a null image for another depth or a
// size Qt cannot hold.
QImage imageFromBits(const void* bits, const BITMAPINFO2* info);
// Rows firstRow .. firstRow + rows - 1 (lower-left numbering) of `image`
// into `buffer` in the format of `info`, clipped to both; the rows written.
int32_t imageToBits(const QImage& image, int32_t firstRow, int32_t rows, unsigned char* buffer,
                    const BITMAPINFO2* info);
