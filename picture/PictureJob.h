#pragma once
// Every picture command as a job: built by its caller with new, with the
// picture and the command's arguments, then run at once or started on a
// thread of its own. Once it has executed, the picture's job history owns
// it; a job whose operation failed is destroyed instead.
//
// Threads: a job is built, run and started on the main thread. A started
// job executes on its own thread, which may open modal windows through the
// hand-over to the GUI thread; from the moment it hands itself to the
// history nothing but the history touches it. The history's owner waits
// for the thread (Picture::waitForJobs, or the destructor) before it goes.
#include <atomic>
#include <thread>

class IException;
class Picture;

// The end of a job that failed, in this order: the picture as it was
// before the job (from its pending snapshot), the main window enabled
// again, then the error in front of the user, so that the message is never
// shown over a disabled window. Every failing job and filter run ends here.
// Nothing here raises.
void recoverFromFailure(Picture& picture, const IException& error);

class PictureJob {
public:
  explicit PictureJob(Picture* picture) : picture_(picture) {}
  PictureJob(const PictureJob&) = delete;
  PictureJob& operator=(const PictureJob&) = delete;

  // The virtual operations in their slot order.
  virtual ~PictureJob();
  virtual void execute() = 0;

  // execute on the calling thread, then the history takes the job. What
  // the operation raises reaches the caller; the job is gone in every case.
  void run();
  // execute on a new thread; returns at once. Nothing the operation raises
  // leaves the thread: the picture is put back from the pending snapshot,
  // the main window enabled again, the error shown and the job destroyed.
  void start();

  Picture* picture() const { return picture_; }
  // An operation that caught its own failure and put the picture back
  // marks its job so: the job then does not enter the history.
  void setFailed() { failed_ = true; }
  bool failed() const { return failed_; }

private:
  void threadBody();
  // Hands the job to the history or, when it failed, destroys it.
  void finish();

  std::thread thread_;
  Picture* picture_;
  // Set on the job's thread once it no longer touches the job.
  std::atomic<bool> bodyDone_{false};
  bool failed_ = false;
};

// A pixel-changing job: its operation applies to the current target, or to
// every sheet of the linked set or of the current group (Picture::applyJob).
class SheetJob : public PictureJob {
public:
  using PictureJob::PictureJob;
  void execute() override;
  // The operation on the picture's current target.
  virtual void executeOn() = 0;
};
