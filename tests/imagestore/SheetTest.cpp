/*
 * Exercises a sheet as a whole: reading and writing pixels, blending, merging, colour changes,
 * flips, copies, names, records and thumbnails. The fixture creates the pools before a test body
 * and destroys them after it, so sheets must live no longer than the body. Many tests also count
 * tiles, because a place without a tile reads as transparent white and operations that change
 * nothing there should not allocate one. Stored pixels are read through pixelOf, which leaves the
 * sheet's opacity out of the alpha.
 */
#include "imagestore/Sheet.h"
#include "imagestore/HistogramRatios.h"
#include "imagestore/RgbaBitmap.h"
#include "imagestore/SheetRecord.h"
#include "platform/base/IResourceLibrary.h"

#include <sstream>
#include <string>

#include "SheetFixture.h"

namespace {
const IPoint kAt(3, 2);

// An absent tile is a null pointer; the comparison adds 1 for each tile that exists.
uint32_t presentTiles(const Sheet& sheet) {
  uint32_t n = 0;
  for (uint32_t k = 0; k < sheet.bitmap().tileCount(); ++k) n += sheet.bitmap().tile(k) != nullptr;
  return n;
}
}  // namespace

TEST_F(SheetTest, NewSheetReadsTransparentWhiteWithoutTiles) {
  Sheet sheet(ISize(100, 70), kColorMode8);
  EXPECT_EQ(pixelOf(sheet, 99, 69), bgra(255, 255, 255, 0));
  EXPECT_EQ(presentTiles(sheet), 0u);
  // Full opacity is one more than the largest sample, 256 for 8 bits, so that scaling by it leaves
  // an alpha unchanged.
  EXPECT_EQ(sheet.opacity(), 256u);
  EXPECT_FALSE(sheet.isVisible());
  EXPECT_EQ(sheet.getType(), kRasterSheet);
  EXPECT_STREQ(sheet.bitmap().name(), "RGBA");
}

TEST_F(SheetTest, OpacityScalesTheAlphaOfReads) {
  Sheet sheet(ISize(8, 8), kColorMode8);
  sheet.setPixel(kAt, bgra(1, 2, 3, 200));
  for (auto [opacity, alpha] : {std::pair{256u, 200u}, {128u, 100u}, {0u, 0u}}) {
    sheet.setOpacity(opacity);
    PixelColor c;
    // The last argument true applies the opacity: 200 * 128 / 256 = 100. The stored alpha stays
    // 200, which is why the next round can start from it again.
    sheet.getPixel(kAt, c, true);
    EXPECT_EQ(c.alpha, alpha) << opacity;
  }
  sheet.setOpacity(5000);
  EXPECT_EQ(sheet.opacity(), 256u);
}

TEST_F(SheetTest, PreserveTransparencyKeepsAlphaAndSkipsEmptyPixels) {
  Sheet sheet(ISize(130, 8), kColorMode8);
  sheet.setPreserveTransparency(true);
  sheet.setPixel(IPoint(100, 1), bgra(9, 9, 9, 255));
  EXPECT_EQ(presentTiles(sheet), 0u);
  // setPixelValue writes past the preserve flag and packs alpha into the top byte: this makes a
  // black pixel of alpha 10. The setPixel after it may then change the colour but not the alpha.
  sheet.setPixelValue(kAt, 10u << 24);
  sheet.setPixel(kAt, bgra(7, 8, 9, 255));
  EXPECT_EQ(pixelOf(sheet, 3, 2), bgra(7, 8, 9, 10));
}

TEST_F(SheetTest, SetAlphaOnAnAbsentTileKeepsTheFillColour) {
  Sheet sheet(ISize(8, 8), kColorMode8);
  // The new tile has to be filled with transparent white before the alpha goes in; a zeroed tile
  // would turn the pixel black.
  sheet.setAlpha(kAt, 77);
  EXPECT_EQ(pixelOf(sheet, 3, 2), bgra(255, 255, 255, 77));
  EXPECT_EQ(presentTiles(sheet), 1u);
}

