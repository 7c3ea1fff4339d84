// The paint compositor: every stroke, dab, fill, rendered path and filter
// write reaches the picture's pixels through Picture::paintPixel, or a dab
// or a filtered tile at a time through its span form.
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include <immintrin.h>

#include "imagestore/SheetCompositing.h"
#include "picture/DisplayComposite.h"
#include "picture/DisplayUpdate.h"
#include "picture/Picture.h"
#include "picture/VectorClones.h"

namespace {
// The coverage plane and the selection mask hold a byte a pixel.
constexpr uint32_t kByteMax = 255;

// n / d truncated, for a fixed d above 0, by a multiply and a shift: for
// every n below 2^N, with l = ceil(log2 d) and m = floor(2^(N + l) / d) + 1,
// the error of n m / 2^(N + l) stays below 1 / d, so the quotient is exact.
// N = 24 covers an 8-bit alpha times a strength up to 65536 in 64 bits;
// N = 48 takes larger products in 128 bits, and the rest are divided.
class ExactDivision {
public:
  explicit ExactDivision(uint32_t d) : d_(d) {
    if (!d) return;  // never divided by: nothing passes a strength of 0
    while ((uint64_t(1) << l_) < d) ++l_;
    small_ = (uint64_t(1) << (24 + l_)) / d + 1;
    large_ = uint64_t(((unsigned __int128)1 << (48 + l_)) / d) + 1;
  }
  uint64_t operator()(uint64_t n) const {
    if (n < (uint64_t(1) << 24)) return (n * small_) >> shift();
    if (n >> 48) return n / d_;
    return uint64_t((unsigned __int128)n * large_ >> (48 + l_));
  }

  // The N = 24 form, for callers that multiply themselves.
  uint64_t smallMagic() const { return small_; }
  uint32_t shift() const { return 24 + l_; }

private:
  uint64_t d_;
  uint32_t l_ = 0;
  uint64_t small_ = 0;  // m for N = 24: below 2^25
  uint64_t large_ = 0;
};

// A tile row holds 64 pixels; the dab kernel always runs over a whole one.
constexpr int32_t kLanes = 64;

// The lanes of one tile row of a dab in mode 0 on the current sheet in one
// pass that vectorises, for alphas up to 255 and strengths up to 65536 (a
// product below 2^24): a lane is painted where its alpha is above 0 and
// the strength above the coverage reached. A painted lane's coverage (at
// most 255) is stored and, where it is 255, the paint itself; `blend`
// marks the painted lanes below or above 255, which need the blend, and
// `coverage` keeps every lane's coverage for it. Lanes of alpha 0 keep
// their values, so a span shorter than the row runs with its alphas padded
// by zeros. Answers how many lanes are painted. No array overlaps another.
VL_VECTOR_CLONES int32_t paintDabLanes(const uint32_t* __restrict alphas, uint32_t strength, uint32_t magic,
                                       uint32_t shift, uint32_t paintWord, uint8_t* __restrict covered,
                                       uint32_t* __restrict target, uint8_t* __restrict written,
                                       uint32_t* __restrict coverage, uint8_t* __restrict blend) {
  int32_t count = 0;
  for (int32_t k = 0; k < kLanes; ++k) {
    const uint32_t a = alphas[k], r = covered[k];
    const uint32_t paint = uint32_t(a != 0) & uint32_t(strength > r);
    // Wraps where strength <= r: such a lane is not painted.
    const uint32_t c = r + uint32_t((uint64_t((strength - r) * a) * uint64_t(magic)) >> shift);
    const uint32_t full = uint32_t(c == kByteMax);
    coverage[k] = c;
    covered[k] = paint ? uint8_t(std::min(c, kByteMax)) : covered[k];
    target[k] = paint & full ? paintWord : target[k];
    written[k] = uint8_t(written[k] | paint);
    blend[k] = uint8_t(paint & (full ^ 1u));
    count += int32_t(paint);
  }
  return count;
}

// The AVX2 form of paintDabLanes over the lanes [from, to) (multiples of
// 8; the others have alpha 0) for strengths up to 256, where a painted
// lane's coverage stays below 256, with the blend of the lanes below 255
// done in place: over `backup` (the backup tile's row) or, where that is
// null, over `fill`. The blend divides in single floats: numerator and
// divisor stay below 2^24 and a quotient that is not whole lies at least
// 1 / 65025 from the next whole number, beyond a float's rounding at 255,
// so truncation gives the integer quotient.
#define VL_AVX2 __attribute__((target("avx2")))
// One blended component: (Pa M Pc + W Bc) / D.
VL_AVX2 inline __m256i blendComponent(__m256i pa, __m256i mpc, __m256i w, __m256i bc, __m256 d) {
  const __m256i n = _mm256_add_epi32(_mm256_mullo_epi32(pa, mpc), _mm256_mullo_epi32(w, bc));
  return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), d));
}

