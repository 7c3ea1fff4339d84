// The file container's own drawing: the tile lattice, the tint, the size
// text, the details rows and the background commands.
#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "ReaderFixture.h"
#include "imagestore/Bitmap.h"
#include "imagestore/MemPS.h"
#include "platform/base/IException.h"
#include "platform/gfx/BitmapResource.h"
#include "platform/ui/IContainerColumn.h"

namespace {
// A 24-bit memory surface filled with one colour, and its pixels.
class Surface {
public:
  // Pen and fill get the same colour, so the rectangle's outline cannot leave a differently
  // coloured border in the pixels that the tests compare.
  Surface(int32_t width, int32_t height, const IColor& colour)
      : memory(ISize(width, height), MemPS::color24), context(memory.hps()) {
    context.setFillColor(colour).setPenColor(colour).setDrawOperation(IGraphicContext::fillAndFrame);
    context.drawRectangle(IRectangle(0, 0, width, height));
  }
  // Copies the whole bitmap out of the presentation space on each call, so a read sees what has
  // been drawn up to then. The scan lines run from the bottom up, so y grows upwards as in the
  // drawing calls. A pixel is three bytes in the order blue, green, red, which is why p[2] becomes
  // the red part. The coordinates are not checked against the surface, so callers must stay inside
  // it.
  IColor at(int32_t x, int32_t y) {
    ColorBitmap bits(memorySize());
    bits.queryBitmapBits(context, 0, bits.height());
    const unsigned char* p = bits.bits() + std::size_t(y) * bits.stride() + 3 * std::size_t(x);
    return IColor(p[2], p[1], p[0]);
  }
  ISize memorySize() const {
    BITMAPINFOHEADER2 header{};
    // The structure's size has to be filled in before the query, because the call uses it to tell
    // which header layout it was given.
    header.cbFix = sizeof header;
    GpiQueryBitmapInfoHeader(memory.hbitmap(), &header);
    return ISize(int32_t(header.cx), int32_t(header.cy));
  }

  // Must stay declared before the context: members are built in declaration order, and the context
  // is constructed from this object's presentation space.
  MemPS memory;
  IGraphicContext context;
};

const IColor kGrey(30, 60, 90);
const IColor kBlue(0, 0, 255);
const IColor kGreen(0, 255, 0);
const IColor kWhite(255, 255, 255);
const IColor kBlack(0, 0, 0);
// The colour expected behind a selected details row.
const IColor kSelected(127, 191, 255);

// Takes a range rather than one exact red: (181, 89, 89) passes, while a red part of 180 fails.
bool isReddish(const IColor& c) { return c.redMix() > 180 && c.greenMix() < 90 && c.blueMix() < 90; }
}  // namespace

// ---------------------------------------------------------------- tiles

