// The drawing of an image frame: the picture's display cache sampled for the
// zoom in square blocks, through the display gamma table, with the selection
// outline inverted (in transform mode the transform frame instead),
// assembled off-screen and copied to the image window in one transfer; and
// the two rulers.
//
// Threads: a drawing runs on the main thread (paint events) or on the thread
// that changed the picture ("NotifyDraw"). Each drawing has its own memory
// context and block buffers; large rectangles spread their block rows over
// the processors, each worker with a block buffer of its own.
#include <algorithm>
#include <array>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "imagestore/Bitmap.h"
#include "imagestore/LookupTable.h"
#include "imagestore/MemPS.h"
#include "imagestore/ParallelTiles.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "tools/TransformSelector.h"

namespace {
constexpr int32_t kRulerBreadth = 16;
// Enough window pixels to be worth starting threads for: a dab's box at
// any zoom is drawn on the caller.
constexpr int64_t kParallelPixels = 512 * 512;
// The display table while the display gamma is off.
constexpr std::array<uint8_t, 256> kIdentity = [] {
  std::array<uint8_t, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(i);
  return table;
}();

struct Ratio {
  int32_t num;
  int32_t den;
};

Ratio ratioOf(uint8_t index) {
  if (index >= kZoomSteps) index = kZoomOneToOne;
  return {int32_t(zoomNumerator[index]), int32_t(zoomDenominator[index])};
}

// Reads the display cache by its tiles: the same words as
// Picture::getDisplayPixel, without a call per pixel.
class CacheReader {
public:
  explicit CacheReader(const RgbaBitmap& cache)
      : tiles_(cache.tileTable()), across_(cache.tilesAcross()), fill_(cache.fillColor()) {}
  uint32_t at(int32_t x, int32_t y) const {
    const uint32_t* tile = tiles_[uint32_t(y >> 6) * across_ + uint32_t(x >> 6)];
    return tile ? tile[uint32_t(y & 63) << 6 | uint32_t(x & 63)] : fill_;
  }

private:
  uint32_t* const* tiles_;
  uint32_t across_;
  uint32_t fill_;
};

void store(ColorBitmap& block, int32_t x, int32_t y, const PixelColor& c) {
  unsigned char* p = block.bits() + std::size_t(y) * block.stride() + 3 * std::size_t(x);
  p[0] = uint8_t(c.blue);
  p[1] = uint8_t(c.green);
  p[2] = uint8_t(c.red);
}

void invertColour(PixelColor& c) {
  c.blue = 255 - c.blue;
  c.green = 255 - c.green;
  c.red = 255 - c.red;
}
}  // namespace

bool ImageFrame::outlineInverted() const {
  return picture_->isSelectionFloating() && !picture_->maskMode() && picture_->transforming() == 0;
}

template <bool Gamma>
void ImageFrame::computePixel(const IPoint& point, const IPoint& inBlock, ColorBitmap& block) const {
  const Picture& p = *picture_;
  const Ratio r = ratioOf(zoomIndex_);
  const int32_t x = point.x(), y = point.y();
  const bool floating = p.isSelectionFloating();
  PixelColor colour;
  bool onOutline = false;
  int32_t fillSide = 1;
  if (zoomIndex_ == kZoomOneToOne) {
    p.getDisplayPixel(point, colour);
    onOutline = floating && p.getOutlineValue(point) == 0;
  } else if (r.num == 1 || r.den == 1) {
    const int32_t d = r.den;
    const int32_t bx = int32_t(x * inverseZoomFactor_), by = int32_t(y * inverseZoomFactor_);
    const CacheReader cache(*p.displayCache());
    uint32_t blue = 0, green = 0, red = 0;
    for (int32_t j = 0; j < d; ++j)
      for (int32_t i = 0; i < d; ++i) {
        const uint32_t word = cache.at(bx + i, by + j);
        blue += word & 0xFF;
        green += (word >> 8) & 0xFF;
        red += (word >> 16) & 0xFF;
        if (floating && !onOutline && p.getOutlineValue(IPoint(bx + i, by + j)) == 0) onOutline = true;
      }
    const uint32_t n = uint32_t(d * d);
    colour = PixelColor{blue / n, green / n, red / n, 255};
    fillSide = r.num;
  } else {
    const IPoint fixed(int32_t((int64_t(x) << 16) * r.den / r.num), int32_t((int64_t(y) << 16) * r.den / r.num));
    p.getDisplayPixelFixed(fixed, colour);
    if (floating) {
      const int32_t side = std::max(1, r.den / r.num);
      const int32_t ox = int32_t(int64_t(x) * r.den / r.num), oy = int32_t(int64_t(y) * r.den / r.num);
      for (int32_t j = 0; j < side && !onOutline; ++j)
        for (int32_t i = 0; i < side && !onOutline; ++i)
          onOutline = p.getOutlineValue(IPoint(ox + i, oy + j)) == 0;
    }
  }
  if constexpr (Gamma) theAppModel->displayLookupTable().apply(colour);
  if (onOutline && outlineInverted()) invertColour(colour);
  for (int32_t j = 0; j < fillSide; ++j)
    for (int32_t i = 0; i < fillSide; ++i) store(block, inBlock.x() + i, inBlock.y() + j, colour);
}

