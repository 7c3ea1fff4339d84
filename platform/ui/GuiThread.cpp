#include "platform/ui/GuiThread.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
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

// Work for the GUI thread waits here, under a lock of ours, rather than in
// the closure of the queued call: Qt's own synchronisation between the
// posting thread and the event loop is invisible to race checkers.
std::mutex pendingLock;
std::deque<std::function<void()>> pending;

void runNextPending() {
  std::function<void()> next;
  {
    std::lock_guard<std::mutex> guard(pendingLock);
    if (pending.empty()) return;
    next = std::move(pending.front());
    pending.pop_front();
  }
  next();
}

// Each queued call runs one waiting piece of work, in posting order.
void queueForGuiThread(QCoreApplication* app, std::function<void()> work) {
  {
    std::lock_guard<std::mutex> guard(pendingLock);
    pending.push_back(std::move(work));
  }
  QMetaObject::invokeMethod(app, [] { runNextPending(); }, Qt::QueuedConnection);
}

struct HandOver {
  std::function<void()> work;
  std::exception_ptr error;
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
};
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
  handOver->work = work;
  queueForGuiThread(app, [handOver] {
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
  });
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
  queueForGuiThread(app, [work = std::move(work)] {
    try {
      work();
    } catch (...) {
      // Posted work reports its own failures; nothing may cross the loop.
    }
  });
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
