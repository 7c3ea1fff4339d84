/*
 * Holds a raster sheet's pixels in a bitmap of 64 x 64 tiles that the sheet owns, and offers
 * reading, painting, merging, recolouring, mirroring, thumbnail and storage on top of it. Painting
 * and merging end mostly in setPixel, whose preserve-transparency flag decides whether a stored
 * alpha may change; several methods switch that shared flag for a moment and restore it.
 * Recolouring and mirroring work on the tiles directly and in parallel. Opacity stays apart from
 * the pixels, from 0 to maxValue_ + 1, until a merge works it into the alphas. Loading takes the
 * record first, because its size is what the bitmap block is checked against.
 */
#include "imagestore/Sheet.h"

#include <cstdio>
#include <cstring>

#include "imagestore/Bitmap.h"
#include "imagestore/BlockIo.h"
#include "imagestore/LookupTable.h"
#include "imagestore/ParallelTiles.h"
#include "imagestore/PixelAdjust.h"
#include "imagestore/RgbaBitmap.h"
#include "imagestore/SheetCompositing.h"
#include "imagestore/SheetRecord.h"
#include "imagestore/Vore.h"
#include "platform/base/IResourceLibrary.h"

Pool* Sheet::sheetPool_ = nullptr;

namespace {
constexpr uint32_t kSheetsPerBlock = 513;
constexpr uint32_t kDefaultNameString = 12290;
// Tile side in pixels, also the row stride inside a tile; it must agree with the tile layout of
// RgbaBitmap.
constexpr int32_t kTileSide = 64;

}  // namespace

// The prefix is cut, on a character boundary, so that the number always fits.
void Sheet::formatDefaultName(const char* prefix, int32_t number, char (&out)[kDefaultNameBytes]) {
  // A 32-bit number takes at most 11 characters with its sign, so 16 bytes also hold the
  // terminator.
  char digits[16];
  const std::size_t digitCount = static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%d", number));
  const std::size_t prefixLength = std::strlen(prefix);
  // The number is never shortened, only the prefix: for 12, two bytes go to the digits and one to
  // the terminator, and the prefix gets at most kDefaultNameBytes - 3.
  std::size_t length = std::min(prefixLength, kDefaultNameBytes - 1 - digitCount);
  if (length < prefixLength) length = cutToCharacter(prefix, length);
  std::memcpy(out, prefix, length);
  // The extra byte copies the terminator that ends the joined name.
  std::memcpy(out + length, digits, digitCount + 1);
}

// A repeated call keeps the existing pool.
void Sheet::createPool() {
  if (!sheetPool_) sheetPool_ = new Pool(sizeof(Sheet), kSheetsPerBlock, true);
}

void Sheet::destroyPool() {
  delete sheetPool_;
  // With the pointer back at null, a second call does nothing and createPool can build a new pool.
  sheetPool_ = nullptr;
}

// Like the two methods below, this replaces bitmap_ without deleting an earlier one, so it is
// meant for a sheet that has no bitmap yet; the constructors are the callers here.
void Sheet::newBitmapCopy(const RgbaBitmap& source) { bitmap_ = new RgbaBitmap(source); }

void Sheet::newBitmap(const ISize& size, uint32_t fillColor) { bitmap_ = new RgbaBitmap(size, fillColor); }

void Sheet::newEmptyBitmap() { bitmap_ = new RgbaBitmap(); }

// opacity_ is computed from maxValue_, so maxValue_ must stay declared before it in the class. A
// maximum of 255 gives 256, which is full opacity.
Sheet::Sheet(const ISize& size, ColorMode mode)
    : colorMode_(mode),
      maxValue_(maxValueOf(mode)),
      width_(uint32_t(size.width())),
      height_(uint32_t(size.height())),
      opacity_(maxValue_ + 1) {
  newBitmap(size, kFillColor);
  bitmap_->setName("RGBA");
}

Sheet::Sheet(int32_t number, const ISize& size, ColorMode mode) : Sheet(size, mode) {
  visible_ = 1;
  char name[kDefaultNameBytes];
  formatDefaultName(userResourceLibrary().loadString(kDefaultNameString), number, name);
  setName(name, false);
}

// Starts with an empty bitmap; load later brings the size from the record and then the pixels.
Sheet::Sheet() {
  newEmptyBitmap();
  bitmap_->setName("RGBA");
}

