/*
 * Judges files dragged over two kinds of target window and hands a dropped file to the window that
 * uses it. Entering a target draws the outline and tests the drag's first item; leaving it, or
 * dropping on it, takes the outline away again. The enter, leave and drop paths go through
 * drawEmphasis, whose shared flag keeps the drawing and the removing paired.
 */
#include "app/FileDropProvider.h"

#include "app/MainWindow.h"
#include "app/StartupWindow.h"
#include "filedialog/FileDragDrop.h"
#include "imagestore/Vore.h"
#include "picture/FilePlugIn.h"
#include "platform/base/IException.h"
#include "platform/system/DosFind.h"

bool dropEmphasisShown = false;

namespace {
constexpr const char* kAboutPictureMasks[] = {"*.BMP", "*.GIF", "*.PCX", "*.TIF",
                                              "*.TGA", "*.IFF", "*.LBM", "*.XBM"};
}  // namespace

bool FileDropProvider::isAboutPictureName(const IString& name) {
  // The masks match regardless of case.
  for (const char* mask : kAboutPictureMasks)
    if (matchesFileMask(mask, name.c_str())) return true;
  return false;
}

bool FileDropProvider::acceptItem(IDMTargetEnterEvent& event) {
  IWindow* window = event.window();
  drawEmphasis(window, event, true);
  const IDMItem::Handle item = event.targetOperation().item(0);
  bool allowed = false;
  if (item && window) {
    if (window->id() == kWorkAreaId)
      allowed = item->hasType("Bitmap") || FilePlugIn::getFileKind(item->sourceName().c_str()) != kUnknownFile;
    else if (window->id() == kAboutPictureId)
      allowed = isAboutPictureName(item->sourceName());
  }
  // A missing item, a missing window or a window with another id leaves allowed false, so these
  // are refused as well.
  if (!allowed) event.setDropIndicator(IDM::neverDrop);
  return allowed;
}

bool FileDropProvider::leaveTarget(IDMTargetLeaveEvent& event) {
  drawEmphasis(event.window(), event, false);
  return true;
}

void FileDropProvider::drawEmphasis(IWindow* window, IDMTargetEvent& event, bool on) {
  // Drawing twice removes the outline: it is drawn only to change what
  // shows.
  if (on == dropEmphasisShown) return;
  // The flag must change with each draw: were the two to part, the next call would add an outline
  // where it should remove one.
  dropEmphasisShown = on;
  drawDragEmphasis(window, event);
}

bool FileDropItem::targetDrop(IDMTargetDropEvent& event) {
  IWindow* window = event.window();
  if (!window) return true;
  // The outline goes before the file is opened, so a failing open cannot leave it on the target.
  if (IDMItemProvider* provider = window->itemProvider()) provider->drawEmphasis(window, event, false);
  const IString name = containerName() + sourceName();
  try {
    if (window->id() == FileDropProvider::kWorkAreaId) {
      if (theMainWindow) theMainWindow->openPicture(name);
    } else if (window->id() == FileDropProvider::kAboutPictureId) {
      // The picture sits in the client canvas of its frame.
      IWindow* client = window->parent();
      // Two parents up from the picture must be a StartupWindow; with another kind of window the
      // cast gives null and the drop does nothing.
      if (auto* startup = dynamic_cast<StartupWindow*>(client ? client->parent() : nullptr))
        startup->setAboutFile(name);
    }
  } catch (const IException& e) {
    showProductMessage(e);
  }
  return true;
}
