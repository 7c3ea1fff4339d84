// Graphic contexts on a window's backing image: the primitives, the mixes,
// paint events and drawing from another thread, as the screen shows them.
#include "platform/gfx/IGraphicContext.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/IException.h"
#include "platform/system/WinError.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IPushButton.h"

namespace {
// Pixels are compared for equality with these colours, with no tolerance.
const IColor white(IColor::white);
const IColor red(IColor::red);
const IColor blue(IColor::blue);

// A white canvas, painted once, so that later drawing is not painted over.
struct Canvas {
  // The window's rectangle is built from a size alone, so tests name pixels from (0, 0), which is
  // the lower left corner, up to width - 1 and height - 1.
  explicit Canvas(const ISize& size) : window(1, nullptr, nullptr, IRectangle(size)) {
    window.setBackgroundColor(white);
    window.flushPaint();
  }
  ICanvas window;
};

// Stripes of four colours under everything, so a mix shows against each.
void stripes(IWindow& window) {
  // The context lives only for this function, so its fill settings do not reach the contexts that
  // a test makes afterwards.
  IGraphicContext context(window.handle());
  context.setDrawOperation(IGraphicContext::fill);
  const IColor colours[] = {IColor(10, 200, 30), IColor(250, 250, 0), IColor(0, 0, 0), IColor(90, 20, 160)};
  // Eight bands, each 4 high and 40 wide, cover y 0 to 31, which is the whole of a 40 x 32 canvas.
  // Band 5, for example, takes y 20 to 23 in colour 5 % 4 = 1.
  for (int32_t i = 0; i < 8; ++i)
    context.setFillColor(colours[i % 4]).drawRectangle(IRectangle(0, 4 * i, 40, 4 * i + 4));
}

// The right angle is at (2, 2) and the long side runs along x + y = 14. So (3, 9), with sum 12, is
// inside, and (10, 10), with sum 20, is outside.
IPointArray triangle() { return {IPoint(2, 2), IPoint(12, 2), IPoint(2, 12)}; }
// A five-pointed star drawn in one stroke: its middle is wound twice.
IPointArray star() { return {IPoint(8, 15), IPoint(4, 2), IPoint(15, 10), IPoint(1, 10), IPoint(12, 2)}; }

// One 24-bit pixel row of a bitmap info block with its pixels.
struct Bits {
  // The header is zeroed first, so the fields not set below stay 0. The buffer holds height rows
  // of bitmapStride bytes and starts out zeroed too.
  Bits(uint32_t width, uint32_t height) : header{}, pixels(bitmapStride(24, width) * height) {
    header.cbFix = sizeof header;
    header.cx = width;
    header.cy = height;
    header.cPlanes = 1;
    header.cBitCount = 24;
  }
  // Stores one pixel with its bytes in the order blue, green, red. Row 0 comes first in memory and
  // is the bottom row when drawn. The offset steps by bitmapStride, as the allocation does,
  // because a row may be padded beyond 3 * width. Nothing checks x and y, so they must lie below
  // the header's cx and cy.
  void set(uint32_t x, uint32_t y, const IColor& c) {
    unsigned char* p = pixels.data() + y * bitmapStride(24, header.cx) + 3 * x;
    p[0] = c.blueMix();
    p[1] = c.greenMix();
    p[2] = c.redMix();
  }
  BITMAPINFOHEADER2 header;
  std::vector<unsigned char> pixels;
};
}  // namespace

class GraphicContextTest : public UiTest {};