// The copy gets a bitmap object of its own, because each sheet's destructor deletes the one it
// points to.
Sheet::Sheet(const Sheet& other)
    : SheetItem(other),
      colorMode_(other.colorMode_),
      minValue_(other.minValue_),
      maxValue_(other.maxValue_),
      width_(other.width_),
      height_(other.height_),
      opacity_(other.opacity_),
      visible_(other.visible_),
      preserveTransparency_(other.preserveTransparency_) {
  newBitmapCopy(*other.bitmap_);
}

// Keeps this sheet's bitmap object and assigns into it. The preserve flag is copied as well, which
// is why SelectedArea::move saves its own flag before assigning and sets it again afterwards.
Sheet& Sheet::operator=(const Sheet& other) {
  if (this == &other) return *this;
  SheetItem::operator=(other);
  *bitmap_ = *other.bitmap_;
  colorMode_ = other.colorMode_;
  minValue_ = other.minValue_;
  maxValue_ = other.maxValue_;
  width_ = other.width_;
  height_ = other.height_;
  opacity_ = other.opacity_;
  visible_ = other.visible_;
  preserveTransparency_ = other.preserveTransparency_;
  return *this;
}

Sheet::~Sheet() { delete bitmap_; }

bool Sheet::contains(const SheetItem*, bool) const { return false; }

bool Sheet::isGroup() const { return false; }

SheetType Sheet::getType() const { return kRasterSheet; }

// Values past full opacity are cut: with a maximum of 255, 300 becomes 256.
void Sheet::setOpacity(uint32_t opacity) { opacity_ = std::min(opacity, maxValue_ + 1); }

// ---- pixel access

void Sheet::getPixel(const IPoint& p, PixelColor& out, bool withOpacityApplied) const {
  out = unpackPixel(bitmap_->pixel(p.x(), p.y()));
  if (withOpacityApplied) out.alpha = withOpacity(out.alpha);
}

// The position is in 16.16 fixed point: column 3 is passed as 3 * 65536 = 196608.
void Sheet::getPixelAt(const IPoint& fixed16, PixelColor& out, bool withOpacityApplied) const {
  out = unpackPixel(bitmap_->getPixelAt(fixed16));
  if (withOpacityApplied) out.alpha = withOpacity(out.alpha);
}

// With the preserve flag set, the stored alpha wins and a pixel of alpha 0 is not touched at all.
// Painting opaque red over 0x80112233 then gives 0x80FF0000. Each colour component must fit in 8
// bits, or it would spill into its neighbour in the word.
void Sheet::setPixel(const IPoint& p, const PixelColor& colour) {
  uint32_t alphaByte = colour.alpha << 24;
  if (preserveTransparency_) {
    alphaByte = bitmap_->pixel(p.x(), p.y()) & 0xFF000000u;
    if (alphaByte == 0) return;
  }
  bitmap_->setPixel(p.x(), p.y(), alphaByte | colour.red << 16 | colour.green << 8 | colour.blue);
}

uint32_t Sheet::getAlpha(const IPoint& p) const { return bitmap_->pixel(p.x(), p.y()) >> 24; }

// Writes the alpha whatever the preserve flag says, unlike setPixel, and keeps the stored colour.
void Sheet::setAlpha(const IPoint& p, uint8_t alpha) {
  const uint32_t colour = bitmap_->pixel(p.x(), p.y()) & 0x00FFFFFFu;
  bitmap_->setPixel(p.x(), p.y(), uint32_t(alpha) << 24 | colour);
}

uint32_t Sheet::getPixelValue(const IPoint& p) const { return bitmap_->pixel(p.x(), p.y()); }

void Sheet::setPixelValue(const IPoint& p, uint32_t value) { bitmap_->setPixel(p.x(), p.y(), value); }

void Sheet::clear() { bitmap_->clear(); }

Sheet* Sheet::clone() const { return new Sheet(*this); }

// ---- compositor

int32_t Sheet::blendPixel(const IPoint& p, const PixelColor& paint, const PixelColor& base, uint8_t mode) {
  // Fully transparent paint changes nothing, except in mode 254, which replaces the pixel and so
  // must be able to write transparency. The result 1 means that the blend was attempted: a mode
  // without a case, or a preserved transparent pixel, still gives 1.
  if (mode != 254 && paint.alpha == minValue_) return 0;
  // 65535 * 65535 = 4294836225 nearly fills 32 bits, so a sum of two such products needs 64. With
  // 255, even a product of three samples, 16581375, fits in 32.
  if (maxValue_ > 255)
    blendWith<uint64_t>(p, paint, base, mode);
  else
    blendWith<uint32_t>(p, paint, base, mode);
  return 1;
}

