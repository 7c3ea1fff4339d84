// The sheet compositor and the colour operations over a 4096 x 4096 sheet,
// in megapixels a second. References in the same run: the plain pixel
// write (draw mode 254) for the compositor, and a one-thread pass of the
// same per-pixel function for each colour operation.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "BenchResources.h"
#include "OnePass.h"
#include "imagestore/HistogramRatios.h"
#include "imagestore/LookupTable.h"
#include "imagestore/PixelAdjust.h"
#include "imagestore/RgbaBitmap.h"
#include "imagestore/Sheet.h"
#include "imagestore/Vore.h"

namespace {
// Each benchmark fills one sheet of this side before timing, runs whole-sheet passes over it in
// the loop and ends in rate(), which turns the iteration count into throughput. The fill, the swap
// and blend loops and kPixels all take their extent from here, so a pass covers 4096 * 4096 =
// 16777216 pixels.
constexpr int32_t kSide = 4096;
constexpr double kPixels = double(kSide) * kSide;

// An opaque sheet with a gradient in every tile.
std::unique_ptr<Sheet> filledSheet() {
  auto sheet = std::make_unique<Sheet>(ISize(kSide, kSide), kColorMode8);
  // Columns go into bits 16 to 23 and rows into bits 8 to 15, both wrapping every 256 pixels.
  // Pixel (300, 5) becomes 0xFF2C054D, as 300 & 255 is 44.
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x)
      sheet->setPixelValue(IPoint(x, y), 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | 77);
  return sheet;
}

void rate(benchmark::State& state) {
  // kIsRate divides the total by the elapsed time: ten passes in one second give about 167.8.
  state.counters["Mpx/s"] = benchmark::Counter(kPixels / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Reading the base pixel is timed in both modes, so the runs differ only in what blendPixel does
// for the mode. The sheet is not refilled between iterations.
void blendMode(benchmark::State& state, uint8_t mode) {
  BenchPools pools;
  auto sheet = filledSheet();
  const PixelColor paint{10, 200, 30, 128};
  for (auto _ : state) {
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x) {
        const IPoint p(x, y);
        PixelColor base;
        sheet->getPixel(p, base, false);
        benchmark::DoNotOptimize(sheet->blendPixel(p, paint, base, mode));
      }
  }
  rate(state);
}

void BM_BlendPixelNormal(benchmark::State& state) { blendMode(state, 0); }
void BM_BlendPixelSetReference(benchmark::State& state) { blendMode(state, 254); }
BENCHMARK(BM_BlendPixelNormal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlendPixelSetReference)->Unit(benchmark::kMillisecond)->UseRealTime();

struct ColourOperation {
  const char* name;
  std::function<void(Sheet&)> run;
  // The same work on one thread, pixel by pixel.
  std::function<void(Sheet&)> reference;
};


void swapPass(Sheet& sheet, bool horizontal) {
  // Only half the sheet is walked, because each step settles two pixels; a full walk would swap
  // every pair twice and restore the picture. Horizontally, x = 0 pairs with 4095 and the last
  // step, 2047, with 2048.
  for (int32_t y = 0; y < (horizontal ? kSide : kSide / 2); ++y)
    for (int32_t x = 0; x < (horizontal ? kSide / 2 : kSide); ++x) {
      const IPoint a(x, y), b = horizontal ? IPoint(kSide - 1 - x, y) : IPoint(x, kSide - 1 - y);
      const uint32_t w = sheet.getPixelValue(a);
      sheet.setPixelValue(a, sheet.getPixelValue(b));
      sheet.setPixelValue(b, w);
    }
}

// One count at each of 256 levels: the cumulative ratio starts at the zero ratio, 1/256, and
// reaches exactly 1 at level 255.
struct FlatHistogram final : HistogramRatios {
  uint32_t getTotal() const override { return 256; }
  long double getZeroRatio() const override { return 1.0L / 256; }
  long double getCumulativeRatio(uint32_t level) const override { return (level + 1) / 256.0L; }
};

const LookupTable& reverseTable() {
  static LookupTable table = [] {
    LookupTable t;
    for (int i = 0; i < 256; ++i) t[i] = uint8_t(255 - i);
    return t;
  }();
  return table;
}

const ColourOperation& operation(int64_t index) {
  // Static, like the histogram and map below, so the captureless lambdas can name it and still use
  // it after this function returns. Each call refills it with the same values.
  static uint8_t entries[256];
  for (int i = 0; i < 256; ++i) entries[i] = reverseTable()[i];
  static const FlatHistogram histogram;
  static const pixeladjust::EqualizeMap map(histogram);
  using namespace pixeladjust;
  // Both functions of an entry must keep the same arguments, such as 40 for contrast, or the
  // comparison loses its meaning. The position in this array is the benchmark's argument.
  static const ColourOperation operations[] = {
      {"flipHorizontal", [](Sheet& s) { s.flipHorizontal(); }, [](Sheet& s) { swapPass(s, true); }},
      {"flipVertical", [](Sheet& s) { s.flipVertical(); }, [](Sheet& s) { swapPass(s, false); }},
      {"applyLookupTable", [](Sheet& s) { s.applyLookupTable(reverseTable()); },
       [](Sheet& s) { onePass(s, true, [](uint32_t w) { return lookup(w, entries); }); }},
      {"changeHue", [](Sheet& s) { s.changeHue(1.0); },
       [](Sheet& s) { onePass(s, false, [](uint32_t w) { return hue(w, 1.0); }); }},
      {"changeContrast", [](Sheet& s) { s.changeContrast(40); },
       [](Sheet& s) { onePass(s, false, [](uint32_t w) { return contrast(w, 40); }); }},
      {"changeBrightness", [](Sheet& s) { s.changeBrightness(10); },
       [](Sheet& s) { onePass(s, false, [](uint32_t w) { return brightness(w, 10); }); }},
      {"changeSaturation", [](Sheet& s) { s.changeSaturation(30); },
       [](Sheet& s) { onePass(s, false, [](uint32_t w) { return saturation(w, 30); }); }},
      {"changeDensity", [](Sheet& s) { s.changeDensity(reverseTable(), 0); },
       [](Sheet& s) { onePass(s, false, [](uint32_t w) { return density(w, entries, 0); }); }},
      {"invert", [](Sheet& s) { s.invert(); }, [](Sheet& s) { onePass(s, true, [](uint32_t w) { return invert(w); }); }},
      {"equalize", [](Sheet& s) { s.equalize(histogram); },
       [](Sheet& s) { onePass(s, false, [](uint32_t w) { return map.apply(w); }); }},
  };
  return operations[index];
}

void colourOperation(benchmark::State& state, bool reference) {
  BenchPools pools;
  auto sheet = filledSheet();
  // Looked up ahead of the loop, so building the tables and the equalize map on first use stays
  // out of the timing.
  const ColourOperation& op = operation(state.range(0));
  state.SetLabel(op.name);
  for (auto _ : state) (reference ? op.reference : op.run)(*sheet);
  rate(state);
}

void BM_ColourOperation(benchmark::State& state) { colourOperation(state, false); }
void BM_ColourOperationOneThreadReference(benchmark::State& state) { colourOperation(state, true); }
// The range 0 to 9 matches the ten entries of operations; adding one means raising the upper bound
// in both registrations. Real time makes work on other threads count, which the main thread's CPU
// time would miss.
BENCHMARK(BM_ColourOperation)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColourOperationOneThreadReference)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
BENCHMARK_MAIN();
