#include "picture/DisplayComposite.h"

#include <algorithm>
#include <type_traits>

#include "imagestore/RgbaBitmap.h"
#include "imagestore/SelectedArea.h"
#include "picture/BasePicture.h"
#include "picture/VectorClones.h"

namespace {
constexpr int32_t kSide = 64;

// The sums of the columns of one row piece, lane k for column x0 + k.
struct RowSums {
  uint32_t coverage[kSide], blue[kSide], green[kSide], red[kSide];
};

// One lane of a sheet's word mixed under the sums above it (all 0 with
// `fresh`): the lane's new sums.
struct LaneSums {
  uint32_t coverage, blue, green, red;
};
inline LaneSums mixLane(uint32_t word, uint32_t opacity, const RowSums& sums, int32_t k, bool fresh) {
  const uint32_t alpha = ((word >> 24) * opacity) >> 8;
  const uint32_t coverage = fresh ? 0u : sums.coverage[k];
  const uint32_t w = (255u - coverage) * alpha;
  return LaneSums{coverage + ((w + 255u) >> 8),
                  (fresh ? 0u : sums.blue[k]) + ((w * (word & 0xFFu) + 0xFD01u) >> 16),
                  (fresh ? 0u : sums.green[k]) + ((w * ((word >> 8) & 0xFFu) + 0xFD01u) >> 16),
                  (fresh ? 0u : sums.red[k]) + ((w * ((word >> 16) & 0xFFu) + 0xFD01u) >> 16)};
}

// The display word of a lane's sums: what coverage leaves open is white.
inline uint32_t displayWord(const LaneSums& lane) {
  const uint32_t rest = 255u - lane.coverage;
  return (lane.red + rest) << 16 | (lane.green + rest) << 8 | (lane.blue + rest);
}

// One sheet's row piece mixed under what lies above it; answers 0 once
// every lane is at full coverage. With `fresh` nothing lies above and the
// sums are set rather than added to. The 32-bit products are most of the
// work.
VL_VECTOR_CLONES uint32_t mixRow(RowSums& __restrict sums, const uint32_t* __restrict source, uint32_t opacity,
                                 int32_t count, bool fresh) {
  uint32_t open = 0;
  // One loop for each case, so that each vectorises.
  auto mix = [&](auto set) {
    for (int32_t k = 0; k < count; ++k) {
      const LaneSums lane = mixLane(source[k], opacity, sums, k, set);
      sums.coverage[k] = lane.coverage;
      sums.blue[k] = lane.blue;
      sums.green[k] = lane.green;
      sums.red[k] = lane.red;
      open |= 255u - lane.coverage;
    }
  };
  if (fresh) mix(std::true_type());
  else mix(std::false_type());
  return open;
}

// The sums packed into display words; with `only`, a word is replaced only
// where only[k] is nonzero (a blend, so that the loop vectorises).
VL_VECTOR_CLONES void storeRow(const RowSums& __restrict sums, int32_t count, uint32_t* __restrict words,
                               const uint8_t* __restrict only) {
  for (int32_t k = 0; k < count; ++k) {
    const uint32_t word = displayWord(LaneSums{sums.coverage[k], sums.blue[k], sums.green[k], sums.red[k]});
    words[k] = !only || only[k] ? word : words[k];
  }
}

// mixRow of the lowest sheet and storeRow in one pass: the sums are not
// kept. With `fresh` nothing lies above (a picture of one visible sheet).
VL_VECTOR_CLONES void mixStoreRow(const RowSums& __restrict sums, const uint32_t* __restrict source, uint32_t opacity,
                                  int32_t count, bool fresh, uint32_t* __restrict words,
                                  const uint8_t* __restrict only) {
  auto mix = [&](auto set, auto all) {
    for (int32_t k = 0; k < count; ++k) {
      const uint32_t out = displayWord(mixLane(source[k], opacity, sums, k, set));
      words[k] = all || only[k] ? out : words[k];
    }
  };
  if (fresh) {
    if (only) mix(std::true_type(), std::false_type());
    else mix(std::true_type(), std::true_type());
  } else {
    if (only) mix(std::false_type(), std::false_type());
    else mix(std::false_type(), std::true_type());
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
      addLayer(Layer{nullptr, 256, picture.selection()});
      continue;
    }
    if (sheet->opacity() == 0) continue;
    addLayer(Layer{&sheet->bitmap(), sheet->opacity(), nullptr});
  }
}

void DisplayComposite::addLayer(const Layer& layer) {
  if (layerCount_ < kFewLayers) {
    few_[layerCount_++] = layer;
    return;
  }
  if (layerCount_ == kFewLayers) more_.assign(few_, few_ + kFewLayers);
  more_.push_back(layer);
  ++layerCount_;
}

void DisplayComposite::row(int32_t x0, int32_t x1, int32_t y, uint32_t* words, const uint8_t* only) const {
  const int32_t first = x0 & (kSide - 1), count = x1 - x0;
  RowSums sums;
  // Set by the mask's tint or by the first sheet mixed.
  bool fresh = true;
  if (mask_) {
    for (int32_t k = 0; k < count; ++k) {
      sums.coverage[k] = sums.red[k] = mask_->getMaskValue(IPoint(x0 + k, y)) / 4;
      sums.green[k] = sums.blue[k] = 0;
    }
    fresh = false;
  }
  // The row piece of a sheet read pixel by pixel or of a fill colour.
  uint32_t own[kSide];
  for (size_t i = 0; i < layerCount_; ++i) {
    const Layer& layer = layers()[i];
    const bool lowest = i + 1 == layerCount_;
    const uint32_t* source;
    if (layer.floating) {
      for (int32_t k = 0; k < count; ++k) {
        PixelColor c;
        layer.floating->getBlendedPixel(IPoint(x0 + k, y), c, true);
        own[k] = packPixel(c);
      }
      source = own;
    } else {
      const RgbaBitmap& bitmap = *layer.bitmap;
      const uint32_t* tile = bitmap.tile((uint32_t(y) >> 6) * bitmap.tilesAcross() + (uint32_t(x0) >> 6));
      if (tile) {
        source = tile + ((y & (kSide - 1)) << 6) + first;
        // The tiles are composed a row at a time, each sheet's rows a
        // stream of its own: the same piece two rows down is fetched now.
        if ((y & (kSide - 1)) < kSide - 2)
          for (int32_t k = 0; k < count; k += 16) __builtin_prefetch(source + 2 * kSide + k);
      } else {
        const uint32_t fill = bitmap.fillColor();
        if ((((fill >> 24) * layer.opacity) >> 8) == 0) continue;
        std::fill(own, own + count, fill);
        source = own;
      }
    }
    if (lowest) {
      mixStoreRow(sums, source, layer.opacity, count, fresh, words, only);
      return;
    }
    const uint32_t open = mixRow(sums, source, layer.opacity, count, fresh);
    fresh = false;
    // Every lane at full coverage: the sheets below add nothing.
    if (open == 0) break;
  }
  if (fresh) {
    // No sheet adds anything: white.
    std::fill(sums.coverage, sums.coverage + count, 0u);
    std::fill(sums.blue, sums.blue + count, 0u);
    std::fill(sums.green, sums.green + count, 0u);
    std::fill(sums.red, sums.red + count, 0u);
  }
  storeRow(sums, count, words, only);
}
