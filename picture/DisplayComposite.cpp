#include "picture/DisplayComposite.h"

#include <algorithm>

#include "imagestore/RgbaBitmap.h"
#include "imagestore/SelectedArea.h"
#include "picture/BasePicture.h"
#include "picture/VectorClones.h"

namespace {
constexpr int32_t kSide = 64;

struct RowSums {
  uint32_t coverage[kSide] = {}, blue[kSide] = {}, green[kSide] = {}, red[kSide] = {};
};

// One sheet's tile row mixed under what lies above it; answers 0 once every
// lane is at full coverage. The 32-bit products are most of the work.
VL_VECTOR_CLONES uint32_t mixRow(RowSums& sums, const uint32_t* source,
                                                                   uint32_t opacity) {
  uint32_t open = 0;
  for (int32_t k = 0; k < kSide; ++k) {
    const uint32_t word = source[k];
    const uint32_t alpha = ((word >> 24) * opacity) >> 8;
    const uint32_t w = (255u - sums.coverage[k]) * alpha;
    sums.blue[k] += (w * (word & 0xFFu) + 0xFD01u) >> 16;
    sums.green[k] += (w * ((word >> 8) & 0xFFu) + 0xFD01u) >> 16;
    sums.red[k] += (w * ((word >> 16) & 0xFFu) + 0xFD01u) >> 16;
    sums.coverage[k] += (w + 255u) >> 8;
    open |= 255u - sums.coverage[k];
  }
  return open;
}

// The sums packed into display words; with `only`, a word is replaced only
// where only[k] is nonzero (a blend, so that the loop vectorises).
VL_VECTOR_CLONES void storeRow(const RowSums& sums, int32_t first, int32_t count,
                                                                  uint32_t* words, const uint8_t* only) {
  for (int32_t k = 0; k < count; ++k) {
    const int32_t c = first + k;
    const uint32_t rest = 255u - sums.coverage[c];
    const uint32_t word = (sums.red[c] + rest) << 16 | (sums.green[c] + rest) << 8 | (sums.blue[c] + rest);
    words[k] = !only || only[k] ? word : words[k];
  }
}
}  // namespace

DisplayComposite::DisplayComposite(const BasePicture& picture) : picture_(picture) {
  applies_ = picture.maxValue() == 255;
  if (picture.maskMode()) mask_ = picture.selection();
  const Sheet* current = picture.currentSheet();
  const bool floating = picture.isSelectionFloating() && current->getType() == kRasterSheet;
  for (int32_t i = int32_t(picture.sheetCount()) - 1; i >= 0; --i) {
    const Sheet* sheet = picture.getSheetAtIndex(uint32_t(i));
    if (!sheet->isVisible()) continue;
    if (sheet == current && floating) {
      layers_.push_back(Layer{nullptr, 256, picture.selection()});
      continue;
    }
    if (sheet->opacity() == 0) continue;
    layers_.push_back(Layer{&sheet->bitmap(), sheet->opacity(), nullptr});
  }
}

// The sums of a whole tile row are kept, so that every loop runs over 64
// lanes and vectorises; only the columns asked for are stored.
void DisplayComposite::row(int32_t x0, int32_t x1, int32_t y, uint32_t* words, const uint8_t* only) const {
  const int32_t first = x0 & (kSide - 1), count = x1 - x0;
  RowSums sums;
  if (mask_) {
    for (int32_t k = 0; k < count; ++k) {
      const uint32_t tint = mask_->getMaskValue(IPoint(x0 + k, y)) / 4;
      sums.coverage[first + k] = sums.red[first + k] = tint;
    }
  }
  // A row of pixels read one by one or of a fill colour; lanes outside the
  // columns asked for are never stored.
  uint32_t own[kSide];
  for (const Layer& layer : layers_) {
    const uint32_t* source;
    if (layer.floating) {
      std::fill(own, own + kSide, 0u);
      for (int32_t k = 0; k < count; ++k) {
        PixelColor c;
        layer.floating->getBlendedPixel(IPoint(x0 + k, y), c, true);
        own[first + k] = packPixel(c);
      }
      source = own;
    } else {
      const RgbaBitmap& bitmap = *layer.bitmap;
      const uint32_t* tile = bitmap.tile((uint32_t(y) >> 6) * bitmap.tilesAcross() + (uint32_t(x0) >> 6));
      if (tile) {
        source = tile + ((y & (kSide - 1)) << 6);
      } else {
        const uint32_t fill = bitmap.fillColor();
        if ((((fill >> 24) * layer.opacity) >> 8) == 0) continue;
        for (uint32_t& word : own) word = fill;
        source = own;
      }
    }
    const uint32_t open = mixRow(sums, source, layer.opacity);
    // Every lane at full coverage: the sheets below add nothing.
    if (open == 0) break;
  }
  storeRow(sums, first, count, words, only);
}
