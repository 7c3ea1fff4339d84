/*
 * Prints small patterned pictures to the test printers and checks the PDF files, the posted events
 * and the message boxes. The print helper runs one job to its end under an observer, and
 * expectPictureAt compares the rasterised page with the picture. Other tests call Printer directly
 * for margins, size checks and the default paper. The printers, HOME and the forced failures
 * outlast a single call, so changes to them must be undone by the test or the fixture.
 */
#include "printing/Printer.h"

#include <string>
#include <vector>

#include "picture/PictureJobs.h"
#include "tests/picture/PostedEvents.h"
#include "tests/printing/PrintingFixture.h"

namespace {

// 300 x 200 at 75 pixels an inch: 1200 x 800 on a printer of 300, each
// picture pixel 4 x 4 device pixels.
std::unique_ptr<Picture> printedPicture() { return pictureOf(300, 200, 75, patterned); }

struct Printed {
  std::vector<uint32_t> events;
  std::size_t messages;
};

}  // namespace

class PrinterTest : public PrintingTest {
protected:
  // A print job through Picture::cmdPrint on its own thread, with every
  // message box answered.
  Printed print(Picture& picture, const char* queue, const Margin& margin = Margin{}, int32_t copies = 1,
                PrintType type = 0, PageOrientation orientation = 0) {
    MessageBoxResponder answers(IMessageBox::ok);
    Posts posts;
    // The observer is added before the job starts, or an event posted early on the job's thread
    // would be missed.
    picture.addObserver(posts);
    (new PrintJob(&picture, IString(queue), RGBGammaValue{}, margin, orientation, copies, false, type))->start();
    // The codes are read only once the job has ended and the observer is gone.
    picture.waitForJobs();
    picture.removeObserver(posts);
    return {posts.codes, answers.count()};
  }
  // The picture's pixel (i, j) at the middle of its 4 x 4 cell, with the
  // picture's lower-left corner at (x, y) of the rasterised page.
  static void expectPictureAt(const Screenshot& page, const Picture& picture, int32_t x, int32_t y) {
    // A failed ASSERT leaves this helper at once, so a misplaced picture gives one message, not
    // thousands, and the calling test goes on.
    for (int32_t j = 0; j < picture.size().height(); j += 3)
      for (int32_t i = 0; i < picture.size().width(); i += 3) {
        // The + 2 reads near the middle of the cell, away from its edges: pixel (3, 0) of a
        // picture at (639, 1354) is read at (653, 1356).
        const IColor seen = page.at(x + 4 * i + 2, y + 4 * j + 2);
        const PixelColor want = displayed(picture, i, j);
        ASSERT_NEAR(seen.redMix(), int32_t(want.red), 2) << i << ", " << j;
        ASSERT_NEAR(seen.greenMix(), int32_t(want.green), 2) << i << ", " << j;
        ASSERT_NEAR(seen.blueMix(), int32_t(want.blue), 2) << i << ", " << j;
      }
    // White just off each side catches a picture drawn too large: at x = 639 it covers columns 639
    // to 1838, and 1841 must be white.
    const int32_t w = 4 * picture.size().width(), h = 4 * picture.size().height();
    for (const IPoint& outside : {IPoint(x - 3, y + 10), IPoint(x + 10, y - 3), IPoint(x + w + 2, y + 10),
                                  IPoint(x + 10, y + h + 2)})
      EXPECT_EQ(page.at(outside.x(), outside.y()), IColor(IColor::white)) << outside.x() << ", " << outside.y();
  }
};

TEST_F(PrinterTest, PrintJobPutsThePictureOnOnePdfPage) {
  auto picture = printedPicture();
  const Printed printed = print(*picture, "PDF");
  EXPECT_EQ(printed.events, std::vector<uint32_t>{kEventPrintResult0});
  EXPECT_EQ(printed.messages, 0u);
  ASSERT_EQ(filesIn(home_.path()), std::vector<std::string>{"Velmora.pdf"});
  const std::string pdf = home_.file("Velmora.pdf");
  EXPECT_EQ(pdfInfo(pdf, "Pages"), "1");
  EXPECT_EQ(pdfInfo(pdf, "Page size"), "595 x 842 pts (A4)");
  // The page is 2479 x 3508 at 300, printable to its edges; 10 mm margins
  // are 124 pixels: centred in 2231 x 3260 the picture starts at (639,
  // 1354).
  const Screenshot page = rasterise(pdf, 300, "printed-actual-size");
  EXPECT_NEAR(page.width(), 2479, 1);
  expectPictureAt(page, *picture, 639, 1354);
}

