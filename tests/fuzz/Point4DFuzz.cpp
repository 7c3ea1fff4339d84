// Quadrilaterals with arbitrary corners, clipped to a small limit: the fill
// must stay inside its mask, and a claimed position inside the box.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "imagestore/DPoint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t v[8] = {};
  uint8_t limit[2] = {};
  if (size < sizeof v + sizeof limit) return 0;
  std::memcpy(v, data, sizeof v);
  std::memcpy(limit, data + sizeof v, sizeof limit);
  // Small corners most of the time, so that the interesting cases are near.
  if (size > sizeof v + sizeof limit && (data[sizeof v + sizeof limit] & 1))
    for (int32_t& c : v) c = c % 300;
  Point4D quad(IPoint(v[0], v[1]), IPoint(v[2], v[3]), IPoint(v[4], v[5]), IPoint(v[6], v[7]),
               ISize(limit[0], limit[1]));
  for (int32_t y = -2; y < limit[1] + 2; ++y)
    for (int32_t x = -2; x < limit[0] + 2; ++x)
      if (quad.contains(IPoint(x, y)) &&
          (x < 0 || y < 0 || x >= limit[0] || y >= limit[1] || x < quad.xmin() || x > quad.xmax() ||
           y < quad.ymin() || y > quad.ymax()))
        std::abort();
  return 0;
}
