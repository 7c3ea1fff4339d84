/*
 * Runs small jobs on a picture of three sheets and checks what each leaves behind: pixels, undo
 * steps, kept jobs, events and message boxes. Most tests start a job with startAndWait and then
 * look at the picture; the others use launchJob or call run themselves. Jobs belong to the history
 * or are destroyed when they fail, so a test cannot ask the job itself afterwards. They report
 * through a JobLog that the test fixture holds.
 */
#include "picture/PictureJob.h"

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "JobCommandFixture.h"
#include "PictureFixture.h"
#include "Recorder.h"
#include "imagestore/Vore.h"
#include "picture/PictureJobs.h"

namespace {

const IPoint kAt(0, 0);

// The job's thread writes ranOn and order without a lock, so a test may read them only after the
// job has been waited for. The destructor count is atomic.
struct JobLog {
  std::atomic<int32_t> destroyed{0};
  std::thread::id ranOn;
  std::vector<Sheet*> order;  // the targets, as the job met them
};

// Writes `red` at (0, 0) and (1, 1) of the current target; the call
// numbered `failAt` raises instead.
class PaintJob : public SheetJob {
public:
  // calls_ counts up from 0, so the default of -1 matches no call and the job succeeds.
  PaintJob(Picture* picture, JobLog& log, uint32_t red, int32_t failAt = -1)
      : SheetJob(picture), log_(log), red_(red), failAt_(failAt) {}
  ~PaintJob() override { ++log_.destroyed; }
  // Runs once for each target of the job. The check comes before the painting: with failAt 1, call
  // 0 paints its sheet and call 1 raises with its own sheet untouched and not logged.
  void executeOn() override {
    log_.ranOn = std::this_thread::get_id();
    if (calls_++ == failAt_) throwMessage<IAccessError>(5, ILOCATION("PictureJobTest", "PaintJob::executeOn()"));
    picture()->setCurrentPixel(IPoint(0, 0), rgba(red_, 0, 0, 255));
    picture()->setCurrentPixel(IPoint(1, 1), rgba(red_, 0, 0, 255));
    log_.order.push_back(picture()->currentSheet());
  }

private:
  JobLog& log_;
  uint32_t red_;
  int32_t failAt_;
  int32_t calls_ = 0;
};

// Opens a change, paints, then raises what `raise` raises.
class FailingJob : public PictureJob {
public:
  FailingJob(Picture* picture, JobLog& log, void (*raise)()) : PictureJob(picture), log_(log), raise_(raise) {}
  ~FailingJob() override { ++log_.destroyed; }
  // When raise_ throws, the picture is disabled, a snapshot is pending and a pixel has changed.
  // The job leaves all three as they are, so whoever runs it has to put them right.
  void execute() override {
    picture()->notify(NotifyDisable);
    picture()->openChange(3);
    picture()->setCurrentPixel(kAt, rgba(255, 255, 0, 255));
    raise_();
  }

private:
  JobLog& log_;
  void (*raise_)();
};

class NothingJob : public PictureJob {
public:
  // Keeps the job off a thread of its own, which lets a test launch several and read the history
  // at once without waiting.
  static constexpr bool kOwnThread = false;
  NothingJob(Picture* picture, JobLog& log) : PictureJob(picture), log_(log) {}
  ~NothingJob() override { ++log_.destroyed; }
  void execute() override {}

private:
  JobLog& log_;
};

class PictureJobTest : public JobCommandTest {
protected:
  // Three sheets: 0 at the bottom, current 1, 2 on top.
  void reset() override {
    picture_ = std::make_unique<Picture>(ISize(4, 4), 72, kColorMode8, false);
    picture_->newSheet(nullptr, kRasterSheet, 1);
    picture_->newSheet(nullptr, kRasterSheet, 1);
    // Red values 10, 20 and 30 from the bottom up tell the sheets apart in reds().
    for (uint32_t i = 0; i < 3; ++i) sheet(i)->setPixel(kAt, rgba(10 * (i + 1), 0, 0, 255));
    picture_->setCurrentSheet(sheet(1));
    // Attached last, so that building the picture records no events.
    picture_->addObserver(recorder_);
  }
  // Reads the sheet itself, not the current target, so paint held in a floating selection does not
  // show here until it is dropped.
  uint32_t redOf(uint32_t i, const IPoint& at = kAt) const {
    PixelColor c;
    sheet(i)->getPixel(at, c, false);
    return c.red;
  }
  std::vector<uint32_t> reds() const { return {redOf(0), redOf(1), redOf(2)}; }