void ImageFrame::displayPixel(const IPoint& point, const IPoint& inBlock, ColorBitmap& block) const {
  computePixel<false>(point, inBlock, block);
}

void ImageFrame::displayPixelGamma(const IPoint& point, const IPoint& inBlock, ColorBitmap& block) const {
  computePixel<true>(point, inBlock, block);
}

void ImageFrame::paintRect(IGraphicContext& target, const IRectangle& rect) {
  const ISize windowSize = imageWindow_.size();
  if (windowSize.width() <= 0 || windowSize.height() <= 0) return;
  IRectangle window = rect;
  window.moveBy(IPoint(-scrollX_, -scrollY_));
  window = window & IRectangle(windowSize);
  if (window.isEmpty()) return;
  // The selection frame and the path overlays draw in the window's own
  // coordinates: with either shown the surface is the window's size, and
  // else that of the box alone, its corner the surface's origin.
  const bool selectionFrame = picture_->isSelectionFloating() && picture_->transforming();
  const Sheet* sheet = picture_->currentSheet();
  const bool overlays = selectionFrame || (sheet && sheet->getType() == kPathSheet);
  const IPoint origin = overlays ? IPoint(0, 0) : window.bottomLeft();
  MemPS memory(overlays ? windowSize : window.size(), MemPS::color24);
  IGraphicContext context(memory.hps());
  drawPicture(context, rect, origin);
  // Over the blocks, also where a corner was dragged past the picture.
  if (selectionFrame) TransformSelector::drawSelectionFrame(context, *picture_, *this);
  drawPathOverlays(context);
  const POINTL points[3] = {{window.minX(), window.minY()}, {window.maxX(), window.maxY()},
                            {window.minX() - origin.x(), window.minY() - origin.y()}};
  GpiBitBlt(target.handle(), memory.hps(), 3, points, ROP_SRCCOPY, BBO_IGNORE);
}

void ImageFrame::drawPicture(IGraphicContext& context, const IRectangle& rect, const IPoint& origin) {
  const Ratio r = ratioOf(zoomIndex_);
  const int32_t a = r.num * (int32_t(kBlockSize) / r.num);
  const ISize zoomed = zoomedSize();
  if (zoomed.width() <= 0 || zoomed.height() <= 0) return;
  // Blocks that meet the rectangle and the zoomed picture.
  const int32_t firstColumn = std::max(0, rect.minX() / a);
  const int32_t lastColumn = std::min(rect.maxX() / a, (zoomed.width() - 1) / a);
  const int32_t firstRow = std::max(0, rect.minY() / a);
  const int32_t lastRow = std::min(rect.maxY() / a, (zoomed.height() - 1) / a);
  if (lastColumn < firstColumn || lastRow < firstRow) return;
  const uint32_t rows = uint32_t(lastRow - firstRow + 1);
  const bool gamma = theAppModel && theAppModel->gammaEnable();
  // A block's part within the rectangle, in whole steps of the window
  // pixels that one picture pixel fills: [from, to) of the block.
  const int32_t step = std::max(1, r.num / r.den);
  const auto part = [&](int32_t origin, int32_t low, int32_t high, int32_t& from, int32_t& to) {
    from = std::max(0, low - origin);
    from -= from % step;
    to = std::min(a, high - origin);
    to = std::min(a, (to + step - 1) / step * step);
    return from < to;
  };
  const auto drawRow = [&](uint32_t row) {
    ColorBitmap block(ISize(a, a));
    const int32_t oy = (firstRow + int32_t(row)) * a;
    int32_t y0, y1;
    if (!part(oy, rect.minY(), rect.maxY(), y0, y1)) return;
    for (int32_t column = firstColumn; column <= lastColumn; ++column) {
      const int32_t ox = column * a;
      int32_t x0, x1;
      if (!part(ox, rect.minX(), rect.maxX(), x0, x1)) continue;
      const IRectangle inBlock(x0, y0, x1, y1);
      fillBlock(IPoint(ox, oy), a, gamma, inBlock, block);
      block.setDrawArea(IPoint(x0, y0), IPoint(x1 - 1, y1 - 1), IPoint(ox + x0 - scrollX_ - origin.x(), oy + y0 - scrollY_ - origin.y()));
      block.drawOn(context, ROP_SRCCOPY);
    }
  };
  if (int64_t(rect.width()) * rect.height() >= kParallelPixels && rows > 1) {
    forEachIndexInParallel(rows, drawRow);
  } else {
    for (uint32_t row = 0; row < rows; ++row) drawRow(row);
  }
}

