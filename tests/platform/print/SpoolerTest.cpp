/*
 * Checks the queue and printer lists of the spooler, the device contexts opened on those queues,
 * and the job properties block that links the two. A DRIVDATA comes out of a queue record, may be
 * changed by a test or by the page setup dialog, and goes back in through DevOpenDC, where it
 * decides the forms and the printable area. The list calls are made twice, first for the size and
 * then for the data. Expected values rest on the queues Laser, Photo and PDF, with Laser as the
 * default that the fixture sets before each test.
 */
#include "platform/print/Spooler.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/system/WinError.h"
#include "tests/platform/print/PrintFixture.h"

namespace {

// The records of an enumeration asked first for its size, then into a
// buffer of that size.
template <class Record, class Enumerate>
std::vector<Record> enumerated(Enumerate&& enumerate, std::vector<char>& buffer) {
  // The 7 makes sure that the 0 checked below was written by the call and is not left from here.
  uint32_t returned = 7, total = 0, needed = 0;
  EXPECT_EQ(enumerate(nullptr, 0, &returned, &total, &needed), NERR_BufTooSmall);
  EXPECT_EQ(returned, 0u);
  // The buffer belongs to the caller because the records handed back are shallow copies: their
  // strings and driver data still lie in it. It has to outlive them and must not be refilled while
  // they are in use.
  buffer.assign(needed, 0);
  EXPECT_EQ(enumerate(buffer.data(), needed, &returned, &total, &needed), 0u);
  EXPECT_EQ(returned, total);
  // The records stand side by side at the front of the buffer, so it can be read as an array.
  const auto* records = reinterpret_cast<const Record*>(buffer.data());
  return std::vector<Record>(records, records + returned);
}

// Level 3 is the one that answers in PRQINFO3 records.
std::vector<PRQINFO3> queues(std::vector<char>& buffer) {
  return enumerated<PRQINFO3>(
      [](void* b, uint32_t size, uint32_t* returned, uint32_t* total, uint32_t* needed) {
        return SplEnumQueue(nullptr, 3, b, size, returned, total, needed, nullptr);
      },
      buffer);
}

// Width and height are in hundredths of a millimetre and the resolution in pixels an inch: 21000 x
// 29700 is the 210 x 297 mm of A4.
struct Paper {
  int32_t width, height, resolution;
};

}  // namespace

using SpoolerTest = PrintTest;

