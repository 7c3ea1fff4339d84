// A 1920 x 1080 image window of a 4096 x 4096 picture painted by
// ImageFrame::paintRect (the display cache sampled for the zoom in blocks on
// every core, assembled off-screen and copied to the window's backing image
// in one transfer) at 1:1, 3:4, 1:4 and 3:1, with the display gamma on and
// off, in window megapixels a second; beside it in the same run the
// reference: the same window's worth of display-cache pixels copied tile row
// by tile row with memcpy into the backing image. The cache-read rate
// (Mread/s) compares the zooms per display-cache pixel read.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchWindow.h"
#include "imagestore/Bitmap.h"
#include "imagestore/ParallelTiles.h"
#include "imagestore/RgbaBitmap.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/gfx/IGraphicContext.h"

namespace {
constexpr int32_t kSide = 4096;
constexpr int32_t kWindowWidth = BenchWindow::kWindowWidth;
constexpr int32_t kWindowHeight = BenchWindow::kWindowHeight;

struct Fixture : BenchWindow {
  Fixture() : BenchWindow(ISize(kSide, kSide)) {
    RgbaBitmap& cache = *picture->displayCache();
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        cache.setPixel(x, y, 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | uint32_t((x ^ y) & 255));
    openFrame();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Display-cache pixels read for one window pixel: d x d at 1:d, one for
// k x k window pixels at k:1, one sample for each pixel at 3:4.
double readsPerPixel(uint8_t zoom) {
  const double num = zoomNumerator[zoom], den = zoomDenominator[zoom];
  return num == 1 || den == 1 ? den * den / (num * num) : 1.0;
}

void setRates(benchmark::State& state, const ISize& window, double readsPerWindowPixel) {
  const double pixels = double(window.width()) * window.height() * double(state.iterations());
  state.counters["Mpixel/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
  state.counters["Mread/s"] = benchmark::Counter(pixels * readsPerWindowPixel / 1e6, benchmark::Counter::kIsRate);
}

void BM_PaintWindow(benchmark::State& state) {
  Fixture& f = fixture();
  const uint8_t zoom = uint8_t(state.range(0));
  f.model->setDisplayGamma(2.2, 0, int32_t(state.range(1)));
  f.showAt(zoom);
  // At 1:4 the whole picture is 1024 x 1024 window pixels.
  const ISize size = f.frame->imageWindowObject().size();
  IGraphicContext window(f.frame->imageWindowHandle());
  const IRectangle all(IPoint(f.frame->scrollX(), f.frame->scrollY()), size);
  for (auto _ : state) {
    f.frame->paintRect(window, all);
    benchmark::ClobberMemory();
  }
  state.counters["width"] = size.width();
  state.counters["height"] = size.height();
  setRates(state, size, readsPerPixel(zoom));
}

// The reference: 1920 x 1080 cache pixels, tile rows copied with memcpy on
// every core into a buffer the size of the window, which is then drawn into
// the window's backing image once.
void BM_CopyCacheToWindow(benchmark::State& state) {
  Fixture& f = fixture();
  f.showAt(kZoomOneToOne);
  const RgbaBitmap& cache = *f.picture->displayCache();
  Bitmap buffer(ISize(kWindowWidth, kWindowHeight), 32);
  IGraphicContext window(f.frame->imageWindowHandle());
  const uint32_t bandCount = (kWindowHeight + 63) / 64;
  for (auto _ : state) {
    forEachIndexInParallel(bandCount, [&](uint32_t band) {
      for (int32_t y = int32_t(band) * 64; y < std::min(kWindowHeight, int32_t(band + 1) * 64); ++y) {
        unsigned char* row = buffer.bits() + std::size_t(y) * buffer.stride();
        for (int32_t tx = 0; tx * 64 < kWindowWidth; ++tx) {
          const uint32_t* tile = cache.tile(uint32_t(y >> 6) * cache.tilesAcross() + uint32_t(tx));
          const int32_t width = std::min(64, kWindowWidth - tx * 64);
          std::memcpy(row + std::size_t(tx) * 64 * 4, tile + (uint32_t(y & 63) << 6), std::size_t(width) * 4);
        }
      }
    });
    buffer.setDrawRect(IPoint(0, 0), IPoint(kWindowWidth - 1, kWindowHeight - 1));
    buffer.drawOn(window, ROP_SRCCOPY);
    benchmark::ClobberMemory();
  }
  setRates(state, ISize(kWindowWidth, kWindowHeight), 1.0);
}

void zooms(benchmark::internal::Benchmark* b) {
  for (int64_t zoom : {8, 7, 4, 11})
    for (int64_t gamma : {0, 1}) b->Args({zoom, gamma});
  b->ArgNames({"zoom", "gamma"});
}

BENCHMARK(BM_CopyCacheToWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintWindow)->Apply(zooms)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
