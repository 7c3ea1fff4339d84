// The paint compositor: every stroke, dab, fill, rendered path and filter
// write reaches the picture's pixels through Picture::paintPixel.
#include <algorithm>

#include "picture/Picture.h"

namespace {
// The coverage plane and the selection mask hold a byte a pixel.
constexpr uint32_t kByteMax = 255;
}  // namespace

Sheet* Picture::paintTarget() const {
  if (isSelectionFloating()) return selection();
  return currentSheet();
}

const Sheet* Picture::paintBackup() const {
  if (isSelectionFloating()) return selectionBackup_;
  return sheetBackup_;
}

void Picture::storeVisiblePixel(const IPoint& point) {
  PixelColor visible;
  getVisiblePixel(point, visible);
  displayCache_->setPixel(point.x(), point.y(), packPixel(visible));
}

// Within one action a pixel never takes more than the strongest dab that
// touched it: each call moves the pixel's coverage f towards the strength s
// by alpha / s and composites the result over the pixel from before the
// action, so overlapping dabs approach s instead of piling up.
int32_t Picture::paintPixel(const IPoint& point, const PixelColor& color, uint8_t mode, uint32_t strength) {
  setModified(true);
  const int32_t x = point.x();
  const int32_t y = point.y();

  if (maskMode()) {
    SelectedArea* area = selection();
    uint32_t value = area->getMaskValue(point);
    if (mode == 255) value = color.alpha < value ? value - color.alpha : 0;
    else value = std::min({value + color.alpha, maxValue(), kByteMax});
    area->setMaskPixel(point, uint8_t(value));
    storeVisiblePixel(point);
    setMaskEdited(true);
    return 1;
  }

  const uint32_t reached = coverage_->value(x, y);
  if (strength <= reached) return 0;
  const uint32_t coverage = reached + uint32_t(uint64_t(strength - reached) * color.alpha / strength);

  Sheet* sheet = currentSheet();
  if (sheet->getType() == kPathSheet) {
    // The path renderer refreshes the display itself; a floating selection
    // is not painted here.
    coverage_->setValue(x, y, uint8_t(std::min(coverage, kByteMax)));
    PixelColor base;
    sheet->getPixel(point, base, false);
    return sheet->blendPixel(point, color, base, mode);
  }

  // Mode 254 fills the coverage at once: one write a pixel an action.
  coverage_->setValue(x, y, uint8_t(std::min(mode == 254 ? strength : coverage, kByteMax)));
  PixelColor paint = color;
  paint.alpha = coverage;
  PixelColor base;
  paintBackup()->getPixel(point, base, false);
  if (!paintTarget()->blendPixel(point, paint, base, mode)) return 0;
  storeVisiblePixel(point);
  return 1;
}

void Picture::getAverageColor(const IPoint& centre, PixelColor& out, int32_t radius) const {
  const Sheet* source = paintBackup();
  const int32_t width = size().width();
  const int32_t height = size().height();
  uint64_t sum[4] = {};
  uint64_t count = 0;
  for (int32_t x = centre.x() - (radius - 1); x <= centre.x() + radius - 1; ++x) {
    if (x < 0) continue;
    if (x > width - 1) break;
    for (int32_t y = centre.y() - (radius - 1); y <= centre.y() + radius - 1; ++y) {
      if (y < 0) continue;
      if (y > height - 1) break;
      PixelColor c;
      source->getPixel(IPoint(x, y), c, false);
      sum[0] += c.blue;
      sum[1] += c.green;
      sum[2] += c.red;
      sum[3] += c.alpha;
      ++count;
    }
  }
  out = PixelColor{};
  if (!count) return;
  out.blue = uint32_t(sum[0] / count);
  out.green = uint32_t(sum[1] / count);
  out.red = uint32_t(sum[2] / count);
  out.alpha = uint32_t(sum[3] / count);
}
