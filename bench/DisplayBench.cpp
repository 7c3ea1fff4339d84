// The display-cache rebuild of a 4096 x 4096 picture of 8 sheets: the
// visible composite over the whole picture, tile by tile on every core,
// against a plain memcpy of the display cache's tiles in the same run.
// The sheets are 32-bit tiled bitmaps read as the picture reads its
// sheets, with opacity, each half transparent in a different pattern so
// that the composite walks several sheets per pixel.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "imagestore/RgbaBitmap.h"
#include "picture/CompositeReads.h"
#include "picture/DisplayUpdate.h"

namespace {
constexpr int32_t kSide = 4096;
constexpr int32_t kSheets = 8;

struct Color {
  uint32_t blue = 0, green = 0, red = 0, alpha = 0;
};

struct Stack {
  Stack() {
    RgbaBitmap::createPools(16777216);
    for (int32_t s = 0; s < kSheets; ++s) {
      sheets.push_back(std::make_unique<RgbaBitmap>(ISize(kSide, kSide), 0));
      RgbaBitmap& sheet = *sheets.back();
      for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
          // The bottom sheet is opaque; the others cover three pixels in
          // four, at alphas that leave the lower sheets showing.
          const bool covered = s == 0 || ((x + y * 3 + s) & 3) != 0;
          const uint32_t alpha = s == 0 ? 255 : 96 + 16 * uint32_t(s);
          if (covered) sheet.setPixel(x, y, alpha << 24 | uint32_t(x * s & 255) << 16 | uint32_t(y & 255) << 8 | uint32_t(s * 31));
        }
    }
    cache = std::make_unique<RgbaBitmap>(ISize(kSide, kSide), 0x00FFFFFFu);
    copy = std::make_unique<RgbaBitmap>(ISize(kSide, kSide), 0x00FFFFFFu);
    for (uint32_t k = 0; k < cache->tileCount(); ++k) {
      cache->createTile(k);
      copy->createTile(k);
    }
  }

  void update() {
    updateDisplayTiles(*cache, IRectangle(0, 0, kSide, kSide), [this](int32_t x0, int32_t x1, int32_t y, uint32_t* words) {
      for (int32_t x = x0; x < x1; ++x) {
        Color out;
        mixVisibleFast(255, 0, kSheets - 1, [&](int32_t i, Color& c) {
          const uint32_t w = sheets[i]->pixel(x, y);
          c = {w & 255, (w >> 8) & 255, (w >> 16) & 255, (w >> 24) * opacity >> 8};
          return true;
        }, out);
        words[x - x0] = out.alpha << 24 | out.red << 16 | out.green << 8 | out.blue;
      }
    });
  }

  std::vector<std::unique_ptr<RgbaBitmap>> sheets;
  std::unique_ptr<RgbaBitmap> cache;
  std::unique_ptr<RgbaBitmap> copy;
  uint32_t opacity = 256;
};

Stack& stack() {
  static Stack s;
  return s;
}

void setRate(benchmark::State& state) {
  state.counters["Mpixel/s"] = benchmark::Counter(double(kSide) * kSide / 1e6 * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

void BM_UpdateDisplay(benchmark::State& state) {
  Stack& s = stack();
  for (auto _ : state) {
    s.update();
    benchmark::ClobberMemory();
  }
  setRate(state);
}

void BM_MemcpyDisplayCache(benchmark::State& state) {
  Stack& s = stack();
  for (auto _ : state) {
    for (uint32_t k = 0; k < s.cache->tileCount(); ++k)
      std::memcpy(s.copy->tile(k), s.cache->tile(k), RgbaBitmap::kTileBytes);
    benchmark::ClobberMemory();
  }
  setRate(state);
}

BENCHMARK(BM_UpdateDisplay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyDisplayCache)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
