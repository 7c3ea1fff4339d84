/*
 * Checks the selection by colour: a click fills outwards from its pixel, and the resulting
 * selection mask is compared with the expected one. Pictures are written as rows of text, which
 * `paint` turns into pixels; `connected` works out the region from the same rows with a plain
 * search, and maskRows gives the mask in the same form, so the two compare as text. Text rows run
 * from the top while y counts from the bottom, so the helpers flip the rows. Wands read their
 * settings when made and write them back when destroyed, so tests of the fill set the fields they
 * depend on.
 */
#include "tools/MagicWindSelector.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/IFrameWindow.h"
#include "tests/tools/SelectionFixture.h"

namespace {

// A dot, like any character not listed, is opaque white, and a space is fully transparent. The two
// differ in the sheet but look alike once laid over white.
PixelColor colourOf(char c) {
  switch (c) {
    case '#': return rgba(0, 0, 0, 255);
    case 'r': return rgba(255, 0, 0, 255);
    case 'g': return rgba(0, 255, 0, 255);
    case 'b': return rgba(0, 0, 255, 255);
    case ' ': return rgba(0, 0, 0, 0);
    default: return rgba(255, 255, 255, 255);
  }
}

// Rows of text from the top, a character a pixel, into the current sheet;
// the display follows.
void paint(Picture& picture, const std::vector<std::string>& rows) {
  // The first text row lands on the highest y: with 4 rows, row 0 goes to y = 3 and row 3 to y =
  // 0.
  const int32_t h = int32_t(rows.size());
  for (int32_t j = 0; j < h; ++j)
    for (int32_t x = 0; x < int32_t(rows[std::size_t(j)].size()); ++x)
      picture.setCurrentPixel(IPoint(x, h - 1 - j), colourOf(rows[std::size_t(j)][std::size_t(x)]));
  picture.refreshAll(nullptr);
}

// The size comes from the number of rows and the length of the first one, so the rows have to be
// equally long and there must be at least one.
std::unique_ptr<Picture> pictureOf(const std::vector<std::string>& rows, ColorMode mode = kColorMode8) {
  auto p = std::make_unique<Picture>(ISize(int32_t(rows[0].size()), int32_t(rows.size())), 72, mode, false);
  paint(*p, rows);
  return p;
}

// The cells of `rows` with the seed's character 4-connected to it, as
// maskRows shows them.
std::vector<std::string> connected(const std::vector<std::string>& rows, IPoint seed) {
  // Deliberately a cell-by-cell search with a queue, unlike the wand's fill in 64-cell units, so
  // that the two are unlikely to share a mistake.
  const int32_t h = int32_t(rows.size()), w = int32_t(rows[0].size());
  auto at = [&](int32_t x, int32_t y) { return rows[std::size_t(h - 1 - y)][std::size_t(x)]; };
  std::vector<std::string> out(rows.size(), std::string(std::size_t(w), '.'));
  // The seed must lie inside the rows, as this lookup isn't checked.
  const char wanted = at(seed.x(), seed.y());
  std::deque<IPoint> open{seed};
  while (!open.empty()) {
    const IPoint p = open.front();
    open.pop_front();
    // The bounds come first: `at` would read outside the strings for a neighbour beyond the edge.
    if (p.x() < 0 || p.y() < 0 || p.x() >= w || p.y() >= h || at(p.x(), p.y()) != wanted) continue;
    char& mark = out[std::size_t(h - 1 - p.y())][std::size_t(p.x())];
    // A cell can be queued by several neighbours. Dropping it when already marked is what makes
    // the loop end.
    if (mark == '#') continue;
    mark = '#';
    // Neighbours go in unchecked and are sorted out when taken from the queue. The four steps
    // leave out the diagonals.
    for (IPoint d : {IPoint(1, 0), IPoint(-1, 0), IPoint(0, 1), IPoint(0, -1)}) open.push_back(p + d);
  }
  return out;
}

class MagicWindSelectorTest : public SelectionTest {
protected:
  // A plain fill from the current paint target.
  std::unique_ptr<MagicWindSelector> plainWand(uint8_t mode = MagicWindSelector::rgb, int32_t range = 26) {
    // The new wand has just read the settings, so the four fields are overwritten to make the
    // result independent of what is stored.
    auto wand = std::make_unique<MagicWindSelector>();
    wand->antiAlias = 0;
    // Source 2 is the current sheet laid over white, which needs no refreshed display.
    wand->selectTarget = 2;
    wand->selectColor = mode;
    wand->colorRange = range;
    return wand;
  }
  static void click(Picture& picture, Tool& tool, IPoint at, int32_t flags = 0) {
    // The selection is made by the release, so both steps carry the same place and flags.
    gesture(picture, tool, {{Step::down, at, flags}, {Step::up, at, flags}});
  }
};

TEST_F(MagicWindSelectorTest, EachModeComparesItsChannelsWithTheTolerance) {
  using W = MagicWindSelector;
  struct Case {
    const char* name;
    uint8_t mode;
    int32_t range;
    PixelColor seed, other;
    bool selected;
  };
  // The tolerance includes its limit: with 26 around 100, 74 and 126 pass while 73 and 127 fail.
  // Saturation behaves as if 26 meant 26 / 255 = 0.102: a drop of 20 / 255 = 0.078 passes and one
  // of 30 / 255 = 0.118 doesn't. The channels a mode leaves out are set far apart in many rows, to
  // show that they have no say.
  const Case cases[] = {
      {"rgb within", W::rgb, 26, rgba(100, 100, 100, 255), rgba(126, 74, 100, 255), true},
      {"rgb red beyond", W::rgb, 26, rgba(100, 100, 100, 255), rgba(127, 100, 100, 255), false},
      {"rgb range 0, same", W::rgb, 0, rgba(100, 100, 100, 255), rgba(100, 100, 100, 255), true},
      {"rgb range 0, one off", W::rgb, 0, rgba(100, 100, 100, 255), rgba(100, 101, 100, 255), false},
      {"red alone", W::red, 26, rgba(100, 0, 0, 255), rgba(74, 255, 255, 255), true},
      {"red below", W::red, 26, rgba(100, 0, 0, 255), rgba(73, 0, 0, 255), false},
      {"green alone", W::green, 26, rgba(0, 100, 0, 255), rgba(255, 126, 0, 255), true},
      {"green beyond", W::green, 26, rgba(0, 100, 0, 255), rgba(0, 127, 0, 255), false},
      {"blue alone", W::blue, 26, rgba(0, 0, 250, 255), rgba(9, 9, 255, 255), true},
      {"blue below", W::blue, 26, rgba(0, 0, 250, 255), rgba(0, 0, 223, 255), false},
      {"red and green", W::redGreen, 26, rgba(100, 100, 0, 255), rgba(120, 80, 255, 255), true},
      {"red and green, green beyond", W::redGreen, 26, rgba(100, 100, 0, 255), rgba(120, 130, 0, 255), false},
      {"red and blue", W::redBlue, 26, rgba(100, 0, 100, 255), rgba(90, 255, 110, 255), true},
      {"red and blue, blue beyond", W::redBlue, 26, rgba(100, 0, 100, 255), rgba(90, 0, 140, 255), false},
      {"green and blue", W::greenBlue, 26, rgba(0, 100, 100, 255), rgba(255, 110, 90, 255), true},
      {"green and blue, green below", W::greenBlue, 26, rgba(0, 100, 100, 255), rgba(0, 60, 100, 255), false},
      {"hsv within", W::hsv, 26, rgba(255, 0, 0, 255), rgba(255, 20, 20, 255), true},
      {"hsv saturation below", W::hsv, 26, rgba(255, 0, 0, 255), rgba(255, 30, 30, 255), false},
      {"hsv value below", W::hsv, 26, rgba(255, 0, 0, 255), rgba(220, 0, 0, 255), false},
      // Seed hue 0.0986: the window wraps past 0 and holds hues just
      // below 2 pi.
      {"hue wrapping below 0", W::hue, 26, rgba(255, 24, 0, 255), rgba(255, 0, 24, 255), true},
      {"hue within", W::hue, 26, rgba(255, 24, 0, 255), rgba(255, 170, 0, 255), true},
      {"hue beyond", W::hue, 26, rgba(255, 24, 0, 255), rgba(255, 243, 0, 255), false},
      {"hue: 127 leaves the far side out", W::hue, 127, rgba(255, 0, 0, 255), rgba(0, 255, 255, 255), false},
      {"hue: 128 spans the circle", W::hue, 128, rgba(255, 0, 0, 255), rgba(0, 255, 255, 255), true},
      {"saturation alone", W::saturation, 26, rgba(200, 100, 100, 255), rgba(100, 55, 55, 255), true},
      {"saturation below", W::saturation, 26, rgba(200, 100, 100, 255), rgba(100, 75, 75, 255), false},
      {"value alone", W::value, 26, rgba(100, 0, 0, 255), rgba(0, 0, 126, 255), true},
      {"value beyond", W::value, 26, rgba(100, 0, 0, 255), rgba(127, 127, 127, 255), false},
      {"hue and saturation", W::hueSaturation, 26, rgba(255, 0, 0, 255), rgba(128, 0, 0, 255), true},
      {"hue and saturation, pale", W::hueSaturation, 26, rgba(255, 0, 0, 255), rgba(255, 128, 128, 255), false},
      {"hue and value", W::hueValue, 26, rgba(255, 0, 0, 255), rgba(255, 128, 128, 255), true},
      {"hue and value, other hue", W::hueValue, 26, rgba(255, 0, 0, 255), rgba(0, 255, 0, 255), false},
      {"saturation and value", W::saturationValue, 26, rgba(255, 0, 0, 255), rgba(0, 0, 255, 255), true},
      {"saturation and value, dark", W::saturationValue, 26, rgba(255, 0, 0, 255), rgba(128, 0, 0, 255), false},
      {"an unknown mode passes all", 14, 0, rgba(0, 0, 0, 255), rgba(255, 255, 255, 255), true},
  };
  for (const Case& c : cases) {
    // Two neighbouring pixels are enough: the click is on the left one, so the right one is
    // selected exactly if its colour passes the comparison.
    auto p = blankPicture(2, 1);
    p->setCurrentPixel(IPoint(0, 0), c.seed);
    p->setCurrentPixel(IPoint(1, 0), c.other);
    auto wand = plainWand(c.mode, c.range);
    click(*p, *wand, {0, 0});
    EXPECT_EQ(p->getMaskValue(IPoint(0, 0)), 255u) << c.name;
    EXPECT_EQ(p->getMaskValue(IPoint(1, 0)), c.selected ? 255u : 0u) << c.name;
  }
}

TEST_F(MagicWindSelectorTest, TheFillReachesEveryFourConnectedCellAndNoDiagonal) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    IPoint seed;
  };
  // Walls and corridors are both one cell wide and wind into each other, so a fill has to turn
  // back in all four directions to reach the end.
  const std::vector<std::string> spiral = {
      "#########", "........#", "#######.#", "#.....#.#", "#.###.#.#",
      "#.#...#.#", "#.#####.#", "#.......#", "#########",
  };
  // Seeds count y from the bottom: (4, 3) in the spiral's 9 rows is text row 8 - 3 = 5. In the
  // last case (1, 2) is a dot whose four neighbours are all '#', with dots at three of its
  // corners, so the region is that single cell.
  std::vector<Case> cases = {
      {"spiral of walls", spiral, {0, 0}},
      {"spiral of corridors, from outside", spiral, {0, 7}},
      {"spiral of corridors, from the middle", spiral, {4, 3}},
      {"U opening upwards, seed in its bar", {"#.#.#.#", "#.#.#.#", "#.#.#.#", "#######", "......."}, {3, 1}},
      {"U opening downwards, seed in its bar", {".......", "#######", "#.#.#.#", "#.#.#.#", "#.#.#.#"}, {3, 3}},
      {"snake", {"#######", "#......", "#######", "......#", "#######", "#......", "#######"}, {0, 0}},
      {"diagonals do not connect", {"##.#", "#.##", ".#.#", "####"}, {1, 2}},
  };
  // Rows wider than 64 cells, the fill's unit: runs that cross a 64-cell
  // boundary, and a last column inside a unit or at its end.
  for (const int32_t width : {150, 128}) {
    // 150 cells are two units of 64 and 22 more, so the last column falls inside a unit; 128 are
    // exactly two, so it falls on a unit's end.
    std::vector<std::string> noise(37, std::string(std::size_t(width), '.'));
    // A fixed start value gives the same noise in each run, so a failure can be repeated.
    uint32_t state = 12345;
    for (std::string& row : noise)
      for (char& cell : row) {
        // The unsigned product wraps at 2^32, as the generator needs. The value is taken from bit
        // 16 upwards because the low bits of such a generator repeat after a short period.
        state = state * 1103515245u + 12345u;
        // Three cells in ten become walls on average, which leaves winding regions with many
        // holes.
        if ((state >> 16) % 10 < 3) cell = '#';
      }
    // Two opposite corners, and columns 63 and 64, the cells on either side of a unit's boundary.
    // A seed may fall on a wall as well; `connected` then follows the walls.
    for (const IPoint seed : {IPoint(0, 0), IPoint(width - 1, 36), IPoint(64, 18), IPoint(63, 5)})
      cases.push_back({"noise wider than 64 cells", noise, seed});
  }
  for (const Case& c : cases) {
    auto p = pictureOf(c.rows);
    // With a range of 0 the wand joins equal colours alone, which is what `connected` does with
    // equal characters.
    auto wand = plainWand(MagicWindSelector::rgb, 0);
    click(*p, *wand, c.seed);
    EXPECT_EQ(maskRows(*p), connected(c.rows, c.seed)) << c.name << " from " << c.seed.x() << "," << c.seed.y();
  }
}

