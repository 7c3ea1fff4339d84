/*
 * Holds a floating selection: raster pixels of its own, a coverage mask, an outline map and a
 * pointer to the source sheet, which is not owned. Pixels are lifted from the source when their
 * coverage rises from 0, and later reads either scale alpha by the coverage or mix the pixel with
 * the source below. Edits by pixel, span or cells leave the bounds and the outline alone, so
 * updateBounds and then makeEdgeMap must follow them. Dropping, the clipboard block and the colour
 * operations trust those bounds. A drag is only an offset until fixOffset applies it.
 */
#include "imagestore/SelectedArea.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "imagestore/Bitmap.h"
#include "imagestore/LookupTable.h"
#include "imagestore/ParallelTiles.h"
#include "imagestore/PixelAdjust.h"
#include "imagestore/PoolBitmap.h"
#include "imagestore/RgbaBitmap.h"
#include "imagestore/SelectionMask.h"
#include "imagestore/SheetCompositing.h"
#include "imagestore/TileSampling.h"

Pool* SelectedArea::selectionPool_ = nullptr;

namespace {
constexpr uint32_t kSelectionsPerBlock = 22;
constexpr uint32_t kFull = SelectedArea::kFullCoverage;
constexpr int32_t kTileSide = 64;
// Stands in for a source pixel that does not exist; it is unpacked from the same word that lift
// writes there, so reading and lifting agree.
constexpr PixelColor kAbsent = unpackPixel(Sheet::kFillColor);

// Switches a sheet's preserve-transparency flag off until the scope ends.
class PreserveOff {
public:
  // was_ is read in the initialiser list, before the body clears the flag.
  explicit PreserveOff(Sheet& sheet) : sheet_(sheet), was_(sheet.preservesTransparency()) {
    sheet.setPreserveTransparency(false);
  }
  // Puts back the saved value, not simply true, and does so on an early return or exception as
  // well.
  ~PreserveOff() { sheet_.setPreserveTransparency(was_); }
  // A copy would restore the flag a second time, at the end of its own scope.
  PreserveOff(const PreserveOff&) = delete;
  PreserveOff& operator=(const PreserveOff&) = delete;

private:
  Sheet& sheet_;
  bool was_;
};

// Width and height are exclusive: in a sheet 100 wide, x 99 is inside and x 100 is not.
bool inSheet(const Sheet& sheet, const IPoint& p) {
  return p.x() >= 0 && p.y() >= 0 && uint32_t(p.x()) < sheet.width() && uint32_t(p.y()) < sheet.height();
}

// Edge map bits: row y at y * stride, bit 7 - (x & 7) of byte x >> 3.
std::size_t edgeByte(const MonoBitmap& map, int32_t x, int32_t y) {
  // For x 13, y 2 and a stride of 8 this is byte 2 * 8 + 1 = 17; edgeBit(13) then gives 0x80 >> 5
  // = 0x04.
  return std::size_t(y) * map.stride() + std::size_t(x >> 3);
}
uint8_t edgeBit(int32_t x) { return uint8_t(0x80u >> (x & 7)); }

// Opacity goes into the alpha mix alone, so callers pass `own` as read without opacity, or it
// would count twice. PixelColor is filled by position: blue, green, red, alpha.
PixelColor mixed(uint32_t m, const PixelColor& below, const PixelColor& own, uint32_t opacity) {
  return PixelColor{mixByCoverage(kFull, m, below.blue, own.blue), mixByCoverage(kFull, m, below.green, own.green),
                    mixByCoverage(kFull, m, below.red, own.red),
                    mixAlphaByCoverage(kFull, m, below.alpha, own.alpha, opacity)};
}
}  // namespace

// Further calls keep the existing pool. The test takes no lock, so two threads must not make the
// first call together.
void SelectedArea::createPool() {
  if (!selectionPool_) selectionPool_ = new Pool(sizeof(SelectedArea), kSelectionsPerBlock, true);
}

void SelectedArea::destroyPool() {
  delete selectionPool_;
  // Null again, so that createPool can build a new pool and a repeated call deletes nothing.
  selectionPool_ = nullptr;
}

