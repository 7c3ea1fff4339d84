// The resampling operations of a raster sheet: affine rotation and scaling
// into a new sheet, area-averaging reduction into a new sheet, and the
// sub-pixel move in place. Every pixel goes through the sheet's own pixel
// operations; reads never apply the opacity.
#include <algorithm>
#include <memory>
#include <utility>

#include "imagestore/Resampling.h"
#include "imagestore/Sheet.h"
#include "imagestore/Vore.h"

namespace {
// A sheet of `size` in the source's colour mode with its name (as stored),
// visibility and opacity; every pixel the fill colour and the
// preserve-transparency flag off, so that every write lands.
std::unique_ptr<Sheet> newResultSheet(const Sheet& source, const ISize& size) {
  std::unique_ptr<Sheet> result(new Sheet(size, source.colorMode()));
  result->takeLookOf(source);
  return result;
}
}  // namespace

Sheet* Sheet::affine(const ISize& size, double angle, double scaleX, double scaleY, double offsetX,
                     double offsetY) {
  if (AffineMapping::isReduction(angle, scaleX, scaleY, offsetX, offsetY)) return reduction(size, scaleX);
  std::unique_ptr<Sheet> result = newResultSheet(*this, size);
  const AffineMapping mapping(this->size(), angle, scaleX, scaleY, offsetX, offsetY);
  const int32_t rows = std::min(mapping.height(), size.height());
  const int32_t columns = std::min(mapping.width(), size.width());
  for (int32_t j = 0; j < rows; ++j)
    for (int32_t i = 0; i < columns; ++i) {
      ChannelSums sums;
      mapping.forEachSample(i, j, [&](const IPoint& at) {
        PixelColor c;
        getPixelAt(at, c, false);
        sums.add(c);
      });
      result->setPixel(IPoint(i, j), sums.dividedBy(9u));
    }
  result->setPreserveTransparency(preservesTransparency());
  result->makeThumbnail();
  return result.release();
}

Sheet* Sheet::reduction(const ISize& size, double scale) {
  const int32_t w = int32_t(width_), h = int32_t(height_);
  if (!reductionSumsFit(scale, w, h, maxValue()))
    throwMessage<IAccessError>(31, ILOCATION("Sheet", "Sheet::reduction(const ISize&,double)"));
  std::unique_ptr<Sheet> result = newResultSheet(*this, size);
  for (int32_t j = 0; j < size.height(); ++j)
    for (int32_t i = 0; i < size.width(); ++i) {
      ChannelSums sums;
      double total = 0.0;
      forEachReductionCell(i, j, scale, w, h, [&](int32_t sx, int32_t sy, double weight) {
        PixelColor c;
        getPixel(IPoint(sx, sy), c, false);
        sums.addWeighted(weight, c);
        total += weight;
      });
      if (total > 0.0) result->setPixel(IPoint(i, j), sums.dividedBy(total));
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
  const SubPixelShift shift(dx, dy);
  const int32_t w = int32_t(width_), h = int32_t(height_);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      IPoint at;
      if (!shift.sourceOf(x, y, w, h, at)) continue;
      PixelColor c;
      getPixelAt(at, c, false);
      moved->setPixel(IPoint(x, y), c);
    }
  SheetItem::operator=(*moved);
  std::swap(bitmap_, moved->bitmap_);
  return this;
}
