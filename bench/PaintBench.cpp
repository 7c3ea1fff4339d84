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
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchResources.h"
#include "app/AppModel.h"
#include "imagestore/SheetCompositing.h"
#include "picture/Picture.h"
#include "platform/base/ProgramArguments.h"
#include "tools/BrushContainer.h"
#include "tools/BrushTool.h"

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

// ---- Round dabs of 8, 64 and 256 pixels, hard (the rim antialiased over
// one pixel, libmypaint's hardness 1) and soft (libmypaint's falloff of
// hardness 0.5 as the mask), through Picture::paintDab with the display
// updated after each dab, against libmypaint drawing the same dabs, the
// two in turn in each of 7 rounds. The counters are the median of the
// rounds' rates over libmypaint's and their spread (max - min); before the
// rounds the stroke through paintDab is compared with the same alphas
// through Picture::paintPixel, pixel by pixel, sheet and display.
constexpr int kRounds = 7;

// The mask of a round dab of diameter `side`: hard, or libmypaint's
// falloff 1 - rr (1 / h - 1) inside rr = h and h / (1 - h) (1 - rr) beyond,
// rr the squared distance over the squared radius.
std::vector<uint32_t> roundMask(int32_t side, double hardness) {
  std::vector<uint32_t> alphas;
  const double r = side / 2.0;
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) {
      const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
      double opacity = std::clamp(r - d, 0.0, 1.0);
      if (hardness < 1) {
        const double rr = d * d / (r * r);
        opacity = rr > 1 ? 0 : rr <= hardness ? 1 - rr * (1 / hardness - 1) : hardness / (1 - hardness) * (1 - rr);
      }
      alphas.push_back(uint32_t(std::lround(opacity * 255)));
    }
  return alphas;
}

// The lower-left corners of `count` dabs of diameter `side`, a quarter of
// it apart, back and forth along overlapping rows of the picture.
std::vector<IPoint> strokeDabs(int32_t side, int32_t count) {
  std::vector<IPoint> dabs;
  const int32_t spacing = std::max(1, side / 4), perRow = (kSide - side) / spacing + 1;
  const int32_t rowStep = std::max(1, side * 7 / 16);
  for (int32_t k = 0; k < count; ++k) {
    const int32_t row = k / perRow, column = k % perRow;
    const int32_t x = (row % 2 ? perRow - 1 - column : column) * spacing;
    dabs.emplace_back(x, (row * rowStep) % (kSide - side));
  }
  return dabs;
}

// A span's wall time and the calling thread's processor time, in seconds:
// on a loaded machine the second shows what the first loses to waiting.
struct Timing {
  double wall = 0, cpu = 0;
};
class Stopwatch {
public:
  Stopwatch() : wall_(std::chrono::steady_clock::now()), cpu_(threadSeconds()) {}
  Timing elapsed() const {
    return Timing{std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(),
                  threadSeconds() - cpu_};
  }

private:
  static double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  }
  std::chrono::steady_clock::time_point wall_;
  double cpu_;
};

// The counters of rounds of `items` each: the rates (medians), the spread
// of the reference's wall times (max / min - 1), and the median and spread
// (max - min) of the rounds' ratios, program rate over reference rate, by
// wall and by processor time.
void reportRounds(benchmark::State& state, double items, const std::vector<Timing>& program,
                  const std::vector<Timing>& reference) {
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  auto spread = [](const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
  };
  std::vector<double> wall, cpu, referenceWall, ratios, cpuRatios;
  for (size_t k = 0; k < program.size(); ++k) {
    wall.push_back(program[k].wall);
    cpu.push_back(program[k].cpu);
    referenceWall.push_back(reference[k].wall);
    ratios.push_back(reference[k].wall / program[k].wall);
    cpuRatios.push_back(reference[k].cpu / program[k].cpu);
  }
  state.counters["per_s"] = items / median(wall);
  state.counters["reference_per_s"] = items / median(referenceWall);
  state.counters["reference_spread"] =
      *std::max_element(referenceWall.begin(), referenceWall.end()) /
          *std::min_element(referenceWall.begin(), referenceWall.end()) -
      1;
  state.counters["ratio_median"] = median(ratios);
  state.counters["ratio_spread"] = spread(ratios);
  state.counters["cpu_ratio_median"] = median(cpuRatios);
  state.counters["cpu_ratio_spread"] = spread(cpuRatios);
}

