#pragma once
// Bitmaps of a resource library as bitmap objects, and drawing a bitmap
// object into a presentation space.
#include <cstdint>

#include "platform/base/IPoint.h"
#include "platform/base/IRectangle.h"
#include "platform/gfx/Gpi.h"

struct IExceptionLocation;
class IResourceLibrary;

// Bitmap `id` of `library` (the user resource library for null) as a
// bitmap object of 24 bits a pixel, freed with GpiDeleteBitmap. A missing id
// raises IAccessError; a resource that is no image raises IAccessError
// naming "GpiLoadBitmap".
HBITMAP loadBitmap(uint32_t id, const IResourceLibrary* library = nullptr);

// A bitmap of the resource library, freed with its owner.
class LoadedBitmap {
public:
  explicit LoadedBitmap(uint32_t id, const IResourceLibrary* library = nullptr) : bitmap_(loadBitmap(id, library)) {}
  ~LoadedBitmap() { GpiDeleteBitmap(bitmap_); }
  LoadedBitmap(const LoadedBitmap&) = delete;
  LoadedBitmap& operator=(const LoadedBitmap&) = delete;
  HBITMAP get() const { return bitmap_; }

private:
  HBITMAP bitmap_;
};

// The image file at `path` (any common image format) as a bitmap object of
// 24 bits a pixel, freed with GpiDeleteBitmap; null when the file cannot be
// read as an image.
HBITMAP loadBitmapFile(const char* path);

// A new bitmap object of 24 bits a pixel: `bitmap` stretched smoothly to
// `size`, freed with GpiDeleteBitmap; null for no bitmap or an empty size.
HBITMAP scaledBitmap(HBITMAP bitmap, const ISize& size);

// Draws the bitmap object into `ps` as GpiDrawBits draws a
// device-independent bitmap: through four points (target lower-left and
// upper-right inclusive, source lower-left and upper-right exclusive) with
// the raster operation. Answers GPI_OK or GPI_ERROR (the last error set).
int32_t GpiWCBitBlt(HPS ps, HBITMAP bitmap, int32_t count, const POINTL* points, int32_t rop, uint32_t options);

// Copies the part `source` of bitmap `id` of the user resource library
// unscaled into `ps`, its lower-left corner at `target`, by the raster
// operation. Raises what loadBitmap raises, and the GUI error of
// "GpiWCBitBlt" at `location` when the copy fails.
void drawBitmapResource(HPS ps, uint32_t id, const IPoint& target, const IRectangle& source, int32_t rop,
                        const IExceptionLocation& location);

// Copies all of `bitmap`, `size` pixels, into the pixels of `ps` from `low`
// to `high`, both included, stretched to fit. Raises the IAccessError of a
// failed GpiWCBitBlt, with `location`.
void drawWholeBitmap(HPS ps, const LoadedBitmap& bitmap, const ISize& size, const IPoint& low, const IPoint& high,
                     const IExceptionLocation& location);
