#include "platform/ui/MessageQueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include "platform/base/Clock.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IApplication.h"
#include "platform/ui/IWindow.h"

namespace {
// One thread's messages. Any thread appends under `lock`; only the owning
// thread takes them out.
struct Queue {
  std::mutex lock;
  std::condition_variable arrived;
  std::deque<QMSG> messages;
  // Messages sent from other threads to windows bound to this one; run
  // before the next message is taken.
  std::deque<std::function<void()>> sent;
};

// A timer of WinStartTimer. The table is guarded by timersLock; the ticks
// go to the queue of the thread that started the timer.
struct Timer {
  HWND window;
  uint32_t id;
  uint32_t period;
  uint32_t lastTick;
  std::weak_ptr<Queue> queue;
};

std::mutex timersLock;
std::vector<Timer> timers;
// Ids the system gives to timers of no window; they keep to the low 16
// bits that a tick carries.
uint32_t nextSystemTimerId = 0x8000;

std::shared_ptr<Queue>& mainQueue() {
  static auto queue = std::make_shared<Queue>();
  return queue;
}

std::shared_ptr<Queue> callingQueue() {
  if (isGuiThread()) return mainQueue();
  thread_local std::shared_ptr<Queue> own = std::make_shared<Queue>();
  return own;
}

// The last pointer position the GUI thread saw (desktop, lower left);
// other threads post with it.
std::atomic<int64_t> lastPointer{0};

POINTL pointerForMessage() {
  if (isGuiThread() && QCoreApplication::instance()) {
    IPoint p = IWindow::pointerPosition();
    lastPointer.store((static_cast<int64_t>(p.x()) << 32) | static_cast<uint32_t>(p.y()));
  }
  int64_t packed = lastPointer.load();
  return POINTL{static_cast<int32_t>(packed >> 32), static_cast<int32_t>(static_cast<uint32_t>(packed & 0xFFFFFFFF))};
}

bool matches(const QMSG& m, HWND window, uint32_t first, uint32_t last) {
  if (window && m.hwnd != window) return false;
  if (first == 0 && last == 0) return true;
  return m.msg >= first && m.msg <= last;
}

bool hasTick(const Queue& queue, HWND window, uint32_t id) {
  return std::any_of(queue.messages.begin(), queue.messages.end(), [&](const QMSG& m) {
    return m.msg == WM_TIMER && m.hwnd == window && (m.mp1 & 0xFFFF) == id;
  });
}

// Appends the ticks that are due for `queue`, at most one waiting a timer;
// a late timer does not catch up. Called with the queue's lock held.
bool postDueTicks(const std::shared_ptr<Queue>& queue) {
  bool posted = false;
  uint32_t now = msCount();
  std::lock_guard<std::mutex> guard(timersLock);
  for (Timer& timer : timers) {
    if (timer.queue.lock() != queue) continue;
    if (static_cast<uint32_t>(now - timer.lastTick) < timer.period) continue;
    timer.lastTick = now;
    if (hasTick(*queue, timer.window, timer.id)) continue;
    queue->messages.push_back(QMSG{timer.window, WM_TIMER, timer.id, 0, now, POINTL{0, 0}});
    posted = true;
  }
  return posted;
}

// How long a thread waiting for `queue` may sleep before the next of its
// timers is due: a millisecond past it, so that the wait never ends just
// before; nullopt without timers. Called with timersLock held.
std::optional<std::chrono::milliseconds> untilNextTick(const std::shared_ptr<Queue>& queue) {
  const uint32_t now = msCount();
  std::optional<std::chrono::milliseconds> next;
  for (const Timer& timer : timers) {
    if (timer.queue.lock() != queue) continue;
    const uint32_t elapsed = now - timer.lastTick;
    const std::chrono::milliseconds left(elapsed >= timer.period ? 0 : timer.period - elapsed);
    if (!next || left < *next) next = left;
  }
  if (next) *next += std::chrono::milliseconds(1);
  return next;
}

bool take(Queue& queue, QMSG* message, HWND window, uint32_t first, uint32_t last, bool remove) {
  auto it = std::find_if(queue.messages.begin(), queue.messages.end(),
                         [&](const QMSG& m) { return matches(m, window, first, last); });
  if (it == queue.messages.end()) return false;
  if (message) *message = *it;
  if (remove) queue.messages.erase(it);
  return true;
}

void scheduleGuiTimerWatch();

// The GUI thread's clock watch: while it has timers, a Qt timer wakes its
// wait once the next of them is due, and only then.
QTimer* guiTimerWatch() {
  static QTimer* watch = [] {
    auto* t = new QTimer(QCoreApplication::instance());
    t->setSingleShot(true);
    t->setTimerType(Qt::PreciseTimer);
    QObject::connect(t, &QTimer::timeout, t, [] {
      {
        std::shared_ptr<Queue> queue = mainQueue();
        std::lock_guard<std::mutex> guard(queue->lock);
        postDueTicks(queue);
      }
      scheduleGuiTimerWatch();
    });
    return t;
  }();
  return watch;
}

// On the GUI thread.
void scheduleGuiTimerWatch() {
  std::optional<std::chrono::milliseconds> wait;
  {
    std::lock_guard<std::mutex> guard(timersLock);
    wait = untilNextTick(mainQueue());
  }
  QTimer* watch = guiTimerWatch();
  if (wait) watch->start(*wait);
  else watch->stop();
}

void updateGuiTimerWatch() {
  if (!QCoreApplication::instance()) return;
  postToGuiThread([] { scheduleGuiTimerWatch(); });
}

void serveGuiEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Runs the calls sent to the queue's thread; called on that thread with
// the queue's lock held, which is let go while each call runs.
void runSent(Queue& queue, std::unique_lock<std::mutex>& guard) {
  while (!queue.sent.empty()) {
    std::function<void()> call = std::move(queue.sent.front());
    queue.sent.pop_front();
    guard.unlock();
    call();
    guard.lock();
  }
}

// The windows bound to a thread other than the GUI thread, guarded by
// bindingsLock.
struct Binding {
  std::shared_ptr<Queue> queue;
  std::thread::id thread;
  std::shared_ptr<WindowProcedure> procedure;
};
std::mutex bindingsLock;
std::map<HWND, Binding> bindings;

bool bindingOf(HWND window, Binding& binding) {
  if (!window) return false;
  std::lock_guard<std::mutex> guard(bindingsLock);
  auto it = bindings.find(window);
  if (it == bindings.end()) return false;
  binding = it->second;
  return true;
}

MRESULT deliverBound(const Binding& binding, const QMSG& message) {
  if (binding.thread == std::this_thread::get_id()) return (*binding.procedure)(message);
  struct Reply {
    std::atomic<bool> done{false};
    MRESULT result = 0;
  };
  auto reply = std::make_shared<Reply>();
  {
    std::lock_guard<std::mutex> guard(binding.queue->lock);
    binding.queue->sent.push_back([reply, procedure = binding.procedure, message] {
      // The sender learns nothing of a failure but the answer 0.
      try {
        reply->result = (*procedure)(message);
      } catch (...) {
      }
      reply->done.store(true, std::memory_order_release);
    });
  }
  binding.queue->arrived.notify_all();
  if (binding.queue == mainQueue()) wakeGuiThread();
  serveUntil([&] { return reply->done.load(std::memory_order_acquire); });
  return reply->result;
}

// Set while a wake of the GUI thread is on its way, so that a burst of
// posts wakes it once. The GUI thread clears it before it looks at its
// queue for the last time ahead of waiting (the two waits below); a post
// after that look finds it clear and wakes the thread again.
std::atomic<bool> guiWakePending{false};

bool post(const std::shared_ptr<Queue>& queue, const QMSG& message) {
  {
    std::lock_guard<std::mutex> guard(queue->lock);
    queue->messages.push_back(message);
  }
  queue->arrived.notify_all();
  if (queue == mainQueue() && !guiWakePending.exchange(true)) wakeGuiThread();
  return true;
}
}  // namespace

void wakeGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread())) dispatcher->wakeUp();
}

HAB WinQueryAnchorBlock() {
  static std::atomic<HAB> next{1};
  thread_local HAB own = next.fetch_add(1);
  return own;
}

int32_t WinPostMsg(HWND window, uint32_t message, MPARAM mp1, MPARAM mp2) {
  if (Binding bound; bindingOf(window, bound))
    return post(bound.queue, QMSG{window, message, mp1, mp2, msCount(), pointerForMessage()}) ? 1 : 0;
  if (window && !IWindow::windowWithHandle(IWindowHandle(window))) return 0;
  std::shared_ptr<Queue> queue = window ? mainQueue() : callingQueue();
  if (message == WM_QUIT && queue == mainQueue()) {
    // The main loop's end is the application's quit request.
    IApplication::quit(static_cast<int>(static_cast<int32_t>(mp1)));
    wakeGuiThread();
    return 1;
  }
  return post(queue, QMSG{window, message, mp1, mp2, msCount(), pointerForMessage()}) ? 1 : 0;
}

MRESULT WinSendMsg(HWND window, uint32_t message, MPARAM mp1, MPARAM mp2) {
  QMSG m{window, message, mp1, mp2, msCount(), POINTL{0, 0}};
  return WinDispatchMsg(WinQueryAnchorBlock(), &m);
}