// ---- lifetime

SelectedArea::SelectedArea(const ISize& size, ColorMode mode) : Sheet(size, mode) {
  mask_ = new PoolBitmap(size, 0);
  try {
    edgeMap_ = new MonoBitmap(size, 255);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the mask has to be
    // freed here when the map cannot be made.
    delete mask_;
    throw;
  }
}

// Mask and outline map are duplicated, as each selection deletes its own; the source pointer is
// shared, so both selections drop into the same sheet.
SelectedArea::SelectedArea(const SelectedArea& other)
    : Sheet(other),
      bounds_(other.bounds_),
      dragX_(other.dragX_),
      dragY_(other.dragY_),
      dragOrigin_(other.dragOrigin_),
      source_(other.source_) {
  mask_ = new PoolBitmap(*other.mask_);
  try {
    edgeMap_ = new MonoBitmap(*other.edgeMap_);
  } catch (...) {
    delete mask_;
    throw;
  }
}

// Assigns into the existing mask and map instead of replacing them, so references from mask() and
// edgeMap() still point to live objects. A drag not yet applied is taken over too.
SelectedArea& SelectedArea::operator=(const SelectedArea& other) {
  if (this == &other) return *this;
  *mask_ = *other.mask_;
  bounds_ = other.bounds_;
  dragX_ = other.dragX_;
  dragY_ = other.dragY_;
  dragOrigin_ = other.dragOrigin_;
  source_ = other.source_;
  *edgeMap_ = *other.edgeMap_;
  // The base part is assigned only because it is named here; without this call the pixels would
  // stay the old ones.
  Sheet::operator=(other);
  return *this;
}

SelectedArea::~SelectedArea() {
  delete edgeMap_;
  delete mask_;
}

void SelectedArea::setSource(Sheet& sheet) {
  source_ = &sheet;
  // Only the Sheet part changes: mask, outline map, bounds and drag stay as they were. Sheet and
  // mask may therefore differ in size, which is why the loops below take the smaller of the two.
  Sheet::operator=(sheet);
}

// ---- lifting and the mask

bool SelectedArea::inside(const IPoint& p) const {
  return inSheet(*this, p) && uint32_t(p.x()) < mask_->width() && uint32_t(p.y()) < mask_->height();
}

PixelColor SelectedArea::sourcePixel(const IPoint& p) const {
  if (!source_ || !inSheet(*source_, p)) return kAbsent;
  PixelColor c;
  // The qualified call bypasses the virtual override, so a source that is itself a selection gives
  // its raw pixel, not one scaled by its coverage.
  source_->Sheet::getPixel(p, c, false);
  return c;
}

// Written whole, whatever the preserve-transparency flag says: the source's
// word as it is stored.
void SelectedArea::lift(const IPoint& p) {
  const uint32_t word = source_ && inSheet(*source_, p) ? source_->bitmap().pixel(p.x(), p.y()) : Sheet::kFillColor;
  bitmap().setPixel(p.x(), p.y(), word);
}

void SelectedArea::setMaskPixel(const IPoint& p, unsigned char coverage) {
  if (!inside(p)) return;
  cover(p.x(), p.y(), coverage);
}

// Expects (x, y) inside. The old coverage must be read before it is overwritten: going from 200 to
// 80 keeps the pixel, from 0 to 80 lifts it, and erasing to 0 then covering again lifts afresh,
// losing what was painted.
void SelectedArea::cover(int32_t x, int32_t y, unsigned char coverage) {
  // A pixel covered already keeps what was painted into the selection.
  if (coverage != 0 && mask_->value(x, y) == 0) lift(IPoint(x, y));
  mask_->setValue(x, y, coverage);
}

uint8_t* SelectedArea::maskRow(int32_t x, int32_t y, unsigned char coverage) {
  // With 4 tiles across, (130, 70) lies in tile 1 * 4 + 2 = 6, and its row starts at byte 6 * 64 =
  // 384 of that tile.
  const uint32_t index = (uint32_t(y) >> 6) * mask_->tilesAcross() + (uint32_t(x) >> 6);
  uint8_t* tile = mask_->tile(index);
  if (!tile) {
    if (coverage == mask_->defaultValue()) return nullptr;
    tile = mask_->createTile(index);
  }
  // Points to the start of the tile row, not to x; callers add x & 63 or a bit number themselves.
  return tile + (uint32_t(y & 63) << 6);
}

