// The image menu's colour adjustments and the custom filter: the bodies of
// the sheet jobs, applied by Picture::applyJob to each target in turn.
#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "imagestore/LookupTable.h"
#include "imagestore/ParallelTiles.h"
#include "imagestore/PathSheet.h"
#include "imagestore/TileCodec.h"
#include "imagestore/Vore.h"
#include "picture/FilterMatrix.h"
#include "picture/Histgram.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"
#include "picture/VectorClones.h"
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
  // The raster starts afresh, and so does what the compositor has reached.
  coverage_->clear();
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

namespace {
// The widest weighted sum an 8-bit channel can reach in 32 bits: when every
// weight is at most this in size, the 49 products and their sum fit, and
// the sums equal the 64-bit ones.
constexpr int64_t kNarrowWeight = (int64_t(1) << 31) / (255 * 49 + 1);

// One cell of the kernel added to a row of sums: sums[k] += weight x
// window[k] for every output pixel k of the row. The 32-bit sums are the
// common case and get the vector clones.
VL_VECTOR_CLONES void addCell(int32_t* __restrict sums, const int32_t* __restrict window, int32_t weight,
                              int32_t count) {
  for (int32_t k = 0; k < count; ++k) sums[k] += weight * window[k];
}
void addCell(int64_t* __restrict sums, const int32_t* __restrict window, int32_t weight, int32_t count) {
  for (int32_t k = 0; k < count; ++k) sums[k] += int64_t(weight) * window[k];
}

// A row of sums divided by the weights' sum as 64-bit integer division
// does (towards zero; a sum of 0 divides nothing), offset and clamped to
// 0 .. top. Sums and divisors stay below 2^53 in size (at most 49 weights
// of 32 bits times 255), where the quotient of two doubles truncates to the
// integer quotient: its rounding error is smaller than the distance of an
// inexact quotient from the next integer.
template <class Sum>
inline void finishSums(const Sum* __restrict sums, int32_t count, int64_t divisor, int32_t offset, int64_t top,
                       int32_t* __restrict out) {
  const double by = double(divisor);
  for (int32_t k = 0; k < count; ++k) {
    const int64_t quotient = divisor != 0 ? int64_t(double(sums[k]) / by) : int64_t(sums[k]);
    out[k] = int32_t(std::clamp<int64_t>(quotient + offset, 0, top));
  }
}
VL_VECTOR_CLONES void finishRow(const int32_t* __restrict sums, int32_t count, int64_t divisor, int32_t offset,
                                int64_t top, int32_t* __restrict out) {
  finishSums(sums, count, divisor, offset, top, out);
}
void finishRow(const int64_t* __restrict sums, int32_t count, int64_t divisor, int32_t offset, int64_t top,
               int32_t* __restrict out) {
  finishSums(sums, count, divisor, offset, top, out);
}

// Runs job(0) to job(count - 1) on the team and passes on the first
// exception a job raised once all have ended.
template <class Job>
void runOnTeam(WorkerTeam& team, std::size_t count, Job job) {
  std::exception_ptr failure;
  std::mutex failureLock;
  team.start(count, [&](std::size_t k) {
    try {
      job(k);
    } catch (...) {
      std::lock_guard<std::mutex> guard(failureLock);
      if (!failure) failure = std::current_exception();
    }
  });
  team.wait();
  if (failure) std::rethrow_exception(failure);
}
}  // namespace