template <class Wide>
void Sheet::blendWith(const IPoint& p, const PixelColor& paint, const PixelColor& base, uint8_t mode) {
  const uint32_t m = maxValue_;
  switch (mode) {
    case 254:
      setPixel(p, paint);
      return;
    case 255:
      erasePixel(p, paint, base);
      return;
    case 0:
      // Fully opaque paint hides the base, so it is stored as it is and the formula is skipped.
      setPixel(p, paint.alpha == m ? paint : compositing::normal<Wide>(paint, base, m));
      return;
    case 4:
    case 5:
    case 7: {
      PixelColor o = paint;
      if (mode == 4)
        blendHue(paint, base, o);
      else if (mode == 5)
        blendHsv5(paint, base, o);
      else
        blendHsv7(paint, base, o);
      // These modes colour the pixels that exist and never change an alpha.
      const uint32_t saved = preserveTransparency_;
      // setPixel reads this flag, so raising it is what keeps the stored alpha. It belongs to the
      // whole sheet, so two threads must not blend into the same sheet at once.
      preserveTransparency_ = 1;
      setPixel(p, o.alpha == m ? o : compositing::colourOnly<Wide>(o, base, m));
      preserveTransparency_ = saved;
      return;
    }
    case 8:
    case 9:
    case 10: {
      PixelColor result = base;
      // Modes 8, 9 and 10 pick red, green and blue; the other two components keep the values of
      // the base.
      uint32_t& component = mode == 8 ? result.red : (mode == 9 ? result.green : result.blue);
      component = compositing::raise<Wide>(m, paint.alpha, base.alpha, component);
      const uint32_t saved = preserveTransparency_;
      preserveTransparency_ = 1;
      setPixel(p, result);
      preserveTransparency_ = saved;
      return;
    }
    default:
      return;
  }
}

// Lowers the alpha by writing the bitmap directly, since setPixel would keep the old alpha while
// the preserve flag is set. The colour bits come from the stored pixel, not from the base.
void Sheet::erasePixel(const IPoint& p, const PixelColor& paint, const PixelColor& base) {
  const uint32_t alpha = paint.alpha == maxValue_
                             ? 0
                             : (maxValue_ > 255 ? compositing::erasedAlpha<uint64_t>(maxValue_, paint.alpha, base.alpha)
                                                : compositing::erasedAlpha<uint32_t>(maxValue_, paint.alpha, base.alpha));
  const uint32_t colour = bitmap_->pixel(p.x(), p.y()) & 0x00FFFFFFu;
  bitmap_->setPixel(p.x(), p.y(), alpha << 24 | colour);
}

// ---- merges

// `merge` (this sheet's pixel, the other's) gives the new pixel; its 32-bit
// form serves 8-bit samples and the 64-bit one 16-bit samples.
void Sheet::mergeEach(const Sheet& other, bool withOpacityApplied, bool skipTransparentOther, MergeFormula narrow,
                      MergeFormula wide) {
  // The loop covers this sheet's size, so whatever a larger other sheet has beyond it is not
  // merged.
  const MergeFormula merge = maxValue_ > 255 ? wide : narrow;
  const uint32_t saved = preserveTransparency_;
  // With the flag on, setPixel would drop the merged alpha and refuse pixels that are still
  // transparent here.
  preserveTransparency_ = 0;
  for (uint32_t y = 0; y < height_; ++y)
    for (uint32_t x = 0; x < width_; ++x) {
      const IPoint p{int32_t(x), int32_t(y)};
      PixelColor o, t;
      other.getPixel(p, o, withOpacityApplied);
      if (skipTransparentOther && o.alpha == 0) continue;
      getPixel(p, t, withOpacityApplied);
      setPixel(p, merge(t, o, maxValue_));
    }
  preserveTransparency_ = saved;
}

namespace {
// This sheet over the other: the over formula with the roles swapped.
template <class Wide>
PixelColor under(const PixelColor& t, const PixelColor& o, uint32_t m) {
  return compositing::mergeOver<Wide>(o, t, m);
}
}  // namespace

