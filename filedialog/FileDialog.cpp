/*
 * Builds the file dialog's window, arranges its controls, restores and saves its layout, and fills
 * the short-cut pane. The static layout functions compute rectangles and list lines from their
 * arguments alone; the member functions apply the results to the controls. The constructor runs in
 * a fixed order: containers and columns, stored layout, handlers, first folder, and the command
 * handlers last. viewType_ links the view buttons, the container's view and the split of the file
 * canvas, so a change of view also needs a new canvas layout. The destructor stops the commands
 * and both threads before it frees what they could use.
 */
#include "filedialog/FileDialog.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "app/AppModel.h"
#include "filedialog/PlaceItem.h"
#include "imagestore/Vore.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/BitmapResource.h"
#include "platform/shell/SystemColor.h"
#include "platform/system/DosFind.h"
#include "platform/ui/IContainerColumn.h"

FileDialog* FileDialog::current_ = nullptr;

namespace {
constexpr IWindow::Style kFrameStyle = IFrameWindow::sizingBorder | IFrameWindow::titleBar | IFrameWindow::systemMenu;
const IColor kPaleGrey(204, 204, 204);
const IColor kWhite(255, 255, 255);

// A child at (x, y) of its parent, width and height.
IString resourceText(uint32_t id) { return userResourceLibrary().loadString(id); }

IString upperCased(IString text) { return text.upperCase(); }

IString currentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? IString(buffer) : IString("/");
}

// The six details columns. Columns 3 to 6 show fields of the file items;
// other objects show nothing there.
template <class Field>
IContainerColumn::StringOf fileItemText(Field field) {
  return [field](const IContainerObject& object) {
    const auto* item = dynamic_cast<const FileItem*>(&object);
    return item ? (item->*field)() : IString();
  };
}

void addDetailsColumns(IContainerControl& container) {
  auto* title = new IContainerColumn(IContainerColumn::textData);
  title->enableDataUpdate();
  struct Column {
    uint32_t heading;
    IContainerColumn* column;
  };
  // The order here is the order of the columns on the screen, which is not that of the heading
  // ids: size (6689) comes after extension (6691).
  const Column all[] = {
      {6686, new IContainerColumn(IContainerColumn::iconData)},
      {6687, title},
      {6688, IContainerColumn::forString(fileItemText(&FileItem::name))},
      {6691, IContainerColumn::forString(fileItemText(&FileItem::extension))},
      {6689, IContainerColumn::forNumber([](const IContainerObject& object) {
         const auto* item = dynamic_cast<const FileItem*>(&object);
         const uint64_t size = item ? item->size() : 0;
         // The number column takes 32 bits. A file of 5 GiB is therefore given as 4294967295,
         // where a plain cast would wrap it to 1073741824.
         return size > UINT32_MAX ? uint32_t{UINT32_MAX} : static_cast<uint32_t>(size);
       })},
      {6690, IContainerColumn::forString(fileItemText(&FileItem::dateText))},
  };
  for (const Column& c : all) {
    c.column->setHeadingText(resourceText(c.heading));
    c.column->showSeparators(true, true);
    if (c.heading == 6689) c.column->setJustification(IContainerColumn::right);
    container.addColumn(c.column);
  }
  container.setDetailsViewSplit(title, FileDialog::kPreviewViewWidth);
}
}  // namespace

// ---------------------------------------------------------------- handlers

bool FileDialogResizeHandler::windowResize(IResizeEvent& event) {
  return guardHandler("FileDialogResizeHandler::windowResize(IResizeEvent&)", false,
                      [&] { return dialog_->handleResize(event); });
}

bool FileDialogScrollHandler::dispatchHandlerEvent(IEvent& event) {
  return guardHandler("FileDialogScrollHandler::dispatchHandlerEvent(IEvent&)", false,
                      [&] { return IScrollHandler::dispatchHandlerEvent(event); });
}

// ---------------------------------------------------------------- layout arithmetic

