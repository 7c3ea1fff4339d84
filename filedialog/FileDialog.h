#pragma once
// The program's own modal dialog for choosing a file to open or a name to
// save under: a row of folder buttons and one of view buttons, the
// short-cut pane beside the file container (three views, with a preview
// pane in the third), the file-name field, the file-type box, OK, Cancel
// and Options. The layout (view, small icons, place and size) is kept in
// the settings file.
//
// The caller builds it on its stack with the desktop as parent and itself
// as owner, gives it the focus and runs it modally; it reads resultPath
// after modal result 1.
//
// Threads: the GUI thread. The folder reader and the preview thread that
// the dialog owns are joined by its destructor.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "filedialog/EventSemaphore.h"
#include "filedialog/FileButton.h"
#include "filedialog/FileDialogInfo.h"
#include "filedialog/FileDragDrop.h"
#include "filedialog/FileItem.h"
#include "imagestore/Handlers.h"
#include "picture/FilePreview.h"
#include "panels/ComboBox.h"
#include "platform/system/FolderWatch.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/ICnrHandler.h"
#include "platform/ui/IContainerControl.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IPopUpMenu.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/ISetCanvas.h"
#include "platform/ui/ISplitCanvas.h"
#include "platform/ui/IStaticText.h"
#include "platform/ui/ITitle.h"

class FileDialog;
class FileFinder;
class PlaceItem;

class FileDialogResizeHandler : public IResizeHandler {
public:
  explicit FileDialogResizeHandler(FileDialog* dialog) : dialog_(dialog) {}

protected:
  bool windowResize(IResizeEvent& event) override;

private:
  FileDialog* dialog_;
};

// The file container's scroll events: every callback answers false, so
// scrolling is the container's own; an exception while dispatching is shown
// and the event passed on.
class FileDialogScrollHandler : public IScrollHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;
};

// The dialog's own user events 0x200D to 0x2010; others are not handled.
class FileDialogUserMessageHandler : public IHandler {
public:
  explicit FileDialogUserMessageHandler(FileDialog* dialog) : dialog_(dialog) {}
  bool dispatchHandlerEvent(IEvent& event) override;

private:
  FileDialog* dialog_;
};

// The preview pane's paint reaction.
class FileDialogPreviewPaintHandler : public IPaintHandler {
public:
  explicit FileDialogPreviewPaintHandler(FileDialog* dialog) : dialog_(dialog) {}

protected:
  bool paintWindow(IPaintEvent& event) override;

private:
  FileDialog* dialog_;
};

// In-place editing of the file container's names: begin allows a rename,
// end carries it out. Neither consumes its notice.
class FileDialogCnrEditHandler : public ICnrEditHandler {
public:
  explicit FileDialogCnrEditHandler(FileDialog* dialog) : dialog_(dialog) {}

protected:
  bool beginEdit(ICnrBeginEditEvent& event) override;
  bool endEdit(ICnrEndEditEvent& event) override;

private:
  FileDialog* dialog_;
};

// ---------------------------------------------------------------- command handlers
// Each forwards to the dialog; an exception raised below it is shown in the
// program's message box and the event counts as not handled.

// Buttons, pop-up and history menus.
class FileDialogCommandHandler : public ICommandHandler {
public:
  explicit FileDialogCommandHandler(FileDialog* dialog) : dialog_(dialog) {}

protected:
  bool command(ICommandEvent& event) override;

private:
  FileDialog* dialog_;
};

// The file-type box.
class FileDialogSelectHandler : public ISelectHandler {
public:
  explicit FileDialogSelectHandler(FileDialog* dialog) : dialog_(dialog) {}

protected:
  bool selected(IControlEvent& event) override;

private:
  FileDialog* dialog_;
};

// Selection changes and enter in both containers.
class FileDialogCnrHandler : public ICnrHandler {
public:
  explicit FileDialogCnrHandler(FileDialog* dialog) : dialog_(dialog) {}

protected:
  bool selectedChanged(ICnrEmphasisEvent& event) override;
  bool enter(ICnrEnterEvent& event) override;

private:
  FileDialog* dialog_;
};

