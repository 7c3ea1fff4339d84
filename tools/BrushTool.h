#pragma once
// The brush: a pen tool whose dabs lay the foreground colour through the
// brush mask at the tool's strength, the mask's coverage taken as it is,
// scaled by the pen pressure, or blended between two neighbouring sizes
// by it, and weighted by the texture map while the brush set applies one.
// Its three dab operations are the model the other pen tools vary.
//
// Threads: main thread only.
#include <cstdint>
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

  // The defaults of the brush's settings: pressure chooses the size.
  BrushTool();

  bool pressureSizeDab(const FixedLocation& location, Picture& picture, uint8_t mode) override;
  bool pressureOpacityDab(const FixedLocation& location, Picture& picture, uint8_t mode) override;
  bool plainDab(const FixedLocation& location, Picture& picture, uint8_t mode) override;
  // The brush's panel is not built yet: nothing opens.
  void openToolProp(IWindow* owner, bool show) override;

  // The alphas of the standard dab of `kind` at `location`; false when it
  // lays nothing (no strength, no mask, wholly outside, or every alpha 0).
  // Raises what BrushContainer::getBrush raises.
  bool standardDabCoverage(const FixedLocation& location, const Picture& picture, DabKind kind,
                           DabCoverage& coverage) const;

protected:
  // Lays the standard dab through the compositor; on a change dabBox
  // becomes the dab's box.
  bool standardDab(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind);

private:
  DabCoverage coverage_;  // kept between dabs for its buffer
  mutable std::vector<uint32_t> samples_;  // scratch rows of mask samples
};