FileDialog::FileTypeLines FileDialog::fileTypeLines(const IString& masks, const IString& initialName,
                                                    const IString& documentMask, bool saveAs) {
  FileTypeLines result;
  if (!saveAs) {
    result.lines.push_back(masks);
    result.masks.push_back(masks);
  }
  // Name and masks are both upper-cased before they are compared, so "photo.jpg" matches "*.JPG"
  // and "*.jpg" alike.
  const IString pattern = upperCased(initialName.isEmpty() ? documentMask : initialName);
  int32_t matched = 0;
  int32_t number = 0;
  const std::string& text = masks.str();
  std::size_t start = 0;
  // Splits the list at each ';'. An empty mask ends the loop, so an empty list gives no mask and a
  // trailing ';' adds no blank line.
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    if (end == start) break;
    result.masks.emplace_back(text.substr(start, end - start));
    const IString token = upperCased(result.masks.back());
    result.lines.push_back(token);
    if (matchesFileMask(token, pattern)) matched = number;
    ++number;
    start = end + 1;
  }
  result.selected = saveAs ? matched : 0;
  return result;
}

IRectangle FileDialog::fitToDesktop(const IRectangle& stored, const ISize& desktop) {
  int32_t x = stored.minX();
  int32_t y = stored.minY();
  int32_t width = stored.width();
  int32_t height = stored.height();
  // One side that is too large resets both. A frame of 2000 x 600 on a desktop of 1024 x 768
  // becomes 1024 x 768, and the steps below then move it to (0, 0).
  if (width > desktop.width() || height > desktop.height()) {
    width = desktop.width();
    height = desktop.height();
  }
  // The width no longer exceeds the desktop here, so the difference cannot be negative. A frame
  // 300 wide at x = 900 on a desktop of 1024 moves to 724.
  if (x + width > desktop.width()) x = desktop.width() - width;
  if (y + height > desktop.height()) y = desktop.height() - height;
  // A corner below or left of the desktop would hide the title bar or the
  // frame's buttons.
  x = std::max(x, 0);
  y = std::max(y, 0);
  return placedRect(x, y, width, height);
}

// For the initial client of 700 x 500 this gives the splitter 680 x 360 at (10, 100), a name field
// 570 wide and both bars at y = 470. The folder bar's five plain and two drop-down buttons take 5
// * 24 + 2 * 36 = 192, so it ends at 202, clear of the view bar at 244.
FileDialog::ClientLayout FileDialog::clientLayout(const ISize& client) {
  const int32_t w = client.width();
  const int32_t h = client.height();
  return ClientLayout{placedRect(10, 100, w - 20, h - 140), w - 130, IPoint(10, h - 30), IPoint(244, h - 30)};
}

FileDialog::FileCanvasLayout FileDialog::fileCanvasLayout(uint8_t viewType, const ISize& canvas) {
  // Outside the preview view the container fills the canvas. In it, a canvas 500 wide is split
  // into 200 for the container and 300 for the pane.
  if (viewType != previewView) return FileCanvasLayout{IRectangle(canvas), IRectangle()};
  return FileCanvasLayout{placedRect(0, 0, kPreviewViewWidth, canvas.height()),
                          placedRect(kPreviewViewWidth, 0, canvas.width() - kPreviewViewWidth, canvas.height())};
}

// ---------------------------------------------------------------- construction

