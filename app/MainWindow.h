#pragma once
// The one main frame of the program: title, menu bar, information area,
// the client canvas with the split window (the work area of the document
// windows left, the side window with its three panes right), the print
// preview in a view port off the screen, the accelerator table and the help
// window. It runs the program's message loop, which re-addresses the ticks
// of its 100 ms timer to the image window of the active document window.
// Panes are made through MainWindowPanes; those the program does not have
// yet are left out, and without a split window the work area fills the
// client canvas.
//
// Threads: main thread only.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "app/MainWindowHandlers.h"
#include "app/MainWindowPanes.h"
#include "app/ToolSet.h"
#include "app/WorkArea.h"
#include "imagestore/Handlers.h"
#include "imagestore/MainWindowInterface.h"
#include "platform/base/INotifier.h"
#include "platform/ui/IAccelerator.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IHelpWindow.h"
#include "platform/ui/IInfoArea.h"
#include "platform/ui/IMenuBar.h"
#include "platform/ui/ITitle.h"
#include "platform/ui/IViewPort.h"
#include "platform/ui/WinMessage.h"
#include "tools/FixedLocation.h"

class AppModel;
class DocumentFrame;
class Tool;

class MainWindow : public IFrameWindow, public IObserver, public MainWindowInterface {
public:
  static constexpr uint32_t kFrameId = 4096;
  static constexpr uint32_t kTitleString = 4096;
  static constexpr uint32_t kMenuBarId = 6912;
  static constexpr uint32_t kClientId = 0x8008;
  static constexpr uint32_t kSplitWindowId = 4115;
  static constexpr uint32_t kWorkAreaId = 4116;
  static constexpr uint32_t kSideWindowId = 4117;
  static constexpr uint32_t kViewPortId = 4138;
  static constexpr uint32_t kPrintPreviewToolBarId = 4139;
  static constexpr uint32_t kPrintPreviewId = 4140;
  static constexpr uint32_t kAcceleratorId = 4128;
  static constexpr uint32_t kHelpTableId = 8192;
  static constexpr uint32_t kHelpTitleString = 6704;
  static constexpr uint32_t kDisabledTextString = 12296;
  static constexpr uint32_t kMissingTextString = 12295;
  // The menu items of the side pane and the tool bar, checked while shown.
  static constexpr uint32_t kSidePaneItem = 7808;
  static constexpr uint32_t kToolBarItem = 7809;
  static constexpr std::size_t kMaxFrames = 40;
  static constexpr std::size_t kMaxTools = 64;
  static constexpr uint32_t kBrushToolId = 6145;
  // The side window's width, and the heights from which it shows the
  // brush window and the palette.
  static constexpr int32_t kSideWindowWidth = 360;
  static constexpr int32_t kBrushWindowHeight = 500;
  static constexpr int32_t kPaletteHeight = 720;

  // Builds the panes `panes` makes and the tools of `tools` in their order
  // (at most kMaxTools), and makes the brush tool current. An exception
  // while the tools are built deletes those made so far and passes on.
  explicit MainWindow(AppModel* model, MainWindowPanes& panes = programPanes(),
                      const std::vector<ToolMaker>& tools = programTools());
  ~MainWindow() override;

  // Shows the frame, checks the side-pane and tool-bar items and takes the
  // focus.
  IWindow& show(bool show = true) override;
  // Leaves the side window to the object window, hides the frame and ends
  // the message loop with exit code 0.
  void close();
  // Remembers which of the side window's panes are shown; the framework
  // minimises the frame.
  void minimize();
  // Gives the side window back the panes remembered by minimize.
  void restore();

  ICanvas& clientCanvas() { return clientCanvas_; }
  WorkArea& workArea() { return workArea_; }
  // The brush pane; null while there is none.
  IWindow* brushWindow() const { return brushWindow_.get(); }
  IMenuBar& menuBar() { return menuBar_; }
  IViewPort& printPreviewViewPort() { return viewPort_; }
  IHelpWindow& helpWindow() { return helpWindow_; }
  // Null for the panes that were not made.
  SplitWindowPane* splitWindow() const { return splitWindow_.get(); }
  SideWindowPane* sideWindow() const { return sideWindow_.get(); }

  // The handlers in the order they were attached, each with its window.
  struct HandlerAttachment {
    IHandler* handler;
    IWindow* window;
    friend bool operator==(const HandlerAttachment&, const HandlerAttachment&) = default;
  };
  const std::vector<HandlerAttachment>& handlerAttachments() const { return attachments_; }
  // The clicks of a window capture, disabled until a capture is armed.
  IHandler& captureClickHandler() { return captureClicks_; }

  // The document windows in creation order; false when the list is full.
  // The list owns them: the destructor deletes those still in it.
  bool addFrame(DocumentFrame* frame);
  void removeFrame(DocumentFrame* frame);
  // The first document window whose active flag is set, or null.
  DocumentFrame* activeFrame() const;