  Recorder recorder_;
  JobLog log_;
};

}  // namespace

TEST_F(PictureJobTest, ThreadJobRunsIsJoinedAndLandsInTheHistory) {
  startAndWait(new PaintJob(picture_.get(), log_, 99));
  EXPECT_NE(log_.ranOn, std::this_thread::get_id());
  EXPECT_EQ(reds(), (std::vector<uint32_t>{10, 99, 30}));
  EXPECT_EQ(picture_->undoHistory()->jobCount(), 1);
  EXPECT_EQ(picture_->undoHistory()->undoCount(), 1);
  // Kind 3 is the change of a single sheet; a job over linked sheets is filed as kind 1.
  EXPECT_EQ(picture_->undoHistory()->undoAt(0)->changeKind(), 3);
  EXPECT_EQ(recorder_.ids().front(), "NotifyDisable");
  EXPECT_EQ(recorder_.ids().back(), "NotifyEnable");
  EXPECT_EQ(answers_->count(), 0u);
  picture_.reset();  // the history destroys the job and its finished thread
  EXPECT_EQ(log_.destroyed, 1);
}

TEST_F(PictureJobTest, WhateverAThreadJobRaisesLeavesThePictureAsItWas) {
  struct Case {
    const char* name;
    void (*raise)();
  };
  const std::vector<Case> cases = {
      {"framework", [] { throwMessage<IAccessError>(4, ILOCATION("PictureJobTest", "raise")); }},
      {"standard", [] { throw std::runtime_error("broken"); }},
      {"anything", [] { throw 42; }},
  };
  std::size_t shown = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.events.clear();
    // The log lives through all three cases, so each compares with the count at its own start.
    const int32_t destroyed = log_.destroyed;
    startAndWait(new FailingJob(picture_.get(), log_, c.raise));
    // The job had painted red 255 on the middle sheet; 20 shows that the pending snapshot was put
    // back.
    EXPECT_EQ(reds(), (std::vector<uint32_t>{10, 20, 30}));
    EXPECT_EQ(picture_->pendingSnapshot(), nullptr);
    EXPECT_EQ(picture_->undoHistory()->undoCount(), 0);
    EXPECT_EQ(picture_->undoHistory()->jobCount(), 0);
    EXPECT_EQ(log_.destroyed, destroyed + 1);
    EXPECT_EQ(recorder_.ids().back(), "NotifyEnable");
    EXPECT_EQ(answers_->count(), ++shown);
  }
  // Index 1 is the message of the second case, whose text comes from what() of the standard
  // exception.
  EXPECT_TRUE(answers_->seen()[1].text.includes("broken"));
}

TEST_F(PictureJobTest, SheetJobFailingHalfWayIsUndoneAndReported) {
  picture_->setLinked(sheet(0), true);
  picture_->setLinked(sheet(1), true);
  picture_->setLinked(sheet(2), true);
  EnableWatch enabling(*answers_);
  picture_->addObserver(enabling);
  // Linked sheets run from the top, so sheet 2 is already painted with 99 when call 1 raises on
  // sheet 1. The expected 30 therefore proves that finished targets are taken back too.
  startAndWait(new PaintJob(picture_.get(), log_, 99, 1));
  picture_->removeObserver(enabling);
  EXPECT_EQ(enabling.shownAtEnable, (std::vector<std::size_t>{0})) << "enabled once, before the message";
  EXPECT_EQ(reds(), (std::vector<uint32_t>{10, 20, 30}));
  EXPECT_EQ(picture_->undoHistory()->undoCount(), 0);
  EXPECT_EQ(picture_->undoHistory()->jobCount(), 0);
  EXPECT_EQ(log_.destroyed, 1);
  EXPECT_EQ(answers_->count(), 1u);
  EXPECT_EQ(recorder_.ids().back(), "NotifyEnable");
}

