// The reader of the native document. The formats of the file-format
// plug-ins are read in FileFormatIo.cpp.
#include "picture/NativeDocument.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"

void Picture::loadFile() {
  LoadedDocument document;
  loadDocument(name(), document, newEmptySheet,
               [this](uint32_t done, uint32_t total) {
                 checkTransferStopped();
                 progress(int32_t(done), int32_t(total));
               });
  takeDocument(document);
}

void LoadJob::execute() { picture()->load(); }
