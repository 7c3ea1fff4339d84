// A brush stroke painted by mouse input injected into a document window,
// and the window's screenshot.
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/ImageInput.h"
#include "platform/ui/IHandler.h"
#include "tests/app/FrameFixture.h"
#include "tools/BrushTool.h"

namespace {

// Hands the image window's mouse input to the input logic at 1:1 without
// scrolling, the view of a small picture's document window.
class ImageMouse : public IMouseHandler {
public:
  ImageMouse(IWindow& image, Picture& picture) : image_(image), input_(image), picture_(picture) {
    handleEventsFor(&image_);
  }
  ~ImageMouse() override { stopHandlingEventsFor(&image_); }

protected:
  bool mouseClicked(IMouseClickEvent& event) override { return input_.clicked(event, picture_, ImageView{}); }
  bool mouseMoved(IMouseEvent& event) override {
    input_.moved(event, picture_, ImageView{});
    return false;
  }

private:
  IWindow& image_;
  ImageInput input_;
  Picture& picture_;
};

bool near(const IColor& shown, int red, int green, int blue) {
  return std::abs(shown.redMix() - red) <= 2 && std::abs(shown.greenMix() - green) <= 2 &&
         std::abs(shown.blueMix() - blue) <= 2;
}

using BrushStrokeTest = FrameTest;

TEST_F(BrushStrokeTest, InjectedMouseInputPaintsAStrokeThatTheFrameShows) {
  Picture& picture = addPicture(ISize(120, 80));
  ImageFrame& frame = addFrame(picture);
  // The main window makes the brush current.
  auto* brush = dynamic_cast<BrushTool*>(currentTool);
  ASSERT_NE(brush, nullptr);
  brush->brushIndex = 6;  // diameter 7
  brush->pressOption = PenTool::kPressNone;
  model.setForeColor(PixelColor{40, 30, 220, 255});
  Window& image = frame.imageWindowObject();
  ASSERT_EQ(image.size(), ISize(120, 80));
  ImageMouse mouse(image, picture);

  drag(image, IPoint(10, 20), IPoint(110, 60));
  processEvents();
  EXPECT_TRUE(picture.canUndo());
  // Along the line, and nothing far from it.
  PixelColor painted;
  picture.currentSheet()->getPixel(IPoint(60, 40), painted, false);
  EXPECT_EQ(painted, (PixelColor{40, 30, 220, 255}));
  picture.currentSheet()->getPixel(IPoint(10, 70), painted, false);
  EXPECT_EQ(painted.alpha, 0u);

  const IString file = grabToPng(image, "brush-stroke");
  const Screenshot shot = readPng(file.c_str());
  for (const IPoint& p : {IPoint(10, 20), IPoint(60, 40), IPoint(110, 60)})
    EXPECT_TRUE(near(shot.at(p.x(), p.y()), 220, 30, 40)) << p.x() << "," << p.y();
  EXPECT_FALSE(near(shot.at(10, 70), 220, 30, 40));
}

}  // namespace
