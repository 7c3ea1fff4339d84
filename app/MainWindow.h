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
// Threads: main thread, except the answers to the notifications of the
// pictures it observes, which run on the notifying thread (a job thread
// during a load or save): they enable and disable the frame and set its
// pointer through the hand-over, and repost a picture's events to the main
// thread's queue, where handleUserEvent answers them.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/FileDropProvider.h"
#include "app/MainWindowHandlers.h"
#include "picture/PictureJobs.h"
#include "platform/ui/IMessageBox.h"
#include "app/MainWindowPanes.h"
#include "app/PrinterInfo.h"
#include "app/ToolSet.h"
#include "app/WorkArea.h"
#include "filedialog/FileDialogInfo.h"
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
#include "platform/ui/ScreenGrab.h"
#include "platform/ui/SystemBitmap.h"
#include "platform/system/DosQueue.h"
#include "platform/ui/WinMessage.h"
#include "tools/FixedLocation.h"
#include "tools/TabletSource.h"

class AppModel;
class DocumentFrame;
class IProfile;
class ImageFrame;
class Path;
class Picture;
struct AnchorRecord;
class TabletDriver;
class Tool;
class TwainLibrary;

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
  static constexpr int32_t kPreviewToolBarDepth = 48;
  // Status texts: a picture being opened, saved; loaded, saved, loading
  // failed, saving failed, printing ended.
  static constexpr uint32_t kOpeningString = 6736, kSavingString = 6737, kLoadedString = 6738,
                            kSavedString = 6739, kLoadFailedString = 6740, kSaveFailedString = 6741,
                            kPrintedString = 6743;
  // The own document mask.
  static constexpr uint32_t kDocumentMaskString = 6663;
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
  // Opens the file the command line named, once; called when the window is
  // shown, so that a message about the file appears over it.
  void openStartupFile();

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
  const MessageHook& messageHook() const { return messageHook_; }
  // Returns when the main thread's queue receives the quit message.
  void messageLoop();

  // MainWindowInterface.
  IWindow* messageBoxOwner() const override { return const_cast<MainWindow*>(this); }
  const IFont* programFont() const override { return programFont_.get(); }
  void quit(int exitCode) override;

  // The answers to the notifications of the pictures and the application
  // model, on the notifying thread (MainWindowEvents.cpp).
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

  // ---- What the handlers forward.
  // Close, minimise and restore of the frame.
  bool systemCommand(ICommandEvent& event);
  bool windowResize(IResizeEvent& event);
  // The end of a program the main window started: the "*.tif" files of
  // "VornImagePath" written after the last start are opened
  // (MainWindowVorn.cpp). Raises IAccessError (message 21) when the
  // folder cannot be searched.
  bool handleTerminateEvent(IEvent& event);
  // The armed window capture's click on the client canvas: grabs the
  // window under the pointer (MainWindowCapture.cpp).
  bool mouseClicked(IMouseClickEvent& event);

  // ---- Command dispatch (MainWindowCommands.cpp). The operations are
  // virtual so that a test's main window can record what reaches them.
  // True for an id of the command table, also when the command then finds
  // nothing to do; false for any other id.
  bool handleCommandEvent(ICommandEvent& event);
  bool command(ICommandEvent& event) { return handleCommandEvent(event); }
  // The first document window of the list whose active flag is set, as an
  // image frame; null without one.
  ImageFrame* activeImageFrame() const;
  // The frame list's entry `index` as an image frame; null beyond the list.
  ImageFrame* frameAt(std::size_t index) const;
  // Its picture; the search stops at the first frame without a picture.
  Picture* activePicture() const;
  // True while `picture` is one of the open pictures. A command that took
  // a picture before a dialog or a question asks this after the modal run
  // (the picture may have been closed meanwhile) and otherwise does
  // nothing more with it.
  bool isOpenPicture(const Picture* picture) const;
  virtual void closeActiveFrame();
  // Toggles the top-most style of `frame` (null: the active frame); at most
  // one frame carries it.
  void toggleTopmost(ImageFrame* frame);
  // The window list: frame `index` of the frame list brought forward.
  virtual void showFrameOfList(uint32_t index);
  virtual void closeActivePicture();
  virtual void exitProgram();
  virtual void toggleSidePane();
  virtual void toggleToolBar();
  virtual void openPrintPreview();
  virtual void closePrintPreview();
  virtual void setPreviewPrintType(uint32_t type);
  virtual void setPreviewZoom(uint32_t index);
  // The print dialog, then a print job of the active picture on its own
  // thread. An actual-size picture that does not fit the page within the
  // margins is not printed: message 15 says so.
  virtual void print();
  uint32_t previewPrintType() const { return previewPrintType_; }
  uint32_t previewZoom() const { return previewZoom_; }
  bool printPreviewShown() const { return printPreviewShown_; }
  // Null for the panes that were not made.
  PrintPreviewPane* printPreview() const { return printPreview_.get(); }
  PrintPreviewToolBarPane* printPreviewToolBar() const { return printPreviewToolBar_.get(); }
  // The page margins in millimetres and the page orientation that the
  // print job and the print preview use.
  Margin printMargin() const { return Margin{marginLeft_, marginBottom_, marginRight_, marginTop_}; }
  PageOrientation printOrientation() const { return printOrientation_; }
  // The page-setup dialog: its margins and orientation after OK, and the
  // previewed page worked out again.
  virtual void pageSetup();
  // Operations of later commands: each does nothing until its command is
  // built.
  virtual void savePicture();
  // The scanner (MainWindowScanner.cpp); both do nothing without the
  // scanner library. Select source lets the library ask for the source
  // once its source manager opens. Acquire starts the acquisition timer
  // (DCA_TIMER_ID on the main frame), then the acquisition.
  virtual void selectScannerSource();
  virtual void acquire();
  // Event DCA_READY: the pending image as a new picture with its frame.
  // While the open-picture list is full the image is fetched and dropped,
  // and the status line says so; an image the picture refuses is dropped
  // silently. Raises IOutOfMemory (message 8) for an image larger than
  // the memory left, after dropping it.
  void transferScannedImage();
  // Event DCA_TRANSFEREND: the next image of the acquisition, or the timer
  // stopped when none is pending.
  void scanTransferEnded();
  // The window that the scanner library posts its events to: the split
  // window, or the client canvas while there is none.
  IWindow* scannerEventWindow() const { return workAreaParent(); }
  // The scanned image was dropped: the open-picture list is full.
  static constexpr uint32_t kPictureLimitString = 6746;
  // The scanner submenu of the menu bar without a picture follows the
  // library as it is loaded; with a picture its state is set as the File
  // submenu shows.
  static constexpr uint32_t kScannerSubmenu = 7173;
  void enableScannerSubmenu() { menuBar_.enableItem(kScannerSubmenu, twainLoaded()); }
  // Starts "vorn.exe" of the folder "VornPath" in that folder; a program
  // that is missing, not executable, not trusted or not started is
  // reported with message 25, and the start stamp is kept.
  virtual void startVorn();
  virtual void displayGamma();
  // The options dialog, which writes the settings and applies them itself.
  virtual void options();
  // 7188 the whole screen, 7189 arms the capture of the window the user
  // clicks next, 7190 the top-level window under the pointer; each grab
  // becomes a new picture without a file. The main window is hidden during
  // the grab and shown again on every way out.
  virtual void capture(uint32_t request);
  // Opens a copy of recent-files entry `index`; History::Exception at or
  // beyond the count.
  virtual void openHistoryEntry(uint32_t index);
  virtual void copy();
  virtual void cutSelection();
  virtual void paste();
  virtual void clear();
  virtual void cut();
  virtual void gamma();
  virtual void hue();
  virtual void contrast();
  virtual void brightness();
  virtual void saturation();
  virtual void invert();
  virtual void toneCurve();
  virtual void moveSelection();
  virtual void affine();
  virtual void changeResolution();
  virtual void pictureInfo();
  virtual void dispose();
  virtual void customFilter();
  virtual void flip(uint32_t);
  virtual void equalize();
  virtual void deleteSheet();
  virtual void margeSheet();
  virtual void linkedToSheet();
  virtual void importPicture();
  virtual void importSheet();
  virtual void duplicateSheet();
  virtual void groupLinkedSheets();
  virtual void removeFromGroup();
  virtual void newGroup();
  virtual void deleteGroup();
  virtual void newSheet(uint32_t);
  virtual void selectAll();
  virtual void selectNone();
  virtual void invertSelection();
  virtual void crop();
  virtual void selectByAlpha(uint32_t);
  virtual void perspective();
  virtual void selectionToChannel();
  virtual void loadChannel(uint32_t);
  virtual void convertPathPoints(uint32_t);
  virtual void splitPaths();
  virtual void closePaths();
  virtual void joinPathEnds();
  virtual void mergePathEnds();
  virtual void connectPaths();
  virtual void pathToSelection();
  virtual void pathSheetToSheet(uint32_t);
  virtual void newFrame();
  virtual void runFilter(uint32_t);
  virtual void toggleToolBarFrame();
  virtual void toggleSideFrame();
  // The About window, modal over the main window.
  virtual void showAbout();
  virtual void endPointProperties();
  virtual void pathProperties();
  virtual void pathForward();
  virtual void pathBackward();
  virtual void pathToFront();
  virtual void pathToBack();
  virtual void strokePath();
  virtual void deletePathPoint();
  // ---- Menus (MainWindowMenus.cpp). The menu bar follows the picture:
  // 6912 without one, 6913 for a raster sheet, 6915 for a path sheet, each
  // load followed by its run-time items.
  static constexpr uint32_t kRasterMenuBarId = 6913, kPathMenuBarId = 6915;
  static constexpr uint32_t kFileSubmenu = 7168, kFilterSubmenu = 7246, kWindowSubmenu = 7776;
  static constexpr uint32_t kSheetSubmenu = 7680, kPathSheetSubmenu = 6914;
  static constexpr uint32_t kFirstFilterItem = 7424;
  // The window list: frames 0 to 9 of the frame list.
  static constexpr uint32_t kFirstWindowItem = 7792;
  static constexpr std::size_t kWindowItems = 10;
  virtual void switchPicture(Picture* picture);
  virtual void updateMenuItems();
  virtual void setMenuBarForSheet(Picture* picture);
  // The Sheet submenu for a layer-list row of `kind` (0, 1 raster rows,
  // 2 path rows); only with an active picture.
  void setSheetSubmenu(unsigned char kind);
  void frameActivated(ImageFrame& frame);
  // The Window submenu's item states for the active frame, set before the
  // submenu shows.
  void setWindowMenuStates();
  uint32_t loadedMenuBar() const { return currentMenuBar_; }

  // ---- Recent files (MainWindowHistory.cpp).
  class History {
  public:
    static constexpr uint32_t kSize = 5;
    // An access at or beyond the count.
    class Exception {};
    uint32_t count() const { return count_; }
    // Index 0 is the oldest.
    const IString& entry(uint32_t index) const;
    // An entry equal to `path` (exactly, as the file system compares) moves
    // to the newest place; false, nothing changed, when there is none.
    bool moveToNewest(const IString& path);
    // The path as the newest entry; the oldest goes when the list is full.
    void add(const IString& path);

  private:
    IString entries_[kSize];
    uint32_t count_ = 0;
  };
  static constexpr uint32_t kFirstHistoryItem = 7191;
  const History& history() const { return history_; }
  // Makes `path` the newest entry and rebuilds the File submenu's items.
  virtual void addHistory(const IString& path);

  // ---- Pictures (MainWindowFiles.cpp).
  // The open command: the file dialog, then the named file; its folder
  // becomes the current one.
  virtual void openPicture();
  void openPicture(const IString& fileName);
  virtual void newPicture();
  // A picture made in memory into the open-picture list, observed, framed
  // and made current; false, nothing done, while the list is full.
  bool showMadePicture(Picture* picture);
  virtual void reloadPicture();
  virtual void saveAsPicture();
  // True when the picture has a file name afterwards.
  bool askFileName(Picture* picture);
  void closeImageFrame(ImageFrame* frame);
  ImageFrame* createImageFrame(Picture* picture);
  // True while a close is already under way; else sets the closing flag.
  bool beginClosing();
  bool closing() const;
  bool handleSystemCommand(ICommandEvent& event);
  void setStatusText(const IString& text);
  void setStatusText(uint32_t stringId);
  const IString& statusText() const { return statusText_; }

  // What the operations ask and start; a test's main window answers and
  // records them. ask shows message `number` with `insert` (may be null).
  virtual uint32_t ask(uint32_t number, const char* insert, const IMessageBoxStyle& style);
  // The framework's file dialog; false on Cancel or an empty name.
  virtual bool runFileDialog(const IString& initialName, bool saveAs, IString& chosen);
  // The program's own file dialog, modal to the main window, on the
  // record that the open and save-as commands build; false on Cancel or an
  // empty name.
  virtual bool runPictureFileDialog(const FileDialogInfo& info, IString& chosen);
  // The record of the open (mode 0) or save-as (1) dialog: the initial
  // name, the native mask followed by the plug-ins' and the preview reader.
  FileDialogInfo pictureDialogInfo(const IString& initialName, int32_t mode) const;
  // The new-picture dialog: the size and resolution after OK, nothing after
  // Cancel.
  struct NewPictureChoice {
    ISize size;
    int32_t resolution;
  };
  virtual std::optional<NewPictureChoice> askNewPicture();
  // The print dialog opened for print type `type`: what it chose after
  // Print, nothing after Cancel.
  struct PrintChoice {
    IString queueName;  // empty: the default queue
    RGBGammaValue gamma;
    int32_t copies;
    bool smoothing;
    PrintType printType;
  };
  virtual std::optional<PrintChoice> askPrint(PrintType type);
  // The page-setup dialog on the window's margins and orientation: its
  // choice after OK, nothing after Cancel.
  struct PageChoice {
    Margin margin;
    PageOrientation orientation;
  };
  virtual std::optional<PageChoice> askPageSetup();
  // The colour-adjustment dialog of frame id `frameId` (the gamma, hue,
  // contrast, brightness, saturation or tone-curve dialog) for `picture`:
  // its job after OK, not yet started; null after Cancel.
  virtual std::unique_ptr<SheetJob> askAdjustment(uint32_t frameId, Picture* picture);
  // The picture dialog of frame id `frameId` (the displacement-map, custom
  // filter or sheet-merge dialog) for `picture`: its job after OK, not yet
  // started; null after Cancel.
  virtual std::unique_ptr<PictureJob> askPictureJob(uint32_t frameId, Picture* picture);
  // The histogram of `picture`; true after OK.
  virtual bool askHistgram(Picture* picture);
  // The display-gamma dialog on the stored slider position and flag: the
  // exponent, the position and the flag after OK, nothing after Cancel.
  struct DisplayGammaChoice {
    double gamma;
    int32_t offset;
    int32_t enable;
  };
  virtual std::optional<DisplayGammaChoice> askDisplayGamma(int32_t offset, int32_t enable);
  // The resolution dialog for `picture`: the new resolution after OK.
  virtual std::optional<int32_t> askResolution(Picture* picture);
  // Runs the options dialog over the window.
  virtual void runOptionDialog();
  // The picture-information dialog for `picture`.
  virtual void showPictureInfo(Picture* picture);
  // The import dialogs for `picture`: after OK the source (null when none
  // was chosen), the mode and, from the import-sheet dialog, the chosen
  // sheets' indices highest first.
  struct ImportChoice {
    Picture* source;
    uint8_t mode;
    std::vector<int32_t> indexes;
  };
  virtual std::optional<ImportChoice> askImportPicture(Picture* picture);
  virtual std::optional<ImportChoice> askImportSheet(Picture* picture);
  // The transform dialog of frame id `frameId` (the perspective, move or
  // affine dialog) for `picture`: its job after OK, not yet started, with
  // the perspective's chosen origin (mode, point, ratio); null after Cancel.
  struct TransformChoice {
    std::unique_ptr<PictureJob> job;
    uint8_t originMode = 0;
    IPoint originPoint, originRatio;
  };
  virtual TransformChoice askTransform(uint32_t frameId, Picture* picture);
  // The colour picker showing `color`; after OK true with the choice in it.
  virtual bool pickColor(PixelColor& color);
  // The path property dialog on `path`; after OK true with the chosen
  // drawing values in `values`.
  virtual bool askPathProp(Path* path, Path& values);
  // The anchor property dialog on anchor `anchor` of `path`; after OK true
  // with the anchor's new record in `record`.
  virtual bool askEndPointProp(Path* path, int32_t anchor, AnchorRecord& record);
  // The screen's pixels of `window` (0: the whole screen); false when they
  // cannot be read.
  virtual bool grabScreen(ScreenWindow window, ScreenGrab& grab);

  // ---- Picture operations (MainWindowOperations.cpp).
  // One of the three current colours through the colour picker: 0 the
  // foreground, 1 the background, any other the third colour. Returns at
  // once while a picker is already open.
  void showColorPicker(int32_t which);
  static bool colorPickerOpen() { return colorPickerOpen_; }
  // Every job the main window starts goes through here.
  template <class Job>
  void launch(Job* job) {
    launch(job, Job::kOwnThread);
  }
  // A job known only by its base class, started by the rule given.
  void launch(PictureJob* job, bool ownThread) {
    if (jobSeam_) jobSeam_(job, ownThread);
    else if (ownThread) job->start();
    else job->run();
  }
  using JobSeam = std::function<void(PictureJob*, bool ownThread)>;
  void setJobSeam(JobSeam seam) { jobSeam_ = std::move(seam); }

  // ---- Events (MainWindowEvents.cpp).
  bool handleUserEvent(IEvent& event);
  void pictureLoaded(Picture* picture);
  void pictureLoadFailed(Picture* picture);
  void showPrintMessage(Picture* picture, uint32_t code);
  void rebuildChannelMenu();

  // ---- The hand-over reader (MainWindowReadQueue.cpp): the queue a later
  // start writes its file name to (StartCheck.h), read on a thread of its
  // own, which posts each accepted path to the main window as a heap copy
  // (kOpenFileEvent) that the answer frees.
  //
  // Threads: made, started and destroyed on the main thread; readLoop runs
  // on its own thread and touches nothing but the queue and the post.
  class ReadQueue {
  public:
    // Creates the queue: IAccessError (message 21, "DosCreateQueue") when
    // it cannot be made.
    ReadQueue();
    // Closes the queue, which ends the wait, and joins the thread.
    ~ReadQueue();
    ReadQueue(const ReadQueue&) = delete;
    ReadQueue& operator=(const ReadQueue&) = delete;
    // Starts the thread that posts to `window`; once only.
    void startReading(HWND window);
    // The path an element carries when it is one to open: the request code
    // of a hand-over, the length the writer gave matching the bytes, 1 to
    // the longest path, no NUL, and a regular file by that name. Empty
    // otherwise.
    static std::string acceptedPath(const REQUESTDATA& request, uint32_t length, const std::string& data);

  private:
    void readLoop(HWND window);
    HQUEUE queue_ = 0;
    std::thread thread_;
  };
  static constexpr uint32_t kOpenFileEvent = 0x2009;
  ReadQueue& readQueue() const { return *readQueue_; }

  // The system bitmaps loaded with the window, by these indices; null
  // where the system has none. The buttons show copies of two of them.
  enum SystemBitmapIndex : std::size_t { kCloseBitmap, kMinimizeBitmap, kRestoreBitmap, kMaximizeBitmap };
  static constexpr uint32_t kSystemBitmapIds[4] = {SBMP_CLOSEBUTTON, SBMP_MINBUTTON, SBMP_RESTOREBUTTON,
                                                   SBMP_MAXBUTTON};
  HBITMAP systemBitmap(SystemBitmapIndex index) const { return systemBitmaps_[index]; }