void SelectedArea::setSpan(int32_t x0, int32_t x1, int32_t y, unsigned char coverage) {
  if (y < 0 || uint32_t(y) >= std::min(height(), mask_->height())) return;
  const int32_t first = std::max(x0, 0);
  // A width of 0 gives -1 here, so the loop below does not run.
  const int32_t last = int32_t(std::min<int64_t>(x1, int64_t(std::min(width(), mask_->width())) - 1));
  // The row's part in one mask tile at a time.
  for (int32_t x = first; x <= last;) {
    // x | 63 is the last column of x's tile: a span from 70 to 130 is done as 70 to 127, then 128
    // to 130.
    const int32_t stop = std::min(last, x | 63);
    uint8_t* row = maskRow(x, y, coverage);
    if (row) {
      if (coverage != 0) {
        // Sets bits x & 63 to stop & 63: for x 70 and stop 72 these are bits 6 to 8, or 0x1C0.
        const uint64_t cells = (~uint64_t(0) >> (63 - (stop & 63))) & (~uint64_t(0) << (x & 63));
        // Has to come before the memset, since it finds the newly covered pixels by their coverage
        // of 0.
        liftUncovered(x & ~63, y, cells, row);
      }
      std::memset(row + (x & 63), coverage, std::size_t(stop - x + 1));
    }
    x = stop + 1;
  }
}

void SelectedArea::setCells(int32_t x, int32_t y, uint64_t cells, unsigned char coverage) {
  if (y < 0 || uint32_t(y) >= std::min(height(), mask_->height()) || x < 0) return;
  const int64_t across = std::min(width(), mask_->width());
  if (x >= across) return;
  // Cuts off cells beyond the right edge: at width 100 and x 64 the low 36 bits remain. The test
  // also avoids a shift by 64, which is undefined.
  if (across - x < 64) cells &= (uint64_t(1) << (across - x)) - 1;
  if (!cells) return;
  // Asked for only once some cell is known to remain, so a call wholly clipped away makes no tile.
  uint8_t* row = maskRow(x, y, coverage);
  if (!row) return;
  if (coverage != 0) liftUncovered(x, y, cells, row);
  // Run by run: a fully covered row is one run.
  while (cells) {
    const int32_t k = std::countr_zero(cells);
    const int32_t n = std::countr_one(cells >> k);
    std::memset(row + k, coverage, std::size_t(n));
    // Clears the run just written: 01110110 has a run of 2 at bit 1, leaving 01110000 for the next
    // pass. A run ending at bit 63 is handled apart because shifting by 64 is undefined.
    cells = n + k == 64 ? 0 : cells & (~uint64_t(0) << (k + n));
  }
}

void SelectedArea::liftUncovered(int32_t x, int32_t y, uint64_t cells, const uint8_t* maskRow) {
  // Source and selection keep their pixels in tiles of the mask's 64 x 64
  // layout: a tile row each serves the whole stretch.
  const bool sourceRow = source_ && y >= 0 && uint32_t(y) < source_->height();
  // Without a source row the width counts as 0, so every cell takes the sheet's fill colour below.
  const uint32_t sourceWidth = sourceRow ? source_->width() : 0;
  const uint32_t* from = nullptr;
  uint32_t absent = Sheet::kFillColor;
  if (uint32_t(x) < sourceWidth) {
    const RgbaBitmap& source = source_->bitmap();
    from = source.pixelAddress(x, y);
    // With no stored pixels at this place the source shows its bitmap's own fill colour, which may
    // differ from the sheet's constant.
    if (!from) absent = source.fillColor();
  }
  uint32_t* to = nullptr;
  for (; cells; cells &= cells - 1) {
    const int32_t k = std::countr_zero(cells);
    if (maskRow[k] != 0) continue;
    // The target tile is looked up or made at the first pixel that needs lifting, so a stretch
    // already covered makes none.
    if (!to) {
      RgbaBitmap& target = bitmap();
      const uint32_t index = (uint32_t(y) >> 6) * target.tilesAcross() + (uint32_t(x) >> 6);
      uint32_t* tile = target.tile(index);
      to = (tile ? tile : target.createTile(index)) + (uint32_t(y & 63) << 6);
    }
    // With a source 100 wide and x 64, cells 0 to 35 come from the source and the rest get the
    // sheet's fill colour.
    to[k] = uint32_t(x + k) >= sourceWidth ? Sheet::kFillColor : from ? from[k] : absent;
  }
}

