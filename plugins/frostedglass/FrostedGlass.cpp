// The frosted-glass filter: each pixel takes the colour of a pixel drawn
// at random from the square of the radius around it, the row drawn first.
// The draws are the job thread's one sequence, pixel by pixel in rows from
// the top; the rows are computed on every processor, each band from the
// point of the sequence where its first pixel draws.
#include <algorithm>
#include <cstring>

#include "plugins/skeleton/PlugInSkeleton.h"

namespace {

constexpr uint32_t kRadius = 113;
constexpr int32_t kLargestRadius = 64;
constexpr int32_t kDrawsPerPixel = 2;
constexpr std::size_t kDrawValues = 32768;

struct Frost {
  int32_t radius;
  uint32_t sheetState;  // the generator where the sheet's first pixel draws
};

// The table holds the offset of every draw value, draw mod (2r + 1) - r.
void beginSheet(const PpBufferedRun* run) {
  Frost& frost = *static_cast<Frost*>(run->context);
  auto* offsets = reinterpret_cast<int8_t*>(run->table);
  for (std::size_t draw = 0; draw < kDrawValues; ++draw)
    offsets[draw] = int8_t(int32_t(draw % std::size_t(2 * frost.radius + 1)) - frost.radius);
  frost.sheetState = ppRandomState();
  ppSetRandomState(ppRandomSkip(frost.sheetState, uint64_t(kDrawsPerPixel) * uint64_t(run->width) * uint64_t(run->height)));
}

void frostRows(const PpBufferedRun* run, int32_t first, int32_t end, void*) {
  const Frost& frost = *static_cast<const Frost*>(run->context);
  const auto* offsets = reinterpret_cast<const int8_t*>(run->table);
  const PpWorkingCopy& copy = *run->copy;
  const int32_t width = run->width, height = run->height;
  uint32_t state = ppRandomSkip(frost.sheetState, uint64_t(kDrawsPerPixel) * uint64_t(width) * uint64_t(first));
  for (int32_t y = first; y < end; ++y) {
    uint8_t* out = run->output + std::size_t(y) * std::size_t(width) * 4;
    for (int32_t x = 0; x < width; ++x) {
      const int32_t row = std::clamp(y + offsets[ppDraw(&state)], 0, height - 1);
      const int32_t column = std::clamp(x + offsets[ppDraw(&state)], 0, width - 1);
      std::memcpy(out + std::size_t(x) * 4, ppWorkingPixel(&copy, column, row), 4);
    }
    std::memset(run->written + std::size_t(y) * std::size_t(width), 1, std::size_t(width));
  }
}

int32_t run(const int32_t* parameters) {
  Frost frost{std::clamp(parameters[0], 0, kLargestRadius), 0};
  PpBufferedFrame frame{};
  frame.rowOrder = PP_ROWS_TOP_DOWN;
  frame.pixelOrder = PP_PIXELS_LEFT_TO_RIGHT;
  frame.progress = PP_PROGRESS_RISING;
  frame.sheetLoop = PP_NEXT_WHILE_ONE;
  frame.workingCopy = 1;
  frame.tableBytes = kDrawValues;
  frame.beginSheet = beginSheet;
  frame.computeRows = frostRows;
  frame.context = &frost;
  return ppRunBuffered(&frame);
}

void initControls(HWND dialog) {
  ppSetSpin(dialog, kRadius, 0, kLargestRadius, 1);
}

const PpParameter parameters[] = {{kRadius, PP_PARAMETER_SPIN, 0}};

}  // namespace

const PpFilter ppFilter = {
    {"1.0", "Frosted glass filter", "Copyright (C) the Velmora developers", "Frosted glass", "Frosted glass"},
    parameters,
    1,
    1,
    initControls,
    run,
    nullptr,
};
