#include "app/WorkArea.h"

#include <vector>

#include <gtest/gtest.h>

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

}  // namespace
