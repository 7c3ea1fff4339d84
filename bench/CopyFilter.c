/* The filter benchmark's reference: the skeleton's run with its working
 * copy, every pixel read and written back unchanged. */
#include "plugins/skeleton/PlugInSkeleton.h"

static int32_t copyPixel(const PpWorkingCopy* copy, int32_t x, int32_t y, PixelRecord* pixel, void* context) {
  (void)context;
  const uint8_t* source = ppWorkingPixel(copy, x, y);
  pixel->red = source[0];
  pixel->green = source[1];
  pixel->blue = source[2];
  pixel->alpha = source[3];
  return 1;
}

static int32_t run(const int32_t* parameters) {
  (void)parameters;
  PpRunFrame frame = {PP_ROWS_TOP_DOWN, PP_PIXELS_LEFT_TO_RIGHT, PP_PROGRESS_RISING, PP_NEXT_WHILE_ONE, copyPixel, NULL,
                      PP_READ_BEFORE_COMPUTE};
  return ppRunWithWorkingCopy(&frame);
}

static void initControls(HWND dialog) { (void)dialog; }

const PpFilter ppFilter = {
    {"1.0", "Copy filter", "Copyright (C) the Velmora developers", "Copy", "Copy"}, NULL, 0, 0, initControls, run, NULL,
};
