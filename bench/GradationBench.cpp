// The gradient and shape renders over a 4096 x 4096 sheet, plain and
// anti-aliased, in megapixels a second, each round beside its reference in
// the same run: every pixel of the sheet composited with a constant colour
// through Picture::paintPixel, row by row, as the renders paint. Reference
// and render run in turn in each of at least 7 rounds, so that both meet
// the same load; the counters are the median of the rounds' ratios (the
// render's time over the reference's) and their spread (max - min).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "BenchResources.h"
#include "tools/GradationRender.h"

namespace {

constexpr int32_t kSide = BenchPaintSheet::kSide;
constexpr int kRounds = 7;
const PixelColor kFore{40, 80, 220, 255};
const PixelColor kBack{200, 30, 10, 255};
const PixelColor kThird{0, 255, 0, 255};

BenchPaintSheet& sheet() {
  static BenchPaintSheet s;
  return s;
}

// Runs `paint` as one action of the picture: the coverage starts clear,
// and the pixels are put back afterwards. Answers the seconds it took.
template <class Paint>
double timedAction(Picture& picture, Paint paint) {
  using Clock = std::chrono::steady_clock;
  picture.openChange(3);
  const Clock::time_point start = Clock::now();
  paint();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  picture.restoreBackup();
  return seconds;
}

// Every pixel through the compositor, constant colour.
void compositeEveryPixel(Picture& picture) {
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) picture.paintPixel(IPoint(x, y), kFore, 0, 255);
}

// A render over the whole sheet whose options paint all there is.
GradationRender input(bool antiAlias) {
  GradationRender r;
  r.x1 = kSide - 1;
  r.y1 = kSide - 1;
  r.fore = kFore;
  r.back = kBack;
  r.third = kThird;
  r.strength = 255;
  r.antiAlias = antiAlias;
  r.fillOutRange = true;
  r.outLine = true;
  r.fill = true;
  r.outLineWidth = 5;
  return r;
}

void BM_Render(benchmark::State& state, GradationRender::Operation operation, bool antiAlias) {
  Picture& picture = *sheet().picture;
  const GradationRender render = input(antiAlias);
  std::vector<double> ratios;
  double renderSeconds = 0;
  for (auto _ : state) {
    const double reference = timedAction(picture, [&] { compositeEveryPixel(picture); });
    const double measured = timedAction(picture, [&] { (render.*operation)(picture); });
    renderSeconds += measured;
    ratios.push_back(measured / reference);
    state.SetIterationTime(measured);
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["Mpx/s"] = double(kSide) * kSide * double(ratios.size()) / renderSeconds / 1e6;
  state.counters["ratio_median"] = ratios[ratios.size() / 2];
  state.counters["ratio_spread"] = ratios.back() - ratios.front();
}

#define VL_RENDER_BENCHMARK(name, operation, antiAlias)                                            \
  BENCHMARK_CAPTURE(BM_Render, name, &GradationRender::operation, antiAlias)                       \
      ->Iterations(kRounds)                                                                        \
      ->UseManualTime()                                                                            \
      ->Unit(benchmark::kMillisecond)

VL_RENDER_BENCHMARK(linear, linear, false);
VL_RENDER_BENCHMARK(linear_antialiased, linear, true);
VL_RENDER_BENCHMARK(rectangular, rectangular, false);
VL_RENDER_BENCHMARK(elliptical, elliptical, false);
VL_RENDER_BENCHMARK(elliptical_antialiased, elliptical, true);
VL_RENDER_BENCHMARK(rectangle, rectangle, false);
VL_RENDER_BENCHMARK(ellipse, ellipse, false);
VL_RENDER_BENCHMARK(ellipse_antialiased, ellipse, true);

}  // namespace

BENCHMARK_MAIN();