FileDialog::FileDialog(IWindow* parent, IWindow* owner, const FileDialogInfo& info)
    : IFrameWindow(kFrameId, parent, owner, kFrameStyle),
      title_(this),
      client_(kClientId, this, this, IRectangle(kClientSize)),
      folderButtonBar_(4999, &client_, &client_, placedRect(10, 470, 200, 24)),
      startFolderButton_(5004, &folderButtonBar_, &folderButtonBar_, FileButton::pushButton),
      backButton_(5015, &folderButtonBar_, &folderButtonBar_, FileButton::dropDownButton, 5016),
      forwardButton_(5017, &folderButtonBar_, &folderButtonBar_, FileButton::dropDownButton, 5018),
      parentFolderButton_(5000, &folderButtonBar_, &folderButtonBar_, FileButton::pushButton),
      drivesButton_(5001, &folderButtonBar_, &folderButtonBar_, FileButton::pushButton),
      homeButton_(5002, &folderButtonBar_, &folderButtonBar_, FileButton::pushButton),
      newFolderButton_(5003, &folderButtonBar_, &folderButtonBar_, FileButton::pushButton),
      viewButtonBar_(4976, &client_, &client_, placedRect(210, 470, 100, 24)),
      iconViewButton_(4996, &viewButtonBar_, &viewButtonBar_, FileButton::viewButton),
      detailsViewButton_(4997, &viewButtonBar_, &viewButtonBar_, FileButton::viewButton),
      previewViewButton_(4998, &viewButtonBar_, &viewButtonBar_, FileButton::viewButton),
      miniIconButton_(4995, &viewButtonBar_, &viewButtonBar_, FileButton::toggle),
      splitter_(4977, &client_, &client_, placedRect(10, 100, 680, 360)),
      placeContainer_(4978, &splitter_, &client_, placedRect(10, 100, 190, 390)),
      fileCanvas_(4979, &splitter_, &client_, placedRect(210, 100, 380, 390)),
      fileContainer_(4980, &fileCanvas_, &client_, placedRect(0, 0, 380, 390)),
      previewPane_(4981, &fileCanvas_, &client_, placedRect(200, 0, 180, 390), IWindow::clipChildren),
      fileNameLabel_(4985, &client_, &client_, placedRect(10, 75, 100, 20)),
      fileNameField_(4982, &client_, &client_, placedRect(120, 75, 570, 15)),
      fileTypeLabel_(4986, &client_, &client_, placedRect(10, 45, 100, 20)),
      fileTypeCombo_(4983, &client_, &client_, placedRect(120, -65, 200, 130)),
      okButton_(1, &client_, &client_, placedRect(170, 10, 100, 30), IWindow::visible | IPushButton::defaultButton),
      cancelButton_(2, &client_, &client_, placedRect(300, 10, 100, 30)),
      optionButton_(4984, &client_, &client_, placedRect(430, 10, 100, 30)),
      resizeHandler_(this),
      mode_(static_cast<uint8_t>(info.mode)),
      previewCallback_(info.previewCallback) {
  // The controls are constructed in the order in which the class declares them, which puts every
  // parent before its children. Keep that order when adding a control, since a child is handed its
  // parent's address at construction.
  setClient(&client_);
  placeContainer_.showNameView();
  placeContainer_.setBackgroundColor(kWhite);
  placeContainer_.setTitle(resourceText(6692));
  placeContainer_.showTitle();
  placeContainer_.showTitleSeparator();
  fileContainer_.enableDrawItem();
  fileContainer_.enableDrawBackground();
  fileContainer_.setBackgroundColor(kWhite);
  addDetailsColumns(fileContainer_);
  // From here on the containers own their objects, and the file container its columns too, which
  // is why those are created with new and not deleted one by one.
  placeContainer_.setDeleteObjectsOnClose();
  fileContainer_.setDeleteObjectsOnClose();
  fileContainer_.setDeleteColumnsOnClose();

  // currentDialog() answers this dialog from here on, while the rest of the construction is still
  // to run.
  current_ = this;

  setProgramFont(client_);
  IRectangle frame = frameRectFor(IRectangle(kClientSize));
  const ISize size = frame.size();
  const IRectangle ownerRect = owner ? owner->rect() : IRectangle(desktopSize());
  // Centres the frame over the owner, or over the desktop without one. With an owner at x = 100
  // that is 800 wide and a frame 710 wide, x is 100 + 400 - 355 = 145. A stored place replaces
  // this in restoreLayout.
  const IPoint corner(ownerRect.minX() + ownerRect.width() / 2 - size.width() / 2,
                      ownerRect.minY() + ownerRect.height() / 2 - size.height() / 2);
  moveSizeTo(IRectangle(corner, size));

  client_.setBackgroundColor(kPaleGrey);
  for (ISetCanvas* bar : {&folderButtonBar_, &viewButtonBar_}) {
    bar->setMargin(ISize(0, 0));
    bar->setPad(ISize(0, 0));
  }
  splitter_.setSplitWindowPercentage(&placeContainer_, 20);
  splitter_.setSplitWindowPercentage(&fileCanvas_, 80);

  // The field takes names of any length; the picture's limit on its file
  // name is checked when a name is accepted.
  fileNameLabel_.setText(resourceText(4985));
  fileTypeLabel_.setText(resourceText(4986));
  titlePrefix_ = resourceText(mode_ == 1 ? 6017 : 6016);
  fillFileTypeCombo(info);

  backButton_.disable();
  forwardButton_.disable();
  // Must come before restoreLayout, which shows the pane again when the preview view was stored.
  previewPane_.hide();
  restoreLayout();
  fillShortcutPane();

  // One handler serves the frame and the file canvas; handleResize tells them apart by the event's
  // window. It is attached after restoreLayout, so that function has to place the controls itself.
  resizeHandler_.handleEventsFor(this);
  resizeHandler_.handleEventsFor(&fileCanvas_);
  userMessageHandler_.handleEventsFor(this);
  previewPaintHandler_.handleEventsFor(&previewPane_);
  scrollHandler_.handleEventsFor(&fileContainer_);
  attachFileOperationHandlers();
  drawHandler_.handleEventsFor(&fileContainer_);
  // The split canvas has sized the file canvas before its handler came.
  layoutFileCanvas(fileCanvas_.size());

  show();
  refresh();

  startFolder_ = firstFolder(info);
  // Only save-as mode passes the initial name on. The title is set afterwards because it shows
  // currentFolder_, which showing the folder sets.
  showInitialFile(mode_ == 1 ? info.initialName : IString());
  title_.setObjectText(titlePrefix_ + currentFolder_);

  optionButton_.setText(resourceText(4984));
  okButton_.setText(resourceText(1));
  cancelButton_.setText(resourceText(2));
  setOpenFileDialog(this);

  // Attached last, so that a command finds the controls, the history and the first folder in
  // place.
  attachCommandHandlers();
}

