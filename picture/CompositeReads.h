#pragma once
// The arithmetic of the composite reads: a stack of sheets mixed at one
// point. `read(index, color)` fills the pixel of sheet `index` as the read
// wants it (with or without opacity) and answers false for a sheet outside
// the set; sheets are visited from `top` down to 0. M is the picture's
// maximum sample value; every component runs from 0 to M. Products are
// 64-bit, so that pictures with M = 65535 do not overflow; for M = 255 the
// results equal the 32-bit forms.
#include <cstdint>

// Sums the colours of the set top-down, each sheet weighted by what its
// alpha adds to the coverage: w = (limit - coverage) x alpha, a channel
// gains w x channel / limit², the coverage w / limit, until it reaches
// `limit`. With `alpha` the coverage is written there after every sheet
// that adds to it.
template <class Color>
struct CoverageMix {
  uint64_t blue = 0, green = 0, red = 0;
  uint32_t coverage = 0;

  template <class Read>
  void run(uint32_t limit, int32_t top, Read&& read, uint32_t* alpha = nullptr) {
    const uint64_t square = uint64_t(limit) * limit;
    Color pixel;
    for (int32_t i = top; i >= 0 && coverage < limit; --i) {
      if (!read(i, pixel) || pixel.alpha == 0) continue;
      const uint64_t w = uint64_t(limit - coverage) * pixel.alpha;
      blue += w * pixel.blue / square;
      green += w * pixel.green / square;
      red += w * pixel.red / square;
      coverage += uint32_t(w / limit);
      if (alpha) *alpha = coverage;
    }
  }
};

// Mixes the set top-down over white with exact division and stops at full
// coverage. `tint` is the selection-mask value in mask mode (0 otherwise):
// it takes a quarter of the coverage, in red. With `writeAlpha` the alpha
// follows the coverage, else it is left as the caller set it. Returns the
// coverage.
template <class Color, class Read>
uint32_t mixOverWhite(uint32_t M, uint32_t tint, int32_t top, Read&& read, Color& out, bool writeAlpha) {
  CoverageMix<Color> mix;
  mix.red = tint / 4;
  mix.coverage = tint / 4;
  if (writeAlpha) out.alpha = mix.coverage;
  mix.run(M, top, read, writeAlpha ? &out.alpha : nullptr);
  const uint32_t rest = mix.coverage < M ? M - mix.coverage : 0;
  out.blue = uint32_t(mix.blue) + rest;
  out.green = uint32_t(mix.green) + rest;
  out.red = uint32_t(mix.red) + rest;
  return mix.coverage;
}

// The display composite: as mixOverWhite, but for M = 255 the divisions by
// 255 x 255 and 255 become an addition of 0xFD01 and shifts by 16 and 8.
// The alpha is 0.
template <class Color, class Read>
void mixVisibleFast(uint32_t M, uint32_t tint, int32_t top, Read&& read, Color& out) {
  out.alpha = 0;
  if (M != 255) {
    mixOverWhite(M, tint, top, read, out, false);
    return;
  }
  uint32_t blue = 0, green = 0, red = tint / 4;
  uint32_t coverage = tint / 4;
  Color pixel;
  for (int32_t i = top; i >= 0; --i) {
    if (!read(i, pixel) || pixel.alpha == 0) continue;
    const uint32_t w = (255u - coverage) * pixel.alpha;
    blue += (w * pixel.blue + 0xFD01u) >> 16;
    green += (w * pixel.green + 0xFD01u) >> 16;
    red += (w * pixel.red + 0xFD01u) >> 16;
    coverage += (w + 255u) >> 8;
    if (coverage >= 255u) {
      out.blue = blue;
      out.green = green;
      out.red = red;
      return;
    }
  }
  out.blue = blue + 255u - coverage;
  out.green = green + 255u - coverage;
  out.red = red + 255u - coverage;
}

// The coverage of the set from raw alphas, top-down: A + (M - A) x a / M,
// ending at M. `alpha(index, a)` answers false for a sheet outside the set.
template <class Alpha>
uint32_t linkedCoverage(uint32_t M, int32_t top, Alpha&& alpha) {
  uint32_t total = 0;
  uint32_t a = 0;
  for (int32_t i = top; i >= 0 && total != M; --i) {
    if (alpha(i, a) && a != 0) total += uint32_t(uint64_t(M - total) * a / M);
  }
  return total;
}

// The linked composite: the total coverage A of the set in a first pass,
// then the colours weighted by what each sheet adds to it, so that the
// colour is normalised by A. Transparent black without coverage.
template <class Color, class Read>
void mixLinked(uint32_t M, int32_t top, Read&& read, Color& out) {
  out.blue = out.green = out.red = out.alpha = 0;
  Color pixel;
  const uint32_t total = linkedCoverage(M, top, [&](int32_t i, uint32_t& a) {
    if (!read(i, pixel)) return false;
    a = pixel.alpha;
    return true;
  });
  if (!total) return;
  // Weighted against the total coverage, so the colour is normalised by it.
  CoverageMix<Color> mix;
  mix.run(total, top, read);
  out.blue = uint32_t(mix.blue);
  out.green = uint32_t(mix.green);
  out.red = uint32_t(mix.red);
  out.alpha = total;
}
