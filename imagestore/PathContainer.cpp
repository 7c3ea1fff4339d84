/*
 * Keeps an ordered list of paths that it owns and runs the operations that concern the list as a
 * whole: joining, splitting and closing selected paths, rendering, turning outlines into a
 * selection mask, saving and loading. The first count_ slots of items_ hold the paths and the rest
 * are spare, so the walks run to count_, not to the array's size. Shapes, colours and path records
 * are left to Path; after a join or a split the list is brought in line with what Path did.
 */
#include <algorithm>
#include <limits>

#include "imagestore/BlockIo.h"
#include "imagestore/PathSheet.h"
#include "imagestore/PoolBitmap.h"

namespace {
constexpr std::size_t kCountSize = 4;
// The smallest path record: its header alone.
constexpr uint64_t kLeastPathRecord = 112;
// Each cubic of an outline becomes 25 chords.
constexpr int32_t kOutlineChords = 25;

// The capacity test comes first because anchorRecord does not check its index. An anchor without a
// record counts as not selected.
bool anchorSelected(const Path& path, uint32_t i) {
  return i < path.recordCapacity() && path.anchorRecord(i).selected != 0;
}

// A 16.16 position as a plane position of twice the resolution, rounded
// down.
IPoint planePoint(const IPoint& p) { return IPoint(p.x() >> 15, p.y() >> 15); }

// The outline's chords themselves, so that boundary positions count as
// inside in every direction; chords wholly outside the plane are skipped.
void drawBoundary(PoolBitmap& plane, const IPointArray& outline) {
  const int64_t w = plane.width(), h = plane.height();
  for (std::size_t k = 0; k + 1 < outline.size(); ++k) {
    int64_t x0 = outline[k].x(), y0 = outline[k].y();
    const int64_t x1 = outline[k + 1].x(), y1 = outline[k + 1].y();
    // Only a chord lying wholly beyond one side is dropped here; one that is partly outside is
    // walked in full and each position is tested before it is set.
    if (std::max(x0, x1) < 0 || std::min(x0, x1) >= w || std::max(y0, y1) < 0 || std::min(y0, y1) >= h) continue;
    const int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1, sx = x0 < x1 ? 1 : -1;
    const int64_t dy = y1 > y0 ? y0 - y1 : y1 - y0, sy = y0 < y1 ? 1 : -1;
    // Integer line walk with dx positive and dy negative, error telling which axis is due. From
    // (0, 0) to (3, 1) dx is 3, dy is -1 and error starts at 2; the walk sets (0, 0), (1, 0), (2,
    // 1) and (3, 1).
    int64_t error = dx + dy;
    for (;;) {
      if (x0 >= 0 && x0 < w && y0 >= 0 && y0 < h) plane.setValue(int32_t(x0), int32_t(y0), 255);
      if (x0 == x1 && y0 == y1) break;
      // Doubled once and used for both tests, so that the x step's change to error does not affect
      // the y decision; both steps together make a diagonal move.
      const int64_t twice = 2 * error;
      if (twice >= dy) {
        error += dy;
        x0 += sx;
      }
      if (twice <= dx) {
        error += dx;
        y0 += sy;
      }
    }
  }
}
}  // namespace

PathContainer::PathContainer() : items_(kGrowth, nullptr) {}

PathContainer::PathContainer(const PathContainer& other)
    : transformMode(other.transformMode),
      transformAngle(other.transformAngle),
      scaleX(other.scaleX),
      scaleY(other.scaleY),
      transformFixedPoint(other.transformFixedPoint),
      items_(other.items_.size(), nullptr) {
  // count_ rises only after a path is copied, so destroyAll deletes just the finished copies. It
  // must be called here because the destructor does not run for an object whose constructor
  // throws.
  try {
    for (; count_ < other.count_; ++count_) items_[count_] = new Path(*other.items_[count_]);
  } catch (...) {
    destroyAll();
    throw;
  }
}

PathContainer& PathContainer::operator=(const PathContainer& other) {
  if (this == &other) return *this;
  // The copy is built first, so that a failure leaves this list whole.
  PathContainer copy(other);
  destroyAll();
  items_.swap(copy.items_);
  count_ = copy.count_;
  // The copy now holds this list's old, emptied slots. With its count at 0 its destructor walks
  // none of them, even where the old array was shorter than the copied count.
  copy.count_ = 0;
  transformMode = other.transformMode;
  return *this;
}

PathContainer::~PathContainer() { destroyAll(); }

void PathContainer::destroyAll() {
  for (uint32_t i = 0; i < count_; ++i) {
    delete items_[i];
    items_[i] = nullptr;
  }
  count_ = 0;
}