void ImageFrame::fillBlock(const IPoint& origin, int32_t a, bool gamma, const IRectangle& part,
                           ColorBitmap& block) const {
  const Ratio r = ratioOf(zoomIndex_);
  const ISize zoomed = zoomedSize();
  const int32_t width = std::min({a, zoomed.width() - origin.x(), part.maxX()});
  const int32_t height = std::min({a, zoomed.height() - origin.y(), part.maxY()});
  if (zoomIndex_ == kZoomOneToOne) {
    const Picture& p = *picture_;
    if (!p.isSelectionFloating()) {
      // Nothing to invert: the cache's words go in, through the gamma
      // table while it is on.
      const CacheReader cache(*p.displayCache());
      const uint8_t* map = gamma ? theAppModel->displayLookupTable().entries() : kIdentity.data();
      for (int32_t y = part.minY(); y < height; ++y) {
        unsigned char* out = block.bits() + std::size_t(y) * block.stride() + 3 * std::size_t(part.minX());
        for (int32_t x = part.minX(); x < width; ++x, out += 3) {
          const uint32_t word = cache.at(origin.x() + x, origin.y() + y);
          out[0] = map[word & 0xFF];
          out[1] = map[(word >> 8) & 0xFF];
          out[2] = map[(word >> 16) & 0xFF];
        }
      }
      return;
    }
  }
  const int32_t step = std::max(1, r.num / r.den);
  for (int32_t y = part.minY(); y < height; y += step)
    for (int32_t x = part.minX(); x < width; x += step) {
      const IPoint point(origin.x() + x, origin.y() + y), inBlock(x, y);
      if (gamma) displayPixelGamma(point, inBlock, block);
      else displayPixel(point, inBlock, block);
    }
}

// ---------------------------------------------------------------- rulers

int32_t ImageFrame::rulerUnit() const {
  const Ratio r = ratioOf(zoomIndex_);
  return int32_t(int64_t(r.num) * picture_->resolution() / r.den);
}

void ImageFrame::redrawRulers() {
  IGraphicContext horizontal(horizontalRuler_.handle());
  drawRuler(horizontal, 0);
  IGraphicContext vertical(verticalRuler_.handle());
  drawRuler(vertical, 1);
}

void ImageFrame::drawRuler(IGraphicContext& context, uint32_t which) {
  const bool horizontal = which == 0;
  const ISize size = (horizontal ? horizontalRuler_ : verticalRuler_).size();
  const int32_t length = horizontal ? size.width() : size.height();
  context.setMixMode(IGraphicContext::overPaint);
  context.setDrawOperation(IGraphicContext::fill);
  context.setFillColor(IColor(IColor::white));
  context.drawRectangle(IRectangle(size));
  context.setPenColor(IColor(IColor::black));
  if (horizontal) context.drawLine(IPoint(0, 0), IPoint(length - 1, 0));
  else context.drawLine(IPoint(kRulerBreadth - 1, 0), IPoint(kRulerBreadth - 1, length - 1));
  // A ruler without a unit (a very low resolution at a reducing zoom)
  // shows its base line alone.
  const int32_t u = rulerUnit();
  if (u <= 0 || length <= 0) return;
  int32_t start;
  if (horizontal) {
    start = (-scrollX_) % u;
  } else {
    start = zoomedSize().height() % u - 1;
    if (scrollY_ > 0) start -= scrollY_;
    if (start < 0) start = (start % u + u) % u;
    start -= u;
  }
  const int64_t last = int64_t(length) * 10 / u + 10;
  for (int64_t i = 0; i <= last; ++i) {
    const int64_t at = start + i * u / 10;
    if (at < 0) continue;
    if (at >= length) break;
    const int32_t kind = i % 10 == 0 ? 0 : (i % 10 == 5 ? 1 : 2);
    if (kind == 2 && u < 40) continue;
    const int32_t pos = int32_t(at);
    if (horizontal) {
      static constexpr int32_t kTop[] = {15, 12, 8};
      context.drawLine(IPoint(pos, 0), IPoint(pos, kTop[kind]));
    } else {
      static constexpr int32_t kFrom[] = {0, 4, 8};
      context.drawLine(IPoint(kFrom[kind], pos), IPoint(kRulerBreadth - 1, pos));
    }
  }
}
