/*
 * Runs a real filter plug-in that inverts colours against a Picture and checks what the host
 * leaves behind: pixels, current sheet, undo steps, modified flag and notifications. The plug-in,
 * its folder and its probe are loaded once for the suite, while reset() builds a new four-sheet
 * picture. A test sets up the target, calls run() or starts a FilterPlugInJob, then compares the
 * picture with a copy of its pixels taken beforehand and reads the plug-in's own log through the
 * probe. The last test leaves the plug-in out and calls FilterHost directly.
 */
#include "picture/FilterHost.h"

#include <memory>
#include <string>
#include <vector>

#include "FilterProbe.h"
#include "JobCommandFixture.h"
#include "PictureFixture.h"
#include "PlugInFolder.h"
#include "Recorder.h"
#include "imagestore/Vore.h"
#include "picture/PictureJobs.h"

namespace {

using Pixels = std::vector<std::vector<uint32_t>>;  // every sheet's words, bottom first

constexpr int32_t kWidth = 3;
constexpr int32_t kHeight = 2;

// What the test filter makes of an opaque pixel.
uint32_t inverted(uint32_t word) { return word ^ 0x00FFFFFFu; }

// Raises at the first progress report of a filter run (a percentage).
class FailingProgress : public IObserver {
public:
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    if (!armed || std::string(event.notificationId()) != "NotifyUpdateProgress") return *this;
    // The upper 16 bits of the event data must be 100; other progress notifications pass through
    // without raising.
    if ((event.eventData().value() >> 16) != 100) return *this;
    // Disarmed before the throw, so it raises once only, and the test can tell from the flag that
    // it did.
    armed = false;
    throwMessage<IAccessError>(5, ILOCATION("FilterHostTest", "FailingProgress"));
  }
  bool armed = true;
};

class FilterHostTest : public JobCommandTest {
protected:
  static void SetUpTestSuite() {
    JobCommandTest::SetUpTestSuite();
    FilterPlugIn::registerHostCallbacks();
    folder_ = new PlugInFolder;
    folder_->add("filter", "invert.so");
    filterTable().load(folder_->directory(), "*.so");
    // The table is shared by the whole process and may already hold records, so the filter just
    // loaded is the last one, not the first.
    command_ = filterTable().at(filterTable().count() - 1)->commandId();
    probe_ = new FilterProbe(*FilterPlugIn::findByCommand(command_));
  }
  static void TearDownTestSuite() {
    // Taken down in reverse order of creation: the probe works on a library that came from the
    // folder.
    delete probe_;
    delete folder_;
    JobCommandTest::TearDownTestSuite();
  }

  // Four sheets of distinct opaque pixels, sheet 1 current.
  void reset() override {
    // The old picture goes before the events are cleared, so nothing it might still send ends up
    // in the new record.
    picture_.reset();
    recorder_.events.clear();
    picture_ = std::make_unique<Picture>(ISize(kWidth, kHeight), 72, kColorMode8, false);
    // Together with the sheet the picture starts with, this makes four.
    for (int i = 0; i < 3; ++i) picture_->newSheet(nullptr, kRasterSheet, 1);
    // The values tell sheet and position apart: pixel (2, 1) of sheet 1 is red 40 * 1 + 2 = 42,
    // green 21, blue 101.
    for (uint32_t i = 0; i < 4; ++i)
      for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) sheet(i)->setPixel(IPoint(x, y), rgba(40 * i + x, 20 + y, 100 + i, 255));
    picture_->setCurrentSheet(sheet(1));
    // Observed only from here on, so the first recorded event belongs to the run and not to the
    // set-up above.
    picture_->addObserver(recorder_);
  }
  Pixels pixels() const {
    Pixels out;
    for (uint32_t i = 0; i < picture_->sheetCount(); ++i) {
      out.emplace_back();
      for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) out.back().push_back(sheet(i)->getPixelValue(IPoint(x, y)));
    }
    return out;
  }
  // `before` with the sheets of `indexes` inverted.
  static Pixels invertedSheets(Pixels before, const std::vector<uint32_t>& indexes) {
    for (uint32_t i : indexes)
      for (uint32_t& word : before[i]) word = inverted(word);
    return before;
  }
  // The events the plug-in sent, each of which the host answered with 0.
  static std::vector<int32_t> eventsSent() {
    std::vector<int32_t> events;
    const TestFilterReport& report = *probe_->report();
    // A log entry holds the kind of call, its argument and the host's answer, in that order.
    for (int32_t i = 0; i < report.logCount; ++i)
      if (report.log[i][0] == TEST_CALL_EVENT) {
        events.push_back(report.log[i][1]);
        EXPECT_EQ(report.log[i][2], 0);
      }
    return events;
  }
  bool run(int32_t runs, int32_t finalEvent) {
    // The plug-in has no user here, so the number of runs and the closing event must be set before
    // it starts.
    probe_->configure(runs, finalEvent);
    return picture_->runFilterPlugIn(uint32_t(command_), IWindowHandle(0x77));
  }

  static PlugInFolder* folder_;
  static FilterProbe* probe_;
  static int32_t command_;
  Recorder recorder_;
};