void SelectedArea::select(const PoolBitmap& mask, const IRectangle& bounds) {
  *mask_ = mask;
  bounds_ = bounds;
  // Only the lifting is clipped to the sheet; bounds_ keeps the caller's rectangle as given.
  const IRectangle area = bounds & IRectangle(ISize(int32_t(width()), int32_t(height())));
  for (int32_t y = area.minY(); y < area.maxY(); ++y)
    for (int32_t x = area.minX(); x < area.maxX(); ++x)
      if (getMaskValue(IPoint(x, y)) > 0) lift(IPoint(x, y));
}

bool SelectedArea::selectAll() {
  const int32_t w = int32_t(std::min(width(), mask_->width())), h = int32_t(std::min(height(), mask_->height()));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      lift(IPoint(x, y));
      mask_->setValue(x, y, uint8_t(kFull));
    }
  bounds_ = IRectangle(0, 0, w, h);
  return isFloating();
}

bool SelectedArea::invertMask() {
  const int32_t w = int32_t(std::min(width(), mask_->width())), h = int32_t(std::min(height(), mask_->height()));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      lift(IPoint(x, y));
      // Only fully covered pixels leave the selection: 255 becomes 0 and 0 becomes 255, but 200
      // becomes 55 and stays covered.
      mask_->setValue(x, y, uint8_t(kFull - mask_->value(x, y)));
    }
  return updateBounds();
}

// As the bounds stay, isFloating can still answer true until updateBounds runs.
void SelectedArea::clearMask() { mask_->clear(); }

uint32_t SelectedArea::getMaskValue(const IPoint& p) const { return inside(p) ? mask_->value(p.x(), p.y()) : 0; }

uint32_t SelectedArea::getMaskValueAt(const IPoint& fixed16) const { return mask_->getValueAt(fixed16); }

bool SelectedArea::updateBounds() {
  bounds_ = coveredBounds(int32_t(mask_->width()), int32_t(mask_->height()),
                          [this](int32_t x, int32_t y) { return mask_->value(x, y); });
  return isFloating();
}

// ---- coverage-aware pixel access

void SelectedArea::getPixel(const IPoint& p, PixelColor& out, bool withOpacity) const {
  // Cleared first, so an uncovered pixel reads as all zeros, unlike the blended reads, which fall
  // through to the source.
  out = PixelColor{};
  const uint32_t m = getMaskValue(p);
  if (m == 0) return;
  Sheet::getPixel(p, out, withOpacity);
  // Alpha 200 at coverage 128 reads as 128 * 200 / 255 = 100, rounded down.
  if (m < kFull) out.alpha = m * out.alpha / kFull;
}

void SelectedArea::getPixelAt(const IPoint& fixed16, PixelColor& out, bool withOpacity) const {
  out = PixelColor{};
  const uint32_t m = getMaskValueAt(fixed16);
  if (m == 0) return;
  Sheet::getPixelAt(fixed16, out, withOpacity);
  if (m < kFull) out.alpha = m * out.alpha / kFull;
}

void SelectedArea::setPixel(const IPoint& p, const PixelColor& colour) {
  // Coverage only gates the write: even at coverage 1 the colour is handed on unscaled, and the
  // scaling happens on reading.
  if (getMaskValue(p) > 0) Sheet::setPixel(p, colour);
}

