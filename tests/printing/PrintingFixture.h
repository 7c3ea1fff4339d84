#pragma once
// Pictures of known pixels, pages in memory to lay them out on, and the
// spooler's test printers with a home folder of the test's own.
#include <functional>
#include <memory>
#include <vector>

#include "imagestore/Bitmap.h"
#include "imagestore/MemPS.h"
#include "platform/gfx/IGraphicContext.h"
#include "printing/Printer.h"
#include "tests/picture/PictureFixture.h"
#include "tests/platform/print/PrintFixture.h"

// A picture of `width` x `height` at `resolution` whose pixel (x, y) is
// colour(x, y) (red, green, blue).
inline std::unique_ptr<Picture> pictureOf(int32_t width, int32_t height, uint32_t resolution,
                                          const std::function<IColor(int32_t, int32_t)>& colour) {
  const uint32_t rowLength = (3 * uint32_t(width) + 3) & ~3u;
  std::vector<uint8_t> bits(std::size_t(rowLength) * uint32_t(height));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const IColor c = colour(x, y);
      uint8_t* p = bits.data() + std::size_t(y) * rowLength + 3 * std::size_t(x);
      p[0] = c.blueMix();
      p[1] = c.greenMix();
      p[2] = c.redMix();
    }
  auto picture = std::make_unique<Picture>(CapturedBitmap{ISize(width, height), rowLength, bits.data()}, false);
  picture->setResolution(resolution);
  return picture;
}

// No pixel black, each of a 200-pixel neighbourhood different.
inline IColor patterned(int32_t x, int32_t y) {
  return IColor(uint8_t(1 + (7 * x) % 250), uint8_t(1 + (11 * y) % 250), uint8_t(1 + (3 * x + 5 * y) % 250));
}

inline PixelColor displayed(const Picture& picture, int32_t x, int32_t y) {
  PixelColor c;
  picture.getDisplayPixel(IPoint(x, y), c);
  return c;
}

// A page in memory, black where nothing was drawn.
class MemoryPage {
public:
  MemoryPage(int32_t width, int32_t height)
      : size_(width, height), ps_(size_, MemPS::color24), context_(ps_.hps()) {}
  IGraphicContext& context() { return context_; }
  ISize size() const { return size_; }
  int32_t width() const { return size_.width(); }
  int32_t height() const { return size_.height(); }

  // Blue, green, red of (x, y); the page is read once, after the drawing.
  PixelColor at(int32_t x, int32_t y) const {
    const unsigned char* p = pixels().bits() + std::size_t(y) * pixels().stride() + 3 * std::size_t(x);
    return PixelColor{p[0], p[1], p[2], 0};
  }
  // The bounds of what was drawn (not black); empty when nothing was.
  IRectangle drawn() const {
    int32_t x0 = width(), y0 = height(), x1 = 0, y1 = 0;
    for (int32_t y = 0; y < height(); ++y)
      for (int32_t x = 0; x < width(); ++x)
        if (at(x, y) != PixelColor{0, 0, 0, 0}) {
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
        }
    return x1 > x0 ? IRectangle(x0, y0, x1, y1) : IRectangle();
  }

private:
  const ColorBitmap& pixels() const {
    if (!pixels_) {
      pixels_ = std::make_unique<ColorBitmap>(size_);
      pixels_->queryBitmapBits(context_, 0, size_.height());
    }
    return *pixels_;
  }

  ISize size_;
  MemPS ps_;
  IGraphicContext context_;
  mutable std::unique_ptr<ColorBitmap> pixels_;
};

inline std::ostream& operator<<(std::ostream& out, const IRectangle& r) {
  return out << "(" << r.minX() << ", " << r.minY() << ") to (" << r.maxX() << ", " << r.maxY() << ")";
}

// The document tests with the spooler's test printers ("Laser" the
// default), the print job's opener installed, and a home folder of the
// test's own.
class PrintingTest : public PictureTest {
protected:
  void SetUp() override {
    PictureTest::SetUp();
    setTestPrintersForTesting(true, "Laser");
    installPrinterOpener(&Printer::open);
  }
  void TearDown() override {
    installPrinterOpener(nullptr);
    setTestPrintersForTesting(false);
    PictureTest::TearDown();
  }

  TempDir home_;
  TempDir spool_;
  ScopedEnv homeVariable_{"HOME", home_.path()};
  ScopedEnv spoolVariable_{"TMPDIR", spool_.path()};
};