PlugInFolder* FilterHostTest::folder_ = nullptr;
FilterProbe* FilterHostTest::probe_ = nullptr;
int32_t FilterHostTest::command_ = 0;

}  // namespace

TEST_F(FilterHostTest, ARunFiltersItsSheetsAndCommitsOrPutsThePictureBack) {
  struct Case {
    const char* name;
    std::vector<uint32_t> linked;
    bool keepsTransparency;
    int32_t runs;
    int32_t finalEvent;
    std::vector<int32_t> events;
    int32_t flags;
    int32_t walked;  // sheets a run goes over
    // Sheets that differ once the call has returned. This is empty after a cancel, although the
    // plug-in still walked three sheets.
    std::vector<uint32_t> filtered;
  } const cases[] = {
      {"the current sheet", {}, false, 1, PP_EVENT_COMMIT, {2, 3, 0}, 0, 1, {1}},
      {"a sheet keeping its transparency", {}, true, 1, PP_EVENT_COMMIT, {2, 3, 0}, PP_FLAG_KEEP_TRANSPARENCY, 1, {1}},
      {"three linked sheets", {0, 1, 3}, false, 1, PP_EVENT_COMMIT, {2, 3, 0}, PP_FLAG_LINKED_SHEETS, 3, {0, 1, 3}},
      {"a sheet outside the linked set", {0, 3}, false, 1, PP_EVENT_COMMIT, {2, 3, 0}, 0, 1, {1}},
      {"a cancel", {0, 1, 3}, false, 1, PP_EVENT_CANCEL, {2, 3, 1}, PP_FLAG_LINKED_SHEETS, 3, {}},
      // Each run starts from the picture as it was: two runs invert once.
      {"two runs", {0, 1, 3}, false, 2, PP_EVENT_COMMIT, {2, 3, 2, 3, 0}, PP_FLAG_LINKED_SHEETS, 3, {0, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    for (uint32_t i : c.linked) picture_->setLinked(sheet(i), true);
    picture_->setSheetKeepAlpha(sheet(1), c.keepsTransparency);
    // Cleared after the set-up calls, so the flag checked below can only come from the filter run.
    picture_->setModified(false);
    const Pixels before = pixels();

    EXPECT_TRUE(run(c.runs, c.finalEvent));
    const TestFilterReport& report = *probe_->report();
    EXPECT_EQ(report.owner, 0x77u);
    EXPECT_EQ(report.start.width, kWidth);
    EXPECT_EQ(report.start.height, kHeight);
    EXPECT_EQ(report.start.flags, c.flags);
    EXPECT_EQ(report.pixelFailures, 0);
    // Two runs over three linked sheets visit 2 * 3 = 6 sheets, even though the result is inverted
    // only once.
    EXPECT_EQ(report.sheets, c.runs * c.walked);
    EXPECT_EQ(eventsSent(), c.events);
    EXPECT_EQ(pixels(), invertedSheets(before, c.filtered));
    EXPECT_EQ(picture_->currentSheet(), sheet(1)) << "the start sheet is current again";
    // The snapshot taken for the run must be used up either way, as an undo step or to put the
    // picture back.
    EXPECT_EQ(picture_->pendingSnapshot(), nullptr);
    EXPECT_EQ(recorder_.ids().front(), "NotifyDisable");
    EXPECT_EQ(recorder_.ids().back(), "NotifyEnable");

    const bool committed = c.finalEvent == PP_EVENT_COMMIT;
    EXPECT_EQ(picture_->isModified(), committed);
    // Several runs still make a single undo step. The check is fatal because undoAt(0) below needs
    // that step.
    ASSERT_EQ(picture_->undoHistory()->undoCount(), committed ? 1 : 0);
    if (committed) {
      EXPECT_FALSE(picture_->undoHistory()->undoAt(0)->changedRectValid());
      picture_->undo();
      EXPECT_EQ(pixels(), before) << "one undo step puts every filtered sheet back";
    }
  }
}

TEST_F(FilterHostTest, AGroupTargetWalksItsSheetsFromTheTopmost) {
  Group* group = picture_->BasePicture::newGroup();
  group->add(sheet(0));
  group->add(sheet(2));
  picture_->setCurrentGroup(group);
  // Edit target 2 selects the current group instead of the current sheet.
  picture_->setEditTarget(2);
  const Pixels before = pixels();

  EXPECT_TRUE(run(1, PP_EVENT_COMMIT));
  // A group is reported to the plug-in with the same flag as linked sheets, though none is linked
  // here.
  EXPECT_EQ(probe_->report()->start.flags, PP_FLAG_LINKED_SHEETS);
  EXPECT_EQ(pixels(), invertedSheets(before, {0, 2}));
  // Unlike a linked run, which returns to sheet 1, this leaves the group's sheet current.
  EXPECT_EQ(picture_->currentSheet(), sheet(2)) << "the group's topmost sheet started the run";
}

TEST_F(FilterHostTest, ATargetWithoutASheetRunsNothingAndEnablesAgain) {
  struct Case {
    const char* name;
    void (*prepare)(Picture&);
  } const cases[] = {
      {"a channel",
       [](Picture& p) {
         p.addChannel(new Channel(p.size(), 0));
         p.setCurrentChannel(0);
       }},
      {"a group target without a group", [](Picture& p) { p.setEditTarget(2); }},
      {"a group without a sheet",
       [](Picture& p) {
         p.setCurrentGroup(p.BasePicture::newGroup());
         p.setEditTarget(2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    c.prepare(*picture_);
    const Pixels before = pixels();
    // Having nothing to filter does not count as a failure: the call still returns true, and the
    // picture is disabled and enabled as a pair.
    EXPECT_TRUE(run(1, PP_EVENT_COMMIT));
    EXPECT_EQ(recorder_.ids(), (std::vector<std::string>{"NotifyDisable", "NotifyEnable"}));
    EXPECT_EQ(picture_->pendingSnapshot(), nullptr);
    EXPECT_EQ(picture_->undoHistory()->undoCount(), 0);
    EXPECT_EQ(pixels(), before);
  }
  reset();
  // command_ belongs to the last record of the table, so the number after it is not assigned.
  EXPECT_TRUE(picture_->runFilterPlugIn(uint32_t(command_) + 1, IWindowHandle()));  // no such filter
  EXPECT_EQ(recorder_.ids(), (std::vector<std::string>{"NotifyDisable", "NotifyEnable"}));
}

TEST_F(FilterHostTest, TheFloatingSelectionIsFilteredWithinItsMask) {
  // The left column is selected; the selection took its pixels from sheet 1.
  for (int32_t y = 0; y < kHeight; ++y) picture_->selection()->setMaskPixel(IPoint(0, y), 255);
  // Mask pixels were set one by one, so the bounds are brought up to date before the selection
  // floats.
  picture_->selection()->updateBounds();
  picture_->setSelectionFloating(true);
  const Pixels before = pixels();

  EXPECT_TRUE(run(1, PP_EVENT_COMMIT));
  // The filter worked on the floating pixels; only dropping them brings the result into sheet 1.
  picture_->dropSelection();
  Pixels expected = before;
  for (int32_t y = 0; y < kHeight; ++y) {
    // Cell y * kWidth is column 0 of row y, so words 0 and 3 change and the other four must stay.
    uint32_t& word = expected[1][std::size_t(y * kWidth)];
    word = inverted(word);
  }
  EXPECT_EQ(pixels(), expected);
}

TEST_F(FilterHostTest, ACallbackThatRaisesIsReportedAndThePictureRestored) {
  for (uint32_t i : {0u, 1u, 3u}) picture_->setLinked(sheet(i), true);
  const Pixels before = pixels();
  FailingProgress failing;
  // Notes how many messages had been shown when the picture was enabled. The expected {0} means
  // one enable, ahead of the error message.
  EnableWatch enabling(*answers_);
  picture_->addObserver(failing);
  picture_->addObserver(enabling);
  probe_->configure(1, PP_EVENT_COMMIT);

  // Through the filter job, on its own thread: a failed run stays out of
  // the job history.
  (new FilterPlugInJob(picture_.get(), uint32_t(command_), IWindowHandle(0x77)))->start();
  // The job runs on another thread. Observers may be removed, and their local objects may end,
  // only once it has finished.
  picture_->waitForJobs();
  picture_->removeObserver(failing);
  picture_->removeObserver(enabling);
  EXPECT_EQ(enabling.shownAtEnable, (std::vector<std::size_t>{0})) << "enabled once, before the message";

  EXPECT_FALSE(failing.armed);
  // The plug-in saw one failed progress call and carried on to its commit, so the host itself has
  // to remember the failure and turn that commit into a restore.
  EXPECT_EQ(probe_->report()->progressFailures, 1);
  EXPECT_EQ(eventsSent(), (std::vector<int32_t>{2, 3, 0}));
  EXPECT_EQ(pixels(), before);
  EXPECT_EQ(picture_->currentSheet(), sheet(1));
  EXPECT_EQ(picture_->pendingSnapshot(), nullptr);
  EXPECT_EQ(picture_->undoHistory()->undoCount(), 0) << "the commit after the failure put the picture back";
  EXPECT_EQ(picture_->undoHistory()->jobCount(), 0);
  EXPECT_EQ(answers_->count(), 1u);
  EXPECT_EQ(recorder_.ids().back(), "NotifyEnable");

  // The next run is not affected.
  (new FilterPlugInJob(picture_.get(), uint32_t(command_), IWindowHandle(0x77)))->start();
  picture_->waitForJobs();
  // The failure must not stick to the host or the table: the same command now filters the three
  // linked sheets, enters the job history and shows no further message.
  EXPECT_EQ(pixels(), invertedSheets(before, {0, 1, 3}));
  EXPECT_EQ(picture_->undoHistory()->jobCount(), 1);
  EXPECT_EQ(answers_->count(), 1u);
}

TEST_F(FilterHostTest, PixelsAreReadAndWrittenOnceARunInsideThePicture) {
  // With no plug-in call around the host, the test opens the change itself; the cancel event at
  // the end closes the run.
  picture_->openChange(1);
  FilterHost host(*picture_, 1);
  PixelColor color;
  uint32_t coverage = 0;
  host.getPixel(-1, 0, color, coverage);
  // Outside the picture the colour is the default one, but the coverage is full as long as no
  // selection floats.
  EXPECT_EQ(color, PixelColor{});
  EXPECT_EQ(coverage, 255u);
  host.getPixel(2, 1, color, coverage);
  EXPECT_EQ(color, rgba(42, 21, 101, 255));

  const Pixels before = pixels();
  // Column kWidth is the first one past the right edge, and row -1 lies just below the bottom.
  host.putPixel(kWidth, 0, rgba(1, 2, 3, 255));
  host.putPixel(0, -1, rgba(1, 2, 3, 255));
  EXPECT_EQ(pixels(), before) << "writes outside the picture are ignored";

  auto red = [&] {
    host.getPixel(0, 0, color, coverage);
    return color.red;
  };
  host.putPixel(0, 0, rgba(7, 0, 0, 255));
  host.putPixel(0, 0, rgba(8, 0, 0, 255));
  EXPECT_EQ(red(), 7u) << "a pixel takes the first write of a run";
  // The event ends the first-write rule for the previous run: the pixel reads 40 again, its
  // original red, and accepts the 9 that follows.
  host.notifyEvent(PP_EVENT_BEFORE_RUN);
  EXPECT_EQ(red(), 40u) << "a new run starts from the picture as it was";
  host.putPixel(0, 0, rgba(9, 0, 0, 255));
  EXPECT_EQ(red(), 9u);

  picture_->selection()->setMaskPixel(IPoint(1, 0), 200);
  picture_->setSelectionFloating(true);
  // While a selection floats, the coverage comes from its mask instead of being a constant 255.
  host.getPixel(1, 0, color, coverage);
  EXPECT_EQ(coverage, 200u);
  host.getPixel(-1, 0, color, coverage);
  EXPECT_EQ(coverage, 0u) << "nothing of the selection lies outside the picture";
  picture_->setSelectionFloating(false);
  host.notifyEvent(PP_EVENT_CANCEL);
}