TEST_F(GraphicContextTest, PrimitivesLightThePixelsTheyName) {
  // Each case gives a drawing and sample points: those that must show the pen colour, those that
  // must show the fill colour, and those that must stay white. Points just beyond an edge catch
  // figures that are one pixel too large.
  struct Case {
    const char* name;
    std::function<void(IGraphicContext&)> draw;
    std::vector<IPoint> pen, fill, untouched;
  };
  using G = IGraphicContext;
  // Lines include both end points, while a rectangle leaves out its maximum edges: (2, 2, 10, 8)
  // lights up to (9, 7) and not (10, 8). The cases that set no draw operation rely on a new
  // context drawing frames only. The two star cases differ at (8, 8), the middle that is wound
  // twice: alternate fill leaves it white and winding fill covers it.
  const std::vector<Case> cases = {
      {"horizontal line, both ends", [](G& g) { g.drawLine(IPoint(2, 3), IPoint(8, 3)); },
       {IPoint(2, 3), IPoint(5, 3), IPoint(8, 3)}, {}, {IPoint(1, 3), IPoint(9, 3), IPoint(5, 4), IPoint(5, 2)}},
      {"vertical line", [](G& g) { g.drawLine(IPoint(4, 1), IPoint(4, 6)); },
       {IPoint(4, 1), IPoint(4, 6)}, {}, {IPoint(4, 0), IPoint(4, 7), IPoint(3, 3)}},
      {"a line three wide", [](G& g) { g.setPenWidth(3).drawLine(IPoint(2, 10), IPoint(12, 10)); },
       {IPoint(7, 9), IPoint(7, 10), IPoint(7, 11)}, {}, {IPoint(7, 8), IPoint(7, 12)}},
      {"rectangle frame", [](G& g) { g.drawRectangle(IRectangle(2, 2, 10, 8)); },
       {IPoint(2, 2), IPoint(9, 7), IPoint(5, 2), IPoint(2, 5)}, {}, {IPoint(5, 5), IPoint(10, 8), IPoint(1, 2)}},
      {"rectangle filled and framed",
       [](G& g) { g.setDrawOperation(G::fillAndFrame).drawRectangle(IRectangle(2, 2, 10, 8)); },
       {IPoint(2, 2), IPoint(9, 7)}, {IPoint(3, 3), IPoint(8, 6)}, {IPoint(10, 8)}},
      {"polygon frame", [](G& g) { g.drawPolygon(triangle()); },
       {IPoint(2, 2), IPoint(12, 2), IPoint(2, 12), IPoint(7, 2), IPoint(2, 7)}, {}, {IPoint(5, 5), IPoint(13, 2)}},
      {"polygon filled", [](G& g) { g.setDrawOperation(G::fill).drawPolygon(triangle()); },
       {}, {IPoint(4, 4), IPoint(3, 9)}, {IPoint(10, 10), IPoint(13, 2)}},
      {"polygon filled and framed", [](G& g) { g.setDrawOperation(G::fillAndFrame).drawPolygon(triangle()); },
       {IPoint(2, 2), IPoint(12, 2)}, {IPoint(4, 4)}, {IPoint(10, 10)}},
      {"star, alternate fill", [](G& g) { g.setDrawOperation(G::fill).drawPolygon(star()); },
       {}, {IPoint(8, 13), IPoint(3, 9)}, {IPoint(8, 8), IPoint(8, 1)}},
      {"star, winding fill", [](G& g) { g.setDrawOperation(G::fill).drawPolygon(star(), G::winding); },
       {}, {IPoint(8, 13), IPoint(3, 9), IPoint(8, 8)}, {IPoint(8, 1)}},
      {"open polyline", [](G& g) { g.drawPolyline({IPoint(2, 2), IPoint(8, 2), IPoint(8, 8)}); },
       {IPoint(2, 2), IPoint(5, 2), IPoint(8, 2), IPoint(8, 8)}, {}, {IPoint(5, 5), IPoint(2, 8), IPoint(9, 2)}},
  };
  for (const Case& c : cases) {
    // Each case gets its own canvas and context, so neither pixels nor settings such as a pen
    // width carry over to the next one.
    Canvas canvas(ISize(20, 16));
    IGraphicContext context(canvas.window.handle());
    // Pen and fill differ, so a sample tells which of the two lit it. This must come before the
    // case's drawing, which sets only the operation or the width.
    context.setPenColor(red).setFillColor(blue);
    c.draw(context);
    Screenshot shot = grab(canvas.window);
    for (IPoint p : c.pen) EXPECT_EQ(shot.at(p.x(), p.y()), red) << c.name << " at " << p.x() << "," << p.y();
    for (IPoint p : c.fill) EXPECT_EQ(shot.at(p.x(), p.y()), blue) << c.name << " at " << p.x() << "," << p.y();
    for (IPoint p : c.untouched)
      EXPECT_EQ(shot.at(p.x(), p.y()), white) << c.name << " at " << p.x() << "," << p.y();
  }
}

TEST_F(GraphicContextTest, TextStandsOnItsBaselineInThePenColour) {
  Canvas canvas(ISize(80, 40));
  IGraphicContext context(canvas.window.handle());
  context.setPenColor(red).setCurrentFont(IFont("Sans", 14)).drawString("HI", IPoint(5, 10));
  Screenshot shot = grab(canvas.window);
  // The starting values lie outside what a lit pixel could give, so the first one found replaces
  // them all. If nothing is lit, highest stays -1 and the assertion below stops the test.
  int32_t lowest = 40, highest = -1, leftmost = 80;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 80; ++x)
      if (shot.at(x, y) != white) {
        // Any pixel that is not white counts, so glyph edges blended with the background would be
        // measured as well.
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        leftmost = std::min(leftmost, x);
      }
  ASSERT_GE(highest, 0) << "no text drawn";
  EXPECT_EQ(lowest, 10);
  EXPECT_GE(highest, 18);
  EXPECT_GE(leftmost, 5);
  // Only pixels in the full pen colour are counted here, which shows that the text is drawn in red
  // and not just in something other than white.
  EXPECT_GT(shot.count(red, IRectangle(0, 0, 80, 40)), 10);
}

