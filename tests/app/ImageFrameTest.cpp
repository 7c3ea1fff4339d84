/*
 * Checks the window that shows a picture: its zoom, layout, titles, snapping, menus, painting,
 * rulers and its behaviour while a job runs on another thread. The fixture supplies the main
 * window, the model and the helpers that add a picture and a frame for it; a test then sets zoom
 * and scroll fractions and calls layout with a fixed client size, so that the expected geometry
 * can be written as plain numbers. Positions count from the lower left corner, with y growing
 * upwards. Painting tests put known colours into the picture's display cache, draw into a memory
 * surface and compare pixel by pixel. Tests of the real window handle the pending events first and
 * then grab the screen.
 */
#include "app/ImageFrame.h"

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/WorkArea.h"
#include "imagestore/Path.h"
#include "imagestore/PathSheet.h"
#include "imagestore/Vore.h"
#include "picture/FilterHost.h"
#include "plugins/PlugInInterface.h"
#include "plugins/WinCalls.h"
#include "tests/app/FrameFixture.h"
#include "tools/TransformSelector.h"

namespace {

// Gives an IString as a std::string, so that the tests can search it, join it and have it printed
// when an expectation fails.
std::string text(const IString& s) { return std::string(s.c_str()); }

// The size check has to come first: the sizes are unsigned, so for a tail longer than the string
// the subtraction would wrap round to a huge start position and compare would throw.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A step is a 16.16 fixed-point factor with the fraction cut off, not rounded: 1:7 is 65536 / 7 =
// 9362 = 0x2492, and 1:6 is 10922 = 0x2AAA. Percentages are cut in the same way, 100 / 7 giving
// 14. Index 16 is the last step, 8:1; an index past it, such as 17, gives 1:1.
TEST(ImageFrameZoom, StepsInFixedPointAndPerCent) {
  EXPECT_EQ(ImageFrame::zoomStep16(0), 0x2000);
  EXPECT_EQ(ImageFrame::zoomStep16(1), 0x2492);
  EXPECT_EQ(ImageFrame::zoomStep16(2), 0x2AAA);
  EXPECT_EQ(ImageFrame::zoomStep16(7), 0xC000);
  EXPECT_EQ(ImageFrame::zoomStep16(8), 0x10000);
  EXPECT_EQ(ImageFrame::zoomStep16(16), 0x80000);
  EXPECT_EQ(ImageFrame::zoomStep16(17), 0x10000);
  EXPECT_EQ(ImageFrame::zoomPercent(1), 14u);
  EXPECT_EQ(ImageFrame::zoomPercent(5), 33u);
  EXPECT_EQ(ImageFrame::zoomPercent(9), 150u);
}

using ImageFrameTest = FrameTest;

TEST_F(ImageFrameTest, BuiltWithItsWindowsMenusAndTitle) {
  Picture& picture = addPicture(ISize(100, 100));
  ImageFrame& frame = addFrame(picture);
  EXPECT_EQ(frame.parent(), &window->workArea());
  EXPECT_EQ(frame.client(), &frame.clientCanvas());
  EXPECT_EQ(frame.clientCanvas().id(), ImageFrame::kClientId);
  EXPECT_EQ(frame.clientCanvas().backgroundColor(), IColor(131, 131, 131));
  EXPECT_EQ(frame.imageWindowObject().id(), ImageFrame::kImageWindowId);
  EXPECT_EQ(frame.imageWindowObject().className(), IString("VLCANVAS"));
  EXPECT_EQ(frame.imageWindowHandle(), frame.imageWindowObject().handle());
  EXPECT_EQ(frame.horizontalRuler().backgroundColor(), IColor(IColor::white));
  EXPECT_EQ(frame.progressBar().numberOfTicks(), 10u);
  EXPECT_EQ(frame.progressBar().shaftBreadth(), 14u);
  EXPECT_EQ(frame.sizeGrip().size(), ISize(16, 16));
  EXPECT_EQ(frame.rasterMenu().id(), ImageFrame::kRasterMenuId);
  EXPECT_EQ(frame.pathMenu().id(), ImageFrame::kPathMenuId);
  // The frame's system menu differs from the standard one: the hide item is gone, other items have
  // texts loaded from the model, and an item for the top-most style is added.
  EXPECT_FALSE(frame.systemMenu().containsItem(SC_HIDE));
  EXPECT_EQ(frame.systemMenu().itemText(SC_CLOSE), model.loadString(8113));
  EXPECT_EQ(frame.systemMenu().itemText(SC_SIZE), model.loadString(8118));
  EXPECT_EQ(frame.systemMenu().itemText(ImageFrame::kTopmostItem), model.loadString(12299));
  EXPECT_EQ(frame.zoomIndex(), kZoomOneToOne);
  EXPECT_TRUE(frame.rulersShown());
  EXPECT_EQ(text(frame.titleText()), std::string(picture.name()) + " [100%]:1");
  // The window's own text only has to contain the frame title, so it may carry more around it.
  EXPECT_NE(text(frame.text()).find(text(frame.titleText())), std::string::npos);
  // The system menu's own item toggles the top-most style and reports it.
  frame.sendCommand(ImageFrame::kTopmostItem);
  EXPECT_TRUE(frame.styleBits() & WS_TOPMOST);
  EXPECT_EQ(frame.systemMenu().itemText(ImageFrame::kTopmostItem), model.loadString(12300));
  frame.sendCommand(ImageFrame::kTopmostItem);
  EXPECT_EQ(frame.systemMenu().itemText(ImageFrame::kTopmostItem), model.loadString(12299));
}

// One layout to check. The fractions are 16.16 values from 0 to 65536 that say how far the picture
// is scrolled, x from the left and y from the top. The image rectangle is in client coordinates;
// the scroll offsets and box positions are in zoomed pixels.
struct LayoutCase {
  ISize picture;
  uint8_t zoom;
  uint32_t fractionX, fractionY;
  IRectangle image;
  int32_t scrollX, scrollY;
  int32_t boxX, boxY;
};

// The client is 400 x 300. A ruler and a scroll bar of 16 pixels each leave 368 x 268 free,
// starting at (16, 16). A 100 x 100 picture is centred in it: x is 16 + (368 - 100) / 2 = 150 and
// y is 16 + (268 - 100) / 2 = 100. The vertical offset counts from the bottom, so fraction 0 gives
// the largest one: 800 - 268 = 532. At 1:2 the 1000 x 800 picture is 500 x 400, and half way gives
// (500 - 368) / 2 = 66 and (400 - 268) / 2 = 66.
TEST_F(ImageFrameTest, LayoutCentresSmallPicturesAndScrollsLargeOnes) {
  const LayoutCase cases[] = {
      // Smaller than the free area of 368 x 268: centred, nothing scrolled.
      {ISize(100, 100), 8, 0, 0, IRectangle(150, 100, 250, 200), 0, 0, 0, 0},
      // Larger: the free area is filled; fraction 0 shows the top rows.
      {ISize(1000, 800), 8, 0, 0, IRectangle(16, 16, 384, 284), 0, 532, 0, 0},
      // 32768 zoomed pixels scrolled to the right and top end: the products
      // no longer fit 32 bits.
      {ISize(4096, 4096), 16, 65536, 0, IRectangle(16, 16, 384, 284), 32400, 32500, 32768, 0},
      {ISize(4096, 4096), 16, 65536, 65536, IRectangle(16, 16, 384, 284), 32400, 0, 32768, 32768},
      // Half way at 1:2.
      {ISize(1000, 800), 6, 32768, 32768, IRectangle(16, 16, 384, 284), 66, 66, 250, 200},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " zoom " << int(c.zoom));
    Picture& picture = addPicture(c.picture);
    ImageFrame& frame = addFrame(picture);
    frame.maximize();  // the zoom must not refit the frame
    frame.setZoom(c.zoom, true);
    // The box position is the fraction of the whole zoomed size, not of the scrollable rest: half
    // of 500 is 250, while the offset is only 66. At 8:1 the product 65536 * 32768 is 2 to the
    // 31st, one more than a signed 32-bit value holds.
    frame.setScrollFractions(c.fractionX, c.fractionY);
    frame.layout(ISize(400, 300));
    EXPECT_EQ(frame.imageWindowObject().rect(), c.image);
    EXPECT_EQ(frame.scrollX(), c.scrollX);
    EXPECT_EQ(frame.scrollY(), c.scrollY);
    EXPECT_EQ(frame.horizontalScrollBar().scrollBoxPosition(), c.boxX);
    EXPECT_EQ(frame.verticalScrollBar().scrollBoxPosition(), c.boxY);
    EXPECT_EQ(frame.horizontalScrollBar().rect(), IRectangle(100, 0, 384, 16));
    EXPECT_EQ(frame.verticalScrollBar().rect(), IRectangle(384, 16, 400, 300));
    EXPECT_EQ(frame.sizeGrip().position(), IPoint(384, 0));
  }
}

