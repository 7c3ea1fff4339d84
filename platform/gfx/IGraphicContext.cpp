#include "platform/gfx/IGraphicContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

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

// How a foreground mix (FM_...) puts the source over the destination;
// `draws` is false for leave-alone, which draws nothing.
QPainter::CompositionMode markerComposition(uint32_t mix, bool& draws) {
  draws = true;
  switch (mix) {
    case FM_OR: return QPainter::RasterOp_SourceOrDestination;
    case FM_XOR: return QPainter::RasterOp_SourceXorDestination;
    case FM_LEAVEALONE: draws = false; return QPainter::CompositionMode_Destination;
    case FM_AND: return QPainter::RasterOp_SourceAndDestination;
    case FM_SUBTRACT: return QPainter::RasterOp_NotSourceAndDestination;
    case FM_MASKSRCNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case FM_ZERO: return QPainter::RasterOp_ClearDestination;
    case FM_NOTMERGESRC: return QPainter::RasterOp_NotSourceAndNotDestination;
    case FM_NOTXORSRC: return QPainter::RasterOp_NotSourceXorDestination;
    case FM_INVERT: return QPainter::RasterOp_NotDestination;
    case FM_MERGESRCNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case FM_NOTCOPYSRC: return QPainter::RasterOp_NotSource;
    case FM_MERGENOTSRC: return QPainter::RasterOp_NotSourceOrDestination;
    case FM_NOTMASKSRC: return QPainter::RasterOp_NotSourceOrNotDestination;
    case FM_ONE: return QPainter::RasterOp_SetDestination;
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
void paint(HPS ps, QPainter::CompositionMode mode, Draw draw) {
  if (!ps || !ps->surface) return;
  QRect touched;
  {
    std::lock_guard<std::mutex> lock(ps->surface->lock);
    QImage& image = ps->surface->image;
    if (image.isNull()) return;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    ps->clipPainter(painter);
    painter.setCompositionMode(mode);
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

// The pixels of a marker centred on `centre`, in Qt's coordinates: the
// outline of a 7 x 7 square, or the default's two diagonals of that box.
void appendMarkerPixels(const IPoint& centre, uint8_t symbol, int height, QPolygon& out) {
  constexpr int32_t kReach = 3;
  const int32_t x = centre.x(), y = centre.y();
  if (symbol == MARKSYM_SQUARE) {
    appendLinePixels(IPoint(x - kReach, y - kReach), IPoint(x + kReach, y - kReach), height, out);
    appendLinePixels(IPoint(x + kReach, y - kReach), IPoint(x + kReach, y + kReach), height, out);
    appendLinePixels(IPoint(x + kReach, y + kReach), IPoint(x - kReach, y + kReach), height, out);
    appendLinePixels(IPoint(x - kReach, y + kReach), IPoint(x - kReach, y - kReach), height, out);
    return;
  }
  appendLinePixels(IPoint(x - kReach, y - kReach), IPoint(x + kReach, y + kReach), height, out);
  appendLinePixels(IPoint(x - kReach, y + kReach), IPoint(x + kReach, y - kReach), height, out);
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

// A run of columns, offsets from the left of a figure's box; empty when
// left > right.
struct Run {
  int64_t left = 1;
  int64_t right = 0;
  bool empty() const { return left > right; }
};

Run intersect(const Run& a, const Run& b) { return Run{std::max(a.left, b.left), std::min(a.right, b.right)}; }

// Row `row` (0 at the bottom) of the ellipse inscribed in a w x h block of
// pixels: the pixels whose centres lie inside or on it. In half pixels from
// the middle a centre lies at d, e with d of the parity of w - 1, and is
// inside when (d / w)^2 + (e / h)^2 <= 1, tested exactly in 128 bits.
Run ellipseRun(int64_t w, int64_t h, int64_t row) {
  using Wide = __int128;
  const int64_t e = 2 * row + 1 - h;
  const Wide ww = Wide(w) * w, hh = Wide(h) * h;
  const Wide room = ww * hh - Wide(e) * e * ww;
  if (room < 0) return Run{};
  // The largest d with d^2 h^2 <= room, from a floating estimate.
  int64_t d = static_cast<int64_t>(std::sqrt(static_cast<double>(room) / static_cast<double>(hh)));
  while (d > 0 && Wide(d) * d * hh > room) --d;
  while (Wide(d + 1) * (d + 1) * hh <= room) ++d;
  if ((w - 1 - d) & 1) --d;
  if (d < 0) return Run{};
  d = std::min(d, w - 1);
  return Run{(w - 1 - d) / 2, (w - 1 + d) / 2};
}

// The rows lo .. hi of the ellipse in a w x h box, and each row eroded
// `border` times (a pixel stays while its four neighbours are inside): what
// lies inside the frame. Rows next to lo .. hi but inside the box are not
// known and do not narrow their neighbours; the callers keep `border` rows
// of margin, so the rows they draw are exact.
struct EllipseRows {
  int64_t lo, hi;
  std::vector<Run> outer, inner;
};

EllipseRows ellipseRows(int64_t w, int64_t h, int64_t lo, int64_t hi, int64_t border) {
  EllipseRows rows{lo, hi, {}, {}};
  for (int64_t j = lo; j <= hi; ++j) rows.outer.push_back(ellipseRun(w, h, j));
  rows.inner = rows.outer;
  std::vector<Run> next(rows.inner.size());
  for (int64_t k = 0; k < border; ++k) {
    for (int64_t j = lo; j <= hi; ++j) {
      const Run& self = rows.inner[std::size_t(j - lo)];
      Run r{self.left + 1, self.right - 1};
      for (int64_t n : {j - 1, j + 1}) {
        if (n < 0 || n >= h) r = Run{};
        else if (n >= lo && n <= hi) r = intersect(r, rows.inner[std::size_t(n - lo)]);
      }
      next[std::size_t(j - lo)] = r;
    }
    std::swap(rows.inner, next);
  }
  return rows;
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
  state_.model[0] = t.m11 / 65536.0;
  state_.model[1] = t.m12 / 65536.0;
  state_.model[2] = t.m21 / 65536.0;
  state_.model[3] = t.m22 / 65536.0;
  state_.model[4] = t.m31;
  state_.model[5] = t.m32;
  state_.identity = t == IGraphicTransform();
  return *this;
}

IGraphicContext& IGraphicContext::addModelTransform(const IGraphicTransform& t) {
  const double b11 = t.m11 / 65536.0, b12 = t.m12 / 65536.0, b21 = t.m21 / 65536.0, b22 = t.m22 / 65536.0;
  const double* a = state_.model;
  const double m[6] = {b11 * a[0] + b21 * a[1],        b12 * a[0] + b22 * a[1],
                       b11 * a[2] + b21 * a[3],        b12 * a[2] + b22 * a[3],
                       b11 * a[4] + b21 * a[5] + t.m31, b12 * a[4] + b22 * a[5] + t.m32};
  std::copy(m, m + 6, state_.model);
  state_.identity = m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1 && m[4] == 0 && m[5] == 0;
  return *this;
}

IPoint IGraphicContext::transformed(const IPoint& p) const {
  if (state_.identity) return p;
  const double x = p.x(), y = p.y();
  return IPoint(static_cast<int32_t>(std::lround(state_.model[0] * x + state_.model[2] * y + state_.model[4])),
                static_cast<int32_t>(std::lround(state_.model[1] * x + state_.model[3] * y + state_.model[5])));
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
  paint(ps_, compositionOf(state_.mix), [&](QPainter& painter, int height) {
    const QPointF a = pixelCentre(from, height), b = pixelCentre(to, height);
    if (state_.penWidth <= 1) {
      QPolygon pixels;
      appendLinePixels(from, to, height, pixels);
      drawPixels(painter, pixels, state_.pen);
    } else {
      QPen pen = penOf(state_.pen, state_.penWidth);
      pen.setCapStyle(Qt::SquareCap);
      painter.setPen(pen);
      painter.drawLine(a, b);
    }
    return reach(QRectF(a, b).normalized(), state_.penWidth);
  });
  return *this;
}

IGraphicContext& IGraphicContext::drawRectangle(const IRectangle& box) {
  if (box.isEmpty()) return *this;
  IRectangle rectangle = box;
  if (!state_.identity) {
    // The corner pixels go through the transform, as points do.
    const IPoint a = transformed(IPoint(box.minX(), box.minY()));
    const IPoint b = transformed(IPoint(box.maxX() - 1, box.maxY() - 1));
    const bool upright = (state_.model[1] == 0 && state_.model[2] == 0) || (state_.model[0] == 0 && state_.model[3] == 0);
    if (!upright) {
      const IPoint c = transformed(IPoint(box.minX(), box.maxY() - 1));
      const IPoint d = transformed(IPoint(box.maxX() - 1, box.minY()));
      const State saved = state_;
      resetModelTransform();
      drawPolygon({a, c, b, d});
      state_ = saved;
      return *this;
    }
    rectangle = IRectangle(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()) + 1,
                           std::max(a.y(), b.y()) + 1);
  }
  paint(ps_, compositionOf(state_.mix), [&](QPainter& painter, int height) {
    // The frame is drawn as strips that overlap neither each other nor the
    // filled inside, so every pixel is mixed once (exclusive-or twice
    // restores the surface).
    auto area = [&](int32_t xa, int32_t ya, int32_t xb, int32_t yb, const QColor& color) {
      if (xa < xb && ya < yb) painter.fillRect(QRect(xa, height - yb, xb - xa, yb - ya), color);
    };
    const int32_t border = state_.operation == fill ? 0 : static_cast<int32_t>(lineWidth(state_.penWidth));
    const int32_t x0 = rectangle.minX(), y0 = rectangle.minY(), x1 = rectangle.maxX(), y1 = rectangle.maxY();
    const int32_t left = x0 + std::min(border, rectangle.width());
    const int32_t right = std::max(left, x1 - border);
    const int32_t bottom = y0 + std::min(border, rectangle.height());
    const int32_t top = std::max(bottom, y1 - border);
    if (state_.operation != frame) area(left, bottom, right, top, toQt(state_.fill));
    if (border > 0) {
      const QColor pen = toQt(state_.pen);
      area(x0, y0, x1, bottom, pen);
      area(x0, top, x1, y1, pen);
      area(x0, bottom, left, top, pen);
      area(right, bottom, x1, top, pen);
    }
    return toQt(rectangle, height);
  });
  return *this;
}

IGraphicContext& IGraphicContext::drawPolygon(const IPointArray& corners, FillRule rule) {
  if (corners.empty()) return *this;
  IPointArray points = corners;
  for (IPoint& p : points) p = transformed(p);
  paint(ps_, compositionOf(state_.mix), [&](QPainter& painter, int height) {
    QPolygonF polygon;
    for (const IPoint& p : points) polygon << pixelCentre(p, height);
    if (state_.operation != frame) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(toQt(state_.fill));
      painter.drawPolygon(polygon, rule == winding ? Qt::WindingFill : Qt::OddEvenFill);
    }
    if (state_.operation != fill) {
      if (state_.penWidth <= 1) {
        QPolygon pixels;
        for (std::size_t i = 0; i < points.size(); ++i)
          appendLinePixels(points[i], points[(i + 1) % points.size()], height, pixels);
        drawPixels(painter, pixels, state_.pen);
      } else {
        painter.setPen(penOf(state_.pen, state_.penWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(polygon);
      }
    }
    return reach(polygon.boundingRect(), state_.penWidth);
  });
  return *this;
}

IGraphicContext& IGraphicContext::drawPolyline(const IPointArray& vertices) {
  if (vertices.empty()) return *this;
  IPointArray points = vertices;
  for (IPoint& p : points) p = transformed(p);
  paint(ps_, compositionOf(state_.mix), [&](QPainter& painter, int height) {
    QPolygon pixels;
    appendLinePixels(points[0], points[0], height, pixels);
    for (std::size_t i = 1; i < points.size(); ++i) appendLinePixels(points[i - 1], points[i], height, pixels);
    drawPixels(painter, pixels, state_.pen);
    return pixels.boundingRect().adjusted(-1, -1, 1, 1);
  });
  return *this;
}

IGraphicContext& IGraphicContext::drawEllipse(const IRectangle& box) {
  if (box.isEmpty()) return *this;
  IRectangle rectangle = box;
  if (!state_.identity) {
    const IPoint a = transformed(IPoint(box.minX(), box.minY()));
    const IPoint b = transformed(IPoint(box.maxX() - 1, box.maxY() - 1));
    rectangle = IRectangle(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()) + 1,
                           std::max(a.y(), b.y()) + 1);
  }
  paint(ps_, compositionOf(state_.mix), [&](QPainter& painter, int height) {
    const int64_t w = rectangle.width(), h = rectangle.height();
    const int64_t x0 = rectangle.minX(), y0 = rectangle.minY();
    const int64_t border = state_.operation == fill ? 0 : int64_t(lineWidth(state_.penWidth));
    // The box's rows on the surface, and those the frame's erosion reads.
    const int64_t shownLo = std::max<int64_t>(0, -y0), shownHi = std::min<int64_t>(h - 1, height - 1 - y0);
    if (shownLo > shownHi) return QRect();
    const EllipseRows rows = ellipseRows(w, h, std::max<int64_t>(0, shownLo - border - 1),
                                         std::min<int64_t>(h - 1, shownHi + border + 1), border);
    const int64_t width = painter.device()->width();
    auto span = [&](int64_t row, int64_t from, int64_t to, const QColor& color) {
      const int64_t a = std::max<int64_t>(x0 + from, 0), b = std::min<int64_t>(x0 + to, width - 1);
      if (a <= b) painter.fillRect(QRect(int(a), int(height - 1 - (y0 + row)), int(b - a + 1), 1), color);
    };
    const QColor pen = toQt(state_.pen), inside = toQt(state_.fill);
    for (int64_t j = shownLo; j <= shownHi; ++j) {
      const Run& outer = rows.outer[std::size_t(j - rows.lo)];
      if (outer.empty()) continue;
      const Run& inner = rows.inner[std::size_t(j - rows.lo)];
      if (state_.operation != frame && !inner.empty()) span(j, inner.left, inner.right, inside);
      if (border == 0) continue;
      if (inner.empty()) {
        span(j, outer.left, outer.right, pen);
      } else {
        span(j, outer.left, inner.left - 1, pen);
        span(j, inner.right + 1, outer.right, pen);
      }
    }
    return toQt(rectangle, height);
  });
  return *this;
}

IGraphicContext& IGraphicContext::drawPolyBezier(const IPointArray& points) {
  if (points.size() < 4) return *this;
  IPointArray p(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) p[i] = transformed(points[i]);
  paint(ps_, compositionOf(state_.mix), [&](QPainter& painter, int height) {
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
    drawPixels(painter, pixels, state_.pen);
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
  paint(ps_, compositionOf(state_.mix), [&](QPainter& painter, int height) {
    QFont font = toQFont(state_.font);
    // Blended edges would not come back under exclusive-or or invert, and
    // a one-bit surface has nothing to blend them into.
    const bool hard = state_.mix != overPaint || painter.device()->depth() == 1;
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | (hard ? QFont::NoAntialias : 0)));
    if (state_.characterExtra != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, state_.characterExtra / 65536.0);
    painter.setFont(font);
    painter.setPen(toQt(state_.pen));
    const QString string = QString::fromUtf8(text.c_str());
    // The baseline lies below the row of `at` in Qt's coordinates, so the
    // glyphs stand on that row.
    const QPoint origin(at.x(), height - at.y());
    painter.drawText(origin, string);
    const QFontMetrics metrics(font);
    QRect box = metrics.boundingRect(string);
    box.setWidth(std::max(box.width(), metrics.horizontalAdvance(string)));
    return box.translated(origin).adjusted(-2, -2, 2, 2);
  });
  return *this;
}

IGraphicBundle IGraphicContext::graphicBundle() const {
  IGraphicBundle bundle;
  bundle.setPenColor(state_.pen);
  switch (state_.mix) {
    case exclusiveOr: bundle.setMixMode(IGraphicBundle::exclusiveOr); break;
    case invert: bundle.setMixMode(IGraphicBundle::invert); break;
    default: bundle.setMixMode(IGraphicBundle::overPaint); break;
  }
  return bundle;
}

IGraphicContext& IGraphicContext::drawMarker(const IPoint& at) { return drawMarkers(IPointArray{at}); }

IGraphicContext& IGraphicContext::drawMarkers(const IPointArray& points) {
  const MarkerAttributes& marker = state_.marker;
  bool draws = true;
  const QPainter::CompositionMode mode = markerComposition(marker.mix, draws);
  if (points.empty() || !draws) return *this;
  IPointArray centres = points;
  for (IPoint& p : centres) p = transformed(p);
  paint(ps_, mode, [&](QPainter& painter, int height) {
    QRect touched;
    for (const IPoint& centre : centres) {
      QPolygon pixels;
      appendMarkerPixels(centre, marker.symbol, height, pixels);
      drawPixels(painter, pixels, marker.color);
      touched |= pixels.boundingRect();
    }
    return touched.adjusted(-1, -1, 1, 1);
  });
  return *this;
}