uint32_t SelectedArea::getAlpha(const IPoint& p) const {
  const uint32_t m = getMaskValue(p);
  if (m == 0) return 0;
  const uint32_t alpha = Sheet::getAlpha(p);
  return m < kFull ? alpha * m / kFull : alpha;
}

void SelectedArea::setAlpha(const IPoint& p, uint8_t alpha) {
  if (getMaskValue(p) > 0) Sheet::setAlpha(p, alpha);
}

// ---- over the source

void SelectedArea::getBlendedPixel(const IPoint& p, PixelColor& out, bool withOpacity) const {
  const uint32_t m = getMaskValue(p);
  if (m == kFull) {
    Sheet::getPixel(p, out, withOpacity);
  } else if (m == 0) {
    if (source_ && inSheet(*source_, p))
      source_->Sheet::getPixel(p, out, withOpacity);
    else
      out = kAbsent;
  } else {
    PixelColor own;
    // Uses the Sheet version because the override would scale alpha by the coverage, which mixed
    // applies again; opacity is left to mixed as well.
    Sheet::getPixel(p, own, false);
    out = mixed(m, sourcePixel(p), own, opacity());
  }
}

// The source's last row and column are inside, as for every interpolated
// read.
void SelectedArea::getBlendedPixelAt(const IPoint& fixed16, PixelColor& out, bool withOpacity) const {
  const uint32_t m = getMaskValueAt(fixed16);
  const bool inSource = source_ && !isOutside(fixed16, source_->width(), source_->height());
  if (m == kFull) {
    Sheet::getPixelAt(fixed16, out, withOpacity);
    return;
  }
  PixelColor below = kAbsent;
  // Opacity is applied only when the source's pixel is the whole answer; for a partial mix the
  // source goes in without it.
  if (inSource) source_->Sheet::getPixelAt(fixed16, below, m == 0 && withOpacity);
  if (m == 0) {
    out = below;
    return;
  }
  PixelColor own;
  Sheet::getPixelAt(fixed16, own, false);
  out = mixed(m, below, own, opacity());
}

uint32_t SelectedArea::getBlendedAlpha(const IPoint& p) const {
  const uint32_t m = getMaskValue(p);
  if (m == kFull) return Sheet::getAlpha(p);
  const uint32_t below = source_ && inSheet(*source_, p) ? source_->Sheet::getAlpha(p) : 0;
  if (m == 0) return below;
  return mixByCoverage(kFull, m, below, Sheet::getAlpha(p));
}

// ---- outline

void SelectedArea::makeEdgeMap() {
  MonoBitmap& map = *edgeMap_;
  // The trace below only clears bits, so the map must start over or the previous outline would
  // remain.
  map.reset();
  const int32_t w = std::min(int32_t(mask_->width()), map.width());
  const int32_t h = std::min(int32_t(mask_->height()), map.height());
  unsigned char* bits = map.bits();
  traceOutline(
      w, h, bounds_, kFull, [this](int32_t x, int32_t y) { return mask_->value(x, y); },
      [&](int32_t x, int32_t y) { bits[edgeByte(map, x, y)] &= uint8_t(~edgeBit(x)); });
}

uint32_t SelectedArea::getEdgeValue(const IPoint& p) const {
  const MonoBitmap& map = *edgeMap_;
  // Maps a window position back to the undragged map: with a drag of 10, x 15 reads column 5. The
  // 64-bit subtraction cannot overflow.
  const int64_t x = int64_t(p.x()) - dragX_, y = int64_t(p.y()) - dragY_;
  if (x < 0 || y < 0 || x >= map.width() || y >= map.height()) return maxValue();
  return (map.bits()[edgeByte(map, int32_t(x), int32_t(y))] & edgeBit(int32_t(x))) ? 255 : 0;
}

// ---- writing back

