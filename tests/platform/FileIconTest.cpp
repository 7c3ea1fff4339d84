/*
 * Draws the icons of files, folders and drives on a small memory surface and judges them by the
 * pixels that changed. Each drawing test paints the surface white, loads an icon, draws it, and
 * then measures or compares the result. An icon that was loaded belongs to the caller and is given
 * back with WinFreeFileIcon. The last test checks system colours instead.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/shell/SystemColor.h"
#include "platform/shell/WinShell.h"
#include "platform/system/WinError.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/UiTest.h"
#include "tests/platform/MemorySurface.h"

namespace {
constexpr int32_t kSide = 48;

// Pixels of the 24-bit surface that are no longer white, and the box
// (lower-left numbering) that holds them.
struct Drawn {
  // With nothing drawn the box stays inside out, its minimum 48 and its maximum -1, so the first
  // pixel found sets all four sides. Check the count before relying on the box.
  int count = 0;
  int minX = kSide, minY = kSide, maxX = -1, maxY = -1;
};

Drawn drawnPixels(Surface& surface) {
  const std::vector<unsigned char> bytes = surface.rgb();
  const std::size_t stride = bitmapStride(24, kSide);
  Drawn drawn;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Three bytes a pixel within a row, but whole strides between rows, as a row may be padded.
      const unsigned char* p = bytes.data() + std::size_t(y) * stride + std::size_t(x) * 3;
      // White counts as background, so white parts of an icon are not seen; the box can be smaller
      // than the icon but never larger.
      if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
      ++drawn.count;
      drawn.minX = std::min(drawn.minX, x);
      drawn.minY = std::min(drawn.minY, y);
      drawn.maxX = std::max(drawn.maxX, x);
      drawn.maxY = std::max(drawn.maxY, y);
    }
  return drawn;
}

void fillWhite(Surface& surface) {
  std::vector<unsigned char> white(bitmapStride(24, kSide) * kSide, 255);
  Info info(24, kSide, kSide);
  // The target's upper corner is inclusive and the source's exclusive: 0 to 47 and 0 to 48 are
  // both 48 pixels.
  const POINTL points[4] = {{0, 0}, {kSide - 1, kSide - 1}, {0, 0}, {kSide, kSide}};
  // A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_EQ(GpiDrawBits(surface.ps, white.data(), info.get(), 4, points, ROP_SRCCOPY, 0), GPI_OK);
}

class FileIconTest : public UiTest {
protected:
  TempDir dir_;
};
}  // namespace

TEST_F(FileIconTest, IconsOfFilesFoldersAndDrivesAreDrawnAtTheirSize) {
  ASSERT_EQ(::mkdir(dir_.file("folder").c_str(), 0700), 0);
  struct Case { std::string path; uint32_t flags; int32_t side; };
  for (const Case& c : {Case{dir_.write("a.txt", "text"), DP_NORMAL, kIconSize},
                        Case{dir_.write("b.bmp", "BM"), DP_MINI, kMiniIconSize},
                        Case{dir_.file("folder"), DP_NORMAL, kIconSize}, Case{"/", DP_MINI, kMiniIconSize}}) {
    const HPOINTER icon = WinLoadFileIcon(c.path.c_str(), false);
    ASSERT_NE(icon, nullptr) << c.path;
    Surface surface(kSide, kSide, 24);
    fillWhite(surface);
    // The uneven offsets 5 and 7 would reveal swapped coordinates or an icon drawn at the origin.
    ASSERT_TRUE(WinDrawPointer(surface.ps, 5, 7, icon, c.flags));
    const Drawn drawn = drawnPixels(surface);
    EXPECT_GT(drawn.count, 0) << c.path;
    EXPECT_GE(drawn.minX, 5) << c.path;
    EXPECT_GE(drawn.minY, 7) << c.path;
    // The icon covers 5 up to 5 + side - 1, so the end itself is already outside.
    EXPECT_LT(drawn.maxX, 5 + c.side) << c.path;
    EXPECT_LT(drawn.maxY, 7 + c.side) << c.path;
    EXPECT_TRUE(WinFreeFileIcon(icon));
  }
}

TEST_F(FileIconTest, TheThemeGivesEachTypeItsOwnIcon) {
  struct stat theme;
  if (::stat("/usr/share/icons/Adwaita/index.theme", &theme) != 0) GTEST_SKIP() << "no icon theme installed";
  std::vector<std::vector<unsigned char>> pictures;
  // The files differ in both name and leading bytes; the second starts with the PNG signature.
  for (const std::string& path : {dir_.write("a.txt", "text"), dir_.write("b.png", "\x89PNG\r\n\x1a\n")}) {
    const HPOINTER icon = WinLoadFileIcon(path.c_str(), false);
    ASSERT_NE(icon, nullptr);
    Surface surface(kSide, kSide, 24);
    fillWhite(surface);
    WinDrawPointer(surface.ps, 0, 0, icon, DP_NORMAL);
    pictures.push_back(surface.rgb());
    WinFreeFileIcon(icon);
  }
  EXPECT_NE(pictures[0], pictures[1]);
}

TEST_F(FileIconTest, IconsOfOneTypeLookAlikeAndAreFreedApart) {
  const HPOINTER first = WinLoadFileIcon(dir_.write("a.bmp", "BM").c_str(), false);
  const HPOINTER second = WinLoadFileIcon(dir_.write("b.bmp", "BM").c_str(), false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Two loads give two handles even for the same type, so each can be freed without regard to the
  // other.
  EXPECT_NE(first, second);
  Surface before(kSide, kSide, 24), after(kSide, kSide, 24);
  fillWhite(before);
  fillWhite(after);
  WinDrawPointer(before.ps, 0, 0, first, DP_NORMAL);
  EXPECT_TRUE(WinFreeFileIcon(first));
  // The icon left keeps its picture when the other is freed.
  ASSERT_TRUE(WinDrawPointer(after.ps, 0, 0, second, DP_NORMAL));
  // The first picture was drawn before the free and the second after it, so equality shows that
  // nothing shared was lost.
  EXPECT_EQ(after.rgb(), before.rgb());
  EXPECT_GT(drawnPixels(after).count, 0);
  EXPECT_TRUE(WinFreeFileIcon(second));
}

TEST_F(FileIconTest, MissingFilesAndBadHandlesAreRefused) {
  EXPECT_EQ(WinLoadFileIcon(dir_.file("missing").c_str(), false), nullptr);
  EXPECT_EQ(WinGetLastError(), PMERR_FILE_NOT_FOUND);
  // The link exists although its target does not, so it still gets an icon, unlike a path with
  // nothing there.
  ASSERT_EQ(::symlink("nowhere.png", dir_.file("dangling.png").c_str()), 0);
  const HPOINTER dangling = WinLoadFileIcon(dir_.file("dangling.png").c_str(), false);
  EXPECT_NE(dangling, nullptr);
  WinFreeFileIcon(dangling);

  const HPOINTER icon = WinLoadFileIcon(dir_.path().c_str(), true);
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(WinDrawPointer(nullptr, 0, 0, icon, DP_NORMAL));
  Surface surface(kSide, kSide, 24);
  EXPECT_FALSE(WinDrawPointer(surface.ps, 0, 0, nullptr, DP_NORMAL));
  // Partly outside the surface is drawn clipped.
  EXPECT_TRUE(WinDrawPointer(surface.ps, kSide - 4, -10, icon, DP_NORMAL));
  // The failed and clipped draws above leave the icon valid, and it still has to be freed once.
  EXPECT_TRUE(WinFreeFileIcon(icon));
  EXPECT_FALSE(WinFreeFileIcon(nullptr));
}

TEST_F(FileIconTest, SystemColoursComeFromThePalette) {
  EXPECT_NE(WinQuerySysColor(SYSCLR_HILITEBACKGROUND), WinQuerySysColor(SYSCLR_HILITEFOREGROUND));
  EXPECT_NE(WinQuerySysColor(SYSCLR_ENTRYFIELD), WinQuerySysColor(SYSCLR_OUTPUTTEXT));
  EXPECT_EQ(WinQuerySysColor(SYSCLR_ICONTEXT), WinQuerySysColor(SYSCLR_OUTPUTTEXT));
  // Cleared first, so that the error read below must come from the unknown colour index, which
  // itself yields black.
  WinSetLastError(0);
  EXPECT_EQ(WinQuerySysColor(-1000), IColor(IColor::black));
  EXPECT_EQ(WinGetLastError(), PMERR_INVALID_PARAMETER);
}