TEST_F(SpoolerTest, QueuesAreTheTestPrintersThenPdf) {
  std::vector<char> buffer;
  const std::vector<PRQINFO3> all = queues(buffer);
  // Stops the test here on a wrong count, as the loop below indexes three records.
  ASSERT_EQ(all.size(), 3u);
  struct Expected {
    const char* name;
    const char* description;
    const char* driver;
    const char* processor;
    Paper paper;
  };
  // The driver field joins the driver's name and the device's name with a dot. DevOpenDC takes
  // only the part before it, and DevPostDeviceModes takes the two apart.
  const Expected expected[] = {{"Laser", "Office laser", "LASERJET.Office Laser", "PDF", {21000, 29700, 300}},
                               {"Photo", "Photo printer", "INKJET.Photo Jet", "PDF", {10000, 14800, 600}},
                               {"PDF", "PDF file in the home folder", "PDF.PDF file", "PDF", {21000, 29700, 300}}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].name);
    const PRQINFO3& q = all[i];
    EXPECT_STREQ(q.pszName, expected[i].name);
    EXPECT_STREQ(q.pszPrinters, expected[i].name);
    EXPECT_STREQ(q.pszComment, expected[i].description);
    EXPECT_STREQ(q.pszDriverName, expected[i].driver);
    EXPECT_STREQ(q.pszPrProc, expected[i].processor);
    ASSERT_NE(q.pDriverData, nullptr);
    const DRIVDATA& d = *q.pDriverData;
    EXPECT_EQ(d.cb, sizeof(DRIVDATA));
    EXPECT_EQ(d.lVersion, kJobPropertiesVersion);
    EXPECT_EQ(d.paperWidth, expected[i].paper.width);
    EXPECT_EQ(d.paperHeight, expected[i].paper.height);
    EXPECT_EQ(d.resolution, expected[i].paper.resolution);
    EXPECT_EQ(d.orientation, 0);
    EXPECT_EQ(d.copies, 1);
    // Everything a record points to lies in the caller's buffer.
    EXPECT_GE(q.pszName, buffer.data());
    // The + 1 points just past the driver data, so the whole block has to fit in the buffer and
    // not only its first byte.
    EXPECT_LE(reinterpret_cast<const char*>(q.pDriverData + 1), buffer.data() + buffer.size());
  }

  // A buffer for the first queue only.
  std::vector<char> part(sizeof(PRQINFO3) + 256);
  // The 256 bytes beyond the record hold the strings and driver data of one queue but leave no
  // room for a second. The call then fills what fits and reports that there is more.
  uint32_t returned = 0, total = 0, needed = 0;
  EXPECT_EQ(SplEnumQueue(nullptr, 3, part.data(), uint32_t(part.size()), &returned, &total, &needed, nullptr),
            ERROR_MORE_DATA);
  EXPECT_EQ(returned, 1u);
  EXPECT_EQ(total, 3u);
  // The size given is that of the full list, not of the part returned, so a caller can allocate it
  // and ask again.
  EXPECT_EQ(needed, buffer.size());
  EXPECT_STREQ(reinterpret_cast<PRQINFO3*>(part.data())->pszName, "Laser");

  // Level and computer name are checked even in a call that only asks for the size.
  EXPECT_EQ(SplEnumQueue(nullptr, 2, nullptr, 0, &returned, &total, &needed, nullptr), ERROR_INVALID_LEVEL);
  EXPECT_EQ(SplEnumQueue("\\\\other", 3, nullptr, 0, &returned, &total, &needed, nullptr), NERR_InvalidComputer);
}

TEST_F(SpoolerTest, QueryQueueAnswersEachQueueByName) {
  for (const char* name : {"Laser", "Photo", "PDF"}) {
    SCOPED_TRACE(name);
    uint32_t needed = 0;
    ASSERT_EQ(SplQueryQueue(nullptr, name, 3, nullptr, 0, &needed), NERR_BufTooSmall);
    std::vector<char> buffer(needed);
    // The size goes in by value and comes out through the pointer, so one variable can serve for
    // both.
    ASSERT_EQ(SplQueryQueue(nullptr, name, 3, buffer.data(), needed, &needed), 0u);
    const auto& q = *reinterpret_cast<const PRQINFO3*>(buffer.data());
    EXPECT_STREQ(q.pszName, name);
    EXPECT_STREQ(q.pszPrProc, "PDF");
    EXPECT_EQ(std::string(q.pszDriverName).find('.') != std::string::npos, true);
    // The driver data carry the queue's name, "Laser", and not the device name "Office Laser" from
    // the driver field.
    EXPECT_STREQ(q.pDriverData->szDeviceName, name);
  }
  uint32_t needed = 0;
  EXPECT_EQ(SplQueryQueue(nullptr, "Nowhere", 3, nullptr, 0, &needed), NERR_QNotFound);
  // A null name gets the same answer as an unknown one.
  EXPECT_EQ(SplQueryQueue(nullptr, nullptr, 3, nullptr, 0, &needed), NERR_QNotFound);
  EXPECT_EQ(SplQueryQueue(nullptr, "laser", 3, nullptr, 0, &needed), NERR_QNotFound) << "names are exact";
}

