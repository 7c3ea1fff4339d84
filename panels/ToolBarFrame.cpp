/*
 * Holds the floating tool bar in its own frame and carries the frame's position from one run to
 * the next. The constructor reads the position, the move handler keeps it current and the
 * destructor writes it. setToolBar takes the bar in and sizes from the inside out: bar, client,
 * frame.
 */
#include "panels/ToolBarFrame.h"

#include <exception>

#include "app/AppModel.h"
#include "platform/base/IException.h"
#include "platform/base/IProfile.h"

namespace {
constexpr IWindow::Style kFrameStyle =
    IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder | IFrameWindow::toolWindow;
constexpr const char* kPositionX = "ToolBarPositionX";
constexpr const char* kPositionY = "ToolBarPositionY";
}  // namespace

bool ToolBarFrameMoveHandler::windowMoved(IEvent& event) {
  guardHandler("ToolBarFrameMoveHandler::move(IEvent&)", false, [&] {
    if (event.window() == frame_) frame_->frameMoved();
    return false;
  });
  return false;
}

ToolBarFrame::ToolBarFrame(IWindow* owner)
    : IFrameWindow(kFrameId, IWindow::desktopWindow(), owner, kFrameStyle),
      client_(kClientId, this, this, IRectangle(0, 0, 48, 88)),
      moveHandler_(this) {
  setClient(&client_);
  if (theAppModel) {
    const IProfile settings = theAppModel->openSettings();
    if (settings.containsKeyName(kPositionX) && settings.containsKeyName(kPositionY))
      position_ = IPoint(settings.integerWithKey(kPositionX), settings.integerWithKey(kPositionY));
  }
  // Attached last, so no move made during construction replaces the position just read.
  moveHandler_.handleEventsFor(this);
}

ToolBarFrame::~ToolBarFrame() {
  moveHandler_.stopHandlingEventsFor(this);
  // A destructor cannot raise: a failed write is reported at exit.
  if (theAppModel) {
    try {
      IProfile settings = theAppModel->openSettings();
      settings.addOrReplaceElementWithKey(kPositionX, position_.x());
      settings.addOrReplaceElementWithKey(kPositionY, position_.y());
    } catch (const IException&) {
      AppModel::noteDestructionFailure(std::current_exception());
    }
  }
  // client_ is destroyed before the IFrameWindow base, so the frame must let go of it first.
  setClient(nullptr);
}

void ToolBarFrame::setToolBar(ToolBarPane& toolBar) {
  toolBar_ = &toolBar;
  IWindow& bar = toolBar.window();
  // Skipped when the bar is already here, so a repeated call only fits the sizes.
  if (bar.parent() != &client_) {
    bar.setParent(&client_);
    bar.setOwner(&client_);
  }
  const ISize size = toolBar.ownSize();
  bar.moveSizeTo(IRectangle(size));
  client_.sizeTo(size);
  // frameRectFor adds the title bar and borders; only its size is used, as the corner comes from
  // position_.
  moveSizeTo(IRectangle(position_, frameRectFor(IRectangle(size)).size()));
}

void ToolBarFrame::releaseToolBar() {
  if (toolBar_) {
    IWindow& bar = toolBar_->window();
    // Under the object window the bar still exists but is not displayed.
    bar.setOwner(IWindow::objectWindow());
    bar.setParent(IWindow::objectWindow());
  }
  toolBar_ = nullptr;
}
