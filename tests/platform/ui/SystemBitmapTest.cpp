/*
 * Checks that each of four title bar button ids yields a 16 by 16 bitmap of 24 bits, which the
 * caller deletes, and that id 54 yields null and leaves PMERR_INV_HBITMAP as the last error.
 */
#include "platform/ui/SystemBitmap.h"

#include <gtest/gtest.h>

#include "platform/system/WinError.h"
#include "platform/testing/UiTest.h"

namespace {

using SystemBitmapTest = UiTest;

TEST_F(SystemBitmapTest, TitleBarButtonsByIdAndNothingElse) {
  for (uint32_t id : {SBMP_RESTOREBUTTON, SBMP_MAXBUTTON, SBMP_CLOSEBUTTON, SBMP_MINBUTTON}) {
    HBITMAP bitmap = WinGetSysBitmap(HWND_DESKTOP, id);
    ASSERT_NE(bitmap, nullptr) << id;
    BITMAPINFOHEADER2 header{};
    ASSERT_TRUE(GpiQueryBitmapInfoHeader(bitmap, &header));
    EXPECT_EQ(header.cx, 16u);
    EXPECT_EQ(header.cy, 16u);
    EXPECT_EQ(header.cBitCount, 24);
    EXPECT_TRUE(GpiDeleteBitmap(bitmap));
  }
  EXPECT_EQ(WinGetSysBitmap(HWND_DESKTOP, 54), nullptr);
  EXPECT_EQ(WinGetLastError(), PMERR_INV_HBITMAP);
}

}  // namespace