TEST_F(ImageFrameTest, RulersFrameTheImageWindowAndCanBeHidden) {
  ImageFrame& frame = addFrame(addPicture(ISize(100, 100)));
  frame.layout(ISize(400, 300));
  // The rulers are as long as the image window and touch it, the horizontal one above and the
  // vertical one to its left. They follow a centred picture instead of lying along the client's
  // edges.
  EXPECT_EQ(frame.horizontalRuler().rect(), IRectangle(150, 200, 250, 216));
  EXPECT_EQ(frame.verticalRuler().rect(), IRectangle(134, 100, 150, 200));
  frame.toggleRulers();
  EXPECT_FALSE(frame.rulersShown());
  EXPECT_FALSE(frame.horizontalRuler().isVisible());
  frame.layout(ISize(400, 300));
  // Without rulers the free area is 384 x 284.
  EXPECT_EQ(frame.imageWindowObject().rect(), IRectangle(142, 108, 242, 208));
}

// The number after the colon is the frame index given to addFrame plus one, which tells two frames
// on the same picture apart. The percentage is cut off: 1:8 is 12.5 and shows 12, 1:6 is 16.67 and
// shows 16.
TEST_F(ImageFrameTest, TitlesCarryThePercentAndTheFrameNumber) {
  Picture& picture = addPicture(ISize(50, 50));
  ImageFrame& first = addFrame(picture, ISize(400, 300), 0);
  ImageFrame& second = addFrame(picture, ISize(400, 300), 1);
  const struct {
    uint8_t zoom;
    const char* first;
    const char* second;
  } cases[] = {{0, " [12%]:1", " [12%]:2"}, {2, " [16%]:1", " [16%]:2"}, {5, " [33%]:1", " [33%]:2"},
               {8, " [100%]:1", " [100%]:2"}};
  for (const auto& c : cases) {
    first.setZoom(c.zoom, true);
    second.setZoom(c.zoom, true);
    EXPECT_TRUE(endsWith(text(first.titleText()), c.first)) << text(first.titleText());
    EXPECT_TRUE(endsWith(text(second.titleText()), c.second)) << text(second.titleText());
  }
}

TEST_F(ImageFrameTest, SetZoomToTheSameStepUnforcedChangesNothing) {
  Picture& picture = addPicture(ISize(100, 100));
  ImageFrame& frame = addFrame(picture);
  frame.setZoom(5, false);
  const IString title = frame.titleText();
  const IRectangle placed = frame.rect();
  // The new name is set without a notification, so the title can change only if setZoom rebuilds
  // it. The unforced call with the same step must return before that; the forced one must not.
  picture.setName("Renamed");
  frame.setZoom(5, false);
  EXPECT_EQ(frame.titleText(), title);
  EXPECT_EQ(frame.rect(), placed);
  frame.setZoom(5, true);
  IString shown;
  picture.getTitle(shown);
  EXPECT_EQ(text(frame.titleText()), text(shown) + " [33%]:1");
  // The shown title may add something after the name, so only its start is compared; rfind with
  // position 0 matches at the beginning or not at all.
  EXPECT_EQ(text(shown).rfind("Renamed", 0), 0u);
  EXPECT_DOUBLE_EQ(frame.zoomFactor(), 1.0 / 3);
  EXPECT_DOUBLE_EQ(frame.inverseZoomFactor(), 3.0);
}

TEST_F(ImageFrameTest, ZoomFitsTheFrameToThePictureKeepingItsTopEdge) {
  ImageFrame& frame = addFrame(addPicture(ISize(100, 80)));
  // With y growing upwards, maxY is the top edge. The new height therefore has to move the lower
  // edge, or the title bar would jump at each zoom.
  const int32_t top = frame.rect().maxY();
  frame.setZoom(10, false);
  // The client holds the 200 x 160 zoomed picture and 32 pixels of bars.
  EXPECT_EQ(frame.clientCanvas().size(), ISize(232, 192));
  EXPECT_EQ(frame.rect().maxY(), top);
  EXPECT_EQ(frame.frameRectForZoom().size(), frame.frameRectFor(IRectangle(0, 0, 232, 192)).size());
}

