// The main window's command dispatch: ranges first (filters, the window
// list, channels), then the command table; the short commands themselves.
#include <algorithm>
#include <iterator>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "picture/Picture.h"
#include "platform/ui/WinMessage.h"

namespace {
// Command ids become calls on the main window here. The dispatcher tries three id ranges, then a
// binary search in a table whose rows hold small adapter functions. Operations on a picture or
// frame first look up the active one in frames_ and do nothing when there is none. The side pane,
// tool bar and print preview code then rearranges the window itself: a window taken off screen is
// parked under the object window or hidden, not destroyed. toolBarShown_ and printPreviewShown_
// carry that state between calls, so closing the preview can put back what opening it took away.
constexpr uint32_t kFirstFilter = 7424, kLastFilter = 7679;
constexpr uint32_t kFirstWindowEntry = 7792, kLastWindowEntry = 7801;
constexpr uint32_t kFirstChannel = 7727, kLastChannel = 7736;

// One row of the command table: the ids first..last reach `run` with the
// id's offset from `first`.
struct CommandRoute {
  // Both ends are inclusive; a row for a single command has first equal to last.
  uint32_t first;
  uint32_t last;
  void (*run)(MainWindow& window, uint32_t id, uint32_t offset);
};

// The operation is a template argument, not a captured value, so each instantiation is an ordinary
// function that fits the table's run pointer. An overloaded operation needs a cast to pick one
// signature, as the openPicture row shows.
template <void (MainWindow::*Operation)()>
void plain(MainWindow& window, uint32_t, uint32_t) {
  (window.*Operation)();
}
// For operations that count from zero: id 7193 in the row 7191 to 7195 reaches openHistoryEntry as
// 2.
template <void (MainWindow::*Operation)(uint32_t)>
void withOffset(MainWindow& window, uint32_t, uint32_t offset) {
  (window.*Operation)(offset);
}
// For operations that tell their commands apart by the full id: 7189 reaches capture as 7189, not
// as 1.
template <void (MainWindow::*Operation)(uint32_t)>
void withId(MainWindow& window, uint32_t id, uint32_t) {
  (window.*Operation)(id);
}

// Three rows lead here, so the full id decides and not the offset. The offsets would not agree:
// 7815 minimizes and 7816 maximizes, while 8115 maximizes and 8116 minimizes.
void frameCommand(MainWindow& window, uint32_t id, uint32_t) {
  ImageFrame* frame = window.activeImageFrame();
  if (!frame) return;
  switch (id) {
    case 4143:
    case 7814:
    case 8114: frame->restore(); break;
    case 7815:
    case 8116: frame->minimize(); break;
    case 7816:
    case 8115: frame->maximize(); break;
    default: break;
  }
}

// Serves the rows 6145 to 6168 and 6170; the id 6169 between them belongs to no row and stays
// unhandled.
void selectToolCommand(MainWindow& window, uint32_t id, uint32_t) { window.selectTool(id); }

void undoCommand(MainWindow& window, uint32_t id, uint32_t) {
  Picture* picture = window.activePicture();
  if (!picture) return;
  // The table row admits 7201 and 7202 alone, so the other branch is reached by 7202.
  if (id == 7201) picture->undo();
  else picture->redo();
}

void refreshCommand(MainWindow& window, uint32_t, uint32_t) {
  if (Picture* picture = window.activePicture()) picture->refreshAll(nullptr);
}

void zoomCommand(MainWindow& window, uint32_t id, uint32_t) { window.workArea().zoomCommand(id); }

void rulersCommand(MainWindow& window, uint32_t, uint32_t) {
  if (ImageFrame* frame = window.activeImageFrame()) frame->toggleRulers();
}

// Null makes toggleTopmost choose the active frame.
void topmostCommand(MainWindow& window, uint32_t, uint32_t) { window.toggleTopmost(nullptr); }

using W = MainWindow;
// Ordered by id; an id between rows answers false.
const CommandRoute kCommandTable[] = {
    {4142, 4142, plain<&W::closeActiveFrame>},
    {4143, 4143, frameCommand},
    {5204, 5204, plain<&W::closePrintPreview>},
    {5206, 5206, plain<&W::print>},
    {5207, 5207, plain<&W::pageSetup>},
    {5208, 5210, withOffset<&W::setPreviewPrintType>},
    {6145, 6168, selectToolCommand},
    {6170, 6170, selectToolCommand},
    {7169, 7169, plain<&W::newPicture>},
    {7170, 7170, plain<static_cast<void (W::*)()>(&W::openPicture)>},
    {7171, 7171, plain<&W::savePicture>},
    {7172, 7172, plain<&W::saveAsPicture>},
    {7174, 7174, plain<&W::selectScannerSource>},
    {7175, 7175, plain<&W::acquire>},
    {7176, 7176, plain<&W::startVorn>},
    {7177, 7177, plain<&W::pageSetup>},
    {7178, 7178, plain<&W::openPrintPreview>},
    {7179, 7179, plain<&W::print>},
    {7180, 7180, plain<&W::displayGamma>},
    {7181, 7181, plain<&W::options>},
    {7182, 7182, plain<&W::closeActivePicture>},
    {7185, 7185, plain<&W::exitProgram>},
    {7186, 7186, plain<&W::reloadPicture>},
    {7188, 7189, withId<&W::capture>},
    {7191, 7195, withOffset<&W::openHistoryEntry>},
    {7201, 7202, undoCommand},
    {7203, 7203, plain<&W::copy>},
    {7204, 7204, plain<&W::cutSelection>},
    {7205, 7205, plain<&W::paste>},
    {7206, 7206, plain<&W::clear>},
    {7207, 7207, plain<&W::cut>},
    {7233, 7233, plain<&W::gamma>},
    {7234, 7234, plain<&W::hue>},
    {7235, 7235, plain<&W::contrast>},
    {7236, 7236, plain<&W::brightness>},
    {7237, 7237, plain<&W::saturation>},
    {7238, 7238, plain<&W::invert>},
    {7239, 7239, plain<&W::toneCurve>},
    {7240, 7240, plain<&W::moveSelection>},
    {7241, 7241, plain<&W::affine>},
    {7242, 7242, plain<&W::changeResolution>},
    {7243, 7243, plain<&W::pictureInfo>},
    {7244, 7244, refreshCommand},
    {7245, 7245, plain<&W::dispose>},
    {7253, 7253, plain<&W::customFilter>},
    {7255, 7256, withOffset<&W::flip>},
    {7257, 7257, plain<&W::equalize>},
    {7682, 7682, plain<&W::deleteSheet>},
    {7683, 7683, plain<&W::margeSheet>},
    {7684, 7684, plain<&W::linkedToSheet>},
    {7685, 7685, plain<&W::importPicture>},
    {7686, 7686, plain<&W::importSheet>},
    {7687, 7687, plain<&W::duplicateSheet>},
    {7688, 7688, plain<&W::groupLinkedSheets>},
    {7689, 7689, plain<&W::removeFromGroup>},
    {7690, 7690, plain<&W::newGroup>},
    {7691, 7691, plain<&W::deleteGroup>},
    // Kind 1 raster, 2 path.
    {7694, 7694, [](W& w, uint32_t, uint32_t) { w.newSheet(1); }},
    {7695, 7695, [](W& w, uint32_t, uint32_t) { w.newSheet(2); }},
    {7713, 7713, plain<&W::selectAll>},
    {7714, 7714, plain<&W::selectNone>},
    {7716, 7716, plain<&W::invertSelection>},
    {7717, 7717, plain<&W::crop>},
    {7719, 7721, withOffset<&W::selectByAlpha>},
    {7723, 7723, plain<&W::perspective>},
    {7724, 7724, plain<&W::selectionToChannel>},
    {7746, 7748, withId<&W::convertPathPoints>},
    {7749, 7749, plain<&W::splitPaths>},
    {7750, 7750, plain<&W::closePaths>},
    {7751, 7751, plain<&W::joinPathEnds>},
    {7752, 7752, plain<&W::mergePathEnds>},
    {7753, 7753, plain<&W::connectPaths>},
    {7754, 7754, plain<&W::pathToSelection>},
    {7756, 7757, withOffset<&W::pathSheetToSheet>},
    {7777, 7777, plain<&W::newFrame>},
    {7780, 7790, zoomCommand},
    {7808, 7808, plain<&W::toggleSidePane>},
    {7809, 7809, plain<&W::toggleToolBar>},
    {7810, 7810, plain<&W::toggleToolBarFrame>},
    {7811, 7811, plain<&W::toggleSideFrame>},
    {7813, 7813, rulersCommand},
    {7814, 7816, frameCommand},
    {7817, 7817, topmostCommand},
    {7873, 7873, plain<&W::showAbout>},
    {8032, 8040, withOffset<&W::setPreviewZoom>},
    {8113, 8113, plain<&W::closeActiveFrame>},
    {8114, 8116, frameCommand},
    {8128, 8128, plain<&W::endPointProperties>},
    {8129, 8129, plain<&W::pathProperties>},
    {8131, 8131, plain<&W::pathForward>},
    {8132, 8132, plain<&W::pathBackward>},
    {8133, 8133, plain<&W::pathToFront>},
    {8134, 8134, plain<&W::pathToBack>},
    {8135, 8135, plain<&W::strokePath>},
    {8136, 8136, plain<&W::deletePathPoint>},
};
}  // namespace

