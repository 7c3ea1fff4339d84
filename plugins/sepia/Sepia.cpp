// The sepia filter: each pixel's brightest channel onto one brown tone,
// read and written in place; alpha stays.
#include <algorithm>

#include "plugins/skeleton/PlugInSkeleton.h"

namespace {

int32_t tone(const PpWorkingCopy*, int32_t, int32_t, PixelRecord* pixel, void*) {
  const int32_t value = std::max({pixel->red, pixel->green, pixel->blue});
  pixel->red = value * 250 / 255;
  pixel->green = value * 210 / 255;
  pixel->blue = value * 155 / 255;
  return 1;
}

int32_t run(const int32_t*) {
  PpRunFrame frame{};
  frame.rowOrder = PP_ROWS_TOP_DOWN;
  frame.pixelOrder = PP_PIXELS_LEFT_TO_RIGHT;
  frame.progress = PP_PROGRESS_RISING_WHEN_CHANGED;
  frame.sheetLoop = PP_NEXT_WHILE_ONE;
  frame.compute = tone;
  return ppRunInPlace(&frame);
}

void initControls(HWND) {}

}  // namespace

const PpFilter ppFilter = {
    {"1.0", "Sepia filter", "Copyright (C) the Velmora developers", "Sepia", "Sepia"},
    nullptr,
    0,
    0,
    initControls,
    run,
    nullptr,
};