// FNV-1a over the sheet's and the display's pixels.
uint64_t pictureHash(const Picture& p) {
  uint64_t h = 1469598103934665603u;
  auto add = [&h](uint32_t w) { h = (h ^ w) * 1099511628211u; };
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) {
      add(p.currentSheet()->getPixelValue(IPoint(x, y)));
      add(p.displayCache()->pixel(x, y));
    }
  return h;
}

// One action of `dabs`, each through paintDab or pixel by pixel; answers
// its seconds, the press and the undo not counted, and the picture's hash
// where `hash` is set.
Timing paintStroke(Picture& p, const std::vector<uint32_t>& alphas, int32_t side, const std::vector<IPoint>& dabs,
                   bool byPixels, uint64_t* hash = nullptr) {
  p.openChange(3);
  const Stopwatch watch;
  for (const IPoint& origin : dabs) {
    if (!byPixels) {
      p.paintDab(IRectangle(origin, ISize(side, side)), kColour, alphas.data(), side, 0, kStrength);
      continue;
    }
    for (int32_t y = 0; y < side; ++y)
      for (int32_t x = 0; x < side; ++x) {
        PixelColor paint = kColour;
        paint.alpha = alphas[size_t(y * side + x)];
        if (paint.alpha) p.paintPixel(IPoint(origin.x() + x, origin.y() + y), paint, 0, kStrength);
      }
  }
  const Timing taken = watch.elapsed();
  if (hash) *hash = pictureHash(p);
  p.restoreBackup();
  return taken;
}

#ifdef VELMORA_HAVE_LIBMYPAINT
Timing libMyPaintStroke(int32_t side, double hardness, const std::vector<IPoint>& dabs) {
  omp_set_num_threads(1);
  MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(kSide, kSide);
  MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
  const float radius = float(side) / 2.0f;
  const Stopwatch watch;
  mypaint_surface_begin_atomic(surface);
  for (const IPoint& origin : dabs)
    mypaint_surface_draw_dab(surface, float(origin.x()) + radius, float(kSide - origin.y()) - radius, radius,
                             220 / 255.0f, 80 / 255.0f, 40 / 255.0f, 1.0f, float(hardness), 1.0f, 1.0f, 0.0f, 0.0f,
                             0.0f);
  MyPaintRectangle changed{};
  mypaint_surface_end_atomic(surface, &changed);
  const Timing taken = watch.elapsed();
  mypaint_surface_unref(surface);
  return taken;
}

void BM_DabsAgainstLibMyPaint(benchmark::State& state, int32_t side, double hardness) {
  Picture& p = *stroke().picture;
  const std::vector<uint32_t> alphas = roundMask(side, hardness);
  // About 8 M dab pixels a stroke, at least 200 dabs.
  const std::vector<IPoint> dabs = strokeDabs(side, std::max(200, 8192000 / (side * side)));
  uint64_t byDabs = 0, byPixels = 0;
  paintStroke(p, alphas, side, dabs, false, &byDabs);
  paintStroke(p, alphas, side, dabs, true, &byPixels);
  if (byDabs != byPixels) {
    state.SkipWithError("paintDab and paintPixel painted different pixels");
    return;
  }
  std::vector<Timing> program, reference;
  for (auto _ : state) {
    reference.push_back(libMyPaintStroke(side, hardness, dabs));
    program.push_back(paintStroke(p, alphas, side, dabs, false));
    state.SetIterationTime(program.back().wall);
  }
  reportRounds(state, double(dabs.size()), program, reference);
}

