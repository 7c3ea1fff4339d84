// The path tools driven by pointer input injected into a document window,
// as the screen then shows the paths: the make-path tool's path with its
// handles, the arrow tool's drag and rotation previewed and rendered.
#include "imagestore/PathSheet.h"
#include "paths/ArrowTool.h"
#include "paths/MakePathTool.h"
#include "platform/base/Clock.h"
#include "tests/app/FrameFixture.h"
#include "tests/picture/FakeTool.h"

namespace {

const IColor kCyan(0, 255, 255);
const IColor kRed(255, 0, 0);
const IColor kBlack(0, 0, 0);

class PathToolsInFrameTest : public FrameTest {
protected:
  // The picture's document window, maximised at 1:1: its image window
  // shows the picture pixel for pixel.
  IWindow& shownAtOneToOne(Picture& picture) {
    ImageFrame& frame = addFrame(picture);
    frame.maximize();
    frame.setZoom(8, true);
    frame.layout(ISize(800, 600));
    processEvents();
    IWindow& image = frame.imageWindowObject();
    EXPECT_EQ(image.size(), picture.size());
    return image;
  }
};

TEST_F(PathToolsInFrameTest, ClicksInTheImageWindowDrawAPathShownWithItsHandles) {
  Picture& picture = addPicture(ISize(120, 90));
  picture.BasePicture::newSheet(nullptr, kPathSheet, 1);
  auto& sheet = static_cast<PathSheet&>(*picture.currentSheet());
  IWindow& image = shownAtOneToOne(picture);

  MakePathTool tool;
  CurrentTool current(tool);
  click(image, IPoint(20, 20));
  click(image, IPoint(90, 20));
  processEvents();
  ASSERT_NE(sheet.currentPath(), nullptr);
  EXPECT_EQ(sheet.currentPath()->anchorCount(), 2);
  // The path in progress: a cyan square at each anchor.
  Screenshot building = grab(image);
  grabToPng(image, "make-path-building");
  EXPECT_EQ(building.at(20, 20), kCyan);
  EXPECT_EQ(building.at(90, 20), kCyan);
  EXPECT_EQ(building.at(86, 16), kBlack);

  click(image, IPoint(90, 70), IMouseClickEvent::button1, IKeyState{false, true, false});
  processEvents();
  ASSERT_EQ(sheet.paths().count(), 1u);
  Path& path = *sheet.paths().getPathAtIndex(0);
  EXPECT_EQ(path.anchorCount(), 3);
  EXPECT_EQ(sheet.currentPath(), nullptr);
  // Select its last anchor: the window shows it red, the other anchors as
  // white handles.
  path.selectAnchor(2, false);
  image.refresh();
  processEvents();
  Screenshot ended = grab(image);
  grabToPng(image, "make-path-ended");
  EXPECT_EQ(ended.at(90, 70), kRed);
  EXPECT_EQ(ended.at(20, 20), IColor(255, 255, 255));
  EXPECT_EQ(ended.at(90, 20), IColor(255, 255, 255));
}

TEST_F(PathToolsInFrameTest, TheArrowToolDragsAndTurnsAPathPreviewedWhileHeldAndRenderedAtTheRelease) {
  Picture& picture = addPicture(ISize(160, 140));
  picture.BasePicture::newSheet(nullptr, kPathSheet, 1);
  auto& sheet = static_cast<PathSheet&>(*picture.currentSheet());
  // An L of straight segments, selected: (30, 30) to (110, 30) to (110, 50).
  auto path = std::make_unique<Path>();
  const int32_t u = 65536;
  path->points() = {IPoint(30 * u, 30 * u), IPoint(56 * u, 30 * u), IPoint(83 * u, 30 * u), IPoint(110 * u, 30 * u),
                    IPoint(110 * u, 36 * u), IPoint(110 * u, 43 * u), IPoint(110 * u, 50 * u)};
  path->recomputeBounds();
  path->deselectAllAnchors();
  sheet.paths().addPath(path.release());
  picture.updatePathSheet(&sheet, IRectangle(picture.size()));
  IWindow& image = shownAtOneToOne(picture);
  ArrowTool tool;
  CurrentTool current(tool);
  setMsCountForTesting(1000);
  auto dark = [](const IColor& c) { return c.redMix() + c.greenMix() + c.blueMix() < 3 * 64; };

  // Dragged up by 30 by its outline: while held, the outline is at its new
  // place and the pixels still at the old one.
  pressMouse(image, IPoint(70, 30));
  advanceMsCountForTesting(ArrowTool::kDragDelayMs + 1);
  moveMouse(image, IPoint(70, 45));
  moveMouse(image, IPoint(70, 60));
  processEvents();
  Screenshot held = grab(image);
  grabToPng(image, "arrow-drag-held");
  EXPECT_TRUE(dark(held.at(50, 33))) << "the stroke stays until the release";
  EXPECT_TRUE(dark(held.at(50, 60))) << "the outline moved";
  EXPECT_FALSE(dark(held.at(50, 63)));
  releaseMouse(image, IPoint(70, 60));
  processEvents();
  Screenshot dropped = grab(image);
  grabToPng(image, "arrow-drag-released");
  EXPECT_FALSE(dark(dropped.at(50, 33)));
  EXPECT_TRUE(dark(dropped.at(50, 63))) << "rendered at the new place";
  EXPECT_EQ(picture.undoHistory()->undoCount(), 1);

  // The frame is now (20, 50) to (120, 90): its rotation handle at (70, 90)
  // dragged right of the centre (70, 70) turns the L a quarter clockwise:
  // the long leg upright at x = 60, the short one along y = 30.
  pressMouse(image, IPoint(70, 90));
  ASSERT_TRUE(tool.rotating);
  advanceMsCountForTesting(ArrowTool::kDragDelayMs + 1);
  moveMouse(image, IPoint(100, 80));
  moveMouse(image, IPoint(120, 70));
  processEvents();
  Screenshot turning = grab(image);
  grabToPng(image, "arrow-rotate-held");
  EXPECT_EQ(sheet.paths().transformMode, 1);
  EXPECT_TRUE(dark(turning.at(70, 30))) << "the previewed short leg";
  EXPECT_TRUE(dark(turning.at(60, 100))) << "the previewed long leg";
  EXPECT_TRUE(dark(turning.at(40, 63))) << "the pixels stay until the release";
  releaseMouse(image, IPoint(120, 70));
  processEvents();
  Screenshot turned = grab(image);
  grabToPng(image, "arrow-rotate-released");
  EXPECT_EQ(sheet.paths().transformMode, 0);
  EXPECT_TRUE(dark(turned.at(72, 33)));
  EXPECT_TRUE(dark(turned.at(63, 100)));
  EXPECT_FALSE(dark(turned.at(40, 63)));
  EXPECT_EQ(picture.undoHistory()->undoCount(), 2);
  clearMsCountForTesting();
}

}  // namespace
