#include "app/MainWindow.h"

#include <algorithm>
#include <iterator>

#include "app/AppModel.h"
#include "app/DocumentFrame.h"
#include "app/ImageInput.h"
#include "app/ProgramEntry.h"
#include "app/StartupWindow.h"
#include "app/TwainLibrary.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/base/IException.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/IColor.h"
#include "platform/ui/IApplication.h"
#include "platform/ui/IDMHandler.h"
#include "platform/ui/SystemBitmap.h"
#include "platform/ui/WinMessage.h"
#include "tools/TabletDriver.h"
#include "tools/Tool.h"

MainWindow* theMainWindow = nullptr;

namespace {
constexpr IColor kPaleGrey(204, 204, 204);
constexpr uint32_t kTimerPeriod = 100;
}  // namespace

MainWindow::MainWindow(AppModel* model, MainWindowPanes& panes, const std::vector<ToolMaker>& tools)
    : IFrameWindow(kFrameId, nullptr),
      model_(model),
      panes_(panes),
      tabletDriver_(std::make_unique<TabletDriver>()),
      tabletInstall_(tabletDriver_.get()),
      title_(this, kTitleString),
      menuBar_(kMenuBarId, this),
      infoArea_(this),
      clientCanvas_(kClientId, this, this),
      splitWindow_(panes_.makeSplitWindow(kSplitWindowId, &clientCanvas_, &clientCanvas_)),
      workArea_(kWorkAreaId, workAreaParent(), workAreaParent()),
      // The side window has its place in the split window only.
      sideWindow_(splitWindow_ ? panes_.makeSideWindow(kSideWindowId, &splitWindow_->window(), &splitWindow_->window())
                               : nullptr),
      viewPort_(kViewPortId, IWindow::objectWindow(), IWindow::objectWindow()),
      printPreview_(panes_.makePrintPreview(kPrintPreviewId, &viewPort_, &viewPort_)),
      printPreviewToolBar_(panes_.makePrintPreviewToolBar(kPrintPreviewToolBarId, this, this)),
      accelerator_(kAcceleratorId, this),
      terminateNotices_(this),
      resizes_(this),
      commands_(this),
      captureClicks_(this),
      twainHandler_(this),
      helpWindow_(kHelpTableId, this),
      userMessages_(this),
      moves_(this) {
  // The recent-files list joins here.
  readQueue_ = std::make_unique<ReadQueue>();
  recordStartStamp();
  // And the system bitmaps of the menu-bar buttons.
  for (std::size_t i = 0; i < std::size(kSystemBitmapIds); ++i)
    systemBitmaps_[i] = WinGetSysBitmap(HWND_DESKTOP, kSystemBitmapIds[i]);
  theMainWindow = this;

  readSettings();
  try {
    loadPrinterInfo();
  } catch (IException&) {
    theMainWindow = nullptr;
    releaseSystemBitmaps();
    throw;
  }
  moveSizeTo(mainWindowRect_);
  const ISize client = clientRectFor(mainWindowRect_).size();
  if (splitWindow_) splitWindow_->window().moveSizeTo(IRectangle(client));
  viewPort_.moveSizeTo(IRectangle(client));

  infoArea_.setDisabledText(kDisabledTextString);
  infoArea_.setInactiveText(kMissingTextString);
  infoArea_.setMissingText(kMissingTextString);
  infoArea_.setBackgroundColor(kPaleGrey);

  if (model_) helpWindow_.addLibrary(model_->languageDirectory() + "Velmora.hlp");
  helpWindow_.setTitle(kHelpTitleString);

  setClient(&clientCanvas_);
  if (!splitWindow_) workArea_.moveSizeTo(IRectangle(client));
  if (sideWindow_) sideWindow_->setHeight(client.height());
  if (splitWindow_) splitWindow_->setSplitPosition(client.width() - kSideWindowWidth);
  viewPort_.setBackgroundColor(kPaleGrey);
  if (printPreviewToolBar_) printPreviewToolBar_->window().setBackgroundColor(kPaleGrey);
  if (sideWindow_) buildSidePanes(client.height());

  try {
    toolBar_ = panes_.makeToolBar(this, this);
    buildTools(tools);
    // No picture is open yet: the tool bar takes its size without buttons.
    if (toolBar_) toolBar_->updateForPicture(nullptr);
    placeToolBar();
  } catch (IException& e) {
    deleteTools();
    deleteLayoutWindows();
    setClient(nullptr);
    theMainWindow = nullptr;
    releaseSystemBitmaps();
    e.addLocation(ILOCATION("MainWindow", "MainWindow::MainWindow(AppModel*)"));
    throw;
  }

  attach(userMessages_, this);
  attach(terminateNotices_, this);
  attach(menus_, this);
  attach(twainHandler_, scannerEventWindow());
  attach(help_, this);
  attach(moves_, this);
  attach(resizes_, &clientCanvas_);
  attach(resizes_, &workArea_);
  attach(resizes_, this);
  attach(commands_, this);
  attach(captureClicks_, &clientCanvas_);
  captureClicks_.disable();

  selectTool(kBrushToolId);

  setClient(&clientCanvas_);
  workArea_.setItemProvider(&drops_);
  IDMHandler::enableDropOn(&workArea_);
  if (sideFrameIn_ == 0) {
    sideFrameIn_ = 1;
    toggleSideFrame();
  }
  // The start-up file is opened by openStartupFile once the window is
  // shown: its load job notifies the window from its own thread.
  loadTwainLibrary();
  if (model_) handleNotificationsFor(*model_);
  installMainWindowInterface(this);
}

