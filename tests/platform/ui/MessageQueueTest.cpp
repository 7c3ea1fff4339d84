// The program's message queues, timers and modal runs.
#include <array>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Clock.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IApplication.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/WinMessage.h"

// Drives the message queue calls directly, from the main thread, from job threads and from C,
// against one canvas window. Posted messages wait until a test takes them with WinGetMsg or
// WinPeekMsg, and reach the window's handlers through WinDispatchMsg; sent ones run the handlers
// before the call returns. MessageLog records what arrives at the window, while timers run on a
// clock that the tests set and advance by hand. Quit state and clock are shared by the whole
// program, so tests that change them have to restore them.
extern "C" MRESULT sendAndPostFromC(HWND window, uint32_t message, MPARAM mp1);

namespace {
// Records every message that reaches its window: id and both parameters.
class MessageLog : public IHandler {
public:
  struct Seen {
    uint32_t id;
    MPARAM mp1;
    MPARAM mp2;
    bool onGuiThread;
  };
  std::vector<Seen> seen;
  MRESULT answer = 0;

  bool dispatchHandlerEvent(IEvent& event) override {
    // WM_NULL carries nothing to check, and logging it would upset the counts.
    if (event.eventId() == WM_NULL) return false;
    seen.push_back({event.eventId(), event.parameter1(), event.parameter2(), isGuiThread()});
    // The sender gets this value back from WinSendMsg.
    event.setResult(answer);
    return true;
  }
};

class Ticks : public ITimerHandler {
public:
  std::vector<uint32_t> ids;

protected:
  bool timerExpired(ITimerEvent& event) override {
    ids.push_back(event.timerId());
    return true;
  }
};

class MessageQueueTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    drain();
    log.handleEventsFor(&window);
  }
  void TearDown() override {
    drain();
    // The clock setting would otherwise carry over into later tests.
    clearMsCountForTesting();
    UiTest::TearDown();
  }
  static void drain() {
    QMSG m;
    while (WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE)) {
    }
  }
  // Counts by removing, so a second call with the same filter starts from nothing. A window of 0
  // and a range of 0 to 0 match everything.
  static int waiting(HWND window, uint32_t first, uint32_t last) {
    int n = 0;
    QMSG m;
    while (WinPeekMsg(hab, &m, window, first, last, PM_REMOVE)) ++n;
    return n;
  }

  static inline const HAB hab = WinQueryAnchorBlock();
  // Members are built in the order declared, so this makes the application before the canvas below
  // needs it.
  bool applicationMade_ = (ensureApplication(), true);
  ICanvas window{10, nullptr, nullptr, IRectangle(0, 0, 50, 50)};
  HWND hwnd = window.handle().asUnsigned();
  MessageLog log;
};

TEST_F(MessageQueueTest, MessagesFromThreeThreadsArriveInPostingOrder) {
  constexpr int kEach = 200;
  std::vector<std::thread> posters;
  for (uint32_t t = 0; t < 3; ++t) {
    posters.emplace_back([this, t] {
      // The id tells the thread and the first parameter its running number: thread 1 posts WM_USER
      // + 1 with 0 to 199.
      for (int i = 0; i < kEach; ++i) WinPostMsg(hwnd, WM_USER + t, static_cast<MPARAM>(i), 0);
    });
  }
  QMSG m;
  for (int n = 0; n < 3 * kEach; ++n) {
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.hwnd, hwnd);
    WinDispatchMsg(hab, &m);
  }
  // Joined after the loop, so that messages are taken while the threads are still posting.
  for (std::thread& poster : posters) poster.join();
  std::array<MPARAM, 3> next{};
  for (const MessageLog::Seen& s : log.seen) {
    uint32_t t = s.id - WM_USER;
    ASSERT_LT(t, 3u);
    // Order is checked within each thread, since the three may interleave freely. A lost, doubled
    // or swapped message breaks the running number.
    EXPECT_EQ(s.mp1, next[t]++);
  }
  EXPECT_EQ(next, (std::array<MPARAM, 3>{kEach, kEach, kEach}));
}

TEST_F(MessageQueueTest, AJobThreadHasItsOwnQueue) {
  std::vector<uint32_t> got;
  std::thread job([&] {
    HAB own = WinQueryAnchorBlock();
    EXPECT_NE(own, hab);
    // Window 0 means the calling thread's own queue.
    WinPostMsg(0, WM_USER + 5, 1, 2);
    // WinGetMsg returns false on this quit, which ends the job's loop but leaves the application
    // and the main queue untouched.
    WinPostMsg(0, WM_QUIT, 0, 0);
    QMSG m;
    while (WinGetMsg(own, &m, 0, 0, 0)) got.push_back(m.msg);
  });
  job.join();
  EXPECT_EQ(got, std::vector<uint32_t>{WM_USER + 5});
  EXPECT_FALSE(IApplication::isQuitRequested());
  EXPECT_EQ(waiting(0, 0, 0), 0);
}