// The scaled point is cut to whole pixels: at 3:4 the point (10, 3) becomes 7.5 and 2.25, so (7,
// 2), and at 1:7 ten becomes 1. At 1600 x 1200 the picture fits at these three steps, so no scroll
// offset enters the result.
TEST_F(ImageFrameTest, ImageToWindowTruncatesAndSubtractsTheScroll) {
  ImageFrame& frame = addFrame(addPicture(ISize(1000, 800)));
  frame.maximize();
  const struct {
    uint8_t zoom;
    IPoint picture;
    IPoint window;
  } cases[] = {{1, IPoint(10, 10), IPoint(1, 1)}, {7, IPoint(10, 3), IPoint(7, 2)}, {8, IPoint(10, 10), IPoint(10, 10)}};
  for (const auto& c : cases) {
    frame.setZoom(c.zoom, true);
    frame.setScrollFractions(0, 65536);
    frame.layout(ISize(1600, 1200));
    EXPECT_EQ(frame.imageToWindow(c.picture), c.window) << int(c.zoom);
  }
  // Scrolled: the window point moves by the offsets.
  frame.setZoom(16, true);
  frame.setScrollFractions(65536, 65536);
  frame.layout(ISize(400, 300));
  // A y fraction of 65536 is the bottom end, where the vertical offset is 0, so only x shifts.
  // With 8000 zoomed pixels and 368 free the x offset is 7632, which puts column 100 at 800 -
  // 7632, well left of the window.
  EXPECT_EQ(frame.imageToWindow(IPoint(100, 0)), IPoint(800 - frame.scrollX(), 0));
}

// The snapped edges come back as bits: 1 left, 2 right, 4 bottom, 8 top. The amount is 5 and
// counts in both directions: 4 inside or 5 outside the left edge lands on it, while 6 stays where
// it was put. Two edges can snap at once, as at (-5, -3), which gives 1 | 4.
TEST_F(ImageFrameTest, SnapsToTheWorkAreaEdgesWithinTheAmount) {
  ImageFrame& frame = addFrame(addPicture(ISize(100, 100)));
  const ISize area = window->workArea().size();
  const ISize size = frame.size();
  const HWND handle = frame.handle().asUnsigned();
  const struct {
    IPoint to;
    IPoint landed;
    uint32_t edges;
  } cases[] = {
      {IPoint(4, 40), IPoint(0, 40), 1},
      {IPoint(20, 40), IPoint(20, 40), 0},
      {IPoint(-5, -3), IPoint(0, 0), 1 | 4},
      {IPoint(area.width() - size.width() + 3, 40), IPoint(area.width() - size.width(), 40), 2},
      {IPoint(40, area.height() - size.height() - 5), IPoint(40, area.height() - size.height()), 8},
      {IPoint(6, 40), IPoint(6, 40), 0},
  };
  for (const auto& c : cases) {
    // The move goes through the system call on the raw handle, so the snapping has to happen while
    // the frame handles the position change. With SWP_MOVE alone the width and height passed here
    // are ignored.
    WinSetWindowPos(handle, 0, c.to.x(), c.to.y(), size.width(), size.height(), SWP_MOVE);
    EXPECT_EQ(frame.position(), c.landed) << c.to.x() << "," << c.to.y();
    EXPECT_EQ(frame.snapEdges(), c.edges) << c.to.x() << "," << c.to.y();
  }
  // Sizing moves a snapped edge onto the area's edge and keeps the other.
  WinSetWindowPos(handle, 0, 30, 40, area.width() - 27, size.height(), SWP_MOVE | SWP_SIZE);
  EXPECT_EQ(frame.rect(), IRectangle(30, 40, area.width(), 40 + size.height()));
  EXPECT_EQ(frame.snapEdges(), 2u);
  // A frame on the right edge follows the work area.
  frame.followWorkArea(ISize(area.width() + 50, area.height()));
  EXPECT_EQ(frame.rect().maxX(), area.width() + 50);
  // Switched off, nothing snaps.
  ImageFrame::setSnap(false, 0);
  // An amount of 0 passed along with the switch does not replace the stored amount, so it is still
  // 5.
  EXPECT_EQ(ImageFrame::snapAmount(), 5u);
  WinSetWindowPos(handle, 0, 3, 40, frame.size().width(), size.height(), SWP_MOVE);
  EXPECT_EQ(frame.position(), IPoint(3, 40));
}

TEST_F(ImageFrameTest, MaximizeCoversTheWorkAreaAndKeepsTheFirstRestoreRect) {
  ImageFrame& frame = addFrame(addPicture(ISize(100, 100)));
  const IRectangle before = frame.rect();
  frame.maximize();
  const ISize area = window->workArea().size();
  const ISize border = frame.borderSize();
  // The borders and the title bar are pushed outside the work area, so that the client alone
  // covers it exactly. At the top, the title bar's height is added to the border.
  EXPECT_EQ(frame.rect(), IRectangle(-border.width(), -border.height(), area.width() + border.width(),
                                     area.height() + IFrameWindow::titleBarHeight() + border.height()));
  EXPECT_EQ(frame.clientCanvas().size(), area);
  EXPECT_EQ(frame.restoreRect(), before);
  // A second call finds the frame already covering the area. If it stored the rectangle again,
  // restore would lead back to the maximized size.
  frame.maximize();
  EXPECT_EQ(frame.restoreRect(), before);
  // A larger work area refits a maximized frame.
  frame.refitMaximized(ISize(area.width() + 20, area.height()));
  EXPECT_EQ(frame.clientCanvas().size(), ISize(area.width() + 20, area.height()));
  // So does a larger main window.
  window->sizeTo(ISize(1000, 760));
  processEvents();
  // Without a real change of the work area the next check would pass even if nothing had been
  // refitted.
  ASSERT_NE(window->workArea().size(), area);
  EXPECT_EQ(frame.clientCanvas().size(), window->workArea().size());
  frame.restore();
  EXPECT_FALSE(frame.maximized());
  // Neither of the two refits may touch the stored rectangle: the frame returns to where it was
  // before the first maximize.
  EXPECT_EQ(frame.rect(), before);
  // Minimized and restored, the frame is shown again.
  frame.sendSystemCommand(SC_MINIMIZE);
  EXPECT_TRUE(frame.minimized());
  EXPECT_FALSE(frame.isVisible());
  frame.sendSystemCommand(SC_RESTORE);
  EXPECT_FALSE(frame.minimized());
  EXPECT_TRUE(frame.isVisible());
}

