// The picture's colour adjustments and the custom filter on a 4096 x 4096
// sheet, in megapixels a second. Each runs over tiles on every core where
// the result does not depend on the order; the reference in the same run
// is the same work on one thread: the per-pixel function pixel by pixel
// for the adjustments, both passes row by row for the filter. The filter
// has a second reference: a plain 7 x 7 convolution loop on every core over
// a padded copy, with the same weights and the same integer arithmetic.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "BenchResources.h"
#include "OnePass.h"
#include "imagestore/LookupTable.h"
#include "imagestore/ParallelTiles.h"
#include "imagestore/PixelAdjust.h"
#include "imagestore/RgbaBitmap.h"
#include "picture/FilterMatrix.h"
#include "picture/Histgram.h"
#include "picture/Picture.h"

namespace {
constexpr int32_t kSide = 4096;
constexpr double kPixels = double(kSide) * kSide;

// The picture and filter that all benchmarks here share. The adjustments work in place and nothing
// restores the pixels, so each run starts from what the one before it left.
struct Fixture {
  Fixture() {
    picture = std::make_unique<Picture>(ISize(kSide, kSide), 72, kColorMode8, false);
    RgbaBitmap& bitmap = picture->currentSheet()->bitmap();
    // Red follows the column, green the row, and blue is constant: pixel (300, 5) gets red 300 &
    // 255 = 44, green 5, blue 77.
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        bitmap.setPixel(x, y, 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | 77);
    picture->updateDisplay(IRectangle(0, 0, kSide, kSide), nullptr);
    matrix = std::make_unique<FilterMatrix>(ISize(7, 7));
    // The weights cycle through -1, 0 and 1. Of the 49, 17 are -1 and 16 are 1, so they add up to
    // -1, not zero, and the results are divided by that sum.
    for (int32_t y = 0; y < 7; ++y)
      for (int32_t x = 0; x < 7; ++x) matrix->setWeight(IPoint(x, y), (x + y) % 3 - 1);
  }
  // Declared first, so the pools exist before the picture is made and are destroyed after it.
  PictureResources resources;
  std::unique_ptr<Picture> picture;
  std::unique_ptr<FilterMatrix> matrix;
};

// Built on the first call. The benchmarks fetch it ahead of their timed loops, which keeps the
// set-up out of the figures.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void rate(benchmark::State& state) {
  // One iteration counts as 16.78 megapixels, so 10 iterations in half a second show as about 336
  // Mpx/s.
  state.counters["Mpx/s"] = benchmark::Counter(kPixels / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}


const LookupTable& halfTable() {
  static const LookupTable table = [] {
    LookupTable t;
    for (int i = 0; i < 256; ++i) t[std::size_t(i)] = uint8_t(i / 2);
    return t;
  }();
  return table;
}

// One row of the comparison: the picture's own command and the single-threaded work it is measured
// against, both with the same parameters.
struct Adjustment {
  const char* name;
  std::function<void(Picture&)> run;
  std::function<void(Picture&)> reference;
};

// The index is not checked; it must stay within the table, whose entries run from 0 (gamma) to 8
// (equalize).
const Adjustment& adjustment(int64_t index) {
  using namespace pixeladjust;
  // Static, so the captureless lambda below can read it; it is filled here, before any timing
  // starts.
  static LookupTable gammaTable;
  gammaTable.setGamma(2.0);
  static const Adjustment adjustments[] = {
      {"gamma", [](Picture& p) { p.gamma(2.0); },
       [](Picture& p) { onePass(*p.currentSheet(), true, [](uint32_t w) { return lookup(w, gammaTable.entries()); }); }},
      {"hue", [](Picture& p) { p.hue(60); },
       [](Picture& p) {
         const double radians = 60 * 3.14159265 / 180.0;
         onePass(*p.currentSheet(), false, [=](uint32_t w) { return hue(w, radians); });
       }},
      {"contrast", [](Picture& p) { p.contrast(40); },
       [](Picture& p) { onePass(*p.currentSheet(), false, [](uint32_t w) { return contrast(w, 40); }); }},
      {"brightness", [](Picture& p) { p.brightness(10); },
       [](Picture& p) { onePass(*p.currentSheet(), false, [](uint32_t w) { return brightness(w, 10); }); }},
      {"saturation", [](Picture& p) { p.saturation(30); },
       [](Picture& p) { onePass(*p.currentSheet(), false, [](uint32_t w) { return saturation(w, 30); }); }},
      {"invert", [](Picture& p) { p.invert(); },
       [](Picture& p) { onePass(*p.currentSheet(), true, [](uint32_t w) { return invert(w); }); }},
      {"density", [](Picture& p) { p.density(halfTable(), 0); },
       [](Picture& p) { onePass(*p.currentSheet(), false, [](uint32_t w) { return density(w, halfTable().entries(), 0); }); }},
      {"flip", [](Picture& p) { p.flip(false); },
       [](Picture& p) {
         Sheet& s = *p.currentSheet();
         // Stops at the middle because each step swaps a pair: column 0 with 4095, up to 2047 with
         // 2048. Going the full width would swap every pair back.
         for (int32_t y = 0; y < kSide; ++y)
           for (int32_t x = 0; x < kSide / 2; ++x) {
             const IPoint a(x, y), b(kSide - 1 - x, y);
             const uint32_t w = s.getPixelValue(a);
             s.setPixelValue(a, s.getPixelValue(b));
             s.setPixelValue(b, w);
           }
       }},
      {"equalize", [](Picture& p) { p.equalize(); },
       [](Picture& p) {
         // Two passes are unavoidable: the map depends on the histogram of the whole picture, so
         // no pixel can change until all are counted by their largest channel.
         Histgram h;
         for (int32_t y = 0; y < kSide; ++y)
           for (int32_t x = 0; x < kSide; ++x) {
             PixelColor c;
             p.getDisplayPixel(IPoint(x, y), c);
             h.add(std::max({c.red, c.green, c.blue}));
           }
         const EqualizeMap map(h);
         onePass(*p.currentSheet(), false, [&](uint32_t w) { return map.apply(w); });
       }},
  };
  return adjustments[index];
}

void runAdjustment(benchmark::State& state, bool reference) {
  Picture& p = *fixture().picture;
  const Adjustment& a = adjustment(state.range(0));
  state.SetLabel(a.name);
  for (auto _ : state) {
    (reference ? a.reference : a.run)(p);
    benchmark::ClobberMemory();
  }
  rate(state);
}

void BM_Adjustment(benchmark::State& state) { runAdjustment(state, false); }
void BM_AdjustmentOneThreadReference(benchmark::State& state) { runAdjustment(state, true); }
// Both ends of the range are included, so a new table entry needs the 8 raised here and in the
// reference. Real time is used because the main thread's CPU time would miss the work of other
// threads.
BENCHMARK(BM_Adjustment)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdjustmentOneThreadReference)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both passes of the filter row by row on one thread.
void filterOnOneThread(Picture& p, const FilterMatrix& matrix) {
  // Results collect in this copy while the picture is still being read; writing them straight back
  // would feed filtered pixels into their neighbours' windows.
  Sheet work(*p.currentSheet());
  // A copy of its own, since the window's pixels are overwritten for each position while the
  // caller's matrix is const.
  FilterMatrix window(matrix);
  for (int32_t y = kSide - 1; y >= 0; --y)
    for (int32_t x = kSide - 1; x >= 0; --x) {
      for (int32_t r = 6; r >= 0; --r)
        for (int32_t c = 6; c >= 0; --c) {
          PixelColor colour;
          // Centres the window on (x, y) and repeats the border pixels outside the sheet: at x =
          // 0, columns 0 to 3 of the window all read sheet column 0.
          p.getCurrentPixel(IPoint(std::clamp(x + c - 3, 0, kSide - 1), std::clamp(y + r - 3, 0, kSide - 1)), colour,
                            false);
          window.setPixel(IPoint(c, r), colour);
        }
      PixelColor out;
      window.apply(out, 0);
      work.setPixel(IPoint(x, y), out);
    }
  for (int32_t y = kSide - 1; y >= 0; --y)
    for (int32_t x = kSide - 1; x >= 0; --x) {
      PixelColor colour;
      work.getPixel(IPoint(x, y), colour, false);
      p.paintPixel(IPoint(x, y), colour, 254, p.maxValue());
    }
}

