/*
 * Covers loading filter libraries into a FilterTable and the callbacks through which a running
 * filter reaches its host. Libraries are copied or linked into a temporary folder and loaded, and
 * the resulting records are compared with the folder's listing. For the callbacks, a FilterRun
 * binds a FakeTarget, and calls from the plug-in or from the test arrive there and are recorded.
 * Only one run can be bound at a time; without one the callbacks answer 1. Exceptions from the
 * target are kept and raised again after the plug-in has returned.
 */
#include "picture/FilterPlugIn.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "FilterProbe.h"
#include "PlugInFolder.h"
#include "picture/FilterRun.h"

namespace {

// A picture of `sheetCount` sheets of w x h pixels, walked from the top
// sheet (the last) down when `linked`; it records what the callbacks did.
// getPixel raises IAccessError "failure <n>" at the calls listed in `throwAt`.
class FakeTarget : public FilterTarget {
public:
  FakeTarget(int32_t width, int32_t height, int32_t sheetCount, bool linked)
      : width(width), height(height), linked(linked), sheets(sheetCount, std::vector<PixelColor>(width * height)) {
    // Blue holds the pixel index, and red is 200, so that an inverted pixel is easy to recognise
    // by its 55.
    for (auto& sheet : sheets)
      for (std::size_t i = 0; i < sheet.size(); ++i) sheet[i] = PixelColor{uint32_t(i), 10, 200, 255};
    current = sheetCount - 1;
  }

  uint32_t maxSampleValue() const override { return maximum; }
  void getPixel(int32_t x, int32_t y, PixelColor& color, uint32_t& coverage) override {
    ++reads;
    // Calls are counted from 1, and a failing call counts too; it throws before colour and
    // coverage are filled in.
    for (int call : throwAt)
      if (call == reads) throw IAccessError(("failure " + std::to_string(call)).c_str());
    color = inside(x, y) ? sheets[current][y * width + x] : PixelColor{};
    coverage = 255;
  }
  void putPixel(int32_t x, int32_t y, const PixelColor& color) override {
    // Kept even for a pixel outside the sheet, so tests see the colour exactly as the callback
    // passed it on.
    lastPut = color;
    if (inside(x, y)) sheets[current][y * width + x] = color;
  }
  void firstLinkedSheet() override {
    // Without linking, the walk consists of the current sheet alone, which is still noted as
    // visited.
    if (linked) current = static_cast<int32_t>(sheets.size()) - 1;
    visited.push_back(current);
  }
  bool nextLinkedSheet() override {
    // Sheet 0 is the end of the walk. The current sheet stays there until firstLinkedSheet goes
    // back to the top.
    if (!linked || current == 0) return false;
    visited.push_back(--current);
    return true;
  }
  void resetIndicator() override { ++resets; }
  void progressIndicator(int32_t percent) override { progress.push_back(percent); }
  void notifyEvent(int32_t event) override {
    // Recorded before the throw, so an event that fails still shows up in the list.
    events.push_back(event);
    if (eventThrows) std::rethrow_exception(eventThrows);
  }

  bool inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  int32_t width, height;
  bool linked;
  std::vector<std::vector<PixelColor>> sheets;
  int32_t current;
  uint32_t maximum = 255;
  int reads = 0;
  std::vector<int> throwAt;
  std::exception_ptr eventThrows;
  PixelColor lastPut;
  std::vector<int32_t> visited, progress, events;
  int resets = 0;
};

class FilterPlugInTest : public ::testing::Test {
protected:
  // Registered before a test loads anything, because the filters call back into the host.
  FilterPlugInTest() { FilterPlugIn::registerHostCallbacks(); }
  // Declared before the table, so the table is destroyed first, while the folder still exists.
  PlugInFolder folder;
  FilterTable table;
};

}  // namespace

