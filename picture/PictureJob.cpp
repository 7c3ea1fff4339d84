/*
 * Runs picture commands as jobs, at once on the caller's thread or on a thread of their own, and
 * ends each by giving it to the undo history or destroying it. A sheet job goes through applyJob,
 * which brackets the operation as one change and repeats it over a set of sheets when one is
 * targeted. The picture counts its running threads, and the waits here keep serving the GUI
 * thread's hand-over so that a worker needing a window cannot deadlock with its waiter.
 */
#include "picture/PictureJob.h"

#include <exception>
#include <future>
#include <memory>

#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/ui/GuiThread.h"

void recoverFromFailure(Picture& picture, const IException& error) {
  // Each step has its own try, so a restore that raises still lets the window be enabled and the
  // error shown.
  try {
    picture.restoreBackup();
  } catch (...) {
  }
  try {
    picture.notify(NotifyEnable);
  } catch (...) {
  }
  showProductMessage(error);
}

namespace {

IException describe(const std::exception& error) { return IException(error.what(), 0, IException::recoverable); }

}  // namespace

PictureJob::~PictureJob() {
  if (!thread_.joinable()) return;
  // A failed job deletes itself in finish on its own thread; a thread cannot join itself, so it is
  // detached.
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
    return;
  }
  // The thread may still be waiting for the GUI thread, which must keep
  // serving it meanwhile.
  serveUntil([this] { return bodyDone_.load(std::memory_order_acquire); });
  thread_.join();
}

// The job may be gone when this returns, so callers must not touch its members afterwards unless
// it entered the history.
void PictureJob::finish() {
  if (failed_) delete this;
  else picture_->addJob(this);
}

void PictureJob::run() {
  try {
    execute();
  } catch (...) {
    delete this;
    throw;
  }
  finish();
}

void PictureJob::start() {
  picture_->jobThreadStarted();
  // The thread waits until thread_ holds it, so that a job that ends at
  // once finds its own thread object.
  std::promise<void> go;
  try {
    thread_ = std::thread([this, ready = go.get_future()] {
      ready.wait();
      threadBody();
    });
  } catch (...) {
    // Without a thread nobody else would lower the count, and waitForJobs would never return.
    picture_->jobThreadEnded();
    throw;
  }
  go.set_value();
}

void PictureJob::threadBody() {
  // Kept in a local because finish may destroy the job before the last line needs the picture.
  Picture* picture = picture_;
  try {
    execute();
  } catch (const IException& error) {
    IException shown(error);
    shown.addLocation(ILOCATION("PictureJob", "PictureJob::threadBody()"));
    recoverFromFailure(*picture, shown);
    failed_ = true;
  } catch (const std::exception& error) {
    recoverFromFailure(*picture, describe(error));
    failed_ = true;
  } catch (...) {
    recoverFromFailure(*picture, IException("Unknown exception", 0, IException::recoverable));
    failed_ = true;
  }
  const bool failed = failed_;
  finish();
  // A job in the history may be destroyed by another thread from here on.
  if (!failed) bodyDone_.store(true, std::memory_order_release);
  picture->jobThreadEnded();
}

void SheetJob::execute() { picture()->applyJob(*this); }

void Picture::waitForJobs() {
  serveUntil([this] { return runningJobs_.load(std::memory_order_acquire) == 0; });
}

void Picture::renderStarted() {
  stopRender();
  rendering_.store(true, std::memory_order_relaxed);
  jobThreadStarted();
}

void Picture::renderEnded() {
  rendering_.store(false, std::memory_order_release);
  jobThreadEnded();
}

void Picture::stopRender() {
  if (!rendering_.load(std::memory_order_acquire)) return;
  stopRender_.store(true, std::memory_order_release);
  serveUntil([this] { return !rendering_.load(std::memory_order_acquire); });
  // Lowered only after the render has ended, so that the next one does not stop at its first row.
  stopRender_.store(false, std::memory_order_relaxed);
}

// Sheet jobs.

void Picture::applyJob(SheetJob& job) {
  notify(NotifyDisable);
  try {
    if (editTarget() == 0 && !linkedGroup()->contains(currentSheet(), true)) {
      // The floating selection over the current sheet, or the sheet.
      openChange(targetKind());
      job.executeOn();
    } else {
      const Group* set = editTarget() == 2 ? currentGroup() : editTarget() == 0 ? linkedGroup() : nullptr;
      if (!set) {
        notify(NotifyEnable);
        return;
      }
      openChange(1);
      const bool floating = isSelectionFloating();
      std::unique_ptr<PoolBitmap> mask;
      // The operation may alter the floating selection, so each sheet starts from this copy of the
      // mask and bounds.
      if (floating) mask = std::make_unique<PoolBitmap>(selection()->mask());
      const IRectangle bounds = selection()->bounds();
      Sheet* const before = currentSheet();
      const int32_t count = int32_t(sheetCount());
      for (int32_t i = count - 1; i >= 0; --i) {
        Sheet* sheet = getSheetAtIndex(uint32_t(i));
        if (!set->contains(sheet, true)) continue;
        setCurrentSheet(sheet);
        if (floating) selection()->select(*mask, bounds);
        job.executeOn();
        coverage_->clear();
        // With three sheets, all in the set, this reports 0, 1 and 2 of 2; skipped sheets report
        // nothing, hence the closing call after the loop.
        progress(count - 1 - i, count - 1);
      }
      progress(count - 1, count - 1);
      setCurrentSheet(before);
      notify(NotifyChangeSheet);
      if (floating) {
        setDirtyRect(selection()->bounds() | bounds);
        setDirty(true);
      }
    }
    progress(0, 1);
    refreshAll(nullptr);
    setModified(true);
    closeChange();
    notify(NotifyEnable);
  } catch (IException& error) {
    // Half a job is never left behind: the picture returns to the state
    // before it and the user is told.
    setModified(true);
    error.addLocation(ILOCATION("Picture", "Picture::applyJob(SheetJob&)"));
    recoverFromFailure(*this, error);
    // The exception ends here, so this mark is what makes finish destroy the job instead of
    // recording it.
    job.setFailed();
  }
}