// Corridors 300 cells long joined at alternate ends: each row's run is
// reached at one end and grows across five 64-cell words to the other;
// pillars hang into the corridors and pockets open off them from above
// and below.
TEST_F(MagicWindSelectorTest, RunsGrowAcrossManyWordsBothWays) {
  const int32_t width = 300;
  std::vector<std::string> rows;
  for (int32_t k = 0; k < 6; ++k) {
    std::string corridor(width, '.'), wall(width, '#');
    // For odd k the corridor gets '#' at 37, 98, 159, 220 and 281; for even k the dots are already
    // there.
    for (int32_t x = 37; x < width; x += 61) corridor[std::size_t(x)] = k % 2 ? '#' : '.';
    // The joint is on the right after an even corridor and on the left after an odd one, so a fill
    // has to run the whole width before it can go on.
    wall[std::size_t(k % 2 ? 0 : width - 1)] = '.';
    // A wall is one row high, so such a gap also opens onto the row below it. The start shifts by
    // 13 with k, which puts the gaps of successive walls in different bits of their words.
    for (int32_t x = 20 + 13 * k; x < width - 2; x += 97) wall[std::size_t(x)] = '.';  // pockets
    rows.push_back(corridor);
    rows.push_back(wall);
  }
  rows.push_back(std::string(width, '#'));
  // With 13 rows, y = 12 is the top corridor and y = 0 the closing wall, so the seeds try both
  // characters, at the ends, in the middle and beside the boundary at 64.
  for (const IPoint seed : {IPoint(150, 12), IPoint(0, 0), IPoint(width - 1, 6), IPoint(64, 3), IPoint(63, 12)}) {
    auto p = pictureOf(rows);
    auto wand = plainWand(MagicWindSelector::rgb, 0);
    click(*p, *wand, seed);
    EXPECT_EQ(maskRows(*p), connected(rows, seed)) << seed.x() << "," << seed.y();
  }
}

