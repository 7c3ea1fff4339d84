#pragma once
// An RGB colour of 8 bits a component.
#include <cstdint>

class IColor {
public:
  constexpr IColor() = default;
  constexpr IColor(uint8_t red, uint8_t green, uint8_t blue) : red_(red), green_(green), blue_(blue) {}
  // red * 65536 + green * 256 + blue
  static constexpr IColor fromRgb(uint32_t rgb) {
    return IColor(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
  }

  constexpr uint8_t redMix() const { return red_; }
  constexpr uint8_t greenMix() const { return green_; }
  constexpr uint8_t blueMix() const { return blue_; }
  constexpr uint32_t asRGBLong() const {
    return (static_cast<uint32_t>(red_) << 16) | (static_cast<uint32_t>(green_) << 8) | blue_;
  }
  friend constexpr bool operator==(const IColor&, const IColor&) = default;

  static constexpr IColor white() { return IColor(255, 255, 255); }
  static constexpr IColor black() { return IColor(0, 0, 0); }
  static constexpr IColor paleGray() { return IColor(204, 204, 204); }

private:
  uint8_t red_ = 0;
  uint8_t green_ = 0;
  uint8_t blue_ = 0;
};
