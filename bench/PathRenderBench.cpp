// Re-rendering a 2000 x 2000 path sheet of 50 paths (stroked with a round
// brush of diameter 20; filled flat, with a soft gradient and with a
// two-colour gradient), in milliseconds, against compositing the same
// pixels with their coverages computed beforehand through Picture::paintPixel
// in the same run. Every path edit re-renders the whole sheet; the target is
// at most three times the compositing alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "BenchResources.h"
#include "imagestore/BrushMaskSource.h"
#include "imagestore/GrayScaleBitmap.h"
#include "imagestore/Path.h"
#include "imagestore/PathSheet.h"
#include "picture/Picture.h"

namespace {
constexpr int32_t kSide = 2000;
constexpr int32_t kPaths = 50;
constexpr int32_t kBrushIndex = 19;  // diameter 20 at full pressure
constexpr uint32_t kStrength = 256;

// Hard round masks, diameter index x level / 255 + 1, (diameter + 4)
// square, with a one-pixel soft rim.
class RoundMasks : public BrushMaskSource {
public:
  RoundMasks() {
    for (int32_t d = 1; d <= 21; ++d) {
      const int32_t side = d + 4;
      GrayScaleBitmap mask(ISize(side, side), 0);
      for (int32_t i = 0; i < side; ++i)
        for (int32_t j = 0; j < side; ++j) {
          const double r = std::hypot(j + 0.5 - side / 2.0, i + 0.5 - side / 2.0);
          const double v = std::fmin(std::fmax(d / 2.0 - r + 0.5, 0.0), 1.0);
          mask.bits()[std::size_t(i) * mask.stride() + std::size_t(j)] = uint8_t(v * 255.0);
        }
      masks_.push_back(mask);
    }
  }
  const GrayScaleBitmap* getBrush(BrushType, uint32_t index, int32_t level, bool next) const override {
    return &masks_.at(index * uint32_t(level) / 255 + (next ? 1 : 0));
  }
  int32_t maskFraction(uint32_t, int32_t) const override { return 0; }

private:
  std::vector<GrayScaleBitmap> masks_;
};

// Every pixel the renderer hands over, with its colour and coverage.
class Recorder : public PixelPainter {
public:
  int32_t paintPixel(const IPoint& point, const PixelColor& color, uint8_t, uint32_t) override {
    pixels.emplace_back(point, color);
    return 1;
  }
  ISize paintSize() const override { return ISize(kSide, kSide); }

  std::vector<std::pair<IPoint, PixelColor>> pixels;
};

struct Scene {
  Scene() {
    installBrushMaskSource(&masks);
    picture = std::make_unique<Picture>(ISize(kSide, kSide), 72, kColorMode8, false);
    picture->newSheet(nullptr, kPathSheet, 1);
    // Closed smooth outlines of five anchors, 80 to 200 pixels across,
    // spread over the sheet.
    for (int32_t k = 0; k < kPaths; ++k) {
      auto path = std::make_unique<Path>();
      const double cx = 150 + (k % 7) * 270, cy = 150 + (k / 7) * 250;
      const double radius = 80 + (k * 37) % 120;
      for (int32_t a = 0; a < 5; ++a) {
        const double angle = a * 2 * 3.14159265 / 5 + k;
        const double r = radius * (a % 2 ? 0.7 : 1.0);
        path->addAnchor(IPoint(int32_t((cx + r * std::cos(angle)) * 65536), int32_t((cy + r * std::sin(angle)) * 65536)));
      }
      path->close();
      for (uint32_t a = 0; a < 5; ++a) path->smoothAnchor(a, true);
      path->fillOn = 1;
      path->fillKind = k % 3 == 0 ? 0 : 1;
      path->twoColor = k % 3 == 2 ? 1 : 0;
      path->brushIndex = kBrushIndex;
      path->strokeColor = PixelColor{20, 40, 200, 255};
      path->fillColor = PixelColor{200, uint32_t(k * 5), 40, 255};
      path->gradientColor = PixelColor{250, 250, 10, 255};
      paths.push_back(std::move(path));
    }
    Recorder recorder;
    for (auto& path : paths) path->render(recorder);
    pixels = std::move(recorder.pixels);
  }
  ~Scene() {
    paths.clear();
    picture.reset();
    installBrushMaskSource(nullptr);
  }

  PictureResources resources;
  RoundMasks masks;
  BenchAppModel model;
  std::unique_ptr<Picture> picture;
  std::vector<std::unique_ptr<Path>> paths;
  std::vector<std::pair<IPoint, PixelColor>> pixels;
};

Scene& scene() {
  static Scene s;
  return s;
}

// Argument: the SSE form of the gradient dabs off (0) or on (1).
void BM_RenderPathSheet(benchmark::State& state) {
  Scene& s = scene();
  s.model.sse_ = uint32_t(state.range(0));
  Picture& p = *s.picture;
  for (auto _ : state) {
    state.PauseTiming();
    p.currentSheet()->clear();
    p.openChange(3);
    state.ResumeTiming();
    for (auto& path : s.paths) path->render(p);
  }
  state.counters["pixels"] = double(s.pixels.size());
}
BENCHMARK(BM_RenderPathSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The reference: the same pixels at the same coverages, composited alone.
void BM_CompositeSamePixels(benchmark::State& state) {
  Scene& s = scene();
  Picture& p = *s.picture;
  for (auto _ : state) {
    state.PauseTiming();
    p.currentSheet()->clear();
    p.openChange(3);
    state.ResumeTiming();
    for (const auto& [point, color] : s.pixels) p.paintPixel(point, color, 0, kStrength);
  }
  state.counters["pixels"] = double(s.pixels.size());
}
BENCHMARK(BM_CompositeSamePixels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
