/* A filter plug-in for the tests built on the skeleton: it adds or takes
 * the amount from red, green and blue, and makes the pixel opaque when
 * asked. Its dialog has a spin button, a check box and a radio pair. */
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "SkeletonFilter.h"
#include "plugins/skeleton/PlugInSkeleton.h"

/* Gives the plug-in skeleton a small filter whose conditions a test can set and whose work it can
   watch. SkeletonFilterConfigure stores the switches and clears the report; run then picks one of
   two frames, which reach the same brighten arithmetic either directly or through brightenRows.
   The allocator, initControls and run leave their traces in the report, read through
   SkeletonFilterResults. This state is static, so configuring comes before opening the dialog, and
   the counts add up until the next configuration. */
static SkeletonFilterReport report;
static int32_t bottomUp = 0;
static int32_t failAllocations = 0;
static int32_t buffered = 0;

static void* countedMemory(size_t bytes) {
  ++report.allocations;
  /* The request was counted before this choice, so a refused one shows in the report too. */
  return failAllocations ? NULL : calloc(bytes, 1);
}

VL_PLUGIN_EXPORT void SkeletonFilterConfigure(int32_t rowsBottomUp, int32_t allocationsFail, int32_t computedFirst) {
  /* Cleared in place: a pointer fetched earlier from SkeletonFilterResults still points at the
     live report. */
  memset(&report, 0, sizeof report);
  bottomUp = rowsBottomUp;
  failAllocations = allocationsFail;
  buffered = computedFirst;
  ppSetAllocator(countedMemory, NULL);
}

VL_PLUGIN_EXPORT const SkeletonFilterReport* SkeletonFilterResults(void) { return &report; }

VL_PLUGIN_EXPORT int32_t SkeletonFilterRandom(void) { return ppRandom(); }

static int32_t clampChannel(int32_t value) { return value < 0 ? 0 : value > 255 ? 255 : value; }

static int32_t brighten(const PpWorkingCopy* copy, int32_t x, int32_t y, PixelRecord* pixel, void* context) {
  const int32_t* parameters = (const int32_t*)context;
  /* With lighter at 0 an amount of 10 gives a step of -10; 250 with a step of 10 makes 260, which
     clampChannel cuts to 255. */
  const int32_t step = parameters[2] ? parameters[0] : -parameters[0];
  const uint8_t* source = ppWorkingPixel(copy, x, y);
  pixel->red = clampChannel(source[0] + step);
  pixel->green = clampChannel(source[1] + step);
  pixel->blue = clampChannel(source[2] + step);
  pixel->alpha = parameters[1] ? 255 : source[3];
  return 1;
}

static void brightenRows(const PpBufferedRun* run, int32_t first, int32_t end, void* scratch) {
  (void)scratch;
  for (int32_t y = first; y < end; ++y)
    for (int32_t x = 0; x < run->width; ++x) {
      const size_t at = (size_t)y * (size_t)run->width + (size_t)x;
      PixelRecord pixel;
      /* Flags take one byte a pixel and the output four: at width 3, pixel (1, 2) has flag 7 and
         output bytes 28 to 31. The flag is brighten's return value, 1. */
      run->written[at] = (uint8_t)brighten(run->copy, x, y, &pixel, run->context);
      run->output[at * 4] = (uint8_t)pixel.red;
      run->output[at * 4 + 1] = (uint8_t)pixel.green;
      run->output[at * 4 + 2] = (uint8_t)pixel.blue;
      run->output[at * 4 + 3] = (uint8_t)pixel.alpha;
    }
}

static int32_t run(const int32_t* parameters) {
  const int32_t rowOrder = bottomUp ? PP_ROWS_BOTTOM_UP : PP_ROWS_TOP_DOWN;
  const int32_t pixelOrder = bottomUp ? PP_PIXELS_RIGHT_TO_LEFT : PP_PIXELS_LEFT_TO_RIGHT;
  const int32_t progress = bottomUp ? PP_PROGRESS_RISING_WHEN_CHANGED : PP_PROGRESS_RISING;
  int32_t result;
  if (buffered) {
    PpBufferedFrame frame;
    memset(&frame, 0, sizeof frame);
    frame.rowOrder = rowOrder;
    frame.pixelOrder = pixelOrder;
    frame.progress = progress;
    frame.sheetLoop = PP_NEXT_WHILE_ONE;
    frame.workingCopy = 1;
    frame.computeRows = brightenRows;
    frame.context = (void*)parameters;
    result = ppRunBuffered(&frame);
  } else {
    PpRunFrame frame;
    memset(&frame, 0, sizeof frame);
    frame.rowOrder = rowOrder;
    frame.pixelOrder = pixelOrder;
    frame.progress = progress;
    frame.sheetLoop = PP_NEXT_WHILE_ONE;
    frame.compute = brighten;
    frame.context = (void*)parameters;
    result = ppRunWithWorkingCopy(&frame);
  }
  if (result == 0) {
    ++report.runs;
    /* A failed run skips this, so lastParameters keeps the values of the last run that succeeded. */
    memcpy(report.lastParameters, parameters, sizeof report.lastParameters);
  } else {
    ++report.failedRuns;
  }
  return result;
}

static void initControls(HWND dialog) {
  report.dialog = dialog;
  report.dialogThread = (uintptr_t)pthread_self();
  WinSendDlgItemMsg(dialog, SKELETON_AMOUNT, SPBM_SETLIMITS, 255, 0);
  WinSendDlgItemMsg(dialog, SKELETON_AMOUNT, SPBM_SETCURRENTVALUE, SKELETON_INITIAL_AMOUNT, 0);
  WinSendDlgItemMsg(dialog, SKELETON_OPAQUE, BM_SETCHECK, 0, 0);
  WinSendDlgItemMsg(dialog, SKELETON_LIGHTER, BM_SETCHECK, 1, 0);
}

/* The order fixes the indexes brighten reads: 0 amount, 1 opaque, 2 lighter. The radio pair needs
   one entry, as darker is lighter read as 0. */
static const PpParameter parameters[] = {
    {SKELETON_AMOUNT, PP_PARAMETER_SPIN, 0},
    {SKELETON_OPAQUE, PP_PARAMETER_CHECK, 0},
    {SKELETON_LIGHTER, PP_PARAMETER_CHECK, 0},
};

const PpFilter ppFilter = {
    {"1.0", "Brighten filter", "Velmora tests", "Brighten", "Brighten"},
    parameters,
    3,
    1,
    initControls,
    run,
    NULL,
};