void MainWindow::openStartupFile() {
  if (!startupFilePending) return;
  startupFilePending = 0;
  // A file the command line named that cannot be opened is reported; the
  // program goes on without it.
  try {
    openPicture(startupFileName);
  } catch (IException& e) {
    showProductMessage(e);
  }
}

void MainWindow::showAbout() {
  StartupWindow about(this);
  about.setFocus();
  about.showModally();
}

MainWindow::~MainWindow() {
  // No handed-over name arrives for a window being taken apart.
  readQueue_.reset();
  // A load or save still under way stops at its next row or sheet; a job
  // still running tells the window of its picture from its own thread until
  // it ends, so the window waits for it.
  if (model_) {
    for (std::size_t i = 0; i < model_->pictureCount(); ++i) model_->pictureAt(i)->stopFileTransfer();
    for (std::size_t i = 0; i < model_->pictureCount(); ++i) model_->pictureAt(i)->waitForJobs();
  }
  unloadTwainLibrary();
  // Message boxes raised while the window is taken apart have no owner.
  installMainWindowInterface(nullptr);
  // Pictures still open outlive the window and the panes that observe
  // them: none of those may hear from them again.
  if (model_)
    for (std::size_t i = 0; i < model_->pictureCount(); ++i) stopHandlingNotificationsFor(*model_->pictureAt(i));
  if (layerList_) layerList_->clear();
  if (printPreview_) printPreview_->clear();

  removeMaximizedButtons();
  if (model_) stopHandlingNotificationsFor(*model_);
  for (const HandlerAttachment& attachment : attachments_) attachment.handler->stopHandlingEventsFor(attachment.window);
  attachments_.clear();
  detachSideFrameHandlers();

  // A document window may leave the list while it is destroyed.
  const std::vector<DocumentFrame*> frames = frames_;
  frames_.clear();
  for (DocumentFrame* frame : frames) delete frame;
  deleteTools();
  // A destructor cannot raise: a failed write is reported at exit, as the
  // tools' are.
  try {
    writeSettings();
  } catch (const IException&) {
    AppModel::noteDestructionFailure(std::current_exception());
  }

  brushWindow_.reset();
  layerList_.reset();
  palette_.reset();
  printers_.clear();
  workArea_.setItemProvider(nullptr);
  releaseSystemBitmaps();
  deleteLayoutWindows();
  // The members are destroyed before the frame: it must not lay them out.
  setClient(nullptr);
  if (theMainWindow == this) theMainWindow = nullptr;
}