void Sheet::mergeOver(const Sheet& other) {
  mergeEach(other, true, false, compositing::mergeOver<uint32_t>, compositing::mergeOver<uint64_t>);
  // Both opacities are now part of the alphas.
  opacity_ = maxValue_ + 1;
}

void Sheet::mergeUnder(const Sheet& other) {
  mergeEach(other, true, false, under<uint32_t>, under<uint64_t>);
  opacity_ = maxValue_ + 1;
}

// This merge and the two after it read the alphas without opacity, so opacity_ keeps its value and
// still applies afterwards. Pixels where the other sheet has alpha 0 stay as they are.
void Sheet::mergeMultiply(const Sheet& other) {
  mergeEach(other, false, true, compositing::multiply<uint32_t>, compositing::multiply<uint64_t>);
}

void Sheet::mergeAdd(const Sheet& other) {
  mergeEach(other, false, true, compositing::add<uint32_t>, compositing::add<uint64_t>);
}

void Sheet::mergeSubtract(const Sheet& other) {
  mergeEach(other, false, true, compositing::subtract<uint32_t>, compositing::subtract<uint64_t>);
}

// ---- colour operations

// `op` maps one pixel word; with `transparentToo` false, pixels of alpha 0
// are neither converted nor written and their absent tiles stay absent.
// Every pixel is independent of the others, so tiles are done in parallel;
// each tile (and its creation) belongs to exactly one worker.
template <class Op>
void Sheet::adjustPixels(bool transparentToo, Op op) {
  RgbaBitmap& bitmap = *bitmap_;
  if (bitmap.tileCount() == 0) return;
  const uint32_t across = bitmap.tilesAcross();
  // An absent tile stands for the fill colour. If that has alpha 0 and such pixels are to be left
  // alone, there is nothing to convert and the tile need not be created.
  const bool fillTouched = transparentToo || (bitmap.fillColor() >> 24) != 0;
  forEachIndexInParallel(bitmap.tileCount(), [&](uint32_t index) {
    uint32_t* tile = bitmap.tile(index);
    if (!tile) {
      if (!fillTouched) return;
      tile = bitmap.createTile(index);
    }
    // Tile index to pixel position: with 3 tiles across, index 5 is column 2 of row 1, so it
    // starts at (128, 64).
    const uint32_t x0 = (index % across) * kTileSide, y0 = (index / across) * kTileSide;
    // Tiles at the right and bottom edges may reach past the sheet: at width 150, the tile
    // starting at 128 has only 22 columns to convert.
    const uint32_t columns = std::min<uint32_t>(kTileSide, width_ - x0);
    const uint32_t rows = std::min<uint32_t>(kTileSide, height_ - y0);
    for (uint32_t r = 0; r < rows; ++r) {
      uint32_t* row = tile + r * kTileSide;
      for (uint32_t c = 0; c < columns; ++c)
        if (transparentToo || (row[c] >> 24) != 0) row[c] = op(row[c]);
    }
  });
}

// Transparent pixels are converted too, here and in applyLookupTable, so every absent tile gets
// created.
void Sheet::invert() {
  adjustPixels(true, [](uint32_t w) { return pixeladjust::invert(w); });
}

void Sheet::applyLookupTable(const LookupTable& table) {
  const uint8_t* entries = table.entries();
  adjustPixels(true, [&](uint32_t w) { return pixeladjust::lookup(w, entries); });
}

void Sheet::changeHue(double radians) {
  adjustPixels(false, [=](uint32_t w) { return pixeladjust::hue(w, radians); });
}

void Sheet::changeContrast(int32_t contrast) {
  adjustPixels(false, [=](uint32_t w) { return pixeladjust::contrast(w, contrast); });
}

void Sheet::changeBrightness(int32_t percent) {
  adjustPixels(false, [=](uint32_t w) { return pixeladjust::brightness(w, percent); });
}

void Sheet::changeSaturation(int32_t percent) {
  if (percent == 0) return;
  adjustPixels(false, [=](uint32_t w) { return pixeladjust::saturation(w, percent); });
}

void Sheet::changeDensity(const LookupTable& table, uint8_t channel) {
  const uint8_t* entries = table.entries();
  adjustPixels(false, [&](uint32_t w) { return pixeladjust::density(w, entries, channel); });
}

