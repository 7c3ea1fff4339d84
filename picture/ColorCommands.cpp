// The image menu's colour adjustments and the custom filter: the bodies of
// the sheet jobs, applied by Picture::applyJob to each target in turn.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "imagestore/LookupTable.h"
#include "imagestore/ParallelTiles.h"
#include "imagestore/PathSheet.h"
#include "imagestore/Vore.h"
#include "picture/FilterMatrix.h"
#include "picture/Histgram.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"
#include "platform/base/IThread.h"

namespace {
constexpr int32_t kTileSide = 64;
}  // namespace

template <class Op>
void Picture::adjustPaintTarget(Op op) {
  Sheet* sheet = currentSheet();
  if (isSelectionFloating()) {
    // A selection over a path sheet holds no pixels of its own to change.
    if (sheet->getType() == kRasterSheet) op(static_cast<Sheet&>(*selection()));
  } else {
    op(*sheet);
    if (sheet->getType() == kPathSheet) redrawPathSheet(*sheet);
  }
  paintTarget()->makeThumbnail();
}

int32_t Picture::redrawPathSheet(Sheet& sheet) {
  sheet.clear();
  return static_cast<PathSheet&>(sheet).paths().renderPaths(*this);
}

void Picture::gamma(double exponent) {
  LookupTable table;
  table.setGamma(exponent);
  adjustPaintTarget([&](Sheet& s) { s.applyLookupTable(table); });
}

void Picture::hue(int32_t degrees) {
  const double radians = degrees * kPi / 180.0;
  adjustPaintTarget([=](Sheet& s) { s.changeHue(radians); });
}

void Picture::contrast(int32_t amount) {
  adjustPaintTarget([=](Sheet& s) { s.changeContrast(amount); });
}

void Picture::brightness(int32_t percent) {
  adjustPaintTarget([=](Sheet& s) { s.changeBrightness(percent); });
}

void Picture::saturation(int32_t percent) {
  adjustPaintTarget([=](Sheet& s) { s.changeSaturation(percent); });
}

void Picture::invert() {
  adjustPaintTarget([](Sheet& s) { s.invert(); });
}

void Picture::density(const LookupTable& curve, uint8_t channel) {
  adjustPaintTarget([&](Sheet& s) { s.changeDensity(curve, channel); });
}

void Picture::flip(bool direction) {
  adjustPaintTarget([=](Sheet& s) {
    if (direction) s.flipVertical();
    else s.flipHorizontal();
  });
}

void Picture::equalize() {
  Histgram histogram;
  countHistgram(histogram);
  adjustPaintTarget([&](Sheet& s) { s.equalize(histogram); });
}

// Tiles are counted in parallel, each into its own counters; an absent tile
// counts as its fill colour.
void Picture::countHistgram(Histgram& histogram) const {
  histogram.clear();
  const RgbaBitmap& cache = *displayCache_;
  const uint32_t across = cache.tilesAcross();
  const uint32_t width = cache.width(), height = cache.height();
  auto value = [](uint32_t word) {
    const PixelColor c = unpackPixel(word);
    return std::max({c.red, c.green, c.blue});
  };
  std::vector<std::array<uint32_t, Histgram::kLevels>> counts(cache.tileCount());
  forEachIndexInParallel(cache.tileCount(), [&](uint32_t index) {
    std::array<uint32_t, Histgram::kLevels>& own = counts[index];
    own.fill(0);
    const uint32_t x0 = (index % across) * kTileSide, y0 = (index / across) * kTileSide;
    const uint32_t columns = std::min<uint32_t>(kTileSide, width - x0);
    const uint32_t rows = std::min<uint32_t>(kTileSide, height - y0);
    const uint32_t* tile = cache.tile(index);
    if (!tile) {
      own[value(cache.fillColor())] = columns * rows;
      return;
    }
    for (uint32_t r = 0; r < rows; ++r)
      for (uint32_t c = 0; c < columns; ++c) ++own[value(tile[r * kTileSide + c])];
  });
  for (uint32_t level = 0; level < Histgram::kLevels; ++level) {
    uint32_t total = 0;
    for (const auto& own : counts) total += own[level];
    histogram.add(level, total);
  }
}

