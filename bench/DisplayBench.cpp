// The display cache of a 4096 x 4096 picture of 8 sheets rebuilt by
// Picture::updateDisplay and Picture::refreshRect over the whole picture
// (the composite runs over tiles on every core), against two references in
// the same run on the same cores: reading the present tiles of the visible
// sheets and writing the cache with memcpy (the bandwidth the composite
// needs), and a plain copy of the cache. Run under taskset to compare core
// counts. Each sheet above the bottom
// one is partly transparent in its own pattern, so that the composite
// walks several sheets per pixel.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "BenchResources.h"
#include "imagestore/ParallelTiles.h"
#include "imagestore/RgbaBitmap.h"
#include "picture/Picture.h"

namespace {
constexpr int32_t kSide = 4096;
constexpr int32_t kSheets = 8;

struct Fixture {
  Fixture() {
    picture = std::make_unique<Picture>(ISize(kSide, kSide), 72, kColorMode8, false);
    for (int32_t s = 1; s < kSheets; ++s) picture->newSheet(nullptr, kRasterSheet, 1);
    for (int32_t s = 0; s < kSheets; ++s) {
      RgbaBitmap& bitmap = picture->getSheetAtIndex(uint32_t(s))->bitmap();
      const uint32_t alpha = s == 0 ? 255 : 96 + 16 * uint32_t(s);
      for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
          if (s == 0 || ((x + y * 3 + s) & 3) != 0)
            bitmap.setPixel(x, y, alpha << 24 | uint32_t(x * s & 255) << 16 | uint32_t(y & 255) << 8 | uint32_t(s * 31));
    }
    picture->updateDisplay(IRectangle(0, 0, kSide, kSide), nullptr);
    copy = std::make_unique<RgbaBitmap>(ISize(kSide, kSide), 0x00FFFFFFu);
    for (uint32_t k = 0; k < copy->tileCount(); ++k) copy->createTile(k);
  }

  PictureResources resources;
  std::unique_ptr<Picture> picture;
  std::unique_ptr<RgbaBitmap> copy;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void setRate(benchmark::State& state) {
  state.counters["Mpixel/s"] = benchmark::Counter(double(kSide) * kSide / 1e6 * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

void BM_UpdateDisplay(benchmark::State& state) {
  Picture& p = *fixture().picture;
  for (auto _ : state) {
    p.updateDisplay(IRectangle(0, 0, kSide, kSide), nullptr);
    benchmark::ClobberMemory();
  }
  setRate(state);
}

// The display and every sheet's thumbnail, then the observers' notice.
void BM_RefreshRect(benchmark::State& state) {
  Picture& p = *fixture().picture;
  for (auto _ : state) {
    p.refreshRect(IRectangle(0, 0, kSide, kSide), nullptr);
    benchmark::ClobberMemory();
  }
  setRate(state);
}

void BM_MemcpyDisplayCache(benchmark::State& state) {
  Fixture& f = fixture();
  const RgbaBitmap& cache = *f.picture->displayCache();
  for (auto _ : state) {
    forEachIndexInParallel(cache.tileCount(), [&](uint32_t k) {
      std::memcpy(f.copy->tile(k), cache.tile(k), RgbaBitmap::kTileBytes);
    });
    benchmark::ClobberMemory();
  }
  setRate(state);
}

// Every present tile of every visible sheet read once, and the cache tile
// written by memcpy.
void BM_ReadSheetsWriteCache(benchmark::State& state) {
  Fixture& f = fixture();
  const Picture& p = *f.picture;
  const RgbaBitmap& cache = *p.displayCache();
  std::vector<uint32_t> sinks(cache.tileCount());
  for (auto _ : state) {
    forEachIndexInParallel(cache.tileCount(), [&](uint32_t k) {
      uint32_t seen = 0;
      for (uint32_t s = 0; s < p.sheetCount(); ++s) {
        const Sheet& sheet = *p.getSheetAtIndex(s);
        const uint32_t* tile = sheet.isVisible() ? sheet.bitmap().tile(k) : nullptr;
        if (!tile) continue;
        for (uint32_t w = 0; w < RgbaBitmap::kTilePixels; ++w) seen |= tile[w];
      }
      sinks[k] = seen;
      std::memcpy(f.copy->tile(k), cache.tile(k), RgbaBitmap::kTileBytes);
    });
    benchmark::DoNotOptimize(sinks.data());
    benchmark::ClobberMemory();
  }
  setRate(state);
}

BENCHMARK(BM_UpdateDisplay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefreshRect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadSheetsWriteCache)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyDisplayCache)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