#define VL_DAB_BENCHMARK(name, side, hardness)                                                                \
  BENCHMARK_CAPTURE(BM_DabsAgainstLibMyPaint, name, side, hardness)                                          \
      ->Iterations(kRounds)                                                                                  \
      ->UseManualTime()                                                                                      \
      ->Unit(benchmark::kMillisecond)

VL_DAB_BENCHMARK(hard8, 8, 1.0);
VL_DAB_BENCHMARK(soft8, 8, 0.5);
VL_DAB_BENCHMARK(hard64, 64, 1.0);
VL_DAB_BENCHMARK(soft64, 64, 0.5);
VL_DAB_BENCHMARK(hard256, 256, 1.0);
VL_DAB_BENCHMARK(soft256, 256, 0.5);
#endif


// ---- The brush tool's stroke and dab engine: 2000 dabs of the hard round
// brush of diameter 64 and 100 and the soft one of 100 on a 4096 x 4096
// sheet, plain and with pressure choosing the size (level 240: two
// neighbouring masks blended by a fraction). The references in the same
// run composite the very alphas of those dabs: pixel by pixel through
// Picture::paintPixel, and a dab at a time through Picture::paintDab, the
// compositor form the engine hands its dabs to. The engine's own time is
// the stroke's less the paintDab reference.
constexpr int32_t kBrushSide = BenchPaintSheet::kSide;
constexpr int32_t kPressureLevel240 = 240 << 16;

struct BrushStroke : BenchPaintSheet {
  BrushStroke() { model->setForeColor(kColour); }
};

BrushStroke& brushStroke() {
  static BrushStroke s;
  return s;
}

// The moves of a stroke of kDabs dabs with `tool`'s spacing, back and forth
// along rows: each move one spacing and a little on from the last dab, so
// that it lays exactly one. The press and the moves are handed to `step`.
template <class Step>
void walkStroke(BrushTool& tool, int32_t pressure, Step step) {
  const GrayScaleBitmap* mask =
      theBrushContainer->getBrush(tool.brushType, tool.brushIndex, tool.pressOption == PenTool::kPressSize ? pressure >> 16 : 255, false);
  const int32_t spacing = int32_t(PenTool::spacingFor(uint32_t(mask->width()), tool.drawInterval)) + 64;
  const int32_t margin = mask->width() * 65536;
  FixedLocation l;
  l.x = margin;
  l.y = margin;
  l.pressure = pressure;
  step(true, l);
  int32_t direction = 1;
  for (int32_t k = 1; k < kDabs; ++k) {
    l = tool.lastLocation;
    l.pressure = pressure;
    const int32_t next = l.x + direction * spacing;
    if (next < margin || next > (kBrushSide - 1) * 65536 - margin) {
      l.y += spacing;
      direction = -direction;
    } else {
      l.x = next;
    }
    step(false, l);
  }
}

void configureBrush(BrushTool& tool, BrushType type, uint32_t index, bool pressureSize) {
  tool.brushType = type;
  tool.brushIndex = index;
  tool.pressOption = pressureSize ? PenTool::kPressSize : PenTool::kPressNone;
  theBrushContainer->setCurrentBrush(type, index, false);
}

void BM_BrushToolStroke(benchmark::State& state, BrushType type, uint32_t index, bool pressureSize) {
  BrushStroke& s = brushStroke();
  Picture& p = *s.picture;
  BrushTool tool;
  configureBrush(tool, type, index, pressureSize);
  for (auto _ : state) {
    state.PauseTiming();
    p.openChange(3);
    state.ResumeTiming();
    walkStroke(tool, kPressureLevel240, [&](bool press, const FixedLocation& l) {
      if (press) tool.buttonDown(l, p);
      else tool.mouseMove(l, p);
    });
    state.PauseTiming();
    p.restoreBackup();
    state.ResumeTiming();
  }
  setDabRate(state);
}

