// The structural commands of an open picture: sheets, groups, channels and
// the resolution, each one undo step; and the picture side of printing.
#include <memory>

#include "imagestore/PathSheet.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/base/IThread.h"
#include "platform/ui/IMessageBox.h"

namespace {
constexpr uint32_t kChannelLimitMessage = 12;
constexpr IMessageBoxStyle kLimitStyle = IMessageBox::okButton | IMessageBox::warningIcon;
constexpr uint32_t kChannelNameString = 12291;
// Shared by newSheet and importSheetAt, so that blank and copied sheets are inserted on the same
// side of their reference sheet.
constexpr AddPosition kAbove = 1;
}  // namespace

// Sheets.

Sheet* Picture::newSheet(Sheet* reference, SheetType type) {
  // Kind 1 snapshots the whole picture, which undoing a change to the set of sheets needs. It has
  // to be opened before the base call, or the snapshot would already hold the new sheet.
  openChange(1);
  Sheet* sheet = BasePicture::newSheet(reference, type, kAbove);
  notify(NotifySetupSheet);
  notify(NotifyChangeSheet);
  closeChange();
  return sheet;
}

// A null sheet stands for the current one. In that case the last remaining sheet is kept, though
// the undo step is still opened and closed.
void Picture::deleteSheet(Sheet* sheet) {
  openChange(1);
  if (sheet) {
    BasePicture::deleteSheet(sheet);
  } else if (sheetCount() > 1) {
    BasePicture::deleteCurrentSheet();
    // The deletion must be saved like any other.
    setModified(true);
  }
  notify(NotifySetupSheet);
  closeChange();
}

void Picture::duplicateSheet(Sheet* sheet) {
  Sheet* const remembered = currentSheet();
  // The index is looked up before the change is opened, so a sheet of another picture raises while
  // no undo step is pending. Null means the current sheet.
  const uint32_t index = getSheetIndex(sheet ? sheet : remembered);
  openChange(1);
  importSheetAt(*this, index);
  paintTarget()->makeThumbnail();
  // Making the copy can change the current sheet, so the one remembered at the start is made
  // current again.
  setCurrentSheet(remembered);
  notify(NotifyChangeSheet);
  closeChange();
}

void Picture::importSheetAt(const BasePicture& source, uint32_t index) {
  // Centres the source: the offset is the source point that lands on this picture's origin. A
  // source 100 wide on a picture 60 wide gives 20, so its column 20 becomes column 0; the other
  // way round gives -20. For a duplicate within one picture it is 0.
  const IPoint offset((source.size().width() - size().width()) / 2, (source.size().height() - size().height()) / 2);
  // Fetched before the new sheet is made, because the source may be this very picture and the
  // insertion can then shift the indexes.
  Sheet* from = source.getSheetAtIndex(index);
  Sheet* sheet = BasePicture::newSheet(currentSheet(), from->getType(), kAbove);
  if (sheet && from->getType() == kPathSheet) {
    static_cast<PathSheet*>(sheet)->assignTransformed(static_cast<const PathSheet&>(*from), offset, index);
    if (redrawPathSheet(*sheet)) {
      setDirtyRect(IRectangle(size()));
      setDirty(true);
    }
    updateDisplay(IRectangle(size()), nullptr);
  } else if (sheet) {
    sheet->copyFrom(*from, offset);
    // The selection took the new sheet's pixels before they were copied in;
    // it must float over the copy, or dropping it would blank the copy
    // under its mask.
    if (isSelectionFloating()) selection()->setSource(*sheet);
  }
  notify(NotifySetupSheet);
}

void Picture::selectSheet(Sheet* sheet) {
  getSheetIndex(sheet);  // a sheet of another picture raises here
  // The kind is taken from the edit target while the old sheet is still current; no sheet is
  // added, removed or moved here.
  openChange(targetKind());
  setCurrentSheet(sheet);
  notify(NotifyChangeSheet);
  notify(NotifyRefresh);
  notify(NotifyUpdateTitle);
  closeChange();
}

void Picture::moveSheet(Sheet* sheet, Sheet* reference) {
  openChange(1);
  // The qualified name is needed: without it this method would call itself without end.
  BasePicture::moveSheet(sheet, reference);
  notify(NotifySetupSheet);
  closeChange();
}

void Picture::moveSheetToBottom(Sheet* sheet) {
  openChange(1);
  BasePicture::moveSheetToBottom(sheet);
  notify(NotifySetupSheet);
  closeChange();
}

// Groups.

void Picture::newGroup() {
  if (groupCount() > kMaxGroups) return;
  openChange(1);
  setCurrentGroup(BasePicture::newGroup());
  notify(NotifySetupSheet);
  closeChange();
}

void Picture::groupLinkedSheets() {
  // An empty linked set returns before the change is opened, so no undo step without effect is
  // recorded.
  if (groupCount() > kMaxGroups || linkedGroup()->count() == 0) return;
  openChange(1);
  if (Group* group = BasePicture::newGroup()) {
    for (uint32_t i = sheetCount(); i-- > 0;) {
      Sheet* sheet = getSheetAtIndex(i);
      if (linkedGroup()->contains(sheet, true)) group->add(sheet);
    }
  }
  notify(NotifySetupSheet);
  closeChange();
}

