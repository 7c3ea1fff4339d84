#pragma once
// An off-screen drawing surface: a memory device context, a presentation
// space of the requested size in pixels, and a bitmap selected into it. A
// graphic context made on hps() draws into the bitmap; Bitmap::queryBitmapBits
// reads it back. A one-bit surface starts clear (black); white sets bits.
//
// Built for one drawing job on one thread and destroyed after it.
#include <cstdint>

#include "platform/base/IPoint.h"
#include "platform/gfx/Gpi.h"

class MemPS {
public:
  enum Type { oneBit = 0, color24 = 1, color32 = 2 };

  // Raises IAccessError (message 21) naming the failed call: "DevOpenDC",
  // "GpiCreatePS", "GpiCreateBitmap" or "GpiSetBitmap"; nothing is left open.
  MemPS(const ISize& size, Type type);
  ~MemPS();
  MemPS(const MemPS&) = delete;
  MemPS& operator=(const MemPS&) = delete;

  HDC hdc() const { return dc_; }
  HPS hps() const { return ps_; }
  HBITMAP hbitmap() const { return bitmap_; }

private:
  HDC dc_;
  HPS ps_;
  HBITMAP bitmap_;
};