TEST_F(SheetTest, BlendPixelByDrawMode) {
  const PixelColor opaqueBlue = bgra(255, 0, 0, 255), grey = bgra(90, 90, 90, 255), black = bgra(0, 0, 0, 255);
  struct Case {
    const char* name;
    uint8_t mode;
    PixelColor paint, base;
    // What blendPixel returns. 0 stands for a paint of alpha 0 in the normal and erase modes;
    // modes that write nothing still answer 1, so 1 does not prove a change.
    int32_t answer;
    PixelColor expected;
  };
  // Hue at half alpha first gives red 100, then mixes it with the base: 100 * 128 / 255 = 50 red
  // and 100 * 127 / 255 = 49 green. The raise modes take only the paint's alpha, as the share of
  // the way to 255: 50 + 205 * 100 / 255 = 130. Erasing leaves the colour and scales the alpha:
  // 255 * 127 / 255 = 127.
  const Case cases[] = {
      {"normal: half red over opaque blue", 0, bgra(0, 0, 255, 128), opaqueBlue, 1, bgra(127, 0, 128, 255)},
      {"normal: over a transparent base", 0, bgra(0, 0, 255, 128), bgra(0, 0, 0, 0), 1, bgra(0, 0, 255, 128)},
      {"normal: full alpha writes the paint", 0, bgra(1, 2, 3, 255), grey, 1, bgra(1, 2, 3, 255)},
      {"normal: alpha 0 does nothing", 0, bgra(1, 2, 3, 0), grey, 0, grey},
      {"hue over grey stays grey", 4, bgra(0, 0, 255, 255), grey, 1, grey},
      {"hue at half alpha", 4, bgra(0, 0, 255, 128), bgra(0, 100, 0, 255), 1, bgra(0, 49, 50, 255)},
      {"saturation of grey", 5, bgra(50, 50, 50, 255), bgra(0, 100, 0, 255), 1, bgra(100, 100, 100, 255)},
      {"colour over black", 7, bgra(0, 0, 255, 200), black, 1, black},
      {"raise red", 8, bgra(0, 0, 0, 100), bgra(0, 0, 50, 255), 1, bgra(0, 0, 130, 255)},
      {"raise red fully", 8, bgra(0, 0, 0, 255), bgra(0, 0, 50, 255), 1, bgra(0, 0, 255, 255)},
      {"raise green", 9, bgra(0, 0, 0, 100), bgra(0, 50, 0, 255), 1, bgra(0, 130, 0, 255)},
      {"raise blue", 10, bgra(0, 0, 0, 100), bgra(50, 0, 0, 255), 1, bgra(130, 0, 0, 255)},
      {"set writes even a transparent paint", 254, bgra(4, 5, 6, 0), grey, 1, bgra(4, 5, 6, 0)},
      {"erase half", 255, bgra(0, 0, 0, 128), grey, 1, bgra(90, 90, 90, 127)},
      {"erase fully", 255, bgra(0, 0, 0, 255), grey, 1, bgra(90, 90, 90, 0)},
      {"erase with alpha 0", 255, bgra(0, 0, 0, 0), grey, 0, grey},
      {"mode 1 writes nothing", 1, bgra(1, 1, 1, 255), grey, 1, grey},
      {"mode 6 writes nothing", 6, bgra(1, 1, 1, 255), grey, 1, grey},
      {"mode 11 writes nothing", 11, bgra(1, 1, 1, 255), grey, 1, grey},
      {"mode 253 writes nothing", 253, bgra(1, 1, 1, 255), grey, 1, grey},
  };
  for (const Case& c : cases) {
    Sheet sheet(ISize(8, 8), kColorMode8);
    // The stored pixel and the base handed to blendPixel agree, as they would for a caller that
    // has just read the pixel.
    sheet.setPixel(kAt, c.base);
    EXPECT_EQ(sheet.blendPixel(kAt, c.paint, c.base, c.mode), c.answer) << c.name;
    EXPECT_EQ(pixelOf(sheet, 3, 2), c.expected) << c.name;
  }
}

TEST_F(SheetTest, ColourModesNeverTouchTransparentPixelsOrAlpha) {
  for (uint8_t mode : {4, 5, 7, 8, 9, 10}) {
    Sheet sheet(ISize(70, 8), kColorMode8);
    const PixelColor base = bgra(0, 100, 0, 40);
    sheet.setPixel(kAt, base);
    sheet.blendPixel(kAt, bgra(0, 0, 255, 255), base, mode);
    EXPECT_EQ(pixelOf(sheet, 3, 2).alpha, 40u) << int(mode);
    // Keeping the alpha in these modes must not leave the sheet's own flag switched on.
    EXPECT_FALSE(sheet.preservesTransparency());
    sheet.blendPixel(IPoint(66, 1), bgra(0, 0, 255, 255), bgra(255, 255, 255, 0), mode);
    EXPECT_EQ(presentTiles(sheet), 1u) << int(mode);  // the empty tile was not created
  }
}

