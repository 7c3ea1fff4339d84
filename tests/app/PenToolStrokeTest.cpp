// Strokes of the pen tool variants painted by mouse input injected into a
// document window, the line tool's rubber band and the air brush's spray on
// the timer.
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "tests/app/FrameFixture.h"
#include "tools/AirBrushTool.h"
#include "tools/LineDrawTool.h"

namespace {

// Allows 2 steps either way in each channel: a red of 220 matches 218 to 222.
bool near(const IColor& shown, int red, int green, int blue) {
  return std::abs(shown.redMix() - red) <= 2 && std::abs(shown.greenMix() - green) <= 2 &&
         std::abs(shown.blueMix() - blue) <= 2;
}

PixelColor pixelAt(const Picture& picture, int32_t x, int32_t y) {
  PixelColor c;
  picture.currentSheet()->getPixel(IPoint(x, y), c, false);
  return c;
}

void fill(Picture& picture, const std::function<PixelColor(int32_t, int32_t)>& colourAt) {
  const ISize size = picture.size();
  for (int32_t y = 0; y < size.height(); ++y)
    for (int32_t x = 0; x < size.width(); ++x) picture.setCurrentPixel(IPoint(x, y), colourAt(x, y));
  // One refresh after all the pixels are set, instead of one for each pixel.
  picture.refreshAll(nullptr);
}

// Blue comes first here but red comes first in near(), so this colour on the screen is checked as
// near(shown, 220, 30, 40).
const PixelColor kRed{40, 30, 220, 255};  // blue, green, red, alpha
const PixelColor kClear{255, 255, 255, 0};
constexpr IKeyState kCtrl{false, true, false};

class PenToolStrokeTest : public FrameTest {
protected:
  // The current tool after selecting `id`, with the diameter-7 brush.
  PenTool& select(uint32_t id) {
    window->selectTool(id);
    auto* tool = dynamic_cast<PenTool*>(currentTool);
    EXPECT_NE(tool, nullptr);
    // Set after selecting, because the index belongs to the tool that has just become current.
    tool->brushIndex = 6;
    return *tool;
  }
};

TEST_F(PenToolStrokeTest, EachVariantPaintsFromInjectedMouseInput) {
  struct Case {
    const char* name;
    uint32_t id;
    std::function<PixelColor(int32_t, int32_t)> before;  // null: a new picture
    IPoint from, to;
    IPoint source;  // a Ctrl-click first, unless (-1, -1)
    std::function<void(const Picture&)> check;
    const char* screenshot;
  };
  const Case cases[] = {
      {"pencil", 6146, nullptr, {10, 20}, {110, 60}, {-1, -1},
       [](const Picture& p) {
         // (60, 40) is the middle of the stroke from (10, 20) to (110, 60); (10, 70) lies far
         // below its start.
         EXPECT_EQ(pixelAt(p, 60, 40), kRed);
         EXPECT_EQ(pixelAt(p, 10, 70), kClear);
       },
       "pencil-stroke"},
      {"air brush: a quarter of the alpha, built up", 6147, nullptr, {10, 20}, {110, 60}, {-1, -1},
       [](const Picture& p) {
         const PixelColor c = pixelAt(p, 60, 40);
         // A single dab gives 63, a quarter of 255 rounded down. More than that shows that dabs
         // overlapped, and less than 255 that they did not add up to full cover.
         EXPECT_GT(c.alpha, 63u);
         EXPECT_LT(c.alpha, 255u);
         EXPECT_EQ(pixelAt(p, 10, 70), kClear);
       },
       "air-brush-stroke"},
      {"line", 6148, nullptr, {10, 20}, {110, 60}, {-1, -1},
       [](const Picture& p) {
         EXPECT_EQ(pixelAt(p, 60, 40), kRed);
         // A quarter of the way along: 10 + 100 / 4 = 35 and 20 + 40 / 4 = 30. It shows that the
         // line is filled between its ends.
         EXPECT_EQ(pixelAt(p, 35, 30), kRed);
         EXPECT_EQ(pixelAt(p, 60, 60), kClear);
       },
       nullptr},
      {"eraser", 6149, [](int32_t, int32_t) { return PixelColor{0, 200, 0, 255}; }, {10, 20}, {110, 60}, {-1, -1},
       [](const Picture& p) {
         EXPECT_EQ(pixelAt(p, 60, 40).alpha, 0u);
         EXPECT_EQ(pixelAt(p, 10, 70), (PixelColor{0, 200, 0, 255}));
       },
       nullptr},
      {"blend: stripes turn grey", 6155,
       [](int32_t x, int32_t) { return x % 2 ? PixelColor{0, 0, 0, 255} : PixelColor{255, 255, 255, 255}; },
       {10, 40}, {110, 40}, {-1, -1},
       [](const Picture& p) {
         // One even and one odd column, white and black before the stroke: both must have moved
         // well towards the middle.
         for (int32_t x : {60, 61}) {
           const uint32_t red = pixelAt(p, x, 40).red;
           EXPECT_GT(red, 40u) << x;
           EXPECT_LT(red, 215u) << x;
         }
         EXPECT_EQ(pixelAt(p, 61, 70).red, 0u);
       },
       nullptr},
      {"smudge: red pulled into the clear half", 6156,
       [](int32_t x, int32_t) { return x < 60 ? kRed : kClear; }, {40, 40}, {90, 40}, {-1, -1},
       [](const Picture& p) {
         // Clear before the stroke, 3 pixels right of the edge at x = 60. Red above green rules
         // out the white that clear pixels carry in their colour channels.
         const PixelColor c = pixelAt(p, 63, 40);
         EXPECT_GT(c.alpha, 0u);
         EXPECT_GT(c.red, c.green);
         EXPECT_EQ(pixelAt(p, 63, 70), kClear);
       },
       nullptr},
      {"duplicate: the red square copied", 6159,
       [](int32_t x, int32_t y) { return x >= 10 && x < 30 && y >= 10 && y < 30 ? kRed : kClear; }, {70, 40},
       {80, 40}, {15, 15},
       [](const Picture& p) {
         // The Ctrl-click at (15, 15) pairs with the stroke's start at (70, 40), so (75, 40) takes
         // its colour from (20, 15), inside the square.
         EXPECT_EQ(pixelAt(p, 75, 40), kRed);
         EXPECT_EQ(pixelAt(p, 75, 70), kClear);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture& picture = addPicture(ISize(120, 80));
    if (c.before) fill(picture, c.before);
    ImageFrame& frame = addFrame(picture);
    frame.activate();
    select(c.id);
    model.setForeColor(kRed);
    Window& image = frame.imageWindowObject();
    // With window and picture the same size, one pair of coordinates serves for the mouse, the
    // picture's pixels and the screenshot.
    ASSERT_EQ(image.size(), ISize(120, 80));
    if (c.source.x() >= 0) click(image, c.source, IMouseClickEvent::button1, kCtrl);
    drag(image, c.from, c.to);
    processEvents();
    EXPECT_TRUE(picture.canUndo());
    c.check(picture);
    // Nothing of a rubber band is left on the screen.
    const Screenshot shot = c.screenshot ? readPng(grabToPng(image, c.screenshot).c_str()) : grab(image);
    // At x = 60 the strokes pass at y = 40, so this point is untouched. It is compared with the
    // screen only when opaque, as in the eraser and blend cases; the look of a clear pixel depends
    // on what is drawn beneath it.
    const PixelColor far = pixelAt(picture, 60, 75);
    if (far.alpha == 255) {
      EXPECT_TRUE(near(shot.at(60, 75), int(far.red), int(far.green), int(far.blue)));
    }
    if (c.id == 6146) {
      EXPECT_TRUE(near(shot.at(60, 40), 220, 30, 40));
    }
    if (c.id == 6147) {
      // The paint is partly transparent, so the screen shows a mixture: clearly reddish, yet not
      // the full colour.
      const IColor shown = shot.at(60, 40);
      EXPECT_GT(shown.redMix(), shown.greenMix() + 40);
      EXPECT_FALSE(near(shown, 220, 30, 40));
    }
    // Taken down in the reverse order of making: first the frame that shows the picture, then the
    // layer list's hold on it, then the picture.
    frames.pop_back();
    // As closing the picture would, the layer list lets go of it first.
    window->switchPicture(nullptr);
    pictures.pop_back();
  }
}

TEST_F(PenToolStrokeTest, TheLineBandDrawnTwiceLeavesTheWindowAsItWasAndNeedsAnActiveFrame) {
  Picture& picture = addPicture(ISize(120, 80));
  // Blue rises by 2 with each column, up to 238 at x = 119, so a pixel restored from the wrong
  // column would show.
  fill(picture, [](int32_t x, int32_t) { return PixelColor{uint32_t(2 * x), 100, 200, 255}; });
  ImageFrame& frame = addFrame(picture);
  frame.activate();
  ASSERT_EQ(window->activeImageFrame(), &frame);
  Window& image = frame.imageWindowObject();
  processEvents();
  const Screenshot before = grab(image);
  LineDrawTool::drawRubberBand(IPoint(10, 10), IPoint(100, 60));
  const Screenshot drawn = grab(image);
  EXPECT_NE(drawn, before);
  const IColor under = before.at(10, 10);
  // The band inverts what is under it: a red of 200 becomes 55.
  EXPECT_EQ(drawn.at(10, 10), IColor(255 - under.redMix(), 255 - under.greenMix(), 255 - under.blueMix()));
  // A corner of the box around the two points. It would change if a rectangle were drawn instead
  // of the line.
  EXPECT_EQ(drawn.at(10, 60), before.at(10, 60));
  // Inverting again gives 255 - (255 - v) = v, so the same call removes the band.
  LineDrawTool::drawRubberBand(IPoint(10, 10), IPoint(100, 60));
  EXPECT_EQ(grab(image), before);

  frame.deactivate();
  ASSERT_EQ(window->activeImageFrame(), nullptr);
  // The call names no window; it goes by the active image frame, and with none it must draw
  // nothing.
  LineDrawTool::drawRubberBand(IPoint(10, 10), IPoint(100, 60));
  EXPECT_EQ(grab(image), before);
}

// The pointer rests at the press while three ticks come: each sprays once
// more at the same place.
TEST_F(PenToolStrokeTest, TheAirBrushSpraysOnEachTickWhileTheButtonIsHeld) {
  Picture& picture = addPicture(ISize(120, 80));
  ImageFrame& frame = addFrame(picture);
  auto& air = static_cast<AirBrushTool&>(select(AirBrushTool::kId));
  model.setForeColor(kRed);
  Window& image = frame.imageWindowObject();
  moveMouse(image, IPoint(40, 40));
  // Pressed without a release, which keeps the stroke open while the ticks arrive.
  IMouseClickEvent down(&image, IPoint(40, 40), {}, IMouseClickEvent::button1, IMouseClickEvent::down);
  ASSERT_TRUE(image.dispatch(down));
  // The resting position is scaled by 65536, so x = 40 is held as 2621440.
  ASSERT_EQ(air.restX, 40.0 * 65536);
  // The press itself sprays once, which gives the first of the four values.
  std::vector<uint32_t> alphas{pixelAt(picture, 40, 40).alpha};
  window->startTimer();
  for (int k = 0; k < 3; ++k) {
    // The ticks are dispatched by hand, so their number does not depend on the clock.
    ITimerEvent tick(&image, window->timerId());
    EXPECT_TRUE(image.dispatch(tick));
    alphas.push_back(pixelAt(picture, 40, 40).alpha);
  }
  window->stopTimer();
  IMouseClickEvent up(&image, IPoint(40, 40), {}, IMouseClickEvent::button1, IMouseClickEvent::up);
  image.dispatch(up);
  // Each spray adds 63/255 of the alpha still lacking, rounded down: 63 + 192 * 63 / 255 = 110,
  // then 110 + 35 = 145 and 145 + 27 = 172.
  EXPECT_EQ(alphas, (std::vector<uint32_t>{63, 110, 145, 172}));
}

}  // namespace