bool WinPeekMsg(HAB, QMSG* message, HWND window, uint32_t first, uint32_t last, uint32_t options) {
  std::shared_ptr<Queue> queue = callingQueue();
  std::unique_lock<std::mutex> guard(queue->lock);
  runSent(*queue, guard);
  postDueTicks(queue);
  return take(*queue, message, window, first, last, options & PM_REMOVE);
}

bool WinGetMsg(HAB, QMSG* message, HWND window, uint32_t first, uint32_t last) {
  std::shared_ptr<Queue> queue = callingQueue();
  QMSG got;
  if (queue == mainQueue()) {
    for (;;) {
      if (IApplication::isQuitRequested()) {
        got = QMSG{0, WM_QUIT, static_cast<MPARAM>(IApplication::exitCode()), 0, msCount(), POINTL{0, 0}};
        break;
      }
      guiWakePending.store(false);
      {
        std::unique_lock<std::mutex> guard(queue->lock);
        runSent(*queue, guard);
        postDueTicks(queue);
        if (take(*queue, &got, window, first, last, true)) break;
      }
      // Objects the handlers gave up at this level are deleted here: no
      // event loop of Qt's own runs above the program's loop.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      serveGuiEvents();
    }
  } else {
    std::unique_lock<std::mutex> guard(queue->lock);
    for (;;) {
      runSent(*queue, guard);
      postDueTicks(queue);
      if (take(*queue, &got, window, first, last, true)) break;
      if (!queue->sent.empty()) continue;
      std::optional<std::chrono::milliseconds> wait;
      {
        std::lock_guard<std::mutex> timersGuard(timersLock);
        wait = untilNextTick(queue);
      }
      if (wait) queue->arrived.wait_for(guard, *wait);
      else queue->arrived.wait(guard);
    }
  }
  if (message) *message = got;
  return got.msg != WM_QUIT;
}

MRESULT WinDispatchMsg(HAB, const QMSG* message) {
  if (!message || !message->hwnd) return 0;
  QMSG m = *message;
  if (Binding bound; bindingOf(m.hwnd, bound)) return deliverBound(bound, m);
  return callOnGuiThread([m]() -> MRESULT {
    IWindow* window = IWindow::windowWithHandle(IWindowHandle(m.hwnd));
    if (!window) return 0;
    auto deliver = [&](IEvent& event) {
      event.setMessage(m.msg, m.mp1, m.mp2);
      window->dispatch(event);
      return event.result();
    };
    switch (m.msg) {
      case WM_TIMER: {
        ITimerEvent event(window, static_cast<uint32_t>(m.mp1 & 0xFFFF));
        return deliver(event);
      }
      case WM_COMMAND:
      case WM_SYSCOMMAND: {
        ICommandEvent event(window, static_cast<uint32_t>(m.mp1 & 0xFFFF), m.msg == WM_SYSCOMMAND,
                            static_cast<ICommandEvent::Source>(m.mp2 & 0xFFFF));
        return deliver(event);
      }
      case WM_HSCROLL:
      case WM_VSCROLL: {
        IScrollEvent event(window, m.msg, static_cast<uint32_t>(m.mp1 & 0xFFFF),
                           static_cast<uint32_t>((m.mp2 >> 16) & 0xFFFF), static_cast<int16_t>(m.mp2 & 0xFFFF));
        return deliver(event);
      }
      default: {
        IEvent event(IEvent::userMessage, window);
        return deliver(event);
      }
    }
  });
}

