// The print layouts: the picture's displayed pixels copied into a 24-bit
// print bitmap (turned a quarter when the page and the orientation
// disagree), sized by the picture's resolution, placed by the print type
// and sent through the gamma tables in one transfer, or for actual size
// with smoothing in resampled blocks.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "imagestore/Bitmap.h"
#include "imagestore/LookupTable.h"
#include "picture/Picture.h"
#include "platform/base/ParallelBatch.h"
#include "platform/gfx/GuiError.h"
#include "platform/gfx/IGraphicContext.h"
#include "printing/Printer.h"

namespace {

// A picture that carries no resolution counts as one of this many pixels
// an inch.
constexpr uint32_t kDefaultResolution = 120;
// Smoothed blocks: 256 x 256 pixels at no more than 360 pixels an inch.
constexpr int32_t kBlock = 256;
constexpr int32_t kMaxSmoothResolution = 360;
// The largest coordinate 16.16 fixed point holds.
constexpr double kMaxFixed = 32767;

// The area inside the margins, in device pixels from the page's lower
// left. 64-bit: margins come from the settings and may be anything.
struct PrintArea {
  int64_t left, bottom, right, top;
  int64_t width, height;
};

// Half a millimetre is added before the conversion at 25.4 mm an inch.
int64_t marginPixels(int32_t millimetres, int32_t resolution) {
  return (int64_t{10} * millimetres + 5) * 10 * resolution / 2540;
}

PrintArea printArea(const ISize& page, const ISize& resolution, const Margin& margins) {
  PrintArea area;
  area.left = marginPixels(margins.left, resolution.width());
  area.right = marginPixels(margins.right, resolution.width());
  area.bottom = marginPixels(margins.bottom, resolution.height());
  area.top = marginPixels(margins.top, resolution.height());
  area.width = int64_t{page.width()} - area.left - area.right;
  area.height = int64_t{page.height()} - area.bottom - area.top;
  return area;
}

// A square page is always straight.
bool isStraight(const ISize& page, PageOrientation orientation) {
  return (page.height() >= page.width() && orientation == 0) || (page.width() >= page.height() && orientation == 1);
}

// The bitmap's size on the device, truncated; at least one pixel, so that
// a tiny picture at a high resolution still has a place.
struct DeviceSize {
  int64_t width, height;
};

DeviceSize deviceSize(const ISize& bitmap, const ISize& resolution, uint32_t pictureResolution) {
  auto scaled = [&](int32_t deviceResolution, int32_t pixels) {
    const uint64_t size = uint64_t(std::max(deviceResolution, 0)) * uint64_t(std::max(pixels, 0)) / pictureResolution;
    return std::max<int64_t>(1, int64_t(size));
  };
  return {scaled(resolution.width(), bitmap.width()), scaled(resolution.height(), bitmap.height())};
}

// How a picture meets a page: the area inside the margins, whether the
// picture goes straight or turned, the print bitmap's size and its size on
// the device.
struct PageFit {
  PageFit(const ISize& page, const ISize& resolution, const ISize& picture, uint32_t pictureResolution,
          const Margin& margins, PageOrientation orientation)
      : area(printArea(page, resolution, margins)), straight(isStraight(page, orientation)),
        bitmap(straight ? picture : ISize(picture.height(), picture.width())),
        resolution(pictureResolution < 1 ? kDefaultResolution : pictureResolution),
        device(deviceSize(bitmap, resolution, this->resolution)) {}
  // No room is left inside the margins.
  bool noArea() const { return area.width <= 0 || area.height <= 0; }
  bool larger() const { return device.width > area.width || device.height > area.height; }

