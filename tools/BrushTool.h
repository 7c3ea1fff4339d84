#pragma once
// The brush: a pen tool whose dabs lay the foreground colour through the
// brush mask at the tool's strength, the mask's coverage taken as it is,
// scaled by the pen pressure, or blended between two neighbouring sizes
// by it, and weighted by the texture map while the brush set applies one.
// Its three dab operations are the model the other pen tools vary.
//
// Settings: the brush reads its "Brush_" keys at construction and writes
// them at destruction (PenTool::readSettings); each variant keeps keys of
// its own the same way.
//
// Threads: main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "imagestore/PixelColor.h"
#include "tools/PenTool.h"

// What one dab would lay: the colour, the alpha of each pixel of `area`
// (rows from the bottom, `area`'s width apart; 0 leaves a pixel alone), the
// strength the compositor caps it at, and the dab's box.
struct DabCoverage {
  PixelColor colour;
  IRectangle area;
  std::vector<uint32_t> alphas;
  uint32_t strength = 0;
  IRectangle box;
};

class BrushTool : public PenTool {
public:
  static constexpr uint32_t kId = 6145;

  // The three coverage forms of the standard dab.
  enum class DabKind { plain, pressureOpacity, pressureSize };

  // The brush's settings, pressure choosing the size unless they say
  // otherwise. Raises IAccessError when the settings cannot be read.
  BrushTool();
  // Writes the brush's settings.
  ~BrushTool() override;

  // Each is dabOfKind of its kind.
  bool pressureSizeDab(const FixedLocation& location, Picture& picture, uint8_t mode) override;
  bool pressureOpacityDab(const FixedLocation& location, Picture& picture, uint8_t mode) override;
  bool plainDab(const FixedLocation& location, Picture& picture, uint8_t mode) override;
  // The brush's panel (BrushToolProp).
  void openToolProp(IWindow* owner, bool show) override;

  // The alphas of the standard dab of `kind` at `location`; false when it
  // lays nothing (no strength, no mask, wholly outside, or every alpha 0).
  // Raises what BrushContainer::getBrush raises.
  bool standardDabCoverage(const FixedLocation& location, const Picture& picture, DabKind kind,
                           DabCoverage& coverage) const;

protected:
  // A pen tool of its own id with the brush's dabs and defaults, which
  // reads no settings.
  explicit BrushTool(uint32_t id);

  // The dab of `kind`: the standard dab. The tools that change what a dab
  // lays change it here.
  virtual bool dabOfKind(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind);

  // What a dab's alphas hold: the standard dab's, or the mask's coverage
  // of `kind` alone, without strength or texture, for the dabs that weigh
  // a colour of their own by it.
  enum class Weighting { standard, coverageOnly };
  bool dabCoverage(const FixedLocation& location, const Picture& picture, DabKind kind, Weighting weighting,
                   DabCoverage& coverage) const;

  // Lays the standard dab through the compositor; on a change dabBox
  // becomes the dab's box.
  bool standardDab(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind);
  // Lays `coverage` through the compositor in `mode`, the same way.
  bool layDab(Picture& picture, const DabCoverage& coverage, uint8_t mode);

  // The colour a dab lays at `pixel` (inside the picture) where the mask's
  // coverage is `c` (not 0), at the dab's `strength`: false leaves the
  // pixel alone, else `colour` holds the colour and its alpha (0 leaves
  // the pixel alone too).
  using PixelColourAt = std::function<bool(const IPoint& pixel, uint32_t c, uint32_t strength, PixelColor& colour)>;
  // A dab without texture whose colour differs from pixel to pixel, each
  // pixel laid through Picture::paintPixel in `mode`; on a change dabBox
  // becomes the dab's box.
  bool colourDab(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind,
                 const PixelColourAt& colourAt);
  // s x c x w / M / (M + 1), the divisions truncating in that order: the
  // alpha of mask coverage c at strength s weighted by w of 0 to M (a
  // texture's grey, a colour's own alpha) in a picture of maximum M.
  static uint32_t weightedAlpha(uint32_t strength, uint32_t c, uint32_t weight, uint32_t maximum) {
    // 64 bits: a 16-bit picture's product exceeds 32.
    return uint32_t(uint64_t(weight) * c * strength / maximum / (uint64_t(maximum) + 1));
  }
  // What the stroke has painted so far at the 16.16 position (x, y): the
  // current paint target read by BasePicture::getCurrentPixelFixed. False,
  // leaving `colour` alone, before the first pixel or past the last one
  // on either axis.
  static bool paintedPixelAt(const Picture& picture, int64_t x, int64_t y, PixelColor& colour);

private:
  DabCoverage coverage_;  // kept between dabs for its buffer
  mutable std::vector<uint32_t> samples_;  // scratch rows of mask samples
};