TEST_F(ImageFrameTest, TheMainTitleFollowsTheActiveMaximizedFrame) {
  ImageFrame& frame = addFrame(addPicture(ISize(100, 100)));
  frame.activate();
  EXPECT_TRUE(frame.active());
  frame.maximize();
  const std::string name = text(model.applicationName());
  EXPECT_EQ(text(window->text()), name + " " + text(frame.titleText()));
  frame.setZoom(4, false);
  // The zoom changes the percentage in the frame's title, and the main window has to take it over
  // at once, without a new activation.
  EXPECT_EQ(text(window->text()), name + " " + text(frame.titleText()));
  frame.restore();
  // Once restored, the frame shows its title itself; the main title falls back to the application
  // name and the separating blank.
  EXPECT_EQ(text(window->text()), name + " ");
}

TEST_F(ImageFrameTest, NotificationsUpdateTitleSizeProgressAndClosing) {
  Picture& picture = addPicture(ISize(100, 100));
  ImageFrame& frame = addFrame(picture);
  picture.setName("Other");
  picture.notify(NotifyUpdateTitle);
  IString shown;
  picture.getTitle(shown);
  const std::string other = text(shown) + " [100%]:1";
  EXPECT_EQ(text(frame.titleText()), other);
  const uint32_t range = frame.progressBar().armRange();
  ASSERT_GT(range, 1u);
  picture.progress(1, 2);
  // The arm moves in proportion to the work done, over offsets 0 to range - 1, so 1 of 2 is the
  // middle.
  EXPECT_EQ(frame.progressBar().armPixelOffset(), (range - 1) / 2);
  // A total of 0 cannot be divided by, so such a report leaves the arm where it is.
  picture.progress(5, 0);
  EXPECT_EQ(frame.progressBar().armPixelOffset(), (range - 1) / 2);
  frame.requestClose();
  EXPECT_TRUE(frame.closing());
  picture.notify(NotifyCancelClose);
  EXPECT_FALSE(frame.closing());
  frame.close();
  picture.setName("After");
  picture.notify(NotifyUpdateTitle);
  // After close the frame no longer takes the picture's notifications, so its title keeps the
  // earlier name although the picture has a new one.
  EXPECT_EQ(text(frame.titleText()), other);
}

// ---------------------------------------------------------------- context menus

TEST_F(ImageFrameTest, RasterMenuItemsFollowTheSelectionAndTheMask) {
  Picture& picture = addPicture(ISize(40, 40));
  ImageFrame& frame = addFrame(picture);
  IMenuEvent event(&frame.imageWindowObject(), IMenuEvent::showing);
  ISubmenu menu(frame.rasterMenu(), ImageFrame::kRasterMenuId);
  // The enabled states are worked out anew at each showing, so every change of the picture below
  // is followed by another menuShowing before the items are read.
  ASSERT_TRUE(frame.menuShowing(event, menu));
  EXPECT_FALSE(menu.isItemEnabled(7201));
  EXPECT_TRUE(menu.isItemEnabled(7206));
  EXPECT_FALSE(menu.isItemEnabled(7203));
  EXPECT_FALSE(menu.isItemEnabled(7205));
  EXPECT_TRUE(menu.isItemEnabled(7713));
  EXPECT_TRUE(menu.isItemEnabled(7718));
  picture.selectAll();
  frame.menuShowing(event, menu);
  EXPECT_TRUE(menu.isItemEnabled(7201));
  for (uint32_t id : {7203u, 7204u, 7207u, 7714u, 7716u, 7717u, 7723u, 7724u, 7718u, 7725u})
    EXPECT_TRUE(menu.isItemEnabled(id)) << id;
  // Item 7205 was off until now, even with a selection; it needs something copied.
  picture.copy();
  frame.menuShowing(event, menu);
  EXPECT_TRUE(menu.isItemEnabled(7205));
  // In the selection-mask mode the selection items are off.
  picture.setSelectionMode(true);
  frame.menuShowing(event, menu);
  // The mode overrides the other conditions: 7205 is off although there is a copy, and 7713 and
  // 7718, which were on even without a selection, are off too.
  for (uint32_t id : {7203u, 7205u, 7713u, 7718u}) EXPECT_FALSE(menu.isItemEnabled(id)) << id;
  // The channel submenu lists the picture's channels.
  IMenuEvent request(&frame.imageWindowObject(), IMenuEvent::popUpRequest, IPoint(5, 5));
  EXPECT_TRUE(frame.makePopUpMenu(request));
  EXPECT_EQ(frame.rasterMenu().itemIds(ImageFrame::kChannelSubmenu).size(), picture.channelCount());
  frame.rasterMenu().hide();
  IMenuEvent elsewhere(&frame.clientCanvas(), IMenuEvent::popUpRequest, IPoint(5, 5));
  // Only a request that comes from the image window opens a menu; one from the canvas around it is
  // refused.
  EXPECT_FALSE(frame.makePopUpMenu(elsewhere));
}