TEST(FileDialogTiles, LatticeForSmallWideTallAndEmptyCases) {
  struct Case {
    const char* what;
    ISize bitmap;
    IRectangle area, clip;
    IPoint origin;
    // The expected size of one tile after fitting it to the area; the bitmap's own size when it is
    // not larger than the area.
    ISize tile;
    std::size_t count;
    // The tiles at both ends of the list. They may reach outside the area, since whole tiles are
    // listed and not cut off.
    IRectangle first, last;
  };
  // The origin shifts the lattice backwards and wraps at the tile size. With tiles of 10 by 8 and
  // origin (3, 5), columns start at -3, 7, 17 and 27 and rows at -5, 3, 11 and 19, which makes 4 *
  // 4 = 16 tiles. Origin -3 wraps to a start at -7, so five columns are needed to cover 35 pixels,
  // times three rows gives 15. In the last case only the clip counts: 10 * 10 tiles, not a
  // million.
  const Case cases[] = {
      {"small, origin at 0", ISize(10, 8), IRectangle(0, 0, 35, 20), IRectangle(0, 0, 35, 20), IPoint(0, 0),
       ISize(10, 8), 12, IRectangle(0, 0, 10, 8), IRectangle(30, 16, 40, 24)},
      {"small, scrolled", ISize(10, 8), IRectangle(0, 0, 35, 20), IRectangle(0, 0, 35, 20), IPoint(3, 5),
       ISize(10, 8), 16, IRectangle(-3, -5, 7, 3), IRectangle(27, 19, 37, 27)},
      {"small, negative origin", ISize(10, 8), IRectangle(0, 0, 35, 20), IRectangle(0, 0, 35, 20), IPoint(-3, 0),
       ISize(10, 8), 15, IRectangle(-7, 0, 3, 8), IRectangle(33, 16, 43, 24)},
      {"wide: view's width, kept proportions", ISize(1000, 100), IRectangle(0, 0, 100, 50),
       IRectangle(0, 0, 100, 50), IPoint(0, 0), ISize(100, 10), 5, IRectangle(0, 0, 100, 10),
       IRectangle(0, 40, 100, 50)},
      {"tall: view's height", ISize(100, 1000), IRectangle(0, 0, 50, 100), IRectangle(0, 0, 50, 100), IPoint(0, 0),
       ISize(10, 100), 5, IRectangle(0, 0, 10, 100), IRectangle(40, 0, 50, 100)},
      {"very wide: at least one row high", ISize(100000, 1), IRectangle(0, 0, 100, 3), IRectangle(0, 0, 100, 3),
       IPoint(0, 7), ISize(100, 1), 3, IRectangle(0, 0, 100, 1), IRectangle(0, 2, 100, 3)},
      {"very tall: at least one column wide", ISize(1, 100000), IRectangle(0, 0, 3, 100), IRectangle(0, 0, 3, 100),
       IPoint(7, 0), ISize(1, 100), 3, IRectangle(0, 0, 1, 100), IRectangle(2, 0, 3, 100)},
      {"clip far from the area's corner", ISize(1, 1), IRectangle(0, 0, 100000, 10),
       IRectangle(99990, 0, 100000, 10), IPoint(0, 0), ISize(1, 1), 100, IRectangle(99990, 0, 99991, 1),
       IRectangle(99999, 9, 100000, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FileDialog::tileSize(c.bitmap, c.area.size()), c.tile);
    const std::vector<IRectangle> tiles = FileDialog::tileRectangles(c.bitmap, c.area, c.clip, c.origin);
    // Stops the test on a wrong count, because front() and back() below need a list that is not
    // empty.
    ASSERT_EQ(tiles.size(), c.count);
    EXPECT_EQ(tiles.front(), c.first);
    EXPECT_EQ(tiles.back(), c.last);
  }
  // An area without width or height, or an empty clip, has no tiles.
  EXPECT_TRUE(FileDialog::tileRectangles(ISize(4, 4), IRectangle(0, 0, 0, 50), IRectangle(0, 0, 9, 9), IPoint()).empty());
  // Both y values are 3, so this area has a width but no height.
  EXPECT_TRUE(FileDialog::tileRectangles(ISize(4, 4), IRectangle(0, 3, 50, 3), IRectangle(0, 0, 9, 9), IPoint()).empty());
  EXPECT_TRUE(FileDialog::tileRectangles(ISize(4, 4), IRectangle(0, 0, 50, 50), IRectangle(5, 5, 5, 9), IPoint()).empty());
  // The lower limit of one pixel per side holds even when there is no area to fit into.
  EXPECT_EQ(FileDialog::tileSize(ISize(4, 4), ISize(0, 0)), ISize(1, 1));
}

// Adds nothing to its base; it gives the container's drawing tests a suite name of their own.
class FileDialogDrawingTest : public ReaderTest {};

TEST_F(FileDialogDrawingTest, TileBitmapFillsOnlyTheClipPartOfTheArea) {
  const std::string path = tree.file("tile.bmp");
  writeSmallBmp(path);
  // The test owns this handle and deletes it at the end, after the surfaces in the inner blocks
  // are gone.
  HBITMAP bitmap = loadBitmapFile(path.c_str());
  ASSERT_NE(bitmap, nullptr);
  {
    // Larger than the 6 by 3 area, so that pixels beyond the area can be checked for staying
    // untouched.
    Surface s(8, 4, kGrey);
    // The far edges are exclusive: x 1 to 4 and y 0 to 1 are painted. The pattern stays anchored
    // at the area's corner and not at the clip's. Blue is due at x 0, hence green at x 1; a
    // pattern anchored at the clip would show blue there.
    FileDialog::tileBitmap(s.context, bitmap, IRectangle(0, 0, 6, 3), IRectangle(1, 0, 5, 2), IPoint(0, 0));
    EXPECT_EQ(s.at(0, 0), kGrey);  // left of the clip
    EXPECT_EQ(s.at(1, 0), kGreen);
    EXPECT_EQ(s.at(2, 0), kBlue);
    EXPECT_EQ(s.at(4, 1), kBlue);
    EXPECT_EQ(s.at(1, 2), kGrey);  // above the clip
    EXPECT_EQ(s.at(5, 0), kGrey);  // right of the clip
    // The clip was lifted again.
    s.context.drawRectangle(IRectangle(0, 0, 1, 1));
    EXPECT_EQ(s.at(0, 0), kGrey);
  }
  {
    // The pattern follows a scrolled origin.
    Surface s(8, 4, kGrey);
    // Origin 1 moves the pattern one pixel to the left, so the green second column of the bitmap
    // comes to lie at x 0.
    FileDialog::tileBitmap(s.context, bitmap, IRectangle(0, 0, 6, 3), IRectangle(0, 0, 6, 3), IPoint(1, 0));
    EXPECT_EQ(s.at(0, 0), kGreen);
    EXPECT_EQ(s.at(1, 0), kBlue);
  }
  {
    Surface s(8, 4, kGrey);
    // Without a bitmap the common part of area and clip is filled white. Here that is (2, 1) to
    // (6, 3), so x 5 is the last white column although the clip reaches on to 8.
    FileDialog::tileBitmap(s.context, nullptr, IRectangle(0, 0, 6, 3), IRectangle(2, 1, 8, 4), IPoint(0, 0));
    EXPECT_EQ(s.at(2, 1), kWhite);
    EXPECT_EQ(s.at(5, 2), kWhite);
    EXPECT_EQ(s.at(1, 1), kGrey);
    EXPECT_EQ(s.at(6, 1), kGrey);  // outside the area
    // An empty area draws nothing, with or without a bitmap.
    FileDialog::tileBitmap(s.context, nullptr, IRectangle(0, 0, 0, 3), IRectangle(0, 0, 8, 4), IPoint(0, 0));
    FileDialog::tileBitmap(s.context, bitmap, IRectangle(0, 0, 6, 0), IRectangle(0, 0, 8, 4), IPoint(0, 0));
    EXPECT_EQ(s.at(0, 0), kGrey);
  }
  GpiDeleteBitmap(bitmap);
}

// Compares all 48 pixels, so that a tint spilling out of its block is noticed as well. The block's
// far edges are inclusive: position (1, 1) with size 4 by 3 touches x 1 to 5 and y 1 to 4.
TEST(FileDialogTint, BlockIsTintedWithALightTopLeftAndADarkBottomRight) {
  Surface s(8, 6, kGrey);
  const IColor colour(191, 223, 255);
  FileDialog::tintRectangle(s.context, IPoint(1, 1), ISize(4, 3), colour);  // the block (1,1) .. (5,4)
  // One part of the old colour and two parts of the tint, divided as integers: (30 + 382) / 3 =
  // 137, (60 + 446) / 3 = 168 and (90 + 510) / 3 = 200.
  const IColor mixed((30 + 2 * 191) / 3, (60 + 2 * 223) / 3, (90 + 2 * 255) / 3);
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      IColor expected = kGrey;
      if (x >= 1 && x <= 5 && y >= 1 && y <= 4) {
        // The order of these checks settles the corners: the horizontal edges win over the
        // vertical ones. Both lower corners are therefore black and both upper ones white, even
        // (1, 1) on the light left side and (5, 4) on the dark right side.
        if (y == 1) expected = kBlack;
        else if (y == 4) expected = kWhite;
        else if (x == 1) expected = kWhite;
        else if (x == 5) expected = kBlack;
        else expected = mixed;
      }
      EXPECT_EQ(s.at(x, y), expected) << x << ", " << y;
    }
  }
  // A block reaching past the surface is tinted where it lies on it.
  FileDialog::tintRectangle(s.context, IPoint(6, 3), ISize(4, 4), kWhite);
  // The lower left corner of the second block, which belongs to its dark bottom edge.
  EXPECT_EQ(s.at(6, 3), kBlack);
  // An inner pixel that the first block did not reach, so the mix starts from plain grey: (180,
  // 190, 200).
  EXPECT_EQ(s.at(7, 4), IColor((30 + 510) / 3, (60 + 510) / 3, (90 + 510) / 3));
}

