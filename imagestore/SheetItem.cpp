/*
 * Keeps the name and thumbnail of one layer-list row. Each item allocates its own bitmap and frees
 * it in the destructor, and copying duplicates the pixels along with the whole name field.
 */
#include "imagestore/SheetItem.h"

#include <cstring>

#include "imagestore/Bitmap.h"
#include "imagestore/NameField.h"

SheetItem::SheetItem() : thumbnail_(new ColorBitmap(ISize(kThumbnailWidth, kThumbnailHeight))) {}

SheetItem::SheetItem(const SheetItem& other) : thumbnail_(new ColorBitmap(*other.thumbnail_)) {
  std::memcpy(name_, other.name_, sizeof name_);
}

SheetItem& SheetItem::operator=(const SheetItem& other) {
  if (this == &other) return *this;
  // The pixels go into the bitmap this item already owns, so a pointer obtained from getThumbnail
  // stays valid.
  if (thumbnail_ != other.thumbnail_) *thumbnail_ = *other.thumbnail_;
  std::memcpy(name_, other.name_, sizeof name_);
  return *this;
}

SheetItem::~SheetItem() { delete thumbnail_; }

void SheetItem::drawThumbnail(IGraphicContext& context, const IPoint& at) const {
  thumbnail_->setDrawArea(IPoint(0, 0), IPoint(kThumbnailWidth - 1, kThumbnailHeight - 1), at);
  thumbnail_->drawOn(context, ROP_SRCCOPY);
}

bool SheetItem::contains(const SheetItem*, bool) const { return false; }

bool SheetItem::isGroup() const { return false; }

void SheetItem::setName(const char* text, bool raw) {
  if (raw) {
    std::memset(name_, 0, sizeof name_);
    // At most one byte less than the field is copied, so the cleared last byte ends the name.
    std::strncpy(name_, text ? text : "", sizeof name_ - 1);
    return;
  }
  nameFromProcessCodePage(text ? text : "", name_);
}

void SheetItem::getName(IString& out, bool raw) const { out = shownName(name_, raw); }
