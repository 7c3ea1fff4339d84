#pragma once
// The floating selection: a raster sheet of the picture's size that starts
// as a copy of its source sheet, with an 8-bit coverage mask (0 not
// selected, 255 fully selected), the box of the covered pixels, a 1-bit
// outline map for the image windows and the offset of a drag not yet
// applied. Dropping writes the covered pixels back into the source, mixed
// with it where the coverage is partial. The selection also makes and
// takes the clipboard's pixel block.
//
// Coverage is a byte in every colour mode: 255 is full coverage.
//
// Threads: no lock; a selection is used by the one thread that changes its
// picture at a time.
#include <cstdint>

#include "imagestore/ClipBlock.h"
#include "imagestore/Pool.h"
#include "imagestore/Sheet.h"
#include "platform/base/IPoint.h"
#include "platform/base/IRectangle.h"

class MonoBitmap;
class PoolBitmap;

class SelectedArea : public Sheet {
public:
  VL_POOLED_CLASS(SelectedArea, selectionPool_)

  // The mask value of a fully covered pixel.
  static constexpr uint32_t kFullCoverage = 255;

  // An empty mask, every outline bit 1, empty bounds, no drag, no source.
  SelectedArea(const ISize& size, ColorMode mode);
  SelectedArea(const SelectedArea& other);
  SelectedArea& operator=(const SelectedArea& other);
  ~SelectedArea() override;

  // Remembers the sheet as source and copies the whole of it (pixels, size,
  // mode, opacity, flags and name) into the selection.
  void setSource(Sheet& sheet);
  // Remembers the sheet (or none) as source without copying anything: for
  // a selection whose content was copied from another one.
  void setSourceSheet(Sheet* sheet) { source_ = sheet; }
  Sheet* source() const { return source_; }

  // ---- the mask. Each newly covered pixel is lifted from the source at
  // that moment (white with alpha 0 outside the source) and written whole;
  // a pixel covered already keeps its own.
  void setMaskPixel(const IPoint& p, unsigned char coverage);
  // Every x from x0 to x1 inclusive on row y.
  void setSpan(int32_t x0, int32_t x1, int32_t y, unsigned char coverage);
  // Each pixel x + k of row y whose bit k of `cells` is set; x is a
  // multiple of 64 (one row of a mask tile).
  void setCells(int32_t x, int32_t y, uint64_t cells, unsigned char coverage);
  // The mask becomes a copy of `mask` (of the selection's size) and the
  // bounds `bounds`; the covered pixels inside the bounds are lifted.
  void select(const PoolBitmap& mask, const IRectangle& bounds);
  // Every pixel fully covered; answers true.
  bool selectAll();
  // Every coverage m becomes 255 - m. False, with empty bounds, when no
  // pixel ends covered; else true with the bounds of the covered pixels.
  bool invertMask();
  // Every coverage 0; pixels and bounds stay.
  void clearMask();
  // The coverage at an integer position; 0 outside the selection.
  uint32_t getMaskValue(const IPoint& p) const;
  // The interpolated coverage at a 16.16 position, by the interpolation
  // option; 0 outside the selection.
  uint32_t getMaskValueAt(const IPoint& fixed16) const;
  // The bounds from the mask: the box of the covered pixels, or the empty
  // rectangle (0, 0, 0, 0) when none is. Answers whether any pixel is.
  bool updateBounds();

  // The box of the covered pixels, the right and top edges excluded.
  const IRectangle& bounds() const { return bounds_; }
  void setBounds(const IRectangle& bounds) { bounds_ = bounds; }
  // True while the bounds hold a pixel: an empty selection does not float.
  bool isFloating() const { return !bounds_.isEmpty(); }
  const PoolBitmap& mask() const { return *mask_; }
  const MonoBitmap& edgeMap() const { return *edgeMap_; }

  // ---- coverage-aware overrides: reads scale alpha by the coverage and
  // answer all zeros where nothing is covered or outside the selection;
  // writes happen only where the coverage is above 0.
  void getPixel(const IPoint& p, PixelColor& out, bool withOpacity) const override;
  void getPixelAt(const IPoint& fixed16, PixelColor& out, bool withOpacity) const override;
  void setPixel(const IPoint& p, const PixelColor& colour) override;
  uint32_t getAlpha(const IPoint& p) const override;
  void setAlpha(const IPoint& p, uint8_t alpha) override;

  // ---- the selection seen over its source.
  void getBlendedPixel(const IPoint& p, PixelColor& out, bool withOpacity) const;
  void getBlendedPixelAt(const IPoint& fixed16, PixelColor& out, bool withOpacity) const;
  uint32_t getBlendedAlpha(const IPoint& p) const;

  // ---- the outline. makeEdgeMap rebuilds it from the mask and bounds;
  // getEdgeValue answers 0 on an outline pixel, 255 elsewhere inside and
  // the maximum sample value outside, displaced by the drag offset.
  void makeEdgeMap();
  uint32_t getEdgeValue(const IPoint& p) const;

