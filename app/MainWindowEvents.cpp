// The events posted to the main window and its answers to the
// notifications of the pictures it observes.
#include <algorithm>
#include <cstdlib>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "imagestore/Vore.h"
#include "imagestore/Sheet.h"
#include "picture/Picture.h"
#include "platform/system/DosMemory.h"
#include "platform/ui/WinMessage.h"

namespace {
// News from pictures and from background jobs is turned into changes of the main window here.
// Posted events arrive in handleUserEvent some time after they were sent, so a picture's address
// is checked against the open pictures before use. Notifications arrive in
// dispatchNotificationEvent, which can also post a picture's news as an event for later. Deleting
// a picture runs through its NotifyDeletePicture, which removes its frames and its entry in
// pendingSaveAs_, the list of save-as names awaiting a result.
constexpr uint32_t kDeleteObjectEvent = 0x2007;
constexpr uint32_t kClosePictureEvent = 0x2008;
constexpr uint32_t kUpdateMenuEvent = 0x2013;
constexpr uint32_t kPrintFailedMessage = 16;
}  // namespace

// Returns true for each known code, even when its picture has gone; only an unknown code gives
// false.
bool MainWindow::handleUserEvent(IEvent& event) {
  const uint32_t code = event.eventId();
  // Parameter 1 names a picture only while it is still open: a picture
  // closed after its event was posted is not touched.
  Picture* picture = reinterpret_cast<Picture*>(event.parameter1());
  // The check compares addresses without reading through them, so a stale pointer, or the string
  // that kOpenFileEvent carries, does no harm here.
  const bool open = isOpenPicture(picture);
  switch (code) {
    case kEventLoaded:
      if (open) pictureLoaded(picture);
      return true;
    case kEventSaved: {
      // Only a save under a new name has an entry; a plain save finds none and adds nothing to the
      // history.
      const auto pending = std::find_if(pendingSaveAs_.begin(), pendingSaveAs_.end(),
                                        [&](const PendingSaveAs& p) { return p.picture == picture; });
      if (open) {
        picture->notify(NotifyUpdateTitle);
        if (pending != pendingSaveAs_.end()) addHistory(pending->fileName);
      }
      // The entry goes even if the picture has closed, so that a later save cannot pick up an old
      // name.
      if (pending != pendingSaveAs_.end()) pendingSaveAs_.erase(pending);
      setStatusText(kSavedString);
      returnFreeHeap();
      return true;
    }
    case kEventLoadFailed:
      if (open) pictureLoadFailed(picture);
      return true;
    case kEventSaveFailed:
      // A failed save drops the name without adding it to the history.
      std::erase_if(pendingSaveAs_, [&](const PendingSaveAs& p) { return p.picture == picture; });
      setStatusText(kSaveFailedString);
      returnFreeHeap();
      return true;
    case kDeleteObjectEvent:
      // Nothing in the program posts it; an address from a message is
      // never deleted.
      return true;
    case kClosePictureEvent:
      if (!open) return true;
      closePicture(picture);
      return true;
    case kOpenFileEvent: {
      // The handler owns this string, which must come from malloc. It is copied and freed before
      // the file is opened, so an exception from openPicture does not leak it.
      char* copy = reinterpret_cast<char*>(event.parameter1());
      if (!copy) return true;
      const IString path(copy);
      std::free(copy);
      // The start that handed the name over cannot raise this window.
      raise();
      activate();
      openPicture(path);
      return true;
    }
    case kEventPrintResult0:
      setStatusText(kPrintedString);
      returnFreeHeap();
      return true;
    case kEventPrintResult1:
    case kEventPrintResultOther:
      showPrintMessage(open ? picture : nullptr, code);
      return true;
    case kUpdateMenuEvent: updateMenuItems(); return true;
    case kHeldSettingsEvent: tellHeldSettings(); return true;
    default: return false;
  }
}

void MainWindow::pictureLoaded(Picture* picture) {
  // The switch comes before the menu is rebuilt, as rebuildChannelMenu works on the active picture
  // and not on the one passed in here.
  switchPicture(picture);
  picture->initDisplay();
  rebuildChannelMenu();
  if (picture->hasFileName()) addHistory(IString(picture->name()));
  setStatusText(kLoadedString);
  returnFreeHeap();
}

void MainWindow::pictureLoadFailed(Picture* picture) {
  destroyPicture(picture);
  // The picture may have disabled the window through NotifyDisable, and once destroyed it cannot
  // send NotifyEnable, so input and pointer are restored here.
  setMousePointer(IPointer::arrow);
  enable();
  setStatusText(kLoadFailedString);
  returnFreeHeap();
}

void MainWindow::showPrintMessage(Picture*, uint32_t code) {
  returnFreeHeap();
  ask(code == kEventPrintResult1 ? kNoFitMessage : kPrintFailedMessage, nullptr,
      IMessageBox::okButton | IMessageBox::informationIcon);
}

void MainWindow::rebuildChannelMenu() {
  Picture* picture = activePicture();
  if (!picture) return;
  Sheet* sheet = picture->currentSheet();
  // For a sheet that is not raster the existing submenu stays as it is.
  if (!sheet || sheet->getType() != kRasterSheet) return;
  // A new, empty submenu in place of the old one.
  menuBar_.addSubmenu(ImageFrame::kChannelSubmenu);
  for (uint32_t i = 0; i < picture->channelCount(); ++i) {
    IString name;
    picture->getChannelName(name, i);
    // The item id carries the channel's index as its distance from kFirstChannelItem.
    menuBar_.addText(ImageFrame::kFirstChannelItem + i, name, ImageFrame::kChannelSubmenu);
  }
}

IObserver& MainWindow::dispatchNotificationEvent(const INotificationEvent& event) {
  // Null if the notifier is not a picture; the branches that need one test for it.
  Picture* picture = dynamic_cast<Picture*>(&event.notifier());
  if (event.is(NotifyDeletePicture)) {
    if (!picture) return *this;
    stopHandlingNotificationsFor(*picture);
    std::erase_if(pendingSaveAs_, [&](const PendingSaveAs& p) { return p.picture == picture; });
    if (layerList_ && layerList_->shownPicture() == picture) layerList_->clear();
    // A picture can have several frames. The search starts afresh after each removal because
    // erasing invalidates the iterators.
    for (;;) {
      const auto found = std::find_if(frames_.begin(), frames_.end(), [&](DocumentFrame* f) {
        auto* image = dynamic_cast<ImageFrame*>(f);
        return image && image->picture() == picture;
      });
      if (found == frames_.end()) break;
      DocumentFrame* frame = *found;
      // The frame leaves the list before it is deleted, so code run by its destructor cannot find
      // a dying frame there.
      frames_.erase(found);
      delete frame;
    }
  } else if (event.is(NotifyUpdateMenu)) {
    updateMenuItems();
  } else if (event.is(NotifyEnable)) {
    setMousePointer(IPointer::arrow);
    enable();
  } else if (event.is(NotifyDisable)) {
    disable();
    setMousePointer(IPointer::wait);
  } else if (event.is(NotifyPostEvent)) {
    // The event data is the message code and the picture travels as parameter 1, the form
    // handleUserEvent expects.
    if (picture)
      WinPostMsg(handle().asUnsigned(), event.eventData().asUnsignedLong(), reinterpret_cast<MPARAM>(picture), 0);
  } else if (event.is(NotifyColorChange)) {
    if (toolBar_) toolBar_->refreshColor();
  } else if (event.is(NotifySetupSheet) || event.is(NotifyChangeSheet)) {
    if (picture) setMenuBarForSheet(picture);
  }
  return *this;
}
