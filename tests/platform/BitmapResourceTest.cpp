// Bitmaps of a resource library as bitmap objects, drawn with a raster
// operation.
#include "platform/gfx/BitmapResource.h"

#include <vector>

#include <gtest/gtest.h>

#include "MemorySurface.h"
#include "platform/base/IException.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/system/WinError.h"

// Copying makes the covered pixels equal to the bitmap's, so the first exclusive-or turns them
// into zeros (v ^ v = 0). That equals the snapshot taken before any drawing, and the second
// exclusive-or must bring back the copied picture.
TEST(BitmapResource, LoadsAndDrawsWithTheRasterOperation) {
  IResourceLibrary program;
  HBITMAP bitmap = loadBitmap(900, &program);
  ASSERT_NE(bitmap, nullptr);
  BITMAPINFOHEADER2 header{};
  ASSERT_TRUE(GpiQueryBitmapInfoHeader(bitmap, &header));
  EXPECT_EQ(header.cx, 3u);
  EXPECT_EQ(header.cy, 2u);
  EXPECT_EQ(header.cBitCount, 24);

  Surface s(4, 3, 24);
  const std::vector<unsigned char> black = s.rgb();
  // The lower-left 2 x 2 of the bitmap at (1, 1).
  const POINTL points[4] = {{1, 1}, {2, 2}, {0, 0}, {2, 2}};
  // The target corners are inclusive and the source corners exclusive: (1, 1) to (2, 2) and (0, 0)
  // to (2, 2) both span 2 x 2 pixels, so nothing is stretched.
  ASSERT_EQ(GpiWCBitBlt(s.ps, bitmap, 4, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  const std::vector<unsigned char> copied = s.rgb();
  // Rows are stored from the bottom up, so offsets of one and two strides reach y = 1 and y = 2,
  // the rows drawn on.
  const std::size_t stride = bitmapStride(24, 4);
  // Blue, green, red bytes.
  EXPECT_EQ((std::vector<unsigned char>(copied.begin() + stride, copied.begin() + stride + 12)),
            (std::vector<unsigned char>{0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0, 0}));
  EXPECT_EQ((std::vector<unsigned char>(copied.begin() + 2 * stride, copied.begin() + 2 * stride + 12)),
            (std::vector<unsigned char>{0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0}));
  // Exclusive-or twice gives the pixels back.
  ASSERT_EQ(GpiWCBitBlt(s.ps, bitmap, 4, points, ROP_SRCINVERT, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(s.rgb(), black);
  ASSERT_EQ(GpiWCBitBlt(s.ps, bitmap, 4, points, ROP_SRCINVERT, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(s.rgb(), copied);
  EXPECT_TRUE(GpiDeleteBitmap(bitmap));

  EXPECT_EQ(GpiWCBitBlt(s.ps, nullptr, 4, points, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
  EXPECT_EQ(WinGetLastError(), PMERR_INV_HBITMAP);
  EXPECT_THROW(loadBitmap(901, &program), IAccessError);
}