// The low byte of each 32-bit lane, in order.
VL_AVX2 inline uint64_t lowBytes(__m256i v) {
  const __m256i bytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12,
                                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i packed = _mm256_shuffle_epi8(v, bytes);
  return uint64_t(uint32_t(_mm256_cvtsi256_si32(packed))) |
         uint64_t(uint32_t(_mm_cvtsi128_si32(_mm256_extracti128_si256(packed, 1)))) << 32;
}

VL_AVX2 int32_t paintDabLanesAvx2(int32_t from, int32_t to, const uint32_t* __restrict alphas, uint32_t strength,
                                                          uint32_t magic, uint32_t shift, const PixelColor& colour,
                                                          uint8_t* __restrict covered, uint32_t* __restrict target,
                                                          uint8_t* __restrict written,
                                                          const uint32_t* __restrict backup, uint32_t fill) {
  const __m256i zero = _mm256_setzero_si256(), byteMax = _mm256_set1_epi32(int(kByteMax));
  const __m256i s = _mm256_set1_epi32(int(strength)), m = _mm256_set1_epi32(int(magic));
  const __m128i by = _mm_cvtsi32_si128(int(shift));
  const __m256i paintWord =
      _mm256_set1_epi32(int(kByteMax << 24 | colour.red << 16 | colour.green << 8 | colour.blue));
  // M times each paint component.
  const __m256i mBlue = _mm256_set1_epi32(int(kByteMax * colour.blue));
  const __m256i mGreen = _mm256_set1_epi32(int(kByteMax * colour.green));
  const __m256i mRed = _mm256_set1_epi32(int(kByteMax * colour.red));
  const __m256i low = _mm256_set1_epi32(0xFF);
  int32_t count = 0;
  for (int32_t k = from; k < to; k += 8) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(alphas + k));
    uint64_t reachedBytes;
    std::memcpy(&reachedBytes, covered + k, sizeof reachedBytes);
    const __m256i r = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(int64_t(reachedBytes)));
    const __m256i paint = _mm256_andnot_si256(_mm256_cmpeq_epi32(a, zero), _mm256_cmpgt_epi32(s, r));
    const int painted = _mm256_movemask_ps(_mm256_castsi256_ps(paint));
    if (!painted) continue;
    // r + (s - r) a / s by the multiply and shift, 64 bits a lane.
    const __m256i n = _mm256_mullo_epi32(_mm256_sub_epi32(s, r), a);
    const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(n, m), by);
    const __m256i odd = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(n, 32), m), by);
    const __m256i c = _mm256_add_epi32(r, _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA));
    const __m256i full = _mm256_cmpeq_epi32(c, byteMax);
    const uint64_t newCoverage = lowBytes(_mm256_blendv_epi8(r, c, paint));
    std::memcpy(covered + k, &newCoverage, sizeof newCoverage);
    __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(target + k));
    t = _mm256_blendv_epi8(t, paintWord, _mm256_and_si256(paint, full));
    const __m256i blend = _mm256_andnot_si256(full, paint);
    if (!_mm256_testz_si256(blend, blend)) {
      const __m256i base = backup ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(backup + k))
                                  : _mm256_set1_epi32(int(fill));
      const __m256i ba = _mm256_srli_epi32(base, 24);
      // D = M Pa + Ba (M - Pa); a component (Pa M Pc + Ba (M - Pa) Bc) / D.
      const __m256i w = _mm256_mullo_epi32(ba, _mm256_sub_epi32(byteMax, c));
      const __m256 d = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_mullo_epi32(c, byteMax), w));
      const __m256i blue = blendComponent(c, mBlue, w, _mm256_and_si256(base, low), d);
      const __m256i green = blendComponent(c, mGreen, w, _mm256_and_si256(_mm256_srli_epi32(base, 8), low), d);
      const __m256i red = blendComponent(c, mRed, w, _mm256_and_si256(_mm256_srli_epi32(base, 16), low), d);
      // Pa + Ba - Pa Ba / M, the quotient by 32897 / 2^23 (exact below 2^16).
      const __m256i product = _mm256_mullo_epi32(c, ba);
      const __m256i alpha = _mm256_sub_epi32(_mm256_add_epi32(c, ba),
                                             _mm256_srli_epi32(_mm256_mullo_epi32(product, _mm256_set1_epi32(32897)), 23));
      const __m256i out = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(alpha, 24), _mm256_slli_epi32(red, 16)),
                                          _mm256_or_si256(_mm256_slli_epi32(green, 8), blue));
      t = _mm256_blendv_epi8(t, out, blend);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + k), t);
    uint64_t marks;
    std::memcpy(&marks, written + k, sizeof marks);
    marks |= lowBytes(_mm256_srli_epi32(paint, 31));
    std::memcpy(written + k, &marks, sizeof marks);
    count += __builtin_popcount(unsigned(painted));
  }
  return count;
}
#undef VL_AVX2