TEST_F(SpoolerTest, PrintersAreTheQueuesWithTheirDescriptions) {
  std::vector<char> buffer;
  const std::vector<PRINTERINFO> printers = enumerated<PRINTERINFO>(
      [](void* b, uint32_t size, uint32_t* returned, uint32_t* total, uint32_t* needed) {
        return SplEnumPrinter(nullptr, 0, SPL_PR_QUEUE, b, size, returned, total, needed, nullptr);
      },
      buffer);
  ASSERT_EQ(printers.size(), 3u);
  EXPECT_STREQ(printers[0].pszPrintDestinationName, "Laser");
  EXPECT_STREQ(printers[0].pszDescription, "Office laser");
  EXPECT_STREQ(printers[1].pszPrintDestinationName, "Photo");
  EXPECT_STREQ(printers[2].pszPrintDestinationName, "PDF");
  for (const PRINTERINFO& p : printers) {
    EXPECT_EQ(p.flType, SPL_PR_QUEUE);
    EXPECT_EQ(p.pszComputerName, nullptr);
  }
  // The nines make sure that the zero total is written by the call.
  uint32_t returned = 9, total = 9, needed = 9;
  // With no kind of destination asked for, the list is empty. That counts as success even with a
  // null buffer, since nothing needs room.
  EXPECT_EQ(SplEnumPrinter(nullptr, 0, 0, nullptr, 0, &returned, &total, &needed, nullptr), 0u)
      << "no destination of another kind";
  EXPECT_EQ(total, 0u);
}

TEST_F(SpoolerTest, DefaultQueueIsTheSystemDefaultElsePdf) {
  EXPECT_EQ(splDefaultQueue(), "Laser");
  setTestPrintersForTesting(true, "Photo");
  EXPECT_EQ(splDefaultQueue(), "Photo");
  // With no system default, or with one that names no queue, the choice falls back to PDF.
  // TearDown drops whatever default is set last.
  setTestPrintersForTesting(true, nullptr);
  EXPECT_EQ(splDefaultQueue(), "PDF");
  setTestPrintersForTesting(true, "Gone");
  EXPECT_EQ(splDefaultQueue(), "PDF");
}

namespace {

// An information context as the print job's size check opens it.
HDC openInfo(const char* queue, const char* driver, const DRIVDATA* properties = nullptr) {
  const DEVOPENSTRUC data{queue, driver, properties, "PM_Q_STD", nullptr, nullptr, nullptr, nullptr, nullptr};
  return DevOpenDC(OD_INFO, "*", 4, &data, nullptr);
}

std::vector<HCINFO> forms(HDC dc) {
  const int32_t count = DevQueryHardcopyCaps(dc, 0, 0, nullptr);
  EXPECT_GT(count, 0);
  // EXPECT_GT does not end the function, so a negative error result would otherwise be turned into
  // an enormous vector size.
  std::vector<HCINFO> all(std::size_t(std::max(count, 0)));
  EXPECT_EQ(DevQueryHardcopyCaps(dc, 0, count, all.data()), count);
  return all;
}

DRIVDATA laserDefaults() {
  uint32_t needed = 0;
  SplQueryQueue(nullptr, "Laser", 3, nullptr, 0, &needed);
  std::vector<char> buffer(needed);
  SplQueryQueue(nullptr, "Laser", 3, buffer.data(), needed, &needed);
  // Returned by value because the record and its driver data vanish with the local buffer.
  return *reinterpret_cast<const PRQINFO3*>(buffer.data())->pDriverData;
}

}  // namespace

