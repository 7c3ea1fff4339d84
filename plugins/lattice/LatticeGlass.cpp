// The lattice-glass filter: a band of the border's half-width along every
// line of a rectangular lattice, lighter on one side of the line and darker
// on the other, so that the cells look like raised panes. Only the value of
// the hue-saturation-value model changes; pixels away from the lines are
// neither read nor written. A cell width or height of 0 draws no lines
// across that direction.
#include <algorithm>
#include <cstdlib>

#include "plugins/skeleton/PlugInSkeleton.h"

namespace {

constexpr uint32_t kCellWidth = 113;
constexpr uint32_t kBorder = 115;
constexpr uint32_t kDepth = 117;
constexpr uint32_t kCellHeight = 119;
constexpr double kSector = 1.04719755;  // a sixth of the turn, in radians
constexpr double kTurn = 6.2831853;

struct Hsv {
  double hue, saturation, value;
};

Hsv toHsv(int32_t red, int32_t green, int32_t blue) {
  const int32_t largest = std::max({red, green, blue}), smallest = std::min({red, green, blue});
  Hsv hsv{0, 0, double(largest)};
  if (largest == smallest) return hsv;
  const double delta = largest - smallest;
  hsv.saturation = delta / largest;
  if (largest == red) {
    hsv.hue = (green - blue) * kSector / delta;
    if (hsv.hue < 0) hsv.hue += kTurn;
  } else if (largest == green) {
    hsv.hue = ((blue - red) / delta + 2) * kSector;
  } else {
    hsv.hue = ((red - green) / delta + 4) * kSector;
  }
  return hsv;
}

// The angle into the sector is taken as a share of the sector, so that a
// colour whose value stays keeps its hue.
void toRgb(const Hsv& hsv, PixelRecord& pixel) {
  const int32_t v = int32_t(hsv.value);
  if (hsv.saturation == 0) {
    pixel.red = pixel.green = pixel.blue = v;
    return;
  }
  const int32_t sector = int32_t(hsv.hue / kSector);
  const double f = hsv.hue / kSector - sector;
  const int32_t p = int32_t(hsv.value * (1 - hsv.saturation));
  const int32_t q = std::clamp(int32_t(hsv.value * (1 - hsv.saturation * f)), 0, 255);
  const int32_t t = std::clamp(int32_t(hsv.value * (1 - hsv.saturation * (1 - f))), 0, 255);
  auto set = [&pixel](int32_t red, int32_t green, int32_t blue) {
    pixel.red = red;
    pixel.green = green;
    pixel.blue = blue;
  };
  switch (sector) {
    case 1: set(q, v, p); break;
    case 2: set(p, v, t); break;
    case 3: set(p, q, v); break;
    case 4: set(t, p, v); break;
    case 5: set(v, p, q); break;
    default: set(v, t, p); break;
  }
}

struct Lattice {
  int32_t cellWidth, cellHeight, border, depth;
};

// The signed offset of `at` from the nearest lattice line across a
// direction of cells `size` long, from -size / 2 to size / 2.
int32_t lineOffset(int32_t at, int32_t size) {
  const int32_t offset = at % size;
  return offset > size / 2 ? offset - size : offset;
}

// The shift of the pixel's value in per cent of the range; 0 away from
// the bands.
int32_t shiftAt(const Lattice& lattice, int32_t x, int32_t y) {
  const int32_t b = lattice.border, depth = lattice.depth;
  // v: up from the horizontal line; u: right of the vertical one.
  const int32_t v = lattice.cellHeight > 0 ? -lineOffset(y, lattice.cellHeight) : 0;
  const int32_t u = lattice.cellWidth > 0 ? lineOffset(x, lattice.cellWidth) : 0;
  const bool onRow = lattice.cellHeight > 0 && std::abs(v) < b;
  const bool onColumn = lattice.cellWidth > 0 && std::abs(u) < b;
  if (!onRow && !onColumn) return 0;
  if (!onColumn) return v >= 0 ? depth : -depth;
  if (!onRow) return u >= 0 ? depth : -depth;
  if (v >= 0 && u >= 0) return depth;
  if (v < 0 && u < 0) return -depth;
  if (v >= 0) return -u > v ? depth : -depth;
  return -v > u ? depth : -depth;
}

int32_t shade(const PpWorkingCopy*, int32_t x, int32_t y, PixelRecord* pixel, void* context) {
  const Lattice& lattice = *static_cast<const Lattice*>(context);
  const int32_t shift = shiftAt(lattice, x, y);
  if (shift == 0) return 0;
  getPixel(x, y, pixel);
  Hsv hsv = toHsv(pixel->red & 255, pixel->green & 255, pixel->blue & 255);
  hsv.value = std::clamp(hsv.value + (shift * 255) / 100.0, 0.0, 255.0);
  toRgb(hsv, *pixel);
  return 1;
}

int32_t run(const int32_t* parameters) {
  Lattice lattice{parameters[0], parameters[1], parameters[2], parameters[3]};
  PpRunFrame frame{};
  frame.rowOrder = PP_ROWS_TOP_DOWN;
  frame.pixelOrder = PP_PIXELS_LEFT_TO_RIGHT;
  frame.progress = PP_PROGRESS_RISING;
  frame.sheetLoop = PP_NEXT_WHILE_ONE;
  frame.compute = shade;
  frame.context = &lattice;
  frame.inPlaceRead = PP_READ_IN_COMPUTE;
  return ppRunInPlace(&frame);
}

void initControls(HWND dialog) {
  ppSetSpin(dialog, kCellWidth, 0, 500, 50);
  ppSetSpin(dialog, kCellHeight, 0, 500, 50);
  ppSetSpin(dialog, kBorder, 0, 100, 5);
  ppSetSpin(dialog, kDepth, 0, 100, 20);
}

const PpParameter parameters[] = {{kCellWidth, PP_PARAMETER_SPIN, 0},
                                  {kCellHeight, PP_PARAMETER_SPIN, 0},
                                  {kBorder, PP_PARAMETER_SPIN, 0},
                                  {kDepth, PP_PARAMETER_SPIN, 0}};

}  // namespace

const PpFilter ppFilter = {
    {"1.0", "Latticeglass filter", "Copyright (C) the Velmora developers", "Latticeglass", "Latticeglass"},
    parameters,
    4,
    0,
    initControls,
    run,
    nullptr,
};
