/*
 * Keeps an 8-bit mask plane together with its name, flags, bounds and a small grey preview, and
 * carries it through copying, rotation and storage. Bounds and thumbnail are derived from the
 * plane, and nothing refreshes them when a caller writes through plane(). copyArea and affine
 * therefore finish with findBounds and makeThumbnail, while load takes the bounds from the record
 * and redraws only the thumbnail. Each object owns its plane and thumbnail, so copies are deep.
 */
#include "imagestore/Channel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imagestore/ChannelRecord.h"
#include "imagestore/Bitmap.h"
#include "imagestore/NameField.h"
#include "imagestore/PixelColor.h"
#include "imagestore/PoolBitmap.h"
#include "imagestore/Resampling.h"

Pool* Channel::channelPool_ = nullptr;

namespace {
constexpr uint32_t kChannelsPerBlock = 161;
}  // namespace

// A second call keeps the existing pool. Because destroyPool nulls the pointer, the pool can be
// made again afterwards.
void Channel::createPool() {
  if (!channelPool_) channelPool_ = new Pool(sizeof(Channel), kChannelsPerBlock, true);
}

void Channel::destroyPool() {
  delete channelPool_;
  channelPool_ = nullptr;
}

// The bounds are taken as given; the plane is not searched for them.
Channel::Channel(const PoolBitmap& plane, const IRectangle& bounds, const IString& name)
    : plane_(new PoolBitmap(plane)),
      bounds_(bounds),
      size_(int32_t(plane.width()), int32_t(plane.height())) {
  setNameFromProcessCodePage(name);
  thumbnail_ = new ColorBitmap(ISize(kThumbnailSize, kThumbnailSize));
  makeThumbnail();
}

Channel::Channel(const ISize& size, uint8_t fill, const IString& name) : Channel(size, fill) {
  setNameFromProcessCodePage(name);
}

Channel::Channel(const ISize& size, uint8_t fill)
    : plane_(new PoolBitmap(size, fill)), bounds_(size), size_(size) {
  thumbnail_ = new ColorBitmap(ISize(kThumbnailSize, kThumbnailSize));
}

// The thumbnail is copied as it stands, not redrawn from the plane.
Channel::Channel(const Channel& other)
    : plane_(new PoolBitmap(*other.plane_)),
      upperValue_(other.upperValue_),
      lowerValue_(other.lowerValue_),
      flags_(other.flags_),
      bounds_(other.bounds_),
      size_(other.size_) {
  std::memcpy(name_, other.name_, sizeof name_);
  thumbnail_ = new ColorBitmap(*other.thumbnail_);
}

Channel::~Channel() {
  delete thumbnail_;
  delete plane_;
}

void Channel::setNameFromProcessCodePage(const IString& name) { nameFromProcessCodePage(name, name_); }

void Channel::getName(IString& out, bool raw) const { out = shownName(name_, raw); }

void Channel::drawThumbnail(IGraphicContext& context, const IPoint& at) const {
  thumbnail_->setDrawArea(IPoint(0, 0), IPoint(kThumbnailSize - 1, kThumbnailSize - 1), at);
  thumbnail_->drawOn(context, ROP_SRCCOPY);
}

void Channel::makeThumbnail() {
  const uint32_t w = plane_->width(), h = plane_->height();
  // Source pixels per thumbnail pixel in 1/256 steps, set by the longer side. A 400 x 200 plane
  // gives c = 2560, ten pixels a step, hence 40 columns and 20 rows, starting at row 10.
  const uint32_t c = (std::max(w, h) * 256) / kThumbnailSize;
  // A plane without pixels gives 0, which the divisions below cannot take.
  if (c == 0) return;
  // c is rounded down, so the quotient can pass 40: a 1 x 1 plane gives c = 6 and 256 / 6 = 42.
  // The limit keeps the drawing on the thumbnail.
  const uint32_t rows = std::min<uint32_t>((h * 256) / c, kThumbnailSize);
  const uint32_t columns = std::min<uint32_t>((w * 256) / c, kThumbnailSize);
  const uint32_t firstRow = (kThumbnailSize - rows) / 2, firstColumn = (kThumbnailSize - columns) / 2;
  uint32_t g = 0;
  for (uint32_t r = firstRow; r < firstRow + rows; ++r, g += c) {
    uint32_t l = 0;
    for (uint32_t k = firstColumn; k < firstColumn + columns; ++k, l += c) {
      // g and l may reach w x 256 exactly, one past the last source pixel.
      const uint32_t sy = std::min(g >> 8, h - 1), sx = std::min(l >> 8, w - 1);
      const uint32_t v = plane_->value(int32_t(sx), int32_t(sy));
      thumbnail_->setPixel24(IPoint(int32_t(k), int32_t(r)), PixelColor{v, v, v, 0});
    }
  }
}

