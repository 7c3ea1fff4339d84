// The unsharp-mask filter: each channel moves away from the mean of its
// disc by `amount` per cent of its distance from it.
#include <algorithm>

#include "plugins/disc/DiscSums.h"
#include "plugins/skeleton/PlugInSkeleton.h"

namespace {

constexpr uint32_t kRadius = 113;
constexpr uint32_t kAmount = 115;

struct Settings {
  int32_t radius;
  int32_t amount;
};

void sharpenRows(const PpBufferedRun* run, int32_t first, int32_t end, void* scratch) {
  const Settings& settings = *static_cast<const Settings*>(run->context);
  const PpWorkingCopy& copy = *run->copy;
  DiscSums disc(copy, settings.radius, false, scratch);
  // The divisor is built once per call from the disc's pixel count, and mean() then turns each
  // channel's sum into that channel's average.
  const DiscDivisor mean(uint32_t(disc.discSize()));
  const std::size_t width = copy.width;
  disc.forRows(first, end, [&](int32_t y, const uint32_t* sums, const uint32_t*) {
    const std::size_t row = std::size_t(y) * width;
    const uint8_t* own = copy.bytes + row * 4;
    uint8_t* out = run->output + row * 4;
    // The sums run byte by byte, four to a pixel, so one index serves the source, the output and
    // the sums.
    for (std::size_t i = 0; i < width * 4; ++i) {
      const int32_t v = own[i];
      const int32_t difference = v - int32_t(mean(sums[i]));
      // The division drops the fraction toward zero, and the clamp keeps the cast to a byte from
      // wrapping. With an amount of 50, 200 over a mean of 180 gives 210, while 250 over a mean of
      // 200 would give 275 and is held to 255.
      out[i] = uint8_t(std::clamp(v + difference * settings.amount / 100, 0, 255));
    }
    std::fill_n(run->written + row, width, uint8_t(1));
  });
}

int32_t run(const int32_t* parameters) {
  // The radius is clamped here once, since the scratch size below and the DiscSums built in
  // sharpenRows must agree on it.
  const Settings settings{std::clamp(parameters[0], 0, kLargestDiscRadius), parameters[1]};
  PpBufferedFrame frame{};
  frame.rowOrder = PP_ROWS_TOP_DOWN;
  frame.pixelOrder = PP_PIXELS_LEFT_TO_RIGHT;
  frame.progress = PP_PROGRESS_RISING;
  frame.sheetLoop = PP_NEXT_WHILE_ONE;
  frame.workingCopy = 1;
  frame.scratchBytes = DiscSums::scratchBytes(ppStart.width, settings.radius, false);
  frame.computeRows = sharpenRows;
  // The context points at a local, which lives until ppRunBuffered returns; sharpenRows reads it
  // back as const.
  frame.context = const_cast<Settings*>(&settings);
  return ppRunBuffered(&frame);
}

void initControls(HWND dialog) {
  ppSetSpin(dialog, kAmount, 0, 100, 50);
  ppSetSpin(dialog, kRadius, 0, kLargestDiscRadius, 1);
}

// The order here is the order in which run reads its values: radius first, then amount.
const PpParameter parameters[] = {{kRadius, PP_PARAMETER_SPIN, 0}, {kAmount, PP_PARAMETER_SPIN, 0}};

}  // namespace

const PpFilter ppFilter = {
    {"1.0", "Unsharp mask filter", "Copyright (C) the Velmora developers", "Unsharp mask", "Unsharp mask"},
    parameters,
    2,
    1,
    initControls,
    run,
    fillDistanceTable,
};