// Pop-up menus of both containers.
class FileDialogMenuHandler : public ICnrMenuHandler {
public:
  explicit FileDialogMenuHandler(FileDialog* dialog) : dialog_(dialog) {}

protected:
  bool makePopUpMenu(IMenuEvent& event) override;

private:
  FileDialog* dialog_;
};

// The file container's owner drawing: icons, texts, details cells and
// backgrounds go to the dialog (FileDialogDrawing.cpp); titles are the
// container's.
class FileDialogCnrDrawHandler : public ICnrDrawHandler {
public:
  explicit FileDialogCnrDrawHandler(FileDialog* dialog) : dialog_(dialog) {}

protected:
  bool drawIcon(ICnrDrawItemEvent& event) override;
  bool drawText(ICnrDrawItemEvent& event) override;
  bool drawDetailsItem(ICnrDrawItemEvent& event) override;
  bool drawBackground(ICnrDrawBackgroundEvent& event) override;

private:
  FileDialog* dialog_;
};

// Walks a container for the first object whose display text is exactly
// `wanted` (bytes compared, case counts).
class ItemTextFinder {
public:
  explicit ItemTextFinder(const IString& wanted) : wanted_(wanted) {}
  // True when `object` is the one wanted: it is recorded and the walk stops.
  bool operator()(IContainerObject* object);
  // Applies the finder to every object of `container` in order.
  IContainerObject* find(const IContainerControl& container);
  IContainerObject* found() const { return found_; }

private:
  IString wanted_;
  IContainerObject* found_ = nullptr;
};

class FileDialog : public IFrameWindow, public PreviewCancel {
public:
  static constexpr uint32_t kFrameId = 4374;
  static constexpr uint32_t kClientId = 32776;
  static constexpr ISize kClientSize{700, 500};
  // The file container's width in view 2; the preview pane takes the rest.
  static constexpr int32_t kPreviewViewWidth = 200;
  enum ViewType : uint8_t { iconView = 0, detailsView = 1, previewView = 2 };

  // Raises IAccessError when an event semaphore cannot be made, and what
  // the resource library raises for a missing text or bitmap.
  FileDialog(IWindow* parent, IWindow* owner, const FileDialogInfo& info);
  ~FileDialog() override;

  // The open dialog, or null.
  static FileDialog* currentDialog() { return current_; }

  // Writes the six layout keys.
  void saveLayout();
  // Reads the layout keys, the backgrounds and the text colours.
  void restoreLayout();
  // Re-layout after the frame or the file canvas changed size; false.
  bool handleResize(IResizeEvent& event);

  // ---------------------------------------------- layout arithmetic
  // The lines of the file-type box and the one selected. Open mode: the
  // whole mask list, then each mask in upper case; save as: the masks
  // alone, with the last one matching the upper-cased `initialName` (or
  // `documentMask` when that is empty) selected, else the first. `masks`
  // holds each line's mask as the list gives it, in its own case.
  struct FileTypeLines {
    std::vector<IString> lines;
    std::vector<IString> masks;
    int32_t selected = 0;
  };
  static FileTypeLines fileTypeLines(const IString& masks, const IString& initialName,
                                     const IString& documentMask, bool saveAs);
  // A stored frame rectangle made to fit the desktop: too wide or too high
  // takes the desktop's whole size, and a far edge or a corner beyond the
  // desktop moves the frame inside.
  static IRectangle fitToDesktop(const IRectangle& stored, const ISize& desktop);
  // The controls that follow the client's size.
  struct ClientLayout {
    IRectangle splitter;
    int32_t fileNameWidth;
    IPoint folderButtonBar;
    IPoint viewButtonBar;
  };
  static ClientLayout clientLayout(const ISize& client);
  // The file container and the preview pane within the file canvas.
  struct FileCanvasLayout {
    IRectangle fileContainer;
    IRectangle previewPane;  // empty outside view 2
  };
  static FileCanvasLayout fileCanvasLayout(uint8_t viewType, const ISize& canvas);