// Two passes: the first filters every pixel from unfiltered neighbours into
// a working copy, the second writes the copy back through the compositor,
// so that the selection's coverage and the sheet's flags apply as in
// painting. The first pass only reads the picture: each tile copies its
// window, borders clamped, into channel planes and sums the kernel's cells
// over whole rows. The copy holds what a copy of the current sheet would
// after Sheet::setPixel of each result. The second pass runs a band of
// tiles at a time on one team of workers, the caller reporting progress
// between bands while nothing changes the picture; it is parallel where the
// target is the current sheet itself and each tile's pixels then depend on
// that tile alone.
void Picture::customFilter(const FilterMatrix& matrix, bool grey, int32_t offset) {
  if (currentSheet()->getType() != kRasterSheet) return;
  const Sheet& current = *currentSheet();
  const int32_t width = size().width(), height = size().height();
  const int32_t columns = matrix.size().width(), rows = matrix.size().height();
  const int32_t left = columns / 2, below = rows / 2;
  const uint32_t top = maxValue();
  const bool preserve = current.preservesTransparency();
  const bool direct = !isSelectionFloating();

  std::vector<int32_t> weights;
  int64_t weightSum = 0;
  bool narrow = true;
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      const int32_t k = matrix.weight(IPoint(c, r));
      weights.push_back(k);
      weightSum += k;
      narrow = narrow && k >= -kNarrowWeight && k <= kNarrowWeight;
    }
  narrow = narrow && columns * rows <= 49;

  RgbaBitmap filtered(size(), Sheet::kFillColor);
  const uint32_t tilesAcross = filtered.tilesAcross();
  const int32_t padHeight = kTileSide + rows - 1;

  auto filterTile = [&](uint32_t tx, uint32_t ty) {
    const int32_t x0 = int32_t(tx) * kTileSide, y0 = int32_t(ty) * kTileSide;
    const int32_t x1 = std::min(width, x0 + kTileSide), y1 = std::min(height, y0 + kTileSide);
    const int32_t across = x1 - x0, stride = across + columns - 1;
    std::vector<int32_t> planes(size_t(3) * size_t(stride) * size_t(padHeight));
    int32_t* red = planes.data();
    int32_t* green = red + stride * padHeight;
    int32_t* blue = green + stride * padHeight;
    for (int32_t py = 0; py < y1 - y0 + rows - 1; ++py) {
      const int32_t sy = std::clamp(y0 + py - below, 0, height - 1);
      for (int32_t px = 0; px < stride; ++px) {
        const int32_t sx = std::clamp(x0 + px - left, 0, width - 1);
        PixelColor colour;
        if (direct) colour = unpackPixel(current.bitmap().pixel(sx, sy));
        else getCurrentPixel(IPoint(sx, sy), colour, false);
        if (grey) colour.red = colour.green = colour.blue = (colour.red + colour.green + colour.blue) / 3;
        const int32_t at = py * stride + px;
        red[at] = int32_t(colour.red);
        green[at] = int32_t(colour.green);
        blue[at] = int32_t(colour.blue);
      }
    }
    uint32_t* out = filtered.createTile(ty * tilesAcross + tx);
    int64_t sums[3][kTileSide];
    int32_t narrowSums[3][kTileSide];
    for (int32_t y = y0; y < y1; ++y) {
      const int32_t oy = y - y0;
      if (narrow) std::fill(&narrowSums[0][0], &narrowSums[0][0] + 3 * kTileSide, 0);
      else std::fill(&sums[0][0], &sums[0][0] + 3 * kTileSide, 0);
      for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
          const int32_t k = weights[size_t(r * columns + c)];
          if (!k) continue;
          const int32_t at = (oy + r) * stride + c;
          if (narrow) {
            addCell(narrowSums[0], red + at, k, across);
            addCell(narrowSums[1], green + at, k, across);
            addCell(narrowSums[2], blue + at, k, across);
          } else {
            addCell(sums[0], red + at, k, across);
            addCell(sums[1], green + at, k, across);
            addCell(sums[2], blue + at, k, across);
          }
        }
      int32_t channel[3][kTileSide];  // red, green, blue
      for (int32_t i = 0; i < 3; ++i) {
        if (narrow) finishRow(narrowSums[i], across, weightSum, offset, top, channel[i]);
        else finishRow(sums[i], across, weightSum, offset, top, channel[i]);
      }
      for (int32_t x = x0; x < x1; ++x) {
        const int32_t ox = x - x0;
        // The centre's alpha, then Sheet::setPixel on a copy of the sheet.
        const uint32_t old = current.bitmap().pixel(x, y);
        PixelColor centre;
        if (direct) centre = unpackPixel(old);
        else getCurrentPixel(IPoint(x, y), centre, false);
        const uint32_t alphaByte = preserve ? old & 0xFF000000u : centre.alpha << 24;
        out[((y & 63) << 6) | (x & 63)] =
            preserve && alphaByte == 0
                ? old
                : alphaByte | uint32_t(channel[0][ox]) << 16 | uint32_t(channel[1][ox]) << 8 | uint32_t(channel[2][ox]);
      }
    }
  };

  const uint32_t bands = filtered.tilesDown();
  const uint32_t tiles = bands * tilesAcross;
  // The whole first pass is one batch, taken from the top band down; the
  // caller reports each band's rows once its tiles are done, top first, so
  // that progress climbs row by row as the rows end. It only reads the
  // picture, so the observers may run meanwhile.
  {
    WorkerTeam readers(std::min(tiles, IThread::processorCount()));
    std::vector<std::atomic<uint32_t>> bandTiles(bands);
    std::exception_ptr failure;
    std::mutex failureLock;
    readers.start(tiles, [&](std::size_t k) {
      const uint32_t band = bands - 1 - uint32_t(k) / tilesAcross;
      try {
        filterTile(uint32_t(k) % tilesAcross, band);
      } catch (...) {
        std::lock_guard<std::mutex> guard(failureLock);
        if (!failure) failure = std::current_exception();
      }
      // Counted even when it failed, so that the caller's wait ends.
      if (bandTiles[band].fetch_add(1) + 1 == tilesAcross) bandTiles[band].notify_one();
    });
    for (uint32_t band = bands; band-- > 0;) {
      for (uint32_t done; (done = bandTiles[band].load()) != tilesAcross;) bandTiles[band].wait(done);
      const int32_t y0 = int32_t(band) * kTileSide, y1 = std::min(height, y0 + kTileSide);
      for (int32_t y = y1 - 1; y >= y0; --y) progress(height - y, 2 * height);
    }
    readers.wait();
    if (failure) std::rethrow_exception(failure);
  }

  WorkerTeam team(std::min(tilesAcross, IThread::processorCount()) - 1);

  setModified(true);
  const bool parallel = paintsBySpans() && !isSelectionFloating();
  for (uint32_t band = bands; band-- > 0;) {
    const int32_t y0 = int32_t(band) * kTileSide, y1 = std::min(height, y0 + kTileSide);
    auto writeTile = [&](std::size_t tx) {
      const int32_t x0 = int32_t(tx) * kTileSide;
      paintTileWords(IRectangle(x0, y0, std::min(width, x0 + kTileSide), y1),
                     filtered.tile(band * tilesAcross + uint32_t(tx)), top);
    };
    if (parallel) runOnTeam(team, tilesAcross, writeTile);
    else
      for (uint32_t tx = tilesAcross; tx-- > 0;) writeTile(tx);
    for (int32_t y = y1 - 1; y >= y0; --y) progress(2 * height - y, 2 * height);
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
CustomFilterJob::CustomFilterJob(Picture* picture, FilterMatrix& matrix, bool grey, int32_t offset)
    : SheetJob(picture), matrix_(matrix), grey_(grey), offset_(offset) {}
CustomFilterJob::CustomFilterJob(Picture* picture, std::unique_ptr<FilterMatrix> matrix, bool grey, int32_t offset)
    : SheetJob(picture), owned_(std::move(matrix)), matrix_(*owned_), grey_(grey), offset_(offset) {}
CustomFilterJob::~CustomFilterJob() = default;
void CustomFilterJob::executeOn() { picture()->customFilter(matrix_, grey_, offset_); }