TEST_F(SheetTest, NormalModeFollowsTheSheetsPreserveFlag) {
  Sheet sheet(ISize(70, 8), kColorMode8);
  sheet.setPixel(kAt, bgra(0, 0, 0, 30));
  sheet.setPreserveTransparency(true);
  sheet.blendPixel(kAt, bgra(1, 2, 3, 255), bgra(0, 0, 0, 30), 0);
  EXPECT_EQ(pixelOf(sheet, 3, 2), bgra(1, 2, 3, 30));
  // Paint at full alpha would normally just be written; with the flag set, the empty second tile
  // must stay absent.
  sheet.blendPixel(IPoint(66, 1), bgra(1, 2, 3, 255), bgra(0, 0, 0, 0), 0);
  EXPECT_EQ(presentTiles(sheet), 1u);
}

TEST_F(SheetTest, SixteenBitSheetComposesWithoutOverflow) {
  Sheet sheet(ISize(8, 8), kColorMode16);
  EXPECT_EQ(sheet.maxValue(), 65535u);
  EXPECT_EQ(sheet.opacity(), 65536u);
  // Products of three samples reach 2.8e14 here.
  const PixelColor base = bgra(200, 0, 0, 200);
  sheet.setPixel(kAt, base);
  sheet.blendPixel(kAt, bgra(0, 0, 200, 30000), base, 0);
  const PixelColor c = pixelOf(sheet, 3, 2);
  // The joint alpha is 30000 + 200 - 30000 * 200 / 65535, about 30108. Red is 200 * 30000 / 30108
  // = 199, and the blue share is about 0.7, cut to 0.
  EXPECT_EQ(c.red, 199u);
  EXPECT_EQ(c.blue, 0u);
}

TEST_F(SheetTest, MergeModes) {
  // The sheets differ in width on purpose: the merge has to keep to the pixels both have.
  Sheet self(ISize(1, 1), kColorMode8), other(ISize(2, 1), kColorMode8);
  self.setPixel(IPoint(0, 0), bgra(255, 0, 0, 255));
  other.setPixel(IPoint(0, 0), bgra(0, 0, 255, 128));
  self.mergeOver(other);
  EXPECT_EQ(pixelOf(self, 0, 0), bgra(127, 0, 128, 255));

  Sheet faded(ISize(2, 1), kColorMode8);
  faded.setPixel(IPoint(1, 0), bgra(10, 20, 30, 200));
  faded.setOpacity(128);
  // At (1, 0) the other sheet is transparent, so only the opacity acts: 200 * 128 / 256 = 100.
  // Resetting the opacity to 256 afterwards keeps it from being applied twice.
  faded.mergeOver(other);
  EXPECT_EQ(pixelOf(faded, 1, 0), bgra(10, 20, 30, 100));  // opacity moved into the alpha
  EXPECT_EQ(faded.opacity(), 256u);

  Sheet under(ISize(1, 1), kColorMode8);
  under.setPixel(IPoint(0, 0), bgra(0, 0, 255, 128));
  Sheet blue(ISize(1, 1), kColorMode8);
  blue.setPixel(IPoint(0, 0), bgra(255, 0, 0, 255));
  // Here the receiver lies on top, so half red over opaque blue gives the same result as mergeOver
  // with the roles exchanged.
  under.mergeUnder(blue);
  EXPECT_EQ(pixelOf(under, 0, 0), bgra(127, 0, 128, 255));

  Sheet t(ISize(2, 1), kColorMode8), o(ISize(2, 1), kColorMode8);
  t.setPixel(IPoint(0, 0), bgra(100, 250, 0, 200));
  t.setPixel(IPoint(1, 0), bgra(5, 5, 5, 5));
  o.setPixel(IPoint(0, 0), bgra(100, 100, 0, 200));
  // Adding raises the alpha from 200 to 255 although the flag is set, and the flag must still be
  // set afterwards.
  t.setPreserveTransparency(true);
  t.mergeAdd(o);
  EXPECT_EQ(pixelOf(t, 0, 0), bgra(178, 255, 0, 255));
  EXPECT_EQ(pixelOf(t, 1, 0), bgra(5, 5, 5, 5));  // other transparent: skipped
  EXPECT_TRUE(t.preservesTransparency());
  t.mergeSubtract(o);
  EXPECT_EQ(pixelOf(t, 0, 0).alpha, 255u);
  t.mergeMultiply(o);
  EXPECT_EQ(pixelOf(t, 0, 0).alpha, 255u);
}