// Two passes: the first filters every pixel from unfiltered neighbours into
// a working copy, the second writes the copy back through the compositor,
// so that the selection's coverage and the sheet's flags apply as in
// painting. The first pass only reads the picture: each band of tile rows
// is spread over workers, one tile (and its creation in the copy) to one
// worker, each with a window of its own. The second pass shares the
// picture's flags and stays on the job's thread.
void Picture::customFilter(const FilterMatrix& matrix, bool grey, int32_t offset) {
  if (currentSheet()->getType() != kRasterSheet) return;
  const std::unique_ptr<Sheet> work(new Sheet(*currentSheet()));
  const int32_t width = size().width(), height = size().height();
  const int32_t columns = matrix.size().width(), rows = matrix.size().height();
  const uint32_t top = maxValue();

  const uint32_t tilesAcross = uint32_t((width + kTileSide - 1) / kTileSide);
  const uint32_t workers = std::min(tilesAcross, IThread::processorCount());
  std::vector<std::unique_ptr<FilterMatrix>> windows;
  for (uint32_t w = 0; w < workers; ++w) windows.push_back(std::make_unique<FilterMatrix>(matrix));

  auto filterTile = [&](FilterMatrix& window, int32_t x0, int32_t y0, int32_t y1) {
    const int32_t x1 = std::min(width, x0 + kTileSide);
    for (int32_t y = y1 - 1; y >= y0; --y)
      for (int32_t x = x1 - 1; x >= x0; --x) {
        for (int32_t r = rows - 1; r >= 0; --r)
          for (int32_t c = columns - 1; c >= 0; --c) {
            const IPoint at(std::clamp(x + c - columns / 2, 0, width - 1), std::clamp(y + r - rows / 2, 0, height - 1));
            PixelColor colour;
            getCurrentPixel(at, colour, false);
            if (grey) colour.red = colour.green = colour.blue = (colour.red + colour.green + colour.blue) / 3;
            window.setPixel(IPoint(c, r), colour);
          }
        PixelColor out;
        window.apply(out, offset, top);
        work->setPixel(IPoint(x, y), out);
      }
  };

  // Bands from the top, so that progress climbs row by row as the rows end.
  const int32_t bands = (height + kTileSide - 1) / kTileSide;
  for (int32_t band = bands - 1; band >= 0; --band) {
    const int32_t y0 = band * kTileSide, y1 = std::min(height, y0 + kTileSide);
    forEachIndexInParallel(workers, [&](uint32_t worker) {
      for (uint32_t t = worker; t < tilesAcross; t += workers)
        filterTile(*windows[worker], int32_t(t) * kTileSide, y0, y1);
    });
    for (int32_t y = y1 - 1; y >= y0; --y) progress(height - y, 2 * height);
  }

  for (int32_t y = height - 1; y >= 0; --y) {
    for (int32_t x = width - 1; x >= 0; --x) {
      const IPoint p(x, y);
      PixelColor colour;
      work->getPixel(p, colour, false);
      paintPixel(p, colour, 254, top);
    }
    progress(2 * height - y, 2 * height);
  }
  paintTarget()->makeThumbnail();
}

// The jobs.

void GammaJob::executeOn() { picture()->gamma(exponent_); }
void HueJob::executeOn() { picture()->hue(amount_); }
void ContrastJob::executeOn() { picture()->contrast(amount_); }
void BrightnessJob::executeOn() { picture()->brightness(amount_); }
void SaturationJob::executeOn() { picture()->saturation(amount_); }
void InvertJob::executeOn() { picture()->invert(); }
void DensityJob::executeOn() { picture()->density(curve_, channel_); }
void FlipJob::executeOn() { picture()->flip(direction_); }
void EqualizeJob::executeOn() { picture()->equalize(); }
void CustomFilterJob::executeOn() { picture()->customFilter(matrix_, grey_, offset_); }