TEST_F(GraphicContextTest, FontMeasuresFollowTheTextAsDrawn) {
  const IFont font("Sans", 14);
  EXPECT_GT(font.maxAscender(), font.maxDescender());
  EXPECT_GT(font.maxDescender(), 0);
  EXPECT_GT(font.avgCharWidth(), 0);
  EXPECT_EQ(font.textWidth(""), 0);
  EXPECT_GT(font.textWidth("HIH"), font.textWidth("HI"));
  EXPECT_GT(IFont("Sans", 28).maxAscender(), font.maxAscender());
  // The height is exactly ascender plus descender, with no extra space between lines included.
  EXPECT_EQ(font.maxCharHeight(), font.maxAscender() + font.maxDescender());
  // What drawString lights lies within the measured width.
  Canvas canvas(ISize(120, 40));
  // The temporary context ends with this statement, so the drawing is over before the window is
  // grabbed.
  IGraphicContext(canvas.window.handle()).setPenColor(red).setCurrentFont(font).drawString("HIH", IPoint(5, 10));
  Screenshot shot = grab(canvas.window);
  // The text starts at x = 5, so its measured columns run from 5 up to but not including end.
  const int32_t end = 5 + font.textWidth("HIH");
  // A count equal to the area means that every pixel there is still white. The columns before 5
  // and those from end onwards must be untouched, while the columns between must have lost some
  // white.
  EXPECT_EQ(shot.count(white, IRectangle(0, 0, 5, 40)), 5 * 40);
  EXPECT_EQ(shot.count(white, IRectangle(end, 0, 120, 40)), (120 - end) * 40);
  EXPECT_LT(shot.count(white, IRectangle(5, 0, end, 40)), (end - 5) * 40);
}

TEST_F(GraphicContextTest, FontFamiliesAreNamed) {
  const std::vector<IString> faces = IFont::families();
  // This has to be an assertion that stops the test: with an empty list the loop below would check
  // nothing and pass.
  ASSERT_FALSE(faces.empty());
  for (std::size_t i = 0; i < faces.size(); ++i) {
    EXPECT_FALSE(faces[i].isEmpty()) << i;
    // Each name is compared with the later ones only, which covers every pair once and finds
    // duplicates wherever they stand in the list.
    for (std::size_t j = i + 1; j < faces.size(); ++j) EXPECT_NE(faces[i], faces[j]) << faces[i];
    // Every listed face offers sizes to choose, ascending.
    const std::vector<int32_t> sizes = IFont::pointSizes(faces[i]);
    EXPECT_FALSE(sizes.empty()) << faces[i];
    EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end())) << faces[i];
    // The sizes are ascending, so a positive first size makes them all positive. The empty test
    // comes first because the expectation above does not stop the test, and front() needs an
    // element.
    EXPECT_TRUE(sizes.empty() || sizes.front() > 0) << faces[i];
  }
  // An unknown face gives an empty list, not an exception or the sizes of some substitute.
  EXPECT_TRUE(IFont::pointSizes("No Such Face 7fe1").empty());
}

TEST_F(GraphicContextTest, CharacterExtraFollowsEveryCharacter) {
  // The rightmost lit column of "HHH" drawn with `extra` (1/65536 pixel).
  auto rightEdge = [](int32_t extra) {
    // A fresh canvas for each call keeps the text of an earlier call from setting the right edge.
    Canvas canvas(ISize(160, 40));
    IGraphicContext context(canvas.window.handle());
    context.setPenColor(red).setCurrentFont(IFont("Sans", 14)).setCharacterExtra(extra);
    context.drawString("HHH", IPoint(5, 10));
    Screenshot shot = grab(canvas.window);
    // With nothing lit this stays -1, which the assertion on plain then catches.
    int32_t right = -1;
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 160; ++x)
        if (shot.at(x, y) != white) right = std::max(right, x);
    return right;
  };
  const int32_t plain = rightEdge(0);
  ASSERT_GT(plain, 5);
  // Two gaps lie between the first and the last H.
  EXPECT_NEAR(rightEdge(10 * 65536), plain + 20, 1);
  // 5 * 65536 + 32768 stands for 5.5 pixels, and two gaps of that make 11. The space after the
  // last H lights nothing, so it does not move the edge. One pixel is allowed for rounding.
  EXPECT_NEAR(rightEdge(5 * 65536 + 32768), plain + 11, 1);
}

