/*
 * Keeps a picture's vector paths together with the raster sheet that shows them, and changes,
 * orders, searches and stores those paths. A path being drawn stays apart in currentPath_ from
 * beginPath until endPath, which either hands it to the list or destroys it. Edits touch only the
 * path list, so the pixels lag behind until the picture renders again. Saving and loading must
 * keep one order: record, bitmap, paths.
 */
#include "imagestore/PathSheet.h"

#include <cstring>
#include <utility>

#include "imagestore/RgbaBitmap.h"
#include "imagestore/SheetRecord.h"

Pool* PathSheet::pool_ = nullptr;

namespace {
// The first document version with the current sheet record, which a path
// sheet then stores for every later version as well.
constexpr const char* kRecordVersion = "050000";
}  // namespace

void PathSheet::createPool() {
  if (!pool_) pool_ = new Pool(sizeof(PathSheet), 513, true);
}

void PathSheet::deletePool() {
  // Clearing the pointer lets a later createPool build a new pool; it keeps any pool that is not
  // null.
  delete pool_;
  pool_ = nullptr;
}

PathSheet& PathSheet::operator=(const PathSheet& other) {
  if (this == &other) return *this;
  // Copied before the base assignment, so a failure in this copy leaves the sheet untouched.
  PathContainer copy(other.paths_);
  Sheet::operator=(other);
  paths_ = std::move(copy);
  currentPath_.reset();
  return *this;
}

void PathSheet::assignTransformed(const PathSheet& source, const IPoint& offset, uint32_t) {
  PathContainer copy(source.paths_);
  copy.moveBy(-double(offset.x()), -double(offset.y()));
  paths_ = std::move(copy);
  currentPath_.reset();
}

// ---- sheet operations

Sheet* PathSheet::move(double dx, double dy) {
  // Returns this same sheet, unlike affine, whose result is a new sheet that the caller owns.
  paths_.moveBy(dx, dy);
  return this;
}

Sheet* PathSheet::affine(const ISize& size, double angle, double scaleX, double scaleY, double offsetX,
                         double offsetY) {
  auto made = std::make_unique<PathSheet>(size, colorMode());
  made->takeLookOf(*this);
  made->paths_ = paths_;
  // The old picture centred in the new one, halves cut toward zero.
  const int32_t dx = (int32_t(width()) - size.width()) / 2;
  // From height 100 to 60 this gives 20, so a point at 50 moves to 30, the new middle. The signed
  // difference turns negative for a larger picture and moves the paths the other way.
  const int32_t dy = (int32_t(height()) - size.height()) / 2;
  made->paths_.moveBy(-double(dx), -double(dy));
  const IPoint centre((size.width() / 2) * 65536, (size.height() / 2) * 65536);
  made->paths_.transform(centre, centre, angle, scaleX, scaleY, offsetX, offsetY);
  made->makeThumbnail();
  return made.release();
}

IPoint PathSheet::flipCentre() const {
  // Width 100 gives 3276800 - 32768 = 3244032, which is 49.5 in 16.16, so columns 0 and 99 change
  // places.
  return IPoint(int32_t(width() * 32768u) - 32768, int32_t(height() * 32768u) - 32768);
}

void PathSheet::flipHorizontal() { paths_.flipHorizontal(flipCentre()); }
void PathSheet::flipVertical() { paths_.flipVertical(flipCentre()); }

// ---- drawing a new path

void PathSheet::beginPath(BrushType brushType, int32_t brushIndex, const PixelColor& stroke, const PixelColor& fill,
                          const PixelColor& gradient) {
  auto path = std::make_unique<Path>();
  path->brushType = brushType;
  path->brushIndex = brushIndex;
  path->strokeColor = stroke;
  path->fillColor = fill;
  path->gradientColor = gradient;
  currentPath_ = std::move(path);
}

void PathSheet::endPath(bool keep, bool close) {
  std::unique_ptr<Path> path = std::move(currentPath_);
  if (!path || !keep) return;
  if (close && path->anchorCount() > 0) {
    // The closing anchor repeats the first one, so that mergeEnds finds both ends on the same
    // spot. The copy keeps the argument independent of storage that addAnchor may grow.
    path->addAnchor(IPoint(path->anchorAt(0)));
    path->mergeEnds();
    path->smoothAnchor(0, true);
  }
  paths_.addPath(path.get());
  // Released only after addPath returns: if that throws, the unique_ptr still destroys the path.
  path.release();
}

