/*
 * Holds one owned item at a time; its kind decides how clear releases it, and both setters clear
 * before they store.
 */
#include "imagestore/Clipboard.h"

#include "platform/system/DosMemory.h"
#include "platform/system/DosMessage.h"

Clipboard* theClipboard = nullptr;

Clipboard::Clipboard() {
  // Throwing here leaves the existing clipboard registered, since the destructor does not run for
  // an object whose constructor failed.
  if (theClipboard) throwSystemError("Clipboard", 0, ILOCATION("Clipboard", "Clipboard::Clipboard()"));
  theClipboard = this;
}

Clipboard::~Clipboard() {
  clear();
  if (theClipboard == this) theClipboard = nullptr;
}

void Clipboard::clear() {
  if (data_) {
    if (kind_ == pixelBlock)
      DosFreeMem(data_);
    else if (kind_ == paths && destroyer_)
      destroyer_(static_cast<PathContainer*>(data_));
  }
  data_ = nullptr;
  destroyer_ = nullptr;
  kind_ = empty;
}

void Clipboard::setBlock(ClipBlock* block) {
  // Frees the old content first, so `block` must not be the one already held.
  clear();
  if (!block) return;
  data_ = block;
  kind_ = pixelBlock;
}

void Clipboard::setPaths(PathContainer* container, PathsDestroyer destroyer) {
  clear();
  if (!container) return;
  data_ = container;
  destroyer_ = destroyer;
  kind_ = paths;
}
