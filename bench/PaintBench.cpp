// One stroke of 1000 dabs of a 64-pixel round brush through the paint
// compositor, in dabs a second, against the same dabs blended straight into
// a sheet over its backup (no coverage plane, no display cache) in the same
// run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "picture/Picture.h"
#include "picture/PicturePools.h"
#include "platform/base/IResourceLibrary.h"

namespace {
constexpr int32_t kSide = 1024;
constexpr int32_t kBrush = 64;
constexpr int32_t kDabs = 1000;
constexpr uint32_t kStrength = 256;  // 100 % of an 8-bit picture

struct Stroke {
  Stroke() {
    setUserResourceLibrary(IString(VELMORA_BIN_DIR) + "/lang/en_us/VLRes.dll");
    createPicturePools();
    picture = std::make_unique<Picture>(ISize(kSide, kSide), 72, kColorMode8, false);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        picture->currentSheet()->setPixelValue(IPoint(x, y), 0xFF000000u | uint32_t(x & 255) << 8 | uint32_t(y & 255));
    // A round brush with a soft rim, as coverage 0 to 255.
    const double r = kBrush / 2.0;
    for (int32_t y = 0; y < kBrush; ++y)
      for (int32_t x = 0; x < kBrush; ++x) {
        const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
        mask.push_back(uint32_t(std::clamp((r - d) / 4.0, 0.0, 1.0) * 255.0));
      }
    // A wandering path whose dabs overlap by three quarters.
    for (int32_t k = 0; k < kDabs; ++k) {
      const double t = k / 16.0;
      dabs.emplace_back(int32_t(kSide / 2 + std::cos(t) * (100 + k * 0.35) - r),
                        int32_t(kSide / 2 + std::sin(t) * (100 + k * 0.35) - r));
    }
  }
  ~Stroke() {
    picture.reset();
    destroyPicturePools();
  }

  template <class Write>
  void lay(Write write) const {
    for (const IPoint& origin : dabs)
      for (int32_t y = 0; y < kBrush; ++y)
        for (int32_t x = 0; x < kBrush; ++x) {
          const uint32_t c = mask[size_t(y * kBrush + x)];
          if (!c) continue;
          const uint32_t alpha = kStrength * c / 256;
          write(IPoint(origin.x() + x, origin.y() + y), PixelColor{40, 80, 220, alpha});
        }
  }

  std::unique_ptr<Picture> picture;
  std::vector<uint32_t> mask;
  std::vector<IPoint> dabs;
};

Stroke& stroke() {
  static Stroke s;
  return s;
}

void BM_PaintPixelStroke(benchmark::State& state) {
  Stroke& s = stroke();
  Picture& p = *s.picture;
  for (auto _ : state) {
    // The press (backup and snapshot) and the undo are not timed.
    state.PauseTiming();
    p.openChange(3);
    state.ResumeTiming();
    s.lay([&p](const IPoint& at, const PixelColor& c) { p.paintPixel(at, c, 0, kStrength); });
    state.PauseTiming();
    p.restoreBackup();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kDabs);
  state.SetLabel("dabs");
}
BENCHMARK(BM_PaintPixelStroke)->Unit(benchmark::kMillisecond);

// The reference: each dab blended at its own alpha over the backup pixel.
void BM_PlainBlendStroke(benchmark::State& state) {
  Stroke& s = stroke();
  Sheet& sheet = *s.picture->currentSheet();
  Sheet backup(sheet);
  for (auto _ : state) {
    s.lay([&](const IPoint& at, const PixelColor& c) {
      PixelColor base;
      backup.getPixel(at, base, false);
      sheet.blendPixel(at, c, base, 0);
    });
  }
  state.SetItemsProcessed(state.iterations() * kDabs);
  state.SetLabel("dabs");
}
BENCHMARK(BM_PlainBlendStroke)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