TEST_F(MessageQueueTest, QuitEndsTheMainLoopWithItsExitCode) {
  std::thread([this] {
    WinPostMsg(hwnd, WM_USER, 0, 0);
    // The first parameter is the exit code.
    WinPostMsg(hwnd, WM_QUIT, 3, 0);
  }).join();
  std::vector<uint32_t> got;
  QMSG m;
  while (WinGetMsg(hab, &m, 0, 0, 0)) got.push_back(m.msg);
  // WinGetMsg fills in the message even when it returns false.
  EXPECT_EQ(m.msg, uint32_t(WM_QUIT));
  EXPECT_TRUE(IApplication::isQuitRequested());
  EXPECT_EQ(IApplication::exitCode(), 3);
  IApplication::clearQuitForTesting();
  // The message posted before the quit may or may not have been taken.
  EXPECT_LE(got.size(), 1u);
}

TEST_F(MessageQueueTest, AWindowlessTimerTicksWithItsIdAtMostOnceWaiting) {
  setMsCountForTesting(1000);
  uint32_t id = WinStartTimer(hab, 0, 0, 100);
  ASSERT_NE(id, 0u);
  uint32_t other = WinStartTimer(hab, 0, 0, 100);
  EXPECT_NE(other, id);
  // Stopped before it is due, so each later tick must come from the first timer.
  WinStopTimer(hab, 0, other);
  QMSG m;
  EXPECT_FALSE(WinPeekMsg(hab, &m, 0, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  advanceMsCountForTesting(100);
  // Peeked without removal, so this tick is still waiting when the loop below starts.
  ASSERT_TRUE(WinPeekMsg(hab, &m, 0, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  EXPECT_EQ(m.mp1 & 0xFFFF, id);
  EXPECT_EQ(m.hwnd, 0u);
  // A busy thread does not pile the ticks up.
  for (int i = 0; i < 5; ++i) {
    // The clock goes from 1100 to 1600, five more intervals, and still one tick waits.
    advanceMsCountForTesting(100);
    processEvents();
  }
  EXPECT_EQ(waiting(0, WM_TIMER, WM_TIMER), 1);
  // The count above removed the waiting tick, so another interval must pass before WinGetMsg has
  // one to return.
  advanceMsCountForTesting(100);
  ASSERT_TRUE(WinGetMsg(hab, &m, 0, WM_TIMER, WM_TIMER));
  EXPECT_EQ(m.mp1 & 0xFFFF, id);
  EXPECT_TRUE(WinStopTimer(hab, 0, id));
  EXPECT_FALSE(WinStopTimer(hab, 0, id));
  advanceMsCountForTesting(500);
  EXPECT_EQ(waiting(0, WM_TIMER, WM_TIMER), 0);
}

TEST_F(MessageQueueTest, AWindowTimerReachesTheTimerHandler) {
  Ticks ticks;
  // The log claims everything except WM_NULL, so this handler gets its ticks because the one
  // attached last is asked first.
  ticks.handleEventsFor(&window);
  setMsCountForTesting(50);
  // With a window the caller picks the id and gets it back; without one, as in the test before,
  // the id is assigned.
  EXPECT_EQ(WinStartTimer(hab, hwnd, 7, 25), 7u);
  advanceMsCountForTesting(25);
  QMSG m;
  ASSERT_TRUE(WinGetMsg(hab, &m, hwnd, WM_TIMER, WM_TIMER));
  WinDispatchMsg(hab, &m);
  EXPECT_EQ(ticks.ids, std::vector<uint32_t>{7});
  WinStopTimer(hab, hwnd, 7);
}

TEST_F(MessageQueueTest, PeekRemovesOnlyTheMessagesOfItsFilter) {
  ICanvas second(11, nullptr, nullptr, IRectangle(0, 0, 10, 10));
  HWND other = second.handle().asUnsigned();
  WinPostMsg(hwnd, WM_USER, 1, 0);
  WinPostMsg(hwnd, WM_VSCROLL, 2, 0);
  WinPostMsg(other, WM_VSCROLL, 3, 0);
  WinPostMsg(hwnd, WM_HSCROLL, 4, 0);
  WinPostMsg(hwnd, WM_VSCROLL, 5, 0);
  struct Case {
    HWND window;
    uint32_t first, last;
    std::vector<MPARAM> taken;
  };
  // The cases share one queue, so their order matters. The first takes 2 and 5, the second finds 3
  // left for the other window, the third therefore finds nothing, and the last collects 1 and 4.
  for (const Case& c : {Case{hwnd, WM_VSCROLL, WM_VSCROLL, {2, 5}}, Case{0, WM_VSCROLL, WM_VSCROLL, {3}},
                        Case{other, 0, 0, {}}, Case{0, 0, 0, {1, 4}}}) {
    std::vector<MPARAM> taken;
    QMSG m;
    while (WinPeekMsg(hab, &m, c.window, c.first, c.last, PM_REMOVE)) taken.push_back(m.mp1);
    EXPECT_EQ(taken, c.taken) << c.first;
  }
}

TEST_F(MessageQueueTest, SendRunsOnTheWindowsThreadAndAnswers) {
  log.answer = 42;
  int object = 0;
  MPARAM address = reinterpret_cast<MPARAM>(&object);
  MRESULT result = 0;
  // An address and a value with all bits set show that both parameters cross threads at full
  // width.
  std::thread job([&] { result = WinSendMsg(hwnd, 0x2001, address, ~MPARAM(0)); });
  // The job waits inside WinSendMsg until this thread runs the handler, so joining first would
  // leave both waiting for each other.
  serveUntil([&] { return !log.seen.empty(); });
  job.join();
  EXPECT_EQ(result, 42u);
  ASSERT_EQ(log.seen.size(), 1u);
  EXPECT_EQ(log.seen[0].id, 0x2001u);
  EXPECT_EQ(log.seen[0].mp1, address);
  EXPECT_EQ(log.seen[0].mp2, ~MPARAM(0));
  EXPECT_TRUE(log.seen[0].onGuiThread);
  EXPECT_EQ(WinSendMsg(0, WM_USER, 0, 0), 0u);
  EXPECT_EQ(WinPostMsg(hwnd + 1, WM_USER, 0, 0), 0);
}

TEST_F(MessageQueueTest, CCallersPostAndSendThroughTheSameQueue) {
  log.answer = 7;
  EXPECT_EQ(sendAndPostFromC(hwnd, WM_USER + 3, 11), 7u);
  ASSERT_EQ(log.seen.size(), 1u);
  // One call both sends and posts. The sent message is in the log at once, and the posted one,
  // with 11, stays queued until the peek below.
  EXPECT_EQ(log.seen[0].mp2, 1u);
  QMSG m;
  ASSERT_TRUE(WinPeekMsg(hab, &m, hwnd, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(m.mp1, 11u);
  EXPECT_EQ(sendAndPostFromC(0, WM_USER, 0), 0u);
}

TEST_F(MessageQueueTest, AMessageOfADestroyedWindowIsDropped) {
  auto* gone = new ICanvas(12, nullptr, nullptr, IRectangle(0, 0, 10, 10));
  WinPostMsg(gone->handle().asUnsigned(), WM_USER, 0, 0);
  delete gone;
  EXPECT_EQ(waiting(0, 0, 0), 0);
}

TEST_F(MessageQueueTest, AModalRunDispatchesPostedMessages) {
  IFrameWindow dialog("Modal", 20, nullptr);
  class Dismisser : public IHandler {
  public:
    explicit Dismisser(IFrameWindow& frame) : frame_(frame) {}
    bool sawModal = false;
    bool dispatchHandlerEvent(IEvent& event) override {
      if (event.eventId() != WM_USER + 9) return false;
      // Read before the dismissal, while the modal run is still going on.
      sawModal = frame_.isModal();
      frame_.dismiss(5);
      return true;
    }

  private:
    IFrameWindow& frame_;
  } dismisser(dialog);
  // Attached to the canvas and not to the dialog, so the modal run has to dispatch messages for
  // other windows too.
  dismisser.handleEventsFor(&window);
  // Arranged beforehand because showModally does not return until the dialog is dismissed; its
  // result is the 5 passed to dismiss.
  runWhenIdle([this] { std::thread([this] { WinPostMsg(hwnd, WM_USER + 9, 0, 0); }).join(); });
  EXPECT_EQ(dialog.showModally(), 5u);
  EXPECT_TRUE(dismisser.sawModal);
}
}  // namespace

namespace {
TEST_F(MessageQueueTest, AQuitRequestEndsAModalRun) {
  IFrameWindow dialog("Modal", 21, nullptr);
  runWhenIdle([this] { WinPostMsg(hwnd, WM_QUIT, 4, 0); });
  dialog.showModally();
  EXPECT_FALSE(dialog.isModal());
  EXPECT_EQ(IApplication::exitCode(), 4);
  QMSG m;
  // The quit outlasts the modal run, so an outer message loop ends as well.
  EXPECT_FALSE(WinGetMsg(hab, &m, 0, 0, 0));
  IApplication::clearQuitForTesting();
}
}  // namespace