// The map is built once for the whole sheet; a histogram that gives no usable map leaves the
// pixels unchanged.
void Sheet::equalize(const HistogramRatios& histogram) {
  const pixeladjust::EqualizeMap map(histogram);
  if (!map.usable()) return;
  adjustPixels(false, [&](uint32_t w) { return map.apply(w); });
}

// The mirrors exchange pixels across tiles; every tile that an exchange
// touches is created first, so that the rows can then be done in parallel.
void Sheet::flipHorizontal() {
  RgbaBitmap& bitmap = *bitmap_;
  if (width_ < 2) return;
  // A tile spans up to 64 rows that different workers handle, so creating it inside the parallel
  // part could happen twice at once.
  for (uint32_t k = 0; k < bitmap.tileCount(); ++k)
    if (!bitmap.tile(k)) bitmap.createTile(k);
  forEachIndexInParallel(height_, [&](uint32_t y) {
    // Half the width is enough, as each step swaps a pair: at width 5, columns 0 and 4, then 1 and
    // 3, while 2 stays.
    for (uint32_t x = 0; x < width_ / 2; ++x) {
      const int32_t a = int32_t(x), b = int32_t(width_ - 1 - x), row = int32_t(y);
      const uint32_t left = bitmap.pixel(a, row);
      bitmap.setPixel(a, row, bitmap.pixel(b, row));
      bitmap.setPixel(b, row, left);
    }
  });
}

void Sheet::flipVertical() {
  RgbaBitmap& bitmap = *bitmap_;
  if (height_ < 2) return;
  for (uint32_t k = 0; k < bitmap.tileCount(); ++k)
    if (!bitmap.tile(k)) bitmap.createTile(k);
  // Each index owns the row pair y and height_ - 1 - y, so no two workers share a row. Going over
  // the full height would swap each pair twice and restore the picture.
  forEachIndexInParallel(height_ / 2, [&](uint32_t y) {
    const int32_t a = int32_t(y), b = int32_t(height_ - 1 - y);
    for (uint32_t x = 0; x < width_; ++x) {
      const int32_t column = int32_t(x);
      const uint32_t lower = bitmap.pixel(column, a);
      bitmap.setPixel(column, a, bitmap.pixel(column, b));
      bitmap.setPixel(column, b, lower);
    }
  });
}

// ---- copy and thumbnail

void Sheet::takeLookOf(const Sheet& source) {
  // Takes name, visibility and opacity only. The preserve flag is left out, so copyFrom can keep
  // it off while it writes.
  setName(source.rawName(), true);
  visible_ = source.visible_;
  opacity_ = source.opacity_;
}

void Sheet::copyFrom(const Sheet& source, const IPoint& offset) {
  takeLookOf(source);
  // The flag must be off during the copy, or transparent pixels here would refuse the new ones;
  // the source's flag is set once all pixels are written.
  preserveTransparency_ = 0;
  for (uint32_t y = 0; y < height_; ++y)
    for (uint32_t x = 0; x < width_; ++x) {
      // The offset is the source position of this sheet's pixel (0, 0): with offset 10, column 5
      // reads source column 15. The 64-bit sum cannot overflow, and positions outside the source
      // leave the pixel as it was.
      const int64_t sx = int64_t(x) + offset.x(), sy = int64_t(y) + offset.y();
      if (sx < 0 || sy < 0 || sx >= int64_t(source.width_) || sy >= int64_t(source.height_)) continue;
      PixelColor c;
      // Read without opacity, because takeLookOf has already copied it and it would otherwise
      // count twice.
      source.getPixel(IPoint(int32_t(sx), int32_t(sy)), c, false);
      setPixel(IPoint(int32_t(x), int32_t(y)), c);
    }
  preserveTransparency_ = source.preserveTransparency_;
  makeThumbnail();
}

