#pragma once
// The attributes a graphic draws with: pen colour, background colour and
// mix mode, each held only once it is set. A graphic without a bundle of
// its own draws with its context's (IGraphicContext::graphicBundle).
#include <cstdint>
#include <optional>

#include "platform/gfx/IColor.h"

class IGraphicBundle {
public:
  // The framework's sixteen mixes of a new pixel (source) with the one it
  // lands on (destination), in their order.
  enum MixMode : uint32_t {
    orMix,
    overPaint,
    exclusiveOr,
    leaveAlone,
    andMix,
    subtract,
    maskSourceNot,
    black,
    notMergeSource,
    notExclusiveOrSource,
    invert,
    mergeSourceNot,
    notCopySource,
    mergeNotSource,
    notMaskSource,
    white
  };

  IGraphicBundle& setPenColor(const IColor& color) { pen_ = color; return *this; }
  IGraphicBundle& setBackgroundColor(const IColor& color) { background_ = color; return *this; }
  IGraphicBundle& setMixMode(MixMode mode) { mix_ = mode; return *this; }

  bool hasPenColor() const { return pen_.has_value(); }
  bool hasBackgroundColor() const { return background_.has_value(); }
  bool hasMixMode() const { return mix_.has_value(); }
  // Each valid only while the bundle holds it.
  IColor penColor() const { return *pen_; }
  IColor backgroundColor() const { return *background_; }
  MixMode mixMode() const { return *mix_; }

private:
  std::optional<IColor> pen_;
  std::optional<IColor> background_;
  std::optional<MixMode> mix_;
};