TEST(FileDialogSizeText, NoTextForZeroAndNoDecimalsOrCurrency) {
  // Copied into a string because a later setlocale call may overwrite the text behind the returned
  // pointer.
  const std::string before = std::setlocale(LC_MONETARY, nullptr);
  std::setlocale(LC_MONETARY, "C");
  struct Case {
    uint64_t size;
    const char* text;
  };
  // The last value lies above 4294967295, so a size cut to 32 bits would show up as a wrong text.
  for (const Case& c : {Case{0, ""}, Case{1, "1"}, Case{999, "999"}, Case{1234567, "1234567"},
                        Case{5000000000ull, "5000000000"}})
    EXPECT_EQ(FileDialog::sizeText(c.size), IString(c.text)) << c.size;
  // The locale belongs to the whole process, so it is put back for the tests that follow. The
  // checks above do not abort, which means this line is reached even when one of them fails.
  std::setlocale(LC_MONETARY, before.c_str());
}

// ---------------------------------------------------------------- the container

TEST_F(FileDialogDrawingTest, DetailsRowsOfAFileAFolderAndAShadow) {
  tree.write("photo.dav", std::string(1234, 'x'));
  makeFolder("sub.d");
  makeLink(tree.file("photo.dav"), "link.dav");
  // Has to be stored before the dialog is opened, since the dialog takes its view from the
  // settings at that point.
  folder.settings().addOrReplaceElementWithKey("FileDialogViewType", 1);
  auto dialog = openDialog();
  readFully(*dialog, tree.path());
  FileItem* file = nullptr;
  // Hides the fixture's member of the same name from here on, so the settings have to be written
  // above this line.
  FileItem* folder = nullptr;
  FileItem* shadow = nullptr;
  for (FileItem* item : dialog->fileItems()) {
    // The shadow is tested for first: it stands for a file, and without this check it would end up
    // in the last branch and replace the real one.
    if (item->viaObject()) shadow = item;
    else if (item->kind() == PendingItem::folder) folder = item;
    else file = item;
  }
  ASSERT_TRUE(file && folder && shadow);

  const std::vector<IContainerColumn*> columns = dialog->fileContainer().columns();
  ASSERT_EQ(columns.size(), 6u);
  // Starts at column 1, so the first of the six columns is left out and each row yields five
  // texts.
  auto row = [&](const FileItem& item) {
    std::vector<IString> texts;
    for (std::size_t c = 1; c < columns.size(); ++c) texts.push_back(FileDialog::detailsText(item, *columns[c]));
    return texts;
  };
  EXPECT_EQ(row(*file), (std::vector<IString>{file->text(), "photo.dav", "dav", "1234", file->dateText()}));
  // A folder shows no extension although its name has a dot, and no size.
  EXPECT_EQ(row(*folder), (std::vector<IString>{folder->text(), "sub.d", "", "", folder->dateText()}));
  // The rows above are compared with the items' own date texts, which would also match if both
  // were empty.
  EXPECT_FALSE(file->dateText().isEmpty());

  // Drawn: white rows, a blue block behind the selected one, a red name
  // for the shadow.
  IContainerControl& container = dialog->fileContainer();
  ASSERT_EQ(container.view(), IContainerControl::detailsView);
  container.setSelected(file);
  // Lets the selection be painted before the picture is taken.
  processEvents();
  grabToPng(*dialog, "file-dialog-details-rows");
  const Screenshot shot = grab(container);
  // Cut to the data area, so that only pixels where rows are drawn are counted.
  const IRectangle fileRow = container.itemRectangle(file) & IRectangle(container.dataArea());
  const IRectangle folderRow = container.itemRectangle(folder) & IRectangle(container.dataArea());
  // More than half is enough, as the icon and the texts cover part of the row's background.
  EXPECT_GT(shot.count(kSelected, fileRow), fileRow.width() * fileRow.height() / 2);
  EXPECT_EQ(shot.count(kSelected, folderRow), 0);
  EXPECT_GT(shot.count(kWhite, folderRow), folderRow.width() * folderRow.height() / 2);
  int32_t reddish = 0;
  const IRectangle shadowRow = container.itemRectangle(shadow) & IRectangle(container.dataArea());
  for (int32_t y = shadowRow.minY(); y < shadowRow.maxY(); ++y)
    for (int32_t x = shadowRow.minX(); x < shadowRow.maxX(); ++x) reddish += isReddish(shot.at(x, y));
  EXPECT_GT(reddish, 0);
  // The counterpart of the check above: a row that is no shadow must not contain a single red
  // pixel.
  for (int32_t y = folderRow.minY(); y < folderRow.maxY(); ++y)
    for (int32_t x = folderRow.minX(); x < folderRow.maxX(); ++x) ASSERT_FALSE(isReddish(shot.at(x, y)));
}