// Anti-aliased, too: the outer cells of the last row and column sample
// the picture, not what lies beyond it.
TEST_F(MagicWindSelectorTest, AUniformPictureIsSelectedWholeAndCtrlCutsTheRegionOut) {
  auto p = pictureOf(std::vector<std::string>(7, "rrrrrrrrr"));
  auto wand = plainWand();
  wand->antiAlias = 1;
  // Source 0 is the display, so the result depends on the refresh at the end of `paint`.
  wand->selectTarget = 0;
  click(*p, *wand, {4, 3});
  EXPECT_EQ(wand->fillBox(), IRectangle(0, 0, 9, 7));
  EXPECT_EQ(p->selection()->bounds(), IRectangle(0, 0, 9, 7));
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 9; ++x) ASSERT_EQ(p->getMaskValue(IPoint(x, y)), 255u) << x << "," << y;

  // A black block inside, cut out again with Ctrl; the bounds stay.
  paint(*p, {"rrrrrrrrr", "rrrrrrrrr", "rr###rrrr", "rr###rrrr", "rr###rrrr", "rrrrrrrrr", "rrrrrrrrr"});
  // Flag 2 is Ctrl. The click on the block's middle fills the 3 x 3 black cells and takes them out
  // of the mask made by the first click.
  click(*p, *wand, {3, 3}, 2);
  EXPECT_EQ(p->selection()->bounds(), IRectangle(0, 0, 9, 7));
  EXPECT_EQ(p->getMaskValue(IPoint(3, 3)), 0u);
  EXPECT_EQ(p->getMaskValue(IPoint(0, 0)), 255u);
  EXPECT_TRUE(p->isSelectionFloating());
}

