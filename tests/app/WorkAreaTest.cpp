#include "app/WorkArea.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/IMessageBox.h"

#include "tests/app/FrameFixture.h"

namespace {

using WorkAreaTest = FrameTest;

TEST_F(WorkAreaTest, BuiltDarkGreyWithoutAnActiveFrame) {
  WorkArea& area = window->workArea();
  EXPECT_EQ(area.id(), MainWindow::kWorkAreaId);
  EXPECT_EQ(area.backgroundColor(), IColor(131, 131, 131));
  EXPECT_EQ(area.activeFrame(), nullptr);
}

TEST_F(WorkAreaTest, OneFrameIsActiveAtATime) {
  Picture& picture = addPicture(ISize(60, 60));
  ImageFrame& first = addFrame(picture, ISize(200, 150), 0);
  ImageFrame& second = addFrame(picture, ISize(200, 150), 1);
  WorkArea& area = window->workArea();
  first.activate();
  EXPECT_EQ(area.activeFrame(), &first);
  EXPECT_TRUE(first.active());
  second.activate();
  EXPECT_EQ(area.activeFrame(), &second);
  EXPECT_FALSE(first.active());
  EXPECT_EQ(window->activeFrame(), &second);
  // The same frame again deactivates nothing; none deactivates it.
  area.setActiveFrame(&second);
  EXPECT_TRUE(second.active());
  area.setActiveFrame(nullptr);
  EXPECT_FALSE(second.active());
  EXPECT_EQ(area.activeFrame(), nullptr);
  // A frame that goes is forgotten.
  first.activate();
  frames.erase(frames.begin());
  EXPECT_EQ(area.activeFrame(), nullptr);
  EXPECT_EQ(window->activeFrame(), nullptr);
}

TEST_F(WorkAreaTest, ZoomCommandsSetTheActiveFramesStep) {
  const struct {
    uint32_t command;
    int32_t index;
  } cases[] = {{7780, 0}, {7781, 4}, {7782, 5}, {7783, 6}, {7784, 7}, {7785, 8},
               {7786, 9}, {7787, 10}, {7788, 11}, {7789, 12}, {7790, 16}, {7791, -1}, {7779, -1}};
  for (const auto& c : cases) EXPECT_EQ(WorkArea::zoomIndexOfCommand(c.command), c.index) << c.command;
  ImageFrame& frame = addFrame(addPicture(ISize(60, 60)));
  WorkArea& area = window->workArea();
  frame.setZoom(3, true);
  // Without an active frame nothing changes.
  area.zoomCommand(7785);
  EXPECT_EQ(frame.zoomIndex(), 3);
  frame.activate();
  area.zoomCommand(7785);
  EXPECT_EQ(frame.zoomIndex(), 8);
  area.zoomCommand(7790);
  EXPECT_EQ(frame.zoomIndex(), 16);
  area.zoomCommand(7000);
  EXPECT_EQ(frame.zoomIndex(), 16);
}

TEST_F(WorkAreaTest, ButtonsExistWhileAFrameShowsMaximized) {
  Picture& picture = addPicture(ISize(60, 60));
  ImageFrame& first = addFrame(picture, ISize(200, 150), 0);
  ImageFrame& second = addFrame(picture, ISize(200, 150), 1);
  EXPECT_EQ(window->restoreButton(), nullptr);
  first.maximize();
  FrameIcon* restore = window->restoreButton();
  FrameIcon* close = window->closeButton();
  ASSERT_NE(restore, nullptr);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(restore->id(), FrameIcon::kRestoreId);
  EXPECT_EQ(close->id(), FrameIcon::kCloseId);
  EXPECT_TRUE(window->isAnExtension(restore));
  EXPECT_TRUE(window->isAnExtension(close));
  EXPECT_EQ(close->owner(), window.get());
  EXPECT_FALSE(close->bitmapSize().width() == 0);
  // A second maximized frame adds no buttons.
  second.maximize();
  EXPECT_EQ(window->restoreButton(), restore);
  EXPECT_EQ(window->closeButton(), close);
  // With two maximized frames, one minimized keeps them; both minimized
  // remove them; restoring a minimized maximized frame brings them back.
  first.minimize();
  EXPECT_NE(window->restoreButton(), nullptr);
  second.minimize();
  EXPECT_EQ(window->restoreButton(), nullptr);
  EXPECT_EQ(window->closeButton(), nullptr);
  second.restore();
  EXPECT_TRUE(second.maximized());
  EXPECT_NE(window->restoreButton(), nullptr);
  EXPECT_NE(window->closeButton(), nullptr);
  // Restored from maximized, no frame shows maximized: both go.
  second.restore();
  EXPECT_EQ(window->restoreButton(), nullptr);
  EXPECT_EQ(window->closeButton(), nullptr);
}

TEST_F(WorkAreaTest, OnlyAButtonOneClickSendsTheButtonsCommand) {
  ImageFrame& frame = addFrame(addPicture(ISize(60, 60)));
  frame.maximize();
  processEvents();
  CommandRecorder recorder;
  recorder.handleEventsFor(window.get());
  FrameIcon& close = *window->closeButton();
  click(close, IPoint(3, 3), IMouseClickEvent::button2);
  EXPECT_TRUE(recorder.seen.empty());
  doubleClick(close, IPoint(3, 3));
  // A double click is two clicks and the double click, which adds none.
  const std::size_t afterDouble = recorder.seen.size();
  EXPECT_LE(afterDouble, 2u);
  for (uint32_t id : recorder.seen) EXPECT_EQ(id, FrameIcon::kCloseId);
  click(close, IPoint(3, 3));
  ASSERT_EQ(recorder.seen.size(), afterDouble + 1);
  EXPECT_EQ(recorder.seen.back(), FrameIcon::kCloseId);
  click(*window->restoreButton(), IPoint(3, 3));
  EXPECT_EQ(recorder.seen.back(), FrameIcon::kRestoreId);
  recorder.stopHandlingEventsFor(window.get());
}

TEST_F(WorkAreaTest, AFramesCommandsGoToTheMainWindow) {
  ImageFrame& frame = addFrame(addPicture(ISize(60, 60)));
  CommandRecorder recorder;
  recorder.handleEventsFor(window.get());
  frame.sendCommand(7785);
  frame.imageWindowObject().sendCommand(7201);
  EXPECT_EQ(recorder.seen, (std::vector<uint32_t>{7785, 7201}));
  // The top-most item is the frame's own.
  frame.sendCommand(ImageFrame::kTopmostItem);
  EXPECT_EQ(recorder.seen.size(), 2u);
  recorder.stopHandlingEventsFor(window.get());
}

// Pictures the main window opened: in the open list, observed, each in
// the first frame the main window made for it.
class OpenPicturesTest : public FrameTest {
protected:
  ImageFrame* open(const IPoint& at, bool modified = false) {
    auto* picture = new Picture(ISize(60, 60), 120, kColorMode8, false);
    picture->setModified(modified);
    model.addPicture(picture);
    window->handleNotificationsFor(*picture);
    ImageFrame* frame = window->createImageFrame(picture);
    frame->moveTo(at);
    processEvents();
    return frame;
  }
  // The command, then the events it left.
  void command(uint32_t id) {
    ICommandEvent event(window.get(), id, false, ICommandEvent::menuSource);
    window->handleCommandEvent(event);
    processEvents();
  }
};

TEST_F(OpenPicturesTest, WhenTheActiveFrameClosesTheNextInTheZOrderIsActiveWithItsMenus) {
  ImageFrame* a = open(IPoint(10, 300));
  ImageFrame* b = open(IPoint(200, 300));
  ImageFrame* c = open(IPoint(400, 300));
  Picture* pictureA = a->picture();
  Picture* pictureB = b->picture();
  // A new frame is active; from the bottom the order becomes b, a, c.
  EXPECT_EQ(window->workArea().activeFrame(), c);
  a->activate();
  c->activate();
  // Ctrl+F4, then the frame's own close and Ctrl+F4 again.
  command(7182);
  EXPECT_EQ(window->workArea().activeFrame(), a);
  EXPECT_EQ(window->activePicture(), pictureA);
  EXPECT_EQ(window->loadedMenuBar(), MainWindow::kRasterMenuBarId);
  command(4142);
  EXPECT_EQ(window->workArea().activeFrame(), b);
  EXPECT_EQ(window->activePicture(), pictureB);
  EXPECT_EQ(window->loadedMenuBar(), MainWindow::kRasterMenuBarId);
  command(7182);
  EXPECT_EQ(model.pictureCount(), 0u);
  EXPECT_EQ(window->workArea().activeFrame(), nullptr);
  EXPECT_EQ(window->activePicture(), nullptr);
  EXPECT_EQ(window->loadedMenuBar(), MainWindow::kMenuBarId);
}

TEST_F(OpenPicturesTest, ACancelledCloseKeepsTheFrameActiveAndATitleClickGivesAFrameTheKeys) {
  ImageFrame* a = open(IPoint(10, 300), true);
  ImageFrame* b = open(IPoint(300, 300));
  a->activate();
  {
    MessageBoxResponder cancel(IMessageBox::cancel);
    command(4142);
    EXPECT_EQ(cancel.count(), 1u);
  }
  EXPECT_FALSE(a->closing());
  EXPECT_TRUE(a->isActive());
  EXPECT_EQ(window->workArea().activeFrame(), a);
  EXPECT_EQ(window->activePicture(), a->picture());
  // A click on a title bar activates its frame and sends the keys to its
  // image window; so does a click back on the other.
  // The window manager gives the main window its focus back.
  window->setFocus();
  processEvents();
  click(*b->titleBarWindow(), IPoint(50, 10));
  EXPECT_EQ(window->workArea().activeFrame(), b);
  EXPECT_TRUE(b->imageWindow()->hasFocus());
  click(*a->titleBarWindow(), IPoint(50, 10));
  EXPECT_EQ(window->workArea().activeFrame(), a);
  EXPECT_TRUE(a->imageWindow()->hasFocus());
}

}  // namespace
