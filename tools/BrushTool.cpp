/*
 * Turns one pen position into painted pixels. The three dab calls go through the virtual dabOfKind
 * to standardDab, which works out the alpha of each pixel in the dab's area and then hands them to
 * the picture in one call. colourDab is the other route: it takes the mask's coverage without
 * strength or texture and asks a callback for the colour of each pixel. Both routes share the
 * buffers coverage_ and samples_, so one dab must be finished before the next begins. dabBox moves
 * only when a dab changed the picture.
 */
#include "tools/BrushTool.h"

#include <algorithm>

#include "app/AppModel.h"
#include "imagestore/GrayScaleBitmap.h"
#include "picture/Picture.h"
#include "tools/BrushContainer.h"
#include "tools/PenToolProp.h"

namespace {

// The pixels one axis of a dab paints, counted from its first pixel: those
// whose sample lies from 0 up to, not including, the sample end, and inside
// the picture's `room` pixels.
struct AxisSpan {
  int32_t from = 0;
  int32_t to = 0;
};

// Works in 16.16 fixed point and rounds both ends up to whole pixels. With sampleStart -32768
// (-0.5) and sampleEnd 163840 (2.5), count is 3 and from is 1, so pixels 1 and 2 are painted, at
// samples 0.5 and 1.5. When nothing is left, from can be equal to or greater than to, so the
// caller must test for that.
AxisSpan paintedSpan(int32_t sampleStart, int32_t sampleEnd, int32_t room) {
  AxisSpan span;
  if (sampleEnd <= sampleStart || room <= 0) return span;
  // Taken in 64 bits because two 32-bit ends can lie further apart than int32_t can hold.
  const int64_t count = (int64_t(sampleEnd) - sampleStart + 65535) / 65536;
  span.to = int32_t(std::min<int64_t>(count, room));
  span.from = sampleStart < 0 ? (65535 - sampleStart) / 65536 : 0;
  return span;
}

constexpr PenTool::SettingKeys kBrushKeys{.pressOption = "Brush_PressOption",
                                          .drawInterval = "Brush_DrawInterval",
                                          .drawType = "Brush_DrawType",
                                          .transparency = "Brush_Transparency",
                                          .brushType = "Brush_BrushType",
                                          .brushIndex = "Brush_BrushIndex"};

}  // namespace

// The target constructor sets the defaults first, so the settings read afterwards have the last
// word.
BrushTool::BrushTool() : BrushTool(kId) { readSettings(kBrushKeys); }

BrushTool::~BrushTool() {
  // The variants write their own keys.
  if (id == kId) writeSettings(kBrushKeys);
}

BrushTool::BrushTool(uint32_t id) : PenTool(id) {
  pressOption = kPressSize;
  drawInterval = 20;
  drawType = 0;
  transparency = 100;
}

void BrushTool::openToolProp(IWindow* owner, bool show) { openPanel<BrushToolProp>(owner, show); }

bool BrushTool::pressureSizeDab(const FixedLocation& location, Picture& picture, uint8_t mode) {
  return dabOfKind(location, picture, mode, DabKind::pressureSize);
}

bool BrushTool::pressureOpacityDab(const FixedLocation& location, Picture& picture, uint8_t mode) {
  return dabOfKind(location, picture, mode, DabKind::pressureOpacity);
}

bool BrushTool::plainDab(const FixedLocation& location, Picture& picture, uint8_t mode) {
  return dabOfKind(location, picture, mode, DabKind::plain);
}

bool BrushTool::dabOfKind(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind) {
  return standardDab(location, picture, mode, kind);
}

bool BrushTool::standardDabCoverage(const FixedLocation& location, const Picture& picture, DabKind kind,
                                    DabCoverage& coverage) const {
  return dabCoverage(location, picture, kind, Weighting::standard, coverage);
}