TEST_F(MagicWindSelectorTest, AReleaseOutsideThePictureChangesNothing) {
  auto p = pictureOf({"....", "..##", "..##"});
  auto wand = plainWand();
  click(*p, *wand, {2, 0});
  // A real selection is made first, so that an outside click which cleared or replaced it would
  // show.
  const std::vector<std::string> before = maskRows(*p);
  const IRectangle bounds = p->selection()->bounds();
  // The first cell beyond each of the four sides of the 4 x 3 picture, then a place far away in
  // both directions.
  for (IPoint outside : {IPoint(-1, 1), IPoint(4, 1), IPoint(1, -1), IPoint(1, 3), IPoint(-40000, 90000)}) {
    for (int32_t antiAlias : {0, 1}) {
      wand->antiAlias = antiAlias;
      click(*p, *wand, outside);
      EXPECT_EQ(maskRows(*p), before) << outside.x() << "," << outside.y();
      EXPECT_EQ(p->selection()->bounds(), bounds);
      EXPECT_TRUE(p->isSelectionFloating());
    }
  }
}

// A pixel whose 2 x 2 cells split two to two gets 127; the displayed
// colours and the sheet's give the same.
TEST_F(MagicWindSelectorTest, AntiAliasedEdgesTakeTheShareOfTheirFilledCells) {
  for (uint8_t target : {0, 2}) {
    auto p = pictureOf({"####....", "####....", "####....", "####...."});
    auto wand = plainWand();
    wand->antiAlias = 1;
    wand->selectTarget = target;
    click(*p, *wand, {1, 1});
    // Column 3 has two of its four cells filled: 255 * 2 / 4 = 127.5, stored as 127. The edge is
    // softened on the inner side, so column 4, the first outside the block, gets 0.
    const uint32_t expected[] = {255, 255, 255, 127, 0, 0, 0, 0};
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 8; ++x)
        EXPECT_EQ(p->getMaskValue(IPoint(x, y)), expected[x]) << x << "," << y << " source " << int(target);
    EXPECT_EQ(wand->fillBox(), IRectangle(0, 0, 4, 4));
  }
}

