#include "app/MainWindow.h"

#include <algorithm>

#include "app/AppModel.h"
#include "app/DocumentFrame.h"
#include "app/ImageInput.h"
#include "platform/base/IException.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/IColor.h"
#include "platform/ui/IApplication.h"
#include "platform/ui/SystemBitmap.h"
#include "tools/Tool.h"

MainWindow* theMainWindow = nullptr;

namespace {
constexpr IColor kPaleGrey(204, 204, 204);
constexpr uint32_t kTimerPeriod = 100;
// The frame's default rectangle: the desktop inset on every side.
constexpr int32_t kDesktopInset = 16;
}  // namespace

MainWindow::MainWindow(AppModel* model, const std::vector<ToolMaker>& tools)
    : IFrameWindow(kFrameId, nullptr),
      model_(model),
      title_(this, kTitleString),
      menuBar_(kMenuBarId, this),
      infoArea_(this),
      clientCanvas_(kClientId, this, this),
      workArea_(kWorkAreaId, &clientCanvas_, &clientCanvas_),
      accelerator_(kAcceleratorId, this),
      closeHandler_(*this),
      clientResize_(*this) {
  theMainWindow = this;
  const ISize desktop = IWindow::desktopSize();
  moveSizeTo(IRectangle(kDesktopInset, kDesktopInset, desktop.width() - kDesktopInset,
                        desktop.height() - kDesktopInset));
  infoArea_.setDisabledText(kDisabledTextString);
  infoArea_.setInactiveText(kMissingTextString);
  infoArea_.setMissingText(kMissingTextString);
  infoArea_.setBackgroundColor(kPaleGrey);
  setClient(&clientCanvas_);
  // Until the split window exists the work area fills the client canvas.
  workArea_.moveSizeTo(clientCanvas_.clientRect());
  try {
    buildTools(tools);
  } catch (IException& e) {
    deleteTools();
    setClient(nullptr);
    theMainWindow = nullptr;
    e.addLocation(ILOCATION("MainWindow", "MainWindow::MainWindow(AppModel*)"));
    throw;
  }
  clientResize_.handleEventsFor(&clientCanvas_);
  closeHandler_.handleEventsFor(this);
  if (model_) handleNotificationsFor(*model_);
  installMainWindowInterface(this);
  selectTool(kBrushToolId);
}

MainWindow::~MainWindow() {
  // Message boxes raised while the window is taken apart have no owner.
  installMainWindowInterface(nullptr);
  removeMaximizedButtons();
  if (model_) stopHandlingNotificationsFor(*model_);
  closeHandler_.stopHandlingEventsFor(this);
  clientResize_.stopHandlingEventsFor(&clientCanvas_);
  deleteTools();
  // The members are destroyed before the frame: it must not lay them out.
  setClient(nullptr);
  if (theMainWindow == this) theMainWindow = nullptr;
}

IWindow& MainWindow::show(bool show) {
  IFrameWindow::show(show);
  if (show) setFocus();
  return *this;
}

void MainWindow::close() {
  hide();
  quit(0);
}

void MainWindow::quit(int exitCode) { IApplication::quit(exitCode); }

bool MainWindow::CloseHandler::systemCommand(ICommandEvent& event) {
  if (event.commandId() != SC_CLOSE) return false;
  owner_.close();
  return true;
}

bool MainWindow::ClientResizeHandler::windowResize(IResizeEvent&) {
  owner_.workArea_.moveSizeTo(owner_.clientCanvas_.clientRect());
  return false;
}

bool MainWindow::addFrame(DocumentFrame* frame) {
  if (frames_.size() >= kMaxFrames) return false;
  frames_.push_back(frame);
  return true;
}

void MainWindow::removeFrame(DocumentFrame* frame) { std::erase(frames_, frame); }

DocumentFrame* MainWindow::activeFrame() const {
  auto found = std::find_if(frames_.begin(), frames_.end(), [](DocumentFrame* f) { return f->isActiveFrame(); });
  return found == frames_.end() ? nullptr : *found;
}

