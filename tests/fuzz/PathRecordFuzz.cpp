// The path record reader on arbitrary bytes. A path that was read must
// write the same record back, take edits within its arrays, and render
// into a small plane without leaving it.
#include <cstdint>
#include <sstream>
#include <string>

#include "imagestore/AppModelInterface.h"
#include "imagestore/Path.h"
#include "imagestore/PixelPainter.h"
#include "imagestore/PoolBitmap.h"

namespace {
struct Pools {
  Pools() { PoolBitmap::createPools(4194304); }
};

// A 64 x 48 picture that only checks where it is painted.
class BoundedPainter : public PixelPainter {
public:
  int32_t paintPixel(const IPoint& point, const PixelColor&, uint8_t, uint32_t) override {
    if (point.x() < 0 || point.y() < 0 || point.x() >= 64 || point.y() >= 48) __builtin_trap();
    return 1;
  }
  ISize paintSize() const override { return ISize(64, 48); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Pools pools;
  static SimpleAppModel model;
  installAppModel(&model);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream in(bytes);
  Path path;
  try {
    path.load(in);
  } catch (const IException&) {
    return 0;
  }
  if (uint32_t(path.anchorCount()) > path.recordCapacity()) __builtin_trap();
  std::ostringstream out;
  path.save(out);
  // What was read is written back whole (the bounds put right, the records
  // grown to the anchors).
  std::istringstream again(out.str());
  Path copy;
  copy.load(again);
  std::ostringstream twice;
  copy.save(twice);
  if (twice.str() != out.str()) __builtin_trap();

  // Rendering walks every segment; long outlines are left to the tests.
  if (path.pointCount() <= 64) {
    model.sse_ = data[0] & 1;
    BoundedPainter painter;
    path.render(painter);
  }
  path.addAnchor(IPoint(0x10000, 0x20000));
  if (path.anchorCount() > 1) path.removeAnchor(0);
  path.reverse();
  return 0;
}