  // ---------------------------------------------- state
  uint8_t viewType() const { return viewType_; }
  uint8_t mode() const { return mode_; }
  const IString& resultPath() const { return resultPath_; }
  const IString& currentFolder() const { return currentFolder_; }
  const IString& startFolder() const { return startFolder_; }
  const IString& titlePrefix() const { return titlePrefix_; }
  HBITMAP backgroundBitmap() const { return backgroundBitmap_; }
  HBITMAP titleBackgroundBitmap() const { return titleBackgroundBitmap_; }
  const IColor& iconTextColor() const { return iconTextColor_; }
  const IColor& shadowTextColor() const { return shadowTextColor_; }
  PreviewCallback previewCallback() const { return previewCallback_; }

  // ---------------------------------------------- folder reading (FolderReader.cpp)
  // Posted by the folder reader: a record is pending, sort, reading done;
  // 0x200F follows a view command.
  static constexpr uint32_t kItemsPending = 0x200D;
  static constexpr uint32_t kSortItems = 0x200E;
  static constexpr uint32_t kViewChanged = 0x200F;
  static constexpr uint32_t kReadingDone = 0x2010;
  // The folder that stands for the drives (the mount list).
  static const IString& drivesFolder();
  // Records taken from the pending list at a time; a delivery takes
  // several while its time slice lasts, and the rest follow with a
  // further 0x200D.
  static constexpr std::size_t kDeliveryBatch = 64;

  // Makes `folder` current, empties the container and starts the reader;
  // records it in the history when asked. An empty folder does nothing.
  void showFolder(const IString& folder, bool record = true);
  // Cancels a running reader, joins it and drops the records it left.
  void stopReader();
  // Joins a running reader without cancelling it; its records stay.
  void waitForReader();
  bool isReaderBusy() const { return readerBusy_.load() != 0; }
  std::size_t pendingCount();
  // Builds pending records into the file container, as many as a short
  // time slice allows.
  void deliverPendingItems();
  bool handleUserMessage(IEvent& event);
  // Sorts the file container by key 1 to 8.
  void sortItems(uint8_t key);
  uint8_t sortKey() const { return sortKey_; }
  IContainerControl& fileContainer() { return fileContainer_; }
  std::vector<FileItem*> fileItems() const;

  void historyBack();
  void historyForward();
  // n > 0: up to n steps older; n < 0: up to -n steps newer.
  void historyGo(int32_t steps);
  // The folders before (nearest first) and after the current one.
  std::vector<IString> olderFolders() const;
  std::vector<IString> newerFolders() const;
  bool isBackEnabled() const { return backButton_.isEnabled(); }
  bool isForwardEnabled() const { return forwardButton_.isEnabled(); }
  void showParentFolder();
  void showDrives();
  // "HomeDir" of the settings, else $HOME, else nothing.
  void showHomeFolder();
  // The file's folder, with its long name in the file-name field (its file
  // name when the long name cannot be read); the file's item is selected
  // when the reader delivers it. Empty: the current directory.
  void showInitialFile(const IString& initialName);

  // ---------------------------------------------- preview (FilePreviewPane.cpp)
  // Cancels and joins a running preview, then makes one of `path`.
  void startPreview(const IString& path);
  // True once after the running preview was asked to stop.
  bool isCancelRequested() const override;
  HBITMAP previewBitmap() const { return previewBitmap_; }
  // Drops the kept preview (view change, a folder selected).
  void clearPreview();
  // Where a cx x cy bitmap goes in a w x h pane: lower-left and upper-right
  // corners, both inclusive. It is centred when it fits, else shrunk to the
  // pane keeping its proportions.
  struct PreviewTarget {
    int32_t x0, y0, x1, y1;
    friend bool operator==(const PreviewTarget&, const PreviewTarget&) = default;
  };
  static PreviewTarget previewTarget(int32_t cx, int32_t cy, int32_t w, int32_t h);
  // White with a pale grey diagonal hatch over `rect`, then the kept
  // bitmap fitted into the pane.
  void drawPreview(HPS ps, const IRectangle& rect);

