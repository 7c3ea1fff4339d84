#include <string>

#include "tests/printing/PrintingFixture.h"

namespace {

using Layout = bool (*)(IGraphicContext&, const ISize&, const ISize&, Picture*, const Margin&, PageOrientation, bool,
                        const RGBGammaValue&);
constexpr Margin kTenMillimetres{10, 10, 10, 10};
// Margins of 0 still add half a millimetre: 5 pixels at 300 an inch, 11
// at 600.
constexpr Margin kNoMargins{0, 0, 0, 0};

struct Drawing {
  bool drawn;
  IRectangle bounds;
};

Drawing layOut(Layout layout, MemoryPage& page, int32_t dpi, Picture& picture, const Margin& margins,
               PageOrientation orientation = 0, bool smoothing = false, const RGBGammaValue& gamma = {}) {
  const bool drawn =
      layout(page.context(), page.size(), ISize(dpi, dpi), &picture, margins, orientation, smoothing, gamma);
  return {drawn, page.drawn()};
}

}  // namespace

using PrinterLayoutTest = PictureTest;

TEST_F(PrinterLayoutTest, PlacesThePictureByThePrintType) {
  struct Case {
    const char* what;
    Layout layout;
    ISize page;
    int32_t dpi;
    ISize picture;
    uint32_t resolution;
    Margin margins;
    Drawing expected;
  };
  // 10 mm at 300 pixels an inch are (105 x 3000) / 2540 = 124 pixels: a
  // page of 1000 x 1200 leaves 752 x 952 inside them.
  const Case cases[] = {
      {"fit to area enlarges a small picture", &Printer::drawFitToArea, ISize(1000, 1200), 300, ISize(100, 100), 300,
       kTenMillimetres, {true, IRectangle(124, 224, 876, 976)}},
      {"fit to area halves one twice as wide, centred upwards", &Printer::drawFitToArea, ISize(1000, 1200), 300,
       ISize(1504, 952), 300, kTenMillimetres, {true, IRectangle(124, 362, 876, 838)}},
      {"fit if larger keeps one that fits exactly", &Printer::drawFitIfLarger, ISize(1000, 1200), 300,
       ISize(752, 952), 300, kTenMillimetres, {true, IRectangle(124, 124, 876, 1076)}},
      {"fit if larger fits one that is larger", &Printer::drawFitIfLarger, ISize(1000, 1200), 300, ISize(1504, 952),
       300, kTenMillimetres, {true, IRectangle(124, 362, 876, 838)}},
      {"actual size centres", &Printer::drawActualSize, ISize(1000, 1200), 300, ISize(100, 50), 300, kTenMillimetres,
       {true, IRectangle(450, 575, 550, 625)}},
      {"actual size of one pixel too wide draws nothing", &Printer::drawActualSize, ISize(1000, 1200), 300,
       ISize(753, 100), 300, kTenMillimetres, {false, IRectangle()}},
      {"1200 x 1200 at 300 is 2400 x 2400 at 600", &Printer::drawActualSize, ISize(2422, 2422), 600,
       ISize(1200, 1200), 300, kNoMargins, {true, IRectangle(11, 11, 2411, 2411)}},
      {"a resolution of 0 counts as 120", &Printer::drawActualSize, ISize(500, 500), 300, ISize(120, 60), 0,
       kNoMargins, {true, IRectangle(100, 175, 400, 325)}},
      {"margins beyond the page leave nothing", &Printer::drawFitToArea, ISize(200, 200), 300, ISize(10, 10), 300,
       Margin{10, 10, 10, 10}, {false, IRectangle()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto picture = pictureOf(c.picture.width(), c.picture.height(), c.resolution, patterned);
    MemoryPage page(c.page.width(), c.page.height());
    const Drawing d = layOut(c.layout, page, c.dpi, *picture, c.margins);
    EXPECT_EQ(d.drawn, c.expected.drawn);
    EXPECT_EQ(d.bounds, c.expected.bounds);
  }
}

TEST_F(PrinterLayoutTest, TurnsThePictureWhenPageAndOrientationDisagree) {
  // 200 x 100 at 300 pixels an inch on 300, margins of 5 pixels.
  auto picture = pictureOf(200, 100, 300, patterned);
  struct Case {
    ISize page;
    PageOrientation orientation;
    bool turned;
  };
  for (const Case& c : {Case{ISize(400, 600), 1, true}, Case{ISize(600, 400), 0, true},
                        Case{ISize(600, 400), 1, false}, Case{ISize(400, 600), 0, false},
                        Case{ISize(500, 500), 1, false}}) {
    SCOPED_TRACE(std::to_string(c.page.width()) + " x " + std::to_string(c.page.height()) + " orientation " +
                 std::to_string(c.orientation));
    MemoryPage page(c.page.width(), c.page.height());
    const Drawing d = layOut(&Printer::drawActualSize, page, 300, *picture, kNoMargins, c.orientation);
    ASSERT_TRUE(d.drawn);
    const ISize drawnSize(d.bounds.width(), d.bounds.height());
    EXPECT_EQ(drawnSize, c.turned ? ISize(100, 200) : ISize(200, 100));
    const int32_t x0 = d.bounds.minX(), y0 = d.bounds.minY();
    for (int32_t y = 0; y < 100; y += 9)
      for (int32_t x = 0; x < 200; x += 7) {
        // Turned, picture (x, y) is bitmap (y, 199 - x): its column 0 the
        // top row, its row 0 the left column.
        const PixelColor seen = c.turned ? page.at(x0 + y, y0 + 199 - x) : page.at(x0 + x, y0 + y);
        ASSERT_EQ(seen, displayed(*picture, x, y)) << x << ", " << y;
      }
  }
}

TEST_F(PrinterLayoutTest, GammaTablesMapEachComponent) {
  // A sheet value of 129 shows as 128.
  auto picture = pictureOf(20, 10, 300, [](int32_t, int32_t) { return IColor(129, 129, 129); });
  ASSERT_EQ(displayed(*picture, 0, 0), (PixelColor{128, 128, 128, 0}));
  struct Case {
    RGBGammaValue gamma;
    PixelColor expected;
  };
  // Gamma 2 maps 128 to 64, 0.5 to trunc(sqrt(128 / 255) x 255) = 180.
  for (const Case& c : {Case{{1.0, 1.0, 1.0}, {128, 128, 128, 0}}, Case{{2.0, 1.0, 0.5}, {180, 128, 64, 0}}}) {
    for (const bool smoothing : {false, true}) {
      SCOPED_TRACE(std::to_string(c.gamma.red) + (smoothing ? " smoothed" : ""));
      MemoryPage page(100, 100);
      const Drawing d = layOut(&Printer::drawActualSize, page, 300, *picture, kNoMargins, 0, smoothing, c.gamma);
      ASSERT_TRUE(d.drawn);
      EXPECT_EQ(page.at(45, 50), c.expected);
      EXPECT_EQ(page.at(54, 54), c.expected);
    }
  }
}

TEST_F(PrinterLayoutTest, SmoothingSendsWholeBlocksInPlaceAndMatchesTheDirectTransfer) {
  struct Case {
    int32_t dpi;
    ISize picture;
    // What a gentle picture tolerates: resampling to 360 pixels an inch
    // samples between the picture's pixels, the direct transfer does not.
    int32_t tolerance;
    // Block pixels are f x f device pixels; the blocks cover this much.
    ISize covered;
  };
  // 300: 300 x 200 device pixels in 2 x 1 blocks of 256; 600: 600 x 400
  // at f = 2, 2 x 1 blocks of 512; 720: 720 x 480 at f = 2 (360 an inch),
  // 2 x 1 blocks of 512.
  for (const Case& c : {Case{300, ISize(300, 200), 0, ISize(512, 256)}, Case{600, ISize(300, 200), 0, ISize(1024, 512)},
                        Case{720, ISize(300, 200), 1, ISize(1024, 512)}}) {
    SCOPED_TRACE(c.dpi);
    auto picture = c.tolerance == 0
                       ? pictureOf(c.picture.width(), c.picture.height(), 300, patterned)
                       : pictureOf(c.picture.width(), c.picture.height(), 300,
                                   [](int32_t x, int32_t y) { return IColor(uint8_t(x / 3), uint8_t(y / 3), 90); });
    // The tables steepen a gradient; they are the same on both paths.
    const RGBGammaValue gamma = c.tolerance == 0 ? RGBGammaValue{2.0, 1.0, 0.5} : RGBGammaValue{};
    MemoryPage direct(1600, 1600), smoothed(1600, 1600);
    const Drawing plain = layOut(&Printer::drawActualSize, direct, c.dpi, *picture, kNoMargins, 0, false, gamma);
    const Drawing blocks = layOut(&Printer::drawActualSize, smoothed, c.dpi, *picture, kNoMargins, 0, true, gamma);
    ASSERT_TRUE(plain.drawn && blocks.drawn);
    // The first block starts where the picture does; the blocks beyond
    // the picture are white.
    EXPECT_EQ(blocks.bounds, IRectangle(plain.bounds.minX(), plain.bounds.minY(),
                                        plain.bounds.minX() + c.covered.width(),
                                        plain.bounds.minY() + c.covered.height()));
    int32_t worst = 0;
    for (int32_t y = plain.bounds.minY(); y < plain.bounds.maxY(); ++y)
      for (int32_t x = plain.bounds.minX(); x < plain.bounds.maxX(); ++x) {
        const PixelColor a = direct.at(x, y), b = smoothed.at(x, y);
        for (const auto& [p, q] : {std::pair{a.blue, b.blue}, {a.green, b.green}, {a.red, b.red}})
          worst = std::max(worst, std::abs(int32_t(p) - int32_t(q)));
      }
    EXPECT_LE(worst, c.tolerance);
    EXPECT_EQ(smoothed.at(plain.bounds.maxX(), plain.bounds.minY()), (PixelColor{255, 255, 255, 0}));
  }
}

TEST_F(PrinterLayoutTest, SmoothedBlockOfExactlyOneBlockCoversThePicture) {
  // 256 x 256 device pixels at 300: one block, from (x0, y0) to (x0 + 255,
  // y0 + 255).
  auto picture = pictureOf(256, 256, 300, patterned);
  MemoryPage page(600, 600);
  const Drawing d = layOut(&Printer::drawActualSize, page, 300, *picture, kNoMargins, 0, true);
  ASSERT_TRUE(d.drawn);
  EXPECT_EQ(d.bounds, IRectangle(172, 172, 428, 428));
  EXPECT_EQ(page.at(172, 172), displayed(*picture, 0, 0));
  EXPECT_EQ(page.at(427, 427), displayed(*picture, 255, 255));
}