TEST_F(FileDialogDrawingTest, TitleBackgroundStartsAtEachTitleWindowsLowerLeft) {
  const std::string picture = tree.file("TITLE.BMP");
  writeSmallBmp(picture);
  folder.settings().addOrReplaceElementWithKey("FileDialogViewType", 1);
  auto dialog = openDialog();
  // The second argument selects the place: 1 is the title background, 0 the container's own.
  dialog->setBackground(IString(picture), 1);
  ASSERT_NE(dialog->titleBackgroundBitmap(), nullptr);
  IContainerControl& container = dialog->fileContainer();
  processEvents();
  const Screenshot shot = grab(container);
  const IRectangle titles = container.detailsTitleArea();
  ASSERT_FALSE(titles.isEmpty());
  // The left edge of the second title window, one visible width to the right of the first.
  const int32_t rightHalf = titles.minX() + container.visibleArea(false).width();
  // The bitmap repeats every two pixels. At x 101, for example, a pattern counted on from x 0
  // would show its green column, as 101 % 2 is 1, while one that starts anew in the right window
  // shows blue.
  ASSERT_EQ(rightHalf % 2, 1);  // else the two anchors could not be told apart
  // The row above the titles' bottom line, left of their texts.
  const int32_t y = titles.minY() + 1;
  EXPECT_EQ(shot.at(titles.minX(), y), kBlue);
  EXPECT_EQ(shot.at(titles.minX() + 1, y), kGreen);
  EXPECT_EQ(shot.at(rightHalf, y), kBlue);
  EXPECT_EQ(shot.at(rightHalf + 1, y), kGreen);
}