// The second job finds Velmora.pdf taken and writes a numbered file; the first keeps its single
// page, so it was not overwritten. Two copies become two pages of one file.
TEST_F(PrinterTest, CopiesAndRepeatedJobs) {
  auto picture = printedPicture();
  EXPECT_EQ(print(*picture, "PDF").events, std::vector<uint32_t>{kEventPrintResult0});
  EXPECT_EQ(print(*picture, "PDF", Margin{}, 2).events, std::vector<uint32_t>{kEventPrintResult0});
  EXPECT_EQ(filesIn(home_.path()), (std::vector<std::string>{"Velmora (2).pdf", "Velmora.pdf"}));
  EXPECT_EQ(pdfInfo(home_.file("Velmora.pdf"), "Pages"), "1");
  EXPECT_EQ(pdfInfo(home_.file("Velmora (2).pdf"), "Pages"), "2");
}

TEST_F(PrinterTest, QueueWithoutARecordPrintsOnItsDefaultsWithNoUnprintableMargins) {
  auto picture = printedPicture();
  // The default queue ("Laser"): its own A4, the margins measured from its
  // printable area, 47 pixels from the left edge and 71 from the bottom.
  Printer printer(*picture, "", RGBGammaValue{}, Margin{}, 0, 1, false, 0);
  EXPECT_EQ(printer.effectiveMargin().left, 10);
  EXPECT_EQ(printer.effectiveMargin().bottom, 10);
  EXPECT_EQ(printer.effectiveMargin().right, 10);
  EXPECT_EQ(printer.effectiveMargin().top, 10);
  // Called on the test's own thread, so the result is checked directly and no event is awaited.
  EXPECT_EQ(printer.print(), 0);
  const std::string pdf = home_.file("Velmora.pdf");
  EXPECT_EQ(pdfInfo(pdf, "Page size"), "595 x 842 pts (A4)");
  // Inside 2373 x 3354 less 124 each side: (47 + 124 + 462, 71 + 124 + 1153).
  expectPictureAt(rasterise(pdf, 300, "printed-laser"), *picture, 633, 1348);
}

