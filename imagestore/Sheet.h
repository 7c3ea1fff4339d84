#pragma once
// The raster layer of a picture: a sheet item that owns a 32-bit tiled
// bitmap of the picture's size, with an opacity, a visibility flag and a
// preserve-transparency flag. The path sheet and the floating selection
// derive from it and override its virtual operations.
//
// Threads: a sheet has no lock. It is changed on the main thread or on one
// job thread at a time while the main window is disabled. The colour
// operations spread their work over worker threads and have joined them
// when they return.
#include <cstdint>
#include <istream>
#include <ostream>

#include "imagestore/PixelColor.h"
#include "imagestore/Pool.h"
#include "imagestore/SheetItem.h"
#include "platform/base/IPoint.h"

class HistogramRatios;
class LookupTable;
class RgbaBitmap;
struct SheetRecord;
struct IExceptionLocation;

class Sheet : public SheetItem {
public:
  VL_POOLED_CLASS(Sheet, sheetPool_)

  // White with alpha 0: what every absent tile of a sheet reads as.
  static constexpr uint32_t kFillColor = 0x00FFFFFF;
  // Room for the default name "<prefix><number>".
  static constexpr std::size_t kDefaultNameBytes = 96;

  // A working copy or a new sheet that its creator names: not visible.
  Sheet(const ISize& size, ColorMode mode);
  // A new visible sheet named by resource string 12290 and `number`.
  Sheet(int32_t number, const ISize& size, ColorMode mode);
  // For the document reader: load must follow.
  Sheet();
  Sheet(const Sheet& other);
  Sheet& operator=(const Sheet& other);

  // The virtual operations, in their slot order after those of SheetItem.
  ~Sheet() override;
  bool contains(const SheetItem* item, bool recursive) const override;
  bool isGroup() const override;
  virtual SheetType getType() const;
  virtual void getPixel(const IPoint& p, PixelColor& out, bool withOpacity) const;
  virtual void getPixelAt(const IPoint& fixed16, PixelColor& out, bool withOpacity) const;
  virtual void setPixel(const IPoint& p, const PixelColor& colour);
  virtual uint32_t getAlpha(const IPoint& p) const;
  virtual void setAlpha(const IPoint& p, uint8_t alpha);
  virtual void clear();
  virtual Sheet* move(double dx, double dy);
  virtual Sheet* affine(const ISize& size, double angle, double scaleX, double scaleY, double offsetX,
                        double offsetY);
  virtual Sheet* reduction(const ISize& size, double scale);
  virtual Sheet* clone() const;
  virtual void flipHorizontal();
  virtual void flipVertical();
  virtual void applyLookupTable(const LookupTable& table);
  virtual void changeHue(double radians);
  virtual void changeContrast(int32_t contrast);
  virtual void changeBrightness(int32_t percent);
  virtual void changeSaturation(int32_t percent);
  virtual void changeDensity(const LookupTable& table, uint8_t channel);
  virtual void invert();
  virtual void equalize(const HistogramRatios& histogram);
  // Drops the transparent tiles, then writes the sheet's entry.
  void save(std::ostream& out, bool inLinkedGroup);
  // The entry of a sheet whose transparent tiles are dropped.
  virtual void saveEntry(std::ostream& out, bool inLinkedGroup);
  virtual void load(std::istream& in, const char* version, bool formatFlag, int32_t& inLinkedGroup);
  virtual void makeThumbnail();

  // The raw 32-bit pixel, without opacity or the preserve-transparency rule.
  uint32_t getPixelValue(const IPoint& p) const;
  void setPixelValue(const IPoint& p, uint32_t value);

  // The compositor of every painted pixel: `paint` (its alpha the coverage
  // reached) over `base` (the pixel before the action) by the draw mode.
  // 0 when the paint's alpha is the minimum value (every mode but 254),
  // else 1.
  int32_t blendPixel(const IPoint& p, const PixelColor& paint, const PixelColor& base, uint8_t mode);
  void erasePixel(const IPoint& p, const PixelColor& paint, const PixelColor& base);

  // The other sheet (at least this sheet's size) combined into this one.
  void mergeOver(const Sheet& other);
  void mergeUnder(const Sheet& other);
  void mergeMultiply(const Sheet& other);
  void mergeAdd(const Sheet& other);
  void mergeSubtract(const Sheet& other);

  // The source's opacity, name, visibility and pixels displaced by `offset`.
  void copyFrom(const Sheet& source, const IPoint& offset);
  void toggleVisible() { visible_ = visible_ ? 0 : 1; }

  // The colour bitmap block alone.
  void saveBitmap(std::ostream& out);
  void loadBitmap(std::istream& in, const char* version);

  ColorMode colorMode() const { return colorMode_; }
  uint32_t minValue() const { return minValue_; }
  uint32_t maxValue() const { return maxValue_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  ISize size() const { return ISize(int32_t(width_), int32_t(height_)); }
  uint32_t opacity() const { return opacity_; }
  // Clamped to 0 to maxValue + 1 (fully opaque).
  void setOpacity(uint32_t opacity);
  bool isVisible() const { return visible_ != 0; }
  void setVisible(bool visible) { visible_ = visible ? 1 : 0; }
  // The stored name, visibility and opacity of `source`.
  void takeLookOf(const Sheet& source);
  bool preservesTransparency() const { return preserveTransparency_ != 0; }
  void setPreserveTransparency(bool on) { preserveTransparency_ = on ? 1 : 0; }
  RgbaBitmap& bitmap() const { return *bitmap_; }

  static void createPool();
  static void destroyPool();

  // "<prefix><number>" in at most kDefaultNameBytes - 1 bytes.
  static void formatDefaultName(const char* prefix, int32_t number, char (&out)[kDefaultNameBytes]);

protected:
  // The record's fields of the sheet, and the sheet's from a record read.
  void fillRecord(SheetRecord& record, bool inLinkedGroup) const;
  void takeRecord(const SheetRecord& record);
  // The colour bitmap block, refused with IAccessError (message 4) at
  // `where` when its size is not the sheet's.
  void loadSizedBitmap(std::istream& in, const char* version, const IExceptionLocation& where);
  // The sheet's size from its bitmap, for a block read without a record.
  void takeBitmapSize();
  void newBitmapCopy(const RgbaBitmap& source);
  void newBitmap(const ISize& size, uint32_t fillColor);
  void newEmptyBitmap();

private:
  template <class Wide>
  void blendWith(const IPoint& p, const PixelColor& paint, const PixelColor& base, uint8_t mode);
  using MergeFormula = PixelColor (*)(const PixelColor&, const PixelColor&, uint32_t);
  void mergeEach(const Sheet& other, bool withOpacity, bool skipTransparentOther, MergeFormula narrow,
                 MergeFormula wide);
  template <class Op>
  void adjustPixels(bool transparentToo, Op op);
  uint32_t withOpacity(uint32_t alpha) const { return (alpha * opacity_) >> 8; }

  ColorMode colorMode_ = kColorMode8;
  uint32_t minValue_ = 0;
  uint32_t maxValue_ = 255;
  RgbaBitmap* bitmap_ = nullptr;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t opacity_ = 256;
  uint32_t visible_ = 0;
  uint32_t preserveTransparency_ = 0;

  static Pool* sheetPool_;
};