void runFilter(benchmark::State& state, bool reference) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    // Cleared before each iteration so that none meets the coverage left by the last, with the
    // clock stopped so that the clearing is not counted.
    f.picture->coverage()->clear();
    state.ResumeTiming();
    if (reference) filterOnOneThread(*f.picture, *f.matrix);
    else f.picture->customFilter(*f.matrix, false, 0);
    benchmark::ClobberMemory();
  }
  rate(state);
}

void BM_CustomFilter(benchmark::State& state) { runFilter(state, false); }
void BM_CustomFilterOneThreadReference(benchmark::State& state) { runFilter(state, true); }
BENCHMARK(BM_CustomFilter)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
// A single iteration, as the reference reads 49 pixels for each of 16.8 million positions on one
// thread.
BENCHMARK(BM_CustomFilterOneThreadReference)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The padded channel planes, made once, and the output words.
struct Convolution {
  static constexpr int32_t kPadded = kSide + 6;
  // Green and blue take their size from red, so red must stay declared ahead of them.
  Convolution() : red(size_t(kPadded) * kPadded), green(red.size()), blue(red.size()), out(size_t(kSide) * kSide) {
    const Picture& p = *fixture().picture;
    for (int32_t y = 0; y < kPadded; ++y)
      for (int32_t x = 0; x < kPadded; ++x) {
        // Three repeated pixels on each side spare the timed loop any border test: plane columns 0
        // to 3 hold sheet column 0, and 4098 to 4101 hold column 4095.
        const uint32_t word = p.currentSheet()->getPixelValue(IPoint(std::clamp(x - 3, 0, kSide - 1), std::clamp(y - 3, 0, kSide - 1)));
        const size_t at = size_t(y) * kPadded + size_t(x);
        red[at] = int32_t((word >> 16) & 255);
        green[at] = int32_t((word >> 8) & 255);
        blue[at] = int32_t(word & 255);
      }
    for (int32_t r = 0; r < 7; ++r)
      for (int32_t c = 0; c < 7; ++c) weights[r * 7 + c] = fixture().matrix->weight(IPoint(c, r));
  }
  std::vector<int32_t> red, green, blue;
  std::vector<uint32_t> out;
  int32_t weights[49];
};

