// Drawing on a window as the screen shows it, outside its paint.
#include "platform/ui/ScreenDrawing.h"

#include <gtest/gtest.h>

#include "platform/gfx/IGraphicContext.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IStaticText.h"

namespace {
const IColor red(IColor::red);

class ScreenDrawingTest : public UiTest {};

void drawMark(IWindow& window) {
  IGraphicContext context(screenPresSpace(window));
  context.setPenColor(red).drawLine(IPoint(0, 0), IPoint(9, 0));
  processEvents();
}
}  // namespace

TEST_F(ScreenDrawingTest, MarksOnAControlLastUntilItIsRefreshedOrHidden) {
  ICanvas canvas(1, nullptr, nullptr, IRectangle(0, 0, 100, 40));
  IStaticText label(2, &canvas, &canvas, IRectangle(10, 10, 90, 30));
  label.setText("text");
  canvas.show();
  processEvents();
  EXPECT_EQ(grab(label).count(red, IRectangle(0, 0, 80, 20)), 0);

  drawMark(label);
  EXPECT_EQ(grab(label).count(red, IRectangle(0, 0, 80, 1)), 10);
  // Painting the control again for the screen keeps the marks.
  label.setText("other");
  processEvents();
  EXPECT_EQ(grab(label).count(red, IRectangle(0, 0, 80, 1)), 10);

  label.refresh();
  processEvents();
  EXPECT_EQ(grab(label).count(red, IRectangle(0, 0, 80, 20)), 0);

  drawMark(label);
  label.hide();
  label.show();
  processEvents();
  EXPECT_EQ(grab(label).count(red, IRectangle(0, 0, 80, 20)), 0);

  // A custom-painted window's own presentation space draws there.
  EXPECT_EQ(screenPresSpace(canvas), canvas.presSpace());
}
