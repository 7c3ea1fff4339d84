#pragma once
// The one main frame of the program: title, menu bar, information area,
// the client canvas with the work area of the document windows, and the
// accelerator table. It runs the program's message loop, which re-addresses
// the ticks of its 100 ms timer to the image window of the active document
// window. Panes whose classes do not exist yet are not built: the work area
// fills the client canvas.
//
// Threads: main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/ToolSet.h"
#include "app/WorkArea.h"
#include "imagestore/MainWindowInterface.h"
#include "platform/base/INotifier.h"
#include "platform/ui/IAccelerator.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IInfoArea.h"
#include "platform/ui/IMenuBar.h"
#include "platform/ui/ITitle.h"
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
  static constexpr uint32_t kWorkAreaId = 4116;
  static constexpr uint32_t kAcceleratorId = 4128;
  static constexpr uint32_t kDisabledTextString = 12296;
  static constexpr uint32_t kMissingTextString = 12295;
  static constexpr std::size_t kMaxFrames = 40;
  static constexpr std::size_t kMaxTools = 64;
  static constexpr uint32_t kBrushToolId = 6145;

  // Builds the tools of `tools` in their order (at most kMaxTools) and makes
  // the brush tool current. An exception while the tools are built deletes
  // those made so far and passes on.
  explicit MainWindow(AppModel* model, const std::vector<ToolMaker>& tools = programTools());
  ~MainWindow() override;

  IWindow& show(bool show = true) override;
  // Hides the frame and ends the message loop with exit code 0.
  void close();

  ICanvas& clientCanvas() { return clientCanvas_; }
  WorkArea& workArea() { return workArea_; }
  IMenuBar& menuBar() { return menuBar_; }

  // The document windows in creation order; false when the list is full.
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

private:
  class CloseHandler : public ICommandHandler {
  public:
    explicit CloseHandler(MainWindow& owner) : owner_(owner) {}

  protected:
    bool systemCommand(ICommandEvent& event) override;

  private:
    MainWindow& owner_;
  };

  class ClientResizeHandler : public IResizeHandler {
  public:
    explicit ClientResizeHandler(MainWindow& owner) : owner_(owner) {}

  protected:
    bool windowResize(IResizeEvent& event) override;

  private:
    MainWindow& owner_;
  };

  void buildTools(const std::vector<ToolMaker>& tools);
  void deleteTools();

  AppModel* model_;
  ITitle title_;
  IMenuBar menuBar_;
  IInfoArea infoArea_;
  ICanvas clientCanvas_;
  WorkArea workArea_;
  IAccelerator accelerator_;
  CloseHandler closeHandler_;
  ClientResizeHandler clientResize_;
  std::vector<DocumentFrame*> frames_;
  // Owned, deleted in list order.
  std::vector<Tool*> tools_;
  uint32_t currentMenuBar_ = kMenuBarId;
  uint32_t timerId_ = 0;
  MessageHook messageHook_;
  std::unique_ptr<IFont> programFont_;
  // The maximized-frame buttons, none while no frame shows maximized.
  std::unique_ptr<FrameIcon> restoreButton_;
  std::unique_ptr<FrameIcon> closeButton_;
  void ensureMaximizedButtons();
  void removeMaximizedButtons();
};

// The main window while it exists; null otherwise.
extern MainWindow* theMainWindow;
