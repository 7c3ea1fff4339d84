/*
 * Moves files out of the dialog's file container by dragging and turns folders dropped on the
 * short-cut container into entries. A drag out starts in provideSourceItems, which wraps the
 * object in an item carrying its folder and name, and ends in sourceEnd, which drops the object
 * after a successful move. A drag over either container draws a frame in acceptItem and erases it
 * in leaveTarget. The frame is inverted, so drawing and erasing are the same call, and a static
 * flag in each provider class keeps the two paired.
 */
#include "filedialog/FileDragDrop.h"

#include <sys/stat.h>

#include <exception>

#include "filedialog/FileDialog.h"
#include "filedialog/PlaceItem.h"
#include "imagestore/Vore.h"
#include "platform/base/IException.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/ui/IContainerControl.h"

namespace {
// Follows symbolic links, so a link to a folder counts as one. A path that cannot be examined
// counts as no folder.
bool isFolder(const IString& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Joins without a separator, so the container name must end in a slash, as FileDragItem's
// constructor stores it.
IString draggedPath(const IDMItem& item) { return item.containerName() + item.sourceName(); }

// Runs a drop handler's work; nothing raised in it leaves.
template <class F>
bool quietly(F&& work) {
  // A failure reads as a refusal: the result is false, and only an IException is also shown to the
  // user.
  try {
    return work();
  } catch (IException& e) {
    showProductMessage(e);
  } catch (const std::exception&) {
  }
  return false;
}
}  // namespace

void drawDragEmphasis(IWindow* window, IDMTargetEvent& event) {
  HPS ps = event.presSpace();
  if (!ps || !window) return;
  const ISize size = window->size();
  IGraphicContext context(ps);
  // Inverting restores the old pixels on the second pass, so the window's contents need not be
  // saved.
  context.setMixMode(IGraphicContext::invert).setDrawOperation(IGraphicContext::frame);
  context.drawRectangle(IRectangle(2, 2, 2 + size.width() - 3, 2 + size.height() - 3));
  event.releasePresSpace(ps);
}

bool isOverObject(IContainerControl& container, const IPoint& desktopPoint) {
  const IPoint at = IWindow::mapPoint(desktopPoint, nullptr, &container);
  IContainerObject* object = container.objectAt(at);
  if (!object) return false;
  // An object can be found at a point between its icon and its text; such a point counts as empty
  // ground.
  return container.iconRectangle(object).contains(at) || container.textRectangle(object).contains(at);
}

// ---------------------------------------------------------------- file container

FileDragItem::FileDragItem(IContainerObject* object, FileDialog* dialog) : IDMCnrItem(object), dialog_(dialog) {
  auto* item = dynamic_cast<FileItem*>(object);
  if (!item) return;
  const std::string& path = item->path().str();
  // The slash stays with the folder: /home/a/b.txt splits into /home/a/ and b.txt. A path without
  // a slash leaves the folder empty and becomes the name as a whole.
  const std::size_t slash = path.rfind('/');
  setContainerName(IString(slash == std::string::npos ? std::string() : path.substr(0, slash + 1)));
  setSourceName(IString(slash == std::string::npos ? path : path.substr(slash + 1)));
  setTargetName(sourceName());
  setRMFs("<DRM_OS2FILE,DRF_TEXT>");
}

bool FileDragItem::targetDrop(IDMTargetDropEvent&) { return true; }

void FileDragItem::sourceEnd(IDMSourceEndEvent& event) {
  // A copy or link leaves the original in place, so its object stays too.
  if (event.operation() != IDM::move || !event.isTargetSuccessful() || !dialog_) return;
  IContainerControl& container = dialog_->fileContainer();
  // The container may have been filled again meanwhile.
  IContainerObject* moved = object();
  // The pointer is only compared until the container confirms it, because a refill may have
  // deleted the object.
  if (!moved || !container.containsObject(moved)) return;
  // Removal comes before deletion so that the container never holds a pointer to a freed object.
  container.removeObject(moved);
  delete moved;
}

bool FileItemProvider::provideSourceItems(IDMSourceOperation& operation) {
  auto* item = dynamic_cast<FileItem*>(operation.object());
  if (!item) return false;
  operation.addItem(std::make_shared<FileDragItem>(item, dialog_));
  return true;
}

bool FileItemProvider::acceptItem(IDMTargetEnterEvent& event) {
  // The frame appears although the drop is refused, and leaveTarget erases it.
  quietly([&] {
    drawEmphasis(event.window(), event, true);
    return true;
  });
  event.setDropIndicator(IDM::neverDrop);
  return false;
}

bool FileItemProvider::leaveTarget(IDMTargetLeaveEvent& event) {
  quietly([&] {
    drawEmphasis(event.window(), event, false);
    return true;
  });
  return true;
}

IDMItem::Handle FileItemProvider::makeItem(const IDMItem::Handle& dragged) {
  return std::make_shared<FileDragItem>(dragged, dialog_);
}

void FileItemProvider::drawEmphasis(IWindow* window, IDMTargetEvent& event, bool show) {
  // Drawn once however often the drag enters; removed only when drawn.
  if (show == emphasisShown_) return;
  emphasisShown_ = show;
  drawDragEmphasis(window, event);
}

// ---------------------------------------------------------------- short-cut pane

bool PlaceItemProvider::acceptItem(IDMTargetEnterEvent& event) {
  const bool allowed = quietly([&] {
    // Drawn before the checks, so a refused drag shows the frame as well.
    drawEmphasis(event.window(), event, true);
    event.setDefaultOperation(IDM::link);
    event.targetOperation().setOperation(IDM::link);
    // No drop onto an existing entry.
    if (isOverObject(dialog_->placeContainer(), event.position())) return false;
    const IDMItem::Handle item = event.targetOperation().item(0);
    // The drop makes a link; a source that offers no link could take the
    // answer for a move and remove its folder.
    if (!item || !(item->supportedOperations() & IDM::link)) return false;
    return isFolder(draggedPath(*item));
  });
  // Also reached when a check threw, since quietly turns that into false.
  if (!allowed) event.setDropIndicator(IDM::noDrop);
  return allowed;
}

bool PlaceItemProvider::leaveTarget(IDMTargetLeaveEvent& event) {
  quietly([&] {
    drawEmphasis(event.window(), event, false);
    return true;
  });
  return true;
}

IDMItem::Handle PlaceItemProvider::makeItem(const IDMItem::Handle& dragged) {
  return std::make_shared<PlaceDragItem>(dragged, dialog_);
}

void PlaceItemProvider::drawEmphasis(IWindow* window, IDMTargetEvent& event, bool show) {
  if (show == emphasisShown_) return;
  emphasisShown_ = show;
  drawDragEmphasis(window, event);
}

bool PlaceDragItem::targetDrop(IDMTargetDropEvent& event) {
  return quietly([&] {
    // The frame goes first, because each check below can end the drop early. Going through the
    // provider also resets its flag, so a later leaveTarget does not invert the frame back into
    // view.
    if (IDMItemProvider* provider = event.window()->itemProvider()) provider->drawEmphasis(event.window(), event, false);
    if (isOverObject(dialog_->placeContainer(), event.position())) return false;
    const IString path = draggedPath(*this);
    // The folder is tested again at the drop, as it may have vanished since acceptItem looked.
    if (!isFolder(path)) return false;
    return dialog_->addShortcut(getLongName(path), path, false);
  });
}