// True means that the id was recognized, not that something happened: an operation that finds no
// active picture still counts as handled.
bool MainWindow::handleCommandEvent(ICommandEvent& event) {
  // Only the low 16 bits identify the command.
  const uint32_t id = event.commandId() & 0xFFFFu;
  // The three ranges overlap no table row, so testing them first hides no command. A filter gets
  // its full id, while the window list and the channels get an index from 0 to 9.
  if (id >= kFirstFilter && id <= kLastFilter) {
    runFilter(id);
    return true;
  }
  if (id >= kFirstWindowEntry && id <= kLastWindowEntry) {
    showFrameOfList(id - kFirstWindowEntry);
    return true;
  }
  if (id >= kFirstChannel && id <= kLastChannel) {
    loadChannel(id - kFirstChannel);
    return true;
  }
  // Finds the first row that starts after the id, which leaves the row before it as the only
  // candidate. For 7193 the search stops at 7201 and the candidate is 7191 to 7195. This relies on
  // rows that ascend and do not overlap, so a new row must go in at its sorted place.
  const auto route = std::upper_bound(std::begin(kCommandTable), std::end(kCommandTable), id,
                                      [](uint32_t value, const CommandRoute& r) { return value < r.first; });
  // An id below the first row, 4142, has no row before it, and stepping back from the beginning
  // would be undefined.
  if (route == std::begin(kCommandTable)) return false;
  const CommandRoute& found = *std::prev(route);
  // The candidate may end before the id: 7190 finds the row 7188 to 7189 and is rejected here.
  if (id > found.last) return false;
  found.run(*this, id, id - found.first);
  return true;
}