  // ---------------------------------------------- commands (FileDialogCommands.cpp)
  // Pop-up menus of the file container and the short-cut pane; the history
  // menus of the back and forward buttons.
  static constexpr uint32_t kFileMenu = 7936;
  static constexpr uint32_t kSortMenu = 7955;
  static constexpr uint32_t kPlaceMenu = 7968;
  static constexpr uint32_t kBackMenu = 8080;
  static constexpr uint32_t kForwardMenu = 8096;
  // Entries a history menu lists at most.
  static constexpr uint32_t kHistoryEntries = 5;
  // What a command does to a running folder reader first.
  enum class ReaderRule : uint8_t { none, stop, wait, waitWithSource };
  static ReaderRule readerRule(uint32_t commandId);

  // Every command is consumed except OK (1) with a name that is not
  // accepted; OK and Cancel end the modal run with 1 and 2.
  bool handleCommand(ICommandEvent& event);
  // Takes the typed name as resultPath: open mode any name, save as a name
  // of a known kind, its extension completed from the file type. The name
  // is relative to the current folder unless absolute, is normalised, and a
  // shadow stands for its target. A path too long for a picture's name is
  // refused with message 2.
  bool acceptFile();
  bool enterItem(ICnrEnterEvent& event);
  void selectionChanged(ICnrEmphasisEvent& event);
  void fileTypeChanged();
  bool makePopUpMenu(IMenuEvent& event, IContainerObject* object);
  void showBackList(ICommandEvent& event);
  void showForwardList(ICommandEvent& event);
  // The pop-up menu for `object` (null: the background) of `container`
  // with its entries' states, not shown; null where no menu belongs. The
  // caller owns it.
  IPopUpMenu* buildPopUpMenu(IContainerControl& container, IContainerObject* object);
  // The back (or forward) list, not shown; null when it would be empty.
  IPopUpMenu* buildHistoryMenu(bool back);

  // A candidate file path without "." and ".." components or doubled
  // separators; ".." after a symbolic link leaves the folder it leads to.
  static IString normalisedPath(const IString& path);
  // What a chain of shadows ends in (the path itself when it is none);
  // empty for a loop or a chain longer than the desktop follows.
  static IString shadowTarget(const IString& path);

  IComboBox& fileTypeCombo() { return fileTypeCombo_; }
  ICanvas& previewPane() { return previewPane_; }
  FileButton& viewButton(uint8_t viewType);
  FileButton& miniIconButton() { return miniIconButton_; }
  FileItem* cursorItem() const { return cursorItem_; }
  PlaceItem* menuItem() const { return menuItem_; }

protected:
  // Ends the folder reader as the rule says.
  virtual void endReader(ReaderRule rule);

public:
  // ---------------------------------------------- file operations (FileOperations.cpp)
  // The answer of the conflict dialog of copy and move: OK with the choice
  // made, or cancelled.
  struct ConflictAnswer {
    bool accepted = false;
    bool useNewName = true;
    IString newName;
  };
  // Asks what to do about `fileName`, which exists in the target folder.
  using ConflictAsker = std::function<ConflictAnswer(FileDialog& dialog, const IString& fileName)>;
  // Tests answer the conflict dialog; an empty function brings it back.
  void setConflictAskerForTesting(ConflictAsker asker) { conflictAsker_ = std::move(asker); }

  // The copy source: a file taken in one folder and copied or moved into
  // the folder shown, perhaps another.
  bool hasCopySource() const { return hasCopySource_ != 0; }
  const IString& copySourcePath() const { return copySourcePath_; }
  void setCopySource(const IString& path);
  void forgetCopySource();