private:
  std::unique_ptr<ReadQueue> readQueue_;
  FileDropProvider drops_;
  HBITMAP systemBitmaps_[4] = {};
  void releaseSystemBitmaps();
  void attach(IHandler& handler, IWindow* window);
  // The split window, or the client canvas while there is none.
  IWindow* workAreaParent() const;
  // Builds the side window's panes for the side window's height.
  void buildSidePanes(int32_t height);

  void buildTools(const std::vector<ToolMaker>& tools);
  void deleteTools();

  AppModel* model_;
  MainWindowPanes& panes_;
  // Opened first; the tablet source while the window lives, out again
  // before the driver goes.
  std::unique_ptr<TabletDriver> tabletDriver_;
  ScopedTabletSource tabletInstall_;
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
  std::unique_ptr<PrintPreviewPane> printPreview_;
  std::unique_ptr<PrintPreviewToolBarPane> printPreviewToolBar_;
  IAccelerator accelerator_;

  // ---- Handlers, in their order of attachment.
  MainAppTerminateNotifyHandler terminateNotices_;
  MainHelpHandler help_;
  ResizeHandler<MainWindow> resizes_;
  CommandHandler<MainWindow> commands_;
  MouseHandler<MainWindow> captureClicks_;
  TwainHandler twainHandler_;
  std::vector<HandlerAttachment> attachments_;

  IHelpWindow helpWindow_;
  std::vector<DocumentFrame*> frames_;
  // Owned, deleted in list order.
  std::vector<Tool*> tools_;
  uint32_t currentMenuBar_ = kMenuBarId;
  History history_;
  // The recent-files items appended to the File submenu, newest first.
  void appendHistoryItems();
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
  // When the outside program was last started (at construction before
  // any start): the local date and the seconds since midnight.
  std::tm startDate_{};
  int32_t startSeconds_ = 0;
  void recordStartStamp();
  // Whether a file last written at `when` (seconds since 1970) was
  // written after the start stamp's second, in local time.
  bool writtenAfterStart(int64_t when) const;
  // A grabbed screen as a new picture with its frame.
  void makeCapturedPicture(const ScreenGrab& grab);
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

  // ---- Commands, pictures and events.
  MainUserMessageHandler userMessages_;
  JobSeam jobSeam_;
  // Only touched on the main thread.
  static inline bool colorPickerOpen_ = false;
  // Save-as jobs still running: their name joins the recent files once
  // the file is written.
  struct PendingSaveAs {
    Picture* picture;
    IString fileName;
  };
  std::vector<PendingSaveAs> pendingSaveAs_;
  IString statusText_;
  uint32_t previewPrintType_ = 0;
  // The fit into the view port, as the tool bar's zoom box starts.
  uint32_t previewZoom_ = 8;
  bool printPreviewShown_ = false;
  // 1 from the start of a close until the user cancels it.
  bool closing_ = false;
  bool heldSettingsTold_ = false;
  void setClosing(bool on);
  // The split window's pane open while docked, the side frame showing
  // while not.
  bool sidePaneShown() const;
  bool toolBarShown_ = true;
  // Asks question 11 for a modified picture and saves it on Yes. False
  // when the close is to stop: Cancel, a cancelled file dialog or a save
  // that failed; the picture then stays open. A picture closed while the
  // question or the file dialog was open has nothing left to settle: true,
  // and the caller finds it no longer open.
  bool settleModified(Picture* picture);
  // Out of the open-picture list and destroyed; its frames go with it.
  void destroyPicture(Picture* picture);
  // destroyPicture, then the state without a picture when it was the last.
  void closePicture(Picture* picture);
  // The picture of `fileName` taken from the pool, observed, framed, in the
  // open-picture list and its load job started.
  void startOpening(const IString& fileName, const char* location);
  // A name the picture's 256-byte name field cannot hold raises message 2.
  static void checkNameFits(const IString& fileName, const char* location);
  // Closes the open pictures from the newest on; false when the user
  // stopped it (the closing flag is cleared again).
  bool closeAllPictures();

  // ---- Item states of the menu bar's submenus (MainWindowMenus.cpp), the
  // printer list and the print preview's form name.