TEST_F(SheetTest, ColourOperationsOnASmallFixture) {
  // Two tiles across; the right one stays absent.
  auto fixture = [] {
    auto* sheet = new Sheet(ISize(100, 3), kColorMode8);
    sheet->setPixel(IPoint(0, 0), bgra(100, 100, 100, 255));
    sheet->setPixel(IPoint(1, 0), bgra(0, 0, 255, 9));
    sheet->setPixel(IPoint(2, 0), bgra(1, 2, 3, 0));
    return sheet;
  };
  struct Case {
    const char* name;
    void (*run)(Sheet&);
    PixelColor p0, p1, p2;
    uint32_t tiles;
  };
  // Brightness and contrast work on the HSV value, not on single channels: 20 percent adds 51, so
  // 100 becomes 151, while pure red is already at the top and gains no blue or green. The first
  // four leave alpha 0 pixels and absent tiles alone. Invert does not: white must become black
  // even where it is transparent, so the second tile is created.
  const Case cases[] = {
      {"brightness", [](Sheet& s) { s.changeBrightness(20); }, bgra(151, 151, 151, 255), bgra(0, 0, 255, 9),
       bgra(1, 2, 3, 0), 1},
      {"contrast", [](Sheet& s) { s.changeContrast(-100); }, bgra(127, 127, 127, 255), bgra(0, 0, 127, 9),
       bgra(1, 2, 3, 0), 1},
      {"saturation", [](Sheet& s) { s.changeSaturation(-100); }, bgra(100, 100, 100, 255),
       bgra(255, 255, 255, 9), bgra(1, 2, 3, 0), 1},
      {"hue", [](Sheet& s) { s.changeHue(3.14159265); }, bgra(100, 100, 100, 255), bgra(255, 254, 0, 9),
       bgra(1, 2, 3, 0), 1},
      {"invert", [](Sheet& s) { s.invert(); }, bgra(155, 155, 155, 255), bgra(255, 255, 0, 9),
       bgra(254, 253, 252, 0), 2},
  };
  for (const Case& c : cases) {
    // The fixture returns a raw pointer that is owned from here on; a fresh sheet per case keeps
    // one operation from feeding the next.
    std::unique_ptr<Sheet> sheet(fixture());
    c.run(*sheet);
    EXPECT_EQ(pixelOf(*sheet, 0, 0), c.p0) << c.name;
    EXPECT_EQ(pixelOf(*sheet, 1, 0), c.p1) << c.name;
    EXPECT_EQ(pixelOf(*sheet, 2, 0), c.p2) << c.name;
    EXPECT_EQ(presentTiles(*sheet), c.tiles) << c.name;
  }
}

TEST_F(SheetTest, InvertOfANewSheetCreatesEveryTileAndTwiceRestores) {
  Sheet sheet(ISize(200, 130), kColorMode8);
  sheet.invert();
  EXPECT_EQ(presentTiles(sheet), sheet.bitmap().tileCount());
  // White with alpha 0 inverts to black with alpha 0, which packs to 0; the alpha itself is not
  // inverted.
  EXPECT_EQ(sheet.getPixelValue(IPoint(199, 129)), 0u);
  sheet.invert();
  sheet.setPixel(kAt, bgra(1, 2, 3, 4));
  sheet.invert();
  sheet.invert();
  EXPECT_EQ(pixelOf(sheet, 3, 2), bgra(1, 2, 3, 4));
  EXPECT_EQ(pixelOf(sheet, 150, 100), bgra(255, 255, 255, 0));
}