TEST_F(GraphicContextTest, MarkersMixTheirColourAsTheirForegroundMixSays) {
  // Colour c of the marker over d, channel by channel.
  struct Case {
    // The mix value goes into the marker attributes, and mixed works out the expected byte for one
    // channel from the marker's byte and the surface's byte.
    uint32_t mix;
    std::function<uint8_t(uint8_t, uint8_t)> mixed;
  };
  using B = uint8_t;
  // The operators work on int, so each result is cut back to a byte: ~0x5A is negative as an int
  // and becomes 0xA5.
  const std::vector<Case> cases = {
      {FM_DEFAULT, [](B c, B) { return c; }},
      {FM_OR, [](B c, B d) { return B(c | d); }},
      {FM_OVERPAINT, [](B c, B) { return c; }},
      {FM_XOR, [](B c, B d) { return B(c ^ d); }},
      {FM_LEAVEALONE, [](B, B d) { return d; }},
      {FM_AND, [](B c, B d) { return B(c & d); }},
      {FM_SUBTRACT, [](B c, B d) { return B(~c & d); }},
      {FM_MASKSRCNOT, [](B c, B d) { return B(c & ~d); }},
      {FM_ZERO, [](B, B) { return B(0); }},
      {FM_NOTMERGESRC, [](B c, B d) { return B(~(c | d)); }},
      {FM_NOTXORSRC, [](B c, B d) { return B(~(c ^ d)); }},
      {FM_INVERT, [](B, B d) { return B(~d); }},
      {FM_MERGESRCNOT, [](B c, B d) { return B(c | ~d); }},
      {FM_NOTCOPYSRC, [](B c, B) { return B(~c); }},
      {FM_MERGENOTSRC, [](B c, B d) { return B(~c | d); }},
      {FM_NOTMASKSRC, [](B c, B d) { return B(~(c & d)); }},
      {FM_ONE, [](B, B) { return B(255); }},
  };
  // The red bytes 0x5A and 0x3C hold all four pairings of a marker bit with a surface bit, so any
  // two different bitwise mixes give different reds. Exclusive or, for example, gives 0x5A ^ 0x3C
  // = 0x66.
  const IColor under(0x3C, 0xA5, 0x0F), marker(0x5A, 0x0F, 0xF0);
  for (const Case& c : cases) {
    Canvas canvas(ISize(20, 20));
    IGraphicContext context(canvas.window.handle());
    context.setFillColor(under).setDrawOperation(IGraphicContext::fill).drawRectangle(IRectangle(0, 0, 20, 20));
    // The second colour, red, belongs to no expected result. If it were painted inside the square,
    // the points checked against the surface colour would fail.
    context.setMarkerAttributes({marker, red, c.mix, MARKSYM_SQUARE}).drawMarker(IPoint(10, 10));
    Screenshot shot = grab(canvas.window);
    const IColor expected(c.mixed(marker.redMix(), under.redMix()), c.mixed(marker.greenMix(), under.greenMix()),
                          c.mixed(marker.blueMix(), under.blueMix()));
    // The square's outline, 7 x 7 about the point; inside and outside it
    // the surface stays.
    for (const IPoint p : {IPoint(7, 7), IPoint(13, 13), IPoint(10, 7), IPoint(7, 12)})
      EXPECT_EQ(shot.at(p.x(), p.y()), expected) << "mix " << c.mix << " at " << p.x() << "," << p.y();
    // (10, 10) and (8, 8) lie within the outline, which runs from 7 to 13 in both directions. (6,
    // 10) and (14, 14) lie one pixel beyond it.
    for (const IPoint p : {IPoint(10, 10), IPoint(8, 8), IPoint(6, 10), IPoint(14, 14)})
      EXPECT_EQ(shot.at(p.x(), p.y()), under) << "mix " << c.mix << " at " << p.x() << "," << p.y();
  }
}

TEST_F(GraphicContextTest, AClipRectangleNarrowsEveryContextUntilItIsLifted) {
  Canvas canvas(ISize(20, 10));
  IGraphicContext clipping(canvas.window.handle());
  // The second context is made from the first one's handle, so both draw on the same window. The
  // clip is set through one and must hold for the other.
  IGraphicContext other(clipping.handle());
  clipping.setClipRegion(IRectangle(2, 2, 6, 5));
  other.setFillColor(red).setDrawOperation(IGraphicContext::fill).drawRectangle(IRectangle(0, 0, 20, 10));
  // The clip is 4 wide and 3 high, which leaves 12 pixels of the full fill. The same count over
  // the whole canvas and within the clip shows that no red lies outside it.
  EXPECT_EQ(grab(canvas.window).count(red, IRectangle(0, 0, 20, 10)), 4 * 3);
  EXPECT_EQ(grab(canvas.window).count(red, IRectangle(2, 2, 6, 5)), 4 * 3);
  clipping.clearClipRegion();
  // This box lies wholly outside the former clip, so all its 100 pixels appear only if the clip is
  // really gone. The fill operation set earlier still applies.
  other.setFillColor(blue).drawRectangle(IRectangle(10, 0, 20, 10));
  EXPECT_EQ(grab(canvas.window).count(blue, IRectangle(0, 0, 20, 10)), 10 * 10);
}