void BM_PlainConvolutionAllCores(benchmark::State& state) {
  // Static because the library may call this function several times while it settles the iteration
  // count; the planes are filled once, untimed.
  static Convolution conv;
  constexpr int32_t kOffset = 0;  // as the filter row is run
  int64_t weightSum = 0;
  for (int32_t w : conv.weights) weightSum += w;
  for (auto _ : state) {
    // The 4096 rows split into 64 bands of 64, each writing only its own output rows, so the
    // threads need no locking. The side must remain a multiple of 64 or the last rows would be
    // left out.
    forEachIndexInParallel(uint32_t(kSide / 64), [&](uint32_t band) {
      for (int32_t y = int32_t(band) * 64; y < int32_t(band + 1) * 64; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
          int32_t r = 0, g = 0, b = 0;
          for (int32_t cy = 0; cy < 7; ++cy)
            for (int32_t cx = 0; cx < 7; ++cx) {
              // The window's top left in the padded plane has the same coordinates as the output
              // pixel, as the padding of 3 cancels the window's reach of 3.
              const size_t at = size_t(y + cy) * Convolution::kPadded + size_t(x + cx);
              const int32_t k = conv.weights[cy * 7 + cx];
              r += k * conv.red[at];
              g += k * conv.green[at];
              b += k * conv.blue[at];
            }
          int64_t channel[3] = {r, g, b};
          for (int64_t& v : channel) {
            // A sum of zero, as an edge filter may have, skips the division. With these weights a
            // flat blue of 77 adds up to -77, and dividing by -1 gives 77 again.
            if (weightSum != 0) v /= weightSum;
            // Must come before the packing below, where a value outside 0 to 255 would spill into
            // the other channels.
            v = std::clamp<int64_t>(v + kOffset, 0, 255);
          }
          conv.out[size_t(y) * kSide + size_t(x)] =
              0xFF000000u | uint32_t(channel[0]) << 16 | uint32_t(channel[1]) << 8 | uint32_t(channel[2]);
        }
    });
    benchmark::ClobberMemory();
  }
  rate(state);
}
BENCHMARK(BM_PlainConvolutionAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
BENCHMARK_MAIN();
