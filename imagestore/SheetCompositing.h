#pragma once
// The per-pixel formulas of the sheet compositor and of the sheet merges.
// M is the sheet's maximum sample value. The arithmetic is unsigned with
// truncating division; `Wide` is uint32_t for 8-bit samples and uint64_t
// for 16-bit ones, where products of three samples exceed 32 bits.
#include <algorithm>
#include <cstdint>

#include "imagestore/PixelColor.h"

namespace compositing {

// The colour of a thumbnail pixel: laid over white by its alpha a when a is
// below M, each component (M (M - a) + a c) / M.
inline void overWhite(PixelColor& c, uint64_t a, uint64_t m) {
  if (a >= m) return;
  c.red = uint32_t((m * (m - a) + a * c.red) / m);
  c.green = uint32_t((m * (m - a) + a * c.green) / m);
  c.blue = uint32_t((m * (m - a) + a * c.blue) / m);
}

// (M Pa Pc + M Ba Bc - Pa Ba Bc) / D with D = M Pa + M Ba - Pa Ba: the paint
// component over the base component. Pa is above 0, so D is too.
template <class Wide>
constexpr uint32_t over(Wide m, Wide pa, Wide pc, Wide ba, Wide bc) {
  const Wide d = m * pa + m * ba - pa * ba;
  return static_cast<uint32_t>((m * pa * pc + m * ba * bc - pa * ba * bc) / d);
}

// Draw mode 0 with a paint alpha below M: the colour and alpha of the paint
// composited over the base.
template <class Wide>
constexpr PixelColor normal(const PixelColor& p, const PixelColor& b, uint32_t maxValue) {
  const Wide m = maxValue, pa = p.alpha, ba = b.alpha;
  PixelColor out;
  out.blue = over<Wide>(m, pa, p.blue, ba, b.blue);
  out.green = over<Wide>(m, pa, p.green, ba, b.green);
  out.red = over<Wide>(m, pa, p.red, ba, b.red);
  out.alpha = static_cast<uint32_t>(pa + ba - (pa * ba) / m);
  return out;
}

// Draw modes 4, 5 and 7 with a paint alpha below M: the colour of `o` over
// the base; the alpha is left to the write, which keeps the pixel's own.
template <class Wide>
constexpr PixelColor colourOnly(const PixelColor& o, const PixelColor& b, uint32_t maxValue) {
  PixelColor out = normal<Wide>(o, b, maxValue);
  out.alpha = o.alpha;
  return out;
}

// Draw modes 8, 9 and 10: one component of the base raised towards M by the
// paint's alpha, the mode 0 formula with the paint's component taken as M.
template <class Wide>
constexpr uint32_t raise(uint32_t maxValue, uint32_t paintAlpha, uint32_t baseAlpha, uint32_t baseComponent) {
  const Wide m = maxValue, pa = paintAlpha, ba = baseAlpha, bc = baseComponent;
  const Wide d = m * pa + m * ba - pa * ba;
  return static_cast<uint32_t>((m * (m * pa + ba * bc) - pa * ba * bc) / d);
}

// The eraser's alpha for a paint alpha below M: the base's alpha reduced.
template <class Wide>
constexpr uint32_t erasedAlpha(uint32_t maxValue, uint32_t paintAlpha, uint32_t baseAlpha) {
  return static_cast<uint32_t>((Wide(maxValue - paintAlpha) * baseAlpha) / maxValue);
}

// `b` (the other sheet) over `a` (this sheet), both read with opacity.
template <class Wide>
constexpr PixelColor mergeOver(const PixelColor& a, const PixelColor& b, uint32_t maxValue) {
  if (b.alpha == maxValue) return b;
  if (b.alpha == 0) return a;
  const Wide m = maxValue, ba = b.alpha;
  const Wide d = ba + ((m - ba) * a.alpha) / m;
  const Wide e = (ba * m) / d;
  auto mix = [&](Wide ac, Wide bc) { return static_cast<uint32_t>(((m - e) * ac + e * bc) / m); };
  return PixelColor{mix(a.blue, b.blue), mix(a.green, b.green), mix(a.red, b.red), static_cast<uint32_t>(d)};
}

// This sheet's pixel `t` multiplied by the other's `o` (alpha above 0).
template <class Wide>
constexpr PixelColor multiply(const PixelColor& t, const PixelColor& o, uint32_t maxValue) {
  const Wide m = maxValue, oa = o.alpha;
  auto mul = [&](Wide tc, Wide oc) {
    return static_cast<uint32_t>(std::min<Wide>(m, (((oc * tc) / m) * oa + (m - oa) * tc) / m));
  };
  return PixelColor{mul(t.blue, o.blue), mul(t.green, o.green), mul(t.red, o.red), t.alpha};
}

template <class Wide>
constexpr PixelColor add(const PixelColor& t, const PixelColor& o, uint32_t maxValue) {
  const Wide m = maxValue, oa = o.alpha;
  auto sum = [&](Wide tc, Wide oc) { return static_cast<uint32_t>(std::min<Wide>(m, tc + (oa * oc) / m)); };
  return PixelColor{sum(t.blue, o.blue), sum(t.green, o.green), sum(t.red, o.red),
                    static_cast<uint32_t>(std::min<Wide>(m, Wide(t.alpha) + oa))};
}

template <class Wide>
constexpr PixelColor subtract(const PixelColor& t, const PixelColor& o, uint32_t maxValue) {
  const Wide m = maxValue, oa = o.alpha;
  auto diff = [&](Wide tc, Wide oc) {
    const Wide taken = (oc * oa) / m;
    return static_cast<uint32_t>(tc > taken ? tc - taken : 0);
  };
  return PixelColor{diff(t.blue, o.blue), diff(t.green, o.green), diff(t.red, o.red), t.alpha};
}

}  // namespace compositing
