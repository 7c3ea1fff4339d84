// The writers of picture files: the save dispatch and the native document.
// The formats of the file-format plug-ins are written in FileFormatIo.cpp.
#include <cstring>

#include "imagestore/Vore.h"
#include "picture/FilePlugIn.h"
#include "picture/NativeDocument.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"
#include "platform/system/DosMemory.h"

// Picks the writer from the ending state of name(), so saveAs() has to set the new name first.
// savePicture() turns IException and TransferStopped into false, which lets NotifyEnable follow
// NotifyDisable after a failed save too.
bool Picture::save() {
  progress(0, 1);
  notify(NotifyDisable);
  bool saved = false;
  switch (FilePlugIn::getFileKind(name())) {
    case kNativeFile: saved = savePicture(); break;
    case kPlugInFile: saved = saveBitmap(); break;
    default: postEvent(kEventSaveFailed); break;
  }
  notify(NotifyEnable);
  return saved;
}

void Picture::saveAs(const IString& fileName) {
  // A name cut to the field would save over another file.
  if (fileName.length() >= kNameSize) {
    // Raised and caught on the spot: the exception only carries the text and location to
    // showProductMessage(), and the caller learns of the failure from the posted event.
    try {
      throwMessage<IAccessError>(2, ILOCATION("Picture", "Picture::saveAs(const IString&)"), {fileName.c_str()});
    } catch (IException& e) {
      showProductMessage(e);
    }
    postEvent(kEventSaveFailed);
    return;
  }
  // A save that fails leaves the picture under its old name.
  const IString oldName(name());
  // Read before save(), because savePicture() sets the flag to true before it writes and leaves it
  // so on failure.
  const bool hadFileName = hasFileName();
  setName(fileName.c_str());
  if (save()) return;
  setName(oldName.c_str());
  setHasFileName(hadFileName);
}

bool Picture::savePicture() {
  setHasFileName(true);
  try {
    saveFile();
  } catch (IException& e) {
    e.addText("Picture::savePicture()");
    showProductMessage(e);
    postEvent(kEventSaveFailed);
    return false;
  } catch (const TransferStopped&) {
    postEvent(kEventSaveFailed);
    return false;
  }
  progress(0, 1);
  returnFreeHeap();
  postEvent(kEventSaved);
  return true;
}

// Hands the document writer the picture's parts in index order, so currentSheet is a position in
// the sheets list. If saveDocument() raises, the last two lines are skipped and the picture keeps
// its modified state.
void Picture::saveFile() {
  DocumentSource source;
  source.size = size();
  source.resolution = resolution();
  source.colorMode = colorMode();
  for (uint32_t k = 0; k < sheetCount(); ++k) source.sheets.push_back(getSheetAtIndex(k));
  source.currentSheet = getCurrentSheetIndex();
  for (uint32_t k = 0; k < channelCount(); ++k) source.channels.push_back(getChannelAtIndex(k));
  for (uint32_t k = 0; k < groupCount(); ++k) source.groups.push_back(getGroupAtIndex(k));
  source.linkedGroup = linkedGroup();
  source.display = displayCache();
  source.visiblePixel = [this](const IPoint& point, PixelColor& out) { getVisiblePixel(point, out); };
  // A TransferStopped raised by the check unwinds through saveDocument() to savePicture(), which
  // posts the failure event without showing a message.
  source.progress = [this](uint32_t done, uint32_t total) {
    checkTransferStopped();
    progress(int32_t(done), int32_t(total));
  };
  saveDocument(name(), source);
  setFormatFlag(1);
  setModified(false);
}

void SaveJob::execute() { picture()->save(); }
void SaveAsJob::execute() { picture()->saveAs(fileName_); }
