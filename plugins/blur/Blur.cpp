// The blur filter: each pixel becomes the mean of its disc. On a sheet that
// keeps its transparency, transparent neighbours stay out of the mean and a
// pixel without an opaque neighbour is left as it is.
#include <algorithm>

#include "plugins/disc/DiscSums.h"
#include "plugins/skeleton/PlugInSkeleton.h"

namespace {

constexpr uint32_t kRadius = 113;

struct Settings {
  int32_t radius;
  bool opaqueOnly;
};

// Averages one band of rows: DiscSums builds the sums in the scratch handed in, and the lambda
// turns each row of them into output bytes and written marks.
void blurRows(const PpBufferedRun* run, int32_t first, int32_t end, void* scratch) {
  const Settings& settings = *static_cast<const Settings*>(run->context);
  const PpWorkingCopy& copy = *run->copy;
  DiscSums disc(copy, settings.radius, settings.opaqueOnly, scratch);
  // The disc size divides correctly even at an edge, since clamped neighbours count again. No sum
  // exceeds 129 x 129 x 255 = 4243455, which is below the 2^23 that DiscDivisor needs.
  const DiscDivisor mean(uint32_t(disc.discSize()));
  const std::size_t width = copy.width;
  disc.forRows(first, end, [&](int32_t y, const uint32_t* sums, const uint32_t* counts) {
    const std::size_t row = std::size_t(y) * width;
    uint8_t* out = run->output + row * 4;
    uint8_t* written = run->written + row;
    if (!counts) {
      for (std::size_t i = 0; i < width * 4; ++i) out[i] = uint8_t(mean(sums[i]));
      std::fill_n(written, width, uint8_t(1));
      return;
    }
    for (std::size_t x = 0; x < width; ++x) {
      // A count of 0 marks the pixel as not written and leaves its output bytes alone; the skip
      // below also avoids dividing by zero.
      written[x] = counts[x] != 0;
      if (!counts[x]) continue;
      for (std::size_t c = 0; c < 4; ++c) out[x * 4 + c] = uint8_t(sums[x * 4 + c] / counts[x]);
    }
  });
}

int32_t run(const int32_t* parameters) {
  const Settings settings{std::clamp(parameters[0], 0, kLargestDiscRadius),
                          (ppStart.flags & PP_FLAG_KEEP_TRANSPARENCY) != 0};
  PpBufferedFrame frame{};
  frame.rowOrder = PP_ROWS_BOTTOM_UP;
  frame.pixelOrder = PP_PIXELS_RIGHT_TO_LEFT;
  frame.progress = PP_PROGRESS_RISING_WHEN_CHANGED;
  frame.sheetLoop = PP_NEXT_WHILE_ONE;
  frame.workingCopy = 1;
  // Width, radius and opaqueOnly must match what blurRows gives DiscSums, because the constructor
  // works out the layout again and places its buffers by it.
  frame.scratchBytes = DiscSums::scratchBytes(ppStart.width, settings.radius, settings.opaqueOnly);
  frame.computeRows = blurRows;
  // The settings live in this stack frame, so the pointer is good only until run returns.
  frame.context = const_cast<Settings*>(&settings);
  return ppRunBuffered(&frame);
}

void initControls(HWND dialog) {
  ppSetSpin(dialog, kRadius, 0, kLargestDiscRadius, 1);
}

const PpParameter parameters[] = {{kRadius, PP_PARAMETER_SPIN, 0}};

}  // namespace

const PpFilter ppFilter = {
    {"1.0", "Blurflt filter", "Copyright (C) the Velmora developers", "Blurflt", "Blurflt"},
    parameters,
    1,
    1,
    initControls,
    run,
    fillDistanceTable,
};