TEST_F(SheetTest, EqualizeWithAnEmptyHistogramLeavesThePixels) {
  // With a total of 0 the ratios say nothing about the pixels, so equalize must not map colours
  // through them.
  struct Empty final : HistogramRatios {
    uint32_t getTotal() const override { return 0; }
    long double getZeroRatio() const override { return 0; }
    long double getCumulativeRatio(uint32_t) const override { return 0; }
  };
  Sheet sheet(ISize(4, 4), kColorMode8);
  sheet.setPixel(kAt, bgra(10, 20, 30, 255));
  sheet.equalize(Empty());
  EXPECT_EQ(pixelOf(sheet, 3, 2), bgra(10, 20, 30, 255));
}

TEST_F(SheetTest, FlipsMirrorAndTwiceRestore) {
  // An odd width of 67 sends column x to 66 - x, so column 33 maps to itself and must survive the
  // exchange.
  Sheet sheet(ISize(67, 3), kColorMode8);
  sheet.setPixel(IPoint(0, 0), bgra(1, 1, 1, 1));
  sheet.setPixel(IPoint(33, 2), bgra(2, 2, 2, 2));  // the middle column
  sheet.flipHorizontal();
  EXPECT_EQ(pixelOf(sheet, 66, 0), bgra(1, 1, 1, 1));
  EXPECT_EQ(pixelOf(sheet, 0, 0), bgra(255, 255, 255, 0));
  EXPECT_EQ(pixelOf(sheet, 33, 2), bgra(2, 2, 2, 2));
  sheet.flipVertical();
  EXPECT_EQ(pixelOf(sheet, 66, 2), bgra(1, 1, 1, 1));
  EXPECT_EQ(pixelOf(sheet, 33, 0), bgra(2, 2, 2, 2));
  sheet.flipVertical();
  sheet.flipHorizontal();
  EXPECT_EQ(pixelOf(sheet, 0, 0), bgra(1, 1, 1, 1));

  Sheet thin(ISize(1, 5), kColorMode8);
  thin.flipHorizontal();
  // A single column has no partner to swap with, so no tile may appear.
  EXPECT_EQ(presentTiles(thin), 0u);
}

TEST_F(SheetTest, CloneIsIndependent) {
  Sheet sheet(ISize(8, 8), kColorMode8);
  sheet.setPixel(kAt, bgra(1, 2, 3, 4));
  // clone hands over a new sheet that the caller must delete.
  std::unique_ptr<Sheet> copy(sheet.clone());
  copy->setPixel(kAt, bgra(9, 9, 9, 9));
  EXPECT_EQ(pixelOf(sheet, 3, 2), bgra(1, 2, 3, 4));
  EXPECT_EQ(pixelOf(*copy, 3, 2), bgra(9, 9, 9, 9));
}

TEST_F(SheetTest, CopyFromCentresTheSource) {
  Sheet source(ISize(10, 10), kColorMode8);
  source.setPixel(IPoint(4, 4), bgra(1, 2, 3, 255));
  source.setName("Quelle", true);
  Sheet sheet(ISize(4, 4), kColorMode8);
  // The point is the source position that lands on (0, 0): (10 - 4) / 2 = 3, so source (4, 4)
  // arrives at (1, 1). The name comes along with the pixels.
  sheet.copyFrom(source, IPoint(3, 3));
  EXPECT_EQ(pixelOf(sheet, 1, 1), bgra(1, 2, 3, 255));
  EXPECT_STREQ(sheet.rawName(), "Quelle");

  Sheet larger(ISize(12, 12), kColorMode8);
  larger.setPixel(IPoint(0, 0), bgra(7, 7, 7, 7));
  // A larger target gives a negative point, (10 - 12) / 2 = -1, and leaves a border the source
  // does not reach.
  larger.copyFrom(source, IPoint(-1, -1));
  EXPECT_EQ(pixelOf(larger, 0, 0), bgra(7, 7, 7, 7));  // not covered: kept
  EXPECT_EQ(pixelOf(larger, 5, 5), bgra(1, 2, 3, 255));
}