// Whether the processor runs the AVX2 forms.
bool runsAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

// A row of n alphas copied into a row of `width` with `lead` zeros before
// them and zeros after; `any` and `over` take the OR of the alphas and of
// their bits above the lowest 8.
VL_VECTOR_CLONES void padAlphaRow(const uint32_t* __restrict alphas, int32_t n, int32_t lead, int32_t width,
                                  uint32_t* __restrict row, uint32_t& any, uint32_t& over) {
  uint32_t a = 0;
  std::fill(row, row + lead, 0u);
  for (int32_t k = 0; k < n; ++k) {
    row[lead + k] = alphas[k];
    a |= alphas[k];
  }
  std::fill(row + lead + n, row + width, 0u);
  any |= a;
  over |= a >> 8;
}

// An area widened to whole tile rows: one value a pixel, row by row.
struct PaddedRows {
  explicit PaddedRows(const IRectangle& area)
      : left(area.minX() & ~63), bottom(area.minY()), width((((area.maxX() - 1) | 63) + 1) - left),
        height(area.height()) {}
  size_t size() const { return size_t(width) * size_t(height); }
  // The index of (x, y), x within the widened rows.
  size_t at(int32_t x, int32_t y) const { return size_t(y - bottom) * size_t(width) + size_t(x - left); }

  int32_t left, bottom, width, height;
};

// The span painter's marks and a dab's padded alphas, kept from call to
// call on each thread so that a dab allocates nothing.
struct SpanScratch {
  std::vector<uint8_t> written;
  std::vector<uint32_t> alphas;
};
SpanScratch& spanScratch() {
  thread_local SpanScratch scratch;
  return scratch;
}

// A dab's colour and alphas, a row of alphas for a span.
struct DabSource {
  const PixelColor& colour;
  const uint32_t* alphas;
  int32_t stride;
  IPoint origin;
  bool narrow;  // no alpha above 255