FileDialog::~FileDialog() {
  // Commands go first, as one of them could start the reader or the preview again after it was
  // stopped. Both threads have to end before the bitmaps, the container objects and the members
  // they use go away.
  detachCommandHandlers();
  stopReader();
  stopPreview();
  setOpenFileDialog(nullptr);
  *alive_ = false;
  previewPaintHandler_.stopHandlingEventsFor(&previewPane_);
  userMessageHandler_.stopHandlingEventsFor(this);
  drawHandler_.stopHandlingEventsFor(&fileContainer_);
  scrollHandler_.stopHandlingEventsFor(&fileContainer_);
  detachFileOperationHandlers();
  resizeHandler_.stopHandlingEventsFor(&fileCanvas_);
  resizeHandler_.stopHandlingEventsFor(this);
  // The bitmaps are deleted after the paint and draw handlers are detached, so no drawing can
  // reach a deleted handle.
  if (previewBitmap_) GpiDeleteBitmap(previewBitmap_);
  placeContainer_.deleteAllObjects();
  fileContainer_.deleteAllObjects();
  if (backgroundBitmap_) GpiDeleteBitmap(backgroundBitmap_);
  if (titleBackgroundBitmap_) GpiDeleteBitmap(titleBackgroundBitmap_);
  // Leaves the pointer alone when another dialog has taken it over in the meantime.
  if (current_ == this) current_ = nullptr;
}

void FileDialog::fillFileTypeCombo(const FileDialogInfo& info) {
  const FileTypeLines lines = fileTypeLines(info.masks, info.initialName, resourceText(6663), mode_ == 1);
  for (const IString& line : lines.lines) fileTypeCombo_.addAsLast(line);
  // Both vectors have the same length and order, so the number of a line in the box is also the
  // index of its mask.
  fileTypeMasks_ = lines.masks;
  fileTypeCombo_.select(lines.selected);
}

IString FileDialog::selectedMask() const {
  const int32_t line = fileTypeCombo_.selection();
  // A negative selection means that no line is selected. The test comes before the cast to an
  // unsigned index, which would turn it into a huge number.
  return line >= 0 && std::size_t(line) < fileTypeMasks_.size() ? fileTypeMasks_[std::size_t(line)] : IString();
}

IString FileDialog::firstFolder(const FileDialogInfo& info) const {
  if (mode_ == 1 && !info.initialName.isEmpty()) {
    // Positions count from 1, and 0 means that there is no slash. "/home/a.bmp" has its last slash
    // at 6 and gives "/home"; "/a.bmp" has it at 1 and gives "/", not an empty text; "a.bmp" falls
    // through to the current directory.
    const std::size_t slash = info.initialName.lastIndexOf('/');
    if (slash == 1) return IString("/");
    if (slash > 1) return info.initialName.subString(1, slash - 1);
  }
  return currentDirectory();
}