// An index at or beyond count_ is ignored. The path that was in the slot is not destroyed, so the
// caller must already hold it.
void PathContainer::setPathAtIndex(uint32_t i, Path* path) {
  if (i < count_) items_[i] = path;
}

// The list owns the path from here on. The array grows before count_ changes, so a failed
// allocation leaves the list as it was and the path with the caller.
void PathContainer::addPath(Path* path) {
  if (count_ == items_.size()) items_.resize(items_.size() + kGrowth, nullptr);
  items_[count_++] = path;
}

// Ownership passes to the caller. Later paths move down one place, so indexes above i change:
// removing 1 of 3 puts path 2 in slot 1 and clears slot 2.
Path* PathContainer::removePathAtIndex(uint32_t i) {
  if (i >= count_) return nullptr;
  Path* const removed = items_[i];
  std::copy(items_.begin() + i + 1, items_.begin() + count_, items_.begin() + i);
  items_[--count_] = nullptr;
  return removed;
}

int32_t PathContainer::indexOf(const Path* path) const {
  for (uint32_t i = 0; i < count_; ++i)
    if (items_[i] == path) return int32_t(i);
  return -1;
}

void PathContainer::deselectAll() {
  for (uint32_t i = 0; i < count_; ++i) items_[i]->selected = 0;
}

bool PathContainer::hasSelectedPath() const {
  for (uint32_t i = 0; i < count_; ++i)
    if (items_[i]->selected) return true;
  return false;
}