void SelectedArea::dropPixels(const ISize& limit) {
  if (!source_) return;
  Sheet& target = *source_;
  // Lets the drop change alpha in the target even when that sheet preserves transparency; the flag
  // returns when the method ends.
  PreserveOff preserveOff(target);
  const int32_t top = std::min(bounds_.maxY(), limit.height()), right = std::min(bounds_.maxX(), limit.width());
  for (int32_t y = std::max(bounds_.minY(), 0); y < top; ++y)
    for (int32_t x = std::max(bounds_.minX(), 0); x < right; ++x) {
      const IPoint p(x, y);
      const uint32_t m = getMaskValue(p);
      if (m == 0) continue;
      PixelColor c;
      // At full coverage getPixel returns the pixel unscaled. For partial coverage it would only
      // fade the alpha and lose the source's colour, so the blended read is used.
      if (m == kFull)
        getPixel(p, c, false);
      else
        getBlendedPixel(p, c, false);
      if (inSheet(target, p)) target.Sheet::setPixel(p, c);
    }
}

// ---- dragging

void SelectedArea::setOrigin(const IPoint& origin) {
  dragOrigin_ = origin;
  dragX_ = dragY_ = 0;
}

void SelectedArea::moveTo(const IPoint& point) {
  // Measured from the press, not added up: from origin 10, moving to 15 and then to 12 gives an
  // offset of 2.
  dragX_ = point.x() - dragOrigin_.x();
  dragY_ = point.y() - dragOrigin_.y();
}

void SelectedArea::fixOffset(bool dropFirst) {
  if (dragX_ == 0 && dragY_ == 0) return;
  const double dx = dragX_, dy = dragY_;
  // Cleared before the move, with dx and dy holding the values, so that the outline is not
  // displaced by an offset the pixels already have.
  dragX_ = dragY_ = 0;
  // Must precede the move, while pixels, mask and bounds still describe the old place.
  if (dropFirst) dropPixels(size());
  move(dx, dy);
}

// ---- clipboard block

ClipBlock* SelectedArea::makeBlock(unsigned long& size) const {
  const int32_t w = bounds_.width(), h = bounds_.height();
  ClipBlock* block = ClipBlock::create(w, h, bounds_.minX(), bounds_.minY());
  uint8_t* red = block->plane(ClipBlock::red);
  uint8_t* green = block->plane(ClipBlock::green);
  uint8_t* blue = block->plane(ClipBlock::blue);
  uint8_t* alpha = block->plane(ClipBlock::alpha);
  uint8_t* coverage = block->plane(ClipBlock::mask);
  // Counts cells row by row, the same order in which pasteBlock finds cell i * width + j.
  std::size_t k = 0;
  for (int32_t i = 0; i < h; ++i)
    for (int32_t j = 0; j < w; ++j, ++k) {
      const IPoint p(bounds_.minX() + j, bounds_.minY() + i);
      const uint32_t m = getMaskValue(p);
      coverage[k] = uint8_t(m);
      if (m == 0) continue;
      PixelColor c;
      // Alpha goes in unscaled because the coverage travels in its own plane; scaling here would
      // apply it twice after a paste.
      Sheet::getPixel(p, c, false);
      red[k] = uint8_t(c.red);
      green[k] = uint8_t(c.green);
      blue[k] = uint8_t(c.blue);
      alpha[k] = uint8_t(c.alpha);
    }
  size = block->size;
  return block;
}

// Rows below the selection are skipped like columns beside it, so a block
// that hangs over any edge keeps its part inside.
void SelectedArea::pasteBlock(const ClipBlock& block) {
  if (!block.isWhole()) return;
  // Without this, a preserve flag on the selection could keep the block's alpha from being stored.
  PreserveOff preserveOff(*this);
  const int32_t bw = block.width, bh = block.height;
  const int32_t w = int32_t(width()), h = int32_t(height());
  bounds_ = IRectangle(block.x, block.y, block.x + std::min(bw, w), block.y + std::min(bh, h));
  const uint8_t* red = block.plane(ClipBlock::red);
  const uint8_t* green = block.plane(ClipBlock::green);
  const uint8_t* blue = block.plane(ClipBlock::blue);
  const uint8_t* alpha = block.plane(ClipBlock::alpha);
  const uint8_t* coverage = block.plane(ClipBlock::mask);
  bool covered = false;
  for (int32_t i = 0; i < bh; ++i) {
    // Computed in 64 bits so that a block position near the int32_t limit does not wrap into the
    // sheet.
    const int64_t y = int64_t(block.y) + i;
    if (y >= h) break;
    if (y < 0) continue;
    for (int32_t j = 0; j < bw; ++j) {
      const int64_t x = int64_t(block.x) + j;
      const IPoint p{int32_t(x), int32_t(y)};
      if (x < 0 || x >= w || !inside(p)) continue;
      const std::size_t k = std::size_t(i) * std::size_t(bw) + std::size_t(j);
      if (coverage[k] == 0) continue;
      // The override would refuse this write wherever the coverage is still 0, as the mask is set
      // only on the next line.
      Sheet::setPixel(p, PixelColor{blue[k], green[k], red[k], alpha[k]});
      mask_->setValue(p.x(), p.y(), coverage[k]);
      covered = true;
    }
  }
  // When nothing landed inside, the bounds are emptied so that the selection does not count as
  // floating.
  if (!covered) bounds_ = IRectangle();
}

