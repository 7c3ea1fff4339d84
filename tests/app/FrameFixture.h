#pragma once
// The main window with its work area, pictures and their document windows,
// and drawing into a memory surface read back as pixels, for the tests of
// the image frame and the work area.
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "imagestore/Bitmap.h"
#include "imagestore/MemPS.h"
#include "picture/Picture.h"
#include "platform/testing/UiTest.h"
#include "tests/app/ProgramFolder.h"

// The program's panes without the tool bar: a picture it rebuilds its
// buttons for would make the brush current over the test's own tool.
class PanesWithoutToolBar : public MainWindowPanes {
public:
  std::unique_ptr<ToolBarPane> makeToolBar(IWindow*, IWindow*) override { return nullptr; }
};

class FrameTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    window = std::make_unique<MainWindow>(&model, panes);
    window->sizeTo(ISize(900, 700));
    window->show();
    processEvents();
  }
  void TearDown() override {
    frames.clear();
    // The layer list shows a picture of the active frame until the window
    // goes.
    window.reset();
    pictures.clear();
    ImageFrame::setSnap(true, 5);
    UiTest::TearDown();
  }

  Picture& addPicture(const ISize& size, uint32_t resolution = 120) {
    pictures.push_back(std::make_unique<Picture>(size, resolution, kColorMode8, false));
    return *pictures.back();
  }
  // A frame whose client is `client` pixels, in the main window's list.
  ImageFrame& addFrame(Picture& picture, const ISize& client = ISize(400, 300), uint32_t number = 0) {
    frames.push_back(std::make_unique<ImageFrame>(&picture, &window->workArea(), ISize(200, 200), number));
    ImageFrame& frame = *frames.back();
    window->addFrame(&frame);
    IRectangle wanted = frame.frameRectFor(IRectangle(client));
    frame.moveSizeTo(wanted.moveTo(IPoint(10, 10)));
    frame.show();
    processEvents();
    return frame;
  }

  ProgramFolder folder;
  AppModel model;
  PanesWithoutToolBar panes;
  std::unique_ptr<MainWindow> window;
  std::vector<std::unique_ptr<Picture>> pictures;
  std::vector<std::unique_ptr<ImageFrame>> frames;
};

// A memory surface of `size` that a drawing goes into and is read back from.
class DrawnPixels {
public:
  explicit DrawnPixels(const ISize& size) : memory_(size, MemPS::color24), context_(memory_.hps()), bits_(size) {}
  IGraphicContext& context() { return context_; }
  // Reads the surface; call after drawing.
  void read() { bits_.queryBitmapBits(context_, 0, bits_.height()); }
  // Blue, green and red at (x, y), lower-left origin.
  PixelColor at(int32_t x, int32_t y) const {
    const unsigned char* p = bits_.bits() + std::size_t(y) * bits_.stride() + 3 * std::size_t(x);
    return PixelColor{p[0], p[1], p[2], 255};
  }
  bool isBlack(int32_t x, int32_t y) const {
    const PixelColor c = at(x, y);
    return c.red == 0 && c.green == 0 && c.blue == 0;
  }

private:
  MemPS memory_;
  IGraphicContext context_;
  ColorBitmap bits_;
};

inline bool sameColour(const PixelColor& a, const PixelColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Compares two shots of a window: where `marked` holds, `after` shows
// `before` inverted, elsewhere the same. Answers the marked pixels; at the
// first pixel that differs it adds a failure naming it and answers -1.
inline int32_t countInverted(const Screenshot& after, const Screenshot& before,
                             const std::function<bool(int32_t, int32_t)>& marked, const char* what) {
  int32_t count = 0;
  for (int32_t y = 0; y < after.height(); ++y)
    for (int32_t x = 0; x < after.width(); ++x) {
      const IColor a = after.at(x, y), b = before.at(x, y);
      const bool inverted =
          a.redMix() == 255 - b.redMix() && a.greenMix() == 255 - b.greenMix() && a.blueMix() == 255 - b.blueMix();
      const bool expected = marked(x, y);
      if (expected ? !inverted : a != b) {
        ADD_FAILURE() << what << ": " << (expected ? "not inverted" : "changed") << " at " << x << "," << y;
        return -1;
      }
      count += expected;
    }
  return count;
}