TEST_F(GraphicContextTest, ExclusiveOrAndInvertFiguresDrawnTwiceRestoreTheWindow) {
  using G = IGraphicContext;
  struct Figure {
    const char* name;
    std::function<void(G&)> draw;
  };
  // Each figure is drawn twice with the same context, so any setting that it changes stays for the
  // second drawing and both cover the same pixels.
  const std::vector<Figure> figures = {
      {"line", [](G& g) { g.drawLine(IPoint(1, 1), IPoint(30, 25)); }},
      {"wide line", [](G& g) { g.setPenWidth(4).drawLine(IPoint(3, 20), IPoint(35, 4)); }},
      {"rubber band", [](G& g) { g.drawRectangle(IRectangle(3, 4, 33, 28)); }},
      {"filled box", [](G& g) { g.setDrawOperation(G::fillAndFrame).setPenWidth(2).drawRectangle(IRectangle(5, 5, 20, 30)); }},
      {"polygon", [](G& g) { g.setDrawOperation(G::fillAndFrame).drawPolygon(triangle()); }},
      {"polyline over itself", [](G& g) {
         // The last leg repeats the first, from (2, 2) to (30, 20), so one call passes over the
         // same pixels more than once.
         g.drawPolyline({IPoint(2, 2), IPoint(30, 20), IPoint(30, 2), IPoint(2, 20), IPoint(2, 2), IPoint(30, 20)});
       }},
      {"ellipse frame", [](G& g) { g.drawEllipse(IRectangle(3, 2, 36, 30)); }},
      {"wide ellipse, frame 3 wide", [](G& g) {
         // The box runs from x = -10 to 50 on a canvas 40 wide, so the ellipse is cut off at both
         // sides.
         g.setDrawOperation(G::fillAndFrame).setPenWidth(3).drawEllipse(IRectangle(-10, 6, 50, 26));
       }},
      {"text", [](G& g) { g.setCurrentFont(IFont("Sans", 12)).drawString("Xy", IPoint(4, 8)); }},
      {"overlapping markers", [](G& g) {
         // Markers carry a foreground mix of their own, so the context's mix is translated into
         // the matching marker mix.
         g.setMarkerAttributes({white, white, g.mixMode() == G::exclusiveOr ? FM_XOR : FM_INVERT, MARKSYM_SQUARE});
         // With 7 x 7 squares the first spans 7 to 13 and the second starts at x = 10 and y = 9,
         // so they overlap. The third reaches past the top and right edges of the canvas.
         g.drawMarkers({IPoint(10, 10), IPoint(13, 12), IPoint(38, 30)});
       }},
      // A loop that crosses itself, then a second segment back over it.
      {"poly-Bezier", [](G& g) {
         g.drawPolyBezier({IPoint(2, 2), IPoint(38, 30), IPoint(2, 30), IPoint(38, 2), IPoint(20, 0), IPoint(10, 40),
                           IPoint(2, 2)});
       }},
  };
  for (G::MixMode mix : {G::exclusiveOr, G::invert}) {
    for (const Figure& figure : figures) {
      Canvas canvas(ISize(40, 32));
      stripes(canvas.window);
      Screenshot before = grab(canvas.window);
      G context(canvas.window.handle());
      // Under exclusive or, the fill's red 200 over a stripe's red 10 gives 194, and 194 with 200
      // gives 10 again. The white pen flips every bit of a channel.
      context.setMixMode(mix).setPenColor(white).setFillColor(IColor(200, 100, 50));
      figure.draw(context);
      // Without this check a figure that drew nothing at all would pass the comparison after the
      // second drawing.
      EXPECT_NE(grab(canvas.window), before) << figure.name << " mix " << mix;
      figure.draw(context);
      EXPECT_EQ(grab(canvas.window), before) << figure.name << " mix " << mix;
    }
  }
}