// The search ends at the active frame whatever its kind; if that is not an image frame, the cast
// gives null.
ImageFrame* MainWindow::activeImageFrame() const {
  for (DocumentFrame* frame : frames_)
    if (frame->isActiveFrame()) return dynamic_cast<ImageFrame*>(frame);
  return nullptr;
}

// Null stands both for an index past the end and for a frame that is not an image frame.
ImageFrame* MainWindow::frameAt(std::size_t index) const {
  return index < frames_.size() ? dynamic_cast<ImageFrame*>(frames_[index]) : nullptr;
}

Picture* MainWindow::activePicture() const {
  for (DocumentFrame* frame : frames_) {
    auto* image = dynamic_cast<ImageFrame*>(frame);
    if (!image || !image->picture()) return nullptr;
    if (image->active()) return image->picture();
  }
  return nullptr;
}

void MainWindow::closeActiveFrame() {
  ImageFrame* frame = activeImageFrame();
  if (!frame) return;
  frame->requestClose();
  setTitle(IString());
}

// Keeps at most one image frame topmost. A frame that already is topmost just loses the flag;
// otherwise the flag moves over from its present holder.
void MainWindow::toggleTopmost(ImageFrame* frame) {
  if (!frame) frame = activeImageFrame();
  if (!frame) return;
  if (frame->styleBits() & WS_TOPMOST) {
    frame->setStyleBits(0, WS_TOPMOST);
    return;
  }
  // One holder at most is expected, so the loop stops at the first one found.
  for (DocumentFrame* other : frames_) {
    auto* image = dynamic_cast<ImageFrame*>(other);
    if (image && (image->styleBits() & WS_TOPMOST)) {
      image->setStyleBits(0, WS_TOPMOST);
      break;
    }
  }
  frame->setStyleBits(WS_TOPMOST, WS_TOPMOST);
}

