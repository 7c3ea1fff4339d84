/*
 * Destroying the entry detaches the icon from the base object first, then frees it, so the base
 * holds no freed handle.
 */
#include "filedialog/PlaceItem.h"

PlaceItem::PlaceItem(const IString& text, const IString& path, HOBJECT shadowHandle, HPOINTER icon)
    : IContainerObject(text, icon), path_(path), shadowHandle_(shadowHandle) {}

PlaceItem::~PlaceItem() {
  if (HPOINTER icon = this->icon()) {
    setIcon(nullptr);
    WinFreeFileIcon(icon);
  }
}