TEST_F(GraphicContextTest, EllipsesLightThePixelsWhoseCentresTheyHold) {
  // Filled and framed: F the frame, i the inside, rows from the top. Fill
  // alone lights both, frame alone F only.
  struct Case {
    IRectangle box;
    uint32_t penWidth;
    std::vector<const char*> rows;
  };
  // A pixel belongs if its centre lies in the ellipse. In the 3 x 3 box a corner centre is 1.41
  // from the middle, within the radius 1.5, so it is lit. In the 4 x 4 box it is 2.12 away, beyond
  // the radius 2, so it is not. The last case shows that a wider frame grows inward and keeps the
  // outline within the box.
  const std::vector<Case> cases = {
      {IRectangle(3, 2, 4, 3), 1, {"F"}},
      {IRectangle(3, 2, 5, 4), 1, {"FF", "FF"}},
      {IRectangle(3, 2, 6, 5), 1, {"FFF", "FiF", "FFF"}},
      {IRectangle(3, 2, 7, 6), 1, {".FF.", "FiiF", "FiiF", ".FF."}},
      {IRectangle(3, 2, 8, 7), 1, {".FFF.", "FiiiF", "FiiiF", "FiiiF", ".FFF."}},
      {IRectangle(3, 2, 10, 5), 1, {".FFFFF.", "FiiiiiF", ".FFFFF."}},
      {IRectangle(3, 2, 4, 6), 1, {"F", "F", "F", "F"}},
      {IRectangle(3, 2, 10, 9), 2,
       {"..FFF..", ".FFFFF.", "FFiiiFF", "FFiiiFF", "FFiiiFF", ".FFFFF.", "..FFF.."}},
  };
  using G = IGraphicContext;
  for (const Case& c : cases) {
    for (G::DrawOperation operation : {G::fill, G::frame, G::fillAndFrame}) {
      Canvas canvas(ISize(14, 12));
      IGraphicContext context(canvas.window.handle());
      context.setPenColor(red).setFillColor(blue).setPenWidth(c.penWidth).setDrawOperation(operation);
      context.drawEllipse(c.box);
      Screenshot shot = grab(canvas.window);
      for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 14; ++x) {
          // The patterns start at the top while y counts upward. For the box (3, 2, 7, 6), y = 5
          // is row 0 and y = 2 is row 3.
          const int32_t row = c.box.maxY() - 1 - y, column = x - c.box.minX();
          char mark = '.';
          // Pixels outside the box keep the '.' mark and must stay white, so anything drawn beyond
          // the box fails. The bounds are tested before indexing, which also needs each pattern
          // row to be as long as the box is wide.
          if (row >= 0 && row < int32_t(c.rows.size()) && column >= 0 && column < c.box.width())
            mark = c.rows[std::size_t(row)][column];
          IColor want = white;
          // Fill alone covers the ellipse up to its edge, so the pixels a frame would take are
          // blue then and red otherwise.
          if (mark == 'F') want = operation == G::fill ? blue : red;
          if (mark == 'i') want = operation == G::frame ? white : blue;
          EXPECT_EQ(shot.at(x, y), want) << c.box.width() << " x " << c.box.height() << " operation " << operation
                                         << " at " << x << "," << y;
        }
    }
  }
}

TEST_F(GraphicContextTest, PolyBezierRunsThroughItsEndsAndBendsTowardItsControls) {
  Canvas canvas(ISize(40, 32));
  IGraphicContext context(canvas.window.handle());
  context.setPenColor(red);
  // An arch from (2, 2) to (30, 2), its top at (16, 15.5); a trailing
  // incomplete segment is left out.
  context.drawPolyBezier({IPoint(2, 2), IPoint(2, 20), IPoint(30, 20), IPoint(30, 2), IPoint(39, 30)});
  Screenshot shot = grab(canvas.window);
  EXPECT_EQ(shot.at(2, 2), red);
  EXPECT_EQ(shot.at(30, 2), red);
  // Halfway along, y is (2 + 3 * 20 + 3 * 20 + 2) / 8 = 15.5, between two rows, so either one is
  // accepted.
  EXPECT_TRUE(shot.at(16, 15) == red || shot.at(16, 16) == red);
  // This point lies under the arch, so it shows that the curve is drawn as a line and not filled.
  EXPECT_EQ(shot.at(16, 5), white);
  // The arch never goes beyond x = 30. Red here would mean that the leftover point (39, 30) had
  // been drawn toward.
  EXPECT_EQ(shot.count(red, IRectangle(31, 3, 40, 32)), 0);
}