void MainWindow::showFrameOfList(uint32_t index) {
  // With three frames, index 2 is the last one accepted; a list entry without a frame is ignored.
  if (index + 1 > frames_.size()) return;
  auto* frame = dynamic_cast<ImageFrame*>(frames_[index]);
  if (!frame) return;
  // Restoring only a minimized frame leaves a maximized one at its size.
  if (frame->minimized()) frame->restore();
  frame->show();
  frame->raise();
  frame->focusImage();
}

// The pane has two homes. With sideFrameIn_ nonzero it is a part of the split window and shows
// while that is split; otherwise it has a frame of its own, whose visibility counts.
bool MainWindow::sidePaneShown() const {
  if (sideFrameIn_ != 0) return splitWindow_ && splitWindow_->isSplit();
  return sideFrame_ && sideFrame_->isVisible();
}

void MainWindow::toggleSidePane() {
  if (sideFrameIn_ != 0) {
    if (splitWindow_ && splitWindow_->isSplit()) splitWindow_->collapse();
    else if (splitWindow_) splitWindow_->expand();
  } else if (sideFrame_) {
    sideFrame_->show(!sideFrame_->isVisible());
  }
  // The check mark is read back from the windows after the change, so it also fits when there was
  // no window to toggle.
  menuBar_.checkItem(kSidePaneItem, sidePaneShown());
}

// With toolBarStatus_ nonzero the bar is docked as an extension at the left of the client area;
// with zero it lives in its own frame, which is merely shown or hidden.
void MainWindow::toggleToolBar() {
  if (!toolBar_) return;
  IWindow& bar = toolBar_->window();
  if (toolBarStatus_ != 0) {
    // The new state is the opposite of what the window is now, not of the stored flag.
    toolBarShown_ = !isAnExtension(&bar);
    if (toolBarShown_) {
      bar.setOwner(this);
      bar.setParent(this);
      addExtension(&bar, leftOfClient, bar.size().width(), thinLine);
    } else {
      // The bar leaves the frame's layout before it changes parent, and it keeps existing under
      // the object window for the next toggle.
      removeExtension(&bar);
      bar.setOwner(IWindow::objectWindow());
      bar.setParent(IWindow::objectWindow());
    }
  } else if (toolBarFrame_) {
    // The frame's close box may have hidden it already.
    IWindow& frame = toolBarFrame_->window();
    toolBarShown_ = !frame.isVisible();
    frame.show(toolBarShown_);
  }
  menuBar_.checkItem(kToolBarItem, toolBarShown_);
}