void Channel::findBounds() {
  const int32_t w = size_.width(), h = size_.height();
  // The start values are reversed so that the first non-zero pixel replaces them. If none is
  // found, the corners stay (w, h) and (0, 0), which span the whole plane.
  int32_t minX = w, minY = h, maxX = 0, maxY = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (plane_->value(x, y) != 0) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  // The maxima are the last non-zero column and row themselves, not one past them.
  bounds_ = IRectangle(minX, minY, maxX, maxY);
}

void Channel::copyArea(const Channel& source, const IPoint& origin) {
  flags_ = source.flags_;
  std::memcpy(name_, source.name_, sizeof name_);
  const int32_t w = size_.width(), h = size_.height();
  const int32_t sw = int32_t(source.plane_->width()), sh = int32_t(source.plane_->height());
  const uint8_t outside = uint8_t(source.plane_->defaultValue());
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // Added in 64 bits so that an origin near the 32-bit limits cannot wrap round into the
      // source.
      const int64_t sx = int64_t(x) + origin.x(), sy = int64_t(y) + origin.y();
      // Positions outside the source read as its default value.
      const bool inside = sx >= 0 && sy >= 0 && sx < sw && sy < sh;
      plane_->setValue(x, y, inside ? uint8_t(source.plane_->value(int32_t(sx), int32_t(sy))) : outside);
    }
  findBounds();
  makeThumbnail();
}

Channel* Channel::affine(const ISize& size, double angle, double scaleX, double scaleY, double offsetX,
                         double offsetY) const {
  // Filled with 0, so target pixels that no source position reaches stay unselected.
  Channel* result = new Channel(size, 0);
  std::memcpy(result->name_, name_, sizeof name_);
  result->flags_ = flags_;
  const int32_t width = size_.width(), height = size_.height();
  const int32_t hw = width / 2, hh = height / 2, nw = size.width() / 2, nh = size.height() / 2;
  const double radians = kDegreesToRadians * angle;
  const double C = std::cos(radians), S = std::sin(radians);
  double xmin = HUGE_VAL, xmax = -HUGE_VAL, ymin = HUGE_VAL, ymax = -HUGE_VAL;
  for (int32_t X : {0, width - 1})
    for (int32_t Y : {0, height - 1}) {
      // Maps the corner pixels of the plane forward, relative to its centre; their enclosing box
      // limits the target positions visited below.
      const double dx = X + offsetX - hw, dy = Y + offsetY - hh;
      const double mx = std::floor(scaleX * (C * dx + S * dy)), my = std::floor(scaleY * (-S * dx + C * dy));
      xmin = std::min(xmin, mx), xmax = std::max(xmax, mx);
      ymin = std::min(ymin, my), ymax = std::max(ymax, my);
    }
  // Walks the target and looks back into the source for each position, so that turning or
  // enlarging leaves no holes between written pixels.
  for (double v = ymin; v <= ymax; v += 1.0)
    for (double u = xmin; u <= xmax; u += 1.0) {
      const double fx = u - offsetX, fy = v - offsetY;
      const double sxo = (C * fx - S * fy) / scaleX, syo = (S * fx + C * fy) / scaleY;
      const double cx = std::floor(sxo), cy = std::floor(syo);
      // The source position is still relative to the centre here: a plane 100 wide has hw = 50 and
      // accepts cx from -50 to 49.
      if (cx < -hw || cx > width - 1 - hw || cy < -hh || cy > height - 1 - hh) continue;
      const int64_t tx = int64_t(u) + nw, ty = int64_t(v) + nh;
      if (tx < 0 || ty < 0 || tx >= size.width() || ty >= size.height()) continue;
      // Back to plane coordinates in 16.16 fixed point, which keeps the fraction for getValueAt:
      // 50 + 1.5 becomes 51.5 x 65536 = 3375104.
      const IPoint at(int32_t((hw + sxo) * 65536.0), int32_t((hh + syo) * 65536.0));
      result->plane_->setValue(int32_t(tx), int32_t(ty), uint8_t(plane_->getValueAt(at)));
    }
  result->findBounds();
  result->makeThumbnail();
  return result;
}

void Channel::save(std::ostream& out) const {
  ChannelRecord record;
  record.flags = flags_;
  record.bounds = bounds_;
  std::memcpy(record.name, name_, kNameBytes);
  record.write(out);
  plane_->saveBitmap(out);
}

void Channel::load(std::istream& in, const char* version, bool formatFlag) {
  ChannelRecord record;
  record.read(in, formatFlag);
  flags_ = record.flags;
  std::memcpy(name_, record.name, kNameBytes);
  plane_->loadBitmap(in, version);
  // The loaded plane may differ in size from the old one, so size_ must be renewed before the
  // bounds are clipped against it.
  size_ = ISize(int32_t(plane_->width()), int32_t(plane_->height()));
  // The stored bounds are used to address the plane: keep them on it.
  auto clip = [](int32_t v, int32_t limit) { return std::clamp(v, 0, limit); };
  bounds_ = IRectangle(clip(record.bounds.minX(), size_.width()), clip(record.bounds.minY(), size_.height()),
                       clip(record.bounds.maxX(), size_.width()), clip(record.bounds.maxY(), size_.height()));
  makeThumbnail();
}
