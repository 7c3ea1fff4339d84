// The path overlays of an image frame drawn into a memory surface over a
// plain colour, or by paintRect over the picture.
#include <memory>
#include <vector>

#include "imagestore/PathSheet.h"
#include "tests/app/FrameFixture.h"

namespace {

// One pixel in the 16.16 fixed point that path points use.
constexpr int32_t kUnit = 65536;
constexpr double kQuarterTurn = 3.14159265 / 2;
// The colours are listed blue, green, red. The ground's three values differ from each other and
// from their inversions, so a swapped channel or a missed inversion shows.
const PixelColor kGround{200, 150, 100, 255};
// 255 minus each channel of the ground: 255 - 200 = 55, 255 - 150 = 105, 255 - 100 = 155.
const PixelColor kInverted{55, 105, 155, 255};
const PixelColor kWhite{255, 255, 255, 255};
const PixelColor kBlack{0, 0, 0, 255};
const PixelColor kRed{0, 0, 255, 255};
const PixelColor kCyan{255, 255, 0, 255};

IPoint px(int32_t x, int32_t y) { return IPoint(x * kUnit, y * kUnit); }

// A path through `points` (whole pixels: anchor, control, control, anchor,
// ...), appended to the sheet; unselected, no anchor selected.
Path& addPath(PathSheet& sheet, const std::vector<IPoint>& points, bool closed) {
  auto path = std::make_unique<Path>();
  for (const IPoint& p : points) path->points().push_back(px(p.x(), p.y()));
  path->closed = closed ? 1 : 0;
  // The bounds come from the points, so all of them must be in before this call.
  path->recomputeBounds();
  path->deselectAllAnchors();
  path->selected = 0;
  // release() gives up ownership before the container gets the pointer, so this helper does not
  // delete a path that the sheet still uses.
  Path& raw = *path.release();
  sheet.paths().addPath(&raw);
  return raw;
}

// A straight open path between two anchors.
Path& addLine(PathSheet& sheet, IPoint a, IPoint b) {
  // The controls sit at thirds of the way, which keeps the curve straight: from (30, 40) to (60,
  // 40) they are (40, 40) and (50, 40). The division drops remainders, which a horizontal line
  // does not notice.
  const IPoint third((b.x() - a.x()) / 3, (b.y() - a.y()) / 3);
  return addPath(sheet, {a, a + third, b - third, b}, false);
}

class ImageFrameOverlaysTest : public FrameTest {
protected:
  // A 100 x 80 picture with a path sheet over its raster sheet, shown at
  // 1:1 in a maximized frame, the path sheet current.
  void SetUp() override {
    FrameTest::SetUp();
    Picture& picture = addPicture(ISize(100, 80));
    // The qualified name calls BasePicture's version directly, past any override in Picture. The
    // cast below relies on the new sheet being current afterwards.
    picture.BasePicture::newSheet(nullptr, kPathSheet, 1);
    sheet = static_cast<PathSheet*>(picture.currentSheet());
    frame = &addFrame(picture);
    frame->maximize();
    frame->setZoom(8, true);
    frame->layout(ISize(800, 600));
    // The tests use picture coordinates as surface pixels, which holds only while the image window
    // is exactly as large as the picture.
    ASSERT_EQ(frame->imageWindowObject().size(), ISize(100, 80));
  }
  // A surface of the image window's size in the ground colour.
  std::unique_ptr<DrawnPixels> ground() {
    auto pixels = std::make_unique<DrawnPixels>(ISize(100, 80));
    pixels->context()
        .setDrawOperation(IGraphicContext::fill)
        .setFillColor(IColor(kGround.red, kGround.green, kGround.blue))
        .drawRectangle(IRectangle(0, 0, 100, 80));
    // Filling was needed for the ground alone; the overlays get the context with the frame
    // operation set. The caller still has to call read() after drawing, before it looks at pixels.
    pixels->context().setDrawOperation(IGraphicContext::frame);
    return pixels;
  }
  std::unique_ptr<DrawnPixels> painted() {
    auto pixels = std::make_unique<DrawnPixels>(ISize(100, 80));
    frame->paintRect(pixels->context(), IRectangle(0, 0, 100, 80));
    pixels->read();
    return pixels;
  }
  static void expectAt(const DrawnPixels& pixels, int32_t x, int32_t y, const PixelColor& want, const char* what) {
    EXPECT_TRUE(sameColour(pixels.at(x, y), want)) << what << " at " << x << "," << y;
  }
  // A 9 x 9 square about (x, y): the fill inside, black on its frame.
  static void expectSquare(const DrawnPixels& pixels, int32_t x, int32_t y, const PixelColor& fill, const char* what) {
    // The square reaches 4 pixels from its centre: about (60, 20) its corner (64, 24) is black and
    // (65, 25) is ground again. That last probe means no line or other handle may pass just beyond
    // the upper right corner.
    expectAt(pixels, x, y, fill, what);
    expectAt(pixels, x + 3, y - 3, fill, what);
    expectAt(pixels, x - 4, y - 4, kBlack, what);
    expectAt(pixels, x + 4, y + 4, kBlack, what);
    expectAt(pixels, x + 5, y + 5, kGround, what);
  }
  static int32_t changedPixels(const DrawnPixels& pixels) {
    int32_t changed = 0;
    for (int32_t y = 0; y < 80; ++y)
      for (int32_t x = 0; x < 100; ++x) changed += !sameColour(pixels.at(x, y), kGround);
    return changed;
  }

