// A brush stroke on a 4000 x 3000 picture in a 1920 x 1080 document window
// (offscreen), at 1:3, 1:1 and 3:1: each motion through Picture's pointer
// input lays one dab of the hard round 64-pixel brush and repaints its box
// in the window at once, as the program does. In turn with it in each of 7
// rounds, the reference: the same motions through the brush tool alone,
// the dab without the repaint. The counters are the medians over the
// rounds of each round's median milliseconds a motion, for both and for
// their difference (the repaint), and the spread of the motion's round
// medians (max - min).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "BenchWindow.h"
#include "imagestore/Vore.h"
#include "tools/BrushContainer.h"
#include "tools/BrushTool.h"

namespace {
constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;
constexpr int kRounds = 7;
constexpr int kMotions = 200;
const PixelColor kColour{40, 80, 220, 0};

struct Fixture : BenchWindow {
  Fixture() : BenchWindow(ISize(kWidth, kHeight)) {
    model->setForeColor(kColour);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        picture->currentSheet()->setPixelValue(IPoint(x, y), 0xFF000000u | uint32_t(x & 255) << 8 | uint32_t(y & 255));
    picture->updateDisplay(IRectangle(0, 0, kWidth, kHeight), nullptr);
    openFrame();
    tool = std::make_unique<BrushTool>();
    tool->brushType = hardRound;
    tool->brushIndex = 63;
    tool->pressOption = PenTool::kPressNone;
    theBrushContainer->setCurrentBrush(hardRound, 63, false);
    currentTool = tool.get();
  }
  ~Fixture() { currentTool = nullptr; }

  // The frame at zoom num:den.
  void showRatio(uint32_t num, uint32_t den) {
    uint8_t zoom = kZoomOneToOne;
    for (uint8_t k = 0; k < kZoomSteps; ++k)
      if (zoomNumerator[k] == num && zoomDenominator[k] == den) zoom = k;
    showAt(zoom);
  }

  std::unique_ptr<BrushTool> tool;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The press and the motions of a stroke back and forth across the middle
// of the picture's part in the window, one spacing apart, so that each
// motion lays one dab; 16.16 fixed point.
std::vector<FixedLocation> strokeLocations(Fixture& f, uint32_t num, uint32_t den) {
  const GrayScaleBitmap* mask = theBrushContainer->getBrush(f.tool->brushType, f.tool->brushIndex, 255, false);
  const int32_t spacing = int32_t(PenTool::spacingFor(uint32_t(mask->width()), f.tool->drawInterval)) + 64;
  const ISize shown = f.frame->imageWindowObject().size();
  const int32_t left = int32_t(int64_t(f.frame->scrollX()) * den / num);
  const int32_t bottom = int32_t(int64_t(f.frame->scrollY()) * den / num);
  const int32_t width = std::min<int32_t>(kWidth - left, int32_t(int64_t(shown.width()) * den / num));
  const int32_t height = std::min<int32_t>(kHeight - bottom, int32_t(int64_t(shown.height()) * den / num));
  const int32_t margin = mask->width();
  const int32_t x0 = (left + margin) * 65536, x1 = (left + width - margin) * 65536;
  std::vector<FixedLocation> moves;
  FixedLocation l{};
  l.x = x0;
  l.y = (bottom + height / 2) * 65536;
  l.pressure = 255 << 16;
  int32_t direction = 1;
  for (int k = 0; k <= kMotions; ++k) {
    moves.push_back(l);
    if (l.x + direction * spacing < x0 || l.x + direction * spacing > x1) {
      direction = -direction;
      l.y += spacing;
    } else {
      l.x += direction * spacing;
    }
  }
  return moves;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One stroke's motions, each timed: through the picture's input (the dab
// and the window's repaint) or through the tool alone. The picture is put
// back afterwards. Answers the median milliseconds a motion.
double strokeMotions(Fixture& f, uint32_t num, uint32_t den, const std::vector<FixedLocation>& moves,
                     bool throughWindow) {
  using Clock = std::chrono::steady_clock;
  Picture& p = *f.picture;
  // The undo of the last stroke fitted the window to the frame again.
  f.showRatio(num, den);
  std::vector<double> times;
  if (throughWindow) p.toolButtonDown(moves[0]);
  else {
    p.openChange(p.targetKind());
    f.tool->buttonDown(moves[0], p);
  }
  for (size_t k = 1; k < moves.size(); ++k) {
    const Clock::time_point start = Clock::now();
    if (throughWindow) p.toolMouseMove(moves[k]);
    else f.tool->mouseMove(moves[k], p);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  p.restoreBackup();
  return median(times);
}

void BM_StrokeRepaint(benchmark::State& state, uint32_t num, uint32_t den) {
  Fixture& f = fixture();
  f.showRatio(num, den);
  const std::vector<FixedLocation> moves = strokeLocations(f, num, den);
  std::vector<double> motions, dabs, repaints;
  for (auto _ : state) {
    dabs.push_back(strokeMotions(f, num, den, moves, false));
    motions.push_back(strokeMotions(f, num, den, moves, true));
    repaints.push_back(motions.back() - dabs.back());
    state.SetIterationTime(motions.back() * 1e-3);
  }
  state.counters["motion_ms"] = median(motions);
  state.counters["motion_spread_ms"] =
      *std::max_element(motions.begin(), motions.end()) - *std::min_element(motions.begin(), motions.end());
  state.counters["dab_ms"] = median(dabs);
  state.counters["repaint_ms"] = median(repaints);
}

#define VL_STROKE_BENCHMARK(name, num, den) \
  BENCHMARK_CAPTURE(BM_StrokeRepaint, name, num, den)->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond)

VL_STROKE_BENCHMARK(zoom_1_3, 1, 3);
VL_STROKE_BENCHMARK(zoom_1_1, 1, 1);
VL_STROKE_BENCHMARK(zoom_3_1, 3, 1);
}  // namespace

BENCHMARK_MAIN();