// Pins down the order inside the command: the file has to load before the old bitmap is given up
// or the settings are written. Each failed attempt below is therefore followed by a look at both
// the handle and the key.
TEST_F(FileDialogDrawingTest, BackgroundCommandsStoreOnlyWhatLoads) {
  const std::string photo = tree.file("PHOTO.BMP");
  writeSmallBmp(photo);
  tree.write("photo.jpg", "not looked at");
  // Begins with the signature of a bitmap file, so it is the loading that fails and not merely a
  // look at the first two bytes.
  tree.write("broken.bmp", "BM not a bitmap");
  auto dialog = openDialog();

  dialog->setBackground(IString(photo), 0);
  // Kept so that the later checks can tell the very same bitmap from one that was loaded again.
  HBITMAP first = dialog->backgroundBitmap();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(folder.settings().elementWithKey("BackgroundBmp"), IString(photo));

  // A name with another extension is passed over silently: no exception, and nothing changes.
  dialog->setBackground(IString(tree.file("photo.jpg")), 0);
  EXPECT_EQ(dialog->backgroundBitmap(), first);
  EXPECT_EQ(folder.settings().elementWithKey("BackgroundBmp"), IString(photo));

  EXPECT_THROW(dialog->setBackground(IString(tree.file("broken.bmp")), 0), IAccessError);
  EXPECT_EQ(dialog->backgroundBitmap(), first);
  EXPECT_EQ(folder.settings().elementWithKey("BackgroundBmp"), IString(photo));
  // The title background has no earlier value to keep, so here a failure must not create the key.
  EXPECT_THROW(dialog->setBackground(IString(tree.file("broken.bmp")), 1), IAccessError);
  EXPECT_FALSE(folder.settings().containsKeyName("BackgroundTitleBmp"));
  EXPECT_EQ(dialog->titleBackgroundBitmap(), nullptr);

  // Clearing drops the bitmap and its key together; otherwise the next dialog would bring the
  // background back.
  dialog->clearBackground(0);
  EXPECT_EQ(dialog->backgroundBitmap(), nullptr);
  EXPECT_FALSE(folder.settings().containsKeyName("BackgroundBmp"));
  dialog->clearBackground(1);  // never set
  EXPECT_EQ(dialog->titleBackgroundBitmap(), nullptr);
}

// The same broken file makes the command throw, but a dialog that finds it in its settings must
// still open.
TEST_F(FileDialogDrawingTest, ARestoredBackgroundThatDoesNotLoadIsIgnored) {
  tree.write("broken.bmp", "BM not a bitmap");
  folder.settings().addOrReplaceElementWithKey("BackgroundBmp", IString(tree.file("broken.bmp")));
  folder.settings().addOrReplaceElementWithKey("FileDialogViewType", 1);
  auto dialog = openDialog();
  EXPECT_EQ(dialog->backgroundBitmap(), nullptr);
  // The container still draws, on white.
  processEvents();
  const Screenshot shot = grab(dialog->fileContainer());
  const IRectangle data = dialog->fileContainer().dataArea();
  // Half of the area is the limit because not every pixel there has to be background.
  EXPECT_GT(shot.count(kWhite, data), data.width() * data.height() / 2);
}
