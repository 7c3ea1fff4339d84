#pragma once
// The vector paths of a picture: the ordered, owning list of the paths of
// one path sheet, and the path sheet, a raster sheet whose pixels are the
// last rendering of its paths. After every change of the paths the picture
// clears the raster and renders the list again.
//
// Threads: as its picture. The list is changed on the main thread or on
// the one job thread that holds the picture; nothing here takes a lock.
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "imagestore/Path.h"
#include "imagestore/Pool.h"
#include "imagestore/Sheet.h"

class PixelPainter;
class PoolBitmap;

// Index 0 is drawn first and lies at the back. The container owns its
// paths; removePathAtIndex hands one to the caller and setPathAtIndex
// overwrites a slot without destroying what was there.
class PathContainer {
public:
  static constexpr uint32_t kGrowth = 16;
  // selectedBounds grows the union by 10 pixels on each side.
  static constexpr int32_t kSelectedMargin = 0xA0000;

  PathContainer();
  // Deep; the drawn bounds start at zero.
  PathContainer(const PathContainer& other);
  // Deep; the angle, factors, fixed point and drawn bounds stay.
  PathContainer& operator=(const PathContainer& other);
  ~PathContainer();

  uint32_t count() const { return count_; }
  uint32_t capacity() const { return uint32_t(items_.size()); }
  Path* getPathAtIndex(uint32_t i) const { return i < count_ ? items_[i] : nullptr; }
  void setPathAtIndex(uint32_t i, Path* path);
  void addPath(Path* path);
  Path* removePathAtIndex(uint32_t i);
  // The index of `path`, or -1 when it is not in the list.
  int32_t indexOf(const Path* path) const;

  void deselectAll();
  bool hasSelectedPath() const;
  // The union of the selected paths' bounds (16.16) grown by the margin,
  // held to the 32-bit range.
  IRectangle selectedBounds() const;

  // The joins take the first two selected path ends in list order; two ends
  // of one path join the path to itself. A second path that was joined into
  // the first is destroyed.
  void connectPaths();
  void connectPathsSmooth();
  void joinPathsAtPoint();
  // Selected closed paths open at their first selected anchor; open ones
  // are cut at their selected inner anchors and the pieces appended.
  void splitPaths();
  void closePaths();
  void smoothAnchors(bool smooth, bool all);

  // The mask of the selected closed paths over a picture of `size`: each
  // outline filled on its own at twice the resolution by the even-odd rule
  // with its boundary, every pixel the count of its 2 x 2 samples x 255 / 4.
  // `mask` (of `size`) receives the nonzero coverages; `covered` the box
  // of the covered pixels, its right and top edges excluded.
  // False when no pixel is covered. Allocation failures pass and leave
  // the caller's selection alone.
  bool pathToSel(const ISize& size, PoolBitmap& mask, IRectangle& covered) const;

  // Every path in list order; nonzero when one painted, and the drawn
  // bounds then hold the union of what was painted.
  int32_t renderPaths(PixelPainter& painter);
  const IRectangle& drawnBounds() const { return drawnBounds_; }

  void equalize(const HistogramRatios& histogram);
  void invert();
  void changeDensity(const LookupTable& table, uint8_t channel);
  void changeSaturation(int32_t percent);
  void changeBrightness(int32_t percent);
  void changeContrast(int32_t contrast);
  void changeHue(double radians);
  void applyLookupTable(const LookupTable& table);
  void flipVertical(const IPoint& centre);
  void flipHorizontal(const IPoint& centre);
  void transform(const IPoint& origin, const IPoint& destination, double angle, double scaleX, double scaleY,
                 double moveX, double moveY);
  // Every path moved by (dx, dy) pixels.
  void moveBy(double dx, double dy) { transform(IPoint(), IPoint(), 0.0, 1.0, 1.0, dx, dy); }

  // The path list of the native document: the 32-bit path count, then one
  // record a path. save writes nothing on a failed stream and stops at the
  // first failed write; the caller checks the stream. load refuses a count
  // that the bytes left cannot hold and stops at the first path that cannot
  // be read, with IAccessError (message 4); the paths read before stay.
  void save(std::ostream& out) const;
  void load(std::istream& in);

  // The arrow tool's handle gesture: 0 none, 1 rotation, 2 scaling.
  uint8_t transformMode = 0;
  double transformAngle = 0.0;
  double scaleX = 1.0;
  double scaleY = 1.0;
  IPoint transformFixedPoint;

private:
  bool fillSelection(const ISize& size, PoolBitmap& mask, IRectangle& covered) const;
  using Join = bool (Path::*)(bool, Path*, bool);
  void joinSelectedEnds(Join join);
  void destroyAll();

