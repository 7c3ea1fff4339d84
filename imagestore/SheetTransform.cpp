// The resampling operations of a raster sheet: affine rotation and scaling
// into a new sheet, area-averaging reduction into a new sheet, and the
// sub-pixel move in place. Every pixel goes through the sheet's own pixel
// operations; reads never apply the opacity.
#include <memory>

#include "imagestore/FixedPoint.h"
#include "imagestore/Resampling.h"
#include "imagestore/Sheet.h"

namespace {
// A sheet of `size` in the source's colour mode with its name (as stored),
// visibility and opacity; every pixel the fill colour and the
// preserve-transparency flag off, so that every write lands.
std::unique_ptr<Sheet> newResultSheet(const Sheet& source, const ISize& size) {
  std::unique_ptr<Sheet> result(new Sheet(size, source.colorMode()));
  result->setName(source.rawName(), true);
  result->setVisible(source.isVisible());
  result->setOpacity(source.opacity());
  return result;
}

// The rows and columns of an output block that lie inside the result.
int32_t clippedTo(int32_t extent, int32_t limit) { return extent < limit ? extent : limit; }
}  // namespace

Sheet* Sheet::affine(const ISize& size, double angle, double scaleX, double scaleY, double offsetX,
                     double offsetY) {
  if (AffineMapping::isReduction(angle, scaleX, scaleY, offsetX, offsetY)) return reduction(size, scaleX);
  std::unique_ptr<Sheet> result = newResultSheet(*this, size);
  const AffineMapping mapping(this->size(), angle, scaleX, scaleY, offsetX, offsetY);
  const int32_t rows = clippedTo(mapping.height(), size.height());
  const int32_t columns = clippedTo(mapping.width(), size.width());
  for (int32_t j = 0; j < rows; ++j)
    for (int32_t i = 0; i < columns; ++i) {
      uint32_t blue = 0, green = 0, red = 0, alpha = 0;
      for (double b : kSubSamples)
        for (double a : kSubSamples) {
          double u, v;
          mapping.sourceAt(i, j, a, b, u, v);
          PixelColor c;
          getPixelAt(IPoint(toFixed16(u), toFixed16(v)), c, false);
          blue += c.blue;
          green += c.green;
          red += c.red;
          alpha += c.alpha;
        }
      result->setPixel(IPoint(i, j), PixelColor{blue / 9, green / 9, red / 9, alpha / 9});
    }
  result->setPreserveTransparency(preservesTransparency());
  result->makeThumbnail();
  return result.release();
}

Sheet* Sheet::reduction(const ISize& size, double scale) {
  std::unique_ptr<Sheet> result = newResultSheet(*this, size);
  const int32_t w = int32_t(width_), h = int32_t(height_);
  for (int32_t j = 0; j < size.height(); ++j)
    for (int32_t i = 0; i < size.width(); ++i) {
      uint32_t blue = 0, green = 0, red = 0, alpha = 0;
      double total = 0.0;
      forEachReductionCell(i, j, scale, w, h, [&](int32_t sx, int32_t sy, double weight) {
        PixelColor c;
        getPixel(IPoint(sx, sy), c, false);
        blue = addWeighted(blue, weight, c.blue);
        green = addWeighted(green, weight, c.green);
        red = addWeighted(red, weight, c.red);
        alpha = addWeighted(alpha, weight, c.alpha);
        total += weight;
      });
      if (total > 0.0)
        result->setPixel(IPoint(i, j), PixelColor{uint32_t(blue / total), uint32_t(green / total),
                                                  uint32_t(red / total), uint32_t(alpha / total)});
    }
  result->setPreserveTransparency(preservesTransparency());
  result->makeThumbnail();
  return result.release();
}

// The shifted pixels are gathered in a working sheet that keeps this one's
// name, visibility and opacity, and then take this sheet's place; the
// thumbnail comes back white, for the caller to rebuild.
Sheet* Sheet::move(double dx, double dy) {
  std::unique_ptr<Sheet> moved = newResultSheet(*this, size());
  const int64_t shiftX = toFixed16(dx), shiftY = toFixed16(dy);
  const int32_t w = int32_t(width_), h = int32_t(height_);
  for (int32_t y = 0; y < h; ++y) {
    const int64_t sy = int64_t(y) * 65536 - shiftY;
    if ((sy >> 16) < 0 || (sy >> 16) >= h) continue;
    for (int32_t x = 0; x < w; ++x) {
      const int64_t sx = int64_t(x) * 65536 - shiftX;
      if ((sx >> 16) < 0 || (sx >> 16) >= w) continue;
      PixelColor c;
      getPixelAt(IPoint(int32_t(sx), int32_t(sy)), c, false);
      moved->setPixel(IPoint(x, y), c);
    }
  }
  SheetItem::operator=(*moved);
  std::swap(bitmap_, moved->bitmap_);
  return this;
}
