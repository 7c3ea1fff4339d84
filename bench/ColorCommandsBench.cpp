// The picture's colour adjustments and the custom filter on a 4096 x 4096
// sheet, in megapixels a second. Each runs over tiles on every core where
// the result does not depend on the order; the reference in the same run
// is the same work on one thread: the per-pixel function pixel by pixel
// for the adjustments, both passes row by row for the filter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "OnePass.h"
#include "imagestore/LookupTable.h"
#include "imagestore/PixelAdjust.h"
#include "imagestore/RgbaBitmap.h"
#include "picture/FilterMatrix.h"
#include "picture/Histgram.h"
#include "picture/Picture.h"
#include "picture/PicturePools.h"
#include "platform/base/IResourceLibrary.h"

namespace {
constexpr int32_t kSide = 4096;
constexpr double kPixels = double(kSide) * kSide;

struct Fixture {
  Fixture() {
    setUserResourceLibrary(IString(VELMORA_BIN_DIR) + "/lang/en_us/VLRes.dll");
    createPicturePools();
    picture = std::make_unique<Picture>(ISize(kSide, kSide), 72, kColorMode8, false);
    RgbaBitmap& bitmap = picture->currentSheet()->bitmap();
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        bitmap.setPixel(x, y, 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | 77);
    picture->updateDisplay(IRectangle(0, 0, kSide, kSide), nullptr);
    matrix = std::make_unique<FilterMatrix>(ISize(7, 7));
    for (int32_t y = 0; y < 7; ++y)
      for (int32_t x = 0; x < 7; ++x) matrix->setWeight(IPoint(x, y), (x + y) % 3 - 1);
  }
  std::unique_ptr<Picture> picture;
  std::unique_ptr<FilterMatrix> matrix;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void rate(benchmark::State& state) {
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

struct Adjustment {
  const char* name;
  std::function<void(Picture&)> run;
  std::function<void(Picture&)> reference;
};

const Adjustment& adjustment(int64_t index) {
  using namespace pixeladjust;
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
BENCHMARK(BM_Adjustment)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdjustmentOneThreadReference)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both passes of the filter row by row on one thread.
void filterOnOneThread(Picture& p, const FilterMatrix& matrix) {
  Sheet work(*p.currentSheet());
  FilterMatrix window(matrix);
  for (int32_t y = kSide - 1; y >= 0; --y)
    for (int32_t x = kSide - 1; x >= 0; --x) {
      for (int32_t r = 6; r >= 0; --r)
        for (int32_t c = 6; c >= 0; --c) {
          PixelColor colour;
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
BENCHMARK(BM_CustomFilter)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CustomFilterOneThreadReference)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
BENCHMARK_MAIN();
