#pragma once
// An 8-bit grey bitmap (grey-ramp palette) with a BMP reader, a sampler that
// follows the program's interpolation option, and the display-gamma test
// pattern.
#include <cstddef>
#include <cstdint>

#include "imagestore/Bitmap.h"
#include "platform/base/IString.h"

class GrayScaleBitmap : public Bitmap {
public:
  GrayScaleBitmap(const ISize& size, unsigned char fill);
  // A BMP file of 1, 4 or 8 bits a pixel read as grey; other depths give a
  // black bitmap of the file's size. Raises IAccessError (message 2 with the
  // file name) for a file that cannot be read or is not a BMP file this
  // reader takes.
  explicit GrayScaleBitmap(const IString& fileName);
  // The 192 x 48 pattern of the display-gamma dialog: checkerboard blocks of
  // 24 columns beside plain grey ones.
  GrayScaleBitmap();
  GrayScaleBitmap(const GrayScaleBitmap& other) = default;
  GrayScaleBitmap& operator=(const GrayScaleBitmap& other) = default;
  ~GrayScaleBitmap() override = default;

  // The sample at a 16.16 position by the interpolation option (0 nearest,
  // 1 bilinear, 2 bicubic); 0 outside 0 .. (size - 1) * 65536.
  uint32_t getPixelAt(const IPoint& p16) const;
  // getPixelAt at `count` positions from `p16`, each one pixel right of the
  // one before, into `out`: the samples of a dab's row in one call.
  void getPixelsAt(const IPoint& p16, int32_t count, uint32_t* out) const;

  // The reader's work on bytes already in memory; `fileName` only names the
  // file in the error. Used by the file constructor (and the fuzz target).
  static GrayScaleBitmap fromBmpData(const unsigned char* data, std::size_t size, const IString& fileName);

private:
  uint8_t at(int32_t x, int32_t y) const {
    return bits()[static_cast<std::size_t>(y) * stride() + static_cast<uint32_t>(x)];
  }
};