  const uint32_t* alphaRow(int32_t x, int32_t y) const {
    return alphas + ptrdiff_t(y - origin.y()) * stride + (x - origin.x());
  }
  bool operator()(int32_t x, int32_t y, PixelColor& paint) const {
    const uint32_t alpha = *alphaRow(x, y);
    if (!alpha) return false;
    paint = colour;
    paint.alpha = alpha;
    return true;
  }
};
}  // namespace

Sheet* Picture::paintTarget() const {
  if (isSelectionFloating()) return selection();
  return currentSheet();
}

const Sheet* Picture::paintBackup() const {
  if (isSelectionFloating()) return selectionBackup_;
  return sheetBackup_;
}

void Picture::storeVisiblePixel(const IPoint& point) {
  PixelColor visible;
  getVisiblePixel(point, visible);
  displayCache_->setPixel(point.x(), point.y(), packPixel(visible));
}

// Within one action a pixel never takes more than the strongest dab that
// touched it: each call moves the pixel's coverage f towards the strength s
// by alpha / s and composites the result over the pixel from before the
// action, so overlapping dabs approach s instead of piling up.
int32_t Picture::paintPixel(const IPoint& point, const PixelColor& color, uint8_t mode, uint32_t strength) {
  setModified(true);
  const int32_t x = point.x();
  const int32_t y = point.y();

  // A path sheet's pixels are the rendering of its paths, drawn into the
  // sheet whatever the mode: the mask takes only strokes on a raster sheet.
  Sheet* sheet = currentSheet();
  const bool pathSheet = sheet->getType() == kPathSheet;
  if (maskMode() && !pathSheet) {
    SelectedArea* area = selection();
    uint32_t value = area->getMaskValue(point);
    if (mode == 255) value = color.alpha < value ? value - color.alpha : 0;
    else value = std::min({value + color.alpha, maxValue(), kByteMax});
    area->setMaskPixel(point, uint8_t(value));
    storeVisiblePixel(point);
    setMaskEdited(true);
    return 1;
  }

  const uint32_t reached = coverage_->value(x, y);
  if (strength <= reached) return 0;
  const uint32_t coverage = reached + uint32_t(uint64_t(strength - reached) * color.alpha / strength);

  if (pathSheet) {
    // The path renderer refreshes the display itself; a floating selection
    // is not painted here.
    coverage_->setValue(x, y, uint8_t(std::min(coverage, kByteMax)));
    PixelColor base;
    sheet->getPixel(point, base, false);
    return sheet->blendPixel(point, color, base, mode);
  }

  // Mode 254 fills the coverage at once: one write a pixel an action.
  coverage_->setValue(x, y, uint8_t(std::min(mode == 254 ? strength : coverage, kByteMax)));
  PixelColor paint = color;
  paint.alpha = coverage;
  PixelColor base;
  paintBackup()->getPixel(point, base, false);
  if (!paintTarget()->blendPixel(point, paint, base, mode)) return 0;
  storeVisiblePixel(point);
  return 1;
}

bool Picture::paintsBySpans() const {
  return !maskMode() && maxValue() == 255 && currentSheet()->getType() == kRasterSheet;
}