void Sheet::makeThumbnail() {
  const uint32_t tw = kThumbnailWidth, th = kThumbnailHeight;
  const uint32_t larger = std::max(width_, height_);
  if (larger == 0) return;
  // Sheet pixels per thumbnail pixel, times 256. For a 400 x 200 sheet and a thumbnail width of
  // 100, the step is 1024, which gives 100 columns and 50 rows. Both directions use the same step,
  // so the proportions hold.
  const uint32_t step = (larger * 256) / tw;
  // A sheet very small against the thumbnail width gives step 0, which the divisions below could
  // not take.
  if (step == 0) return;
  const uint32_t rows = std::min((height_ * 256) / step, th);
  const uint32_t columns = std::min((width_ * 256) / step, tw);
  // Centres the picture; the margins around it are not written here.
  const uint32_t y0 = (th - rows) / 2, x0 = (tw - columns) / 2;
  const uint64_t m = maxValue_;
  ColorBitmap& thumbnail = *getThumbnail();
  // The samples lie far apart, mostly in tiles another thread just wrote:
  // all are fetched before the first is read, rather than one miss after
  // the other.
  for (uint32_t j = 0; j < rows; ++j)
    for (uint32_t i = 0; i < columns; ++i) {
      if (const uint32_t* word = bitmap_->pixelAddress(int32_t((i * step) >> 8), int32_t((j * step) >> 8)))
        __builtin_prefetch(word);
    }
  for (uint32_t j = 0; j < rows; ++j)
    for (uint32_t i = 0; i < columns; ++i) {
      // Takes a single sheet pixel without averaging: with step 1024, thumbnail column 3 reads
      // sheet column 12.
      PixelColor c = unpackPixel(bitmap_->pixel(int32_t((i * step) >> 8), int32_t((j * step) >> 8)));
      compositing::overWhite(c, withOpacity(c.alpha), m);
      thumbnail.setPixel24(IPoint(int32_t(x0 + i), int32_t(y0 + j)), c);
    }
}

// ---- record

void Sheet::fillRecord(SheetRecord& record, bool inLinkedGroup) const {
  record.width = width_;
  record.height = height_;
  record.opacity = opacity_;
  record.visible = visible_;
  record.preserveTransparency = preserveTransparency_;
  record.inLinkedGroup = inLinkedGroup ? 1 : 0;
  // Copies the whole fixed-size name field, not just the text up to its terminator.
  std::memcpy(record.name, rawName(), kNameBytes);
}

// The record sets neither the colour mode nor maxValue_, so the opacity is limited by the maximum
// this sheet already has.
void Sheet::takeRecord(const SheetRecord& record) {
  width_ = record.width;
  height_ = record.height;
  // A stored opacity above maxValue + 1 would carry into the colour bytes.
  setOpacity(record.opacity);
  visible_ = record.visible;
  preserveTransparency_ = record.preserveTransparency;
  setName(record.name, true);
}

void Sheet::loadSizedBitmap(std::istream& in, const char* version, const IExceptionLocation& where) {
  // A block of another size than the record's is refused before it is read.
  uint32_t blockWidth = 0, blockHeight = 0;
  // When peekSize cannot tell the size, the check after loading decides alone.
  if (peekSize(in, blockWidth, blockHeight) && (blockWidth != width_ || blockHeight != height_))
    throwMessage<IAccessError>(4, where);
  loadBitmap(in, version);
  // Every pixel operation addresses the tiles by the sheet's size.
  if (bitmap_->width() != width_ || bitmap_->height() != height_) throwMessage<IAccessError>(4, where);
}

// Here the bitmap dictates the size, whereas loadSizedBitmap insists on the sheet's.
void Sheet::takeBitmapSize() {
  width_ = bitmap_->width();
  height_ = bitmap_->height();
}

// Compacts the bitmap before writing, so saving can change how it is held; saveEntry writes it as
// it stands.
void Sheet::save(std::ostream& out, bool inLinkedGroup) {
  bitmap_->compact();
  saveEntry(out, inLinkedGroup);
}

void Sheet::saveEntry(std::ostream& out, bool inLinkedGroup) {
  SheetRecord record;
  fillRecord(record, inLinkedGroup);
  // The record goes before the pixels, the order in which load reads them.
  record.write(out);
  saveBitmap(out);
}

// The record's values are taken before the bitmap is checked, so when the bitmap is refused the
// sheet already has the new size, name and flags. The thumbnail is not stored and is made again at
// the end.
void Sheet::load(std::istream& in, const char* version, bool formatFlag, int32_t& inLinkedGroup) {
  SheetRecord record;
  record.read(in, version, formatFlag);
  takeRecord(record);
  inLinkedGroup = int32_t(record.inLinkedGroup);
  loadSizedBitmap(in, version, ILOCATION("Sheet", "Sheet::load(ifstream&,const char*,Boolean,int&)"));
  makeThumbnail();
}

void Sheet::saveBitmap(std::ostream& out) { bitmap_->saveBitmap(out); }

void Sheet::loadBitmap(std::istream& in, const char* version) { bitmap_->loadBitmap(in, version); }