TEST_F(MagicWindSelectorTest, TheColourComesFromTheChosenSource) {
  // The bottom sheet, linked: red, then blue from x = 6. The top one,
  // current and unlinked: green at x < 2, transparent after.
  auto p = blankPicture(8, 1);
  // Kept before newSheet makes another sheet current, as both are needed for the links.
  Sheet* bottom = p->currentSheet();
  for (int32_t x = 0; x < 8; ++x) p->setCurrentPixel(IPoint(x, 0), x < 6 ? rgba(255, 0, 0, 255) : rgba(0, 0, 255, 255));
  // The qualified name calls the base's version directly, without virtual dispatch.
  p->BasePicture::newSheet(nullptr, kRasterSheet, 1);
  Sheet* top = p->currentSheet();
  ASSERT_NE(top, bottom);
  p->setLinked(bottom, true);
  p->setLinked(top, false);
  // The new sheet is current now, so these pixels go into the top one and leave the bottom's red
  // as it is.
  for (int32_t x = 0; x < 2; ++x) p->setCurrentPixel(IPoint(x, 0), rgba(0, 255, 0, 255));
  p->refreshAll(nullptr);
  struct Case {
    uint8_t target;
    const char* mask;
  };
  const Case cases[] = {
      {0, "..####.."},  // as displayed: red between green and blue
      {1, "######.."},  // the linked bottom sheet
      {2, "..######"},  // the top sheet over white
      {7, "..####.."},  // an unknown source: as displayed
  };
  for (const Case& c : cases) {
    auto wand = plainWand();
    wand->selectTarget = c.target;
    // The click is the same for all sources. At x = 3 the display and the linked sheet show red,
    // but the current sheet is transparent there and so counts as white.
    click(*p, *wand, {3, 0});
    EXPECT_EQ(maskRows(*p), std::vector<std::string>{c.mask}) << int(c.target);
  }
}

