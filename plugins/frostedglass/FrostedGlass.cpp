// The frosted-glass filter: each pixel takes the colour of a pixel drawn
// at random from the square of the radius around it, the row drawn first.
#include <algorithm>

#include "plugins/skeleton/PlugInSkeleton.h"

namespace {

constexpr uint32_t kRadius = 113;
constexpr int32_t kLargestRadius = 64;

int32_t frost(const PpWorkingCopy* copy, int32_t x, int32_t y, PixelRecord* pixel, void* context) {
  const int32_t radius = *static_cast<const int32_t*>(context);
  const int32_t side = 2 * radius + 1;
  const int32_t row = std::clamp(y + ppRandom() % side - radius, 0, int32_t(copy->height) - 1);
  const int32_t column = std::clamp(x + ppRandom() % side - radius, 0, int32_t(copy->width) - 1);
  const uint8_t* source = ppWorkingPixel(copy, column, row);
  pixel->red = source[0];
  pixel->green = source[1];
  pixel->blue = source[2];
  pixel->alpha = source[3];
  return 1;
}

int32_t run(const int32_t* parameters) {
  int32_t radius = std::clamp(parameters[0], 0, kLargestRadius);
  PpRunFrame frame{};
  frame.rowOrder = PP_ROWS_TOP_DOWN;
  frame.pixelOrder = PP_PIXELS_LEFT_TO_RIGHT;
  frame.progress = PP_PROGRESS_RISING;
  frame.sheetLoop = PP_NEXT_WHILE_ONE;
  frame.compute = frost;
  frame.context = &radius;
  return ppRunWithWorkingCopy(&frame);
}

void initControls(HWND dialog) {
  WinSendDlgItemMsg(dialog, kRadius, SPBM_SETLIMITS, kLargestRadius, 0);
  WinSendDlgItemMsg(dialog, kRadius, SPBM_SETCURRENTVALUE, 1, 0);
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