// The rule of paintPixel, with the coverage, backup and target reached
// through their tiles once a span (a row within one tile) and, for mode 0
// on the current sheet, its compositing done in place. What the per-pixel
// form stores into the display after each pixel is stored after the area:
// a pixel's composite depends on no other pixel, and each pixel of the area
// is painted at most once. The marks of the pixels written are laid out as
// whole tile rows (PaddedRows), so that the dab's and the display's vector
// loops run over whole rows.
template <class ColourAt>
int32_t Picture::paintSpans(const IRectangle& area, ColourAt colourAt, uint8_t mode, uint32_t strength) {
  const PaddedRows rows(area);
  std::vector<uint8_t>& written = spanScratch().written;
  written.assign(rows.size(), 0);
  Sheet* target = paintTarget();
  const Sheet* backup = paintBackup();
  const bool inPlace = !isSelectionFloating();
  const bool preserve = target->preservesTransparency();
  const uint32_t m = target->maxValue(), minimum = target->minValue();
  RgbaBitmap& bits = target->bitmap();
  const RgbaBitmap& before = backup->bitmap();
  const uint8_t fillCoverage = uint8_t(coverage_->defaultValue());
  const ExactDivision byStrength(strength);
  int32_t count = 0;
  const bool dabInPlace = !preserve && minimum == 0 && m == kByteMax && strength <= 65536;
  const bool vectorLanes = strength <= 256 && runsAvx2();
  // The tile row of a dab in one pass; false for any other source and for
  // a dab with an alpha that needs the general form. `flags` are the marks
  // of the row's first pixel.
  auto paintDabRow = [&](const auto& dab, int32_t x0, int32_t x1, int32_t y, uint32_t coverageIndex, uint32_t index,
                         uint8_t*& covered, const uint32_t* backupTile, uint32_t*& targetTile, uint8_t* flags) {
    if constexpr (!std::is_same_v<std::decay_t<decltype(dab)>, DabSource>) {
      return false;
    } else {
      if (!dab.narrow) return false;
      const uint32_t first = uint32_t(y & 63) << 6;
      // The soft edge of the rows ahead reads the backup: its rows of this
      // tile are fetched two rows early.
      if (backupTile && (y & 63) < 62)
        for (uint32_t line = 0; line < uint32_t(kLanes); line += 16) __builtin_prefetch(backupTile + first + 128 + line);
      // An absent tile's row is painted in a copy of its fill, taken into
      // a new tile only when a lane is painted.
      uint32_t targetRow[kLanes];
      uint8_t coverageRow[kLanes];
      uint8_t* coverageLanes = covered ? covered + first : coverageRow;
      uint32_t* targetLanes = targetTile ? targetTile + first : targetRow;
      if (!covered) std::fill(coverageRow, coverageRow + kLanes, fillCoverage);
      if (!targetTile) std::fill(targetRow, targetRow + kLanes, bits.fillColor());
      const PixelColor& colour = dab.colour;
      // The AVX2 form blends in place; the plain one marks the lanes to blend.
      uint32_t coverage[kLanes];
      uint8_t blend[kLanes];
      const int32_t lanes =
          vectorLanes ? paintDabLanesAvx2((x0 & 63) & ~7, (((x1 - 1) & 63) | 7) + 1, dab.alphaRow(x0 & ~63, y), strength, uint32_t(byStrength.smallMagic()),
                                          byStrength.shift(), colour, coverageLanes, targetLanes, flags,
                                          backupTile ? backupTile + first : nullptr, before.fillColor())
                      : paintDabLanes(dab.alphaRow(x0 & ~63, y), strength, uint32_t(byStrength.smallMagic()),
                                          byStrength.shift(),
                                          kByteMax << 24 | colour.red << 16 | colour.green << 8 | colour.blue,
                                          coverageLanes, targetLanes, flags, coverage, blend);
      if (lanes == 0) return true;
      if (!covered) {
        covered = coverage_->createTile(coverageIndex);
        std::copy(coverageRow, coverageRow + kLanes, covered + first);
      }
      if (!targetTile) {
        targetTile = bits.createTile(index);
        std::copy(targetRow, targetRow + kLanes, targetTile + first);
      }
      // The marked lanes found eight at a time.
      for (int32_t group = 0; group < kLanes && !vectorLanes; group += 8) {
        uint64_t marks;
        std::memcpy(&marks, blend + group, sizeof marks);
        for (; marks; marks &= marks - 1) {
          const uint32_t k = first + uint32_t(group + __builtin_ctzll(marks) / 8);
          PixelColor paint = colour;
          paint.alpha = coverage[k - first];
          const PixelColor base = unpackPixel(backupTile ? backupTile[k] : before.fillColor());
          const PixelColor out = compositing::normal<uint32_t>(paint, base, m);
          targetTile[k] = out.alpha << 24 | out.red << 16 | out.green << 8 | out.blue;
        }
      }
      count += lanes;
      return true;
    }
  };

  // kind: 0 mode 0 and 1 mode 254 composited here into the current sheet
  // (Sheet::blendPixel and Sheet::setPixel), 2 any other through blendPixel.
  auto paintArea = [&](auto kind) {
    for (int32_t y = area.minY(); y < area.maxY(); ++y) {
      const uint32_t rowWord = uint32_t(y & 63) << 6;
      uint8_t* rowMarks = &written[rows.at(rows.left, y)];
      uint8_t* flags = rowMarks + (area.minX() - rows.left);
      for (int32_t x0 = area.minX(); x0 < area.maxX();) {
        const int32_t x1 = std::min(area.maxX(), (x0 | 63) + 1);
        const uint32_t down = uint32_t(y) >> 6, across = uint32_t(x0) >> 6;
        const uint32_t coverageIndex = down * coverage_->tilesAcross() + across;
        const uint32_t index = down * bits.tilesAcross() + across;
        uint8_t* covered = coverage_->tile(coverageIndex);
        const uint32_t* backupTile = inPlace ? before.tile(down * before.tilesAcross() + across) : nullptr;
        uint32_t* targetTile = bits.tile(index);
        if constexpr (kind() == 0) {
          if (dabInPlace && paintDabRow(colourAt, x0, x1, y, coverageIndex, index, covered, backupTile, targetTile,
                                        rowMarks + ((x0 & ~63) - rows.left))) {
            x0 = x1;
            continue;
          }
        }
        for (int32_t x = x0; x < x1; ++x) {
          PixelColor paint;
          if (!colourAt(x, y, paint)) continue;
          const uint32_t word = rowWord | uint32_t(x & 63);
          const uint32_t reached = covered ? covered[word] : fillCoverage;
          if (strength <= reached) continue;
          const uint32_t coverage = reached + uint32_t(byStrength(uint64_t(strength - reached) * paint.alpha));
          // Mode 254 fills the coverage at once: one write a pixel an action.
          if (!covered) covered = coverage_->createTile(coverageIndex);
          covered[word] = uint8_t(std::min(mode == 254 ? strength : coverage, kByteMax));
          paint.alpha = coverage;
          if constexpr (kind() == 2) {
            const IPoint p(x, y);
            PixelColor base;
            if (inPlace) base = unpackPixel(backupTile ? backupTile[word] : before.fillColor());
            else backup->getPixel(p, base, false);
            if (!target->blendPixel(p, paint, base, mode)) continue;
          } else {
            PixelColor out = paint;
            if constexpr (kind() == 0) {
              if (paint.alpha == minimum) continue;
              if (paint.alpha != m)
                out = compositing::normal<uint32_t>(paint, unpackPixel(backupTile ? backupTile[word] : before.fillColor()), m);
            }
            const uint32_t old = targetTile ? targetTile[word] : bits.fillColor();
            const uint32_t alphaByte = preserve ? old & 0xFF000000u : out.alpha << 24;
            if (!preserve || alphaByte != 0) {
              if (!targetTile) targetTile = bits.createTile(index);
              targetTile[word] = alphaByte | out.red << 16 | out.green << 8 | out.blue;
            }
          }
          flags[x - area.minX()] = 1;
          ++count;
        }
        x0 = x1;
      }
    }
  };
  if (inPlace && mode == 0) paintArea(std::integral_constant<int, 0>());
  else if (inPlace && mode == 254) paintArea(std::integral_constant<int, 1>());
  else paintArea(std::integral_constant<int, 2>());

  if (!count) return 0;
  // Each row piece widened to whole groups of 8 lanes within its tile, so
  // that the vector loops run without a remainder and a small dab's
  // display is not composed across the whole tile row.
  struct Display {
    const DisplayComposite composite;
    const PaddedRows& rows;
    const std::vector<uint8_t>& written;
    int32_t tileEnd;
  } display{DisplayComposite(*this), rows, written, int32_t(displayCache_->width())};
  updateDisplayTiles(*displayCache_, area, [&display](int32_t x0, int32_t x1, int32_t y, uint32_t* words) {
    const int32_t from = x0 & ~7, to = std::min({(x1 + 7) & ~7, (x0 | 63) + 1, display.tileEnd});
    display.composite.row(from, to, y, words - (x0 - from), &display.written[display.rows.at(from, y)]);
  });
  return count;
}

