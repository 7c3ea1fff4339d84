#pragma once
// Inside the layer only (includes Qt): the pixels that presentation spaces
// draw into, what the graphics handles are, and the one conversion between
// the lower-left coordinates and device-independent bitmaps of the API and
// QImage's top-down rows.
#include <functional>
#include <mutex>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include "platform/base/IPoint.h"
#include "platform/base/IRectangle.h"
#include "platform/gfx/Gpi.h"

class IFont;

// Row r of a surface of height h is Qt row h - 1 - r.
inline QPoint toQt(const IPoint& p, int height) { return QPoint(p.x(), height - 1 - p.y()); }
inline QRect toQt(const IRectangle& r, int height) {
  return QRect(r.minX(), height - r.maxY(), r.width(), r.height());
}
inline IPoint fromQt(const QPoint& p, int height) { return IPoint(p.x(), height - 1 - p.y()); }
inline IRectangle fromQt(const QRect& r, int height) {
  return IRectangle(r.left(), height - r.top() - r.height(), r.left() + r.width(), height - r.top());
}

// A bitmap of a memory presentation space or a window's backing image, in
// Qt's top-down form.
//
// Threads: any thread may draw; `lock` guards `image`. After drawing, the
// drawer calls changed() (without the lock) with the rectangle it touched in
// image coordinates; a window's surface then updates the screen on the GUI
// thread without waiting.
class IGraphicSurface {
public:
  QImage image;
  std::mutex lock;
  std::function<void(const QRect&)> onChange;

  void changed(const QRect& rect) const {
    if (onChange && !rect.isEmpty()) onChange(rect);
  }
};

struct GpiBitmap {
  IGraphicSurface surface;
  uint16_t bitCount = 0;
  PresSpace* selectedInto = nullptr;
};

// A device that paints its own pages (a printer's): a presentation space on
// its context draws there instead of into a surface.
class PageDevice {
public:
  virtual ~PageDevice() = default;
  // The page's height in device pixels, for the one row flip.
  virtual int pageHeight() const = 0;
  // Draws `from` of `source` into `target` (Qt coordinates of the page).
  // False, with the last error set, when the page cannot take it.
  virtual bool drawImage(const QRectF& target, const QImage& source, const QRectF& from,
                         QPainter::CompositionMode mode) = 0;
};

// A memory device context; printer contexts derive from it.
struct DeviceContext {
  virtual ~DeviceContext() = default;
  PresSpace* ps = nullptr;
  // The page a presentation space on the context paints; null: none.
  virtual PageDevice* page() { return nullptr; }
};

// A presentation space draws into `surface`: the bitmap selected into a
// memory presentation space, or a window's backing image. A window's spaces
// belong to the window (`window` set): the one it hands out for drawing at
// any moment, and the one of a paint event, which is clipped to the
// rectangle to paint and tells nobody of its drawing (the paint copies that
// rectangle to the screen when the handlers are done).
struct PresSpace {
  IGraphicSurface* surface = nullptr;
  DeviceContext* dc = nullptr;
  GpiBitmap* bitmap = nullptr;
  SIZEL size{0, 0};
  bool window = false;
  bool quiet = false;
  bool clipped = false;
  // In image coordinates, while `clipped`.
  QRegion clip;
  // A graphic context's clip rectangle (image coordinates), narrowing
  // `clip` further while `narrowed`.
  bool narrowed = false;
  QRect narrow;

  // The part of the surface that drawing may touch.
  QRegion drawable() const {
    QRegion area(surface->image.rect());
    if (clipped) area &= clip;
    return narrowed ? area & narrow : area;
  }
  // A painter on the surface (its lock held by the caller), clipped.
  void clipPainter(QPainter& painter) const { painter.setClipRegion(drawable()); }
  // Tells the surface of drawing inside `rect` (image coordinates, already
  // cut to drawable() under the lock); called without the lock.
  void changed(const QRect& rect) const {
    if (!quiet) surface->changed(rect);
  }
};

// The Qt font that draws and measures `font`.
QFont toQFont(const IFont& font);

// A top-down copy of a device-independent bitmap (1, 8, 24 or 32 bits a
// pixel, palette from the info block); a null image for another depth or a
// size Qt cannot hold.
QImage imageFromBits(const void* bits, const BITMAPINFO2* info);
// Rows firstRow .. firstRow + rows - 1 (lower-left numbering) of `image`
// into `buffer` in the format of `info`, clipped to both; the rows written.
int32_t imageToBits(const QImage& image, int32_t firstRow, int32_t rows, unsigned char* buffer,
                    const BITMAPINFO2* info);
