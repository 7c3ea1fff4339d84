#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "PictureFixture.h"
#include "imagestore/BrushMaskSource.h"
#include "imagestore/GrayScaleBitmap.h"
#include "imagestore/Path.h"

namespace {

constexpr int32_t kPixel = 65536;

IPoint px(double x, double y) { return IPoint(int32_t(std::lround(x * kPixel)), int32_t(std::lround(y * kPixel))); }

// Round masks in the manner of the brush set: diameter index x level / 255
// + 1 (one more for the next size), (diameter + 4) pixels square, 255
// inside the disk about the square's centre. The second bitmap set has no
// masks.
class RoundMasks : public BrushMaskSource {
public:
  RoundMasks() {
    for (int32_t d = 1; d <= 40; ++d) {
      const int32_t side = d + 4;
      GrayScaleBitmap mask(ISize(side, side), 0);
      for (int32_t i = 0; i < side; ++i)
        for (int32_t j = 0; j < side; ++j) {
          const double dx = j + 0.5 - side / 2.0, dy = i + 0.5 - side / 2.0;
          mask.bits()[std::size_t(i) * mask.stride() + std::size_t(j)] = dx * dx + dy * dy <= d * d / 4.0 ? 255 : 0;
        }
      masks_.push_back(mask);
    }
  }
  const GrayScaleBitmap* getBrush(BrushType type, uint32_t index, int32_t level, bool next) const override {
    if (type == bitmapSet2) return nullptr;
    return &masks_.at(index * uint32_t(level) / 255 + (next ? 1 : 0));
  }
  int32_t maskFraction(uint32_t, int32_t) const override { return fraction; }

  int32_t fraction = 0;

private:
  std::vector<GrayScaleBitmap> masks_;
};

// A straight open path, its control points at the thirds.
std::unique_ptr<Path> line(const IPoint& a, const IPoint& b) {
  auto path = std::make_unique<Path>();
  const IPoint d((b.x() - a.x()) / 3, (b.y() - a.y()) / 3);
  path->points() = {a, a + d, b - d, b};
  path->recomputeBounds();
  return path;
}

// A closed polygon of straight segments, the control points on the anchors.
std::unique_ptr<Path> polygon(const std::vector<IPoint>& corners) {
  auto path = std::make_unique<Path>();
  path->closed = 1;
  IPointArray& p = path->points();
  p = {corners[0], corners[0]};
  for (std::size_t k = 1; k < corners.size(); ++k) p.insert(p.end(), {corners[k], corners[k], corners[k]});
  p.insert(p.end(), {corners[0], corners[0]});
  path->recomputeBounds();
  path->strokeOn = 0;
  path->fillOn = 1;
  return path;
}

std::unique_ptr<Path> square(double from, double to) {
  return polygon({px(from, from), px(to, from), px(to, to), px(from, to)});
}

void setRecords(Path& path, uint32_t pressure, uint32_t gradientWidth) {
  for (uint32_t i = 0; i < path.recordCapacity(); ++i) {
    AnchorRecord r = path.anchorRecord(i);
    r.pressure = pressure;
    r.gradientWidth = gradientWidth;
    path.setAnchorRecord(i, r);
  }
}

class PathRenderTest : public PictureTest {
protected:
  void SetUp() override {
    PictureTest::SetUp();
    installBrushMaskSource(&masks_);
    model_.interpolation_ = 0;
  }
  void TearDown() override {
    installBrushMaskSource(nullptr);
    PictureTest::TearDown();
  }

  // A picture whose current sheet is a path sheet, ready to be painted.
  static std::unique_ptr<Picture> pathPicture(int32_t width, int32_t height) {
    auto p = std::make_unique<Picture>(ISize(width, height), 72, kColorMode8, false);
    p->newSheet(nullptr, kPathSheet, 1);
    p->openChange(3);
    return p;
  }

