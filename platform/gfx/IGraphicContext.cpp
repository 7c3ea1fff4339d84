#include "platform/gfx/IGraphicContext.h"

#include <mutex>

#include <QPainter>

#include "platform/gfx/Surface.h"

namespace {
QColor toQt(const IColor& color) { return QColor(color.redMix(), color.greenMix(), color.blueMix()); }

QPainter::CompositionMode compositionOf(IGraphicContext::MixMode mode) {
  switch (mode) {
    case IGraphicContext::exclusiveOr: return QPainter::RasterOp_SourceXorDestination;
    case IGraphicContext::invert: return QPainter::RasterOp_NotDestination;
    default: return QPainter::CompositionMode_Source;
  }
}

// Runs `draw` with a painter on the presentation space's surface (under its
// guard) and the surface's height; nothing without a surface.
template <class Draw>
void paint(HPS ps, IGraphicContext::MixMode mode, Draw draw) {
  if (!ps) return;
  std::unique_lock<std::mutex> lock;
  if (ps->guard) lock = std::unique_lock<std::mutex>(*ps->guard);
  if (!ps->surface || ps->surface->isNull()) return;
  QPainter painter(ps->surface);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setCompositionMode(compositionOf(mode));
  draw(painter, ps->surface->height());
}
}  // namespace

IGraphicContext::IGraphicContext(HPS ps) : ps_(ps) {}

IGraphicContext& IGraphicContext::drawLine(const IPoint& from, const IPoint& to) {
  paint(ps_, mix_, [&](QPainter& painter, int height) {
    painter.setPen(QPen(toQt(pen_), penWidth_ <= 1 ? 0 : penWidth_));
    painter.drawLine(::toQt(from, height), ::toQt(to, height));
  });
  return *this;
}

IGraphicContext& IGraphicContext::drawRectangle(const IRectangle& rectangle) {
  if (rectangle.isEmpty()) return *this;
  paint(ps_, mix_, [&](QPainter& painter, int height) {
    // The frame is drawn as strips that overlap neither each other nor the
    // filled inside, so every pixel is mixed once (exclusive-or twice
    // restores the surface).
    auto area = [&](int32_t xa, int32_t ya, int32_t xb, int32_t yb, const QColor& color) {
      if (xa < xb && ya < yb) painter.fillRect(QRect(xa, height - yb, xb - xa, yb - ya), color);
    };
    const int32_t border = operation_ == fill ? 0 : static_cast<int32_t>(std::max<uint32_t>(penWidth_, 1));
    const int32_t x0 = rectangle.minX(), y0 = rectangle.minY(), x1 = rectangle.maxX(), y1 = rectangle.maxY();
    const int32_t left = x0 + std::min(border, rectangle.width());
    const int32_t right = std::max(left, x1 - border);
    const int32_t bottom = y0 + std::min(border, rectangle.height());
    const int32_t top = std::max(bottom, y1 - border);
    if (operation_ != frame) area(left, bottom, right, top, toQt(fill_));
    if (border == 0) return;
    const QColor pen = toQt(pen_);
    area(x0, y0, x1, bottom, pen);
    area(x0, top, x1, y1, pen);
    area(x0, bottom, left, top, pen);
    area(right, bottom, x1, top, pen);
  });
  return *this;
}