  // Writes the covered pixels into the source, inside `limit` and the
  // source; partly covered ones mixed with the source's.
  void dropPixels(const ISize& limit);

  // ---- a drag: the origin at the press, moveTo at each pointer move,
  // fixOffset to apply the offset to pixels and mask (after dropping the
  // selection at its old place when `dropFirst`).
  void setOrigin(const IPoint& origin);
  void moveTo(const IPoint& point);
  void fixOffset(bool dropFirst);
  IPoint dragOffset() const { return IPoint(dragX_, dragY_); }
  IPoint dragOrigin() const { return dragOrigin_; }

  // ---- the clipboard block of the bounds, from allocMem; `size` gets its
  // total size. Raises IOutOfMemory (message 8) when it cannot be had.
  ClipBlock* makeBlock(unsigned long& size) const;
  // Pixels and mask from a block at its own position; what falls outside
  // the selection is skipped.
  void pasteBlock(const ClipBlock& block);

  // Opacity, name, visibility and preserve flag of `other`, then every
  // pixel and coverage from `other` displaced by `offset` (uncovered and
  // white with alpha 0 where that lies outside `other`).
  void copyFrom(const SelectedArea& other, const IPoint& offset);

  // The source sheet with the selection over it.
  void makeThumbnail() override;

  // Restricted to the bounds' rows and columns; the mirrors turn about the
  // sheet's middle line. The mask and bounds stay.
  void flipHorizontal() override;
  void flipVertical() override;
  void applyLookupTable(const LookupTable& table) override;
  void changeHue(double radians) override;
  void changeContrast(int32_t contrast) override;
  void changeBrightness(int32_t percent) override;
  void changeSaturation(int32_t percent) override;
  void changeDensity(const LookupTable& table, uint8_t channel) override;
  void invert() override;
  void equalize(const HistogramRatios& histogram) override;

  static void createPool();
  static void destroyPool();

private:
  // Inside both the pixels and the mask.
  bool inside(const IPoint& p) const;
  // The source's pixel without opacity, white with alpha 0 outside it.
  PixelColor sourcePixel(const IPoint& p) const;
  // Copies the source's pixel into the selection, whole.
  void lift(const IPoint& p);
  // lift for each pixel x + k of row y (x a multiple of 64) with bit k of
  // `cells` set whose coverage in `maskRow`, the mask tile's row, is 0.
  void liftUncovered(int32_t x, int32_t y, uint64_t cells, const uint8_t* maskRow);
  // The row of the mask tile holding (x, y), made when absent; null when
  // absent and `coverage` is the default, which it holds already.
  uint8_t* maskRow(int32_t x, int32_t y, unsigned char coverage);
  // The coverage at (x, y) inside, lifting the pixel when newly covered.
  void cover(int32_t x, int32_t y, unsigned char coverage);
  template <class Op>
  void adjustBounds(bool transparentToo, Op op);

  PoolBitmap* mask_ = nullptr;
  MonoBitmap* edgeMap_ = nullptr;
  IRectangle bounds_;
  int32_t dragX_ = 0;
  int32_t dragY_ = 0;
  IPoint dragOrigin_;
  Sheet* source_ = nullptr;

  static Pool* selectionPool_;

  // ---- the resampling transforms (SelectedAreaTransform.cpp): pixels and
  // coverage go together; every new selection comes from the selection
  // pool, owned by the caller, and takes this one's preserve flag.
public:
  // Shifts pixels, mask and bounds by a possibly fractional offset, in
  // place; name, visibility and opacity stay.
  SelectedArea* move(double dx, double dy) override;
  // Rotated and scaled about the source sheet's corners; the caller sets
  // the bounds from the mask.
  SelectedArea* affine(const ISize& size, double angle, double scaleX, double scaleY, double offsetX,
                       double offsetY) override;
  // Area-averaged over the covered cells; bounds the whole size, or empty
  // when no pixel stays covered.
  SelectedArea* reduction(const ISize& size, double scale) override;
  // The perspective view about `origin` (angles in degrees), nine samples
  // a pixel when `smooth`; bounds the box of the written pixels.
  SelectedArea* parspect2(const ISize& size, double scaleX, double scaleY, double shiftX, double shiftY,
                          double shiftZ, double tiltX, double tiltY, double turn, double distance, double focal,
                          const IPoint& origin, bool smooth) const;
  // `saved`'s bounds mapped onto the quadrilateral p0 p1 p2 p3 (p0 its
  // (x1, y1) corner, then (x1, y0), (x0, y0), (x0, y1)), in a selection of
  // this one's size; the caller sets the bounds from the mask.
  SelectedArea* transform(const SelectedArea& saved, const IPoint& p0, const IPoint& p1, const IPoint& p2,
                          const IPoint& p3) const;

private:
  ISize sourceSize() const;
  // The raster pixel and the coverage byte at p.
  void putSample(const IPoint& p, const PixelColor& colour, uint32_t coverage);
};