TEST_F(GraphicContextTest, ModelTransformsCombineInTheOrderTheyAreSet) {
  // The angle is in radians, and a positive one turns counterclockwise: (x, y) becomes (-y, x).
  const double quarter = 3.14159265 / 2;
  Canvas canvas(ISize(40, 32));
  IGraphicContext context(canvas.window.handle());
  context.setDrawOperation(IGraphicContext::fill).setFillColor(blue).setPenColor(red);
  // Twice the size, a quarter turn, then 30 to the right: (x, y) goes to
  // (30 - 2y, 2x), so the pixels 2..4 x 3..4 land on 22..24 x 4..8.
  context.setModelTransform(IGraphicTransform::scaling(2 << 16, 2 << 16))
      .addModelTransform(IGraphicTransform::rotation(quarter))
      .addModelTransform(IGraphicTransform::translation(30, 0));
  EXPECT_TRUE(context.hasModelTransform());
  // The corner pixels (2, 3) and (4, 4) go to (24, 4) and (22, 8), which makes 3 x 5 = 15 pixels.
  // It is the last pixel inside that is mapped, not the excluded edge (5, 5), which would go to
  // (20, 10).
  context.drawRectangle(IRectangle(2, 3, 5, 5));
  // A straight segment along the x axis turns upright at x = 30.
  context.drawPolyBezier({IPoint(0, 2), IPoint(1, 2), IPoint(2, 2), IPoint(3, 2)});
  context.resetModelTransform();
  EXPECT_FALSE(context.hasModelTransform());
  // Drawn after the reset, this square must land where its coordinates say. It lies left of x = 2,
  // so the count of blue from there on leaves it out.
  context.drawRectangle(IRectangle(0, 0, 2, 2));
  Screenshot shot = grab(canvas.window);
  EXPECT_EQ(shot.count(blue, IRectangle(22, 4, 25, 9)), 15);
  EXPECT_EQ(shot.count(blue, IRectangle(2, 0, 40, 32)), 15);
  // The segment's ends (0, 2) and (3, 2) go to (26, 0) and (26, 6), since 30 - 2 * 2 = 26. That
  // makes seven pixels in one column, so the scaling does not widen the pen. The total of 7 below
  // also shows that the filled rectangles got no red frame.
  for (int32_t y = 0; y <= 6; y += 2) EXPECT_EQ(shot.at(26, y), red) << y;
  EXPECT_EQ(shot.count(red, IRectangle(0, 0, 40, 32)), 7);
  EXPECT_EQ(shot.count(blue, IRectangle(0, 0, 2, 2)), 4);
}

TEST_F(GraphicContextTest, BitmapsDrawThroughTheirFourPointsOnAWindow) {
  // Row 0 is the lower row: red and blue at the bottom, green and white above.
  Bits bits(2, 2);
  bits.set(0, 0, red);
  bits.set(1, 0, blue);
  bits.set(0, 1, IColor(0, 255, 0));
  bits.set(1, 1, white);
  struct Case { int32_t rop; IColor lowerLeft, lowerRight, upperRight; };
  // The second operation inverts each channel of the source, so red (255, 0, 0) arrives as (0,
  // 255, 255) and white as black.
  for (const Case& c : {Case{ROP_SRCCOPY, red, blue, white},
                        Case{ROP_NOTSRCCOPY, IColor(0, 255, 255), IColor(255, 255, 0), IColor(0, 0, 0)}}) {
    Canvas canvas(ISize(20, 20));
    // The 2 x 2 source stretched to 4 x 4 at (10, 10).
    const POINTL points[4] = {{10, 10}, {13, 13}, {0, 0}, {2, 2}};
    // The first two points bound the target with both corners included, and the last two bound the
    // source with the upper corner left out. So 10 to 13 is four pixels, 0 to 2 is two, and each
    // source pixel covers a 2 x 2 block.
    ASSERT_EQ(GpiDrawBits(canvas.window.presSpace(), bits.pixels.data(), &bits.header, 4, points, c.rop, BBO_IGNORE),
              GPI_OK);
    Screenshot shot = grab(canvas.window);
    EXPECT_EQ(shot.at(10, 10), c.lowerLeft);
    EXPECT_EQ(shot.at(11, 11), c.lowerLeft);
    EXPECT_EQ(shot.at(13, 10), c.lowerRight);
    EXPECT_EQ(shot.at(13, 13), c.upperRight);
    // This pixel and the one at (9, 10) lie just outside the target and show that it ends at 13
    // and starts at 10.
    EXPECT_EQ(shot.at(14, 14), white);
    EXPECT_EQ(shot.at(9, 10), white);
  }
}

TEST_F(GraphicContextTest, APaintEventDrawsOnlyWhatIsToBePainted) {
  Canvas canvas(ISize(30, 20));
  struct Painter : IPaintHandler {
    IColor colour = red;
    std::vector<IRectangle> rects;
    bool paintWindow(IPaintEvent& event) override {
      // The handler records the rectangle it was given but always fills the whole window, so
      // keeping the drawing to that rectangle is left to the event's presentation space.
      rects.push_back(event.rect());
      IGraphicContext context(event.presSpaceHandle());
      context.setFillColor(colour).setDrawOperation(IGraphicContext::fill).drawRectangle(IRectangle(0, 0, 30, 20));
      return true;
    }
  } painter;
  painter.handleEventsFor(&canvas.window);
  canvas.window.refresh();
  EXPECT_EQ(grab(canvas.window).count(red, IRectangle(0, 0, 30, 20)), 30 * 20);

  // A new colour tells the second painting from the first, and the list is cleared so that it
  // holds only what the partial refresh brings.
  painter.colour = blue;
  painter.rects.clear();
  canvas.window.refresh(IRectangle(5, 2, 9, 12));
  Screenshot shot = grab(canvas.window);
  EXPECT_EQ(painter.rects, std::vector<IRectangle>{IRectangle(5, 2, 9, 12)});
  // Although the painter asked for all 30 x 20 pixels, only the 4 x 10 that were refreshed turn
  // blue.
  EXPECT_EQ(shot.count(blue, IRectangle(0, 0, 30, 20)), 4 * 10);
  EXPECT_EQ(shot.count(blue, IRectangle(5, 2, 9, 12)), 4 * 10);
  // The painter is destroyed before the canvas, being declared later, so it is detached while both
  // still exist.
  painter.stopHandlingEventsFor(&canvas.window);
}