  PrintArea area;
  bool straight;
  ISize bitmap;
  uint32_t resolution;
  DeviceSize device;
};

// The target rectangle, both corners inclusive.
struct Placement {
  int32_t x0, y0, x1, y1;
};

Placement centred(const PrintArea& area, const DeviceSize& device) {
  const int64_t x0 = area.left + (area.width - device.width) / 2;
  const int64_t y0 = area.bottom + (area.height - device.height) / 2;
  return {int32_t(x0), int32_t(y0), int32_t(x0 + device.width - 1), int32_t(y0 + device.height - 1)};
}

// Scaled, keeping its proportions, to fill the area in one direction.
Placement fitted(const PrintArea& area, const DeviceSize& device) {
  const double rx = double(device.width) / double(area.width);
  const double ry = double(device.height) / double(area.height);
  const double s = ry < rx ? rx : ry;
  const double w = double(device.width) / s, h = double(device.height) / s;
  const int32_t x0 = int32_t(double(area.left) + (double(area.width) - w) * 0.5);
  const int32_t y0 = int32_t(double(area.bottom) + (double(area.height) - h) * 0.5);
  // A sliver of a picture keeps one pixel.
  return {x0, y0, x0 + std::max(int32_t(w), 1) - 1, y0 + std::max(int32_t(h), 1) - 1};
}

// The three gamma tables.
struct GammaTables {
  explicit GammaTables(const RGBGammaValue& gamma) {
    red.setGamma(gamma.red);
    green.setGamma(gamma.green);
    blue.setGamma(gamma.blue);
  }
  void store(const PixelColor& c, unsigned char* pixel) const {
    pixel[0] = blue[std::min<uint32_t>(c.blue, 255)];
    pixel[1] = green[std::min<uint32_t>(c.green, 255)];
    pixel[2] = red[std::min<uint32_t>(c.red, 255)];
  }
  LookupTable red, green, blue;
};

void storePlain(const PixelColor& c, unsigned char* pixel) {
  pixel[0] = uint8_t(std::min<uint32_t>(c.blue, 255));
  pixel[1] = uint8_t(std::min<uint32_t>(c.green, 255));
  pixel[2] = uint8_t(std::min<uint32_t>(c.red, 255));
}

// The displayed pixels, straight: bitmap (x, y) = picture (x, y); turned:
// bitmap (y, W - 1 - x) = picture (x, y). Through the tables when given.
// Rows on every core.
void fillPrintBitmap(ColorBitmap& bitmap, const Picture& picture, bool straight, const GammaTables* tables) {
  const int32_t pictureWidth = picture.size().width();
  auto row = [&](uint32_t r) {
    unsigned char* out = bitmap.bits() + std::size_t(r) * bitmap.stride();
    PixelColor c;
    for (int32_t x = 0; x < bitmap.width(); ++x, out += 3) {
      picture.getDisplayPixel(straight ? IPoint(x, int32_t(r)) : IPoint(pictureWidth - 1 - int32_t(r), x), c);
      if (tables) tables->store(c, out);
      else storePlain(c, out);
    }
  };
  ParallelBatch rows(uint32_t(bitmap.height()), IndexJob(row));
  rows.finish();
}

bool transfer(IGraphicContext& context, Bitmap& bitmap, const IPoint& from, const IPoint& to) {
  bitmap.setDrawPoints(IPoint(0, 0), IPoint(bitmap.width() - 1, bitmap.height() - 1), from, to);
  return GpiDrawBits(context.handle(), bitmap.bits(), bitmap.header(), 4, bitmap.drawPoints(), ROP_SRCCOPY,
                     BBO_IGNORE) == GPI_OK;
}

// The print bitmap resampled to at most 360 pixels an inch in blocks of
// 256 x 256, each block pixel stretched by the device to fx x fy pixels;
// block (c, r) covers x0 + 256 c fx to x0 + 256 (c + 1) fx - 1 and likewise
// upwards. Block rows go from the top down; the blocks of a row are
// sampled on every core, then sent from left to right.
bool drawSmoothed(IGraphicContext& context, const ColorBitmap& bitmap, const ISize& resolution,
                  uint32_t pictureResolution, const DeviceSize& device, const Placement& at,
                  const GammaTables& tables) {
  const int32_t fx = (std::max(resolution.width(), 1) - 1) / kMaxSmoothResolution + 1;
  const int32_t fy = (std::max(resolution.height(), 1) - 1) / kMaxSmoothResolution + 1;
  const double ex = double(resolution.width()) / fx, ey = double(resolution.height()) / fy;
  const int64_t columns = (device.width + int64_t{kBlock} * fx - 1) / (int64_t{kBlock} * fx);
  const int64_t rows = (device.height + int64_t{kBlock} * fy - 1) / (int64_t{kBlock} * fy);
  std::vector<ColorBitmap> blocks;
  blocks.reserve(std::size_t(columns));
  for (int64_t c = 0; c < columns; ++c) blocks.emplace_back(ISize(kBlock, kBlock));
  for (int64_t r = rows - 1; r >= 0; --r) {
    auto blockRow = [&](uint32_t index) {
      const int64_t c = index / kBlock, j = index % kBlock;
      ColorBitmap& block = blocks[std::size_t(c)];
      unsigned char* out = block.bits() + std::size_t(j) * block.stride();
      // Samples beyond the picture are white; one within its last pixel
      // takes that pixel, as the direct transfer shows it. The picture's
      // sides stay below 32768, within 16.16 fixed point.
      const double sy = double(kBlock * r + j) * pictureResolution / ey;
      const bool rowInside = sy < double(bitmap.height()) && sy <= kMaxFixed;
      PixelColor sample;
      for (int32_t i = 0; i < kBlock; ++i, out += 3) {
        const double sx = double(kBlock * c + i) * pictureResolution / ex;
        if (rowInside && sx < double(bitmap.width()) && sx <= kMaxFixed)
          bitmap.getPixelAt24(IPoint(int32_t(sx * 65536), int32_t(sy * 65536)), sample);
        else
          sample = PixelColor{255, 255, 255, 0};
        tables.store(sample, out);
      }
    };
    ParallelBatch sampling(uint32_t(columns * kBlock), IndexJob(blockRow));
    sampling.finish();
    for (int64_t c = 0; c < columns; ++c) {
      const IPoint from(int32_t(at.x0 + kBlock * c * fx), int32_t(at.y0 + kBlock * r * fy));
      const IPoint to(int32_t(at.x0 + kBlock * (c + 1) * fx - 1), int32_t(at.y0 + kBlock * (r + 1) * fy - 1));
      if (!transfer(context, blocks[std::size_t(c)], from, to)) return false;
    }
  }
  return true;
}

}  // namespace

