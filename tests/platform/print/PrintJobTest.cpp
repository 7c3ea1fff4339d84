/*
 * Prints a small bitmap with known pixel colours through queued device contexts, then reads the
 * PDF back with pdfinfo and pdftoppm and compares it with what was drawn. printJob runs one whole
 * document on a job thread and hands its return codes, page size and last error to the test, which
 * checks them together with the contents of the home and spool folders. expectBitmapAt computes
 * the colours anew by the formula that filled the bitmap. A complete job opens the context, starts
 * the document, draws, ends the page, ends the document and closes, and one test breaks that order
 * on purpose.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/system/WinError.h"
#include "tests/platform/MemorySurface.h"
#include "tests/platform/print/PrintFixture.h"

namespace {

// A 24-bit bitmap whose every pixel differs: red 6 x, green 8 y, blue
// 255 - 3 x.
struct TestBitmap {
  // At 40 x 30 no colour formula leaves the range of a byte: red ends at 6 * 39 = 234, green at 8
  // * 29 = 232 and blue at 255 - 3 * 39 = 138. A larger bitmap needs smaller factors.
  static constexpr uint32_t kWidth = 40, kHeight = 30;
  TestBitmap() : info(24, kWidth, kHeight), bits(bitmapStride(24, kWidth) * kHeight) {
    const std::size_t stride = bitmapStride(24, kWidth);
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) {
        unsigned char* p = bits.data() + y * stride + 3 * x;
        // The bytes of a pixel go blue, green, red, while colour() takes red first. Pixel (10, 5)
        // is stored as 225, 40, 60.
        p[0] = uint8_t(255 - 3 * x);
        p[1] = uint8_t(8 * y);
        p[2] = uint8_t(6 * x);
      }
  }
  // Must stay in step with the constructor's formulas, as expectBitmapAt takes its expected
  // colours from here.
  static IColor colour(int32_t x, int32_t y) { return IColor(uint8_t(6 * x), uint8_t(8 * y), uint8_t(255 - 3 * x)); }
  Info info;
  std::vector<unsigned char> bits;
};

// Draws the bitmap `scale` times enlarged with its lower-left corner at
// (x, y) of the printable area.
int32_t drawBitmap(HPS ps, int32_t x, int32_t y, int32_t scale) {
  static const TestBitmap bitmap;
  // The target corners are inclusive and the source corners exclusive. At (300, 400) and scale 4
  // the target runs to (459, 519), which is 160 x 120 pixels for the 40 x 30 of the source.
  const POINTL points[4] = {{x, y},
                            {x + scale * int32_t(TestBitmap::kWidth) - 1, y + scale * int32_t(TestBitmap::kHeight) - 1},
                            {0, 0},
                            {int32_t(TestBitmap::kWidth), int32_t(TestBitmap::kHeight)}};
  return GpiDrawBits(ps, bitmap.bits.data(), const_cast<Info&>(bitmap.info).get(), 4, points, ROP_SRCCOPY,
                     BBO_IGNORE);
}

struct JobResult {
  int32_t start = 0, draw = 0, frame = 0, end = 0;
  int32_t width = 0, height = 0;
  uint32_t error = 0;
};

// One document of one page on a job thread: the bitmap drawn at (x, y),
// four times enlarged.
JobResult printJob(const char* queue, const char* driver, const std::string& name, const char* parameters = "COP=1",
                   int32_t x = 300, int32_t y = 400) {
  // The job thread writes this local by reference. onJobThread joins the thread before it returns,
  // so the result is complete when it is read here.
  JobResult result;
  onJobThread([&] {
    HDC dc = openQueued(queue, driver, nullptr, parameters);
    // A failed ASSERT leaves only the lambda. printJob still returns, with 0 in the fields not
    // reached.
    ASSERT_NE(dc, nullptr);
    result.start = startDocument(dc, name);
    HPS ps = GpiCreatePS(dc, SIZEL{0, 0}, PU_ARBITRARY | GPIA_ASSOC);
    ASSERT_NE(ps, nullptr);
    int32_t size[2] = {0, 0};
    EXPECT_TRUE(DevQueryCaps(dc, CAPS_WIDTH, 2, size));
    result.width = size[0];
    result.height = size[1];
    result.draw = drawBitmap(ps, x, y, 4);
    result.frame = escape(dc, DEVESC_NEWFRAME);
    result.end = escape(dc, DEVESC_ENDDOC);
    // Read before the space and the context are closed, so that their calls cannot replace the
    // error of the document's end.
    result.error = WinGetLastError();
    EXPECT_TRUE(GpiDestroyPS(ps));
    EXPECT_TRUE(DevCloseDC(dc));
  });
  return result;
}

// The bitmap's pixel (i, j) at the middle of its 4 x 4 cell with the
// bitmap's corner at (x, y), and white just around it.
void expectBitmapAt(const Screenshot& page, int32_t x, int32_t y) {
  for (int32_t j = 0; j < int32_t(TestBitmap::kHeight); ++j)
    for (int32_t i = 0; i < int32_t(TestBitmap::kWidth); ++i) {
      // The offset of 2 keeps the sample off the cell's edges, where the rasteriser may blend
      // neighbours. For pixel (39, 29) with the corner at (300, 400) it reads (458, 518). The y
      // used for drawing serves here too, without a flip.
      const IColor seen = page.at(x + 4 * i + 2, y + 4 * j + 2);
      const IColor want = TestBitmap::colour(i, j);
      // Columns differ by 6 in red and rows by 8 in green, so a tolerance of 2 still catches a
      // picture shifted by one cell.
      ASSERT_NEAR(seen.redMix(), want.redMix(), 2) << i << ", " << j;
      ASSERT_NEAR(seen.greenMix(), want.greenMix(), 2) << i << ", " << j;
      ASSERT_NEAR(seen.blueMix(), want.blueMix(), 2) << i << ", " << j;
    }
  // The four probes lie left, below, right and above, each on the third pixel outside the picture.
  // They catch a bitmap that is drawn too large.
  EXPECT_EQ(page.at(x - 3, y + 10), IColor(IColor::white));
  EXPECT_EQ(page.at(x + 10, y - 3), IColor(IColor::white));
  EXPECT_EQ(page.at(x + 4 * int32_t(TestBitmap::kWidth) + 2, y + 10), IColor(IColor::white));
  EXPECT_EQ(page.at(x + 10, y + 4 * int32_t(TestBitmap::kHeight) + 2), IColor(IColor::white));
}

}  // namespace

using PrintJobTest = PrintTest;

TEST_F(PrintJobTest, PdfJobWritesOnePageWithTheBitmapIntoTheHomeFolder) {
  const JobResult job = printJob("PDF", "PDF", "title");
  EXPECT_EQ(job.start, DEV_OK);
  EXPECT_EQ(job.draw, GPI_OK);
  EXPECT_EQ(job.frame, DEV_OK);
  EXPECT_EQ(job.end, DEV_OK);
  // A4 in whole points, 595 x 842, at 300 pixels an inch.
  EXPECT_EQ(job.width, 2479);
  // 595 * 300 / 72 = 2479.17 and 842 * 300 / 72 = 3508.33, rounded to whole pixels.
  EXPECT_EQ(job.height, 3508);
  ASSERT_EQ(filesIn(home_.path()), std::vector<std::string>{"title.pdf"});
  EXPECT_TRUE(spoolFiles().empty()) << "the spool file became the home folder's";

  const std::string pdf = home_.file("title.pdf");
  EXPECT_EQ(pdfInfo(pdf, "Pages"), "1");
  EXPECT_EQ(pdfInfo(pdf, "Page size"), "595 x 842 pts (A4)");
  const Screenshot page = rasterise(pdf, 300, "print-pdf-job");
  // The page is not a whole number of pixels, so the rasteriser may come out one pixel larger.
  EXPECT_NEAR(page.width(), 2479, 1);
  EXPECT_NEAR(page.height(), 3508, 1);
  expectBitmapAt(page, 300, 400);
}

TEST_F(PrintJobTest, TestPrinterPaintsInsideItsPrintableArea) {
  // The laser's A4 keeps 4 mm left and 6 mm bottom free: 47 and 71 pixels
  // at 300 an inch.
  const JobResult job = printJob("Laser", "LASERJET", "laser", "COP=1", 0, 0);
  EXPECT_EQ(job.end, DEV_OK);
  const Screenshot page = rasterise(home_.file("laser.pdf"), 300, "print-laser-job");
  // The job drew at (0, 0) of the printable area, but the raster shows the whole sheet, so the
  // free strips appear as the offset: 4 / 25.4 * 300 = 47.2 and 6 / 25.4 * 300 = 70.9.
  expectBitmapAt(page, 47, 71);
}

TEST_F(PrintJobTest, JobsOfOneNameGetNumberedFilesAndCopiesRepeatThePage) {
  EXPECT_EQ(printJob("PDF", "PDF", "title").end, DEV_OK);
  EXPECT_EQ(printJob("PDF", "PDF", "title").end, DEV_OK);
  EXPECT_EQ(printJob("PDF", "PDF", "title", "COP=2").end, DEV_OK);
  EXPECT_EQ(printJob("PDF", "PDF", "../a/b").end, DEV_OK);
  // filesIn sorts by byte value: the underscore comes before the letters, and the space in "title
  // (2).pdf" before the dot in "title.pdf". The path in "../a/b" has become part of one plain file
  // name.
  EXPECT_EQ(filesIn(home_.path()),
            (std::vector<std::string>{"_a_b.pdf", "title (2).pdf", "title (3).pdf", "title.pdf"}));
  EXPECT_EQ(pdfInfo(home_.file("title.pdf"), "Pages"), "1");
  EXPECT_EQ(pdfInfo(home_.file("title (3).pdf"), "Pages"), "2");
  // The second copy is the same page.
  const Screenshot copy = rasterise(home_.file("title (3).pdf"), 100, "print-copies-1");
  const std::string second = std::string(VELMORA_TEST_OUTPUT) + "/print-copies-2";
  // rasterise reads page 1 only, so page 2 takes a command of its own, at the same 100 dots an
  // inch to make the exact comparison possible.
  ASSERT_EQ(std::system(("pdftoppm -r 100 -png -singlefile -f 2 -l 2 '" + home_.file("title (3).pdf") + "' '" +
                         second + "'")
                            .c_str()),
            0);
  EXPECT_TRUE(copy == readPng((second + ".png").c_str()));
}

TEST_F(PrintJobTest, OutputThatCannotBeWrittenFailsAtTheEndAndLeavesNoFile) {
  struct Case {
    const char* what;
    std::string home;
    uint32_t error;
  };
  // The process file system takes no files, not even root's.
  for (const Case& c : {Case{"a folder that cannot be written", "/proc", PMERR_SPL_PRINT_FAILED},
                        Case{"no home folder", home_.file("missing"), PMERR_SPL_NO_HOME_FOLDER}}) {
    SCOPED_TRACE(c.what);
    // Covers the fixture's HOME for one pass and puts it back at the end of the pass, so the check
    // after the loop sees the fixture's folder again.
    ScopedEnv home("HOME", c.home);
    const JobResult job = printJob("PDF", "PDF", "title");
    EXPECT_EQ(job.start, DEV_OK);
    EXPECT_EQ(job.draw, GPI_OK);
    EXPECT_EQ(job.end, DEVESC_ERROR);
    EXPECT_EQ(job.error, c.error);
    EXPECT_FALSE(pathExists(c.home + "/title.pdf"));
    EXPECT_TRUE(spoolFiles().empty());
  }
  EXPECT_TRUE(filesIn(home_.path()).empty());
}

TEST_F(PrintJobTest, AbortedOrUnfinishedJobsLeaveNoFile) {
  for (const bool abort : {true, false}) {
    SCOPED_TRACE(abort ? "aborted" : "closed before its end");
    onJobThread([&] {
      HDC dc = openQueued("PDF", "PDF");
      ASSERT_NE(dc, nullptr);
      ASSERT_EQ(startDocument(dc, "title"), DEV_OK);
      HPS ps = GpiCreatePS(dc, SIZEL{0, 0}, PU_ARBITRARY | GPIA_ASSOC);
      EXPECT_EQ(drawBitmap(ps, 0, 0, 1), GPI_OK);
      // Shows that a spool file exists in mid-job; without this, the empty folder checked after
      // the loop body would prove nothing.
      EXPECT_EQ(spoolFiles().size(), 1u) << "the document is being spooled";
      if (abort) {
        EXPECT_EQ(escape(dc, DEVESC_ABORTDOC), DEV_OK);
        EXPECT_EQ(escape(dc, DEVESC_ENDDOC), DEVESC_ERROR) << "nothing left to end";
      }
      GpiDestroyPS(ps);
      DevCloseDC(dc);
    });
    EXPECT_TRUE(spoolFiles().empty());
    EXPECT_TRUE(filesIn(home_.path()).empty());
  }
}

TEST_F(PrintJobTest, EscapesAndDrawingOutOfOrderFail) {
  HDC dc = openQueued("PDF", "PDF");
  ASSERT_NE(dc, nullptr);
  HPS ps = GpiCreatePS(dc, SIZEL{0, 0}, PU_ARBITRARY | GPIA_ASSOC);
  EXPECT_EQ(drawBitmap(ps, 0, 0, 1), GPI_ERROR) << "no document yet";
  EXPECT_EQ(WinGetLastError(), PMERR_ESCAPE_OUT_OF_ORDER);
  for (const int32_t code : {DEVESC_NEWFRAME, DEVESC_ENDDOC, DEVESC_ABORTDOC}) {
    EXPECT_EQ(escape(dc, code), DEVESC_ERROR) << code;
    EXPECT_EQ(WinGetLastError(), PMERR_ESCAPE_OUT_OF_ORDER);
  }
  // An unknown code has an error of its own, while the known codes above fail only because no
  // document is open.
  EXPECT_EQ(escape(dc, 4711), DEVESC_ERROR);
  EXPECT_EQ(WinGetLastError(), PMERR_INV_ESCAPE_CODE);
  ASSERT_EQ(startDocument(dc, "title"), DEV_OK);
  EXPECT_EQ(startDocument(dc, "title"), DEVESC_ERROR) << "one document at a time";
  // Paper takes the plain copy only.
  static const TestBitmap bitmap;
  // Ten by ten pixels at their own size, a valid request, which leaves the raster operation as the
  // reason for the refusal.
  const POINTL points[4] = {{0, 0}, {9, 9}, {0, 0}, {10, 10}};
  EXPECT_EQ(GpiDrawBits(ps, bitmap.bits.data(), const_cast<Info&>(bitmap.info).get(), 4, points, ROP_SRCINVERT,
                        BBO_IGNORE),
            GPI_ERROR);
  EXPECT_EQ(WinGetLastError(), PMERR_INV_RASTER_OP);
  EXPECT_EQ(escape(dc, DEVESC_ABORTDOC), DEV_OK);
  GpiDestroyPS(ps);
  DevCloseDC(dc);

  // An information context prints nothing.
  const DEVOPENSTRUC info{"PDF", "PDF", nullptr, "PM_Q_STD", nullptr, nullptr, nullptr, nullptr, nullptr};
  HDC infoDc = DevOpenDC(OD_INFO, "*", 4, &info, nullptr);
  ASSERT_NE(infoDc, nullptr);
  EXPECT_EQ(startDocument(infoDc, "title"), DEVESC_ERROR);
  EXPECT_EQ(WinGetLastError(), PMERR_INV_DC_TYPE);
  DevCloseDC(infoDc);
  EXPECT_TRUE(filesIn(home_.path()).empty());
}
