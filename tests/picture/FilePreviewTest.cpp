/*
 * Writes picture files into a cache folder, hands their paths to loadFilePreview and inspects the
 * bitmap, or the null handle, that comes back. A native document must yield its half-size image,
 * while altered copies of the same bytes yield nothing. A second route goes through a loaded file
 * plug-in and can be given up by the dialog registered with setOpenFileDialog. That registration
 * outlives a test, so it is set back to null before the local dialog ends.
 */
#include "picture/FilePreview.h"

#include <filesystem>

#include "DocumentFixture.h"
#include "PlugInFolder.h"
#include "picture/FilePlugIn.h"

namespace {
class Dialog final : public PreviewCancel {
public:
  bool isCancelRequested() const override { return cancelled; }
  bool cancelled = false;
};

// The pixel (x, y) of a bitmap as 0xRRGGBB.
uint32_t pixelOf(HBITMAP bitmap, int32_t x, int32_t y) {
  BITMAPINFOHEADER2 header{};
  GpiQueryBitmapInfoHeader(bitmap, &header);
  HDC dc = DevOpenDC(OD_MEMORY, "*");
  HPS ps = GpiCreatePS(dc, SIZEL{int32_t(header.cx), int32_t(header.cy)}, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  GpiSetBitmap(ps, bitmap);
  BITMAPINFOHEADER2 info{};
  info.cbFix = sizeof info;
  info.cx = header.cx;
  info.cy = 1;
  info.cPlanes = 1;
  info.cBitCount = 24;
  // Rows of a bitmap are padded to four bytes, so the buffer takes the stride and not 3 * cx.
  std::vector<unsigned char> row(bitmapStride(24, header.cx));
  GpiQueryBitmapBits(ps, y, 1, row.data(), &info);
  GpiSetBitmap(ps, nullptr);
  GpiDestroyPS(ps);
  DevCloseDC(dc);
  // The bytes of a pixel lie in the order blue, green, red; red therefore comes from 3 * x + 2.
  return uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
}

}  // namespace

TEST_F(DocumentTest, PreviewOfANativeDocument) {
  TestPicture p(ISize(1024, 768));
  p.addSheet("s");
  for (int32_t y = 0; y < 768; ++y) p.display.setPixel(1000, y, 0xFF123456);
  const std::string good = p.bytes();
  // The mixed-case ending must be recognised just like ".dav".
  HBITMAP bitmap = loadFilePreview(cache_.write("Holiday.DaV", good).c_str());
  ASSERT_TRUE(bitmap);
  BITMAPINFOHEADER2 header{};
  ASSERT_TRUE(GpiQueryBitmapInfoHeader(bitmap, &header));
  EXPECT_EQ(header.cx, 512u);
  EXPECT_EQ(header.cy, 384u);
  EXPECT_EQ(header.cBitCount, 24);
  EXPECT_EQ(pixelOf(bitmap, 500, 0), 0x123456u);  // picture column 1000
  EXPECT_EQ(pixelOf(bitmap, 0, 383), 0xFFFFFFu);
  GpiDeleteBitmap(bitmap);

  std::string oldVersion = good;
  oldVersion[1] = '3';
  struct Case {
    const char* name;
    const char* fileName;
    std::string bytes;
  };
  // The first entry keeps the good bytes and changes only the file name; the others damage one
  // thing in the bytes. The bitmap header starts at byte 48 and is 64 bytes long, so the rows
  // start at 112. A row takes 512 * 3 = 1536 bytes, which leaves the shortened file with 383 of
  // its 384 rows.
  const Case refused[] = {
      {"other kind", "a.png", good},
      {"version 030000", "a.dav", oldVersion},
      {"unknown version", "a.dav", withField(good, 0, 0x39393939)},
      {"header of 40 bytes", "a.dav", withField(good, 48, 40)},
      {"two planes", "a.dav", withField(good, 60, 2 | 24 << 16)},
      {"8 bits", "a.dav", withField(good, 60, 1 | 8 << 16)},
      {"width 0", "a.dav", withField(good, 52, 0)},
      {"height 513", "a.dav", withField(good, 56, 513)},
      {"huge width", "a.dav", withField(good, 52, 0x40000000)},
      {"image size that does not match", "a.dav", withField(good, 68, 1536 * 384 + 4)},
      {"file shorter than the rows", "a.dav", good.substr(0, 48 + 64 + 1536 * 383)},
      {"short header", "a.dav", good.substr(0, 40)},
  };
  for (const Case& c : refused) EXPECT_FALSE(loadFilePreview(cache_.write(c.fileName, c.bytes).c_str())) << c.name;
  EXPECT_FALSE(loadFilePreview(cache_.file("missing.dav").c_str()));
}

TEST_F(DocumentTest, PreviewThroughAFilePlugInUnlessCancelled) {
  PlugInFolder folder;
  std::filesystem::create_directory(folder.file("plugins"));
  folder.add("raw2", "plugins/raw.so");
  {
    ProgramFolders program(folder);
    FilePlugIn::loadPlugIn();
  }
  // The 24 data bytes are 3 * 2 pixels of 4 bytes.
  const std::string file = cache_.write("a.vraw", rawFile(3, 2, 72, 4, std::string(24, '\x7f')));
  HBITMAP bitmap = loadFilePreview(file.c_str());
  ASSERT_TRUE(bitmap);
  BITMAPINFOHEADER2 header{};
  ASSERT_TRUE(GpiQueryBitmapInfoHeader(bitmap, &header));
  EXPECT_EQ(header.cx, 3u);
  EXPECT_EQ(header.cy, 2u);
  EXPECT_EQ(header.cBitCount, 32);
  GpiDeleteBitmap(bitmap);
  Dialog dialog;
  dialog.cancelled = true;
  setOpenFileDialog(&dialog);
  EXPECT_FALSE(loadFilePreview(file.c_str()));
  // Without this the next check would fail to load because of the cancel and not because of the
  // truncated file.
  setOpenFileDialog(nullptr);
  EXPECT_FALSE(loadFilePreview(cache_.write("b.vraw", "VRAW").c_str()));
}

TEST(PreviewCancel, AnswersForTheOpenDialog) {
  EXPECT_EQ(checkPreviewCancel(), 0);
  Dialog dialog;
  setOpenFileDialog(&dialog);
  EXPECT_EQ(checkPreviewCancel(), 0);
  dialog.cancelled = true;
  EXPECT_EQ(checkPreviewCancel(), 1);
  setOpenFileDialog(nullptr);
  EXPECT_EQ(checkPreviewCancel(), 0);
}