TEST_F(SpoolerTest, HardcopyCapsGiveTheFormsWithTheCurrentOneMarked) {
  // Sizes and edges are in millimetres. The right and top values are positions measured from the
  // left and bottom of the sheet, not widths of strips: for A4 they are 210 - 5 = 205 and 297 - 7
  // = 290.
  struct Form {
    const char* name;
    int32_t cx, cy, left, bottom, right, top;
    bool current;
  };
  struct Case {
    const char* queue;
    const char* driver;
    // With 1 the sheet is turned and its strips go with it: the bottom strip of 6 becomes the left
    // one, the right strip of 5 the bottom one. A4 then ends at 297 - 7 = 290 across and 210 - 4 =
    // 206 up.
    int32_t orientation;
    std::vector<Form> forms;
  };
  // The laser's strips: 4 mm left, 6 bottom, 5 right, 7 top; landscape
  // turns the sheet a quarter to the left.
  const Case cases[] = {
      {"Laser", "LASERJET", 0,
       {{"A4", 210, 297, 4, 6, 205, 290, true},
        {"Letter / ANSI A", 216, 279, 4, 6, 211, 272, false},
        {"A5", 148, 210, 4, 6, 143, 203, false}}},
      {"Laser", "LASERJET", 1,
       {{"A4", 297, 210, 6, 5, 290, 206, true},
        {"Letter / ANSI A", 279, 216, 6, 5, 272, 212, false},
        {"A5", 210, 148, 6, 5, 203, 144, false}}},
      {"Photo", "INKJET", 0, {{"4x6", 102, 152, 0, 0, 102, 152, false}, {"5x7", 127, 178, 0, 0, 127, 178, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.queue) + " orientation " + std::to_string(c.orientation));
    DRIVDATA properties = laserDefaults();
    properties.orientation = c.orientation;
    // The properties belong to the laser, so the photo printer opens with null and uses its own
    // paper. The comparison needs a std::string, as two char pointers would be compared by
    // address.
    HDC dc = openInfo(c.queue, c.driver, c.queue == std::string("Laser") ? &properties : nullptr);
    ASSERT_NE(dc, nullptr);
    const std::vector<HCINFO> all = forms(dc);
    ASSERT_EQ(all.size(), c.forms.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
      const HCINFO& f = all[i];
      const Form& e = c.forms[i];
      EXPECT_STREQ(f.szFormname, e.name);
      EXPECT_EQ((std::vector<int32_t>{f.cx, f.cy, f.xLeftClip, f.yBottomClip, f.xRightClip, f.yTopClip}),
                (std::vector<int32_t>{e.cx, e.cy, e.left, e.bottom, e.right, e.top}))
          << e.name;
      EXPECT_EQ((f.flAttributes & HCAPS_CURRENT) != 0, e.current) << e.name;
    }
    // The current form's pixels are the context's printable area.
    int32_t caps[2];
    ASSERT_TRUE(DevQueryCaps(dc, CAPS_WIDTH, 2, caps));
    // The photo printer's paper of 100 x 148 mm matches neither of its forms, so none is current
    // and there is nothing to compare.
    if (c.forms[0].current) {
      EXPECT_EQ(all[0].xPels, caps[0]);
      EXPECT_EQ(all[0].yPels, caps[1]);
    }
    // From a later form on, and past the end.
    HCINFO one[2];
    // There is room for two, but the count returned is that of the forms left after the first: two
    // for the laser, one for the photo printer.
    EXPECT_EQ(DevQueryHardcopyCaps(dc, 1, 2, one), int32_t(all.size()) - 1);
    EXPECT_STREQ(one[0].szFormname, all[1].szFormname);
    // A start past the end is an empty answer and not an error, whereas a negative start is an
    // error.
    EXPECT_EQ(DevQueryHardcopyCaps(dc, 9, 1, one), 0);
    EXPECT_EQ(DevQueryHardcopyCaps(dc, -1, 1, one), DQHC_ERROR);
    EXPECT_TRUE(DevCloseDC(dc));
  }
}

TEST_F(SpoolerTest, CapsGiveThePrintableAreaAndResolution) {
  struct Case {
    const char* queue;
    const char* driver;
    int32_t width, height, resolution;
  };
  // Sheets come in whole points. A4 (595 x 842, 2479 x 3508 pixels) less
  // 4 + 5 mm (47 + 59 pixels) across and 6 + 7 mm (71 + 83) up at 300
  // pixels an inch; the photo printer's paper (100 x
  // 148 mm, 284 x 419 points, none of its forms) at 600 takes the first
  // form's strips, none.
  for (const Case& c : {Case{"Laser", "LASERJET", 2373, 3354, 300}, Case{"Photo", "INKJET", 2367, 3492, 600},
                        Case{"PDF", "PDF", 2479, 3508, 300}}) {
    SCOPED_TRACE(c.queue);
    HDC dc = openInfo(c.queue, c.driver);
    ASSERT_NE(dc, nullptr);
    int32_t values[2] = {0, 0};
    ASSERT_TRUE(DevQueryCaps(dc, CAPS_WIDTH, 2, values));
    // Photo at 600 an inch: 284 * 600 / 72 = 2366.7 gives 2367, and 419 * 600 / 72 = 3491.7 gives
    // 3492.
    EXPECT_EQ(values[0], c.width);
    EXPECT_EQ(values[1], c.height);
    ASSERT_TRUE(DevQueryCaps(dc, CAPS_HORIZONTAL_FONT_RES, 2, values));
    EXPECT_EQ(values[0], c.resolution);
    EXPECT_EQ(values[1], c.resolution);
    ASSERT_TRUE(DevQueryCaps(dc, CAPS_HORIZONTAL_RESOLUTION, 1, values));
    // An inch is 0.0254 m, and adding 127, half of 254, rounds to the nearest: 300 an inch gives
    // 3000127 / 254 = 11811.
    EXPECT_EQ(values[0], (c.resolution * 10000 + 127) / 254) << "pixels a metre";
    // The two items asked for run one past the vertical font resolution, and a single unknown item
    // fails the whole query.
    EXPECT_FALSE(DevQueryCaps(dc, CAPS_VERTICAL_FONT_RES, 2, values)) << "an unknown item";
    DevCloseDC(dc);
  }
  // A memory context answers the screen's.
  HDC memory = DevOpenDC(OD_MEMORY, "*", 0, nullptr, nullptr);
  ASSERT_NE(memory, nullptr);
  int32_t screen[2] = {0, 0};
  ASSERT_TRUE(DevQueryCaps(memory, CAPS_HORIZONTAL_FONT_RES, 2, screen));
  EXPECT_EQ(screen[0], 96);
  EXPECT_EQ(screen[1], 96);
  ASSERT_TRUE(DevQueryCaps(memory, CAPS_HORIZONTAL_RESOLUTION, 1, screen));
  // 96 / 0.0254 = 3779.5, rounded up.
  EXPECT_EQ(screen[0], 3780);
  EXPECT_EQ(DevQueryHardcopyCaps(memory, 0, 0, nullptr), DQHC_ERROR);
  // What the screen tells can be set, also to nothing at all.
  for (const int32_t pixelsAnInch : {120, 0}) {
    // The context was opened before this change, so the answers have to follow the setting at the
    // time of the query.
    setScreenResolutionForTesting(pixelsAnInch);
    ASSERT_TRUE(DevQueryCaps(memory, CAPS_HORIZONTAL_FONT_RES, 1, screen));
    EXPECT_EQ(screen[0], pixelsAnInch);
    ASSERT_TRUE(DevQueryCaps(memory, CAPS_HORIZONTAL_RESOLUTION, 1, screen));
    EXPECT_EQ(screen[0], pixelsAnInch == 120 ? 4724 : 0);
  }
  setScreenResolutionForTesting(-1);
  DevCloseDC(memory);
}

TEST_F(SpoolerTest, OpenRefusesWhatDoesNotNameAQueueRightly) {
  DRIVDATA shortBlock = laserDefaults();
  // The block states its own size in cb, and a size that does not fit the structure is refused.
  shortBlock.cb = 8;
  DRIVDATA badPaper = laserDefaults();
  badPaper.paperWidth = 0;
  struct Case {
    const char* what;
    const char* queue;
    const char* driver;
    const DRIVDATA* properties;
    const char* parameters;
    uint32_t error;
  };
  // Each case has one thing wrong. "PDF" is a driver that exists, but not the one behind Laser, so
  // the pair has to match and not just each name. The copies fail below the range, above it and
  // for a character after the number.
  for (const Case& c : {Case{"unknown queue", "Nowhere", "PDF", nullptr, "COP=1", PMERR_INV_LOGICAL_ADDRESS},
                        Case{"another driver", "Laser", "PDF", nullptr, "COP=1", PMERR_INV_DRIVER_NAME},
                        Case{"a short block", "Laser", "LASERJET", &shortBlock, "COP=1", PMERR_INV_DRIVER_DATA},
                        Case{"no paper", "Laser", "LASERJET", &badPaper, "COP=1", PMERR_INV_DRIVER_DATA},
                        Case{"no copies", "PDF", "PDF", nullptr, "COP=0", PMERR_INV_DEVOPEN_DATA},
                        Case{"too many copies", "PDF", "PDF", nullptr, "COP=1000", PMERR_INV_DEVOPEN_DATA},
                        Case{"copies not a number", "PDF", "PDF", nullptr, "COP=2x", PMERR_INV_DEVOPEN_DATA}}) {
    SCOPED_TRACE(c.what);
    // Clears the error so that one left by the case before cannot pass for this one's.
    WinSetLastError(0);
    EXPECT_EQ(openQueued(c.queue, c.driver, c.properties, c.parameters), nullptr);
    EXPECT_EQ(WinGetLastError(), c.error);
  }
  const DEVOPENSTRUC raw{"PDF", "PDF", nullptr, "PM_Q_RAW", nullptr, nullptr, nullptr, nullptr, nullptr};
  EXPECT_EQ(DevOpenDC(OD_QUEUED, "*", 7, &raw, nullptr), nullptr);
  // The count tells how many leading fields are filled in. With 3 it stops just before the data
  // type.
  EXPECT_EQ(DevOpenDC(OD_QUEUED, "*", 3, &raw, nullptr), nullptr) << "a queued context needs its data type";
}

TEST_F(SpoolerTest, JobPropertiesEditorChangesTheBlockOnlyWhenAccepted) {
  // Without a block the call only tells how many bytes one takes. The queue and its driver are
  // checked in this form too, as the next two calls show.
  EXPECT_EQ(DevPostDeviceModes(nullptr, "LASERJET", "Office Laser", "Laser", DPDM_POSTJOBPROP),
            int32_t(sizeof(DRIVDATA)));
  EXPECT_EQ(DevPostDeviceModes(nullptr, "LASERJET", "Office Laser", "Nowhere", DPDM_POSTJOBPROP), DPDM_ERROR);
  EXPECT_EQ(DevPostDeviceModes(nullptr, "INKJET", "Photo Jet", "Laser", DPDM_POSTJOBPROP), DPDM_ERROR);

  const DRIVDATA before = laserDefaults();
  DRIVDATA block = before;
  {
    // Answers the dialog while it is in scope. Both responders get the same second argument, so
    // the first alone separates Cancel from acceptance.
    PageSetupResponder cancel(false, true);
    EXPECT_EQ(DevPostDeviceModes(&block, "LASERJET", "Office Laser", "Laser", DPDM_POSTJOBPROP), DPDM_NONE);
    // Shows that the dialog was really answered, so DPDM_NONE comes from the Cancel.
    EXPECT_EQ(cancel.count(), 1);
  }
  EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0) << "Cancel leaves the block as it was";
  {
    PageSetupResponder accept(true, true);
    EXPECT_EQ(DevPostDeviceModes(&block, "LASERJET", "Office Laser", "Laser", DPDM_POSTJOBPROP), DEV_OK);
    EXPECT_EQ(accept.count(), 1);
  }
  EXPECT_EQ(block.orientation, 1);
  // The turn is recorded in the orientation alone. Width and height stay those of the upright
  // sheet and must not be swapped as well.
  EXPECT_EQ(block.paperWidth, before.paperWidth);
  EXPECT_EQ(block.paperHeight, before.paperHeight);
  EXPECT_EQ(block.cb, before.cb);

  // The edited block turns the page of a context opened with it.
  HDC dc = openInfo("Laser", "LASERJET", &block);
  ASSERT_NE(dc, nullptr);
  int32_t size[2];
  ASSERT_TRUE(DevQueryCaps(dc, CAPS_WIDTH, 2, size));
  EXPECT_GT(size[0], size[1]);
  DevCloseDC(dc);

  DRIVDATA broken = before;
  // A wrong version alone gets the block refused, although its size and all other fields are good.
  broken.lVersion = 99;
  EXPECT_EQ(DevPostDeviceModes(&broken, "LASERJET", "Office Laser", "Laser", DPDM_POSTJOBPROP), DPDM_ERROR);
  EXPECT_EQ(WinGetLastError(), PMERR_INV_DRIVER_DATA);
}