public:
  // Sets the states of the submenu about to show by the kind of the active
  // picture's current sheet; nothing without an active picture. Always true.
  bool menuShowing(IMenuEvent& event, ISubmenu& submenu);
  IHandler& menuHandler() { return menus_; }
  // The scanner interface library is loaded; without it the scanner
  // submenu stays disabled.
  virtual bool twainLoaded() const { return twain_ != nullptr; }
  // The print queues found at start-up.
  virtual std::size_t printerCount() const { return printers_.size(); }
  // The first record of the printer list whose queue name matches
  // `pattern` ("*" any run of characters, "?" one); null for none. A print
  // job's thread reads it too: the list does not change after start-up.
  PrinterInfo* findPrinterInfo(const char* pattern) const;
  // The form name of the print-preview tool bar while it shows.
  void setPreviewText(const IString& text);
  // The text of a recent-files or window-list item: "~", the position (its
  // mnemonic), a blank and `text`.
  static IString numberedItem(uint32_t position, const std::string& text);
  // Status texts set before a long job starts: printing; the affine
  // transform or the displacement map.
  static constexpr uint32_t kPrintingString = 6742, kTransformingString = 6745;
  // The picture does not fit the page.
  static constexpr uint32_t kNoFitMessage = 15;

private:
  MainMenuHandler menus_{this};
  // Loaded at the end of construction; none when it cannot be loaded.
  std::unique_ptr<TwainLibrary> twain_;
  void loadTwainLibrary();
  void unloadTwainLibrary();
  // Fetches the pending image with no buffer and frees its transfer.
  void dropScannedImage();
  std::vector<std::unique_ptr<PrinterInfo>> printers_;
  // ---- Settings and layout (MainWindowSettings.cpp, MainWindowLayout.cpp).
