#pragma once
// The fixture of the job-command tests: a picture made by the test's
// reset, message boxes answered OK, jobs started and waited for, and the
// kind of the newest undo step.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "PictureFixture.h"
#include "picture/PictureJob.h"

// How many messages had been shown at each NotifyEnable: a failure
// enables the main window before it shows its message.
class EnableWatch : public IObserver {
public:
  explicit EnableWatch(const MessageBoxResponder& answers) : answers_(answers) {}
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    if (std::string(event.notificationId()) == "NotifyEnable") shownAtEnable.push_back(answers_.count());
    return *this;
  }
  std::vector<std::size_t> shownAtEnable;

private:
  const MessageBoxResponder& answers_;
};

class JobCommandTest : public PictureTest {
public:
  void SetUp() override {
    PictureTest::SetUp();
    answers_ = std::make_unique<MessageBoxResponder>(IMessageBox::ok);
    reset();
  }
  void TearDown() override {
    picture_.reset();
    answers_.reset();
    PictureTest::TearDown();
  }
  // A fresh fixture picture, also for each case of a table.
  virtual void reset() = 0;
  void startAndWait(PictureJob* job) {
    job->start();
    picture_->waitForJobs();
  }
  Sheet* sheet(uint32_t i) const { return picture_->getSheetAtIndex(i); }
  // 0 without an undo step.
  uint8_t newestKind() const {
    const UndoHistory& h = *picture_->undoHistory();
    return h.undoCount() ? h.undoAt(h.undoCount() - 1)->changeKind() : 0;
  }

  std::unique_ptr<Picture> picture_;
  std::unique_ptr<MessageBoxResponder> answers_;
};