TEST_F(PrinterTest, FailuresArePostedAndLeaveNoFile) {
  // A null failingCall forces no failure, and a null home keeps the fixture's folder.
  struct Case {
    const char* what;
    const char* queue;
    PrintType type;
    const char* failingCall;
    const char* home;
    uint32_t event;
    std::size_t messages;
  };
  const Case cases[] = {
      // The laser's area inside 10 mm margins is 2125 pixels wide: 532
      // picture pixels at 75.
      {"a picture too large for actual size", "Laser", 0, nullptr, nullptr, kEventPrintResult1, 0},
      {"a folder that cannot be written", "PDF", 0, nullptr, "/proc", kEventPrintResultOther, 0},
      {"a transfer that fails", "PDF", 1, "GpiDrawBits", nullptr, kEventPrintResultOther, 0},
      {"no presentation space", "PDF", 1, "GpiCreatePS", nullptr, kEventPrintResultOther, 0},
      {"an unknown queue", "Nowhere", 0, nullptr, nullptr, kEventPrintResult0, 1},
      {"an unknown print type", "PDF", 7, nullptr, nullptr, kEventPrintResultOther, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 540 pixels at 75 become 2160 at 300, more than the 2125 inside the margins; the other cases
    // use a picture that fits.
    auto picture = c.type == 0 && std::string(c.queue) == "Laser" ? pictureOf(540, 100, 75, patterned)
                                                                   : printedPicture();
    // Ends with this round of the loop, so the next case sees the fixture's HOME again.
    std::unique_ptr<ScopedEnv> home;
    if (c.home) home = std::make_unique<ScopedEnv>("HOME", c.home);
    setGpiFailureForTesting(c.failingCall);
    const Printed printed = print(*picture, c.queue, Margin{}, 1, c.type);
    // Cleared at once, or the forced failure would reach later tests.
    setGpiFailureForTesting(nullptr);
    EXPECT_EQ(printed.events, std::vector<uint32_t>{c.event});
    EXPECT_EQ(printed.messages, c.messages);
    EXPECT_TRUE(filesIn(home_.path()).empty());
    EXPECT_TRUE(spoolFilesIn(spool_.path()).empty());
  }
}

// A side on paper is its pixels x 300 / resolution. At resolution 0, 800 pixels become 800 x 300 /
// 120 = 2000, within 2125, but 1000 become 2500. Orientation 1 turns 3000 x 1500 into 1500 x 3000,
// which fits; upright, 3000 is too wide.
TEST_F(PrinterTest, CheckSizeTestsTheAreaInsideTheMargins) {
  // The laser's printable A4 is 2373 x 3354 at 300; inside 10 mm margins
  // 2125 x 3106.
  struct Case {
    const char* what;
    ISize picture;
    uint32_t resolution;
    PageOrientation orientation;
    bool fits;
  };
  for (const Case& c : {Case{"fits", ISize(600, 400), 300, 0, true},
                        Case{"fits the page, not the margins", ISize(2200, 400), 300, 0, false},
                        Case{"too large", ISize(3000, 400), 300, 0, false},
                        Case{"resolution 0 counts as 120", ISize(800, 800), 0, 0, true},
                        Case{"resolution 0, too large", ISize(1000, 1000), 0, 0, false},
                        Case{"landscape on a portrait page turns", ISize(3000, 1500), 300, 1, true},
                        Case{"the same upright", ISize(3000, 1500), 300, 0, false}}) {
    SCOPED_TRACE(c.what);
    auto picture = pictureOf(c.picture.width(), c.picture.height(), c.resolution, patterned);
    EXPECT_EQ(Printer::checkSize(*picture, c.orientation, "Laser", Margin{}), c.fits);
  }
  auto picture = printedPicture();
  EXPECT_TRUE(Printer::checkSize(*picture, 0, "", Margin{})) << "the default queue";
  // An unknown queue raises instead of returning false, so it cannot be taken for a picture that
  // does not fit.
  try {
    Printer::checkSize(*picture, 0, "Nowhere", Margin{});
    ADD_FAILURE() << "an unknown queue raises";
  } catch (const IAccessError& e) {
    EXPECT_EQ(e.errorId(), 21u);
    EXPECT_STREQ(e.errorCodeGroup(), "Velmora");
    EXPECT_EQ(e.locationAtIndex(0).lineNumber, 605u);
  }
}

// For the Laser, the third to sixth values are the edges of the printable area in millimetres: 47
// pixels at 300 an inch are 4 mm, and 47 + 2373 = 2420 are 205 mm. Paper that matches no form
// gives an empty name and eight zeros.
TEST_F(PrinterTest, CurrentHardcopyOfTheDefaultPrinter) {
  struct Case {
    const char* defaultQueue;
    const char* name;
    std::vector<int32_t> values;
  };
  // The photo printer's paper is none of its forms.
  for (const Case& c : {Case{"Laser", "A4", {210, 297, 4, 6, 205, 290, 2373, 3354}},
                        Case{nullptr, "A4", {210, 297, 0, 0, 210, 297, 2479, 3508}},
                        Case{"Photo", "", {0, 0, 0, 0, 0, 0, 0, 0}}}) {
    SCOPED_TRACE(c.defaultQueue ? c.defaultQueue : "PDF");
    setTestPrintersForTesting(true, c.defaultQueue);
    // Filled with 99, so the zeros expected for Photo show that each value was written.
    std::vector<int32_t> v(8, 99);
    const IString name = Printer::queryCurrentHardcopy(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(v, c.values);
    EXPECT_EQ(Printer::queryDefaultQueue(), c.defaultQueue ? c.defaultQueue : "PDF");
  }
}