  std::vector<Path*> items_;
  uint32_t count_ = 0;
  IRectangle drawnBounds_;
};

class PathSheet : public Sheet {
public:
  VL_POOLED_CLASS(PathSheet, pool_)

  // A new visible path sheet named by its number.
  PathSheet(int32_t number, const ISize& size, ColorMode mode) : Sheet(number, size, mode) {}
  // Not visible; affine's result.
  PathSheet(const ISize& size, ColorMode mode) : Sheet(size, mode) {}
  // For the document reader: load must follow.
  PathSheet() = default;
  // The raster part and a deep copy of the paths; no path being drawn.
  PathSheet(const PathSheet& other) : Sheet(other), paths_(other.paths_) {}
  PathSheet& operator=(const PathSheet& other);
  ~PathSheet() override = default;

  bool contains(const SheetItem*, bool) const override { return false; }
  bool isGroup() const override { return false; }
  SheetType getType() const override { return kPathSheet; }
  // The paths move; the raster waits for the picture's rendering.
  Sheet* move(double dx, double dy) override;
  // A new path sheet of `size` with the paths transformed; this one stays.
  Sheet* affine(const ISize& size, double angle, double scaleX, double scaleY, double offsetX,
                double offsetY) override;
  Sheet* clone() const override { return new PathSheet(*this); }
  // About ((width - 1) / 2, (height - 1) / 2).
  void flipHorizontal() override;
  void flipVertical() override;
  // The colour operations change the paths' colours, not the pixels.
  void applyLookupTable(const LookupTable& table) override { paths_.applyLookupTable(table); }
  void changeHue(double radians) override { paths_.changeHue(radians); }
  void changeContrast(int32_t contrast) override { paths_.changeContrast(contrast); }
  void changeBrightness(int32_t percent) override { paths_.changeBrightness(percent); }
  void changeSaturation(int32_t percent) override { paths_.changeSaturation(percent); }
  void changeDensity(const LookupTable& table, uint8_t channel) override { paths_.changeDensity(table, channel); }
  void invert() override { paths_.invert(); }
  void equalize(const HistogramRatios& histogram) override { paths_.equalize(histogram); }
  // The 552-byte sheet record, the colour bitmap block, the path list. The
  // record is read only from documents of version "050000" on; older ones
  // have the block and the list alone.
  void saveEntry(std::ostream& out, bool inLinkedGroup) override;
  void load(std::istream& in, const char* version, bool formatFlag, int32_t& inLinkedGroup) override;

  const PathContainer& paths() const { return paths_; }
  PathContainer& paths() { return paths_; }
  // The source's paths moved by -offset pixels; the raster and the name
  // stay, a path being drawn is dropped. The index is not used.
  void assignTransformed(const PathSheet& source, const IPoint& offset, uint32_t index);

  // Drawing a new path: beginPath, points, endPath. The path tools pass the
  // current brush and the application's fore, back and third colours.
  void beginPath(BrushType brushType, int32_t brushIndex, const PixelColor& stroke, const PixelColor& fill,
                 const PixelColor& gradient);
  void addFreeHandPoint(const IPoint& p, int32_t pressure) { currentPath_->addFreeHandPoint(p, pressure); }
  void addAnchor(const IPoint& p) { currentPath_->addAnchor(p); }
  // With keep the path joins the list (closed first with close); without
  // it is destroyed.
  void endPath(bool keep, bool close);
  Path* currentPath() const { return currentPath_.get(); }

  // Selected paths first, then the others; front-most first in each.
  Path* findPathAt(const FixedLocation& location) const;
  // The first anchor of `path` within 4 window pixels, or -1.
  int32_t findAnchorAt(const FixedLocation& location, const Path& path) const;
  bool hasSelectedPath() const { return paths_.hasSelectedPath(); }

  // Nothing with fewer than two paths or for a path not in the list.
  void movePathToBack(Path* path);
  void movePathToFront(Path* path);
  void movePathBackward(Path* path);
  void movePathForward(Path* path);

  // The path-sheet pool: 513 elements a block.
  static void createPool();
  static void deletePool();

private:
  IPoint flipCentre() const;

  PathContainer paths_;
  std::unique_ptr<Path> currentPath_;
  static Pool* pool_;
};