  // Copy or move the copy source into currentFolder, through the conflict
  // dialog while the name exists there. Any failure, a replace onto the
  // source itself and a cancelled conflict raise IAccessError: message 22
  // for a copy, 23 for a move. A replace never loses the file replaced
  // before the new one is in place.
  void copyFile();
  void moveFile();
  // Ask message 28 (naming the item, or giving the number) and move the
  // objects to the trash; a shadow is deleted itself, never its target, and
  // a drive never. An item leaves the container only when its object went;
  // each failure is shown (message 21 with the call).
  void deleteObject(FileItem* item);
  void deleteSelectedObjects();
  void deleteObjects(const std::vector<FileItem*>& items);
  // A folder named string 6752, or string 6752 + "(n)" while an item shows
  // that text, in currentFolder; its name is then open for editing. A
  // refusal is shown.
  void createFolder();
  // A short-cut entry for a folder or a drive: a shadow in the short-cut
  // folder and an entry at the end of the place container. Files get
  // nothing; a refusal is shown and adds nothing.
  void createShortcut(FileItem* item);
  // The same for a folder or drive at `path` shown as `text` (a drive by
  // its object when it has one), for a drop on the place container too.
  // False when refused.
  bool addShortcut(const IString& text, const IString& path, bool drive, HOBJECT driveObject = 0);
  // Deletes the shadow of menuItem (or of `item`) and then its entry; the
  // folder it stands for stays. A refusal is shown and keeps the entry.
  void deleteShortcut();
  void deleteShortcut(PlaceItem* item);
  // Renames the item's object to `title` and then takes over its new path
  // and display text. Raises IAccessError (message 21 with the call).
  void renameObject(FileItem& item, const IString& title);
  // In-place editing of the file container (FileDialogCnrEditHandler).
  void beginRename(ICnrBeginEditEvent& event);
  void finishRename(ICnrEndEditEvent& event);
  bool isRenameAllowed() const { return renameAllowed_; }
  // The key filters of fileNameField and the in-place editor: \ < > : " / |
  // are swallowed; in the editor Esc refuses the rename and the main Enter
  // key is swallowed. True when consumed.
  bool handleVirtualKey(IKeyboardEvent& event);
  bool handleCharacter(IKeyboardEvent& event);
  // What KeyboardHandler<FileDialog> calls.
  bool virtualKeyPress(IKeyboardEvent& event) { return handleVirtualKey(event); }
  bool characterKeyPress(IKeyboardEvent& event) { return handleCharacter(event); }
  // One name within a folder: valid, not empty, ".", "..", and without
  // control characters.
  static bool isSingleNameComponent(const IString& name);
  IContainerControl& placeContainer() { return placeContainer_; }
  IEntryField& fileNameField() { return fileNameField_; }

private:
  struct Transfer;
  void transferFile(const Transfer& transfer);
  // Destroys one item's object; false (after showing why) when refused.
  bool destroyItemObject(FileItem& item);
  void attachFileOperationHandlers();
  void detachFileOperationHandlers();
  ConflictAsker conflictAsker_;
  FileDialogCnrEditHandler editHandler_{this};
  KeyboardHandler<FileDialog> keyHandler_{this};

public:
  // ---------------------------------------------- item drawing (FileDialogDrawing.cpp)
  // Each answers true when it drew the part, false to leave it to the
  // container (another window, no object or column).
  bool drawIcon(ICnrDrawItemEvent& event);
  bool drawText(ICnrDrawItemEvent& event);
  bool drawDetailsItem(ICnrDrawItemEvent& event);
  bool drawBackground(ICnrDrawBackgroundEvent& event);
  // A tile of a bw x bh bitmap over an area: the bitmap itself when it
  // fits, else shrunk with its proportions kept to the area's size in its
  // more oversized direction; never smaller than 1 x 1.
  static ISize tileSize(const ISize& bitmap, const ISize& area);
  // The tiles that cover `clip` within `area`, laid on a lattice anchored
  // at `origin`, bottom row first, each row from the left. None for an
  // empty area or clip.
  static std::vector<IRectangle> tileRectangles(const ISize& bitmap, const IRectangle& area,
                                                const IRectangle& clip, const IPoint& origin);
  // Fills the clip part of `area` with the bitmap tiled (stretched into
  // each tile), or with white without a bitmap.
  static void tileBitmap(IGraphicContext& context, HBITMAP bitmap, const IRectangle& area, const IRectangle& clip,
                         const IPoint& origin);
  // Tints the (w + 1) x (h + 1) block at `point` two thirds towards
  // `colour`, with a light top and left edge and a dark bottom and right
  // one. Raises IAccessError naming "GpiQueryBitmapBits" when the block
  // cannot be read.
  static void tintRectangle(IGraphicContext& context, const IPoint& point, const ISize& size, const IColor& colour);
  // The size column's text: empty for 0, else the number in the current
  // locale's grouping without decimals or currency.
  static IString sizeText(uint64_t size);
  // What a text or number column of the details view shows for `object`.
  static IString detailsText(const IContainerObject& object, const IContainerColumn& column);
  // A ".bmp" file (any case) behind the items (which 0) or the details
  // column titles (1): loaded, then kept in the settings. A file that does
  // not load raises IAccessError naming "GpiLoadBitmap" and changes
  // nothing. Other paths change nothing. The container is refreshed.
  void setBackground(const IString& path, uint8_t which);
  void clearBackground(uint8_t which);

private:
  // Selected emphasis, plain or over a background; white otherwise.
  void fillOrTint(IGraphicContext& context, const IRectangle& rect, bool selected, bool overBackground);
  int32_t iconSide(const IRectangle& itemRect) const;
  void drawItemIcon(HPS ps, const IContainerObject& object, const IPoint& at);
  bool inRightHalf(const IContainerColumn* column) const;
  // The details view's area for tiling one half or its titles, in window
  // coordinates.
  IRectangle detailsPartArea(bool rightHalf, bool titles) const;