// The alphas of every dab of the stroke, as the engine computes them.
std::vector<DabCoverage> strokeCoverage(BrushType type, uint32_t index, bool pressureSize) {
  BrushStroke& s = brushStroke();
  Picture& p = *s.picture;
  BrushTool tool;
  configureBrush(tool, type, index, pressureSize);
  const BrushTool::DabKind kind = pressureSize ? BrushTool::DabKind::pressureSize : BrushTool::DabKind::plain;
  std::vector<DabCoverage> dabs;
  p.openChange(3);
  walkStroke(tool, kPressureLevel240, [&](bool press, const FixedLocation& l) {
    if (press) tool.buttonDown(l, p);
    else tool.mouseMove(l, p);
    DabCoverage coverage;
    if (tool.standardDabCoverage(tool.lastLocation, p, kind, coverage)) dabs.push_back(std::move(coverage));
  });
  p.restoreBackup();
  return dabs;
}

template <class Paint>
void compositeCoverage(benchmark::State& state, BrushType type, uint32_t index, bool pressureSize, Paint paint) {
  Picture& p = *brushStroke().picture;
  const std::vector<DabCoverage> dabs = strokeCoverage(type, index, pressureSize);
  for (auto _ : state) {
    state.PauseTiming();
    p.openChange(3);
    state.ResumeTiming();
    for (const DabCoverage& dab : dabs) paint(p, dab);
    state.PauseTiming();
    p.restoreBackup();
    state.ResumeTiming();
  }
  setDabRate(state);
}

void BM_BrushPaintPixelReference(benchmark::State& state, BrushType type, uint32_t index, bool pressureSize) {
  compositeCoverage(state, type, index, pressureSize, [](Picture& p, const DabCoverage& dab) {
    const IRectangle& a = dab.area;
    for (int32_t y = a.minY(); y < a.maxY(); ++y)
      for (int32_t x = a.minX(); x < a.maxX(); ++x) {
        PixelColor paint = dab.colour;
        paint.alpha = dab.alphas[size_t(y - a.minY()) * size_t(a.width()) + size_t(x - a.minX())];
        if (paint.alpha) p.paintPixel(IPoint(x, y), paint, 0, dab.strength);
      }
  });
}

void BM_BrushPaintDabReference(benchmark::State& state, BrushType type, uint32_t index, bool pressureSize) {
  compositeCoverage(state, type, index, pressureSize, [](Picture& p, const DabCoverage& dab) {
    p.paintDab(dab.area, dab.colour, dab.alphas.data(), dab.area.width(), 0, dab.strength);
  });
}

#define VL_BRUSH_BENCHMARKS(name, type, index, pressureSize)                                              \
  BENCHMARK_CAPTURE(BM_BrushToolStroke, name, type, index, pressureSize)->Unit(benchmark::kMillisecond);    \
  BENCHMARK_CAPTURE(BM_BrushPaintPixelReference, name, type, index, pressureSize)                          \
      ->Unit(benchmark::kMillisecond);                                                                     \
  BENCHMARK_CAPTURE(BM_BrushPaintDabReference, name, type, index, pressureSize)->Unit(benchmark::kMillisecond)

VL_BRUSH_BENCHMARKS(hard64, hardRound, 63, false);
VL_BRUSH_BENCHMARKS(hard64_pressure, hardRound, 63, true);
VL_BRUSH_BENCHMARKS(hard100, hardRound, 99, false);
VL_BRUSH_BENCHMARKS(hard100_pressure, hardRound, 99, true);
VL_BRUSH_BENCHMARKS(soft100, softRound, 99, false);
VL_BRUSH_BENCHMARKS(soft100_pressure, softRound, 99, true);

}  // namespace

BENCHMARK_MAIN();