int32_t Picture::paintDab(const IRectangle& area, const PixelColor& color, const uint32_t* alphas, int32_t stride,
                          uint8_t mode, uint32_t strength) {
  const IRectangle inside = clipToPicture(area, uint32_t(size().width()), uint32_t(size().height()));
  if (inside.isEmpty()) return 0;
  auto alphaAt = [&](int32_t x, int32_t y) -> const uint32_t& {
    return alphas[ptrdiff_t(y - area.minY()) * stride + (x - area.minX())];
  };
  if (!paintsBySpans()) {
    int32_t count = 0;
    for (int32_t y = inside.minY(); y < inside.maxY(); ++y)
      for (int32_t x = inside.minX(); x < inside.maxX(); ++x) {
        const uint32_t alpha = alphaAt(x, y);
        if (!alpha) continue;
        PixelColor paint = color;
        paint.alpha = alpha;
        count += paintPixel(IPoint(x, y), paint, mode, strength);
      }
    return count;
  }
  // paintPixel marks the picture modified at every call, painted or not.
  // The alphas are copied into whole tile rows, zero outside the dab.
  const PaddedRows rows(inside);
  std::vector<uint32_t>& padded = spanScratch().alphas;
  padded.resize(rows.size());
  uint32_t any = 0, over = 0;
  for (int32_t y = inside.minY(); y < inside.maxY(); ++y)
    padAlphaRow(&alphaAt(inside.minX(), y), inside.width(), inside.minX() - rows.left, rows.width,
                &padded[rows.at(rows.left, y)], any, over);
  if (!any) return 0;
  setModified(true);
  return paintSpans(inside, DabSource{color, padded.data(), rows.width, IPoint(rows.left, rows.bottom), over == 0},
                    mode, strength);
}