IWindow* MainWindow::workAreaParent() const {
  return splitWindow_ ? &splitWindow_->window() : const_cast<ICanvas*>(&clientCanvas_);
}

void MainWindow::buildSidePanes(int32_t height) {
  IWindow* side = &sideWindow_->window();
  // The layer list takes what the brush window leaves.
  layerList_ = panes_.makeSheetSel(side, side, std::max(height - kBrushWindowHeight, 0));
  palette_ = panes_.makeColorPallete(side, side);
  brushWindow_ = panes_.makeBrushWindow(side, side, model_ ? &model_->brushContainer() : nullptr);
  if (layerList_) sideWindow_->setSheetSel(&layerList_->window(), true);
  if (palette_) sideWindow_->setColorPallete(palette_.get(), height >= kPaletteHeight);
  if (brushWindow_) sideWindow_->setBrushWindow(brushWindow_.get(), height >= kBrushWindowHeight);
}

void MainWindow::attach(IHandler& handler, IWindow* window) {
  handler.handleEventsFor(window);
  attachments_.push_back({&handler, window});
}

IWindow& MainWindow::show(bool show) {
  IFrameWindow::show(show);
  if (!show) return *this;
  if (toolBarStatus_ == 0 && toolBarFrame_) toolBarFrame_->window().show();
  // A side frame made before the main frame showed would lie beneath it:
  // shown again after it, it comes on top.
  if (sideFrame_) sideFrame_->hide().show();
  menuBar_.checkItem(kSidePaneItem);
  menuBar_.checkItem(kToolBarItem);
  setFocus();
  // Through the queue: the message comes once the window is on the screen.
  if (!heldSettingsTold_ && model_ && IProfile::heldInMemory(model_->settingsFile())) {
    heldSettingsTold_ = true;
    WinPostMsg(handle().asUnsigned(), kHeldSettingsEvent, 0, 0);
  }
  return *this;
}

void MainWindow::close() {
  if (sideWindow_) {
    IWindow& side = sideWindow_->window();
    side.setOwner(IWindow::objectWindow());
    side.setParent(IWindow::objectWindow());
  }
  hide();
  quit(0);
}

void MainWindow::minimize() {
  if (!sideWindow_) return;
  savedPaneFlags_ = sideWindow_->paneFlags();
  paneFlagsSaved_ = true;
}

void MainWindow::restore() {
  if (paneFlagsSaved_ && sideWindow_) sideWindow_->setPaneFlags(savedPaneFlags_);
  paneFlagsSaved_ = false;
}

void MainWindow::quit(int exitCode) { IApplication::quit(exitCode); }

bool MainWindow::systemCommand(ICommandEvent& event) { return handleSystemCommand(event); }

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
  const auto make = [this](std::unique_ptr<FrameIcon>& slot, uint32_t id, HBITMAP bitmap) {
    if (slot) return;
    slot = std::make_unique<FrameIcon>(id, this, this, bitmap);
    addExtension(slot.get(), rightOfMenuBar);
  };
  make(restoreButton_, FrameIcon::kRestoreId, systemBitmaps_[kRestoreBitmap]);
  make(closeButton_, FrameIcon::kCloseId, systemBitmaps_[kCloseBitmap]);
}

void MainWindow::releaseSystemBitmaps() {
  for (HBITMAP& bitmap : systemBitmaps_) {
    if (bitmap) GpiDeleteBitmap(bitmap);
    bitmap = nullptr;
  }
}

void MainWindow::removeMaximizedButtons() {
  for (std::unique_ptr<FrameIcon>* slot : {&restoreButton_, &closeButton_}) {
    if (!*slot) continue;
    removeExtension(slot->get());
    slot->reset();
  }
}