// Works on the linked set, not on the current group: every sheet of the picture is taken out of
// it.
void Picture::removeFromGroup() {
  openChange(1);
  bool removed = false;
  for (uint32_t i = sheetCount(); i-- > 0;) {
    Sheet* sheet = getSheetAtIndex(i);
    // Repeats until the set no longer reports the sheet, so one entered more than once goes
    // completely. The loop ends only because each removal takes an entry away.
    while (linkedGroup()->contains(sheet, false)) {
      linkedGroup()->remove(sheet);
      removed = true;
    }
  }
  // The linked set is saved with the picture.
  if (removed) setModified(true);
  notify(NotifySetupSheet);
  closeChange();
}

void Picture::deleteGroup() {
  if (groupCount() == 0 || !currentGroup()) return;
  openChange(1);
  BasePicture::deleteGroup(currentGroup());
  // The current group has just been deleted, so the first remaining group takes its place, or null
  // if there is none.
  setCurrentGroup(groupCount() ? getGroupAtIndex(0) : nullptr);
  notify(NotifySetupSheet);
  closeChange();
}

void Picture::selectGroup(Group* group) {
  // Null is allowed and leaves no group current.
  if (group) getGroupIndex(group);  // a group of another picture raises here
  openChange(targetKind());
  setCurrentGroup(group);
  notify(NotifyChangeSheet);
  closeChange();
}

// Channels.

void Picture::selectionToChannel() {
  if (!isSelectionFloating()) return;
  if (channelCount() >= kMaxChannels) {
    showMessage(kChannelLimitMessage, kLimitStyle);
    return;
  }
  openChange(1);
  // The number is the count before the addition: with two channels present, the third gets a name
  // ending in 2.
  const IString name = userResourceLibrary().loadString(kChannelNameString) + IString(channelCount());
  std::unique_ptr<Channel> channel(new Channel(selection()->mask(), selection()->bounds(), name));
  // The picture owns the channel only once addChannel reports success; on refusal or an exception
  // the unique_ptr still deletes it.
  if (addChannel(channel.get())) channel.release();
  notify(NotifySetupSheet);
  setModified(true);
  closeChange();
}

void Picture::deleteChannel(Channel* channel) {
  openChange(1);
  BasePicture::deleteChannel(channel);
  notify(NotifySetupSheet);
  closeChange();
}

void Picture::loadSelectionFromChannelObject(Channel* channel) {
  getChannelIndex(channel);  // a channel of another picture raises here
  openChange(1);
  selectChannel(*channel);
  setModified(true);
  closeChange();
}

void Picture::changeResolution(int32_t resolution) {
  openChange(targetKind());
  setResolution(uint32_t(resolution));
  // The resolution is saved with the picture.
  setModified(true);
  closeChange();
  notify(NotifyChangeReso);
}

// Printing: only reads the picture, on the print job's thread.

void Picture::cmdPrint(const char* queueName, const RGBGammaValue& gamma, const Margin& margin,
                       PageOrientation orientation, int32_t copies, bool smoothing, PrintType type) {
  // Applies to the calling thread and is not set back here, so this must run on a thread of its
  // own.
  IThread::current().setPriority(IThread::idleTime, 0);
  try {
    // Lives inside the try block, so after an exception the printer is already destroyed when the
    // handler runs.
    const std::unique_ptr<PrinterInterface> printer =
        openPrinter(*this, queueName, gamma, margin, orientation, copies, smoothing, type);
    const uint8_t result = printer->print();
    postEvent(result == 0 ? kEventPrintResult0 : result == 1 ? kEventPrintResult1 : kEventPrintResultOther);
  } catch (IException& error) {
    // A failure posts the same event as result 0, and does so before the message is shown, so a
    // listener need not wait for the user to answer it.
    postEvent(kEventPrintResult0);
    error.addText(
        "Picture::cmdPrint(const char*,const RGBGammaValue&,const Margin&,const PageOrientation,long,IBase::Boolean,"
        "PrintType)");
    showProductMessage(error);
  }
}

// The jobs.

void PrintJob::execute() {
  picture()->cmdPrint(queueName_, gamma_, margin_, orientation_, copies_, smoothing_, type_);
}
void ResolutionJob::execute() { picture()->changeResolution(resolution_); }
void NewSheetJob::execute() { picture()->newSheet(reference_, type_); }
// A null sheet is resolved when the job runs, not when it was made: the sheet current at that
// moment is deleted. DuplicateSheetJob passes null on in the same way.
void DeleteSheetJob::execute() { picture()->deleteSheet(sheet_); }
void DuplicateSheetJob::execute() { picture()->duplicateSheet(sheet_); }
void SelectSheetJob::execute() { picture()->selectSheet(sheet_); }
// A null reference means the bottom of the stack.
void MoveSheetJob::execute() {
  if (reference_) picture()->moveSheet(sheet_, reference_);
  else picture()->moveSheetToBottom(sheet_);
}
void GroupLinkedJob::execute() { picture()->groupLinkedSheets(); }
void RemoveFromGroupJob::execute() { picture()->removeFromGroup(); }
void NewGroupJob::execute() { picture()->newGroup(); }
void DeleteGroupJob::execute() { picture()->deleteGroup(); }
void DeleteChannelJob::execute() { picture()->deleteChannel(channel_); }
void ChannelSelectJob::execute() { picture()->loadSelectionFromChannelObject(channel_); }
void SelectionToChannelJob::execute() { picture()->selectionToChannel(); }