uint32_t WinStartTimer(HAB, HWND window, uint32_t timerId, uint32_t milliseconds) {
  if (window && !IWindow::windowWithHandle(IWindowHandle(window))) return 0;
  std::shared_ptr<Queue> queue = callingQueue();
  {
    std::lock_guard<std::mutex> guard(timersLock);
    if (!window) {
      // Skip ids still in use after the counter wrapped.
      do {
        timerId = nextSystemTimerId;
        nextSystemTimerId = nextSystemTimerId == 0xFFFF ? 0x8000 : nextSystemTimerId + 1;
      } while (std::any_of(timers.begin(), timers.end(),
                           [&](const Timer& t) { return !t.window && t.id == timerId; }));
    } else if (timerId == 0 || timerId > 0xFFFF) {
      return 0;
    }
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.window == window && t.id == timerId; });
    Timer timer{window, timerId, std::max<uint32_t>(milliseconds, 1), msCount(), queue};
    if (it != timers.end()) *it = timer;
    else timers.push_back(timer);
  }
  updateGuiTimerWatch();
  return timerId;
}

bool WinStopTimer(HAB, HWND window, uint32_t timerId) {
  std::size_t removed;
  {
    std::lock_guard<std::mutex> guard(timersLock);
    removed = std::erase_if(timers, [&](const Timer& t) { return t.window == window && t.id == timerId; });
  }
  updateGuiTimerWatch();
  return removed != 0;
}

void runMessagesUntil(const std::function<bool()>& done) {
  checkGuiThread("runMessagesUntil");
  std::shared_ptr<Queue> queue = mainQueue();
  while (!done()) {
    QMSG m;
    bool got;
    guiWakePending.store(false);
    {
      std::unique_lock<std::mutex> guard(queue->lock);
      runSent(*queue, guard);
      postDueTicks(queue);
      got = take(*queue, &m, 0, 0, 0, true);
    }
    if (got) WinDispatchMsg(WinQueryAnchorBlock(), &m);
    else serveGuiEvents();
  }
}

void discardWindowMessages(HWND window) {
  {
    std::lock_guard<std::mutex> guard(timersLock);
    std::erase_if(timers, [&](const Timer& t) { return t.window == window; });
  }
  std::shared_ptr<Queue> queue = mainQueue();
  std::lock_guard<std::mutex> guard(queue->lock);
  std::erase_if(queue->messages, [&](const QMSG& m) { return m.hwnd == window; });
}

void bindWindowToCallingThread(HWND window, WindowProcedure procedure) {
  std::lock_guard<std::mutex> guard(bindingsLock);
  bindings[window] = Binding{callingQueue(), std::this_thread::get_id(),
                             std::make_shared<WindowProcedure>(std::move(procedure))};
}

void unbindWindow(HWND window) {
  std::shared_ptr<Queue> queue;
  {
    std::lock_guard<std::mutex> guard(bindingsLock);
    auto it = bindings.find(window);
    if (it == bindings.end()) return;
    queue = it->second.queue;
    bindings.erase(it);
  }
  std::unique_lock<std::mutex> guard(queue->lock);
  std::erase_if(queue->messages, [&](const QMSG& m) { return m.hwnd == window; });
  // Senders still waiting get their answer from the procedure, which
  // outlives the binding in their call.
  runSent(*queue, guard);
}