// Swaps the working area for the preview's view port inside the same client canvas. toolBarShown_
// is left alone on purpose of the return: closePrintPreview reads it to decide whether the docked
// bar comes back.
void MainWindow::openPrintPreview() {
  // The active picture is tested before anything moves, and a second call while the preview is up
  // would park windows twice.
  if (!activePicture() || printPreviewShown_) return;
  IWindow* object = IWindow::objectWindow();
  if (splitWindow_) {
    splitWindow_->window().setOwner(object);
    splitWindow_->window().setParent(object);
  } else {
    workArea_.setOwner(object);
    workArea_.setParent(object);
  }
  menuBar_.hide();
  if (toolBar_) {
    // What has to go is the outer window: the bar's own frame if it is in use, else the bar
    // itself.
    IWindow& bar = toolBarStatus_ == 0 && toolBarFrame_ ? toolBarFrame_->window() : toolBar_->window();
    if (isAnExtension(&bar)) removeExtension(&bar);
    bar.setOwner(object);
    bar.setParent(object);
  }
  viewPort_.setParent(&clientCanvas_);
  viewPort_.setOwner(&clientCanvas_);
  viewPort_.moveSizeTo(clientCanvas_.clientRect());
  viewPort_.show();
  setClient(&clientCanvas_);
  if (printPreviewToolBar_) {
    printPreviewToolBar_->window().show();
    addExtension(&printPreviewToolBar_->window(), aboveClient, kPreviewToolBarDepth, thinLine);
  }
  printPreviewShown_ = true;
  if (printPreview_) printPreview_->calcPageSize(activePicture());
}

// Does nothing unless the preview is open, so it can be called freely.
void MainWindow::closePrintPreview() {
  if (!printPreviewShown_) return;
  if (printPreviewToolBar_) {
    removeExtension(&printPreviewToolBar_->window());
    printPreviewToolBar_->window().hide();
  }
  IWindow* object = IWindow::objectWindow();
  viewPort_.setOwner(object);
  viewPort_.setParent(object);
  // The same choice as in openPrintPreview, so the window that was parked is the one that returns.
  IWindow& content = splitWindow_ ? splitWindow_->window() : static_cast<IWindow&>(workArea_);
  content.setParent(&clientCanvas_);
  content.setOwner(&clientCanvas_);
  menuBar_.show();
  if (toolBar_ && toolBarStatus_ == 0 && toolBarFrame_) {
    toolBarFrame_->window().setParent(IWindow::desktopWindow());
    toolBarFrame_->window().setOwner(this);
  } else if (toolBar_ && toolBarShown_) {
    // A tool bar hidden before the preview stays hidden.
    IWindow& bar = toolBar_->window();
    bar.setOwner(this);
    bar.setParent(this);
    addExtension(&bar, leftOfClient, bar.size().width(), thinLine);
  }
  // The content is measured last, after the preview bar has been removed and a docked tool bar
  // added again.
  content.moveSizeTo(clientCanvas_.clientRect());
  content.show();
  setClient(&clientCanvas_);
  clientCanvas_.refresh();
  printPreviewShown_ = false;
}

// The type is the command's offset, 0 to 2 for the ids 5208 to 5210. It is remembered even when no
// preview window exists yet, but without an active picture the choice is dropped.
void MainWindow::setPreviewPrintType(uint32_t type) {
  Picture* picture = activePicture();
  if (!picture) return;
  if (printPreviewToolBar_) printPreviewToolBar_->setPrintType(PrintType(type));
  previewPrintType_ = type;
  if (!printPreview_) return;
  printPreview_->calcPageSize(picture);
  printPreview_->window().refresh();
}

// The index runs from 0 to 8: command 8035 in the row from 8032 arrives as 3.
void MainWindow::setPreviewZoom(uint32_t index) {
  Picture* picture = activePicture();
  if (!picture) return;
  // The tool bar's zoom box sends no command for the choice.
  if (printPreviewToolBar_) printPreviewToolBar_->setZoom(index);
  previewZoom_ = index;
  if (printPreview_) printPreview_->calcPageSize(picture);
}
