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
#include <cstdint>
#include <mutex>
#include <vector>

#include "filedialog/EventSemaphore.h"
#include "filedialog/FileButton.h"
#include "filedialog/FileDialogInfo.h"
#include "panels/ComboBox.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IContainerControl.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/ISetCanvas.h"
#include "platform/ui/ISplitCanvas.h"
#include "platform/ui/IStaticText.h"
#include "platform/ui/ITitle.h"

class FileDialog;
class FileItem;
class IThread;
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

class FileDialog : public IFrameWindow {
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
  // `documentMask` when that is empty) selected, else the first.
  struct FileTypeLines {
    std::vector<IString> lines;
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

private:
  void fillFileTypeCombo(const FileDialogInfo& info);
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
  // Makes `folder` the folder shown.
  void showFolder(const IString& folder);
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
  IThread* readerThread_ = nullptr;
  IThread* previewThread_ = nullptr;
  IString readFolder_;
  IString readMasks_;
  IString previewFile_;
  EventSemaphore readerCancel_;
  EventSemaphore previewCancel_;
  uint8_t viewType_ = iconView;
  PreviewCallback previewCallback_;
  std::mutex itemLock_;
  int32_t readerBusy_ = 0;

  static FileDialog* current_;
};