TEST_F(ImageFrameTest, PathMenuItemsAskThePathUnderThePointer) {
  Picture& picture = addPicture(ISize(60, 60));
  picture.newSheet(nullptr, kPathSheet);
  auto* sheet = dynamic_cast<PathSheet*>(picture.currentSheet());
  ASSERT_NE(sheet, nullptr);
  auto* path = new Path;
  // Anchors are held in 16.16 fixed point, hence the shifts. The two make a horizontal line from
  // (10, 10) to (40, 10), so that (25, 10) lies on the path but on no anchor and (25, 40) lies off
  // it.
  path->addAnchor(IPoint(10 << 16, 10 << 16));
  path->addAnchor(IPoint(40 << 16, 10 << 16));
  sheet->paths().addPath(path);
  ImageFrame& frame = addFrame(picture);
  frame.layout(ISize(400, 300));
  ISubmenu menu(frame.pathMenu(), ImageFrame::kPathMenuId);
  const struct {
    IPoint at;  // picture point under the pointer
    bool onPath, onAnchor;
  } cases[] = {{IPoint(10, 10), true, true}, {IPoint(25, 10), true, false}, {IPoint(25, 40), false, false}};
  for (const auto& c : cases) {
    // The request has the position; the showing notice after it none.
    IMenuEvent request(&frame.imageWindowObject(), IMenuEvent::popUpRequest, frame.imageToWindow(c.at));
    ASSERT_TRUE(frame.makePopUpMenu(request));
    frame.pathMenu().hide();
    IMenuEvent event(&frame.imageWindowObject(), IMenuEvent::showing);
    // The items are judged by the path, anchor and point that the request stored in the picture;
    // this event could not supply them. Showing the menu without a request before it would use
    // what the last request left.
    ASSERT_TRUE(frame.menuShowing(event, menu));
    EXPECT_EQ(menu.isItemEnabled(8129), c.onPath) << c.at.x();
    EXPECT_EQ(menu.isItemEnabled(8135), c.onPath) << c.at.x();
    EXPECT_EQ(menu.isItemEnabled(8128), c.onAnchor) << c.at.x();
    EXPECT_EQ(menu.isItemEnabled(8136), c.onAnchor) << c.at.x();
    EXPECT_EQ(picture.contextPath(), c.onPath ? path : nullptr);
    // The value is the index of the anchor in its path, with -1 for none.
    EXPECT_EQ(picture.contextAnchor(), c.onAnchor ? 0 : -1);
    EXPECT_EQ(picture.contextPoint(), IPoint(c.at.x() << 16, c.at.y() << 16));
  }
  EXPECT_EQ(menu.isItemEnabled(7203), sheet->hasSelectedPath());
  sheet->paths().deselectAll();
  IMenuEvent again(&frame.imageWindowObject(), IMenuEvent::showing);
  frame.menuShowing(again, menu);
  EXPECT_FALSE(menu.isItemEnabled(7203));
  // A request on a path sheet shows the path menu.
  IMenuEvent request(&frame.imageWindowObject(), IMenuEvent::popUpRequest, IPoint(5, 5));
  EXPECT_TRUE(frame.makePopUpMenu(request));
  EXPECT_TRUE(frame.pathMenu().isShowing());
  frame.pathMenu().hide();
}

// ---------------------------------------------------------------- painting

// A cache pattern in which every pixel differs from its neighbours.
uint32_t patternWord(int32_t x, int32_t y) {
  // The word is laid out as alpha, red, green, blue from the top byte down. For (10, 20) it is red
  // 90, green 70 and blue 200, so 0xFF5A46C8. One step in x changes red by 7 and one step in y
  // changes it by 1, so a picture shifted by a single pixel is noticed.
  return 0xFF000000u | uint32_t((x * 7 + y) & 0xFF) << 16 | uint32_t((x + 3 * y) & 0xFF) << 8 | uint32_t((x * y) & 0xFF);
}

class ImageFramePaintTest : public FrameTest {
protected:
  // A picture of `size` with the pattern in its display cache, shown at
  // `zoom` in a maximized frame.
  ImageFrame& show(const ISize& size, uint8_t zoom, bool selectAll = false) {
    Picture& picture = addPicture(size);
    if (selectAll) picture.selectAll();
    // The pattern is written after selectAll, so whatever that call leaves in the cache is
    // overwritten.
    for (int32_t y = 0; y < size.height(); ++y)
      for (int32_t x = 0; x < size.width(); ++x) picture.displayCache()->setPixel(x, y, patternWord(x, y));
    ImageFrame& frame = addFrame(picture);
    frame.maximize();
    frame.setZoom(zoom, true);
    frame.layout(ISize(800, 600));
    return frame;
  }
  // The whole image window drawn into a memory surface.
  std::unique_ptr<DrawnPixels> paint(ImageFrame& frame) {
    auto pixels = std::make_unique<DrawnPixels>(frame.imageWindowObject().size());
    // paintRect takes its rectangle in zoomed picture pixels, so the visible part starts at the
    // scroll offsets, while the drawing itself starts at the surface's origin. read must follow
    // the drawing before pixels are looked at.
    frame.paintRect(pixels->context(), IRectangle(IPoint(frame.scrollX(), frame.scrollY()),
                                                  frame.imageWindowObject().size()));
    pixels->read();
    return pixels;
  }
  static PixelColor cacheColour(const Picture& picture, int32_t x, int32_t y) {
    PixelColor c;
    picture.getDisplayPixel(IPoint(x, y), c);
    return c;
  }
  static PixelColor inverted(PixelColor c) { return PixelColor{255 - c.blue, 255 - c.green, 255 - c.red, 255}; }
};

TEST_F(ImageFramePaintTest, OneToOneShowsTheCacheAndInvertsTheOutline) {
  for (bool selected : {false, true}) {
    ImageFrame& frame = show(ISize(150, 90), 8, selected);
    const Picture& picture = *frame.picture();
    auto pixels = paint(frame);
    int32_t outline = 0;
    for (int32_t y = 0; y < 90; ++y)
      for (int32_t x = 0; x < 150; ++x) {
        // An outline value of 0 marks a pixel on the selection's border.
        const bool onOutline = selected && picture.getOutlineValue(IPoint(x, y)) == 0;
        outline += onOutline;
        const PixelColor want = onOutline ? inverted(cacheColour(picture, x, y)) : cacheColour(picture, x, y);
        ASSERT_TRUE(sameColour(pixels->at(x, y), want)) << selected << " at " << x << "," << y;
      }
    // Makes sure that the selected pass really met outline pixels; otherwise the inversion would
    // go untested.
    EXPECT_EQ(outline > 0, selected);
  }
}

TEST_F(ImageFramePaintTest, OneToFourIsTheMeanOfSixteenPixels) {
  ImageFrame& frame = show(ISize(256, 130), 4, true);
  const Picture& picture = *frame.picture();
  auto pixels = paint(frame);
  // 130 / 4 is 32.5, so the incomplete last row of blocks is dropped and 32 rows remain.
  ASSERT_EQ(frame.imageWindowObject().size(), ISize(64, 32));
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      uint32_t blue = 0, green = 0, red = 0;
      bool onOutline = false;
      for (int32_t j = 0; j < 4; ++j)
        for (int32_t i = 0; i < 4; ++i) {
          const PixelColor c = cacheColour(picture, 4 * x + i, 4 * y + j);
          blue += c.blue;
          green += c.green;
          red += c.red;
          onOutline |= picture.getOutlineValue(IPoint(4 * x + i, 4 * y + j)) == 0;
        }
      PixelColor want{blue / 16, green / 16, red / 16, 255};
      // One outline pixel among the sixteen is enough to invert the whole window pixel, and the
      // inversion applies to the finished mean. Without this a border one pixel wide would fade
      // when zoomed out.
      if (onOutline) want = inverted(want);
      ASSERT_TRUE(sameColour(pixels->at(x, y), want)) << x << "," << y;
    }
}

