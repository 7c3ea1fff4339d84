#include "platform/gfx/IGraphicContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QPolygonF>

#include "platform/gfx/GuiError.h"
#include "platform/gfx/Surface.h"
#include "platform/system/WinError.h"
#include "platform/ui/IWindow.h"

namespace {
QColor toQt(const IColor& color) { return QColor(color.redMix(), color.greenMix(), color.blueMix()); }

QPainter::CompositionMode compositionOf(IGraphicContext::MixMode mode) {
  switch (mode) {
    case IGraphicContext::exclusiveOr: return QPainter::RasterOp_SourceXorDestination;
    case IGraphicContext::invert: return QPainter::RasterOp_NotDestination;
    default: return QPainter::CompositionMode_Source;
  }
}

// The centre of pixel p in Qt's coordinates: lines and outlines through
// pixel centres light exactly the pixels they name.
QPointF pixelCentre(const IPoint& p, int height) { return QPointF(p.x() + 0.5, height - p.y() - 0.5); }

// Runs `draw` with a painter on the presentation space's surface, under the
// surface's lock and inside the space's clip; `draw` answers the rectangle
// it may have touched (image coordinates), which is then announced. Nothing
// happens without a surface.
template <class Draw>
void paint(HPS ps, IGraphicContext::MixMode mode, Draw draw) {
  if (!ps || !ps->surface) return;
  QRect touched;
  {
    std::lock_guard<std::mutex> lock(ps->surface->lock);
    QImage& image = ps->surface->image;
    if (image.isNull()) return;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    ps->clipPainter(painter);
    painter.setCompositionMode(compositionOf(mode));
    touched = draw(painter, image.height()) & ps->drawable().boundingRect();
  }
  ps->changed(touched);
}

uint32_t lineWidth(uint32_t penWidth) { return std::max<uint32_t>(penWidth, 1); }

// The pixels of a one-pixel line from a to b, both ends included
// (Bresenham), in Qt's coordinates, appended to `out`.
void appendLinePixels(const IPoint& a, const IPoint& b, int height, QPolygon& out) {
  int64_t x = a.x(), y = a.y();
  const int64_t dx = std::abs(int64_t{b.x()} - x), dy = -std::abs(int64_t{b.y()} - y);
  const int64_t sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
  int64_t error = dx + dy;
  for (;;) {
    out << QPoint(static_cast<int>(x), static_cast<int>(height - 1 - y));
    if (x == b.x() && y == b.y()) break;
    const int64_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

// Lights each pixel once, so that exclusive-or and invert outlines show
// their corners too.
void drawPixels(QPainter& painter, QPolygon pixels, const IColor& color) {
  std::sort(pixels.begin(), pixels.end(), [](const QPoint& l, const QPoint& r) {
    return l.y() != r.y() ? l.y() < r.y() : l.x() < r.x();
  });
  pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
  painter.setPen(QPen(toQt(color), 0));
  painter.drawPoints(pixels);
}

// A cosmetic pen for one-pixel lines, else a pen of that width.
QPen penOf(const IColor& color, uint32_t width) {
  QPen pen(toQt(color), width <= 1 ? 0 : width);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

// The pixels a figure through `bounds` may reach with a pen of `width`.
QRect reach(const QRectF& bounds, uint32_t width) {
  const qreal grow = lineWidth(width) / 2.0 + 1;
  return bounds.adjusted(-grow, -grow, grow, grow).toAlignedRect();
}

// Steps that follow a cubic segment closely enough for one-pixel lines: one
// per two pixels of its control polygon, at most 4096.
int bezierSteps(const IPoint& p0, const IPoint& p1, const IPoint& p2, const IPoint& p3) {
  auto length = [](const IPoint& a, const IPoint& b) {
    return std::hypot(double(b.x()) - a.x(), double(b.y()) - a.y());
  };
  const double polygon = length(p0, p1) + length(p1, p2) + length(p2, p3);
  return int(std::clamp(std::ceil(polygon / 2.0), 1.0, 4096.0));
}

IPoint bezierPoint(const IPoint& p0, const IPoint& p1, const IPoint& p2, const IPoint& p3, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return IPoint(static_cast<int32_t>(std::lround(a * p0.x() + b * p1.x() + c * p2.x() + d * p3.x())),
                static_cast<int32_t>(std::lround(a * p0.y() + b * p1.y() + c * p2.y() + d * p3.y())));
}
}  // namespace

IGraphicTransform IGraphicTransform::rotation(double radians) {
  const int32_t c = static_cast<int32_t>(std::cos(radians) * 65536.0);
  const int32_t s = static_cast<int32_t>(std::sin(radians) * 65536.0);
  return {c, s, -s, c, 0, 0};
}

IGraphicContext& IGraphicContext::setModelTransform(const IGraphicTransform& t) {
  model_[0] = t.m11 / 65536.0;
  model_[1] = t.m12 / 65536.0;
  model_[2] = t.m21 / 65536.0;
  model_[3] = t.m22 / 65536.0;
  model_[4] = t.m31;
  model_[5] = t.m32;
  identity_ = t == IGraphicTransform();
  return *this;
}

IGraphicContext& IGraphicContext::addModelTransform(const IGraphicTransform& t) {
  const double b11 = t.m11 / 65536.0, b12 = t.m12 / 65536.0, b21 = t.m21 / 65536.0, b22 = t.m22 / 65536.0;
  const double* a = model_;
  const double m[6] = {b11 * a[0] + b21 * a[1],        b12 * a[0] + b22 * a[1],
                       b11 * a[2] + b21 * a[3],        b12 * a[2] + b22 * a[3],
                       b11 * a[4] + b21 * a[5] + t.m31, b12 * a[4] + b22 * a[5] + t.m32};
  std::copy(m, m + 6, model_);
  identity_ = m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1 && m[4] == 0 && m[5] == 0;
  return *this;
}

IPoint IGraphicContext::transformed(const IPoint& p) const {
  if (identity_) return p;
  const double x = p.x(), y = p.y();
  return IPoint(static_cast<int32_t>(std::lround(model_[0] * x + model_[2] * y + model_[4])),
                static_cast<int32_t>(std::lround(model_[1] * x + model_[3] * y + model_[5])));
}

IGraphicContext::IGraphicContext(HPS ps) : ps_(ps) {}

IGraphicContext::IGraphicContext(const IWindowHandle& window) : ps_(nullptr) {
  IWindow* target = IWindow::windowWithHandle(window);
  ps_ = target ? target->presSpace() : nullptr;
  if (!ps_) {
    WinSetLastError(PMERR_INV_HWND);
    throwGuiError("WinGetPS", ILOCATION("IGraphicContext", "IGraphicContext::IGraphicContext(const IWindowHandle&)"));
  }
}

IGraphicContext& IGraphicContext::drawLine(const IPoint& lineFrom, const IPoint& lineTo) {
  const IPoint from = transformed(lineFrom), to = transformed(lineTo);
  paint(ps_, mix_, [&](QPainter& painter, int height) {
    const QPointF a = pixelCentre(from, height), b = pixelCentre(to, height);
    if (penWidth_ <= 1) {
      QPolygon pixels;
      appendLinePixels(from, to, height, pixels);
      drawPixels(painter, pixels, pen_);
    } else {
      QPen pen = penOf(pen_, penWidth_);
      pen.setCapStyle(Qt::SquareCap);
      painter.setPen(pen);
      painter.drawLine(a, b);
    }
    return reach(QRectF(a, b).normalized(), penWidth_);
  });
  return *this;
}

IGraphicContext& IGraphicContext::drawRectangle(const IRectangle& box) {
  if (box.isEmpty()) return *this;
  IRectangle rectangle = box;
  if (!identity_) {
    // The corner pixels go through the transform, as points do.
    const IPoint a = transformed(IPoint(box.minX(), box.minY()));
    const IPoint b = transformed(IPoint(box.maxX() - 1, box.maxY() - 1));
    const bool upright = (model_[1] == 0 && model_[2] == 0) || (model_[0] == 0 && model_[3] == 0);
    if (!upright) {
      const IPoint c = transformed(IPoint(box.minX(), box.maxY() - 1));
      const IPoint d = transformed(IPoint(box.maxX() - 1, box.minY()));
      const double saved[6] = {model_[0], model_[1], model_[2], model_[3], model_[4], model_[5]};
      resetModelTransform();
      drawPolygon({a, c, b, d});
      std::copy(saved, saved + 6, model_);
      identity_ = false;
      return *this;
    }
    rectangle = IRectangle(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()) + 1,
                           std::max(a.y(), b.y()) + 1);
  }
  paint(ps_, mix_, [&](QPainter& painter, int height) {
    // The frame is drawn as strips that overlap neither each other nor the
    // filled inside, so every pixel is mixed once (exclusive-or twice
    // restores the surface).
    auto area = [&](int32_t xa, int32_t ya, int32_t xb, int32_t yb, const QColor& color) {
      if (xa < xb && ya < yb) painter.fillRect(QRect(xa, height - yb, xb - xa, yb - ya), color);
    };
    const int32_t border = operation_ == fill ? 0 : static_cast<int32_t>(lineWidth(penWidth_));
    const int32_t x0 = rectangle.minX(), y0 = rectangle.minY(), x1 = rectangle.maxX(), y1 = rectangle.maxY();
    const int32_t left = x0 + std::min(border, rectangle.width());
    const int32_t right = std::max(left, x1 - border);
    const int32_t bottom = y0 + std::min(border, rectangle.height());
    const int32_t top = std::max(bottom, y1 - border);
    if (operation_ != frame) area(left, bottom, right, top, toQt(fill_));
    if (border > 0) {
      const QColor pen = toQt(pen_);
      area(x0, y0, x1, bottom, pen);
      area(x0, top, x1, y1, pen);
      area(x0, bottom, left, top, pen);
      area(right, bottom, x1, top, pen);
    }
    return toQt(rectangle, height);
  });
  return *this;
}

IGraphicContext& IGraphicContext::drawPolygon(const IPointArray& corners) {
  if (corners.empty()) return *this;
  IPointArray points = corners;
  for (IPoint& p : points) p = transformed(p);
  paint(ps_, mix_, [&](QPainter& painter, int height) {
    QPolygonF polygon;
    for (const IPoint& p : points) polygon << pixelCentre(p, height);
    if (operation_ != frame) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(toQt(fill_));
      painter.drawPolygon(polygon, Qt::OddEvenFill);
    }
    if (operation_ != fill) {
      if (penWidth_ <= 1) {
        QPolygon pixels;
        for (std::size_t i = 0; i < points.size(); ++i)
          appendLinePixels(points[i], points[(i + 1) % points.size()], height, pixels);
        drawPixels(painter, pixels, pen_);
      } else {
        painter.setPen(penOf(pen_, penWidth_));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(polygon);
      }
    }
    return reach(polygon.boundingRect(), penWidth_);
  });
  return *this;
}

IGraphicContext& IGraphicContext::drawPolyBezier(const IPointArray& points) {
  if (points.size() < 4) return *this;
  IPointArray p(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) p[i] = transformed(points[i]);
  paint(ps_, mix_, [&](QPainter& painter, int height) {
    QPolygon pixels;
    for (std::size_t i = 0; i + 3 < p.size(); i += 3) {
      const int steps = bezierSteps(p[i], p[i + 1], p[i + 2], p[i + 3]);
      IPoint last = p[i];
      for (int k = 1; k <= steps; ++k) {
        const IPoint next = k == steps ? p[i + 3] : bezierPoint(p[i], p[i + 1], p[i + 2], p[i + 3], double(k) / steps);
        appendLinePixels(last, next, height, pixels);
        last = next;
      }
    }
    drawPixels(painter, pixels, pen_);
    return pixels.boundingRect().adjusted(-1, -1, 1, 1);
  });
  return *this;
}

IGraphicContext& IGraphicContext::setClipRegion(const IRectangle& rectangle) {
  if (!ps_ || !ps_->surface) return *this;
  std::lock_guard<std::mutex> lock(ps_->surface->lock);
  ps_->narrowed = true;
  ps_->narrow = ::toQt(rectangle, ps_->surface->image.height());
  return *this;
}

IGraphicContext& IGraphicContext::clearClipRegion() {
  if (!ps_ || !ps_->surface) return *this;
  std::lock_guard<std::mutex> lock(ps_->surface->lock);
  ps_->narrowed = false;
  return *this;
}

IGraphicContext& IGraphicContext::drawString(const IString& text, const IPoint& textAt) {
  if (text.isEmpty()) return *this;
  const IPoint at = transformed(textAt);
  paint(ps_, mix_, [&](QPainter& painter, int height) {
    QFont font = toQFont(font_);
    // Blended edges would not come back under exclusive-or or invert.
    if (mix_ != overPaint) font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(toQt(pen_));
    const QString string = QString::fromUtf8(text.c_str());
    // The baseline lies below the row of `at` in Qt's coordinates, so the
    // glyphs stand on that row.
    const QPoint origin(at.x(), height - at.y());
    painter.drawText(origin, string);
    return QFontMetrics(font).boundingRect(string).translated(origin).adjusted(-2, -2, 2, 2);
  });
  return *this;
}