void FileDialog::showCurrentDirectory() { showFolder(currentDirectory()); }

// ---------------------------------------------------------------- layout

void FileDialog::placeControls(const ISize& client) {
  const ClientLayout layout = clientLayout(client);
  // The splitter moves first because it sizes the file canvas, whose new size the next call reads.
  // OK, Cancel, Options and the labels keep their fixed places.
  splitter_.moveSizeTo(layout.splitter);
  layoutFileCanvas(fileCanvas_.size());
  fileNameField_.sizeTo(ISize(layout.fileNameWidth, fileNameField_.size().height()));
  folderButtonBar_.moveTo(layout.folderButtonBar);
  viewButtonBar_.moveTo(layout.viewButtonBar);
}

void FileDialog::layoutFileCanvas(const ISize& canvas) {
  const FileCanvasLayout layout = fileCanvasLayout(viewType_, canvas);
  fileContainer_.moveSizeTo(layout.fileContainer);
  if (viewType_ == previewView) previewPane_.moveSizeTo(layout.previewPane);
}

bool FileDialog::handleResize(IResizeEvent& event) {
  if (event.window() == this) {
    // The event carries the size of the whole frame, borders and title bar included, while the
    // layout is computed from the client area.
    placeControls(clientRectFor(IRectangle(event.newSize())).size());
  } else if (event.window() == &fileCanvas_) {
    layoutFileCanvas(event.newSize());
  }
  return false;
}

void FileDialog::showView(uint8_t viewType) {
  // The order must match ViewType, as the index is compared with the view type. setPressed changes
  // only the state, so each button that changes is refreshed, and the others are left alone to
  // avoid needless repainting.
  FileButton* buttons[] = {&iconViewButton_, &detailsViewButton_, &previewViewButton_};
  for (uint8_t n = 0; n < 3; ++n) {
    if (buttons[n]->isPressed() != (n == viewType)) {
      buttons[n]->setPressed(n == viewType);
      buttons[n]->refresh();
    }
  }
  viewType_ = viewType;
  if (viewType == detailsView) {
    fileContainer_.showDetailsView();
  } else if (viewType == previewView) {
    fileContainer_.showNameView();
  } else {
    fileContainer_.showFlowedNameView();
  }
  // Shows or hides the pane without sizing anything; the caller has to run layoutFileCanvas for
  // the new view, as the constructor does after restoreLayout.
  previewPane_.show(viewType == previewView);
}

void FileDialog::restoreLayout() {
  IProfile settings = theAppModel->openSettings();
  if (settings.containsKeyName("FileDialogViewType")) {
    const int32_t view = settings.integerWithKey("FileDialogViewType");
    // Values other than 0 and 1 are taken as the preview view, so the number from the settings is
    // never used as a view type unchecked.
    showView(view == 0 ? iconView : view == 1 ? detailsView : previewView);
  } else {
    fileContainer_.showFlowedNameView();
  }

  const char* placeKeys[] = {"FileDialogPosX", "FileDialogPosY", "FileDialogWidth", "FileDialogHeight"};
  // A stored place counts only when all four keys are there; otherwise the frame keeps its present
  // place and size. The rectangle is built from two corners, hence the sums of position and size.
  if (std::all_of(std::begin(placeKeys), std::end(placeKeys),
                  [&](const char* key) { return settings.containsKeyName(key); })) {
    const int32_t x = settings.integerWithKey("FileDialogPosX");
    const int32_t y = settings.integerWithKey("FileDialogPosY");
    const IRectangle stored(x, y, x + settings.integerWithKey("FileDialogWidth"),
                            y + settings.integerWithKey("FileDialogHeight"));
    const IRectangle frame = fitToDesktop(stored, desktopSize());
    moveSizeTo(frame);
    placeControls(clientRectFor(IRectangle(frame.size())).size());
  }

  // A missing key means large icons. The button and the container are set together so that they
  // agree.
  const bool mini = settings.containsKeyName("FileDialogIconType") &&
                    settings.integerWithKey("FileDialogIconType") != 0;
  miniIconButton_.setPressed(mini);
  miniIconButton_.refresh();
  fileContainer_.showMiniIcons(mini);

  struct Background {
    const char* key;
    HBITMAP* bitmap;
  };
  // The pointer to the member lets one loop serve both backgrounds. A missing key or file skips
  // that entry and leaves its bitmap as it was.
  for (const Background& b : {Background{"BackgroundBmp", &backgroundBitmap_},
                              Background{"BackgroundTitleBmp", &titleBackgroundBitmap_}}) {
    if (!settings.containsKeyName(b.key)) continue;
    const IString path = settings.elementWithKey(b.key);
    if (!objectExists(path)) continue;
    // A file that no longer decodes leaves the dialog without that
    // background; the key stays for the user to clear.
    HBITMAP loaded = loadBitmapFile(path);
    if (!loaded) continue;
    // The old bitmap is deleted only once the new one has loaded, so restoreLayout can run again
    // without leaking a handle or losing a picture that still works.
    if (*b.bitmap) GpiDeleteBitmap(*b.bitmap);
    *b.bitmap = loaded;
  }

  iconTextColor_ = WinQuerySysColor(SYSCLR_ICONTEXT);
  shadowTextColor_ = WinQuerySysColor(SYSCLR_SHADOWTEXT);
}