void MainWindow::buildTools(const std::vector<ToolMaker>& tools) {
  for (const ToolMaker& make : tools) {
    if (tools_.size() >= kMaxTools) break;
    tools_.push_back(make().release());
  }
}

void MainWindow::deleteTools() {
  // No tool stays current once the list is gone.
  for (Tool* tool : tools_)
    if (currentTool == tool) currentTool = nullptr;
  // Each tool writes its settings as it goes.
  for (Tool* tool : tools_) delete tool;
  tools_.clear();
}

Tool* MainWindow::toolAt(uint32_t index) const { return index < tools_.size() ? tools_[index] : nullptr; }

Tool* MainWindow::findTool(uint32_t id) const {
  auto found = std::find_if(tools_.begin(), tools_.end(), [id](Tool* t) { return t->id == id; });
  return found == tools_.end() ? nullptr : *found;
}

void MainWindow::selectTool(uint32_t id) {
  Tool* tool = findTool(id);
  if (!tool || tool == currentTool) return;
  if (currentTool) currentTool->deactivate();
  currentTool = tool;
  tool->activate();
}

void MainWindow::showPosition(const FixedLocation& location) { infoArea_.setText(positionText(location)); }

void MainWindow::startTimer() { timerId_ = WinStartTimer(WinQueryAnchorBlock(), 0, 0, kTimerPeriod); }

void MainWindow::stopTimer() {
  if (timerId_) WinStopTimer(WinQueryAnchorBlock(), 0, timerId_);
  timerId_ = 0;
}

void MainWindow::messageLoop() {
  const HAB hab = WinQueryAnchorBlock();
  // The hook is looked at once: the loop runs with it or without it.
  const MessageHook hook = messageHook_;
  QMSG message;
  while (WinGetMsg(hab, &message, 0, 0, 0)) {
    if (hook && hook(message)) continue;
    if (message.msg == WM_TIMER && timerId_ && (message.mp1 & 0xFFFF) == timerId_) {
      DocumentFrame* frame = activeFrame();
      IWindow* target = frame ? frame->imageWindow() : nullptr;
      if (!target) continue;
      QMSG tick = message;
      tick.hwnd = target->handle().asUnsigned();
      WinDispatchMsg(hab, &tick);
      continue;
    }
    WinDispatchMsg(hab, &message);
  }
}

void MainWindow::setTitle(const IString& text) {
  const IString name = model_ ? model_->applicationName() : userResourceLibrary().loadString(kMissingTextString);
  title_.setObjectText(name + " " + text);
}

// ---------------------------------------------------------------- maximized-frame buttons

void MainWindow::updateMaximizedButtons(uint32_t reason) {
  const bool showsMaximized =
      std::any_of(frames_.begin(), frames_.end(), [](DocumentFrame* f) { return f->showsMaximized(); });
  switch (reason) {
    case 0: ensureMaximizedButtons(); break;
    case 1:
    case 3:
      if (!showsMaximized) removeMaximizedButtons();
      break;
    case 2:
      if (showsMaximized) ensureMaximizedButtons();
      else removeMaximizedButtons();
      break;
    default: break;
  }
}

void MainWindow::ensureMaximizedButtons() {
  const auto make = [this](std::unique_ptr<FrameIcon>& slot, uint32_t id, uint32_t bitmapId) {
    if (slot) return;
    HBITMAP bitmap = WinGetSysBitmap(HWND_DESKTOP, bitmapId);
    slot = std::make_unique<FrameIcon>(id, this, this, bitmap);
    if (bitmap) GpiDeleteBitmap(bitmap);
    addExtension(slot.get(), rightOfMenuBar);
  };
  make(restoreButton_, FrameIcon::kRestoreId, SBMP_RESTOREBUTTON);
  make(closeButton_, FrameIcon::kCloseId, SBMP_CLOSEBUTTON);
}

void MainWindow::removeMaximizedButtons() {
  for (std::unique_ptr<FrameIcon>* slot : {&restoreButton_, &closeButton_}) {
    if (!*slot) continue;
    removeExtension(slot->get());
    slot->reset();
  }
}