public:
  static constexpr uint32_t kSideFrameId = 4141;
  // The side window's own frame: its first place and its client's size.
  static constexpr int32_t kSideFrameX = 100, kSideFrameY = 100;
  static constexpr int32_t kSideFrameClientWidth = 350, kSideFrameClientHeight = 500;
  static constexpr const char* kMainWindowKeys[4] = {"MainWindowPositionX", "MainWindowPositionY",
                                                      "MainWindowWidth", "MainWindowHeight"};
  static constexpr const char* kSideFrameKeys[4] = {"SideFramePositionX", "SideFramePositionY", "SideFrameWidth",
                                                    "SideFrameHeight"};
  // (x, y) to (x + width, y + height) from four keys in that order, when
  // all four are there; each value is bounded so that the corners stay
  // within 32 bits.
  static std::optional<IRectangle> readRectangle(const IProfile& settings, const char* const (&keys)[4]);
  // The rectangle's lower-left corner and size into the four keys.
  static void writeRectangle(IProfile& settings, const char* const (&keys)[4], const IRectangle& rect);
  // The main window's keys of the settings file, read at construction and
  // written by the destructor.
  void readSettings();
  void writeSettings();
  // Once, after the window is first shown (event kHeldSettingsEvent): a
  // message box naming the settings file and why it cannot be written,
  // while it is held in memory.
  static constexpr uint32_t kHeldSettingsEvent = 0x2014;
  void tellHeldSettings();
  // The printer list: one record a spooler queue, in its order, with the
  // queue's default job properties and its gamma keys from the settings
  // file; called once, right after readSettings. Raises IAccessError
  // (message 21) when the spooler does not list its queues.
  void loadPrinterInfo();
  // The main frame or the side frame moved; answers false.
  bool windowMoved(IEvent& event);
  // From "UniFontName" and "FontSize", an outline font; null once the
  // settings are written.
  const IFont* unicodeFont() const { return unicodeFont_.get(); }
  // Desktop coordinates, following the frames.
  const IRectangle& mainWindowRect() const { return mainWindowRect_; }
  const IRectangle& sideFrameRect() const { return sideFrameRect_; }
  int32_t sideFrameIn() const { return sideFrameIn_; }
  int32_t toolBarStatus() const { return toolBarStatus_; }
  // Present only while the side window has a frame of its own.
  IFrameWindow* sideFrame() const { return sideFrame_.get(); }
  ToolBarPane* toolBar() const { return toolBar_.get(); }
  // Made the first time the tool bar leaves the main frame.
  ToolBarFramePane* toolBarFrame() const { return toolBarFrame_.get(); }
  // The tool bar took a new size: the frame that holds it, the main one or
  // its own, lays it out again.
  void toolBarResized();

private:
  // The tool bar in the main frame or in its own frame, by the status.
  void placeToolBar();
  // The frame and its client, the side window out in them.
  void undockSideWindow();
  void dockSideWindow();
  void detachSideFrameHandlers();
  // The tool bar and its frame, the side frame and its client.
  void deleteLayoutWindows();

  MainWindowMoveHandler moves_;
  std::unique_ptr<ToolBarPane> toolBar_;
  std::unique_ptr<ToolBarFramePane> toolBarFrame_;
  std::unique_ptr<ICanvas> sideFrameClient_;
  std::unique_ptr<IFrameWindow> sideFrame_;
};

// The main window while it exists; null otherwise.
extern MainWindow* theMainWindow;