void FileDialog::saveLayout() {
  IProfile settings = theAppModel->openSettings();
  settings.addOrReplaceElementWithKey("FileDialogViewType",
                                      int32_t(viewType_ == detailsView || viewType_ == previewView ? viewType_ : 0));
  settings.addOrReplaceElementWithKey("FileDialogIconType", int32_t(fileContainer_.isMiniIconView() ? 1 : 0));
  // This is the frame's rectangle, not the client's; restoreLayout reads it back as such and
  // derives the client size from it.
  const IRectangle frame = rect();
  settings.addOrReplaceElementWithKey("FileDialogPosX", frame.minX());
  settings.addOrReplaceElementWithKey("FileDialogPosY", frame.minY());
  settings.addOrReplaceElementWithKey("FileDialogWidth", frame.width());
  settings.addOrReplaceElementWithKey("FileDialogHeight", frame.height());
}

// ---------------------------------------------------------------- short-cut pane

void FileDialog::fillShortcutPane() {
  if (!theAppModel) return;
  const IString folder = theAppModel->shortcutDirectory();
  DIR* dir = opendir(folder);
  if (!dir) return;
  std::vector<IString> links;
  while (dirent* entry = readdir(dir)) {
    // Skips just "." and ".."; other names that begin with a dot go on to readShortcut.
    if (entry->d_name[0] == '.' && (entry->d_name[1] == 0 || (entry->d_name[1] == '.' && entry->d_name[2] == 0)))
      continue;
    links.push_back(folder + "/" + entry->d_name);
  }
  closedir(dir);
  // readdir promises no order. Sorting by path fixes the order of the entries, and links to one
  // folder whose names are neighbours come together for the comparison in readShortcut.
  std::sort(links.begin(), links.end());
  IString lastTarget;
  for (const IString& link : links) readShortcut(link, lastTarget);
  if (!links.empty()) placeContainer_.refresh();
}

void FileDialog::readShortcut(const IString& link, IString& lastTarget) {
  struct stat status;
  // lstat looks at the entry itself, so plain files and folders in the short-cut folder are passed
  // over. A link that leads nowhere or in a circle makes realpath answer null and is dropped
  // without a message.
  if (lstat(link, &status) != 0 || !S_ISLNK(status.st_mode)) return;
  char* resolved = realpath(link, nullptr);
  if (!resolved) return;
  const IString target(resolved);
  std::free(resolved);
  // Only the preceding target is compared. Links to A, A, B, A in name order give the entries A,
  // B, A.
  if (target == lastTarget) return;
  lastTarget = target;
  if (stat(target, &status) != 0 || !S_ISDIR(status.st_mode)) return;
  // The text, path and icon come from the target, but the object is that of the link, so that the
  // entry can be told from the folder it leads to. The container takes over the new item.
  placeContainer_.addObject(
      new PlaceItem(getLongName(target), target, WinQueryObject(link), WinLoadFileIcon(target, false)));
}