bool BrushTool::dabCoverage(const FixedLocation& location, const Picture& picture, DabKind kind, Weighting weighting,
                            DabCoverage& coverage) const {
  const uint32_t maximum = picture.maxValue();
  // 256 at 100 % in an 8-bit picture.
  const uint32_t strength = uint32_t(transparency) * (maximum + 1) / 100;
  // At 50 % in an 8-bit picture the strength is 50 x 256 / 100 = 128. A strength of 0 would make
  // each standard alpha 0, so the work stops here.
  if (strength == 0) return false;
  // The whole part of the 16.16 pressure. It picks the mask for pressureSize and scales the
  // coverage for pressureOpacity.
  const uint32_t level = uint32_t(location.pressure >> 16);
  const GrayScaleBitmap* mask = brushMask(kind == DabKind::pressureSize ? int32_t(level) : 255, false);
  if (!mask) return false;
  // The next larger mask, one pixel wider, so its centre lies half a pixel
  // further; the largest round mask has none and blends with itself.
  const GrayScaleBitmap* larger = nullptr;
  bool largerShifted = true;
  uint32_t fraction = 0;
  if (kind == DabKind::pressureSize) {
    const bool round = brushType == hardRound || brushType == softRound;
    // Compared by address, so it holds only while getBrush and brushMask hand out the same bitmap
    // for the same brush.
    if (round && mask == theBrushContainer->getBrush(brushType, BrushContainer::kRoundBrushes - 1, 255, false)) {
      larger = mask;
      largerShifted = false;
    } else {
      larger = brushMask(int32_t(level), true);
    }
    if (!larger) return false;
    fraction = uint32_t(theBrushContainer->getCurrentBrushFraction(location.pressure));
  }

  DabPlacement placement;
  const ISize size = picture.size();
  if (!placeDab(location, uint32_t(mask->width()), uint32_t(mask->height()), uint32_t(size.width()),
                uint32_t(size.height()), placement))
    return false;
  // The room is what remains of the picture from the dab's first pixel on, which clips the dab at
  // the far edges.
  const AxisSpan columns = paintedSpan(placement.sampleStartX, placement.sampleEndX, size.width() - placement.firstX);
  const AxisSpan rows = paintedSpan(placement.sampleStartY, placement.sampleEndY, size.height() - placement.firstY);
  if (columns.from >= columns.to || rows.from >= rows.to) return false;
  coverage.area = IRectangle(placement.firstX + columns.from, placement.firstY + rows.from,
                             placement.firstX + columns.to, placement.firstY + rows.to);
  const int32_t width = coverage.area.width();
  // Zeroed for each dab because the buffer is reused and the loop below skips pixels without
  // coverage, which would otherwise keep old alphas.
  coverage.alphas.assign(std::size_t(width) * std::size_t(coverage.area.height()), 0);

  const GrayScaleBitmap* texture = nullptr;
  if (weighting == Weighting::standard && theBrushContainer->mapEnabled() && theBrushContainer->map())
    texture = theBrushContainer->map();
  if (texture && (texture->width() <= 0 || texture->height() <= 0)) texture = nullptr;

  // The mask samples of a row, and the larger mask's.
  const int32_t count = columns.to - columns.from;
  // One buffer holds both rows, the larger mask's after the mask's. The pointers are taken after
  // the resize, which may move the storage.
  samples_.resize(std::size_t(count) * 2);
  uint32_t* const sampled = samples_.data();
  uint32_t* const sampledLarger = sampled + count;
  const int32_t firstSampleX = placement.sampleStartX + columns.from * 65536;
  // Without texture alpha = scale x c / (M + 1): the strength, or M + 1 to
  // keep the coverage itself.
  const uint32_t scale = weighting == Weighting::standard ? strength : maximum + 1;
  bool any = false;
  for (int32_t j = rows.from; j < rows.to; ++j) {
    const int32_t sy = placement.sampleStartY + j * 65536;
    const int32_t row = placement.firstY + j;
    uint32_t* out = &coverage.alphas[std::size_t(j - rows.from) * std::size_t(width)];
    const uint8_t* textureRow =
        texture ? texture->bits() + std::size_t(row % texture->height()) * texture->stride() : nullptr;
    mask->getPixelsAt(IPoint(firstSampleX, sy), count, sampled);
    // 32768 is half a pixel in 16.16, which keeps the two masks centre on centre.
    if (larger && largerShifted) larger->getPixelsAt(IPoint(firstSampleX + 32768, sy + 32768), count, sampledLarger);
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t a = sampled[i];
      uint32_t c = a;
      if (kind == DabKind::pressureOpacity) {
        // In an 8-bit picture, coverage 200 at level 128 becomes 200 x 128 / 255 = 100.
        c = a * level / maximum;
      } else if (kind == DabKind::pressureSize) {
        // sampledLarger is not filled when the mask blends with itself; a is then used twice and c
        // equals a whatever the fraction.
        const uint32_t b = largerShifted ? sampledLarger[i] : a;
        // With a 100, b 200 and a fraction of 16384 (a quarter) this gives 125.
        c = (a * (65536 - fraction) + b * fraction) >> 16;
      }
      if (c == 0) continue;
      uint32_t alpha;
      if (textureRow) {
        // Indexed by picture position, not dab position, so the texture repeats across the picture
        // and overlapping dabs line up. Strength 128, coverage 200 and grey 128 at maximum 255
        // give 50; without texture the alpha is 128 x 200 / 256 = 100.
        alpha = weightedAlpha(strength, c, textureRow[(placement.firstX + columns.from + i) % texture->width()],
                              maximum);
      } else {
        alpha = scale * c / (maximum + 1);
      }
      out[i] = alpha;
      any = any || alpha != 0;
    }
  }
  if (!any) return false;
  // Set only on success. After a false return the area and alphas may already belong to the failed
  // dab, so the caller must not use coverage.
  coverage.strength = strength;
  coverage.colour = theAppModel ? theAppModel->foreColor() : PixelColor{};
  coverage.box = placement.box;
  return true;
}