  FileDialogCnrDrawHandler drawHandler_{this};

public:
  // An entry that one of the reader's walks found (FolderReader.cpp).
  struct FoundEntry;

private:
  // Ends the reader quietly.
  struct Exception {};
  void readerMain();
  // `links`: the folder's symbolic links in name order, which these
  // walks leave out.
  void readSubfolders(const IString& folder, const std::vector<IString>& links);
  void readFiles(const IString& folder, const IString& mask, const std::vector<IString>& links);
  // Walks `finder` on this thread, appending what it finds as records of
  // `kind` (appendFound); a failed search ends the reading.
  void readWalk(FileFinder& finder, uint8_t kind, const std::vector<IString>& links);
  // Appends the entries of a walk as records of `kind`, leaving out
  // `links` and polling readerCancel after each; ends the reading at an
  // entry that a stopped walk left uncompleted.
  void appendFound(std::vector<FoundEntry>& block, uint8_t kind, const std::vector<IString>& links);
  // The folder's symbolic links, each followed to a folder or a file whose
  // extension is in `masks` (lower case).
  void readDesktopObjects(const std::vector<IString>& links, const IString& masks);
  void readDrives();
  // Appends the record with what the reader found out about its file or
  // folder (nothing for a drive), then posts 0x200D.
  void appendPending(const PendingItem& item, const ItemStatus& status = {});
  // A reading that ends without 0x2010: one more 0x200D delivers what the
  // pacing of deliveries held back (after a cancel there is nothing).
  void endReadingEarly();
  void pollReaderCancel();
  // The folder failed a search step of the reader (reader thread); the
  // dialog shows it once (message 21 with the call) after the records.
  void noteReadFailure(const char* call, uint32_t code);
  void showReadFailure();
  void joinReader(bool cancel);
  void addHistory(const IString& folder);
  void showHistoryFolder();
  void updateHistoryButtons();

  void buildPreview(uint64_t request, IString path);
  void takePreview(uint64_t request, HBITMAP bitmap);
  friend class FileDialogPreviewPaintHandler;
  bool paintPreview(IPaintEvent& event);
  void stopPreview();

  FileDialogUserMessageHandler userMessageHandler_{this};
  struct ReadItem {
    PendingItem item;
    ItemStatus status;
  };
  std::deque<ReadItem> pendingItems_;
  // The folder being read, watched for entries that vanish before they are
  // delivered (main thread).
  FolderWatch folderWatch_;
  // Whether the object of a record read is still there; `folderPrefix`:
  // the folder read and "/".
  bool stillThere(const PendingItem& item, const std::string& folderPrefix) const;
  // Selects the initial file's item when it is among those delivered.
  void selectInitialFile(const std::vector<IContainerObject*>& delivered);
  std::thread reader_;
  std::vector<IString> history_;
  std::size_t historyCurrent_ = 0;
  std::thread preview_;
  // Requests are numbered; an image of an earlier one is dropped.
  std::atomic<uint64_t> previewRequest_{0};
  // Cleared by the destructor: images handed over after it are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  FileDialogPreviewPaintHandler previewPaintHandler_{this};

private:
  void fillFileTypeCombo(const FileDialogInfo& info);
  // The mask of the selected file-type line in its own case; empty when
  // none is selected.
  IString selectedMask() const;
  void placeControls(const ISize& client);
  void layoutFileCanvas(const ISize& canvas);
  // Presses one view button, releases the other two and shows its view.
  void showView(uint8_t viewType);
  void fillShortcutPane();
  // Adds an entry for the folder that the shadow `link` leads to; the
  // same target twice in a row is listed once.
  void readShortcut(const IString& link, IString& lastTarget);
  // The folder the dialog starts in: the initial file's in save-as mode,
  // else the current directory.
  IString firstFolder(const FileDialogInfo& info) const;
  void showCurrentDirectory();

