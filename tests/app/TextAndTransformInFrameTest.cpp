// The transform selector and the text tool in a document window, driven by
// mouse input injected into its image window: the transform frame as the
// window shows it while a corner is dragged and after the release, and a
// text selection's outline.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/print/PrinterDC.h"
#include "tests/app/FrameFixture.h"
#include "tools/TextInputDialog.h"
#include "tools/TextTool.h"
#include "tools/TransformSelector.h"

namespace {

class TextAndTransformInFrameTest : public FrameTest {
protected:
  void press(IWindow* image, IMouseClickEvent::MouseAction action, const IPoint& at) {
    IMouseClickEvent event(image, at, {}, IMouseClickEvent::button1, action);
    image->dispatch(event);
  }
  void move(IWindow* image, const IPoint& at) {
    IMouseEvent event(IEvent::mouseMove, image, at, {});
    image->dispatch(event);
  }
  Picture& stripedPicture(uint32_t resolution = 120) {
    Picture& picture = addPicture(ISize(120, 80), resolution);
    for (int32_t y = 0; y < 80; ++y)
      for (int32_t x = 0; x < 120; ++x)
        picture.setCurrentPixel(IPoint(x, y), (x / 8 + y / 8) % 2 ? PixelColor{230, 230, 230, 255}
                                                                   : PixelColor{90, uint32_t(10 + y * 3 % 200),
                                                                                uint32_t(20 + x * 2 % 200), 255});
    picture.refreshAll(nullptr);
    return picture;
  }
  static void select(Picture& picture, const IRectangle& box) {
    for (int32_t y = box.minY(); y < box.maxY(); ++y) picture.setMaskLine(box.minX(), box.maxX() - 1, y, 255);
    picture.setSelectionBounds(box.minXMinY(), box.maxXMaxY());
    picture.setSelectionFloating(true);
    picture.updateSelectionOutline();
  }
  // The frame's pixels inverted over `plain`, every other pixel as it was.
  // Where the frame lies comes from drawing it on black.
  static void expectFrame(const Screenshot& shown, const Screenshot& plain, const ImageFrame& frame,
                          const Picture& picture, const char* what) {
    DrawnPixels alone(ISize(shown.width(), shown.height()));
    TransformSelector::drawSelectionFrame(alone.context(), picture, frame);
    alone.read();
    EXPECT_GT(countInverted(shown, plain, [&](int32_t x, int32_t y) { return !alone.isBlack(x, y); }, what), 100);
  }
};

TEST_F(TextAndTransformInFrameTest, TheFrameFollowsTheDraggedCornerAndEveryWindowDrawsItAtItsZoom) {
  Picture& picture = stripedPicture();
  ImageFrame& frame = addFrame(picture);
  ImageFrame& zoomed = addFrame(picture, ISize(300, 200), 1);
  zoomed.setZoom(10, true);  // 2:1
  frame.activate();
  processEvents();
  ASSERT_EQ(window->activeImageFrame(), &frame);
  IWindow* image = frame.imageWindow();
  ASSERT_EQ(frame.imageToWindow(IPoint(20, 15)), IPoint(20, 15));
  ASSERT_EQ(zoomed.imageToWindow(IPoint(20, 15)), IPoint(40, 30));
  ASSERT_NE(frame.imageToWindow(IPoint(71, 51)), zoomed.imageToWindow(IPoint(71, 51)));
  const Screenshot plain = grab(*image);
  const Screenshot plainZoomed = grab(*zoomed.imageWindow());

  select(picture, IRectangle(20, 15, 71, 51));
  window->selectTool(TransformSelector::kId);
  ASSERT_NE(dynamic_cast<TransformSelector*>(currentTool), nullptr);
  picture.beginTransform(true);
  processEvents();
  grabToPng(*image, "transform-frame");
  // In transform mode the frame replaces the inverted outline.
  expectFrame(grab(*image), plain, frame, picture, "painted");
  expectFrame(grab(*zoomed.imageWindow()), plainZoomed, zoomed, picture, "painted at 2:1");

  // The press takes P3 (71, 51); each move takes the frame away and draws
  // it with the corner on the pointer.
  press(image, IMouseClickEvent::down, IPoint(73, 53));
  move(image, IPoint(90, 60));
  move(image, IPoint(100, 70));
  processEvents();
  EXPECT_EQ(picture.transformCorners()[3], IPoint(100, 70));
  const Screenshot dragged = grab(*image);
  grabToPng(*image, "transform-frame-dragged");
  expectFrame(dragged, plain, frame, picture, "dragged");

  // The release maps the selection onto the corners and paints again: off
  // the selection the window is as it was during the drag.
  press(image, IMouseClickEvent::up, IPoint(100, 70));
  processEvents();
  EXPECT_TRUE(picture.canUndo());
  const IRectangle bounds = picture.selection()->bounds();
  EXPECT_GE(bounds.maxX(), 99);
  EXPECT_GE(bounds.maxY(), 69);
  const Screenshot released = grab(*image);
  grabToPng(*image, "transform-frame-released");
  const IRectangle changed(19, 14, 102, 72);
  for (int32_t y = 0; y < released.height(); ++y)
    for (int32_t x = 0; x < released.width(); ++x) {
      if (changed.contains(IPoint(x, y))) continue;
      ASSERT_EQ(released.at(x, y), dragged.at(x, y)) << x << "," << y;
    }

  // Drawn twice, the frame leaves the window as it was.
  IGraphicContext context(image->handle());
  TransformSelector::drawSelectionFrame(context, picture);
  EXPECT_NE(grab(*image), released);
  TransformSelector::drawSelectionFrame(context, picture);
  EXPECT_EQ(grab(*image), released);
}

TEST_F(TextAndTransformInFrameTest, AClickWithTheTextToolSelectsTheLettersTyped) {
  setScreenResolutionForTesting(96);
  Picture& picture = stripedPicture(96);
  ImageFrame& frame = addFrame(picture);
  frame.activate();
  window->selectTool(TextTool::kId);
  auto* tool = dynamic_cast<TextTool*>(currentTool);
  ASSERT_NE(tool, nullptr);
  tool->fontName = "DejaVu Sans";
  tool->fontSize = 24;
  tool->pressOption = 0;
  IWindow* image = frame.imageWindow();
  processEvents();
  const Screenshot before = grab(*image);
  runWhenIdle([tool, image] {
    // The press's capture of the pointer would keep the mouse from the
    // dialog.
    EXPECT_FALSE(image->hasPointerCaptured());
    TextInputDialog& dialog = *tool->dialog();
    dialog.editControl().setText("Velmora");
    dialog.okButton().click();
  });
  press(image, IMouseClickEvent::down, IPoint(4, 30));
  press(image, IMouseClickEvent::up, IPoint(4, 30));
  processEvents();
  setScreenResolutionForTesting(-1);
  ASSERT_TRUE(picture.isSelectionFloating());
  EXPECT_TRUE(picture.canUndo());
  const IRectangle bounds = picture.selection()->bounds();
  EXPECT_GE(bounds.minX(), 4);
  EXPECT_GE(bounds.minY(), 30);
  EXPECT_GT(bounds.width(), 60) << "seven letters of 24 points";
  const IString file = grabToPng(*image, "text-selection");
  const Screenshot after = readPng(file.c_str());
  EXPECT_GT(countInverted(
                after, before, [&](int32_t x, int32_t y) { return picture.getOutlineValue(IPoint(x, y)) == 0; },
                "outline"),
            100);
}

}  // namespace