TEST_F(SheetTest, DefaultNameIsThePrefixAndTheNumber) {
  // The prefix comes from the resource library, so it must be set before the numbered constructor
  // runs.
  setUserResourceLibrary(IString(VELMORA_BIN_DIR) + "/lang/en_us/VLRes.dll");
  Sheet sheet(7, ISize(4, 4), kColorMode8);
  EXPECT_STREQ(sheet.rawName(), "Sheet 7");
  EXPECT_TRUE(sheet.isVisible());

  // A prefix too long for the 96-byte buffer is cut so that the number fits,
  // and never inside a character.
  char name[Sheet::kDefaultNameBytes];
  Sheet::formatDefaultName(std::string(200, 'p').c_str(), 123, name);
  // 92 bytes of prefix, 3 digits and the closing zero fill the 96 bytes exactly.
  EXPECT_EQ(std::string(name), std::string(92, 'p') + "123");
  Sheet::formatDefaultName((std::string(91, 'p') + "\xc3\xa9\xc3\xa9").c_str(), -5, name);
  // "-5" leaves 93 bytes for the prefix: 91 letters and one two-byte character.
  EXPECT_EQ(std::string(name), std::string(91, 'p') + "\xc3\xa9-5");
  Sheet::formatDefaultName((std::string(90, 'p') + "\xc3\xa9\xc3\xa9").c_str(), -5, name);
  // Here the second character would begin at byte 92 and be split, so it is dropped whole and one
  // byte stays unused.
  EXPECT_EQ(std::string(name), std::string(90, 'p') + "\xc3\xa9-5");
}

TEST_F(SheetTest, RecordRoundTrip) {
  Sheet sheet(ISize(70, 5), kColorMode8);
  sheet.setName("Ebene \xc3\xa9", true);
  sheet.setOpacity(128);
  sheet.setVisible(true);
  sheet.setPixel(IPoint(69, 4), bgra(1, 2, 3, 4));
  sheet.setPixel(IPoint(0, 0), bgra(50, 60, 70, 0));  // colour of alpha 0 is not kept
  // Set after the pixels, since with the flag on setPixel would skip these still transparent
  // places.
  sheet.setPreserveTransparency(true);
  std::stringstream file;
  sheet.save(file, true);
  EXPECT_EQ(file.str().size() > SheetRecord::kCurrentSize, true);

  Sheet back;
  int32_t linked = 0;
  back.load(file, "050000", false, linked);
  EXPECT_EQ(linked, 1);
  EXPECT_EQ(back.size(), sheet.size());
  EXPECT_EQ(back.opacity(), 128u);
  EXPECT_TRUE(back.isVisible());
  EXPECT_TRUE(back.preservesTransparency());
  EXPECT_STREQ(back.rawName(), "Ebene \xc3\xa9");
  EXPECT_EQ(pixelOf(back, 69, 4), bgra(1, 2, 3, 4));
  EXPECT_EQ(pixelOf(back, 0, 0), bgra(255, 255, 255, 0));
}

TEST_F(SheetTest, AllTransparentSheetIsStoredWithoutTiles) {
  Sheet sheet(ISize(64, 64), kColorMode8);
  sheet.setPixel(kAt, bgra(1, 2, 3, 0));
  std::stringstream file;
  sheet.save(file, false);
  Sheet back;
  // Starts at a value that is neither answer, which shows that load writes it even for an unlinked
  // sheet.
  int32_t linked = 7;
  back.load(file, "050000", false, linked);
  EXPECT_EQ(linked, 0);
  EXPECT_EQ(presentTiles(back), 0u);
}

namespace {
// A hand-made older record followed by the block of `pixels`.
std::string olderFile(const std::string& record, const Sheet& pixels) {
  // The pixel block is written by the current saveBitmap; only the record in front of it is of an
  // older layout.
  std::stringstream block;
  pixels.bitmap().saveBitmap(block);
  return record + block.str();
}
}  // namespace

