// The readers of picture files: the native document and the formats of the
// file-format plug-ins. Neither is built yet; both refuse.
#include "picture/Picture.h"

void Picture::loadFile() { throw IInvalidRequest("The native document reader is not built yet."); }

void Picture::loadBitmap() {
  setHasFileName(true);
  postEvent(kEventLoadFailed);
}
