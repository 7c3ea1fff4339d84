/*
 * Runs the commands that merge, import, composite and displace sheets on small pictures whose
 * pixels can be worked out by hand. Most tests build a picture, often stacked by threeSheets, take
 * a digest of it, run one command and compare single pixels or whole digests. The digests show
 * that undo restores the picture and that refused commands leave it alone. Sheet indexes count
 * from the bottom, so an insertion shifts the sheets above it, and the expected indexes allow for
 * that.
 */
#include <functional>
#include <vector>

#include "CommandFixture.h"

namespace {

using MergeCommandsTest = CommandTest;
using Action = std::function<void(Picture&)>;

const PixelColor kRed = rgba(255, 0, 0, 255);
const PixelColor kBlue = rgba(0, 0, 255, 255);
const PixelColor kHalfGreen = rgba(0, 255, 0, 128);
const PixelColor kUnwritten = rgba(255, 255, 255, 0);

// Sheets 0 (the ramp, current), 1 half-transparent green and 2 blue.
void threeSheets(Picture& p) {
  // Remembered so that the ramp sheet can be made current again after the two insertions.
  Sheet* bottom = p.currentSheet();
  paintSheet(*p.newSheet(nullptr, kRasterSheet, 1), [](int32_t, int32_t) { return kHalfGreen; });
  // Blue covers columns 0 and 1 and the rest is transparent, so a test can look at an overlap at
  // (0, 0) and at bare green at (3, 3).
  paintSheet(*p.newSheet(nullptr, kRasterSheet, 1), [](int32_t x, int32_t) { return x < 2 ? kBlue : PixelColor{}; });
  p.setCurrentSheet(bottom);
}

IString nameOf(const Sheet& sheet) {
  IString name;
  sheet.getName(name, true);
  return name;
}

// A picture whose sheet is `w` x `h` of colour(x, y).
std::unique_ptr<Picture> source(int32_t w, int32_t h, std::function<PixelColor(int32_t, int32_t)> colour) {
  // A new picture already has a current sheet, which is painted over here. The caller owns the
  // result.
  auto p = std::make_unique<Picture>(ISize(w, h), 72, kColorMode8, false);
  paintSheet(*p->currentSheet(), colour);
  return p;
}

}  // namespace