  // The tool list: the tool at `index`, null from the count on; the first
  // tool with `id`, or null.
  Tool* toolAt(uint32_t index) const;
  Tool* findTool(uint32_t id) const;
  uint32_t toolCount() const { return static_cast<uint32_t>(tools_.size()); }
  // Makes the tool with `id` current: the old one is deactivated, the new
  // one activated. An unknown id or the current tool changes nothing.
  void selectTool(uint32_t id);

  // Shows the position's whole pixels in the information area.
  void showPosition(const FixedLocation& location);
  // The title: the application name, one blank, then `text`.
  void setTitle(const IString& text);
  // The restore and close buttons at the right of the menu bar exist while
  // a frame shows maximized. Reasons: 0 a frame was maximized, 1 minimized,
  // 2 restored, 3 closed.
  void updateMaximizedButtons(uint32_t reason);
  FrameIcon* restoreButton() const { return restoreButton_.get(); }
  FrameIcon* closeButton() const { return closeButton_.get(); }

  // The 100 ms timer that belongs to no window.
  void startTimer();
  void stopTimer();
  uint32_t timerId() const { return timerId_; }
  // Answers true for a message it consumed; offered every message before
  // the loop looks at it (the scanner library's hook).
  using MessageHook = std::function<bool(const QMSG&)>;
  void setMessageHook(MessageHook hook) { messageHook_ = std::move(hook); }
  // Returns when the main thread's queue receives the quit message.
  void messageLoop();

  // MainWindowInterface.
  IWindow* messageBoxOwner() const override { return const_cast<MainWindow*>(this); }
  const IFont* programFont() const override { return programFont_.get(); }
  void quit(int exitCode) override;

  IObserver& dispatchNotificationEvent(const INotificationEvent&) override { return *this; }

  // ---- What the handlers forward.
  // Close, minimise and restore of the frame.
  bool systemCommand(ICommandEvent& event);
  bool windowResize(IResizeEvent& event);
  // The end of a program the main window started; none is started yet.
  bool handleTerminateEvent(IEvent& event);

private:
  void attach(IHandler& handler, IWindow* window);
  // The split window, or the client canvas while there is none.
  IWindow* workAreaParent() const;
  // Builds the side window's panes for the side window's height.
  void buildSidePanes(int32_t height);

  void buildTools(const std::vector<ToolMaker>& tools);
  void deleteTools();

  AppModel* model_;
  MainWindowPanes& panes_;
  ITitle title_;
  IMenuBar menuBar_;
  IInfoArea infoArea_;
  ICanvas clientCanvas_;
  std::unique_ptr<SplitWindowPane> splitWindow_;
  WorkArea workArea_;
  std::unique_ptr<SideWindowPane> sideWindow_;
  std::unique_ptr<IWindow> brushWindow_;
  std::unique_ptr<SheetSelPane> layerList_;
  std::unique_ptr<IWindow> palette_;
  IViewPort viewPort_;
  std::unique_ptr<IWindow> printPreview_;
  std::unique_ptr<IWindow> printPreviewToolBar_;
  IAccelerator accelerator_;

  // ---- Handlers, in their order of attachment.
  MainAppTerminateNotifyHandler terminateNotices_;
  MainHelpHandler help_;
  ResizeHandler<MainWindow> resizes_;
  CommandHandler<MainWindow> commands_;
  MouseHandler<MainWindow> captureClicks_;
  std::vector<HandlerAttachment> attachments_;

  IHelpWindow helpWindow_;
  std::vector<DocumentFrame*> frames_;
  // Owned, deleted in list order.
  std::vector<Tool*> tools_;
  uint32_t currentMenuBar_ = kMenuBarId;
  // Page orientation byte and margins in millimetres.
  uint8_t printOrientation_ = 0;
  int32_t marginLeft_ = 10, marginBottom_ = 10, marginRight_ = 10, marginTop_ = 10;
  // The side window's panes while the frame is minimised.
  SideWindowPane::PaneFlags savedPaneFlags_;
  bool paneFlagsSaved_ = false;
  uint32_t timerId_ = 0;
  MessageHook messageHook_;
  std::unique_ptr<IFont> programFont_;
  std::unique_ptr<IFont> unicodeFont_;
  // When the outside program may last have written its files: the local
  // date and the seconds since midnight at construction.
  std::tm startDate_{};
  int32_t startSeconds_ = 0;
  // 1 while the side window sits in the split window, 0 in its own frame.
  int32_t sideFrameIn_ = 1;
  IRectangle sideFrameRect_;
  IRectangle mainWindowRect_;
  // 1 while the tool bar sits in the main frame, 0 in its own frame.
  int32_t toolBarStatus_ = 1;
  // The maximized-frame buttons, none while no frame shows maximized.
  std::unique_ptr<FrameIcon> restoreButton_;
  std::unique_ptr<FrameIcon> closeButton_;
  void ensureMaximizedButtons();
  void removeMaximizedButtons();
};

// The main window while it exists; null otherwise.
extern MainWindow* theMainWindow;
