#include "sse/DrawGrad.h"

#include <cmath>
#include <cstring>

#include "sse/DabBox.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr int32_t kTileShift = 6;
constexpr int32_t kTileMask = 63;

DabBox boxOf(const GradRecord& r) {
  return dabBox(r.x >> 16, r.y >> 16, r.size, r.clipX0, r.clipY0, r.clipX1, r.clipY1);
}

// The centre in single precision: the integer converted first, then scaled
// by the exact power of two.
float centreOf(int32_t fixed) { return static_cast<float>(fixed) / 65536.0f; }

// The byte of the tile that holds pixel (column, row).
uint8_t* pixelIn(uint8_t* tile, int32_t column, int32_t row) {
  return tile + (((row & kTileMask) << kTileShift) | (column & kTileMask));
}

uint8_t* tileOf(const GradRecord& r, int32_t column, int32_t row) {
  return r.tiles[(row >> kTileShift) * r.tilesPerRow + (column >> kTileShift)];
}

// Rounds to nearest (ties to even, as the vector conversion does) and
// saturates to a byte; a negative or undefined value gives 0.
uint8_t toByte(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 255.0f) return 255;
  return static_cast<uint8_t>(std::nearbyint(value));
}
}  // namespace

void vlsse::drawGradPortable(const GradRecord& r) {
  if (r.size == 0) return;
  const DabBox box = boxOf(r);
  if (box.isEmpty()) return;
  const float scale = static_cast<float>(510.0 / r.size);
  const float cx = centreOf(r.x);
  const float cy = centreOf(r.y);
  auto tileAt = [&r](int32_t column, int32_t row) { return tileOf(r, column, row); };
  forEachDabGroup(box, tileAt, [&](uint8_t* tile, int32_t column, int32_t row) {
    const float dy = static_cast<float>(row) - cy;
    const int32_t end = std::min(box.colLast, column + 3);
    for (int32_t c = std::max(column, box.colFirst); c <= end; ++c) {
      const float dx = static_cast<float>(c) - cx;
      const uint8_t value = toByte(std::sqrt(dx * dx + dy * dy) * scale);
      uint8_t* pixel = pixelIn(tile, c, row);
      if (value < *pixel) *pixel = value;
    }
  });
}

#if defined(__SSE2__)
namespace {
void drawGradSse2(const GradRecord& r) {
  if (r.size == 0) return;
  const DabBox box = boxOf(r);
  if (box.isEmpty()) return;
  const __m128 scale = _mm_set1_ps(static_cast<float>(510.0 / r.size));
  const __m128 cx = _mm_set1_ps(centreOf(r.x));
  const float cy = centreOf(r.y);
  const __m128i lanes = _mm_set_epi32(3, 2, 1, 0);
  auto tileAt = [&r](int32_t column, int32_t row) { return tileOf(r, column, row); };
  forEachDabGroup(box, tileAt, [&](uint8_t* tile, int32_t column, int32_t row) {
    const float dy = static_cast<float>(row) - cy;
    const __m128 dy2 = _mm_set1_ps(dy * dy);
    const __m128 dx = _mm_sub_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(column), lanes)), cx);
    const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), dy2);
    // d2 x rsqrt(d2) is the distance; at the centre it is 0 x inf, which
    // converts to the integer indefinite and saturates to 0.
    const __m128 distance = _mm_mul_ps(d2, _mm_rsqrt_ps(d2));
    const __m128i value32 = _mm_cvtps_epi32(_mm_mul_ps(distance, scale));
    const __m128i value16 = _mm_packs_epi32(value32, value32);
    const __m128i value8 = _mm_packus_epi16(value16, value16);
    uint8_t* pixels = pixelIn(tile, column, row);
    if (column >= box.colFirst && column + 3 <= box.colLast) {
      int32_t old;
      std::memcpy(&old, pixels, 4);
      const int32_t merged = _mm_cvtsi128_si32(_mm_min_epu8(value8, _mm_cvtsi32_si128(old)));
      std::memcpy(pixels, &merged, 4);
    } else {
      // A group at the edge of the box: only its lanes inside are written.
      uint8_t values[4];
      const int32_t packed = _mm_cvtsi128_si32(value8);
      std::memcpy(values, &packed, 4);
      for (int32_t k = 0; k < 4; ++k) {
        const int32_t c = column + k;
        if (c >= box.colFirst && c <= box.colLast && values[k] < pixels[k]) pixels[k] = values[k];
      }
    }
  });
}
}  // namespace
#endif

extern "C" void draw_grad(const GradRecord* record) {
#if defined(__SSE2__)
  drawGradSse2(*record);
#else
  vlsse::drawGradPortable(*record);
#endif
}
