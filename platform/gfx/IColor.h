/*
 * Holds a colour as three 8-bit channels, usable in constant expressions and replaced only as a
 * whole by assignment.
 */
#pragma once
// An RGB colour of the framework's graphics.
#include <cstdint>

class IColor {
public:
  enum Color { black, white, red, green, blue };

  constexpr IColor(uint8_t red, uint8_t green, uint8_t blue) : red_(red), green_(green), blue_(blue) {}
  // Not explicit, so a named colour can be passed wherever an IColor is expected. Each channel
  // becomes 0 or 255: green gives 0, 255, 0, which asRGBLong packs as 65280.
  constexpr IColor(Color color)
      : red_(color == white || color == red ? 255 : 0),
        green_(color == white || color == green ? 255 : 0),
        blue_(color == white || color == blue ? 255 : 0) {}

  constexpr uint8_t redMix() const { return red_; }
  constexpr uint8_t greenMix() const { return green_; }
  constexpr uint8_t blueMix() const { return blue_; }
  // red * 65536 + green * 256 + blue, as the settings store colours.
  constexpr uint32_t asRGBLong() const { return uint32_t{red_} << 16 | uint32_t{green_} << 8 | blue_; }
  friend constexpr bool operator==(const IColor&, const IColor&) = default;

private:
  uint8_t red_;
  uint8_t green_;
  uint8_t blue_;
};