bool BrushTool::standardDab(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind) {
  return standardDabCoverage(location, picture, kind, coverage_) && layDab(picture, coverage_, mode);
}

bool BrushTool::layDab(Picture& picture, const DabCoverage& coverage, uint8_t mode) {
  // The compositor's dab form gives each pixel what paintPixel would.
  if (picture.paintDab(coverage.area, coverage.colour, coverage.alphas.data(), coverage.area.width(), mode,
                       coverage.strength) == 0)
    return false;
  dabBox = coverage.box;
  return true;
}

// colourAt runs while row points into coverage_, so it must not lay another dab through the same
// tool.
bool BrushTool::colourDab(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind,
                          const PixelColourAt& colourAt) {
  if (!dabCoverage(location, picture, kind, Weighting::coverageOnly, coverage_)) return false;
  const IRectangle& area = coverage_.area;
  const int32_t width = area.width();
  bool changed = false;
  for (int32_t y = area.minY(); y < area.maxY(); ++y) {
    const uint32_t* row = &coverage_.alphas[std::size_t(y - area.minY()) * std::size_t(width)];
    for (int32_t x = area.minX(); x < area.maxX(); ++x) {
      const uint32_t c = row[x - area.minX()];
      if (c == 0) continue;
      const IPoint pixel(x, y);
      PixelColor colour;
      if (!colourAt(pixel, c, coverage_.strength, colour) || colour.alpha == 0) continue;
      if (picture.paintPixel(pixel, colour, mode, coverage_.strength)) changed = true;
    }
  }
  if (changed) dabBox = coverage_.box;
  return changed;
}

bool BrushTool::paintedPixelAt(const Picture& picture, int64_t x, int64_t y, PixelColor& colour) {
  const ISize size = picture.size();
  // The last accepted position is the start of the last pixel: at width 100 that is 99 x 65536 =
  // 6488064, and 99.5 is refused. The test is made in 64 bits, before x and y are narrowed.
  if (x < 0 || y < 0 || x > (int64_t(size.width()) - 1) * 65536 || y > (int64_t(size.height()) - 1) * 65536)
    return false;
  picture.getCurrentPixelFixed(IPoint(int32_t(x), int32_t(y)), colour, false);
  return true;
}
