#pragma once
// An extra 8-bit plane of a picture: a stored selection mask with a name, a
// rectangle around its non-zero values and a 40 x 40 thumbnail.
//
// Threads: no lock; a channel belongs to its picture, which one thread
// changes at a time.
#include <cstdint>
#include <istream>
#include <ostream>

#include "imagestore/CodePage.h"
#include "imagestore/Pool.h"
#include "platform/base/IRectangle.h"
#include "platform/base/IString.h"

class ColorBitmap;
class IGraphicContext;
class PoolBitmap;

class Channel {
public:
  VL_POOLED_CLASS(Channel, channelPool_)

  static constexpr int32_t kThumbnailSize = 40;

  // From a selection mask: a copy of the plane, the bounds, the name in the
  // process code page ("no-name" when it does not convert) and a thumbnail
  // drawn from the plane.
  Channel(const PoolBitmap& plane, const IRectangle& bounds, const IString& name);
  // A new plane of `fill` everywhere, bounds the whole plane, a white
  // thumbnail.
  Channel(const ISize& size, uint8_t fill, const IString& name);
  // As above with an empty name.
  Channel(const ISize& size, uint8_t fill);
  Channel(const Channel& other);
  Channel& operator=(const Channel&) = delete;
  virtual ~Channel();

  // Fills this channel from the source's plane read at origin + (x, y); the
  // area must lie within the source.
  virtual void copyArea(const Channel& source, const IPoint& origin);

  // A new channel of `size` holding this one rotated by `angle` degrees and
  // scaled about its centre; the caller owns it.
  Channel* affine(const ISize& size, double angle, double scaleX, double scaleY, double offsetX,
                  double offsetY) const;

  void getName(IString& out, bool raw) const;
  const char* rawName() const { return name_; }
  uint32_t flags() const { return flags_; }
  const IRectangle& bounds() const { return bounds_; }
  const ISize& size() const { return size_; }
  PoolBitmap& plane() const { return *plane_; }
  ColorBitmap* getThumbnail() const { return thumbnail_; }
  void makeThumbnail();
  // The 40 x 40 thumbnail, copied as it is, with its lower-left corner at
  // `at` of the context's presentation space.
  void drawThumbnail(IGraphicContext& context, const IPoint& at) const;

  // The channel record and the plane block. Stream failures raise
  // IAccessError from the plane block (message 3 or 4).
  void save(std::ostream& out) const;
  void load(std::istream& in, const char* version, bool formatFlag);

  static void createPool();
  static void destroyPool();

private:
  void setNameFromProcessCodePage(const IString& name);
  // Bounds around the non-zero values; the whole plane when there are none.
  void findBounds();

  PoolBitmap* plane_;
  uint32_t upperValue_ = 255;
  uint32_t lowerValue_ = 0;
  uint32_t flags_ = 0;
  IRectangle bounds_;
  char name_[kNameBytes] = {};
  ColorBitmap* thumbnail_ = nullptr;
  ISize size_;

  static Pool* channelPool_;
};
