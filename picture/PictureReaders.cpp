// The readers of picture files: the native document and the formats of the
// file-format plug-ins. The plug-in reader is not built yet and refuses.
#include "imagestore/PathSheet.h"
#include "picture/NativeDocument.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"

void Picture::loadFile() {
  LoadedDocument document;
  loadDocument(
      name(), document, [](SheetType type) -> Sheet* { return type == kPathSheet ? new PathSheet : new Sheet; },
      [this](uint32_t done, uint32_t total) { progress(int32_t(done), int32_t(total)); });
  takeDocument(document);
}

void Picture::loadBitmap() {
  setHasFileName(true);
  postEvent(kEventLoadFailed);
}

void LoadJob::execute() { picture()->load(); }