IRectangle PathContainer::selectedBounds() const {
  IRectangle united;
  bool first = true;
  for (uint32_t i = 0; i < count_; ++i) {
    if (!items_[i]->selected) continue;
    // The first selected box is taken as it is, so that the default rectangle takes no part in the
    // union.
    united = first ? items_[i]->bounds : (united | items_[i]->bounds);
    first = false;
  }
  // Grown in 64 bits and held to the 16.16 range: a path stored near its
  // ends would overflow 32.
  auto grown = [](int32_t value, int64_t by) {
    return int32_t(std::clamp<int64_t>(int64_t{value} + by, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
  };
  const int32_t left = grown(united.minX(), -kSelectedMargin), bottom = grown(united.minY(), -kSelectedMargin);
  const int32_t right = grown(united.maxX(), kSelectedMargin), top = grown(united.maxY(), kSelectedMargin);
  if (right < left || top < bottom) return IRectangle();
  return IRectangle(left, bottom, right, top);
}

// ---- joins, splits, closing, smoothing

void PathContainer::joinSelectedEnds(Join join) {
  // The first two selected ends in list order are joined, the first anchor of a path being tried
  // before its last. Both may belong to the same path.
  Path* first = nullptr;
  Path* second = nullptr;
  bool firstEnd = false, secondEnd = false;
  // An end is named by its start flag: true the first anchor, false the last.
  auto meet = [&](Path* path, bool start) {
    if (!first) {
      first = path;
      firstEnd = start;
      return false;
    }
    second = path;
    secondEnd = start;
    return true;
  };
  for (uint32_t i = 0; i < count_ && !second; ++i) {
    Path* const path = items_[i];
    if (!path->selected || path->anchorCount() == 0) continue;
    if (anchorSelected(*path, 0) && meet(path, true)) break;
    if (anchorSelected(*path, uint32_t(path->anchorCount() - 1)) && meet(path, false)) break;
  }
  if (!second) return;
  // A refused join leaves both paths where they are.
  if (!(first->*join)(firstEnd, second, secondEnd) || second == first) return;
  delete removePathAtIndex(uint32_t(indexOf(second)));
}

void PathContainer::connectPaths() { joinSelectedEnds(&Path::connect); }
void PathContainer::connectPathsSmooth() { joinSelectedEnds(&Path::connectSmooth); }
void PathContainer::joinPathsAtPoint() { joinSelectedEnds(&Path::joinAt); }

void PathContainer::splitPaths() {
  // Pieces appended during the walk are visited too.
  for (uint32_t i = 0; i < count_; ++i) {
    Path* const path = items_[i];
    if (!path->selected) continue;
    const int32_t n = path->anchorCount();
    if (path->closed) {
      for (int32_t k = 0; k < n; ++k)
        if (anchorSelected(*path, uint32_t(k))) {
          // Opening a closed path returns no piece, so there is nothing to add. The first selected
          // anchor becomes the opening, and the path then goes on to the cuts below as an open
          // one.
          path->split(uint32_t(k));
          break;
        }
      if (path->closed) continue;
    }
    // Cuts run from the highest anchor down, since each removes the part from k on and leaves
    // lower indexes valid: with 1 and 3 selected, 3 is cut first. The two ends are not cut.
    for (int32_t k = n - 2; k >= 1; --k)
      if (anchorSelected(*path, uint32_t(k)))
        if (std::unique_ptr<Path> piece = path->split(uint32_t(k))) {
          // The piece is released only after the list has taken it, so that it is still destroyed
          // if addPath throws.
          addPath(piece.get());
          piece.release();
        }
  }
}

void PathContainer::closePaths() {
  for (uint32_t i = 0; i < count_; ++i)
    if (items_[i]->selected) items_[i]->close();
}

void PathContainer::smoothAnchors(bool smooth, bool all) {
  for (uint32_t i = 0; i < count_; ++i) {
    Path& path = *items_[i];
    if (!path.selected) continue;
    for (uint32_t j = 0; j < uint32_t(path.anchorCount()); ++j) {
      if (!all && !anchorSelected(path, j)) continue;
      // An anchor already smooth is passed over, so its control points are not turned again.
      // Removing smoothness has no such test.
      if (smooth && j < path.recordCapacity() && path.anchorRecord(j).smooth) continue;
      path.smoothAnchor(j, smooth);
    }
  }
}

// ---- selection mask

bool PathContainer::pathToSel(const ISize& size, PoolBitmap& mask, IRectangle& covered) const {
  try {
    return fillSelection(size, mask, covered);
  } catch (IException& error) {
    error.addLocation(ILOCATION("PathContainer", "PathContainer::pathToSel(Picture&)"));
    throw;
  }
}

bool PathContainer::fillSelection(const ISize& size, PoolBitmap& mask, IRectangle& covered) const {
  // One plane collects the outlines of all selected closed paths, with four samples for each
  // picture pixel.
  PoolBitmap plane(ISize(2 * size.width(), 2 * size.height()), 0);
  int64_t boxMinX = std::numeric_limits<int64_t>::max(), boxMinY = boxMinX;
  int64_t boxMaxX = std::numeric_limits<int64_t>::min(), boxMaxY = boxMaxX;
  for (uint32_t i = 0; i < count_; ++i) {
    Path& path = *items_[i];
    if (!path.selected || !path.closed) continue;
    const IPointArray& points = path.points();
    if (points.size() < 4) continue;
    IPointArray outline;
    // A position of 1.5 pixels is 98304 in 16.16 and becomes plane position 98304 >> 15 = 3.
    outline.push_back(planePoint(points[0]));
    for (std::size_t s = 0; s + 3 < points.size(); s += 3) {
      const BezierSegment curve(points[s], points[s + 1], points[s + 2], points[s + 3]);
      for (int32_t k = 1; k < kOutlineChords; ++k) outline.push_back(planePoint(curve.pointAt(k * 65536 / kOutlineChords)));
      outline.push_back(planePoint(points[s + 3]));
    }
    for (const IPoint& v : outline) {
      boxMinX = std::min<int64_t>(boxMinX, v.x());
      boxMinY = std::min<int64_t>(boxMinY, v.y());
      boxMaxX = std::max<int64_t>(boxMaxX, v.x());
      boxMaxY = std::max<int64_t>(boxMaxY, v.y());
    }
    plane.fillPolygon(outline);
    drawBoundary(plane, outline);
  }
  // The limits still stand at their crossed starting values when no path gave an outline; mask and
  // covered are then left untouched.
  if (boxMinX > boxMaxX) return false;
  // The picture pixels whose samples the outlines can reach.
  const int32_t i0 = int32_t(std::clamp<int64_t>(boxMinX / 2, 0, size.width()));
  const int32_t j0 = int32_t(std::clamp<int64_t>(boxMinY / 2, 0, size.height()));
  // The end is exclusive, hence the added 1. Plane columns 5 to 8 give i0 = 2 and i1 = 5, so
  // pixels 2 to 4 are sampled.
  const int32_t i1 = int32_t(std::clamp<int64_t>(boxMaxX / 2 + 1, 0, size.width()));
  const int32_t j1 = int32_t(std::clamp<int64_t>(boxMaxY / 2 + 1, 0, size.height()));
  int32_t minI = std::numeric_limits<int32_t>::max(), minJ = minI, maxI = -1, maxJ = -1;
  for (int32_t j = j0; j < j1; ++j)
    for (int32_t i = i0; i < i1; ++i) {
      const uint32_t count = uint32_t(plane.value(2 * i, 2 * j) != 0) + uint32_t(plane.value(2 * i + 1, 2 * j) != 0) +
                             uint32_t(plane.value(2 * i, 2 * j + 1) != 0) +
                             uint32_t(plane.value(2 * i + 1, 2 * j + 1) != 0);
      // One to four samples set give 63, 127, 191 and 255. Pixels with none are not written and
      // keep what the mask held.
      const uint32_t coverage = count * 255 / 4;
      if (!coverage) continue;
      mask.setValue(i, j, uint8_t(coverage));
      minI = std::min(minI, i);
      minJ = std::min(minJ, j);
      maxI = std::max(maxI, i);
      maxJ = std::max(maxJ, j);
    }
  if (maxI < 0) return false;
  covered = IRectangle(minI, minJ, maxI + 1, maxJ + 1);
  return true;
}

// ---- every path

int32_t PathContainer::renderPaths(PixelPainter& painter) {
  bool any = false;
  for (uint32_t i = 0; i < count_; ++i) {
    Path& path = *items_[i];
    if (!path.render(painter)) continue;
    drawnBounds_ = any ? (drawnBounds_ | path.drawnBounds) : path.drawnBounds;
    any = true;
  }
  return any ? 1 : 0;
}

// This and the operations below go to every path, selected or not. For the colour operations, a
// path whose visible is 0 leaves its own colours alone.
void PathContainer::equalize(const HistogramRatios& histogram) {
  for (uint32_t i = 0; i < count_; ++i) items_[i]->equalize(histogram);
}
void PathContainer::invert() {
  for (uint32_t i = 0; i < count_; ++i) items_[i]->invert();
}
void PathContainer::changeDensity(const LookupTable& table, uint8_t channel) {
  for (uint32_t i = 0; i < count_; ++i) items_[i]->changeDensity(table, channel);
}
void PathContainer::changeSaturation(int32_t percent) {
  for (uint32_t i = 0; i < count_; ++i) items_[i]->changeSaturation(percent);
}
void PathContainer::changeBrightness(int32_t percent) {
  for (uint32_t i = 0; i < count_; ++i) items_[i]->changeBrightness(percent);
}
void PathContainer::changeContrast(int32_t contrast) {
  for (uint32_t i = 0; i < count_; ++i) items_[i]->changeContrast(contrast);
}
void PathContainer::changeHue(double radians) {
  for (uint32_t i = 0; i < count_; ++i) items_[i]->changeHue(radians);
}
void PathContainer::applyLookupTable(const LookupTable& table) {
  for (uint32_t i = 0; i < count_; ++i) items_[i]->applyLookupTable(table);
}
void PathContainer::flipVertical(const IPoint& centre) {
  for (uint32_t i = 0; i < count_; ++i) items_[i]->flipVertical(centre);
}
void PathContainer::flipHorizontal(const IPoint& centre) {
  for (uint32_t i = 0; i < count_; ++i) items_[i]->flipHorizontal(centre);
}
void PathContainer::transform(const IPoint& origin, const IPoint& destination, double angle, double scaleX,
                              double scaleY, double moveX, double moveY) {
  for (uint32_t i = 0; i < count_; ++i)
    items_[i]->transform(origin, destination, angle, scaleX, scaleY, moveX, moveY);
}

// ---- the native document

void PathContainer::save(std::ostream& out) const {
  if (!out) return;
  uint8_t field[kCountSize];
  writeField(field, 0, count_);
  if (!writeBytes(out, field, sizeof field)) return;
  // The walk ends at the first record that fails; the caller learns of it from the stream's state.
  for (uint32_t i = 0; i < count_ && out; ++i) items_[i]->save(out);
}

// Loaded paths are appended to those already in the list. After a failure the paths read before it
// stay.
void PathContainer::load(std::istream& in) {
  auto fail = [] { throwMessage<IAccessError>(4, ILOCATION("PathContainer", "PathContainer::load(ifstream&)")); };
  uint8_t field[kCountSize];
  if (!readBytes(in, field, sizeof field)) fail();
  const uint32_t stored = readField(field, 0);
  // Checked before any path is built, and in 64 bits: 40,000,000 x 112 is 4,480,000,000, which
  // would wrap in 32 bits and pass as a small size.
  if (uint64_t{stored} * kLeastPathRecord > streamBytesLeft(in)) fail();
  for (uint32_t i = 0; i < stored; ++i) {
    auto path = std::make_unique<Path>();
    // Read before it joins the list, so a path whose record fails is destroyed here and never
    // listed.
    path->load(in);
    addPath(path.release());
  }
}
