#include "platform/ui/GuiThread.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {
// Before the application exists there is no event loop to hand work to; the
// first thread that asks is taken as the GUI thread.
std::once_flag firstThreadOnce;
std::thread::id firstThread;

struct HandOver {
  std::function<void()> work;
  std::exception_ptr error;
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
};

// Hand-overs waiting for the GUI thread. Each posted call takes the oldest;
// the calls carry nothing themselves, so everything the GUI thread reads of
// a hand-over is ordered by this lock, where race checkers see it, rather
// than by Qt's own event queue.
std::mutex pendingLock;
std::deque<std::shared_ptr<HandOver>> pending;
}  // namespace

bool isGuiThread() {
  if (QCoreApplication* app = QCoreApplication::instance()) return QThread::currentThread() == app->thread();
  std::call_once(firstThreadOnce, [] { firstThread = std::this_thread::get_id(); });
  return std::this_thread::get_id() == firstThread;
}

void runOnGuiThread(const std::function<void()>& work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || isGuiThread()) {
    work();
    return;
  }
  auto handOver = std::make_shared<HandOver>();
  {
    std::lock_guard<std::mutex> guard(handOver->lock);
    handOver->work = work;
  }
  {
    std::lock_guard<std::mutex> guard(pendingLock);
    pending.push_back(handOver);
  }
  QMetaObject::invokeMethod(app, [] {
    std::shared_ptr<HandOver> handOver;
    {
      std::lock_guard<std::mutex> guard(pendingLock);
      handOver = std::move(pending.front());
      pending.pop_front();
    }
    // Taking the lock orders the work after everything the caller did
    // before handing it over, in a way race checkers can see.
    { std::lock_guard<std::mutex> guard(handOver->lock); }
    // The work's exception travels back to the waiting thread; it never
    // enters Qt's event dispatch.
    try {
      handOver->work();
    } catch (...) {
      handOver->error = std::current_exception();
    }
    std::lock_guard<std::mutex> guard(handOver->lock);
    handOver->done = true;
    handOver->finished.notify_all();
  }, Qt::QueuedConnection);
  std::unique_lock<std::mutex> guard(handOver->lock);
  handOver->finished.wait(guard, [&] { return handOver->done; });
  if (handOver->error) std::rethrow_exception(handOver->error);
}

void postToGuiThread(std::function<void()> work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    work();
    return;
  }
  QMetaObject::invokeMethod(app, [work = std::move(work)] {
    try {
      work();
    } catch (...) {
      // Posted work reports its own failures; nothing may cross the loop.
    }
  }, Qt::QueuedConnection);
}

void serveUntil(const std::function<bool()>& done) {
  if (isGuiThread() && QCoreApplication::instance()) {
    while (!done()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QCoreApplication::sendPostedEvents();
      if (!done()) QThread::msleep(1);
    }
    return;
  }
  while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void checkGuiThread(const char* where) {
#ifdef VL_CHECK_GUI_THREAD
  // `where` names the call for the debugger; the layer writes nothing.
  if (!isGuiThread()) {
    [[maybe_unused]] volatile const char* call = where;
    std::abort();
  }
#else
  (void)where;
#endif
}
