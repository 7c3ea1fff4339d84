// The make-path tool driven by clicks injected into a document window, as
// the screen then shows the path with its handles.
#include "imagestore/PathSheet.h"
#include "paths/MakePathTool.h"
#include "tests/app/FrameFixture.h"
#include "tests/picture/FakeTool.h"

namespace {

const IColor kCyan(0, 255, 255);
const IColor kRed(255, 0, 0);
const IColor kBlack(0, 0, 0);

class PathToolsInFrameTest : public FrameTest {};

TEST_F(PathToolsInFrameTest, ClicksInTheImageWindowDrawAPathShownWithItsHandles) {
  Picture& picture = addPicture(ISize(120, 90));
  picture.BasePicture::newSheet(nullptr, kPathSheet, 1);
  auto& sheet = static_cast<PathSheet&>(*picture.currentSheet());
  ImageFrame& frame = addFrame(picture);
  frame.maximize();
  frame.setZoom(8, true);
  frame.layout(ISize(800, 600));
  processEvents();
  IWindow& image = frame.imageWindowObject();
  ASSERT_EQ(image.size(), ISize(120, 90));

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

}  // namespace
