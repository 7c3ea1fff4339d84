// The filter plug-ins on a 2048 x 2048 sheet through the relay, with fake
// host functions over a plain array of pixels, beside the skeleton's copy
// run (every pixel read and written back unchanged, bench/CopyFilter.c).
// Each round runs the copy, then the filter, each through its dialog's OK
// on a job thread as the program runs it, and times each from event 2 to
// event 3. Counters: the median of the rounds' ratios (filter time / copy
// time) with the smallest and largest, and the megapixels a second of
// both. Targets: unsharp mask and blur at radius 64 within eight times the
// copy run, frosted glass, emboss and sepia within twice, swirl, random
// mosaic and lattice glass within four times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BenchResources.h"
#include "platform/system/DosResource.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IApplication.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/ISettingButton.h"
#include "platform/ui/WinDialog.h"
#include "plugins/PlugInInterface.h"
#include "plugins/WinCalls.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int32_t kSide = 2048;
constexpr int kRounds = 7;
constexpr uint32_t kOk = 1;

// The sheet as red, green, blue and alpha words; the pattern put back
// before every run.
std::vector<uint32_t> sheet, pattern;
Clock::time_point runStarted, runEnded;

int32_t hostGetPixel(int32_t x, int32_t y, PixelRecord* pixel) {
  const uint32_t word = sheet[std::size_t(y) * kSide + std::size_t(x)];
  *pixel = PixelRecord{0, PP_PIXEL_FORMAT, int32_t(word >> 24), 255, int32_t(word & 255), int32_t((word >> 8) & 255),
                       int32_t((word >> 16) & 255)};
  return 0;
}
int32_t hostPutPixel(int32_t x, int32_t y, const PixelRecord* pixel) {
  sheet[std::size_t(y) * kSide + std::size_t(x)] = uint32_t(pixel->alpha) << 24 | uint32_t(pixel->blue) << 16 |
                                                     uint32_t(pixel->green) << 8 | uint32_t(pixel->red);
  return 0;
}
int32_t hostFirst() { return 1; }
int32_t hostNext() { return 0; }
int32_t hostReset() { return 0; }
int32_t hostProgress(int32_t) { return 0; }
int32_t hostEvent(int32_t event) {
  if (event == 2) runStarted = Clock::now();
  if (event == 3) runEnded = Clock::now();
  return 0;
}

// What a dialog is given before its OK: spin button values and the check
// boxes or radio buttons to check.
struct Settings {
  std::vector<std::pair<uint32_t, int32_t>> spins;
  std::vector<uint32_t> checks;
};

class Filter {
public:
  explicit Filter(const std::string& path) {
    if (DosLoadModule(nullptr, 0, path.c_str(), &module_) != 0) return;
    PFN check = nullptr, start = nullptr;
    DosQueryProcAddr(module_, 0, "PpVersionCheck", &check);
    DosQueryProcAddr(module_, 0, "PpStartFilter", &start);
    int32_t version = 0;
    if (check) reinterpret_cast<PpVersionCheckFn>(check)(PP_HOST_VERSION, &version);
    start_ = reinterpret_cast<PpStartFilterFn>(start);
  }
  ~Filter() {
    if (module_) DosFreeModule(module_);
  }
  bool loaded() const { return start_ != nullptr; }

  // One run from a fresh opening of the dialog on the pattern: its seconds.
  double run(const Settings& settings) {
    sheet = pattern;
    std::atomic<bool> done{false};
    const FilterStartInfo info{kSide, kSide, 0, 0};
    std::thread job([&] {
      start_(1, 0, module_, &info);
      done = true;
    });
    HWND dialog = 0;
    serveUntil([&] {
      const std::vector<HWND> open = runningDialogs();
      if (!open.empty() && dialogFrame(open.back())->isVisible()) dialog = open.back();
      return dialog != 0;
    });
    auto control = [&](uint32_t id) { return IWindow::windowWithHandle(IWindowHandle(WinWindowFromID(dialog, id))); };
    for (const auto& [id, value] : settings.spins) static_cast<INumericSpinButton*>(control(id))->spinTo(value);
    for (uint32_t id : settings.checks) dynamic_cast<ISettingButton*>(control(id))->select(true);
    WinPostMsg(dialog, WM_COMMAND, kOk, CMDSRC_PUSHBUTTON);
    serveUntil([&] { return done.load(); });
    job.join();
    return std::chrono::duration<double>(runEnded - runStarted).count();
  }

private:
  HMODULE module_ = 0;
  PpStartFilterFn start_ = nullptr;
};