TEST_F(MagicWindSelectorTest, ASixteenBitPictureSelectsAsItsEightBitCopy) {
  const std::vector<std::string> rows = {"..r##", ".rr#.", "gg#..", "g  ##", "#bb.."};
  for (int32_t antiAlias : {0, 1}) {
    for (IPoint seed : {IPoint(0, 0), IPoint(3, 4), IPoint(1, 1), IPoint(4, 0)}) {
      auto eight = pictureOf(rows), sixteen = pictureOf(rows, kColorMode16);
      // Makes sure that the second picture really has 16 bits, or the comparison would hold
      // without testing anything.
      ASSERT_EQ(sixteen->maxValue(), 65535u);
      auto wand = plainWand();
      wand->antiAlias = antiAlias;
      click(*eight, *wand, seed);
      click(*sixteen, *wand, seed);
      // The mask of the 8-bit picture is the expected value here. The seeds lie on black twice, on
      // a transparent pixel and on white.
      EXPECT_EQ(maskRows(*sixteen), maskRows(*eight)) << seed.x() << "," << seed.y() << " anti-alias " << antiAlias;
    }
  }
}

TEST_F(MagicWindSelectorTest, SettingsAreReadWithDefaultsKeptInRangeAndWrittenBack) {
  {
    MagicWindSelector wand;
    EXPECT_EQ(wand.antiAlias, 1);
    EXPECT_EQ(wand.colorRange, 26);
    EXPECT_EQ(wand.selectColor, 0);
    EXPECT_EQ(wand.selectTarget, 0);
    IProfile settings = model().openSettings();
    for (const char* key : {"MagicWind_AntiAlias", "MagicWind_ColorRange", "MagicWind_SelectColor",
                            "MagicWind_SelectTarget"})
      EXPECT_TRUE(settings.containsKeyName(key)) << key;
    // Written to the settings when this wand is destroyed at the end of the block, for the next
    // one to read.
    wand.antiAlias = 0;
    wand.colorRange = 40;
    wand.selectColor = 9;
    wand.selectTarget = 1;
  }
  {
    MagicWindSelector wand;
    EXPECT_EQ(wand.antiAlias, 0);
    EXPECT_EQ(wand.colorRange, 40);
    EXPECT_EQ(wand.selectColor, 9);
    EXPECT_EQ(wand.selectTarget, 1);
  }
  struct Case {
    int32_t range, target;
    int32_t wantRange, wantTarget;
  };
  // The range is moved to its nearest limit, 400 to 255 and -5 to 0, while a source above 2 falls
  // back to 0 rather than to 2.
  for (const Case& c : {Case{400, 7, 255, 0}, Case{-5, 3, 0, 0}, Case{255, 2, 255, 2}}) {
    {
      // A block of its own ends this profile before the wand below reads the settings.
      IProfile settings = model().openSettings();
      settings.addOrReplaceElementWithKey("MagicWind_ColorRange", c.range);
      settings.addOrReplaceElementWithKey("MagicWind_SelectTarget", c.target);
    }
    MagicWindSelector wand;
    EXPECT_EQ(wand.colorRange, c.wantRange) << c.range;
    EXPECT_EQ(wand.selectTarget, c.wantTarget) << c.target;
  }
  // A stored mode of 14 or more lets everything pass.
  model().openSettings().addOrReplaceElementWithKey("MagicWind_SelectColor", 20);
  MagicWindSelector wand;
  // Unlike the range and the source, the mode is kept as stored, even when no mode has that
  // number.
  EXPECT_EQ(wand.selectColor, 20);
  wand.antiAlias = 0;
  auto p = pictureOf({"#.r", "gb#"});
  click(*p, wand, {0, 0});
  // All six cells are selected, whatever their colours.
  EXPECT_EQ(maskRows(*p), (std::vector<std::string>{"###", "###"}));
}

