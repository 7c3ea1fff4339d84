// A rectangle selection dragged by mouse input injected into a document
// window: the rubber band while the button is held, the selection outline
// after the release, as the window shows them.
#include <gtest/gtest.h>

#include "tests/app/FrameFixture.h"
#include "tools/SelectTool.h"

namespace {

class SelectionDragTest : public FrameTest {
protected:
  void press(IMouseClickEvent::MouseAction action, const IPoint& at) {
    IMouseClickEvent event(image_, at, {}, IMouseClickEvent::button1, action);
    image_->dispatch(event);
  }
  void move(const IPoint& at) {
    IMouseEvent event(IEvent::mouseMove, image_, at, {});
    image_->dispatch(event);
  }

  IWindow* image_ = nullptr;
};

TEST_F(SelectionDragTest, TheBandFollowsTheDragAndTheOutlineShowsAfterTheRelease) {
  Picture& picture = addPicture(ISize(120, 80));
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 120; ++x)
      picture.setCurrentPixel(IPoint(x, y), PixelColor{90, uint32_t(10 + y * 3 % 200), uint32_t(20 + x * 2 % 200), 255});
  picture.refreshAll(nullptr);
  ImageFrame& frame = addFrame(picture);
  frame.activate();
  ASSERT_EQ(window->activeImageFrame(), &frame);
  window->selectTool(RectangleSelector::kId);
  ASSERT_NE(dynamic_cast<RectangleSelector*>(currentTool), nullptr);
  image_ = frame.imageWindow();
  ASSERT_EQ(image_->size(), ISize(120, 80));
  ASSERT_EQ(frame.imageToWindow(IPoint(20, 15)), IPoint(20, 15));
  processEvents();
  const Screenshot before = grab(*image_);

  // Only the band of the last position shows: each earlier one was taken
  // away by drawing it again.
  press(IMouseClickEvent::down, IPoint(20, 15));
  move(IPoint(90, 70));
  move(IPoint(50, 40));
  move(IPoint(70, 50));
  processEvents();
  const Screenshot during = grab(*image_);
  grabToPng(*image_, "rectangle-selection-band");
  const IRectangle band(20, 15, 71, 51);
  const int32_t onBand = countInverted(during, before, [&](int32_t x, int32_t y) {
    return band.contains(IPoint(x, y)) &&
           (x == band.minX() || x == band.maxX() - 1 || y == band.minY() || y == band.maxY() - 1);
  }, "band");
  EXPECT_EQ(onBand, 2 * 51 + 2 * 34);
  EXPECT_FALSE(picture.isSelectionFloating());

  // The release takes the band away; the window then shows the picture
  // with the selection's outline inverted.
  press(IMouseClickEvent::up, IPoint(70, 50));
  processEvents();
  ASSERT_TRUE(picture.isSelectionFloating());
  EXPECT_EQ(picture.selection()->bounds(), band);
  EXPECT_TRUE(picture.canUndo());
  const IString file = grabToPng(*image_, "rectangle-selection-outline");
  const Screenshot after = readPng(file.c_str());
  const int32_t outline = countInverted(
      after, before, [&](int32_t x, int32_t y) { return picture.getOutlineValue(IPoint(x, y)) == 0; }, "outline");
  // The outline runs along the selection's edge pixels.
  EXPECT_EQ(outline, 2 * 51 + 2 * 34);
}

}  // namespace