TEST_F(PictureJobTest, LinkedSheetsTopFirstAsOneStep) {
  picture_->setLinked(sheet(0), true);
  picture_->setLinked(sheet(1), true);
  Sheet* const current = picture_->currentSheet();
  startAndWait(new PaintJob(picture_.get(), log_, 99));
  // Sheet 0 was linked first, yet sheet 1 runs first: the stacking order decides, not the order of
  // linking.
  EXPECT_EQ(log_.order, (std::vector<Sheet*>{sheet(1), sheet(0)}));
  EXPECT_EQ(reds(), (std::vector<uint32_t>{99, 99, 30}));
  // The job makes each target current in turn and has to return to the sheet that was current
  // before.
  EXPECT_EQ(picture_->currentSheet(), current);
  EXPECT_EQ(picture_->undoHistory()->undoCount(), 1);
  EXPECT_EQ(picture_->undoHistory()->undoAt(0)->changeKind(), 1);
  picture_->undo();
  EXPECT_EQ(reds(), (std::vector<uint32_t>{10, 20, 30}));
}

TEST_F(PictureJobTest, FloatingSelectionOverLinkedSheets) {
  for (uint32_t i = 0; i < 3; ++i) {
    sheet(i)->setPixel(IPoint(1, 1), rgba(5, 0, 0, 255));
    picture_->setLinked(sheet(i), true);
  }
  // PaintJob writes both pixels, but only this one is selected, so the 5 at (1, 1) must survive on
  // each sheet.
  picture_->selection()->setMaskPixel(kAt, 255);  // (1, 1) stays outside
  picture_->selection()->updateBounds();
  picture_->setSelectionFloating(true);
  Sheet* const current = picture_->currentSheet();
  startAndWait(new PaintJob(picture_.get(), log_, 99));
  // The sheets are read after the drop, when the floating paint has landed in them.
  picture_->dropSelection();
  EXPECT_EQ(log_.order, (std::vector<Sheet*>{sheet(2), sheet(1), sheet(0)}));
  EXPECT_EQ(reds(), (std::vector<uint32_t>{99, 99, 99}));
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(redOf(i, IPoint(1, 1)), 5u);
  EXPECT_EQ(picture_->currentSheet(), current);
}

TEST_F(PictureJobTest, NoTargetChangesNothingButEnablesAgain) {
  struct Case {
    const char* name;
    uint8_t target;
  };
  // Gives target 1 a real channel, so that case is not about a missing one.
  picture_->addChannel(new Channel(ISize(4, 4), 0));
  for (const Case c : {Case{"a channel", 1}, Case{"a group target without a group", 2}}) {
    SCOPED_TRACE(c.name);
    recorder_.events.clear();
    picture_->setEditTarget(c.target);
    startAndWait(new PaintJob(picture_.get(), log_, 99));
    EXPECT_EQ(reds(), (std::vector<uint32_t>{10, 20, 30}));
    EXPECT_EQ(picture_->undoHistory()->undoCount(), 0);
    EXPECT_EQ(recorder_.ids(), (std::vector<std::string>{"NotifyDisable", "NotifyEnable"}));
  }
}

TEST_F(PictureJobTest, HistoryKeepsTheNewestJobsAndOwnsThem) {
  // Set before the picture is made anew, so that its history starts with the limit of 2. The third
  // job then pushes out the first, destroyed is 1, and the two left go with the picture.
  setMaxUndoNo(2);
  picture_ = std::make_unique<Picture>(ISize(4, 4), 72, kColorMode8, false);
  for (int32_t k = 0; k < 3; ++k) launchJob(new NothingJob(picture_.get(), log_));
  EXPECT_EQ(picture_->undoHistory()->jobCount(), 2);
  EXPECT_EQ(log_.destroyed, 1);
  picture_.reset();
  EXPECT_EQ(log_.destroyed, 3);
}

TEST_F(PictureJobTest, JobRunAtOnceHandsItsErrorToTheCaller) {
  PictureJob* job = new FailingJob(picture_.get(), log_, [] { throw std::runtime_error("at once"); });
  // run() destroys the job even when it throws, so the pointer must not be used after this call.
  EXPECT_THROW(job->run(), std::runtime_error);
  EXPECT_EQ(log_.destroyed, 1);
  EXPECT_EQ(picture_->undoHistory()->jobCount(), 0);
  EXPECT_EQ(answers_->count(), 0u);
}