bool Printer::fitsActualSize(const ISize& page, const ISize& resolution, const ISize& size,
                             uint32_t pictureResolution, const Margin& margins, PageOrientation orientation) {
  const PageFit fit(page, resolution, size, pictureResolution, margins, orientation);
  return !fit.noArea() && !fit.larger();
}

Printer::Layout Printer::layOut(PrintType type, IGraphicContext& context, const ISize& page, const ISize& resolution,
                                Picture& picture, const Margin& margins, PageOrientation orientation, bool smoothing,
                                const RGBGammaValue& gamma) {
  const PageFit fit(page, resolution, picture.size(), picture.resolution(), margins, orientation);
  if (type > 2 || fit.noArea() || (type == 0 && fit.larger())) return Layout::notDrawn;
  const Placement at =
      type == 1 || (type == 2 && fit.larger()) ? fitted(fit.area, fit.device) : centred(fit.area, fit.device);
  const GammaTables tables(gamma);
  const std::unique_ptr<ColorBitmap> bitmap(new ColorBitmap(fit.bitmap));
  if (type == 0 && smoothing) {
    // The tables go with each sample, not with the print bitmap.
    fillPrintBitmap(*bitmap, picture, fit.straight, nullptr);
    return drawSmoothed(context, *bitmap, resolution, fit.resolution, fit.device, at, tables)
               ? Layout::drawn
               : Layout::transferFailed;
  }
  fillPrintBitmap(*bitmap, picture, fit.straight, &tables);
  return transfer(context, *bitmap, IPoint(at.x0, at.y0), IPoint(at.x1, at.y1)) ? Layout::drawn
                                                                                : Layout::transferFailed;
}

bool Printer::drawn(Layout result) {
  if (result == Layout::transferFailed)
    throwGuiError("GpiDrawBits", ILOCATION("Printer", "Printer::drawn(Printer::Layout)"));
  return result == Layout::drawn;
}

bool Printer::drawActualSize(IGraphicContext& context, const ISize& page, const ISize& resolution, Picture* picture,
                             const Margin& margins, PageOrientation orientation, bool smoothing,
                             const RGBGammaValue& gamma) {
  return picture && drawn(layOut(0, context, page, resolution, *picture, margins, orientation, smoothing, gamma));
}

bool Printer::drawFitToArea(IGraphicContext& context, const ISize& page, const ISize& resolution, Picture* picture,
                            const Margin& margins, PageOrientation orientation, bool smoothing,
                            const RGBGammaValue& gamma) {
  return picture && drawn(layOut(1, context, page, resolution, *picture, margins, orientation, smoothing, gamma));
}

bool Printer::drawFitIfLarger(IGraphicContext& context, const ISize& page, const ISize& resolution, Picture* picture,
                              const Margin& margins, PageOrientation orientation, bool smoothing,
                              const RGBGammaValue& gamma) {
  return picture && drawn(layOut(2, context, page, resolution, *picture, margins, orientation, smoothing, gamma));
}
