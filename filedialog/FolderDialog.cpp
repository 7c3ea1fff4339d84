#include "filedialog/FolderDialog.h"

#include <algorithm>

#include "filedialog/FileFinder.h"
#include "imagestore/Vore.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/shell/SystemColor.h"
#include "platform/system/Drives.h"
#include "platform/system/PathNames.h"

namespace {
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IColor kPaleGrey(204, 204, 204);
// Sub-folders only: hidden ones (a leading ".") are not asked for.
constexpr uint32_t kFolderSearch = MUST_HAVE_DIRECTORY | FILE_DIRECTORY | FILE_ARCHIVED;

// `path` with a "/" at its end, so that it is the start of every path below.
std::string asPrefix(const IString& path) {
  // "/usr" becomes "/usr/", while the root "/" stays as it is and does not turn into "//".
  std::string prefix = path.str();
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  return prefix;
}

// `line` is `folder` or one of the folders above it, compared by whole
// names (a sibling whose name starts with another's is no ancestor).
bool isAncestorOrSelf(const IString& line, const IString& folder) {
  // The equality test is needed because "/usr" does not start with "/usr/".
  return line == folder || folder.str().starts_with(asPrefix(line));
}

// Switches a list's redrawing off while it lives.
class UpdatesOff {
public:
  explicit UpdatesOff(IListBox& list) : list_(list) { list_.disableUpdate(); }
  // Runs on an early return or an exception too, so the list cannot stay frozen.
  ~UpdatesOff() { list_.enableUpdate(); }
  UpdatesOff(const UpdatesOff&) = delete;
  UpdatesOff& operator=(const UpdatesOff&) = delete;

private:
  IListBox& list_;
};
}  // namespace

bool FolderListBoxDrawItemHandler::drawItem(IListBoxDrawItemEvent& event) {
  return guardHandler("FolderListBoxDrawItemHandler::drawItem(IListBoxDrawItemEvent&)", true,
                      [&] { return dialog_->drawFolderItem(event, event.isSelected()); });
}

// A change of selection repaints the whole line, with the new state given here and not read from
// the event.
bool FolderListBoxDrawItemHandler::selectItem(IListBoxDrawItemEvent& event) {
  return guardHandler("FolderListBoxDrawItemHandler::selectItem(IListBoxDrawItemEvent&)", true,
                      [&] { return dialog_->drawFolderItem(event, true); });
}

bool FolderListBoxDrawItemHandler::deselectItem(IListBoxDrawItemEvent& event) {
  return guardHandler("FolderListBoxDrawItemHandler::deselectItem(IListBoxDrawItemEvent&)", true,
                      [&] { return dialog_->drawFolderItem(event, false); });
}

FolderDialog::FolderDialog(IWindow* owner)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, IRectangle(kClientSize)),
      driveLabel_(kDriveLabelId, &client_, &client_, placedRect(10, 255, 90, 20)),
      driveList_(kDriveListId, &client_, &client_, placedRect(10, 50, 90, 200)),
      folderLabel_(kFolderLabelId, &client_, &client_, placedRect(110, 255, 200, 20)),
      folderList_(kFolderListId, &client_, &client_, placedRect(110, 50, 240, 200),
                  IListBox::defaultStyle | IListBox::drawItem),
      ok_(kOkId, &client_, &client_, placedRect(75, 10, 100, 30)),
      cancel_(kCancelId, &client_, &client_, placedRect(185, 10, 100, 30)),
      commandHandler_(this),
      selectHandler_(this),
      drawHandler_(this),
      textColor_(WinQuerySysColor(SYSCLR_OUTPUTTEXT)),
      backgroundColor_(WinQuerySysColor(SYSCLR_ENTRYFIELD)),
      selectedTextColor_(WinQuerySysColor(SYSCLR_HILITEFOREGROUND)),
      selectedBackgroundColor_(WinQuerySysColor(SYSCLR_HILITEBACKGROUND)) {
  const IResourceLibrary& texts = userResourceLibrary();
  client_.setBackgroundColor(kPaleGrey);
  driveLabel_.setText(texts.loadString(kDriveLabelId));
  folderLabel_.setText(texts.loadString(kFolderLabelId));
  ok_.setText(texts.loadString(kOkId));
  cancel_.setText(texts.loadString(kCancelId));
  for (const DriveInfo& drive : queryDrives()) driveList_.addAsLast(drive.mountPoint);
  setProgramFont(client_);
  // The frame gets its size from the client area before it is centred, as the centred position
  // depends on the size.
  sizeTo(frameRectFor(client_.rect()).size());
  centerOn(owner);
  setClient(&client_);
  commandHandler_.handleEventsFor(this);
  // One handler serves both lists, which is why selected() and enter() ask which control sent the
  // event.
  selectHandler_.handleEventsFor(&driveList_);
  selectHandler_.handleEventsFor(&folderList_);
  drawHandler_.handleEventsFor(&folderList_);
}

