// The thumbnails of the layer list drawn on a graphic context.
#include "imagestore/SheetItem.h"

#include <string>

#include "imagestore/Group.h"
#include "imagestore/MemPS.h"
#include "platform/gfx/IGraphicContext.h"
#include "SheetFixture.h"

// Each thumbnail is 40 x 40 and y grows upwards, so one drawn at (45, 10) covers x 45 to 84 and y
// 10 to 49.
TEST_F(SheetTest, ThumbnailsAreCopiedUnscaledWithTheirLowerLeftCornerAtThePoint) {
  Group group;
  Sheet sheet(ISize(20, 20), kColorMode8);
  sheet.setPixel(IPoint(3, 4), bgra(0, 0, 255, 255));
  // Made after the pixel is set, so that the thumbnail holds it. The 20 x 20 sheet is doubled: (3,
  // 4) fills columns 6 and 7 of rows 8 and 9.
  sheet.makeThumbnail();
  PoolBitmap plane(ISize(40, 40), 0);
  plane.setValue(7, 9, 200);
  Channel channel(plane, IRectangle(0, 0, 40, 40), "c");

  MemPS ps(ISize(140, 70), MemPS::color24);
  IGraphicContext context(ps.hps());
  // A blue ground tells places no thumbnail covered from the white and black of the thumbnails
  // themselves.
  context.setFillColor(IColor::blue).setDrawOperation(IGraphicContext::fill).drawRectangle(IRectangle(0, 0, 140, 70));
  group.drawThumbnail(context, IPoint(0, 0));
  sheet.drawThumbnail(context, IPoint(45, 10));
  channel.drawThumbnail(context, IPoint(95, 20));
  ColorBitmap shown(ISize(140, 70));
  shown.queryBitmapBits(context, 0, 70);

  // Alpha is 0 throughout because the picture is read back from a 24-bit bitmap.
  const PixelColor white = bgra(255, 255, 255, 0), blue = bgra(255, 0, 0, 0), red = bgra(0, 0, 255, 0),
                   black = bgra(0, 0, 0, 0), grey = bgra(200, 200, 200, 0);
  struct Case { const char* what; IPoint at; PixelColor expected; };
  for (const Case& c : {Case{"group corner", IPoint(0, 0), white}, Case{"group far corner", IPoint(39, 39), white},
                        Case{"right of the group", IPoint(40, 0), blue}, Case{"above the group", IPoint(0, 40), blue},
                        Case{"sheet corner", IPoint(45, 10), white}, Case{"sheet pixel", IPoint(45 + 6, 10 + 8), red},
                        Case{"sheet pixel repeated", IPoint(45 + 7, 10 + 9), red},
                        Case{"left of the sheet", IPoint(44, 10), blue}, Case{"below the sheet", IPoint(45, 9), blue},
                        Case{"channel pixel", IPoint(95 + 7, 20 + 9), grey},
                        Case{"channel beside it", IPoint(95 + 8, 20 + 9), black},
                        Case{"channel far corner", IPoint(134, 59), black},
                        Case{"above the channel", IPoint(134, 60), blue}})
    EXPECT_EQ(thumbnailPixel(shown, c.at.x(), c.at.y()), c.expected) << c.what;
}

TEST_F(SheetTest, AThumbnailDrawnWithoutAPresentationSpaceRaises) {
  Group group;
  IGraphicContext nowhere(static_cast<HPS>(nullptr));
  try {
    group.drawThumbnail(nowhere, IPoint(0, 0));
    // Reached only when the call returned normally; it records the failure without throwing.
    ADD_FAILURE() << "no exception";
  } catch (const IAccessError& e) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(std::string(e.text(0)).rfind("GpiDrawBits", 0), 0u) << e.text(0);
    // Compared in full, parameter list included: a changed name at the place of the throw needs a
    // change here.
    EXPECT_STREQ(e.locationAtIndex(0).functionName, "Bitmap::drawOn(IGraphicContext&,long)");
  }
}