// ---- copy and thumbnail

void SelectedArea::copyFrom(const SelectedArea& other, const IPoint& offset) {
  // Source, bounds, drag and outline map are not taken over; a caller that needs them sets them
  // itself.
  setOpacity(other.opacity());
  IString name;
  other.getName(name, false);
  setName(name, false);
  setVisible(other.isVisible());
  setPreserveTransparency(other.preservesTransparency());
  const int32_t w = int32_t(std::min(width(), mask_->width())), h = int32_t(std::min(height(), mask_->height()));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int64_t sx = int64_t(x) + offset.x(), sy = int64_t(y) + offset.y();
      // The range is tested in 64 bits before narrowing, so a large offset cannot wrap to a valid
      // position. An offset of 10 fills column 0 from column 10 of `other`.
      const bool from = sx >= 0 && sy >= 0 && sx <= INT32_MAX && sy <= INT32_MAX &&
                        other.inside(IPoint(int32_t(sx), int32_t(sy)));
      PixelColor c = kAbsent;
      uint32_t m = 0;
      if (from) {
        const IPoint q{int32_t(sx), int32_t(sy)};
        other.Sheet::getPixel(q, c, false);
        m = other.mask_->value(q.x(), q.y());
      }
      Sheet::setPixel(IPoint(x, y), c);
      mask_->setValue(x, y, uint8_t(m));
    }
  makeThumbnail();
}

void SelectedArea::makeThumbnail() {
  const uint64_t W = source_ ? source_->width() : width(), H = source_ ? source_->height() : height();
  // Source pixels per thumbnail pixel, times 256. If the thumbnail were 100 wide, a 400 x 200
  // picture would give 1024, or 4 pixels a step, and an image 100 x 50 before the height limit.
  const uint64_t step = std::max(W, H) * 256 / kThumbnailWidth;
  // Also guards the divisions below against a step of 0.
  if (step == 0) return;
  const uint64_t th = std::min<uint64_t>(kThumbnailHeight, H * 256 / step);
  const uint64_t tw = std::min<uint64_t>(kThumbnailWidth, W * 256 / step);
  const uint64_t oy = (kThumbnailHeight - th) / 2, ox = (kThumbnailWidth - tw) / 2;
  const uint64_t M = maxValue();
  ColorBitmap& thumbnail = *getThumbnail();
  for (uint64_t i = oy; i < oy + th; ++i) {
    const uint64_t sy = (i - oy) * step;
    for (uint64_t j = ox; j < ox + tw; ++j) {
      const uint64_t sx = (j - ox) * step;
      if (sy > H * 256 || sx > W * 256) continue;
      PixelColor c;
      getBlendedPixel(IPoint(int32_t(sx >> 8), int32_t(sy >> 8)), c, true);
      compositing::overWhite(c, c.alpha, M);
      thumbnail.setPixel24(IPoint(int32_t(j), int32_t(i)), c);
    }
  }
}

// ---- mirrors and colour operations, inside the bounds

