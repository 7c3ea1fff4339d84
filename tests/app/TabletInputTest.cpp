// The pen tablet in the program: the main window's driver over the tablet
// library of the program directory, a pen stroke through it painting with
// the pen's pressure and the eraser end switching to the eraser, and the
// program starting with the mouse alone without a library it can trust.
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/testing/TabletTest.h"
#include "tests/app/FrameFixture.h"
#include "tools/BrushTool.h"
#include "tools/EraserSwitch.h"
#include "tools/TabletDriver.h"

namespace {

const std::string kLibrary = std::string(VELMORA_BIN_DIR) + "/TabDll.dll";

class TabletInputTest : public FrameTest {
protected:
  void SetUp() override {
    folder.linkTo(kLibrary, "TabDll.dll");
    FrameTest::SetUp();
  }
  // A pen event at `at` and the mouse move the system makes of it (a move
  // to where the pointer is already is no event).
  void pen(Window& image, TabletInput::Kind kind, const IPoint& at, double pressure, bool eraser = false) {
    sendTabletEvent(image, TabletInput{kind, at, pressure, eraser, false});
    if (kind != TabletInput::enterProximity && kind != TabletInput::leaveProximity) moveMouse(image, at);
  }
  static uint32_t alphaAt(const Picture& picture, int32_t x, int32_t y) {
    PixelColor c;
    picture.currentSheet()->getPixel(IPoint(x, y), c, false);
    return c.alpha;
  }
};

TEST_F(TabletInputTest, APenStrokePaintsWithThePensPressure) {
  ASSERT_NE(theTabletDriver, nullptr);
  ASSERT_TRUE(theTabletDriver->isOpen());
  EXPECT_EQ(&tabletSource(), theTabletDriver);
  Picture& picture = addPicture(ISize(120, 80));
  ImageFrame& frame = addFrame(picture);
  auto* brush = dynamic_cast<BrushTool*>(currentTool);
  ASSERT_NE(brush, nullptr);
  brush->brushIndex = 20;  // diameter 21
  brush->pressOption = PenTool::kPressSize;
  model.setForeColor(PixelColor{40, 30, 220, 255});
  Window& image = frame.imageWindowObject();

  // At half pressure the dabs are about half as wide.
  pen(image, TabletInput::enterProximity, IPoint(10, 50), 0);
  pen(image, TabletInput::press, IPoint(10, 50), 0.5);
  pen(image, TabletInput::move, IPoint(60, 50), 0.5);
  pen(image, TabletInput::move, IPoint(110, 50), 0.5);
  pen(image, TabletInput::release, IPoint(111, 50), 0);
  pen(image, TabletInput::leaveProximity, IPoint(111, 50), 0);
  processEvents();
  EXPECT_EQ(alphaAt(picture, 60, 50), 255u);
  EXPECT_EQ(alphaAt(picture, 60, 50 + 8), 0u);
  // The mouse paints at full pressure: the whole width.
  drag(image, IPoint(10, 15), IPoint(110, 15));
  processEvents();
  EXPECT_EQ(alphaAt(picture, 60, 15 + 8), 255u);
  grabToPng(image, "tablet-pressure-stroke");

  // The eraser end makes the eraser current while it touches.
  ASSERT_NE(theEraserTool, nullptr);
  pen(image, TabletInput::enterProximity, IPoint(60, 50), 0, true);
  pen(image, TabletInput::press, IPoint(60, 51), 1.0, true);
  EXPECT_EQ(currentTool, theEraserTool);
  EXPECT_TRUE(eraserSwapActive);
  pen(image, TabletInput::release, IPoint(61, 50), 0, true);
  pen(image, TabletInput::leaveProximity, IPoint(61, 50), 0, true);
  EXPECT_EQ(currentTool, brush);
  EXPECT_FALSE(eraserSwapActive);
}

TEST_F(TabletInputTest, TheDriverIsTheTabletSourceWhileTheMainWindowLives) {
  TabletDriver* driver = theTabletDriver;
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(&tabletSource(), driver);
  window.reset();
  EXPECT_EQ(theTabletDriver, nullptr);
  EXPECT_NE(&tabletSource(), driver);
  TabletPacket packet;
  EXPECT_EQ(tabletSource().query(&packet), 10);
}

class TabletWithoutLibraryTest : public UiTest {
protected:
  ProgramFolder folder;
  AppModel model;
};

TEST_F(TabletWithoutLibraryTest, TheProgramStartsWithTheMouseAlone) {
  struct Case {
    const char* name;
    bool library;
    mode_t folderMode;
  };
  // A folder anyone may write to could hold a library of anyone's.
  const Case cases[] = {{"no library", false, 0700}, {"a folder writable by all", true, 0777}};
  for (const Case& c : cases) {
    if (c.library) {
      folder.write("TabDll.dll", fileBytes(kLibrary));
      chmod((folder.directory() + "TabDll.dll").c_str(), 0700);
    }
    chmod(folder.directory().c_str(), c.folderMode);
    {
      MainWindow window(&model);
      ASSERT_NE(theTabletDriver, nullptr) << c.name;
      EXPECT_FALSE(theTabletDriver->isLoaded()) << c.name;
      EXPECT_FALSE(theTabletDriver->isOpen()) << c.name;
      TabletPacket packet;
      EXPECT_EQ(tabletSource().query(&packet), 10) << c.name;
      EXPECT_NE(window.brushWindow(), nullptr) << c.name;
    }
    chmod(folder.directory().c_str(), 0700);
  }
}

}  // namespace