TEST_F(ImageFramePaintTest, ThreeToOneShowsSquaresAcrossBlockEdges) {
  ImageFrame& frame = show(ISize(100, 60), 11);
  const Picture& picture = *frame.picture();
  auto pixels = paint(frame);
  // 300 x 180 window pixels: blocks of 63 hold whole squares.
  ASSERT_EQ(frame.imageWindowObject().size(), ISize(300, 180));
  for (int32_t y = 0; y < 180; ++y)
    for (int32_t x = 0; x < 300; ++x)
      ASSERT_TRUE(sameColour(pixels->at(x, y), cacheColour(picture, x / 3, y / 3))) << x << "," << y;
}

TEST_F(ImageFramePaintTest, ThreeToTwoReadsTheCacheAtFixedPositions) {
  ImageFrame& frame = show(ISize(60, 40), 9);
  const Picture& picture = *frame.picture();
  auto pixels = paint(frame);
  for (int32_t y = 0; y < 60; y += 7)
    for (int32_t x = 0; x < 90; x += 5) {
      PixelColor want;
      // At 3:2 a window position stands for 2/3 of it in the picture, in 16.16 fixed point: (x <<
      // 17) / 3. For x = 5 that is 218453, or about 3.33.
      picture.getDisplayPixelFixed(IPoint(int32_t((int64_t(x) << 17) / 3), int32_t((int64_t(y) << 17) / 3)), want);
      ASSERT_TRUE(sameColour(pixels->at(x, y), want)) << x << "," << y;
    }
}

TEST_F(ImageFramePaintTest, NoInversionInMaskModeOrWhileTransforming) {
  for (int mode = 0; mode < 2; ++mode) {
    ImageFrame& frame = show(ISize(70, 70), 8, true);
    Picture& picture = *frame.picture();
    if (mode == 0) picture.setSelectionMode(true);
    else picture.beginTransform(true);
    // Written again after the mode change, so that anything the change put into the cache is
    // replaced by the pattern.
    for (int32_t y = 0; y < 70; ++y)
      for (int32_t x = 0; x < 70; ++x) picture.displayCache()->setPixel(x, y, patternWord(x, y));
    auto pixels = paint(frame);
    // While transforming the transform frame is drawn over the picture in
    // the outline's place.
    DrawnPixels transformFrame(ISize(70, 70));
    if (mode == 1) TransformSelector::drawSelectionFrame(transformFrame.context(), picture, frame);
    transformFrame.read();
    for (int32_t y = 0; y < 70; ++y)
      for (int32_t x = 0; x < 70; ++x) {
        const PixelColor shown = cacheColour(picture, x, y);
        // An untouched surface reads as black, so black means that no transform frame lies there.
        // In mask mode nothing is drawn into this surface, and every pixel is expected as it is in
        // the cache.
        const PixelColor expected = transformFrame.isBlack(x, y) ? shown : inverted(shown);
        ASSERT_TRUE(sameColour(pixels->at(x, y), expected)) << mode << " at " << x << "," << y;
      }
  }
}

TEST_F(ImageFramePaintTest, DisplayGammaMapsTheCacheWhileSwitchedOn) {
  ImageFrame& frame = show(ISize(64, 64), 8);
  const Picture& picture = *frame.picture();
  model.setDisplayGamma(2.2, 0, 1);
  auto pixels = paint(frame);
  int32_t changed = 0;
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      PixelColor want = cacheColour(picture, x, y);
      model.displayLookupTable().apply(want);
      ASSERT_TRUE(sameColour(pixels->at(x, y), want)) << x << "," << y;
      // Counts the pixels that the table really alters; with a table that maps each value to
      // itself the comparison above would prove nothing.
      changed += !sameColour(want, cacheColour(picture, x, y));
    }
  EXPECT_GT(changed, 0);
  // With 0 as last argument the mapping is off and the next paint shows the bare cache again, so
  // the mapping belongs to the painting and not to the cache.
  model.setDisplayGamma(2.2, 0, 0);
  pixels = paint(frame);
  EXPECT_TRUE(sameColour(pixels->at(10, 20), cacheColour(picture, 10, 20)));
}

// A box repainted alone, its corners off the blocks and, at 3:1, off the
// squares of the picture's pixels: inside it the pixels of the whole
// window's paint, outside it nothing drawn.
TEST_F(ImageFramePaintTest, ABoxPaintsWhatTheWholeWindowShowsThereAndNothingElse) {
  for (const uint32_t num : {1u, 3u})
    for (const uint32_t den : {1u, 3u}) {
      // 3:3 is the same scale as 1:1. The search below has no upper bound, so each pair that gets
      // there must be in the zoom tables.
      if (num == 3 && den == 3) continue;
      SCOPED_TRACE(testing::Message() << num << ":" << den);
      uint8_t zoom = 0;
      while (zoomNumerator[zoom] != num || zoomDenominator[zoom] != den) ++zoom;
      ImageFrame& frame = show(ISize(600, 450), zoom);
      const auto whole = paint(frame);
      // The box spans 37 to 108 and 29 to 74, and neither lower corner value is a multiple of 3.
      // With 20 pixels added on the far sides it still fits the smallest window, 200 x 150 at 1:3.
      const IRectangle box(IPoint(37, 29), ISize(71, 45));
      DrawnPixels part(frame.imageWindowObject().size());
      // A copy to be moved into zoomed picture coordinates; the box itself stays in window
      // coordinates for the comparison below.
      IRectangle zoomed = box;
      frame.paintRect(part.context(), zoomed.moveBy(IPoint(frame.scrollX(), frame.scrollY())));
      part.read();
      for (int32_t y = 0; y < box.maxY() + 20; ++y)
        for (int32_t x = 0; x < box.maxX() + 20; ++x) {
          if (box.contains(IPoint(x, y))) ASSERT_TRUE(sameColour(part.at(x, y), whole->at(x, y))) << x << "," << y;
          else ASSERT_TRUE(part.isBlack(x, y)) << x << "," << y;
        }
    }
}