  ITitle title_;
  ICanvas client_;
  ISetCanvas folderButtonBar_;
  FileButton startFolderButton_;
  FileButton backButton_;
  FileButton forwardButton_;
  FileButton parentFolderButton_;
  FileButton drivesButton_;
  FileButton homeButton_;
  FileButton newFolderButton_;
  ISetCanvas viewButtonBar_;
  FileButton iconViewButton_;
  FileButton detailsViewButton_;
  FileButton previewViewButton_;
  FileButton miniIconButton_;
  ISplitCanvas splitter_;
  IContainerControl placeContainer_;
  ICanvas fileCanvas_;
  IContainerControl fileContainer_;
  ICanvas previewPane_;
  IStaticText fileNameLabel_;
  IEntryField fileNameField_;
  IStaticText fileTypeLabel_;
  ComboBox fileTypeCombo_;
  // The masks of fileTypeCombo_'s lines as the caller gave them.
  std::vector<IString> fileTypeMasks_;
  IPushButton okButton_;
  IPushButton cancelButton_;
  IPushButton optionButton_;
  FileDialogResizeHandler resizeHandler_;
  FileDialogScrollHandler scrollHandler_;
  IString resultPath_;
  IString currentFolder_;
  IString startFolder_;
  IString titlePrefix_;
  uint8_t mode_;
  int32_t hasCopySource_ = 0;
  IString copySourcePath_;
  uint8_t sortKey_ = 0;
  HBITMAP backgroundBitmap_ = nullptr;
  HBITMAP titleBackgroundBitmap_ = nullptr;
  bool renameAllowed_ = false;
  IColor iconTextColor_{IColor::black};
  IColor shadowTextColor_{IColor::black};
  FileItem* cursorItem_ = nullptr;
  PlaceItem* menuItem_ = nullptr;
  HBITMAP previewBitmap_ = nullptr;
  IString readFolder_;
  IString readMasks_;
  // The initial file, selected once its item is delivered (GUI thread).
  IString initialFile_;
  IString previewFile_;
  EventSemaphore readerCancel_;
  // Set with readerCancel_ by a stop: the searches on the reader's behalf
  // give up without completing the entries they hold.
  std::atomic<bool> stopWalks_{false};
  EventSemaphore previewCancel_;
  uint8_t viewType_ = iconView;
  PreviewCallback previewCallback_;
  std::mutex itemLock_;
  // Under itemLock_: why the folder ended the reading, null while it has not.
  const char* readFailedCall_ = nullptr;
  uint32_t readFailureCode_ = 0;
  std::atomic<int32_t> readerBusy_{0};
  // True until the reader posts its last event; deliveries are paced
  // meanwhile (lastDelivery_, GUI thread).
  std::atomic<bool> readerAtWork_{false};
  std::chrono::steady_clock::time_point lastDelivery_{};

  // ---------------------------------------------- commands (FileDialogCommands.cpp)
  void attachCommandHandlers();
  void detachCommandHandlers();
  // resultPath after the 256-byte check; saves the layout.
  bool takeResult(const IString& path);
  void viewCommand(uint8_t viewType);
  void showItemFolder(IString path);
  IPopUpMenu* loadPopUpMenu(uint32_t menuId, IWindow& owner);
  FileDialogCommandHandler commandHandler_{this};
  FileDialogSelectHandler selectHandler_{this};
  FileDialogCnrHandler cnrHandler_{this};
  FileDialogMenuHandler menuHandler_{this};
  FileItemProvider fileItemProvider_{this};
  PlaceItemProvider placeItemProvider_{this};

  static FileDialog* current_;
};