  PathSheet* sheet = nullptr;
  ImageFrame* frame = nullptr;
};

TEST_F(ImageFrameOverlaysTest, ARasterSheetShowsNoPathAndThePathSheetShowsItsOutline) {
  addLine(*sheet, IPoint(10, 70), IPoint(90, 70));
  Picture& picture = *frame->picture();
  // The same picture is painted twice with only the current sheet changed, so any difference
  // between the two surfaces comes from the path overlay.
  picture.setCurrentSheet(picture.getSheetAtIndex(0));
  auto raster = painted();
  picture.setCurrentSheet(sheet);
  auto paths = painted();
  for (int32_t x = 10; x <= 90; ++x) ASSERT_FALSE(sameColour(paths->at(x, 70), raster->at(x, 70))) << x;
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 100; ++x)
      if (y != 70) {
        ASSERT_TRUE(sameColour(paths->at(x, y), raster->at(x, y))) << x << "," << y;
      }
}

TEST_F(ImageFrameOverlaysTest, AnUnselectedOutlineInvertsWhatLiesUnderItAndTwiceRestores) {
  // With both controls at y 60 the curve peaks at (10 + 3 * 60 + 3 * 60 + 10) / 8 = 47.5, so (50,
  // 70) lies above it and (50, 30) below.
  addPath(*sheet, {IPoint(10, 10), IPoint(10, 60), IPoint(90, 60), IPoint(90, 10)}, false);
  auto pixels = ground();
  frame->drawPaths(pixels->context());
  pixels->read();
  expectAt(*pixels, 10, 10, kInverted, "first anchor");
  expectAt(*pixels, 90, 10, kInverted, "last anchor");
  expectAt(*pixels, 50, 70, kGround, "above the arch");
  expectAt(*pixels, 50, 30, kGround, "below the arch");
  int32_t inverted = 0;
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 100; ++x) {
      const PixelColor c = pixels->at(x, y);
      ASSERT_TRUE(sameColour(c, kGround) || sameColour(c, kInverted)) << x << "," << y;
      inverted += sameColour(c, kInverted);
    }
  EXPECT_GT(inverted, 100);
  // Drawn again on the same surface without a new ground: inverting the inverted pixels must bring
  // back the ground everywhere.
  frame->drawPaths(pixels->context());
  pixels->read();
  EXPECT_EQ(changedPixels(*pixels), 0);
}

TEST_F(ImageFrameOverlaysTest, ASelectedOpenPathShowsTheTangentOfItsSelectedLastAnchor) {
  Path& path = addPath(*sheet, {IPoint(20, 20), IPoint(20, 50), IPoint(60, 50), IPoint(60, 20)}, false);
  path.selected = 1;
  // Anchor n is point 3n, so anchor 1 is the last point, (60, 20), and its incoming control is the
  // point before it, (60, 50).
  path.selectAnchor(1, false);
  auto pixels = ground();
  frame->drawPaths(pixels->context());
  pixels->read();
  expectSquare(*pixels, 60, 20, kRed, "selected anchor 1");
  expectSquare(*pixels, 60, 50, kWhite, "its incoming control");
  expectSquare(*pixels, 20, 20, kWhite, "anchor 0");
  // The handles cover y 16 to 24 and 46 to 54, so 30 and 40 hit the bare tangent between them.
  expectAt(*pixels, 60, 40, kInverted, "the tangent");
  expectAt(*pixels, 60, 30, kInverted, "the tangent");
  expectAt(*pixels, 20, 50, kGround, "anchor 0's control, no handle");
  // The curve climbs no higher than (20 + 3 * 50 + 3 * 50 + 20) / 8 = 42.5, so at y 45 only a
  // tangent could have changed this pixel.
  expectAt(*pixels, 20, 45, kGround, "no tangent at anchor 0");
}

