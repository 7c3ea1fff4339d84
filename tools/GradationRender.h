#pragma once
// What the gradient and shape tools paint: one render's input, taken on
// the main thread when the render starts, and the five paintings over it.
// Each painting composites pixel by pixel through Picture::paintPixel with
// the input's draw type and strength, rows from the bottom and each row
// from the left, and tests the picture's stop request before every row.
// The colours of a block of rows are worked out on every core before the
// block is painted on the render's thread, so that the compositor gets
// every pixel as one pass would give it.
//
// F, B and T are the foreground, background and third colours with their
// alpha set to the strength M (the picture's maximum sample value); g0 is
// the geometry's first point, g1 its second, mn and mx their minimum and
// maximum. Fractions are worked in double precision and truncated towards
// zero, each channel clamped to 0 .. M.
//
// Anti-aliased paintings sample each pixel 3 x 3 in thirds of a pixel, at
// -1/3, 0 and +1/3, and divide by 9.
//
// Threads: a painting runs on its tool's render thread and reads only its
// input and the picture; its colour workers read the picture's pixels
// while none is being painted.
#include <cstdint>

#include "imagestore/PixelColor.h"

class Picture;

struct GradationRender {
  // A painting: false when it stopped on the picture's request before its
  // last row, true when it ended (a degenerate geometry paints nothing).
  using Operation = bool (GradationRender::*)(Picture&) const;

  // The linear gradient from F on the line through g0 to B on the line
  // through g1, both at right angles to g0-g1. An axis-aligned drag paints
  // whole columns or rows; AntiAlias plays no part there. Degenerate when
  // g0 = g1.
  bool linear(Picture& picture) const;
  // F in the centre of the rectangle mn .. mx (mx excluded) to B at its
  // edges, with the outline bands in T. Degenerate when g0 = g1.
  bool rectangular(Picture& picture) const;
  // F in the centre of the inscribed ellipse to B on it, with an outline
  // band of the width centred on it in T. Degenerate when x0 = x1 or
  // y0 = y1.
  bool elliptical(Picture& picture) const;
  // The shapes: the inside in F when fill is on, the outline bands in T
  // when outLine is on. The rectangle is never anti-aliased.
  bool rectangle(Picture& picture) const;
  bool ellipse(Picture& picture) const;

  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  PixelColor fore, back, third;
  uint32_t strength = 255;
  uint8_t drawType = 0;
  bool antiAlias = false;
  bool fillOutRange = false;
  bool outLine = false;
  bool fill = false;
  int32_t outLineWidth = 0;
};