  RoundMasks masks_;
};

PixelColor pixel(const Picture& p, int32_t x, int32_t y) {
  PixelColor c;
  p.currentSheet()->getPixel(IPoint(x, y), c, false);
  return c;
}

uint32_t alphaAt(const Picture& p, int32_t x, int32_t y) { return pixel(p, x, y).alpha; }

bool nothingPainted(const Picture& p) {
  for (int32_t y = 0; y < p.size().height(); ++y)
    for (int32_t x = 0; x < p.size().width(); ++x)
      if (alphaAt(p, x, y) != 0) return false;
  return true;
}

// The painted columns of a row.
std::set<int32_t> paintedColumns(const Picture& p, int32_t y) {
  std::set<int32_t> columns;
  for (int32_t x = 0; x < p.size().width(); ++x)
    if (alphaAt(p, x, y) != 0) columns.insert(x);
  return columns;
}

TEST_F(PathRenderTest, FlatFillCoversItsPixelsWithTheTwoByTwoLevelsAtTheEdges) {
  auto picture = pathPicture(40, 40);
  // Left and bottom edges on half pixels: one or two of the four samples.
  auto path = square(10.5, 20);
  path->bounds = IRectangle();  // rendering reads the points alone
  path->fillColor = rgba(0, 0, 255, 255);
  ASSERT_TRUE(path->render(*picture));
  EXPECT_EQ(path->drawnBounds, IRectangle(10, 10, 20, 20));
  struct Case {
    int32_t x, y;
    uint32_t alpha;
  };
  const Case cases[] = {
      {15, 15, 255}, {19, 19, 255}, {11, 11, 255},   // inside
      {10, 15, 127}, {15, 10, 127},                  // half: 510 / 4
      {10, 10, 63},                                  // a quarter
      {20, 15, 0},   {15, 20, 0},   {9, 15, 0}, {15, 9, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(alphaAt(*picture, c.x, c.y), c.alpha) << c.x << "," << c.y;
  EXPECT_EQ(pixel(*picture, 15, 15), rgba(0, 0, 255, 255));
}

TEST_F(PathRenderTest, WhatRenderPaintsAndReports) {
  struct Case {
    const char* name;
    int32_t visible, closed, fillOn, strokeOn;
    bool result;
    IRectangle drawn;
  };
  // The fill square spans 10 to 20; the stroke's one dab (a step of 50
  // pixels) lies on the first anchor, a disk of 6 in a square of 10.
  const Case cases[] = {
      {"invisible", 0, 1, 1, 1, false, IRectangle()},
      {"fill alone", 1, 1, 1, 0, true, IRectangle(10, 10, 20, 20)},
      {"fill and stroke: the stroke's bounds", 1, 1, 1, 1, true, IRectangle(6, 6, 15, 15)},
      {"an open path is only stroked", 1, 0, 1, 0, false, IRectangle()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto picture = pathPicture(40, 40);
    auto path = square(10, 20);
    path->visible = c.visible;
    path->closed = uint8_t(c.closed);
    if (!c.closed) path->points().resize(10);
    path->fillOn = c.fillOn;
    path->strokeOn = c.strokeOn;
    path->brushIndex = 5;
    path->drawInterval = 500;
    EXPECT_EQ(path->render(*picture), c.result);
    EXPECT_EQ(path->drawnBounds, c.drawn);
    EXPECT_EQ(nothingPainted(*picture), !c.result);
  }
}

TEST_F(PathRenderTest, StrokeLaysItsDabsAtEqualArcLength) {
  // 100 pixels along row 30.5; the brush is 10 pixels wide (a disk of 6),
  // so a dab at x.5 paints columns x - 2 to x + 3.
  struct Case {
    int32_t interval;
    std::vector<double> dabs;
    IRectangle drawn;
  };
  std::vector<double> every2, every15;
  for (int32_t k = 0; k < 50; ++k) every2.push_back(20.5 + 2 * k);  // 0, 2 .. 98
  for (int32_t k = 0; k < 7; ++k) every15.push_back(20.5 + 15 * k);
  const Case cases[] = {{20, every2, IRectangle(16, 26, 123, 35)}, {150, every15, IRectangle(16, 26, 115, 35)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    auto picture = pathPicture(140, 60);
    auto path = line(px(20.5, 30.5), px(120.5, 30.5));
    path->brushIndex = 5;
    path->drawInterval = c.interval;
    path->strokeColor = rgba(0, 128, 0, 255);
    ASSERT_TRUE(path->render(*picture));
    std::set<int32_t> expected;
    for (double x : c.dabs)
      for (int32_t k = -2; k <= 3; ++k) expected.insert(int32_t(x) + k);
    EXPECT_EQ(paintedColumns(*picture, 30), expected);
    EXPECT_EQ(path->drawnBounds, c.drawn);
    EXPECT_EQ(pixel(*picture, 20, 30), rgba(0, 128, 0, 255));
  }
}

// The runs of painted columns of a row, as (first, width).
std::vector<std::pair<int32_t, int32_t>> runs(const Picture& p, int32_t y) {
  std::vector<std::pair<int32_t, int32_t>> found;
  for (int32_t x : paintedColumns(p, y)) {
    if (!found.empty() && found.back().first + found.back().second == x)
      ++found.back().second;
    else
      found.emplace_back(x, 1);
  }
  return found;
}

TEST_F(PathRenderTest, StrokeColourAndPressureRunFromAnchorToAnchor) {
  auto path = line(px(20.5, 30.5), px(120.5, 30.5));
  path->brushIndex = 5;
  path->drawInterval = 150;
  AnchorRecord start, end;
  start.ownColor = end.ownColor = 1;
  start.color = rgba(255, 0, 0, 255);
  end.color = rgba(0, 0, 255, 255);
  path->setAnchorRecord(0, start);
  path->setAnchorRecord(1, end);
  auto picture = pathPicture(140, 60);
  ASSERT_TRUE(path->render(*picture));
  // Dab k at t = 0.15 k: red to blue linearly.
  for (int32_t k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    const double t = 0.15 * k;
    const PixelColor c = pixel(*picture, 20 + 15 * k, 30);
    EXPECT_NEAR(c.red, 255 * (1 - t), 1.0);
    EXPECT_NEAR(c.blue, 255 * t, 1.0);
    EXPECT_EQ(c.green, 0u);
  }

  // Pressure from 255 to 0: the disks and the steps (a share of the
  // brush's width) shrink along the line, and the first dab is the full 6.
  end.pressure = 0;
  path->setAnchorRecord(1, end);
  auto falling = pathPicture(140, 60);
  ASSERT_TRUE(path->render(*falling));
  const auto dabs = runs(*falling, 30);
  ASSERT_GE(dabs.size(), 8u);
  EXPECT_EQ(dabs.front(), std::make_pair(18, 6));
  for (std::size_t k = 1; k < dabs.size(); ++k) {
    EXPECT_LE(dabs[k].second, dabs[k - 1].second) << k;
    if (k >= 2) {
      EXPECT_LE(dabs[k].first - dabs[k - 1].first, dabs[k - 1].first - dabs[k - 2].first) << k;
    }
  }

  // Pressure 0 at both ends: no dab paints.
  auto faint = pathPicture(140, 60);
  setRecords(*path, 0, 50);
  EXPECT_FALSE(path->render(*faint));
  EXPECT_TRUE(nothingPainted(*faint));
}

TEST_F(PathRenderTest, StrokeNeedsAMask) {
  struct Case {
    const char* name;
    bool installed;
    BrushType type;
  };
  const Case cases[] = {{"no mask source", false, hardRound}, {"the second bitmap set", true, bitmapSet2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    installBrushMaskSource(c.installed ? &masks_ : nullptr);
    auto picture = pathPicture(60, 60);
    auto path = line(px(5, 5), px(50, 40));
    path->brushType = c.type;
    EXPECT_FALSE(path->render(*picture));
    EXPECT_TRUE(nothingPainted(*picture));
  }
}

TEST_F(PathRenderTest, BlendedMasksAndAFailingBrushSet) {
  // Half the weight on the next size: the dab grows by the larger disk's
  // rim at half strength.
  masks_.fraction = 32768;
  auto picture = pathPicture(60, 60);
  auto path = line(px(20.5, 30.5), px(30.5, 30.5));
  path->brushIndex = 5;
  path->drawInterval = 500;
  ASSERT_TRUE(path->render(*picture));
  EXPECT_EQ(alphaAt(*picture, 20, 30), 255u);
  EXPECT_GT(alphaAt(*picture, 17, 30) + alphaAt(*picture, 24, 30), 0u);

  // A brush the set does not hold: its error passes.
  path->brushIndex = 200;
  EXPECT_THROW(path->render(*picture), std::out_of_range);
}

TEST_F(PathRenderTest, GradientFillRampsFromTheOutlineInward) {
  for (int32_t twoColor : {0, 1}) {
    SCOPED_TRACE(twoColor);
    auto picture = pathPicture(40, 40);
    auto path = square(10, 30);
    setRecords(*path, 255, 5);  // dabs of 10 plane pixels
    path->fillKind = 1;
    path->twoColor = twoColor;
    path->fillColor = rgba(0, 0, 255, 255);
    path->gradientColor = rgba(255, 0, 0, 255);
    ASSERT_TRUE(path->render(*picture));
    EXPECT_EQ(path->drawnBounds, IRectangle(10, 10, 30, 30));
    if (twoColor == 0) {
      // Alpha rises over the 2.5 pixels next to the outline on either side.
      EXPECT_LT(alphaAt(*picture, 10, 20), alphaAt(*picture, 11, 20));
      EXPECT_LT(alphaAt(*picture, 11, 20), alphaAt(*picture, 12, 20));
      EXPECT_LT(alphaAt(*picture, 12, 20), 255u);
      for (int32_t x = 13; x <= 26; ++x) EXPECT_EQ(alphaAt(*picture, x, 20), 255u) << x;
      EXPECT_GT(alphaAt(*picture, 27, 20), alphaAt(*picture, 28, 20));
      EXPECT_GT(alphaAt(*picture, 28, 20), alphaAt(*picture, 29, 20));
      EXPECT_EQ(alphaAt(*picture, 30, 20), 0u);
    } else {
      // Full coverage; the outline takes the gradient colour.
      EXPECT_EQ(alphaAt(*picture, 11, 20), 255u);
      EXPECT_GT(pixel(*picture, 10, 20).red, pixel(*picture, 11, 20).red);
      EXPECT_GT(pixel(*picture, 11, 20).red, pixel(*picture, 12, 20).red);
      EXPECT_GT(pixel(*picture, 10, 20).red, pixel(*picture, 10, 20).blue);
      EXPECT_EQ(pixel(*picture, 20, 20), rgba(0, 0, 255, 255));
    }
  }
}

TEST_F(PathRenderTest, SseAndPlainGradientsAgreeWithinOne) {
  for (int32_t twoColor : {0, 1}) {
    SCOPED_TRACE(twoColor);
    std::unique_ptr<Picture> pictures[2];
    for (uint32_t sse : {0u, 1u}) {
      model_.sse_ = sse;
      pictures[sse] = pathPicture(64, 48);
      auto path = polygon({px(3.3, 4.7), px(60.2, 8.1), px(41.9, 44.6), px(20.5, 30.25), px(9.1, 40.8)});
      setRecords(*path, 255, 7);
      path->fillKind = 1;
      path->twoColor = twoColor;
      path->fillColor = rgba(10, 200, 30, 255);
      path->gradientColor = rgba(250, 20, 130, 255);
      ASSERT_TRUE(path->render(*pictures[sse]));
    }
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        const PixelColor a = pixel(*pictures[0], x, y), b = pixel(*pictures[1], x, y);
        EXPECT_NEAR(a.alpha, b.alpha, 1.0) << x << "," << y;
        EXPECT_NEAR(a.red, b.red, 1.0) << x << "," << y;
        EXPECT_NEAR(a.green, b.green, 1.0) << x << "," << y;
        EXPECT_NEAR(a.blue, b.blue, 1.0) << x << "," << y;
      }
  }
}

TEST_F(PathRenderTest, PathsFarBeyondThePictureRenderWithoutOverflow) {
  for (int32_t fillKind : {0, 1}) {
    SCOPED_TRACE(fillKind);
    // From inside the picture out to x 20000: the inside is filled as usual.
    auto picture = pathPicture(40, 40);
    auto wide = polygon({px(5, 5), px(20000, 5), px(5, 30)});
    wide->fillKind = fillKind;
    wide->strokeOn = 1;
    wide->brushIndex = 5;
    setRecords(*wide, 255, 5);
    wide->fillColor = rgba(0, 0, 255, 255);
    EXPECT_TRUE(wide->render(*picture));
    EXPECT_EQ(alphaAt(*picture, 15, 15), 255u);

    // Wholly out there: nothing.
    auto away = pathPicture(40, 40);
    auto far = square(20000, 20010);
    far->fillKind = fillKind;
    far->strokeOn = 1;
    EXPECT_FALSE(far->render(*away));
    EXPECT_TRUE(nothingPainted(*away));
  }
}

}  // namespace
