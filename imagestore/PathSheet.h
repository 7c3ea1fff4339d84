#pragma once
// A path sheet: a raster sheet whose pixels are rendered from its paths.
// Until the paths are built it holds an empty path container; the document
// model's type-2 branches (creation, copies, restores) use it as such.
//
// Threads: as its picture.
#include <istream>
#include <ostream>

#include "imagestore/Pool.h"
#include "imagestore/Sheet.h"

class PixelPainter;

// The paths of one path sheet; empty for now.
class PathContainer {
public:
  uint32_t count() const { return 0; }
  // The path list of the native document: the 32-bit path count, then one
  // record a path. Failures set the stream's state bits.
  void save(std::ostream& out) const;
  // A short list, and one with paths (their records are not read yet),
  // raise IAccessError (message 4).
  void load(std::istream& in);
  // Draws every path through the painter (the picture, into its current
  // path sheet); nonzero when something was drawn.
  int32_t renderPaths(PixelPainter&) { return 0; }
};

class PathSheet : public Sheet {
public:
  VL_POOLED_CLASS(PathSheet, pool_)

  PathSheet(int32_t number, const ISize& size, ColorMode mode) : Sheet(number, size, mode) {}
  PathSheet() = default;
  PathSheet(const PathSheet& other) : Sheet(other), paths_(other.paths_) {}
  PathSheet& operator=(const PathSheet& other) {
    Sheet::operator=(other);
    paths_ = other.paths_;
    return *this;
  }

  SheetType getType() const override { return kPathSheet; }
  // The raster sheet record followed by the path list.
  void save(std::ostream& out, bool inLinkedGroup) override;
  void load(std::istream& in, const char* version, bool formatFlag, int32_t& inLinkedGroup) override;
  const PathContainer& paths() const { return paths_; }
  PathContainer& paths() { return paths_; }
  // The source's paths, moved by -offset; the raster is not touched.
  void assignTransformed(const PathSheet& source, const IPoint&, uint32_t) { paths_ = source.paths_; }

  // The path-sheet pool: 513 elements a block.
  static void createPool();
  static void deletePool();

private:
  PathContainer paths_;
  static Pool* pool_;
};