TEST_F(SheetTest, OlderRecordsAndAnOverlargeOpacity) {
  Sheet pixels(ISize(3, 2), kColorMode8);
  pixels.setPixel(IPoint(2, 1), bgra(9, 8, 7, 255));

  // Width, height, opacity, a name field of 512 bytes, visibility and flags. In the flags 1 is
  // preserve transparency and 2 is linked, so 3 sets both. The name starts after three 4-byte
  // fields, at byte 12.
  std::string middle = le32(3) + le32(2) + le32(900) + std::string(512, '\0') + le32(1) + le32(3);
  middle[12] = 'M';
  std::stringstream one(olderFile(middle, pixels));
  Sheet a;
  int32_t linked = 0;
  a.load(one, "040000", true, linked);
  EXPECT_EQ(a.opacity(), 256u);  // clamped
  EXPECT_TRUE(a.preservesTransparency());
  EXPECT_EQ(linked, 1);
  EXPECT_STREQ(a.rawName(), "M");
  EXPECT_EQ(pixelOf(a, 2, 1), bgra(9, 8, 7, 255));

  // The oldest layout has only 32 bytes for the name, chosen by the false passed to load. All 32
  // are used without a closing zero, so load has to end the string itself.
  std::string oldest = le32(3) + le32(2) + le32(64) + std::string(32, 'n') + le32(0) + le32(2);
  std::stringstream two(olderFile(oldest, pixels));
  Sheet b;
  b.load(two, "040000", false, linked);
  EXPECT_EQ(b.opacity(), 64u);
  EXPECT_FALSE(b.isVisible());
  EXPECT_FALSE(b.preservesTransparency());
  EXPECT_EQ(linked, 1);
  EXPECT_EQ(std::string(b.rawName()), std::string(32, 'n'));
  EXPECT_EQ(pixelOf(b, 2, 1), bgra(9, 8, 7, 255));
}

TEST_F(SheetTest, RecordWhoseSizeDisagreesWithItsBlockIsRefused) {
  Sheet pixels(ISize(3, 2), kColorMode8);
  // The record claims 300 x 200 while the block holds 3 x 2; accepting it would leave a sheet
  // whose size does not match its pixels.
  std::string record = le32(300) + le32(200) + le32(256) + std::string(512, '\0') + le32(1) + le32(0);
  std::stringstream file(olderFile(record, pixels));
  Sheet sheet;
  int32_t linked = 0;
  EXPECT_THROW(sheet.load(file, "040000", true, linked), IAccessError);
}

TEST_F(SheetTest, ThumbnailOfAWideSheetIsCentredAndSampled) {
  Sheet sheet(ISize(400, 100), kColorMode8);
  // Blue is x / 2 so that column 399 still fits into 8 bits.
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 400; ++x) sheet.setPixel(IPoint(x, y), bgra(uint32_t(x / 2), uint32_t(y), 0, 255));
  sheet.makeThumbnail();
  // 400 x 100 shrinks by 10 to 40 x 10, centred from row (40 - 10) / 2 = 15 to row 24. One source
  // pixel is taken per step: averaging the last cell would give a blue above 195.
  const ColorBitmap& t = *sheet.getThumbnail();
  EXPECT_EQ(thumbnailPixel(t, 0, 14), bgra(255, 255, 255, 0));  // outside the block: white
  EXPECT_EQ(thumbnailPixel(t, 0, 15), bgra(0, 0, 0, 0));        // source (0, 0)
  EXPECT_EQ(thumbnailPixel(t, 39, 24), bgra(195, 90, 0, 0));    // source (390, 90)
  EXPECT_EQ(thumbnailPixel(t, 5, 25), bgra(255, 255, 255, 0));
}

TEST_F(SheetTest, ThumbnailRepeatsSmallSheetsAndLaysTransparencyOverWhite) {
  Sheet sheet(ISize(20, 20), kColorMode8);
  sheet.setPixel(IPoint(3, 4), bgra(0, 0, 255, 255));
  sheet.setPixel(IPoint(5, 5), bgra(0, 0, 0, 128));
  sheet.makeThumbnail();
  // The reference is used again after the second makeThumbnail, so that call must redraw the same
  // bitmap and not replace it.
  const ColorBitmap& t = *sheet.getThumbnail();
  for (auto [x, y] : {std::pair{6, 8}, {7, 8}, {6, 9}, {7, 9}}) EXPECT_EQ(thumbnailPixel(t, x, y), bgra(0, 0, 255, 0));
  // Source (5, 5) doubled; black at alpha 128 leaves 255 * 127 / 255 = 127 of the white.
  EXPECT_EQ(thumbnailPixel(t, 10, 10), bgra(127, 127, 127, 0));
  EXPECT_EQ(thumbnailPixel(t, 0, 0), bgra(255, 255, 255, 0));  // alpha 0 over white

  // The thumbnail honours the opacity, so at 0 even the opaque red pixel shows white.
  sheet.setOpacity(0);
  sheet.makeThumbnail();
  EXPECT_EQ(thumbnailPixel(t, 6, 8), bgra(255, 255, 255, 0));
}
