/*
 * Shows a bitmap in a QLabel. Constructors and setBitmap work in two stages: the calling thread
 * first produces a QImage from a resource or a bitmap object, then the GUI thread turns it into
 * the label's pixmap. The size is asked of that pixmap, so the control stores no image of its own.
 */
#include "platform/ui/IBitmapControl.h"

#include <mutex>

#include <QLabel>
#include <QPixmap>

#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/Surface.h"
#include "platform/ui/ControlSupport.h"

namespace {
// Bytes that Qt cannot decode give a null image, which leaves the label without a picture.
QImage resourceImage(uint32_t bitmapId) {
  ImageResource resource = userResourceLibrary().loadBitmap(bitmapId);
  return QImage::fromData(resource.bytes.data(), static_cast<int>(resource.bytes.size()));
}

// A null or error handle gives a null image. The deep copy is taken under the surface's lock, so
// later drawing into the bitmap does not reach the control.
QImage objectImage(HBITMAP bitmap) {
  if (!bitmap || bitmap == HBM_ERROR) return QImage();
  std::lock_guard<std::mutex> guard(bitmap->surface.lock);
  return bitmap->surface.image.copy();
}

// Must run on the GUI thread, because QPixmap belongs there while QImage does not.
void showImage(QLabel* label, const QImage& image) { label->setPixmap(QPixmap::fromImage(image)); }
}  // namespace

void IBitmapControl::make(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const Style& style) {
  auto* label = new QLabel(parentWidgetOf(parent));
  label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  adopt(label, "IBitmapControl", id, parent, owner, rect, style);
}

IBitmapControl::IBitmapControl(uint32_t id, IWindow* parent, IWindow* owner, uint32_t bitmapId,
                               const IRectangle& rect, const Style& style) {
  // Loaded before the widget is made, so an exception for a missing id leaves no label behind.
  QImage image = resourceImage(bitmapId);
  runOnGuiThread([&] {
    make(id, parent, owner, rect, style);
    showImage(controlWidget<QLabel>(*this), image);
  });
}

IBitmapControl::IBitmapControl(uint32_t id, IWindow* parent, IWindow* owner, HBITMAP bitmap, const IRectangle& rect,
                               const Style& style) {
  QImage image = objectImage(bitmap);
  runOnGuiThread([&] {
    make(id, parent, owner, rect, style);
    showImage(controlWidget<QLabel>(*this), image);
  });
}

IBitmapControl& IBitmapControl::setBitmap(uint32_t bitmapId) {
  QImage image = resourceImage(bitmapId);
  withControl<QLabel>(*this, [&](QLabel* label) { showImage(label, image); });
  return *this;
}

IBitmapControl& IBitmapControl::setBitmap(HBITMAP bitmap) {
  QImage image = objectImage(bitmap);
  withControl<QLabel>(*this, [&](QLabel* label) { showImage(label, image); });
  return *this;
}

ISize IBitmapControl::bitmapSize() const {
  // With no picture the pixmap is null and the size is 0 by 0.
  return askControl<QLabel>(*this, ISize(), [](QLabel* label) {
    QPixmap pixmap = label->pixmap();
    return ISize(pixmap.width(), pixmap.height());
  });
}
