#pragma once
// One row of the layer list: the common base of sheets and groups, with a
// UTF-8 name and a 40 x 40 thumbnail.
//
// Threads: no lock; items belong to their picture, which one thread changes
// at a time.
#include <cstdint>

#include "imagestore/CodePage.h"
#include "platform/base/IPoint.h"
#include "platform/base/IString.h"

class ColorBitmap;
class IGraphicContext;

class SheetItem {
public:
  static constexpr int32_t kThumbnailWidth = 40;
  static constexpr int32_t kThumbnailHeight = 40;

  // A white thumbnail; the derived class sets the name.
  SheetItem();
  SheetItem(const SheetItem& other);
  SheetItem& operator=(const SheetItem& other);
  virtual ~SheetItem();

  virtual bool contains(const SheetItem* item, bool recursive) const;
  virtual bool isGroup() const;

  // With `raw` the text is UTF-8 already and at most 127 bytes are kept;
  // without it the text is in the process code page and is converted.
  // A text that does not convert gives "no-name".
  void setName(const char* text, bool raw);
  void getName(IString& out, bool raw) const;
  // The stored UTF-8 name, terminated within 128 bytes.
  const char* rawName() const { return name_; }

  ColorBitmap* getThumbnail() const { return thumbnail_; }
  // The whole thumbnail, unscaled and copied as it is, with its lower-left
  // corner at `at` of the context's presentation space.
  void drawThumbnail(IGraphicContext& context, const IPoint& at) const;

private:
  char name_[kNameBytes] = {};
  ColorBitmap* thumbnail_;
};