TEST_F(ImageFramePaintTest, NotifyDrawDrawsTheDirtyRectangleIntoTheWindow) {
  ImageFrame& frame = show(ISize(200, 150), 10);
  Picture& picture = *frame.picture();
  Window& image = frame.imageWindowObject();
  // Paints still pending from building the frame have to be done now, or they would later cover
  // the white and hide what NotifyDraw drew.
  processEvents();
  // The window white first, then the picture's dirty part drawn.
  IGraphicContext context(image.handle());
  context.setDrawOperation(IGraphicContext::fill).setFillColor(IColor(IColor::white));
  context.drawRectangle(IRectangle(image.size()));
  picture.setDirtyRect(IRectangle(10, 10, 20, 20));
  picture.notify(NotifyDraw);
  processEvents();
  const Screenshot shot = grab(image);
  const auto cache = [&](int32_t x, int32_t y) {
    const PixelColor c = cacheColour(picture, x, y);
    return IColor(uint8_t(c.red), uint8_t(c.green), uint8_t(c.blue));
  };
  // Zoomed 20..41 grown by 8, scrolled by the offsets.
  const int32_t sx = frame.scrollX(), sy = frame.scrollY();
  EXPECT_EQ(shot.at(20 - sx, 20 - sy), cache(10, 10));
  // Picture pixel 24 lies outside the dirty rectangle, yet at 2:1 its window position 48 is still
  // within the 8 pixels added around it. Position 60 is beyond them and must still be white.
  EXPECT_EQ(shot.at(48 - sx, 48 - sy), cache(24, 24));
  EXPECT_EQ(shot.at(60 - sx, 60 - sy), IColor(IColor::white));
}

// ---------------------------------------------------------------- rulers

struct RulerCase {
  uint8_t zoom;
  uint32_t resolution;
  // Tick positions and the height each reaches: 15 long, 12 middle, 8
  // short, 0 none.
  std::vector<std::pair<int32_t, int32_t>> ticks;
};

// The unit is the resolution times the zoom, in whole window pixels. At 120 and 1:1 it is 120:
// long ticks at each unit, middle ones at the half and short ones at each tenth, 12 pixels apart.
// At 1:8 it is 15, and the half, 7.5, is cut to 7. A resolution of 7 at 1:8 gives 0, which leaves
// no tick positions.
TEST_F(ImageFrameTest, HorizontalRulerTicksByUnitAndZoom) {
  const RulerCase cases[] = {
      {8, 120, {{0, 15}, {12, 8}, {24, 8}, {60, 12}, {120, 15}, {180, 12}, {240, 15}, {6, 0}}},
      // 1:8: a unit of 15, below 40: no short ticks.
      {0, 120, {{0, 15}, {7, 12}, {15, 15}, {30, 15}, {22, 12}, {1, 0}, {3, 0}}},
      // No unit at all: the base line alone.
      {0, 7, {{0, 0}, {15, 0}, {7, 0}}},
  };
  for (const RulerCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << int(c.zoom) << " resolution " << c.resolution);
    ImageFrame& frame = addFrame(addPicture(ISize(2000, 1600), c.resolution));
    frame.maximize();
    frame.setZoom(c.zoom, true);
    frame.layout(ISize(400, 300));
    DrawnPixels pixels(frame.horizontalRuler().size());
    frame.drawRuler(pixels.context(), 0);
    pixels.read();
    EXPECT_TRUE(pixels.isBlack(frame.horizontalRuler().size().width() - 1, 0));
    for (auto [x, top] : c.ticks) {
      // Row 0 is the base line and black everywhere, so the check starts at row 1. Untouched
      // pixels would read as black as well, so the gaps pass only if drawRuler fills the
      // background itself.
      for (int32_t y = 1; y < 16; ++y) EXPECT_EQ(pixels.isBlack(x, y), y <= top) << "x " << x << " y " << y;
    }
  }
}

TEST_F(ImageFrameTest, RulerTicksFollowTheScroll) {
  ImageFrame& frame = addFrame(addPicture(ISize(2000, 1600), 100));
  frame.maximize();
  frame.setScrollFractions(16384, 0);
  frame.layout(ISize(400, 300));
  ASSERT_GT(frame.scrollX(), 0);
  DrawnPixels horizontal(frame.horizontalRuler().size());
  frame.drawRuler(horizontal.context(), 0);
  horizontal.read();
  // Long ticks stay on the picture's columns 0, 100, 200 ...
  const int32_t first = (100 - frame.scrollX() % 100) % 100;
  EXPECT_TRUE(horizontal.isBlack(first, 15));
  EXPECT_TRUE(horizontal.isBlack(first + 100, 15));
  EXPECT_FALSE(horizontal.isBlack(first + 1, 15));
  // The vertical ruler's long ticks fall on the top row and each inch below.
  DrawnPixels vertical(frame.verticalRuler().size());
  frame.drawRuler(vertical.context(), 1);
  vertical.read();
  const int32_t height = frame.verticalRuler().size().height();
  // With the y fraction at 0 the offset is 1600 - 268 = 1332, so the top edge is at 268, just past
  // the ruler's last row. The long ticks are then expected in rows 267, 167 and 67.
  const int32_t top = 1600 - frame.scrollY();  // window row of the picture's top edge
  for (int32_t y = top - 1; y >= 0; y -= 100) {
    if (y < height) {
      EXPECT_TRUE(vertical.isBlack(0, y)) << y;
    }
  }
  // The vertical ruler stands to the left of the image, so its base line is in its right-hand
  // column and long ticks reach back to column 0.
  EXPECT_TRUE(vertical.isBlack(15, 3));
}

// ---------------------------------------------------------------- threads

TEST_F(ImageFramePaintTest, PaintsWaitForTheEndOfAJob) {
  ImageFrame& frame = show(ISize(100, 100), 8);
  Picture& picture = *frame.picture();
  Window& image = frame.imageWindowObject();
  processEvents();
  // The pattern colour at (5, 5) is (40, 20, 25), clearly different from the blue written below.
  const IColor before = grab(image).at(5 - frame.scrollX(), 5 - frame.scrollY());
  picture.notify(NotifyDisable);
  picture.displayCache()->setPixel(5, 5, 0xFF0000FFu);
  image.refresh();
  processEvents();
  // Between NotifyDisable and NotifyEnable a paint must not read the cache, which a job may be
  // changing; the window keeps its earlier content.
  EXPECT_EQ(grab(image).at(5 - frame.scrollX(), 5 - frame.scrollY()), before);
  picture.notify(NotifyEnable);
  // No second refresh is asked for: NotifyEnable itself has to bring up the paint that was held
  // back.
  processEvents();
  EXPECT_EQ(grab(image).at(5 - frame.scrollX(), 5 - frame.scrollY()), IColor(0, 0, 255));
}