TEST_F(FilterPlugInTest, RecordsTakeCommandsInDirectoryOrderAndCopyTheTexts) {
  for (const char* name : {"b.so", "a.so", "c.so"}) folder.add("filter", name);
  table.load(folder.directory(), "*.so");

  // Records follow the order in which the directory is read, which need not be alphabetical, so
  // the expected names come from the same listing.
  std::vector<std::string> order = folder.listed();
  ASSERT_EQ(table.count(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    FilterPlugIn* record = table.at(i);
    EXPECT_EQ(record->fileName(), folder.file(order[i]).c_str());
    EXPECT_EQ(record->commandId(), 7424 + int32_t(i));
    EXPECT_EQ(table.findByCommand(7424 + int32_t(i)), record);
  }
  // With three records the commands run from 7424 to 7426; these are the numbers just below and
  // just above.
  EXPECT_EQ(table.findByCommand(7423), nullptr);
  EXPECT_EQ(table.findByCommand(7427), nullptr);

  const FilterPlugIn& record = *table.at(0);
  EXPECT_EQ(record.interfaceVersion(), 1);
  EXPECT_EQ(record.versionText(), "1.0");
  EXPECT_EQ(record.descriptionText(), "Invert filter");
  EXPECT_EQ(record.copyrightText(), "Velmora tests");
  EXPECT_EQ(record.nameText(), "Invert");
  EXPECT_EQ(record.menuText(), "Invert colours");
}

TEST_F(FilterPlugInTest, LibrariesThatFailAreSkippedAndTheRestLoad) {
  folder.add("filter", "good.so");
  folder.add("filter_answer2", "answer2.so");
  folder.add("filter_no_start", "nostart.so");
  folder.add("filter_null_texts", "notexts.so");
  folder.add("raw1", "fileformat.so");  // a library without the filter entry points
  // Binds to window calls that this process does not export.
  folder.add("skeleton_filter", "unbound.so");
  // Mode 0757 lets others write to the library, which is enough for it to be skipped although its
  // content is fine.
  folder.chmod(folder.add("filter", "shared.so"), 0757);
  // A directory and a hidden file: the first matches the pattern but is no library, the second is
  // not picked up by "*.so".
  std::filesystem::create_directory(folder.file("folder.so"));
  folder.add("filter", ".hidden.so");
  TempDir text;
  std::filesystem::copy_file(text.write("junk", "not a library"), folder.file("junk.so"));

  table.load(folder.directory(), "*.so");

  std::vector<std::string> loaded;
  for (std::size_t i = 0; i < table.count(); ++i) {
    loaded.push_back(std::filesystem::path(table.at(i)->fileName().str()).filename());
    // Skipped libraries use up no command, so the numbers stay without gaps.
    EXPECT_EQ(table.at(i)->commandId(), 7424 + int32_t(i));
  }
  std::vector<std::string> expected;
  for (const std::string& name : folder.listed())
    if (name == "good.so" || name == "notexts.so") expected.push_back(name);
  EXPECT_EQ(loaded, expected);

  // The place of notexts.so depends on the directory order. A library that returns null texts is
  // still loaded, with empty strings in their place.
  const FilterPlugIn* blank = table.at(loaded[0] == "notexts.so" ? 0 : 1);
  for (const IString* text : {&blank->versionText(), &blank->descriptionText(), &blank->copyrightText(),
                              &blank->nameText(), &blank->menuText()})
    EXPECT_TRUE(text->isEmpty());
}

TEST_F(FilterPlugInTest, FoldersThatCannotBeTrustedOrAreEmptyLoadNothing) {
  table.load(folder.directory(), "*.so");  // empty
  EXPECT_EQ(table.count(), 0u);

  folder.add("filter", "a.so");
  table.load(folder.directory().subString(2), "*.so");  // not an absolute path
  EXPECT_EQ(table.count(), 0u);

  folder.chmod(folder.directory().str(), 0777);
  table.load(folder.directory(), "*.so");
  EXPECT_EQ(table.count(), 0u);

  // The same folder with the same library now loads, which shows that its mode was the only reason
  // for the refusal above.
  folder.chmod(folder.directory().str(), 0700);
  table.load(folder.directory(), "*.so");
  EXPECT_EQ(table.count(), 1u);
}

TEST_F(FilterPlugInTest, AFailingSearchRaisesTheSystemError) {
  try {
    // A folder that does not exist raises an error, unlike an empty one, which just loads nothing.
    table.load(folder.directory() + "missing/", "*.so");
    FAIL() << "no exception";
  } catch (const IAccessError& error) {
    EXPECT_EQ(error.errorId(), 21u);
    EXPECT_STREQ(error.locationAtIndex(0).functionName, "FilterPlugIn::loadPlugIn()");
  }
}

TEST_F(FilterPlugInTest, TheTableStopsAt128) {
  for (int i = 0; i < 130; ++i) folder.link("filter", "f" + std::to_string(i) + ".so");
  table.load(folder.directory(), "*.so");
  // The last two of the 130 links are left out without an error, and the commands end at 7424 +
  // 127 = 7551.
  EXPECT_EQ(table.count(), 128u);
  EXPECT_TRUE(table.isFull());
  EXPECT_EQ(table.at(127)->commandId(), 7424 + 127);
  EXPECT_EQ(table.at(128), nullptr);
  // Loading into a full table adds nothing and does not replace the records it has.
  table.load(folder.directory(), "*.so");
  EXPECT_EQ(table.count(), 128u);
}

TEST_F(FilterPlugInTest, StartUpRegistersTheCallbacksAndLoadsTheLanguageFilterFolder) {
  std::filesystem::create_directory(folder.file("filters"));
  folder.add("filter", "filters/invert.so");
  {
    ProgramFolders program(folder);
    // This fills the table of the program, not the fixture's own, which is why the static
    // findByCommand is used below.
    FilterPlugIn::loadPlugIn();
  }

  ASSERT_NE(FilterPlugIn::findByCommand(7424), nullptr);
  EXPECT_EQ(FilterPlugIn::findByCommand(7424)->menuText(), "Invert colours");
  FakeTarget target(1, 1, 1, false);
  FilterRun run(target);
  EXPECT_EQ(notifyEvent(5), 0);  // through FXHOST to the host
  EXPECT_EQ(target.events, std::vector<int32_t>{5});
}

namespace {

struct RunCase {
  int32_t sheets;
  bool linked;
  int32_t runs;
  int32_t finalEvent;
  std::vector<int32_t> events;
  std::vector<int32_t> visited;
};

}  // namespace

TEST_F(FilterPlugInTest, AFilterRunDrivesTheEventsAndTheSheetsOfItsTarget) {
  folder.add("filter", "invert.so");
  table.load(folder.directory(), "*.so");
  ASSERT_EQ(table.count(), 1u);
  const FilterPlugIn& record = *table.at(0);
  FilterProbe probe(record);

  // An unlinked target is walked from its current sheet, the last one, so three sheets give {2}. A
  // linked one goes down to 0 and starts again at the top for the second run.
  const RunCase cases[] = {
      {1, false, 1, PP_EVENT_COMMIT, {2, 3, 0}, {0}},
      {3, false, 1, PP_EVENT_COMMIT, {2, 3, 0}, {2}},
      {3, true, 1, PP_EVENT_CANCEL, {2, 3, 1}, {2, 1, 0}},
      {3, true, 2, PP_EVENT_COMMIT, {2, 3, 2, 3, 0}, {2, 1, 0, 2, 1, 0}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sheets << " sheets, linked " << c.linked << ", runs " << c.runs);
    FakeTarget target(3, 2, c.sheets, c.linked);
    probe.configure(c.runs, c.finalEvent);
    FilterStartInfo start{3, 2, c.linked ? PP_FLAG_LINKED_SHEETS : 0, 0};
    record.startFilter(target, 0x5150, start);

    const TestFilterReport& report = *probe.report();
    EXPECT_EQ(report.version, 1);
    EXPECT_EQ(report.owner, 0x5150u);
    EXPECT_EQ(report.module, record.moduleHandle());
    EXPECT_EQ(report.start.flags, start.flags);
    EXPECT_EQ(report.pixelFailures, 0);
    EXPECT_EQ(report.progressFailures, 0);
    EXPECT_EQ(target.events, c.events);
    EXPECT_EQ(target.visited, c.visited);
    EXPECT_EQ(target.resets, c.runs);
    EXPECT_EQ(target.progress.back(), 100);
    // An even number of runs inverts twice; the plug-in saw each answer of
    // nextLinkedSheet: 1 while a sheet was left, then 0.
    PixelColor first = target.sheets[c.sheets - 1][1];
    // FakeTarget keeps what is written, so a second run inverts the result of the first: 200
    // becomes 255 - 200 = 55 and then 200 again.
    EXPECT_EQ(first.red, c.runs % 2 ? 55u : 200u);
    int32_t nextOnes = 0, nextZeros = 0;
    for (int32_t i = 0; i < report.logCount; ++i)
      if (report.log[i][0] == TEST_CALL_NEXT) (report.log[i][2] == 1 ? nextOnes : nextZeros)++;
    // For two runs over three sheets, visited has 6 entries, so each run gets 6 / 2 - 1 = 2
    // answers of 1, four in total. The first sheet is not counted because firstLinkedSheet
    // delivers it.
    EXPECT_EQ(nextOnes, c.runs * (int32_t(c.visited.size()) / c.runs - 1));
    EXPECT_EQ(nextZeros, c.runs);
  }
}

TEST_F(FilterPlugInTest, AnExceptionInACallbackReachesTheCallerAfterThePlugInReturned) {
  folder.add("filter", "invert.so");
  table.load(folder.directory(), "*.so");
  const FilterPlugIn& record = *table.at(0);
  FilterProbe probe(record);
  probe.configure(1, PP_EVENT_COMMIT);

  FakeTarget target(2, 2, 1, false);
  // The 2 x 2 sheet has four pixels; reading the second and third fails. Two failures are needed
  // to show which one is kept.
  target.throwAt = {2, 3};
  try {
    record.startFilter(target, 0, FilterStartInfo{2, 2, 0, 0});
    FAIL() << "no exception";
  } catch (const IAccessError& error) {
    EXPECT_STREQ(error.text(), "failure 2");  // the first one
  }
  EXPECT_EQ(probe.report()->pixelFailures, 2);  // answered 1, and the plug-in went on
  EXPECT_EQ(target.events, (std::vector<int32_t>{2, 3, 0}));

  // The run is unbound again.
  PixelRecord pixel{};
  // Answer 1 means no run is bound any more. The constructor on the last line would throw if one
  // were.
  EXPECT_EQ(getPixel(0, 0, &pixel), 1);
  FilterRun next(target);
}

TEST(FilterRun, CallbacksAnswerFailureWithoutARunOrARecord) {
  HostCallbacks host = FilterRun::hostCallbacks();
  PixelRecord pixel{};
  // Must come before a FilterRun exists in this test, since it checks the answers without a bound
  // run.
  for (int32_t answer : {host.getPixel(0, 0, &pixel), host.putPixel(0, 0, &pixel), host.firstLinkedSheet(),
                         host.nextLinkedSheet(), host.resetIndicator(), host.progressIndicator(5),
                         host.notifyEvent(0)})
    EXPECT_EQ(answer, 1);

  FakeTarget target(2, 2, 1, false);
  FilterRun run(target);
  // A run is bound now, so the answer 1 is due to the null record alone.
  EXPECT_EQ(host.getPixel(0, 0, nullptr), 1);
  EXPECT_EQ(host.putPixel(0, 0, nullptr), 1);
  EXPECT_THROW(FilterRun second(target), IInvalidRequest);
  // The failed constructor must not have unbound the run that was there before it.
  EXPECT_EQ(host.notifyEvent(4), 0);  // the first run stays bound
}

TEST(FilterRun, CallbacksFillTheRecordAndClampWhatThePlugInPasses) {
  HostCallbacks host = FilterRun::hostCallbacks();
  FakeTarget target(2, 2, 2, true);
  // Index 3 is pixel (1, 1) of a sheet two wide, and sheet 1 is the current one. PixelColor lists
  // blue, green, red, alpha, so 7 is blue and 9 is red.
  target.sheets[1][3] = PixelColor{7, 8, 9, 10};
  FilterRun run(target);

  // Preset to -1 so that a field the callback forgets to fill shows up.
  PixelRecord pixel{-1, -1, -1, -1, -1, -1, -1};
  EXPECT_EQ(host.getPixel(1, 1, &pixel), 0);
  EXPECT_EQ((std::vector<int32_t>{pixel.reserved, pixel.format, pixel.alpha, pixel.coverage, pixel.red,
                                  pixel.green, pixel.blue}),
            (std::vector<int32_t>{0, 3, 10, 255, 9, 8, 7}));

  struct {
    uint32_t maximum;
    PixelRecord in;
    PixelColor out;
  } const puts[] = {
      {255, {0, 0, 300, 0, -5, 128, 1000}, {255, 128, 0, 255}},
      {65535, {0, 0, 300, 0, -5, 128, 70000}, {65535, 128, 0, 300}},
  };
  for (const auto& c : puts) {
    target.maximum = c.maximum;
    EXPECT_EQ(host.putPixel(0, 0, &c.in), 0);
    EXPECT_EQ(target.lastPut, c.out);
  }

  for (int32_t percent : {-3, 42, 150}) EXPECT_EQ(host.progressIndicator(percent), 0);
  EXPECT_EQ(target.progress, (std::vector<int32_t>{0, 42, 100}));
  // For the two sheet calls 1 means that a sheet is current, while the other callbacks answer 0 on
  // success.
  EXPECT_EQ(host.firstLinkedSheet(), 1);
  EXPECT_EQ(host.nextLinkedSheet(), 1);
  EXPECT_EQ(host.nextLinkedSheet(), 0);
  EXPECT_EQ(host.resetIndicator(), 0);
  EXPECT_EQ(target.resets, 1);
}

TEST(FilterRun, ForeignExceptionsAreKeptAsProgramExceptions) {
  struct {
    std::exception_ptr thrown;
    const char* name;
    uint32_t errorId;
  } const cases[] = {
      {std::make_exception_ptr(std::bad_alloc()), "IOutOfMemory", 8},
      {std::make_exception_ptr(std::runtime_error("broken")), "IException", 0},
      {std::make_exception_ptr(5), "IException", 0},
  };
  for (const auto& c : cases) {
    FakeTarget target(1, 1, 1, false);
    target.eventThrows = c.thrown;
    FilterRun run(target);
    // The exception must stop at the callback, because it may not pass through the plug-in's code;
    // the plug-in only sees a 1.
    EXPECT_EQ(FilterRun::hostCallbacks().notifyEvent(0), 1);
    EXPECT_TRUE(run.failed());
    try {
      run.rethrowFirstError();
      // Unlike FAIL, which returns from the test, this lets the remaining cases run.
      ADD_FAILURE() << "nothing kept";
    } catch (const IException& error) {
      EXPECT_STREQ(error.name(), c.name);
      // Running out of memory keeps a type and error number of its own; other foreign exceptions,
      // even a thrown int, become a plain IException with number 0.
      EXPECT_EQ(error.errorId(), c.errorId);
    }
  }
}

// A plug-in reached through a link into a folder others may write, and a
// plug-in folder inside such a folder, are not loaded.
TEST_F(FilterPlugInTest, LinksAndFoldersOthersCouldChangeLoadNothing) {
  TempDir outside;
  const std::string open = outside.file("open");
  // The mode given to mkdir is reduced by the umask, so the chmod that follows is needed to make
  // the folder writable for others.
  ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
  ::chmod(open.c_str(), 0777);
  std::filesystem::copy_file(std::string(VELMORA_TEST_PLUGINS) + "/filter.so", open + "/target.so");
  std::filesystem::create_symlink(open + "/target.so", folder.file("linked.so"));
  // A plain copy beside the link, to show that only the link is passed over and the folder itself
  // is accepted.
  folder.add("filter", "own.so");
  table.load(folder.directory(), "*.so");
  ASSERT_EQ(table.count(), 1u);
  EXPECT_EQ(std::filesystem::path(table.at(0)->fileName().str()).filename(), "own.so");

  FilterTable inner;
  // This folder has mode 0700 itself, so the refusal must come from its parent, which others can
  // write to.
  ASSERT_EQ(::mkdir((open + "/plugins").c_str(), 0700), 0);
  std::filesystem::copy_file(std::string(VELMORA_TEST_PLUGINS) + "/filter.so", open + "/plugins/a.so");
  inner.load(IString(open.c_str()) + "/plugins/", "*.so");
  EXPECT_EQ(inner.count(), 0u);
}
