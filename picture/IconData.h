#pragma once
// The desktop icon of a saved document: the picture fitted and centred in
// W x H pixels on white, reduced to a palette of at most 256 colours, in
// the single-icon file form (the mask's headers and palette, the colour
// bitmap's headers and 256-entry palette, the all-clear mask, then one
// palette index a pixel, bottom row first).
//
// Threads: any; it reads the picture through `visiblePixel` only.
#include <cstdint>
#include <functional>
#include <vector>

#include "imagestore/PixelColor.h"
#include "platform/base/IPoint.h"

using VisiblePixel = std::function<void(const IPoint&, PixelColor&)>;

std::vector<uint8_t> buildIconData(const ISize& iconSize, const ISize& pictureSize, const VisiblePixel& visiblePixel);

// Where the parts lie in the icon data.
inline constexpr std::size_t kIconColorInfoOffset = 100;
inline constexpr std::size_t kIconPaletteOffset = 164;
inline constexpr std::size_t kIconBitsOffset = 1188;
