// The swirl filter: each pixel inside the radius samples the working copy
// at its position turned about the centre, by an angle largest at the
// centre and falling to nothing at the radius; bilinear between the four
// pixels around the turned position, the edges clamped. All in double
// precision with pi as 3.1415926; the rows are computed on every processor.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "plugins/skeleton/PlugInSkeleton.h"

namespace {

constexpr uint32_t kCentreX = 115;
constexpr uint32_t kCentreY = 117;
constexpr uint32_t kRadius = 119;
constexpr uint32_t kStrength = 121;
constexpr uint32_t kRight = 124;
constexpr double kPi = 3.1415926;

struct Turn {
  double strength;  // the angle's share, 0.01 to 1
  int32_t centreX, centreY, radius;
  bool right;
};

void swirlRows(const PpBufferedRun* run, int32_t first, int32_t end, void*) {
  const Turn& turn = *static_cast<const Turn*>(run->context);
  const PpWorkingCopy& copy = *run->copy;
  const int32_t lastColumn = run->width - 1, lastRow = run->height - 1;
  for (int32_t y = first; y < end; ++y) {
    for (int32_t x = 0; x < run->width; ++x) {
      const std::size_t at = std::size_t(y) * std::size_t(run->width) + std::size_t(x);
      uint8_t* out = run->output + at * 4;
      run->written[at] = 1;
      const int32_t dx = x - turn.centreX, dy = y - turn.centreY;
      const double d = std::sqrt(double(dx) * dx + double(dy) * dy);
      if (!(turn.radius > d)) {
        std::memcpy(out, ppWorkingPixel(&copy, x, y), 4);
        continue;
      }
      const double degrees = ((turn.radius - d) * 360 / turn.radius) * turn.strength;
      double angle = degrees / 180 * kPi;
      if (!turn.right) angle = -angle;
      const double sx = turn.centreX + dx * std::cos(angle) - dy * std::sin(angle);
      const double sy = turn.centreY + dx * std::sin(angle) + dy * std::cos(angle);
      const double ix = std::floor(sx), iy = std::floor(sy);
      const double fx = sx - ix, fy = sy - iy;
      const int32_t x0 = std::clamp(int32_t(ix), 0, lastColumn), x1 = std::clamp(int32_t(ix) + 1, 0, lastColumn);
      const int32_t y0 = std::clamp(int32_t(iy), 0, lastRow), y1 = std::clamp(int32_t(iy) + 1, 0, lastRow);
      const uint8_t* p00 = ppWorkingPixel(&copy, x0, y0);
      const uint8_t* p10 = ppWorkingPixel(&copy, x1, y0);
      const uint8_t* p01 = ppWorkingPixel(&copy, x0, y1);
      const uint8_t* p11 = ppWorkingPixel(&copy, x1, y1);
      for (int c = 0; c < 4; ++c) {
        const double value =
            (1 - fy) * ((1 - fx) * p00[c] + fx * p10[c]) + fy * ((1 - fx) * p01[c] + fx * p11[c]);
        out[c] = uint8_t(int32_t(value));
      }
    }
  }
}

int32_t run(const int32_t* parameters) {
  Turn turn{parameters[0] / 100.0, parameters[1], parameters[2], std::max(parameters[3], 1), parameters[4] != 0};
  PpBufferedFrame frame{};
  frame.rowOrder = PP_ROWS_TOP_DOWN;
  frame.pixelOrder = PP_PIXELS_LEFT_TO_RIGHT;
  frame.progress = PP_PROGRESS_NONE;
  frame.sheetLoop = PP_NEXT_WHILE_NONZERO;
  frame.workingCopy = 1;
  frame.computeRows = swirlRows;
  frame.context = &turn;
  return ppRunBuffered(&frame);
}

// A picture one pixel a side has no half: its radius is 1, which turns
// nothing.
void initControls(HWND dialog) {
  const int32_t width = ppStart.width, height = ppStart.height;
  const int32_t largest = std::max({width / 2, height / 2, 1});
  ppSetSpin(dialog, kCentreX, 0, width - 1, width / 2);
  ppSetSpin(dialog, kCentreY, 0, height - 1, height / 2);
  ppSetSpin(dialog, kRadius, 1, largest, std::min(largest, 100));
  ppSetSpin(dialog, kStrength, 1, 100, 30);
  WinSendDlgItemMsg(dialog, kRight, BM_SETCHECK, 1, 0);
}

const PpParameter parameters[] = {{kStrength, PP_PARAMETER_SPIN, 0},
                                  {kCentreX, PP_PARAMETER_SPIN, 0},
                                  {kCentreY, PP_PARAMETER_SPIN, 0},
                                  {kRadius, PP_PARAMETER_SPIN, 0},
                                  {kRight, PP_PARAMETER_CHECK, 0}};

}  // namespace

const PpFilter ppFilter = {
    {"1.0", "Swirl filter", "Copyright (C) the Velmora developers", "Swirl", "Swirl"},
    parameters,
    5,
    1,
    initControls,
    run,
    nullptr,
};