struct Case {
  const char* name;
  const char* module;
  Settings settings;
};

void runInTurn(benchmark::State& state, const Case& c) {
  Filter copy(std::string(VELMORA_BENCH_DIR) + "/bench_copy_filter.so");
  Filter filter((benchProgramFolder() + "/lang/en_us/filters/" + c.module).str());
  if (!copy.loaded() || !filter.loaded()) {
    state.SkipWithError("a filter plug-in did not load");
    return;
  }
  std::vector<double> ratios, copies, filters;
  for (auto _ : state) {
    const double copied = copy.run({});
    const double filtered = filter.run(c.settings);
    state.SetIterationTime(filtered);
    copies.push_back(copied);
    filters.push_back(filtered);
    ratios.push_back(filtered / copied);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double megapixels = double(kSide) * kSide / 1e6;
  state.counters["ratio"] = median(ratios);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["Mpx/s"] = megapixels / median(filters);
  state.counters["copy_Mpx/s"] = megapixels / median(copies);
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"unsharp_mask/r1", "SHARPMK.so", {{{113, 1}}, {}}},
      {"unsharp_mask/r16", "SHARPMK.so", {{{113, 16}}, {}}},
      {"unsharp_mask/r64", "SHARPMK.so", {{{113, 64}}, {}}},
      {"blur/r1", "BLURFLT.so", {{{113, 1}}, {}}},
      {"blur/r16", "BLURFLT.so", {{{113, 16}}, {}}},
      {"blur/r64", "BLURFLT.so", {{{113, 64}}, {}}},
      {"frosted_glass/r1", "FROSTED.so", {{{113, 1}}, {}}},
      {"frosted_glass/r16", "FROSTED.so", {{{113, 16}}, {}}},
      {"frosted_glass/r64", "FROSTED.so", {{{113, 64}}, {}}},
      {"emboss", "EMBOSS.so", {{}, {115}}},
      {"sepia", "SEPIA.so", {}},
      {"swirl/s100_largest_radius", "SWIRL.so", {{{121, 100}, {119, kSide / 2}}, {}}},
      {"random_mosaic/a4", "TILEMIX.so", {{{113, 4}}, {}}},
      {"random_mosaic/a4_anti_alias", "TILEMIX.so", {{{113, 4}}, {115}}},
      {"random_mosaic/a100", "TILEMIX.so", {{{113, 100}}, {}}},
      {"random_mosaic/a100_anti_alias", "TILEMIX.so", {{{113, 100}}, {115}}},
      {"lattice_glass", "LATTICE.so", {}},
  };
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  BenchSettingsFolder settings;
  static char name[] = "velmora-bench";
  static char* arguments[] = {name, nullptr};
  static int count = 1;
  IApplication::start(count, arguments);
  const HostCallbacks callbacks{hostGetPixel, hostPutPixel, hostFirst, hostNext, hostReset, hostProgress, hostEvent};
  initDll(&callbacks);
  pattern.resize(std::size_t(kSide) * kSide);
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x)
      pattern[std::size_t(y) * kSide + std::size_t(x)] =
          0xFF000000u | uint32_t((x * 7 + y) & 255) << 16 | uint32_t((x ^ y) & 255) << 8 | uint32_t((x + 3 * y) & 255);
  for (const Case& c : cases())
    benchmark::RegisterBenchmark(c.name, [&c](benchmark::State& state) { runInTurn(state, c); })
        ->Iterations(kRounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