// ---- queries

Path* PathSheet::findPathAt(const FixedLocation& location) const {
  for (int selected = 1; selected >= 0; --selected)
    for (uint32_t i = paths_.count(); i-- > 0;) {
      Path* const path = paths_.getPathAtIndex(i);
      if ((path->selected != 0) == (selected != 0) && path->isHit(location)) return path;
    }
  return nullptr;
}

int32_t PathSheet::findAnchorAt(const FixedLocation& location, const Path& path) const {
  const int64_t r = hitTolerance(location);
  const int64_t left = int64_t{location.x} - r, right = int64_t{location.x} + r;
  const int64_t bottom = int64_t{location.y} - r, top = int64_t{location.y} + r;
  for (int32_t i = 0; i < path.anchorCount(); ++i) {
    const IPoint& a = path.anchorAt(uint32_t(i));
    // The box is half open: an anchor exactly r to the left counts, one exactly r to the right
    // does not. Where anchors overlap, the lowest index wins.
    if (a.x() >= left && a.x() < right && a.y() >= bottom && a.y() < top) return i;
  }
  return -1;
}

// ---- z-order

void PathSheet::movePathToBack(Path* path) {
  const int32_t at = paths_.indexOf(path);
  if (paths_.count() < 2 || at <= 0) return;
  paths_.removePathAtIndex(uint32_t(at));
  paths_.addPath(path);
  // The appended path walks down to slot 0.
  for (uint32_t i = paths_.count() - 1; i > 0; --i) paths_.setPathAtIndex(i, paths_.getPathAtIndex(i - 1));
  // Moving C back in A B C D gives A B D C after the append and A A B D after the shift; this line
  // overwrites the doubled A, giving C A B D.
  paths_.setPathAtIndex(0, path);
}

void PathSheet::movePathToFront(Path* path) {
  const int32_t at = paths_.indexOf(path);
  if (paths_.count() < 2 || at < 0) return;
  paths_.removePathAtIndex(uint32_t(at));
  paths_.addPath(path);
}

void PathSheet::movePathBackward(Path* path) {
  const int32_t at = paths_.indexOf(path);
  if (paths_.count() < 2 || at <= 0) return;
  paths_.setPathAtIndex(uint32_t(at), paths_.getPathAtIndex(uint32_t(at - 1)));
  paths_.setPathAtIndex(uint32_t(at - 1), path);
}

void PathSheet::movePathForward(Path* path) {
  const int32_t at = paths_.indexOf(path);
  // The test for -1 must precede the cast: uint32_t(-1) + 1 wraps to 0 and would pass as a valid
  // slot.
  if (paths_.count() < 2 || at < 0 || uint32_t(at) + 1 >= paths_.count()) return;
  paths_.setPathAtIndex(uint32_t(at), paths_.getPathAtIndex(uint32_t(at + 1)));
  paths_.setPathAtIndex(uint32_t(at + 1), path);
}

// ---- the native document

void PathSheet::saveEntry(std::ostream& out, bool inLinkedGroup) {
  if (!out) return;
  SheetRecord record;
  fillRecord(record, inLinkedGroup);
  record.write(out);
  if (!out) return;
  saveBitmap(out);
  paths_.save(out);
}

void PathSheet::load(std::istream& in, const char* version, bool, int32_t& inLinkedGroup) {
  constexpr const char* kSignature = "PathSheet::load(ifstream&,const char*,Boolean,int&)";
  // Documents before "050000" stored no record for a path sheet; their
  // block gives the size.
  if (version && std::strcmp(version, kRecordVersion) >= 0) {
    SheetRecord record;
    record.read(in, kRecordVersion, true);
    takeRecord(record);
    inLinkedGroup = int32_t(record.inLinkedGroup);
    loadSizedBitmap(in, version, ILOCATION("PathSheet", kSignature));
  } else {
    // This branch leaves inLinkedGroup unchanged, so the caller's initial value stands.
    loadBitmap(in, version);
    takeBitmapSize();
  }
  paths_.load(in);
  makeThumbnail();
}