TEST_F(ImageFramePaintTest, AJobThreadDrawsWhileTheMainThreadPaints) {
  ImageFrame& frame = show(ISize(300, 300), 8);
  Picture& picture = *frame.picture();
  Window& image = frame.imageWindowObject();
  constexpr uint32_t kPainted = 0xFF204060u;
  std::atomic<bool> done{false};
  // A job: it changes the display cache and has each change drawn at once.
  std::thread job([&] {
    picture.notify(NotifyDisable);
    for (int32_t i = 0; i < 40; ++i) {
      for (int32_t y = 0; y < 300; ++y) picture.displayCache()->setPixel(i, y, kPainted);
      // The upper bounds are exclusive, so this is the single column just written.
      picture.setDirtyRect(IRectangle(i, 0, i + 1, 300));
      picture.notify(NotifyDraw);
    }
    picture.notify(NotifyEnable);
    done = true;
  });
  // The main thread goes on painting and handling events instead of blocking in join, so its
  // paints and the job's drawing really overlap.
  while (!done) {
    image.refresh();
    processEvents();
  }
  job.join();
  processEvents();
  const Screenshot shot = grab(image);
  const int32_t sx = frame.scrollX(), sy = frame.scrollY();
  // Column 20 is one the job wrote, column 200 one it left alone; the second shows that the
  // overlapping paints did not spoil the rest.
  EXPECT_EQ(shot.at(20 - sx, 50 - sy), IColor(0x20, 0x40, 0x60));
  const PixelColor c = cacheColour(picture, 200, 50);
  EXPECT_EQ(shot.at(200 - sx, 50 - sy), IColor(uint8_t(c.red), uint8_t(c.green), uint8_t(c.blue)));
}

// A filter job whose dialog stays open after Apply: the applied result shows
// while the job waits, and a write the job has not refreshed yet does not.
TEST_F(ImageFramePaintTest, AFiltersApplyShowsWhileItsDialogStaysOpen) {
  ImageFrame& frame = show(ISize(100, 100), 8);
  Picture& picture = *frame.picture();
  Window& image = frame.imageWindowObject();
  processEvents();
  // The two threads take turns through these stages: the job sets kApplied, kWriting and kDone,
  // the main thread kSeen and kChecked. Each waits for one exact value, so a thread may move on
  // only when it is its turn; a stage overwritten too early would leave the other side waiting
  // forever.
  enum Stage { kRunning, kApplied, kSeen, kWriting, kChecked, kDone };
  std::atomic<int> stage{kRunning};
  const auto moveTo = [&](int next) {
    stage = next;
    stage.notify_all();
  };
  const auto awaitOnJob = [&](int wanted) {
    // wait returns once the value differs from the one passed in, so the loop reads the stage
    // again and compares it with the wanted one.
    for (int now = stage; now != wanted; now = stage) stage.wait(now);
  };
  const auto awaitOnMain = [&](int wanted) {
    while (stage != wanted) processEvents();
    // Once more after the stage is reached, for events that were posted just before the job set
    // it.
    processEvents();
  };
  const auto shown = [&](int32_t x, int32_t y) { return grab(image).at(x - frame.scrollX(), y - frame.scrollY()); };
  const auto cached = [&](int32_t x, int32_t y) {
    const PixelColor c = cacheColour(picture, x, y);
    return IColor(uint8_t(c.red), uint8_t(c.green), uint8_t(c.blue));
  };
  const IColor square = shown(10, 10), outside = shown(50, 50);
  std::thread job([&] {
    picture.notify(NotifyDisable);
    picture.openChange(1);
    FilterHost host(picture, picture.getCurrentSheetIndex());
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 20; ++x) host.putPixel(x, y, PixelColor{.blue = 255, .alpha = 255});
    // This event stands for the dialog's Apply: it brings the host's pixels into the display cache
    // and onto the screen while the job is still open.
    host.notifyEvent(PP_EVENT_AFTER_RUN);
    moveTo(kApplied);
    awaitOnJob(kSeen);
    // Changes the cache without any notification, as a job does in the middle of its work.
    picture.displayCache()->setPixel(50, 50, 0xFFFF0000u);
    moveTo(kWriting);
    awaitOnJob(kChecked);
    host.notifyEvent(PP_EVENT_CANCEL);
    picture.notify(NotifyEnable);
    moveTo(kDone);
  });
  awaitOnMain(kApplied);
  // Until kSeen is set the job only waits, so the cache is not being written while it is read
  // here. These checks must not end the test early: that would destroy a thread not yet joined,
  // which terminates the program.
  EXPECT_NE(cached(10, 10), square);
  EXPECT_EQ(shown(10, 10), cached(10, 10));
  EXPECT_EQ(shown(50, 50), outside);
  moveTo(kSeen);
  awaitOnMain(kWriting);
  image.refresh();
  processEvents();
  // A refresh from the main thread must show the state as of the last Apply, not the cache, which
  // already holds the new red pixel.
  EXPECT_EQ(shown(50, 50), outside);
  moveTo(kChecked);
  awaitOnMain(kDone);
  job.join();
  processEvents();
  EXPECT_EQ(shown(10, 10), cached(10, 10));
  // NotifyEnable ends the holding back, so the late write becomes visible too, and the applied
  // square stays after the cancel event.
  EXPECT_EQ(shown(50, 50), cached(50, 50));
}

// ---------------------------------------------------------------- screenshots

TEST_F(ImageFramePaintTest, Screenshots) {
  const struct {
    uint8_t zoom;
    ISize picture;
    const char* name;
  } shots[] = {{8, ISize(320, 240), "ImageFrame-1to1"},
               {4, ISize(1280, 960), "ImageFrame-1to4"},
               {11, ISize(320, 240), "ImageFrame-3to1"}};
  for (const auto& s : shots) {
    Picture& picture = addPicture(s.picture);
    for (int32_t y = 0; y < s.picture.height(); ++y)
      for (int32_t x = 0; x < s.picture.width(); ++x) picture.displayCache()->setPixel(x, y, patternWord(x, y));
    ImageFrame& frame = addFrame(picture, ISize(420, 330));
    frame.setZoom(s.zoom, true);
    frame.moveTo(IPoint(20, 20));
    frame.show();
    frame.imageWindowObject().refresh();
    processEvents();
    grabToPng(frame, s.name);
    // Hidden before the next round, so that it cannot cover the next frame, which is placed at the
    // same point.
    frame.hide();
  }
  ImageFrame& maximized = addFrame(addPicture(ISize(500, 400)));
  maximized.activate();
  maximized.maximize();
  processEvents();
  grabToPng(*window, "ImageFrame-maximized");
}

}  // namespace
