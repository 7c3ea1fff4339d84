// The marker polyline on a window's backing image: a symbol at each point,
// drawn with its own bundle or the context's, the context left as it was.
#include "paths/MarkerPolyline.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/base/IException.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/ICanvas.h"

namespace {

// Draws marker polylines into small offscreen windows and judges them by the pixels that come out.
// A drawing test first builds a Canvas, which paints its grey before anything else can touch the
// window, then opens a context on the window's handle, draws the marker and grabs the window. The
// grey is the yardstick: a pixel that differs from it was drawn, and an exclusive-or result is
// computed from it. The last two tests need no window, as they check the point list and the table
// of mixes.
const IColor grey(120, 130, 140);

// A grey canvas, painted once, so that later drawing is not painted over.
struct Canvas {
  explicit Canvas(const ISize& size) : window(1, nullptr, nullptr, IRectangle(size)) {
    window.setBackgroundColor(grey);
    window.flushPaint();
  }
  // Counts by subtraction: all pixels less those still grey. A marker drawn in exactly this grey
  // would count as 0.
  int32_t changed() { return size().width() * size().height() - grab(window).count(grey, IRectangle(size())); }
  ISize size() const { return window.size(); }
  ICanvas window;
};

// Gives the colour that an exclusive-or pen leaves on a background, component by component: 255
// over grey's 120 gives 135. Applying the same colour again gives 120 back.
IColor mixed(const IColor& a, const IColor& b) {
  return IColor(a.redMix() ^ b.redMix(), a.greenMix() ^ b.greenMix(), a.blueMix() ^ b.blueMix());
}

using MarkerPolylineTest = UiTest;

TEST_F(MarkerPolylineTest, EachPointGetsOneSquare) {
  struct Case {
    IPointArray points;
    uint8_t symbol;
    int32_t pixels;
  };
  // A square is the 24 pixels of a 7 x 7 outline, the default cross 13.
  const Case cases[] = {
      {{}, MARKSYM_SQUARE, 0},
      {{IPoint(10, 10)}, MARKSYM_SQUARE, 24},
      {{IPoint(10, 10), IPoint(30, 10), IPoint(10, 30), IPoint(30, 30)}, MARKSYM_SQUARE, 4 * 24},
      {{IPoint(10, 10)}, MARKSYM_DEFAULT, 13},
  };
  for (const Case& c : cases) {
    // A new canvas for each case, or the pixels of the case before would be counted again.
    Canvas canvas(ISize(40, 40));
    IGraphicContext context(canvas.window.handle());
    context.setPenColor(IColor::red);
    MarkerPolyline(c.points, c.symbol).drawOn(context);
    EXPECT_EQ(canvas.changed(), c.pixels) << c.points.size() << " points";
    Screenshot shot = grab(canvas.window);
    for (const IPoint& p : c.points) {
      if (c.symbol != MARKSYM_SQUARE) continue;
      EXPECT_EQ(shot.at(p.x(), p.y()), grey) << "the centre stays";
      // A corner of the outline: for the point (10, 10) this is the pixel (7, 13).
      EXPECT_EQ(shot.at(p.x() - 3, p.y() + 3), IColor(IColor::red));
    }
  }
}

TEST_F(MarkerPolylineTest, TheBundleOrElseTheContextGivesColourAndMix) {
  struct Case {
    const char* name;
    IGraphicContext::MixMode contextMix;
    bool ownBundle;
    IGraphicBundle bundle;
    IColor shown;
  };
  const IColor red(IColor::red), blue(IColor::blue);
  // A bundle replaces the context's attributes as a whole. With only a pen colour set, it draws
  // with the default mix, plain blue here, even though the context is set to exclusive-or.
  const Case cases[] = {
      {"the context's pen", IGraphicContext::overPaint, false, {}, red},
      {"the context's pen and mix", IGraphicContext::exclusiveOr, false, {}, mixed(red, grey)},
      {"the bundle's pen, the default mix", IGraphicContext::exclusiveOr, true, IGraphicBundle().setPenColor(blue),
       blue},
      {"the bundle's pen and mix", IGraphicContext::overPaint, true,
       IGraphicBundle().setPenColor(blue).setMixMode(IGraphicBundle::exclusiveOr), mixed(blue, grey)},
      {"an unknown mix is the default", IGraphicContext::overPaint, true,
       IGraphicBundle().setPenColor(blue).setMixMode(IGraphicBundle::MixMode(16)), blue},
      {"leave-alone draws nothing", IGraphicContext::overPaint, true,
       IGraphicBundle().setPenColor(blue).setMixMode(IGraphicBundle::leaveAlone), grey},
  };
  for (const Case& c : cases) {
    Canvas canvas(ISize(20, 20));
    IGraphicContext context(canvas.window.handle());
    context.setPenColor(red).setMixMode(c.contextMix);
    MarkerPolyline marker({IPoint(10, 10)}, MARKSYM_SQUARE);
    // Without this call the marker has no bundle of its own and draws with the context's pen and
    // mix.
    if (c.ownBundle) marker.setGraphicBundle(c.bundle);
    marker.drawOn(context);
    // The square around (10, 10) has its right edge at x = 13, so this pixel lies on the outline;
    // the centre would be grey in every case.
    EXPECT_EQ(grab(canvas.window).at(13, 10), c.shown) << c.name;
  }
}

TEST_F(MarkerPolylineTest, ExclusiveOrTwiceLeavesTheWindowAndTheContextAsTheyWere) {
  Canvas canvas(ISize(40, 40));
  IGraphicContext context(canvas.window.handle());
  // Every attribute away from its default.
  context.setPenColor(IColor::green)
      .setFillColor(IColor::blue)
      .setMixMode(IGraphicContext::invert)
      .setDrawOperation(IGraphicContext::fillAndFrame)
      .setPenWidth(3)
      .setCurrentFont(IFont("Sans", 9))
      .setCharacterExtra(65536)
      .setMarkerAttributes({IColor::red, IColor::green, FM_OR, MARKSYM_DEFAULT})
      .setModelTransform(IGraphicTransform::translation(2, 1));
  // Taken after all the setters, so a draw that put back defaults instead of the caller's values
  // would differ from it, as would one that left the bundle's pen or mix behind.
  const IGraphicContext::State before = context.saveState();
  const Screenshot empty = grab(canvas.window);
  // The first two points are only 3 and 2 apart, so their squares cross. That does no harm: a
  // pixel is flipped equally often in each of the two draws, so the total is even and it returns
  // to grey.
  MarkerPolyline marker({IPoint(5, 5), IPoint(8, 7), IPoint(30, 20), IPoint(12, 33)}, MARKSYM_SQUARE);
  marker.setGraphicBundle(IGraphicBundle().setPenColor(IColor::white).setMixMode(IGraphicBundle::exclusiveOr));
  marker.drawOn(context);
  // Without this check a marker that draws nothing would pass the comparison after the second
  // draw.
  EXPECT_NE(grab(canvas.window), empty);
  EXPECT_TRUE(context.saveState() == before);
  marker.drawOn(context);
  EXPECT_EQ(grab(canvas.window), empty);
  EXPECT_TRUE(context.saveState() == before);
}

TEST_F(MarkerPolylineTest, PointsAreEditedInTheList) {
  MarkerPolyline marker({IPoint(1, 1), IPoint(2, 2)}, MARKSYM_SQUARE);
  // Inserting at 4 while the list holds four points appends. The list is now (0,0), (1,1), (2,2),
  // (3,3), (4,4); the next line turns (2,2) into (9,9) and takes out (1,1).
  marker.addPoint(IPoint(3, 3)).insertPoint(0, IPoint(0, 0)).insertPoint(4, IPoint(4, 4));
  marker.setPoint(2, IPoint(9, 9)).removePoint(1);
  EXPECT_EQ(marker.points(), (IPointArray{IPoint(0, 0), IPoint(9, 9), IPoint(3, 3), IPoint(4, 4)}));
  EXPECT_EQ(marker.numberOfPoints(), 4u);
  // Setting and removing need an index below the count, so 4 is already too high with four points.
  // Inserting also takes the count itself, so its first bad index is 5.
  EXPECT_THROW(marker.setPoint(4, IPoint()), IInvalidRequest);
  EXPECT_THROW(marker.removePoint(4), IInvalidRequest);
  EXPECT_THROW(marker.insertPoint(5, IPoint()), IInvalidRequest);
  // The refused calls must not have changed the length of the list.
  EXPECT_EQ(marker.numberOfPoints(), 4u);
  marker.setPoints({IPoint(7, 7)});
  EXPECT_EQ(marker.points(), IPointArray{IPoint(7, 7)});
  marker.removeAll();
  EXPECT_EQ(marker.numberOfPoints(), 0u);
}

TEST_F(MarkerPolylineTest, FrameworkMixesBecomeForegroundMixes) {
  // The two sets of names don't match word for word: white becomes FM_ONE. The value 16 stands for
  // any unknown mode and must fall back to FM_DEFAULT.
  const std::pair<uint32_t, uint32_t> cases[] = {{IGraphicBundle::orMix, FM_OR},
                                                 {IGraphicBundle::overPaint, FM_OVERPAINT},
                                                 {IGraphicBundle::exclusiveOr, FM_XOR},
                                                 {IGraphicBundle::invert, FM_INVERT},
                                                 {IGraphicBundle::white, FM_ONE},
                                                 {16, FM_DEFAULT}};
  for (const auto& [mode, mix] : cases) EXPECT_EQ(MarkerPolyline::platformMix(mode), mix) << mode;
}

}  // namespace
