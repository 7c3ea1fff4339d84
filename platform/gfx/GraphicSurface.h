#pragma once
// Inside the layer: the definition of IGraphicSurface. The image is in Qt's
// top-left form; the framework's row r of a height-h surface is image row
// h - 1 - r.
//
// Threads: any thread may draw; `lock` guards the image. After drawing,
// `changed` is called (without the lock) with the rectangle touched, in
// image coordinates; a window's surface then updates the screen on the GUI
// thread without waiting.
#include <functional>
#include <mutex>

#include <QImage>
#include <QRect>

#include "platform/base/IRectangle.h"
#include "platform/gfx/IGraphicSurface.h"

class IGraphicSurface {
public:
  QImage image;
  std::mutex lock;
  std::function<void(const QRect&)> changed;

  // A lower-left rectangle in image coordinates.
  QRect toImage(const IRectangle& rect) const {
    return QRect(rect.minX(), image.height() - rect.maxY(), rect.width(), rect.height());
  }
  IRectangle fromImage(const QRect& rect) const {
    return IRectangle(rect.left(), image.height() - rect.top() - rect.height(), rect.left() + rect.width(),
                      image.height() - rect.top());
  }
  void notifyChanged(const QRect& rect) {
    if (changed) changed(rect);
  }
};