TEST_F(ImageFrameOverlaysTest, ASelectedClosedPathShowsTheTangentThroughAnchorZero) {
  // The first and last points coincide, so the ten points make three anchors. Anchor 0 has its
  // outgoing control at point 1 and its incoming one at point 8, on either side of it along y 20.
  Path& path = addPath(*sheet,
                       {IPoint(50, 20), IPoint(80, 20), IPoint(80, 40), IPoint(80, 60), IPoint(60, 60), IPoint(40, 60),
                        IPoint(20, 60), IPoint(20, 40), IPoint(20, 20), IPoint(50, 20)},
                       true);
  path.selected = 1;
  path.selectAnchor(0, false);
  auto pixels = ground();
  frame->drawPaths(pixels->context());
  pixels->read();
  expectSquare(*pixels, 50, 20, kRed, "anchor 0");
  expectSquare(*pixels, 80, 20, kWhite, "its outgoing control");
  expectSquare(*pixels, 20, 20, kWhite, "its incoming control, the last but one point");
  expectAt(*pixels, 70, 20, kInverted, "the tangent toward the second point");
  expectAt(*pixels, 30, 20, kInverted, "the tangent toward the last but one");
  expectSquare(*pixels, 80, 60, kWhite, "anchor 1");
  expectSquare(*pixels, 20, 60, kWhite, "anchor 2");
  // A handle at (80, 40) would cover this pixel, while the outline stays at x 80 or less.
  expectAt(*pixels, 83, 43, kGround, "no handle at anchor 1's control");
}

TEST_F(ImageFrameOverlaysTest, AQuarterTurnPreviewRotatesTheSelectedPathsAndTheirBox) {
  Path& turned = addLine(*sheet, IPoint(30, 40), IPoint(60, 40));
  turned.selected = 1;
  addLine(*sheet, IPoint(5, 75), IPoint(25, 75));
  PathContainer& paths = sheet->paths();
  paths.transformMode = 1;
  // The angle is in radians and turns counterclockwise: the first anchor lies 15 left of the
  // centre (45, 40) and ends 15 below it, at (45, 25).
  paths.transformAngle = kQuarterTurn;
  // The selected bounds (20, 30) to (70, 50) turn about (45, 40).
  auto pixels = ground();
  frame->drawPathOverlays(pixels->context());
  pixels->read();
  // The turned line runs from y 25 to 55, and these rows fall between the handles at its two ends.
  for (int32_t y : {31, 35, 45, 49}) expectAt(*pixels, 45, y, kInverted, "the turned path");
  expectAt(*pixels, 40, 40, kGround, "where the path lies unturned");
  expectSquare(*pixels, 45, 25, kWhite, "its first anchor");
  expectAt(*pixels, 15, 75, kInverted, "the unselected path in place");
  // The box: its lines at x 35 and 55 and y 15 and 65, its handles at the
  // turned corners and the turned middle of the top edge.
  expectAt(*pixels, 55, 40, kInverted, "the box's turned bottom");
  expectAt(*pixels, 45, 15, kInverted, "the box's turned left side");
  // From the centre this corner is at (-25, -10), which turns to (10, -25) and so lands at (55,
  // 15).
  expectSquare(*pixels, 55, 15, kWhite, "the left bottom corner");
  expectSquare(*pixels, 35, 65, kWhite, "the right top corner");
  expectSquare(*pixels, 35, 40, kWhite, "the middle of the top");
  // The context is left without a transform.
  EXPECT_FALSE(pixels->context().hasModelTransform());
}

TEST_F(ImageFrameOverlaysTest, APathBeingBuiltWithOneAnchorShowsOneCyanSquare) {
  sheet->beginPath(hardRound, 0, PixelColor{0, 0, 0, 255}, PixelColor{}, PixelColor{});
  sheet->addAnchor(px(40, 30));
  auto pixels = ground();
  frame->drawPathInProgress(pixels->context());
  pixels->read();
  expectSquare(*pixels, 40, 30, kCyan, "the only anchor");
  // 81 is 9 * 9: the square and nothing else was drawn.
  EXPECT_EQ(changedPixels(*pixels), 81);
  // A second anchor: the outline and a square at each anchor.
  sheet->addAnchor(px(80, 30));
  // A fresh ground is needed, since drawing over the first result would mix the two states.
  pixels = ground();
  frame->drawPathInProgress(pixels->context());
  pixels->read();
  expectSquare(*pixels, 80, 30, kCyan, "the second anchor");
  expectAt(*pixels, 60, 30, kInverted, "the outline");
}

}  // namespace
