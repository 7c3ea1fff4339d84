// One stroke of 2000 dabs of the hard round 64-pixel brush on a 1024 x 1024
// picture, in dabs a second, one thread each. The paint compositor takes
// each dab whole (Picture::paintDab: coverage, backup, draw mode and the
// display update) and, for comparison, pixel by pixel (Picture::paintPixel).
// The references in the same run: the same pixels blended over the backup
// in a plain loop (no coverage plane, no display), and, where the build
// found it, libmypaint drawing the same dabs (diameter, hardness, spacing,
// picture size) into its fixed tiled surface, its OpenMP team held to one
// thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BenchResources.h"
#include "imagestore/SheetCompositing.h"
#include "picture/Picture.h"

#ifdef VELMORA_HAVE_LIBMYPAINT
#include <mypaint-fixed-tiled-surface.h>
extern "C" void omp_set_num_threads(int threads);
#endif

namespace {
constexpr int32_t kSide = 1024;
constexpr int32_t kBrush = 64;
constexpr int32_t kDabs = 2000;
constexpr int32_t kSpacing = 16;  // a quarter of the diameter
constexpr int32_t kRowStep = 28;
constexpr uint32_t kStrength = 256;  // 100 % of an 8-bit picture
const PixelColor kColour{40, 80, 220, 0};

struct Stroke {
  Stroke() {
    picture = std::make_unique<Picture>(ISize(kSide, kSide), 72, kColorMode8, false);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        picture->currentSheet()->setPixelValue(IPoint(x, y), 0xFF000000u | uint32_t(x & 255) << 8 | uint32_t(y & 255));
    picture->updateDisplay(IRectangle(0, 0, kSide, kSide), nullptr);
    // Hard round: full inside the radius, one pixel of antialiased rim.
    const double r = kBrush / 2.0;
    for (int32_t y = 0; y < kBrush; ++y)
      for (int32_t x = 0; x < kBrush; ++x) {
        const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
        alphas.push_back(uint32_t(std::clamp(r - d, 0.0, 1.0) * 255.0) * kStrength / 256);
      }
    // Rows across the picture, back and forth, the rows overlapping.
    for (int32_t k = 0; k < kDabs; ++k) {
      const int32_t perRow = (kSide - kBrush) / kSpacing + 1;
      const int32_t row = k / perRow, column = k % perRow;
      const int32_t x = (row % 2 ? perRow - 1 - column : column) * kSpacing;
      dabs.emplace_back(x, (row * kRowStep) % (kSide - kBrush));
    }
  }
  PictureResources resources;
  std::unique_ptr<Picture> picture;
  std::vector<uint32_t> alphas;
  std::vector<IPoint> dabs;  // lower-left corners
};

Stroke& stroke() {
  static Stroke s;
  return s;
}

void setDabRate(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kDabs);
  state.SetLabel("dabs");
}

// The press (backup and snapshot) and the undo are not timed.
template <class Paint>
void strokeThroughPicture(benchmark::State& state, Paint paint) {
  Stroke& s = stroke();
  Picture& p = *s.picture;
  for (auto _ : state) {
    state.PauseTiming();
    p.openChange(3);
    state.ResumeTiming();
    for (const IPoint& origin : s.dabs) paint(p, s, origin);
    state.PauseTiming();
    p.restoreBackup();
    state.ResumeTiming();
  }
  setDabRate(state);
}

void BM_PaintDabStroke(benchmark::State& state) {
  strokeThroughPicture(state, [](Picture& p, const Stroke& s, const IPoint& origin) {
    p.paintDab(IRectangle(origin, ISize(kBrush, kBrush)), kColour, s.alphas.data(), kBrush, 0, kStrength);
  });
}
BENCHMARK(BM_PaintDabStroke)->Unit(benchmark::kMillisecond);

void BM_PaintPixelStroke(benchmark::State& state) {
  strokeThroughPicture(state, [](Picture& p, const Stroke& s, const IPoint& origin) {
    for (int32_t y = 0; y < kBrush; ++y)
      for (int32_t x = 0; x < kBrush; ++x) {
        PixelColor paint = kColour;
        paint.alpha = s.alphas[size_t(y * kBrush + x)];
        if (paint.alpha) p.paintPixel(IPoint(origin.x() + x, origin.y() + y), paint, 0, kStrength);
      }
  });
}
BENCHMARK(BM_PaintPixelStroke)->Unit(benchmark::kMillisecond);

// Each dab blended at its own alpha over the backup pixel, in flat arrays.
void BM_PlainBlendStroke(benchmark::State& state) {
  Stroke& s = stroke();
  std::vector<uint32_t> backup(size_t(kSide) * kSide), image(backup.size());
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x)
      backup[size_t(y * kSide + x)] = s.picture->currentSheet()->getPixelValue(IPoint(x, y));
  for (auto _ : state) {
    for (const IPoint& origin : s.dabs)
      for (int32_t y = 0; y < kBrush; ++y)
        for (int32_t x = 0; x < kBrush; ++x) {
          PixelColor paint = kColour;
          paint.alpha = s.alphas[size_t(y * kBrush + x)];
          if (!paint.alpha) continue;
          const size_t at = size_t((origin.y() + y) * kSide + origin.x() + x);
          const PixelColor out = compositing::normal<uint32_t>(paint, unpackPixel(backup[at]), 255);
          image[at] = packPixel(out);
        }
    benchmark::DoNotOptimize(image.data());
    benchmark::ClobberMemory();
  }
  setDabRate(state);
}
BENCHMARK(BM_PlainBlendStroke)->Unit(benchmark::kMillisecond);

#ifdef VELMORA_HAVE_LIBMYPAINT
void BM_LibMyPaintStroke(benchmark::State& state) {
  Stroke& s = stroke();
  omp_set_num_threads(1);
  const float radius = kBrush / 2.0f;
  for (auto _ : state) {
    state.PauseTiming();
    MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(kSide, kSide);
    MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
    state.ResumeTiming();
    mypaint_surface_begin_atomic(surface);
    for (const IPoint& origin : s.dabs)
      mypaint_surface_draw_dab(surface, float(origin.x()) + radius, float(kSide - origin.y()) - radius, radius,
                               220 / 255.0f, 80 / 255.0f, 40 / 255.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    MyPaintRectangle changed{};
    mypaint_surface_end_atomic(surface, &changed);
    state.PauseTiming();
    mypaint_surface_unref(surface);
    state.ResumeTiming();
  }
  setDabRate(state);
}
BENCHMARK(BM_LibMyPaintStroke)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
