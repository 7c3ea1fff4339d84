// The emboss filter: a grey relief, 128 plus the grey of the neighbour
// toward the light less the grey of the one away from it, for the light
// direction of the checked compass button; alpha stays.
#include <algorithm>

#include "plugins/skeleton/PlugInSkeleton.h"

namespace {

constexpr uint32_t kNorth = 113;  // the compass runs clockwise from here to 120, north-west
constexpr int32_t kDirections = 8;

// The neighbour weighted -1 and the one weighted +1, as row and column
// offsets; row +1 is the next higher y.
struct Kernel {
  int32_t minusDy, minusDx, plusDy, plusDx;
};
constexpr Kernel kKernels[kDirections] = {
    {-1, 0, +1, 0},   // N
    {-1, -1, +1, +1}, // N-E
    {0, -1, 0, +1},   // E
    {+1, -1, -1, +1}, // S-E
    {+1, 0, -1, 0},   // S
    {+1, +1, -1, -1}, // S-W
    {0, +1, 0, -1},   // W
    {-1, +1, +1, -1}, // N-W
};

int32_t grey(const PpWorkingCopy* copy, int32_t x, int32_t y) {
  const uint8_t* pixel = ppWorkingPixel(copy, std::clamp(x, 0, int32_t(copy->width) - 1),
                                        std::clamp(y, 0, int32_t(copy->height) - 1));
  return (pixel[0] + pixel[1] + pixel[2]) / 3;
}

int32_t emboss(const PpWorkingCopy* copy, int32_t x, int32_t y, PixelRecord* pixel, void* context) {
  const Kernel& k = *static_cast<const Kernel*>(context);
  const int32_t value =
      std::clamp(128 + grey(copy, x + k.plusDx, y + k.plusDy) - grey(copy, x + k.minusDx, y + k.minusDy), 0, 255);
  pixel->red = pixel->green = pixel->blue = value;
  pixel->alpha = ppWorkingPixel(copy, x, y)[3];
  return 1;
}

int32_t run(const int32_t* parameters) {
  Kernel kernel = kKernels[std::clamp(parameters[0] - int32_t(kNorth), 0, kDirections - 1)];
  PpRunFrame frame{};
  frame.rowOrder = PP_ROWS_BOTTOM_UP;
  frame.pixelOrder = PP_PIXELS_RIGHT_TO_LEFT;
  frame.progress = PP_PROGRESS_RISING_WHEN_CHANGED;
  frame.sheetLoop = PP_NEXT_WHILE_ONE;
  frame.compute = emboss;
  frame.context = &kernel;
  return ppRunWithWorkingCopy(&frame);
}

void initControls(HWND dialog) { WinSendDlgItemMsg(dialog, kNorth, BM_SETCHECK, 1, 0); }

const PpParameter parameters[] = {{kNorth, PP_PARAMETER_RADIO, kDirections}};

}  // namespace

const PpFilter ppFilter = {
    {"1.0", "Emboss filter", "Copyright (C) the Velmora developers", "Emboss", "Emboss"},
    parameters,
    1,
    1,
    initControls,
    run,
    nullptr,
};