TEST_F(MagicWindSelectorTest, TheSeedStackGrowsByItsStepAndKeepsItsRoom) {
  SeedStack stack(1000);
  EXPECT_TRUE(stack.isEmpty());
  EXPECT_EQ(stack.capacity(), 1000u);
  // 2500 entries in steps of 1000 need three steps, hence the 3000. The stack grows twice on the
  // way, and the pops below show that the entries survive it.
  for (int32_t k = 0; k < 2500; ++k) stack.push(FillSegment{k, k, 1, 0, 0});
  EXPECT_EQ(stack.capacity(), 3000u);
  for (int32_t k = 2499; k >= 0; --k) ASSERT_EQ(stack.pop().right, k);
  EXPECT_TRUE(stack.isEmpty());
  // Emptying gives no room back, so a stack that is filled again needn't grow again.
  EXPECT_EQ(stack.capacity(), 3000u);
}

TEST_F(MagicWindSelectorTest, ThePanelShowsAndSetsTheWandsFields) {
  IFrameWindow owner(IString("Main"), 4096, nullptr);
  owner.show();
  MagicWindSelector wand;
  // Set before the panel opens, as it takes its first state from the wand's fields; none of the
  // three is a default.
  wand.selectTarget = 1;
  wand.selectColor = MagicWindSelector::hue;
  wand.colorRange = 60;
  wand.openToolProp(&owner, true);
  // The wand holds its panel as a general one. The cast is needed to reach the controls and is
  // right only for this tool's panel.
  auto& panel = static_cast<MagicWindSelectorProp&>(*wand.prop);
  processEvents();
  EXPECT_EQ(panel.text(), IString("Magic Wand"));
  EXPECT_TRUE(panel.antiAliasBox.isSelected());
  EXPECT_EQ(panel.sourceGroup.text(), IString("Source"));
  EXPECT_EQ(panel.sourceGroup.rect(), IRectangle(10, 100, 260, 150));
  EXPECT_FALSE(panel.displayedSource.isSelected());
  EXPECT_TRUE(panel.linkedSource.isSelected());
  EXPECT_EQ(panel.displayedSource.text(), IString("Visible"));
  ASSERT_EQ(panel.modeList.count(), 14u);
  EXPECT_EQ(panel.modeList.itemText(0), IString("RGB"));
  EXPECT_EQ(panel.modeList.itemText(13), IString("S+V"));
  EXPECT_EQ(panel.modeList.itemHandle(13), 6718u);
  EXPECT_EQ(panel.modeList.selection(), 8);
  EXPECT_EQ(panel.range.lowerLimit(), 0);
  EXPECT_EQ(panel.range.upperLimit(), 255);
  EXPECT_EQ(panel.range.value(), 60);
  EXPECT_EQ(panel.modeLabel.text(), IString("Mode:"));
  EXPECT_EQ(panel.rangeLabel.text(), IString("Range:"));
  grabToPng(panel, "magic-wand-panel");

  panel.currentSource.click();
  EXPECT_EQ(wand.selectTarget, 2);
  panel.displayedSource.click();
  EXPECT_EQ(wand.selectTarget, 0);
  // From here on the controls are worked, and each change must be in the wand's field at once,
  // with no button to confirm it.
  panel.modeList.select(11);
  EXPECT_EQ(wand.selectColor, MagicWindSelector::hueSaturation);
  panel.range.spinTo(200);
  EXPECT_EQ(wand.colorRange, 200);
  panel.antiAliasBox.click();
  EXPECT_EQ(wand.antiAlias, 0);
  // A list item without a mode's handle is not taken.
  panel.modeList.addAsLast("other", 42);
  // Index 14 follows the 14 modes at 0 to 13. The choice goes by the item's handle, and 42 belongs
  // to no mode, so the wand keeps the one chosen before.
  panel.modeList.select(14);
  EXPECT_EQ(wand.selectColor, MagicWindSelector::hueSaturation);
}

}  // namespace