TEST_F(GraphicContextTest, WhatIsStillToBePaintedMovesWithScrolledContents) {
  Canvas canvas(ISize(30, 20));
  // The painter asked for paints nothing: what reaches it shows as the
  // rectangles it was given.
  struct Recorder : IPaintHandler {
    std::vector<IRectangle> seen;
    bool paintWindow(IPaintEvent& event) override {
      seen.push_back(event.rect());
      return true;
    }
  } recorder;
  recorder.handleEventsFor(&canvas.window);
  // Two scrolls up by 2, the strip of the first not yet painted: it moved
  // up with the contents, so rows 0 to 3 are to be painted.
  canvas.window.scrollContents(0, 2, IRectangle(0, 0, 30, 20), true);
  // No painting takes place between the two scrolls. The strip at rows 0 and 1 moves to rows 2 and
  // 3, the second scroll exposes rows 0 and 1 again, and the two join into one rectangle 4 high.
  canvas.window.scrollContents(0, 2, IRectangle(0, 0, 30, 20), true);
  canvas.window.flushPaint();
  EXPECT_EQ(recorder.seen, std::vector<IRectangle>{IRectangle(0, 0, 30, 4)});
  // Scrolled out of the area, it is no longer to be painted.
  recorder.seen.clear();
  canvas.window.refresh(IRectangle(0, 0, 30, 2));
  // Scrolling down by 5 takes the waiting rows 0 and 1 to -5 and -4, outside the area, and exposes
  // rows 15 to 19 at the top. Only the latter may reach the recorder.
  canvas.window.scrollContents(0, -5, IRectangle(0, 0, 30, 20), true);
  canvas.window.flushPaint();
  EXPECT_EQ(recorder.seen, std::vector<IRectangle>{IRectangle(0, 15, 30, 20)});
  recorder.stopHandlingEventsFor(&canvas.window);
}

TEST_F(GraphicContextTest, AWorkerDrawsOnAWindowWithoutWaitingForTheGuiThread) {
  Canvas canvas(ISize(30, 20));
  // Atomic because the worker writes it and the GUI thread reads it. It is set after the drawing
  // calls, so true means that they returned.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // The context is created, used and destroyed on the worker. If any of these steps needed an
    // answer from the GUI thread, the join below would never return.
    IGraphicContext context(canvas.window.handle());
    context.setFillColor(red).setDrawOperation(IGraphicContext::fill).drawRectangle(IRectangle(10, 5, 20, 15));
    done = true;
  });
  // The GUI thread does not serve anything while the worker draws.
  worker.join();
  EXPECT_TRUE(done);
  Screenshot shot = grab(canvas.window);
  EXPECT_EQ(shot.count(red, IRectangle(0, 0, 30, 20)), 10 * 10);
  // The two corner pixels, together with the count of 100, place the box at x 10 to 19 and y 5 to
  // 14.
  EXPECT_EQ(shot.at(10, 5), red);
  EXPECT_EQ(shot.at(19, 14), red);
}

TEST_F(GraphicContextTest, OnlyCustomPaintedWindowsHaveAPresentationSpace) {
  Canvas canvas(ISize(30, 20));
  IPushButton button(3, &canvas.window, &canvas.window, IRectangle(0, 0, 20, 10));
  EXPECT_EQ(button.presSpace(), nullptr);
  // Two handles are refused alike: that of a button, which has no presentation space, and a
  // default one that names no window.
  for (IWindowHandle handle : {button.handle(), IWindowHandle()}) {
    try {
      IGraphicContext context(handle);
      // Reached only if the constructor does not throw.
      ADD_FAILURE() << "no exception";
    } catch (const IAccessError& e) {
      // Searching backward from position 0 can match only at the start, so a result of 0 means
      // that the text begins with the name of the failed call.
      EXPECT_EQ(std::string(e.text(0)).rfind("WinGetPS", 0), 0u) << e.text(0);
    }
  }
  // A window's presentation space goes with the window.
  HPS ps = canvas.window.presSpace();
  ASSERT_NE(ps, nullptr);
  // The window keeps its presentation space: a caller holding the handle can neither destroy it
  // nor, as the last line checks, exchange its bitmap.
  EXPECT_FALSE(GpiDestroyPS(ps));
  // The error is read before the next call, which fails as well and could replace it.
  EXPECT_EQ(WinGetLastError(), PMERR_INV_HPS);
  EXPECT_EQ(GpiSetBitmap(ps, nullptr), HBM_ERROR);
}
