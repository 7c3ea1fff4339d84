// Where the main frame and the side window's own frame are, the panes that
// follow a new size, and the side window and the tool bar moving between
// the main frame and frames of their own.
#include <exception>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "platform/base/IException.h"

bool MainWindow::windowMoved(IEvent& event) {
  IWindow* moved = event.window();
  if (moved == this) {
    mainWindowRect_ = IRectangle(position(), mainWindowRect_.size());
  } else if (sideFrame_ && moved == sideFrame_.get()) {
    sideFrameRect_ = IRectangle(sideFrame_->position(), sideFrameRect_.size());
  }
  return false;
}

bool MainWindow::windowResize(IResizeEvent& event) {
  IWindow* resized = event.window();
  if (resized == this) {
    mainWindowRect_ = IRectangle(mainWindowRect_.bottomLeft(), event.newSize());
    return false;
  }
  if (sideFrame_ && resized == sideFrame_.get()) {
    sideFrameRect_ = IRectangle(sideFrameRect_.bottomLeft(), event.newSize());
    return false;
  }
  if (resized == &workArea_) {
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      if (ImageFrame* frame = frameAt(i)) {
        frame->refitMaximized(event.newSize());
        frame->followWorkArea(event.newSize());
      }
    }
    return false;
  }
  if (resized == &clientCanvas_ || (sideFrameClient_ && resized == sideFrameClient_.get())) {
    const std::vector<IWindow*> children = resized->children();
    if (children.empty()) return false;
    children.front()->moveSizeTo(IRectangle(event.newSize()));
    if (resized == &clientCanvas_ && printPreviewShown_ && printPreview_)
      printPreview_->calcPageSize(activePicture());
    refresh();
    return true;
  }
  return false;
}

void MainWindow::toggleSideFrame() {
  if (!sideWindow_ || !splitWindow_ || !model_) return;
  if (sideFrameIn_ != 0) undockSideWindow();
  else dockSideWindow();
}

void MainWindow::undockSideWindow() {
  std::optional<IRectangle> stored;
  {
    IProfile settings = model_->openSettings();
    stored = readRectangle(settings, kSideFrameKeys);
    settings.addOrReplaceElementWithKey("SideFrameIn", 0);
  }
  const ISize clientSize(kSideFrameClientWidth, kSideFrameClientHeight);
  sideFrame_ = std::make_unique<IFrameWindow>(kSideFrameId, IWindow::desktopWindow(), this,
                                              IFrameWindow::defaultStyle);
  sideFrame_->sizeTo(clientSize);
  sideFrameClient_ = std::make_unique<ICanvas>(kClientId, sideFrame_.get(), sideFrame_.get(), IRectangle(clientSize));
  moves_.handleEventsFor(sideFrame_.get());
  resizes_.handleEventsFor(sideFrame_.get());
  // The frame's client is a client canvas as well: the side window follows
  // its size.
  resizes_.handleEventsFor(sideFrameClient_.get());
  if (stored) {
    sideFrame_->moveSizeTo(*stored);
  } else {
    sideFrame_->moveSizeTo(
        sideFrame_->frameRectFor(IRectangle(sideFrameClient_->size())).moveTo(IPoint(kSideFrameX, kSideFrameY)));
  }
  IWindow& side = sideWindow_->window();
  sideFrame_->setClient(sideFrameClient_.get());
  sideFrame_->show();
  side.setOwner(sideFrameClient_.get());
  side.setParent(sideFrameClient_.get());
  // The client has the size of the frame's stored rectangle only now.
  side.moveSizeTo(IRectangle(sideFrameClient_->size()));
  sideWindow_->setDocked(false);
  splitWindow_->layoutUndocked();
  // The handlers keep it from here on, whether or not the window system
  // reports the first placement.
  sideFrameRect_ = sideFrame_->rect();
  sideFrameIn_ = 0;
}

void MainWindow::dockSideWindow() {
  sideFrameIn_ = 1;
  // A failed write is reported once the side window is back, so that the
  // layout never stays half-way.
  std::exception_ptr failure;
  try {
    IProfile settings = model_->openSettings();
    writeRectangle(settings, kSideFrameKeys, sideFrame_->rect());
    settings.addOrReplaceElementWithKey("SideFrameIn", 1);
  } catch (const IException&) {
    failure = std::current_exception();
  }
  IWindow& side = sideWindow_->window();
  IWindow& split = splitWindow_->window();
  side.setOwner(&split);
  side.setParent(&split);
  side.lower();
  detachSideFrameHandlers();
  sideFrame_->setClient(nullptr);
  sideFrameClient_.reset();
  sideFrame_.reset();
  sideWindow_->setDocked(true);
  splitWindow_->layoutDocked();
  if (failure) std::rethrow_exception(failure);
}

void MainWindow::detachSideFrameHandlers() {
  if (!sideFrame_) return;
  moves_.stopHandlingEventsFor(sideFrame_.get());
  resizes_.stopHandlingEventsFor(sideFrame_.get());
  resizes_.stopHandlingEventsFor(sideFrameClient_.get());
}

void MainWindow::placeToolBar() {
  if (!toolBar_) return;
  IWindow& bar = toolBar_->window();
  if (toolBarStatus_ != 0) {
    addExtension(&bar, leftOfClient, bar.size().width(), thinLine);
    return;
  }
  toolBarFrame_ = panes_.makeToolBarFrame(this);
  if (toolBarFrame_) toolBarFrame_->setToolBar(*toolBar_);
}

void MainWindow::toggleToolBarFrame() {
  // A hidden tool bar stays where it is until it is shown again.
  if (!toolBar_ || !toolBarShown_) return;
  IWindow& bar = toolBar_->window();
  if (isAnExtension(&bar)) {
    if (!toolBarFrame_) toolBarFrame_ = panes_.makeToolBarFrame(this);
    if (!toolBarFrame_) return;
    removeExtension(&bar);
    bar.sizeTo(toolBar_->ownSize());
    toolBarFrame_->setToolBar(*toolBar_);
    toolBarFrame_->window().show();
    toolBarStatus_ = 0;
    return;
  }
  if (!toolBarFrame_) return;
  toolBarFrame_->releaseToolBar();
  bar.setOwner(this);
  bar.setParent(this);
  addExtension(&bar, leftOfClient, bar.size().width(), thinLine);
  toolBarFrame_->window().hide();
  toolBarStatus_ = 1;
}

void MainWindow::toolBarResized() {
  if (!toolBar_) return;
  if (isAnExtension(&toolBar_->window())) update();
  else if (toolBarStatus_ == 0 && toolBarFrame_) toolBarFrame_->setToolBar(*toolBar_);
}

void MainWindow::deleteLayoutWindows() {
  if (toolBar_ && isAnExtension(&toolBar_->window())) removeExtension(&toolBar_->window(), false);
  toolBar_.reset();
  toolBarFrame_.reset();
  if (!sideFrame_) return;
  // The side window outlives its frame: the object window holds it until
  // it goes.
  if (sideWindow_) {
    sideWindow_->window().setOwner(IWindow::objectWindow());
    sideWindow_->window().setParent(IWindow::objectWindow());
  }
  sideFrame_->setClient(nullptr);
  sideFrameClient_.reset();
  sideFrame_.reset();
}
