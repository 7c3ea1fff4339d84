#pragma once
// The display composite of a picture of 8-bit samples, a row of a tile at a
// time: the visible sheets mixed top-down over white with the arithmetic of
// mixVisibleFast, reading each sheet's tile words directly. An absent tile
// is its fill colour across the row; a sheet whose row can add no coverage
// is passed over. Every word equals packPixel of getVisiblePixel.
//
// The mix needs no early end: the coverage never passes 255, and a sheet
// met at full coverage adds nothing to any sum, so walking every sheet
// gives the words of the per-pixel form, which stops there.
//
// Threads: built on the picture's thread, then read by any number of
// workers while the picture does not change.
#include <cstddef>
#include <cstdint>
#include <vector>

class BasePicture;
class RgbaBitmap;
class SelectedArea;
class Sheet;

class DisplayComposite {
public:
  explicit DisplayComposite(const BasePicture& picture);

  // False for pictures whose samples are not 8-bit: their display is mixed
  // pixel by pixel.
  bool applies() const { return applies_; }

  // Sets words[0 .. x1 - x0 - 1] to the display of (x0, y) to (x1 - 1, y);
  // the pixels lie in one tile. With `only`, a word is written only where
  // only[x - x0] is nonzero.
  void row(int32_t x0, int32_t x1, int32_t y, uint32_t* words, const uint8_t* only = nullptr) const;

private:
  struct Layer {
    const RgbaBitmap* bitmap;
    uint32_t opacity;
    // The current sheet while a selection floats over it: read pixel by
    // pixel through the selection.
    const SelectedArea* floating;
  };

  void addLayer(const Layer& layer);
  const Layer* layers() const { return layerCount_ <= kFewLayers ? few_ : more_.data(); }

  // The visible sheets, top first: up to kFewLayers in place, so that the
  // composite of a dab on a picture of a few sheets allocates nothing.
  static constexpr size_t kFewLayers = 8;
  const BasePicture& picture_;
  Layer few_[kFewLayers];
  std::vector<Layer> more_;  // all of them, once there are more
  size_t layerCount_ = 0;
  const SelectedArea* mask_ = nullptr;  // in mask mode: its value tints the display
  bool applies_ = false;
};
