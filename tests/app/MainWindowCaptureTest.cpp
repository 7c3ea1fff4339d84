// Screen capture on the offscreen screen, which shows the program's own
// windows.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "picture/Picture.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/ICanvas.h"
#include "tests/app/ProgramFolder.h"
#include "tests/app/RecordingMainWindow.h"

namespace {

constexpr IColor kMarked(200, 30, 40);

// Notes each capture request and whether the main window showed during
// the grab; a grab can be made to fail.
class CaptureWindow : public RecordingMainWindow {
public:
  using RecordingMainWindow::RecordingMainWindow;
  void capture(uint32_t request) override {
    requests.push_back(request);
    MainWindow::capture(request);
  }
  bool grabScreen(ScreenWindow window, ScreenGrab& grab) override {
    shownDuringGrab.push_back(isVisible());
    return !failGrab && MainWindow::grabScreen(window, grab);
  }
  std::vector<uint32_t> requests;
  std::vector<bool> shownDuringGrab;
  bool failGrab = false;
};

class MainWindowCaptureTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    window = std::make_unique<CaptureWindow>(&model);
    window->moveSizeTo(IRectangle(50, 250, 550, 750));
    window->show();
    marked.setBackgroundColor(kMarked);
    marked.show();
    processEvents();
  }
  void TearDown() override {
    window.reset();
    deleteOpenPictures(model);
    UiTest::TearDown();
  }
  PixelColor pixel(Picture* picture, const IPoint& at) {
    PixelColor color;
    picture->getDisplayPixel(at, color);
    return color;
  }
  void clickClient() {
    IMouseClickEvent press(&window->clientCanvas(), IPoint(5, 5), IKeyState{}, IMouseClickEvent::button1,
                           IMouseClickEvent::down);
    window->clientCanvas().dispatch(press);
  }

  ProgramFolder folder;
  AppModel model;
  bool applicationMade_ = (ensureApplication(), true);
  // A window of the program's own beside the main window on the 800 x 800
  // offscreen screen, in desktop coordinates.
  ICanvas marked{10, nullptr, nullptr, IRectangle(600, 100, 720, 190)};
  std::unique_ptr<CaptureWindow> window;
};

TEST_F(MainWindowCaptureTest, TheScreenBecomesAPictureWithoutTheMainWindow) {
  window->capture(7188);

  ASSERT_EQ(model.pictureCount(), 1u);
  Picture* picture = model.pictureAt(0);
  EXPECT_EQ(picture->size(), IWindow::desktopSize());
  EXPECT_FALSE(picture->hasFileName());
  EXPECT_EQ(picture->resolution(), 120u);
  EXPECT_EQ(window->shownDuringGrab, std::vector<bool>{false});
  EXPECT_TRUE(window->isVisible());
  ASSERT_NE(window->activeImageFrame(), nullptr);
  EXPECT_EQ(window->activeImageFrame()->picture(), picture);

  // The other window is in it; where the main window was is the bare
  // desktop.
  // The display cache rounds a component by one.
  const PixelColor shown = pixel(picture, IPoint(650, 150));
  EXPECT_NEAR(shown.red, kMarked.redMix(), 1);
  EXPECT_NEAR(shown.green, kMarked.greenMix(), 1);
  EXPECT_NEAR(shown.blue, kMarked.blueMix(), 1);
  EXPECT_EQ(pixel(picture, IPoint(300, 500)), pixel(picture, IPoint(780, 780)));
  processEvents();
  grabToPng(*window, "capture-screen");
}

TEST_F(MainWindowCaptureTest, NothingIsMadeWithTenPicturesOpenOrWhenTheGrabFails) {
  window->failGrab = true;
  window->capture(7188);
  EXPECT_EQ(model.pictureCount(), 0u);
  EXPECT_TRUE(window->isVisible());

  window->failGrab = false;
  for (std::size_t i = 0; i < AppModel::kMaxPictures; ++i) model.addPicture(new Picture(ISize(8, 8), 120, kColorMode8, false));
  window->capture(7188);
  EXPECT_EQ(model.pictureCount(), AppModel::kMaxPictures);
  EXPECT_EQ(window->frameAt(0), nullptr);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowCaptureTest, TheClickAfterArmingGrabsTheWindowUnderThePointer) {
  // Not armed: the click goes nowhere.
  clickClient();
  EXPECT_TRUE(window->requests.empty());

  window->capture(7189);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(window->captureClickHandler().isEnabled());
  EXPECT_TRUE(window->clientCanvas().hasPointerCaptured());

  movePointerTo(IPoint(650, 150));
  clickClient();
  EXPECT_EQ(window->requests, (std::vector<uint32_t>{7189, 7190}));
  EXPECT_FALSE(window->captureClickHandler().isEnabled());
  EXPECT_FALSE(window->clientCanvas().hasPointerCaptured());
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(model.pictureCount(), 1u);
  EXPECT_EQ(model.pictureAt(0)->size(), marked.size());

  // Only the one click.
  clickClient();
  EXPECT_EQ(window->requests.size(), 2u);
}

}  // namespace
