// The magic wand's fill of a 4096 x 4096 picture into the selection mask,
// plain and anti-aliased, from the displayed colours: one large connected
// region (the picture but a square in its middle) and a noisy one (seven
// pixels in ten of the seed's colour, the rest random dark colours; the
// tolerance 80 there, else the default 26), in
// filled megapixels a second. Beside it, in turn in every iteration, the
// reference: as many one-bit values written one at a time with
// MonoBitmap::setSpan. The counter fill_per_spans is the ratio of their
// summed times; the target for the plain fill is at most 5.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>

#include "BenchResources.h"
#include "imagestore/Bitmap.h"
#include "picture/Picture.h"
#include "tools/MagicWindSelector.h"

namespace {
constexpr int32_t kSide = 4096;
constexpr uint32_t kSeedColour = 0xFFC86432u;  // opaque, red 200, green 100, blue 50

struct Scene {
  explicit Scene(bool noisy) {
    picture = std::make_unique<Picture>(ISize(kSide, kSide), 72, kColorMode8, false);
    RgbaBitmap& bitmap = picture->currentSheet()->bitmap();
    std::mt19937 random(12345);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x) {
        uint32_t word = kSeedColour;
        const bool seed = x == 0 && y == 0;
        if (!seed && (noisy ? random() % 10 >= 7
                            : (x >= kSide / 4 && x < 3 * kSide / 4 && y >= kSide / 4 && y < 3 * kSide / 4)))
          word = 0xFF000000u | (random() & 0x3F3F3Fu);
        bitmap.setPixel(x, y, word);
      }
    picture->updateDisplay(IRectangle(0, 0, kSide, kSide), nullptr);
  }

  std::unique_ptr<Picture> picture;
};

// The process's pools and model, made once before both pictures and ended
// after them.
struct Scenes {
  PictureResources resources;
  BenchAppModel model;
  Scene large{false}, noise{true};
};

Scene& scene(bool noisy) {
  static Scenes scenes;
  return noisy ? scenes.noise : scenes.large;
}

// Arguments: the noisy picture (1) or the large region (0); anti-aliased
// (1) or plain (0).
void BM_MagicWandFillAgainstSpans(benchmark::State& state) {
  Scene& s = scene(state.range(0) != 0);
  const bool antiAliased = state.range(1) != 0;
  Picture& picture = *s.picture;
  MagicWindSelector wand;
  // In the noise the sub-samples beside a dark pixel mix it in: a wider
  // tolerance keeps the anti-aliased region as connected as the plain one.
  if (state.range(0) != 0) wand.colorRange = 80;
  const IPoint seed(0, 0);
  auto fill = [&] {
    if (antiAliased) wand.makeSelectWithAntialiased(seed, picture, false);
    else wand.makeSelect(seed, picture, false);
  };
  // The pixels one fill covers.
  picture.clearSelectionMask();
  fill();
  int64_t covered = 0;
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) covered += picture.getMaskValue(IPoint(x, y)) != 0;
  MonoBitmap bits(ISize(kSide, kSide), 0);

  using Clock = std::chrono::steady_clock;
  Clock::duration spans{}, fills{};
  for (auto _ : state) {
    state.PauseTiming();
    picture.clearSelectionMask();
    bits.reset();
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    for (int64_t k = 0; k < covered; ++k) {
      const int x = int(k % kSide), y = int(k / kSide);
      bits.setSpan(x, y, x, y);
    }
    benchmark::DoNotOptimize(bits.bits());
    const Clock::time_point between = Clock::now();
    fill();
    const Clock::time_point end = Clock::now();
    spans += between - start;
    fills += end - between;
  }
  const double fillSeconds = std::chrono::duration<double>(fills).count();
  const double spanSeconds = std::chrono::duration<double>(spans).count();
  const double megapixels = double(covered) * double(state.iterations()) / 1e6;
  state.counters["fill_Mpx/s"] = fillSeconds > 0 ? megapixels / fillSeconds : 0;
  state.counters["spans_Mpx/s"] = spanSeconds > 0 ? megapixels / spanSeconds : 0;
  state.counters["fill_per_spans"] = spanSeconds > 0 ? fillSeconds / spanSeconds : 0;
  state.counters["covered"] = double(covered);
  state.counters["stack"] = double(wand.stack().capacity());
}
BENCHMARK(BM_MagicWandFillAgainstSpans)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"noisy", "antiAliased"})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