TEST_F(MergeCommandsTest, EachCommandRecordsItsKindAndUndoesExactly) {
  auto other = source(8, 6, [](int32_t x, int32_t y) { return rgba(1, uint32_t(x), uint32_t(y), 255); });
  // Declared outside the table because the import command captures it by reference and runs later,
  // in the loop.
  const int32_t indexes[] = {0, 1};
  struct Case {
    const char* name;
    Action command;
    uint8_t kind;
  };
  // The expected kind is 3 when the merge changes the current sheet 0 in place, 1 when it changes
  // another sheet or adds sheets, and 0 when nothing is recorded.
  const Case cases[] = {
      {"merge into the current sheet", [](Picture& p) { p.margeSheet(0, 1, Picture::kMergeNormal, false); }, 3},
      {"merge into another sheet", [](Picture& p) { p.margeSheet(1, 0, Picture::kMergeMultiply, false); }, 1},
      {"merge into a new sheet", [](Picture& p) { p.margeSheet(2, 1, Picture::kMergeAdd, true); }, 1},
      {"merge of no mode", [](Picture& p) { p.margeSheet(0, 2, 6683, false); }, 3},
      {"import sheets", [&](Picture& p) { p.importSheet(p, 2, indexes, Picture::kImportStretched); }, 1},
      {"import a picture", [&](Picture& p) { p.importPicture(*other, Picture::kImportTiled); }, 1},
      {"sheet from the linked ones",
       [](Picture& p) {
         p.setLinked(p.getSheetAtIndex(1), true);
         p.setLinked(p.getSheetAtIndex(2), true);
         p.newSheetFromLinked();
       },
       1},
      {"sheet from no linked one", [](Picture& p) { p.newSheetFromLinked(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own picture, so the first undo step belongs to the command under test.
    auto p = picture(8, 6);
    threeSheets(*p);
    const PictureDigest before = digestOf(*p);
    c.command(*p);
    EXPECT_EQ(recordedKind(*p, 0), c.kind);
    // A recorded command must undo to the earlier digest and redo. One that recorded nothing must
    // not have changed the picture either.
    if (c.kind) expectUndoRedo(*p, before);
    else EXPECT_EQ(digestOf(*p), before);
  }
}

TEST_F(MergeCommandsTest, NormalMergeKeepsTheUpperSheetOnTop) {
  // At (0, 0) sheet 2 is opaque blue over the half green of sheet 1: blue
  // stays blue whichever of the two is the target.
  struct Case {
    uint32_t first, second;
    bool intoNewSheet;
  };
  for (const Case& c : {Case{2, 1, false}, Case{1, 2, false}, Case{2, 1, true}}) {
    SCOPED_TRACE(testing::Message() << c.first << " with " << c.second << (c.intoNewSheet ? " into new" : ""));
    auto p = picture(4, 4);
    threeSheets(*p);
    // The target starts at opacity 100 here, so the check for 256 below shows that the merge works
    // the opacity into the pixels and resets it.
    if (c.first == 1) p->getSheetAtIndex(1)->setOpacity(100);
    const PictureDigest before = digestOf(*p);
    const IString firstName = nameOf(*p->getSheetAtIndex(c.first));
    p->margeSheet(c.first, c.second, Picture::kMergeNormal, c.intoNewSheet);
    const PictureDigest after = digestOf(*p);
    // A new sheet lies directly below the current (bottom) one.
    const uint32_t shift = c.intoNewSheet ? 1 : 0;
    // A new sheet takes index 0, the place of the current bottom sheet, and pushes the others up
    // by one.
    const Sheet& target = *p->getSheetAtIndex(c.intoNewSheet ? 0 : c.first);
    EXPECT_EQ(pixelOf(target, 0, 0), kBlue);
    EXPECT_EQ(target.opacity(), 256u);
    // The second sheet is only read: it must be the same as before, at its shifted index.
    EXPECT_EQ(after.sheets[c.second + shift], before.sheets[c.second]);
    if (c.intoNewSheet) {
      EXPECT_EQ(p->sheetCount(), 4u);
      EXPECT_EQ(p->currentSheet(), &target);
      EXPECT_NE(nameOf(target), firstName);
      EXPECT_EQ(after.sheets[c.first + shift], before.sheets[c.first]);
    }
  }
}

TEST_F(MergeCommandsTest, ImportedSheetsKeepTheirOrderAndNames) {
  auto p = picture(8, 8);
  auto other = picture(8, 8);
  threeSheets(*other);
  other->setSheetName(other->getSheetAtIndex(1), "green");
  other->setSheetName(other->getSheetAtIndex(2), "blue");
  const int32_t indexes[] = {1, 2};
  p->importSheet(*other, 2, indexes, Picture::kImportTiled);
  ASSERT_EQ(p->sheetCount(), 3u);
  // The first index listed ends up highest: {1, 2} leaves blue at 1 and green at 2, with green
  // current.
  EXPECT_EQ(nameOf(*p->getSheetAtIndex(1)), IString("blue"));
  EXPECT_EQ(nameOf(*p->getSheetAtIndex(2)), IString("green"));
  EXPECT_EQ(p->currentSheet(), p->getSheetAtIndex(2));
  EXPECT_EQ(pixelOf(*p->getSheetAtIndex(2), 3, 3), kHalfGreen);

  // A bad index raises before anything is imported.
  const int32_t bad[] = {0, 7};
  // Index 0 is valid and comes first, so an unchanged sheet count shows that the whole list is
  // checked before the first import.
  EXPECT_THROW(p->importSheet(*other, 2, bad, Picture::kImportTiled), IAccessError);
  EXPECT_EQ(p->sheetCount(), 3u);
}

TEST_F(MergeCommandsTest, ImportLayoutsPlaceTheSource) {
  // Source pixel (x, y) is red x, green y.
  const auto coordinates = [](int32_t x, int32_t y) { return rgba(uint32_t(x), uint32_t(y), 0, 255); };
  struct Case {
    const char* name;
    ISize picture, source;
    uint8_t layout;
    IPoint at;
    PixelColor expected;
  };
  // Fitting 40 x 30 to a height of 1 leaves a width of about 40 / 30, one column, so column 5
  // shows the middle source column 20 and column 0 stays unwritten. Fitting the width to 1 shows
  // source row 15 in row 5 in the same way.
  for (const Case& c : {
           // Centring a 200 wide source on 100 columns skips (200 - 100) / 2 = 50, so column 0
           // shows 50 and column 99 shows 149. Tiling repeats every 10 pixels: 23 gives 3 and 17
           // gives 7. Stretching maps the last column and row to the last of the source, 39 and
           // 29.
           Case{"centred takes the middle", {100, 100}, {200, 100}, Picture::kImportCentred, {0, 0}, rgba(50, 0, 0, 255)},
           Case{"centred ends at column 149", {100, 100}, {200, 100}, Picture::kImportCentred, {99, 5},
                rgba(149, 5, 0, 255)},
           Case{"tiled repeats", {30, 30}, {10, 10}, Picture::kImportTiled, {23, 17}, rgba(3, 7, 0, 255)},
           Case{"stretched maps the last column", {20, 10}, {40, 30}, Picture::kImportStretched, {19, 9},
                rgba(39, 29, 0, 255)},
           Case{"stretched maps the first", {20, 10}, {40, 30}, Picture::kImportStretched, {0, 0}, rgba(0, 0, 0, 255)},
           Case{"stretched onto one column", {1, 10}, {40, 30}, Picture::kImportStretched, {0, 9},
                rgba(0, 29, 0, 255)},
           Case{"fitted to one row", {10, 1}, {40, 30}, Picture::kImportFitHeight, {5, 0}, rgba(20, 0, 0, 255)},
           Case{"fitted to one row leaves the sides", {10, 1}, {40, 30}, Picture::kImportFitHeight, {0, 0}, kUnwritten},
           Case{"fitted width on one column", {1, 10}, {40, 30}, Picture::kImportFitWidth, {0, 5},
                rgba(0, 15, 0, 255)},
       }) {
    SCOPED_TRACE(c.name);
    auto p = std::make_unique<Picture>(c.picture, 72, kColorMode8, false);
    auto s = source(c.source.width(), c.source.height(), coordinates);
    const int32_t index = 0;
    p->importSheet(*s, 1, &index, c.layout);
    ASSERT_EQ(p->sheetCount(), 2u);
    EXPECT_EQ(pixelOf(*p->currentSheet(), c.at.x(), c.at.y()), c.expected);
  }
}

TEST_F(MergeCommandsTest, ImportingFromItselfReadsThePictureAsItWas) {
  auto p = picture(6, 6);
  threeSheets(*p);
  const PictureDigest before = digestOf(*p);
  const int32_t indexes[] = {1, 2};
  // The insertions move the very sheets that the indexes name, so the indexes must be resolved
  // against the stack as it was before the first copy went in.
  p->importSheet(*p, 2, indexes, Picture::kImportStretched);
  ASSERT_EQ(p->sheetCount(), 5u);
  // Above the bottom sheet: the copy of sheet 2 first, then of sheet 1.
  EXPECT_EQ(digestOf(*p).sheets[1], before.sheets[2]);
  // Source and target have the same size, so stretching copies pixel for pixel and whole digests
  // can be compared.
  EXPECT_EQ(digestOf(*p).sheets[2], before.sheets[1]);

}

TEST_F(MergeCommandsTest, ImportedPictureIsOpaqueOverWhite) {
  auto p = picture(4, 4);
  // Only column 0 is painted; the transparent rest has to come out as opaque white.
  auto clear = source(4, 4, [](int32_t x, int32_t) { return x == 0 ? kRed : PixelColor{}; });
  p->importPicture(*clear, Picture::kImportCentred);
  EXPECT_EQ(pixelOf(*p->currentSheet(), 0, 0), kRed);
  EXPECT_EQ(pixelOf(*p->currentSheet(), 2, 2), rgba(255, 255, 255, 255));
  EXPECT_EQ(p->getSheetIndex(p->currentSheet()), 1u);
}

TEST_F(MergeCommandsTest, LinkedCompositeGoesBelowTheCurrentSheet) {
  auto p = picture(4, 4);
  threeSheets(*p);
  Sheet* current = p->getSheetAtIndex(2);
  p->setCurrentSheet(current);
  p->setLinked(p->getSheetAtIndex(1), true);
  p->setLinked(current, true);
  select(*p, IRectangle(0, 0, 2, 2));
  p->newSheetFromLinked();
  ASSERT_EQ(p->sheetCount(), 4u);
  EXPECT_EQ(p->currentSheet(), current);
  // The composite took index 2 and pushed the current sheet up to 3.
  EXPECT_EQ(p->getSheetIndex(current), 3u);
  // Blue over green where the blue sheet covers, green elsewhere; the
  // selection over it did not blank the selected corner.
  EXPECT_EQ(pixelOf(*p->getSheetAtIndex(2), 0, 0), kBlue);
  // The green sheet is half transparent, so just the green component is compared.
  EXPECT_EQ(pixelOf(*p->getSheetAtIndex(2), 3, 3).green, 255u);
}

TEST_F(MergeCommandsTest, AFullStackStopsAfterTheMessage) {
  MessageBoxResponder boxes(IMessageBox::ok);
  auto other = picture(4, 4);
  const int32_t index = 0;
  for (const Action& command :
       {Action([](Picture& p) { p.margeSheet(1, 0, Picture::kMergeNormal, true); }),
        Action([&](Picture& p) { p.importSheet(*other, 1, &index, Picture::kImportStretched); }),
        Action([&](Picture& p) { p.importSheet(*other, 1, &index, Picture::kImportCentred); }),
        Action([&](Picture& p) { p.importPicture(*other, Picture::kImportCentred); }),
        Action([](Picture& p) { p.newSheetFromLinked(); })}) {
    auto p = picture(4, 4);
    while (p->sheetCount() < 256) p->newSheet(nullptr, kRasterSheet, 1);
    // Without a linked sheet newSheetFromLinked does nothing and would never reach the limit.
    p->setLinked(p->getSheetAtIndex(0), true);
    Sheet* current = p->getSheetAtIndex(0);
    p->setCurrentSheet(current);
    // The responder counts through the whole loop, so each case compares with the number before
    // its command.
    const std::size_t shown = boxes.count();
    const PictureDigest before = digestOf(*p);
    command(*p);
    EXPECT_EQ(boxes.count(), shown + 1);
    EXPECT_EQ(digestOf(*p), before);
    EXPECT_EQ(p->currentSheet(), current);
    // A refused command must not leave a started undo step behind.
    EXPECT_EQ(p->pendingSnapshot(), nullptr);
  }
}

TEST_F(MergeCommandsTest, DisplacementMoves) {
  // The map is read as its display composite: transparent reads as 255
  // white, opaque 129 as 128.
  const PixelColor white = PixelColor{}, black = rgba(0, 0, 0, 255);
  const PixelColor grey = rgba(129, 129, 129, 255);
  struct Case {
    const char* name;
    PixelColor map;
    int32_t amountX, amountY, direction, edge;
    IPoint at;
    PixelColor expected;
  };
  // In these cases direction 1 moves horizontally, 2 vertically and 3 both ways; edge 0 wraps
  // around and edge 2 repeats the border pixel.
  for (const Case& c : {
           // White reads from the left by the amount and black from the right. Wrapping works for
           // any distance on 8 columns: from column 0, 0 - 9 = -9 gives 7, and from column 3, 3 -
           // 20 = -17 also gives 7.
           Case{"no amount keeps every pixel", white, 0, 0, 3, 2, {3, 2}, ramp(3, 2)},
           Case{"white shifts right", white, 1, 0, 1, 2, {3, 2}, ramp(2, 2)},
           Case{"clamped at the left edge", white, 1, 0, 1, 2, {0, 2}, ramp(0, 2)},
           Case{"wrapped at the left edge", white, 1, 0, 1, 0, {0, 2}, ramp(7, 2)},
           Case{"black shifts left", black, 1, 0, 1, 2, {3, 2}, ramp(4, 2)},
           Case{"black shifts down", black, 0, 1, 2, 2, {3, 2}, ramp(3, 3)},
           Case{"wrapped beyond the width", white, 9, 0, 1, 0, {0, 2}, ramp(7, 2)},
           Case{"wrapped far beyond the width", white, 20, 0, 1, 0, {3, 2}, ramp(7, 2)},
           // Grey moves by a 255th: the pixel, its left, lower and lower-left
           // neighbours are averaged.
           Case{"both ways averages four", grey, 1, 1, 3, 2, {3, 2}, rgba(25, 15, 200, 255)},
       }) {
    SCOPED_TRACE(c.name);
    auto p = picture(8, 6);
    auto map = source(8, 6, [&](int32_t, int32_t) { return c.map; });
    p->dispose(*map, c.amountX, c.amountY, c.direction, 0, c.edge);
    EXPECT_EQ(pixelOf(*p->currentSheet(), c.at.x(), c.at.y()), c.expected);
  }
}

TEST_F(MergeCommandsTest, DisplacementByItsOwnPictureReadsACopy) {
  const auto halves = [](int32_t x, int32_t y) {
    return x < 4 ? rgba(255, 255, 255, 255) : rgba(0, 0, uint32_t(y), 255);
  };
  auto self = source(8, 4, halves);
  auto twin = source(8, 4, halves);
  auto map = source(8, 4, halves);
  // The map is being overwritten while it is read. The twin uses a separate, equal map, so the
  // results differ if displaced pixels are read back as map values.
  self->dispose(*self, 2, 0, 1, 0, 0);
  twin->dispose(*map, 2, 0, 1, 0, 0);
  EXPECT_EQ(digestOf(*self), digestOf(*twin));
}