int32_t Picture::paintTileWords(const IRectangle& area, const uint32_t* words, uint32_t strength) {
  auto wordAt = [words](int32_t x, int32_t y) { return words[((y & 63) << 6) | (x & 63)]; };
  if (!paintsBySpans()) {
    int32_t count = 0;
    for (int32_t y = area.maxY() - 1; y >= area.minY(); --y)
      for (int32_t x = area.maxX() - 1; x >= area.minX(); --x)
        count += paintPixel(IPoint(x, y), unpackPixel(wordAt(x, y)), 254, strength);
    return count;
  }
  return paintSpans(area, [&](int32_t x, int32_t y, PixelColor& paint) {
    paint = unpackPixel(wordAt(x, y));
    return true;
  }, 254, strength);
}

void Picture::getAverageColor(const IPoint& centre, PixelColor& out, int32_t radius) const {
  const Sheet* source = paintBackup();
  const int32_t width = size().width();
  const int32_t height = size().height();
  uint64_t sum[4] = {};
  uint64_t count = 0;
  for (int32_t x = centre.x() - (radius - 1); x <= centre.x() + radius - 1; ++x) {
    if (x < 0) continue;
    if (x > width - 1) break;
    for (int32_t y = centre.y() - (radius - 1); y <= centre.y() + radius - 1; ++y) {
      if (y < 0) continue;
      if (y > height - 1) break;
      PixelColor c;
      source->getPixel(IPoint(x, y), c, false);
      sum[0] += c.blue;
      sum[1] += c.green;
      sum[2] += c.red;
      sum[3] += c.alpha;
      ++count;
    }
  }
  out = PixelColor{};
  if (!count) return;
  out.blue = uint32_t(sum[0] / count);
  out.green = uint32_t(sum[1] / count);
  out.red = uint32_t(sum[2] / count);
  out.alpha = uint32_t(sum[3] / count);
}