// `op` maps one raw pixel word; with `transparentToo` false pixels of alpha
// 0 are left alone. Bands of 64 rows own distinct tiles, so they run in
// parallel.
template <class Op>
void SelectedArea::adjustBounds(bool transparentToo, Op op) {
  // The mask is not consulted, so uncovered pixels inside the box change too; covering one later
  // lifts it afresh from the source.
  const IRectangle area = bounds_ & IRectangle(size());
  if (area.isEmpty()) return;
  // Rows 60 to 129 touch bands 0, 1 and 2, cut to 60 to 63, 64 to 127 and 128 to 129. The clipping
  // above keeps minY from being negative.
  const int32_t firstBand = area.minY() / kTileSide, bands = (area.maxY() - 1) / kTileSide - firstBand + 1;
  forEachIndexInParallel(uint32_t(bands), [&](uint32_t band) {
    const int32_t y0 = std::max(area.minY(), (firstBand + int32_t(band)) * kTileSide);
    const int32_t y1 = std::min(area.maxY(), (firstBand + int32_t(band) + 1) * kTileSide);
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = area.minX(); x < area.maxX(); ++x) {
        const IPoint p(x, y);
        const uint32_t word = getPixelValue(p);
        if (transparentToo || (word >> 24) != 0) setPixelValue(p, op(word));
      }
  });
}

void SelectedArea::invert() {
  adjustBounds(true, [](uint32_t w) { return pixeladjust::invert(w); });
}

void SelectedArea::applyLookupTable(const LookupTable& table) {
  const uint8_t* entries = table.entries();
  adjustBounds(true, [&](uint32_t w) { return pixeladjust::lookup(w, entries); });
}

void SelectedArea::changeHue(double radians) {
  adjustBounds(false, [=](uint32_t w) { return pixeladjust::hue(w, radians); });
}

void SelectedArea::changeContrast(int32_t contrast) {
  adjustBounds(false, [=](uint32_t w) { return pixeladjust::contrast(w, contrast); });
}

void SelectedArea::changeBrightness(int32_t percent) {
  adjustBounds(false, [=](uint32_t w) { return pixeladjust::brightness(w, percent); });
}

void SelectedArea::changeSaturation(int32_t percent) {
  // No change is asked for, so the pass over the pixels is spared.
  if (percent == 0) return;
  adjustBounds(false, [=](uint32_t w) { return pixeladjust::saturation(w, percent); });
}

void SelectedArea::changeDensity(const LookupTable& table, uint8_t channel) {
  const uint8_t* entries = table.entries();
  adjustBounds(false, [&](uint32_t w) { return pixeladjust::density(w, entries, channel); });
}

void SelectedArea::equalize(const HistogramRatios& histogram) {
  // Built once before the bands start; they all read this one map.
  const pixeladjust::EqualizeMap map(histogram);
  if (!map.usable()) return;
  adjustBounds(false, [&](uint32_t w) { return map.apply(w); });
}

void SelectedArea::flipVertical() {
  const IRectangle area = bounds_ & IRectangle(size());
  const int32_t h = int32_t(height());
  // Runs over half the sheet's height, not the bounds' rows, because a row's partner may lie
  // outside the bounds. With 5 rows, 0 swaps with 4 and 1 with 3, and row 2 stays.
  for (int32_t y = 0; y < h / 2; ++y)
    for (int32_t x = area.minX(); x < area.maxX(); ++x) {
      const IPoint a(x, y), b(x, h - 1 - y);
      const uint32_t lower = getPixelValue(a);
      setPixelValue(a, getPixelValue(b));
      setPixelValue(b, lower);
    }
}

void SelectedArea::flipHorizontal() {
  const IRectangle area = bounds_ & IRectangle(size());
  const int32_t w = int32_t(width());
  // Here the bounds limit the rows, while the columns pair up across the full width: of 6 columns,
  // 0 swaps with 5, 1 with 4 and 2 with 3.
  for (int32_t y = area.minY(); y < area.maxY(); ++y)
    for (int32_t x = 0; x < w / 2; ++x) {
      const IPoint a(x, y), b(w - 1 - x, y);
      const uint32_t left = getPixelValue(a);
      setPixelValue(a, getPixelValue(b));
      setPixelValue(b, left);
    }
}