FolderDialog::~FolderDialog() {
  // The handlers are declared after the windows and so are destroyed before them; detaching them
  // first keeps the windows from calling a dead handler.
  drawHandler_.stopHandlingEventsFor(&folderList_);
  selectHandler_.stopHandlingEventsFor(&folderList_);
  selectHandler_.stopHandlingEventsFor(&driveList_);
  commandHandler_.stopHandlingEventsFor(this);
}

void FolderDialog::fillFolderList(const IString& folder) {
  UpdatesOff quiet(folderList_);
  FileFinder finder(folder, "*", kFolderSearch);
  // The search starts before any line is removed, so a search without a result changes nothing.
  if (!finder.first()) return;
  for (uint32_t line = folderList_.count(); line-- > 1;)
    if (!isAncestorOrSelf(folderList_.itemText(line), folder)) folderList_.remove(line);
  try {
    do {
      folderList_.addAsLast(finder.name());
    } while (finder.next());
  } catch (const IAccessError&) {
    // A search that fails midway keeps what it listed.
  }
}

uint32_t FolderDialog::depthOf(uint32_t line) const {
  if (line == 0 || line >= folderList_.count()) return 0;
  const std::string drive = asPrefix(folderList_.itemText(0));
  const std::string path = folderList_.itemText(line).str();
  // Besides giving foreign paths no indent, this ensures that the path is at least as long as the
  // prefix skipped below.
  if (!path.starts_with(drive)) return 0;
  // Counts the slashes after the drive's prefix: below "/", "/usr" has none and gets 1, "/usr/lib"
  // has one and gets 2.
  return 1 + uint32_t(std::count(path.begin() + std::ptrdiff_t(drive.size()), path.end(), '/'));
}

bool FolderDialog::handleCommand(ICommandEvent& event) {
  switch (event.commandId()) {
    case kOkId: {
      const int32_t line = folderList_.selection();
      // Tested before the cast to unsigned, which would turn the marker into a line number.
      if (line == IListBox::notFound) return false;
      path_ = folderList_.itemText(uint32_t(line));
      dismiss(1);
      return true;
    }
    case kCancelId: dismiss(2); return true;
    default: return false;
  }
}

bool FolderDialog::selected(IControlEvent& event) {
  if (event.controlWindow() == &driveList_) ok_.disable();
  else if (event.controlWindow() == &folderList_) ok_.enable();
  return false;
}

bool FolderDialog::enter(IControlEvent& event) {
  if (event.controlWindow() == &driveList_) {
    const int32_t drive = driveList_.selection();
    if (drive == IListBox::notFound) return false;
    const IString root = driveList_.itemText(uint32_t(drive));
    folderList_.removeAll();
    folderList_.addAsLast(root);
    fillFolderList(root);
    folderList_.select(0);
  } else if (event.controlWindow() == &folderList_) {
    const int32_t line = folderList_.selection();
    // Entering the open folder again gives no doubles: its sub-folders are not its ancestors, so
    // they are removed and then listed afresh.
    if (line != IListBox::notFound) fillFolderList(folderList_.itemText(uint32_t(line)));
  }
  return false;
}

bool FolderDialog::drawFolderItem(IListBoxDrawItemEvent& event, bool selected) {
  if (event.itemIndex() < 0) return true;
  const uint32_t line = uint32_t(event.itemIndex());
  // Just the drawn label is shortened; the item text stays the full path that OK and enter() use.
  const IString label = line == 0 ? userResourceLibrary().loadString(kDriveLineTextId)
                                  : IString(lastPathComponent(folderList_.itemText(line).str()));
  const IColor back = selected ? selectedBackgroundColor_ : backgroundColor_;
  const IRectangle& area = event.itemRect();
  IGraphicContext context(event.itemPresSpaceHandle());
  // Fills the whole line, indent included, so that nothing of the earlier selection colour is left
  // beside the text.
  context.setDrawOperation(IGraphicContext::fill).setFillColor(back).setPenColor(back).drawRectangle(area);
  const IFont font = folderList_.font();
  // The text takes the pen colour, so this replaces the background colour set for the fill. At
  // depth 2 and an average width of 6, the label starts 12 to the right of the line's edge, raised
  // by the descender so that low letters stay inside.
  context.setCurrentFont(font)
      .setPenColor(selected ? selectedTextColor_ : textColor_)
      .drawString(label, IPoint(area.minX() + int32_t(depthOf(line)) * font.avgCharWidth(),
                                area.minY() + font.maxDescender()));
  return true;
}
