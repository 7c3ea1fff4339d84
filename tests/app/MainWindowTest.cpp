#include "app/MainWindow.h"

#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/DocumentFrame.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IApplication.h"
#include "tests/app/ProgramFolder.h"

namespace {

// A message no window knows; the loop's hook ends the loop on it.
constexpr uint32_t kEndOfTest = 0x3F00;

class TickCounter : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.kind() != IEvent::timer) return false;
    ticks.push_back(static_cast<ITimerEvent&>(event).timerId());
    return true;
  }
  std::vector<uint32_t> ticks;
};

class FakeFrame : public DocumentFrame {
public:
  explicit FakeFrame(uint32_t id) : image_(id, IWindow::objectWindow(), nullptr) { counter.handleEventsFor(&image_); }
  ~FakeFrame() override { counter.stopHandlingEventsFor(&image_); }
  bool isActiveFrame() const override { return active; }
  IWindow* imageWindow() const override { return const_cast<ICanvas*>(&image_); }
  bool active = false;
  TickCounter counter;

private:
  ICanvas image_;
};

class MainWindowTest : public UiTest {
protected:
  ProgramFolder folder;
  AppModel model;

  // Posts `messages` to the main frame, then runs the loop until they are
  // all taken.
  void runLoop(MainWindow& window, const std::vector<QMSG>& messages, MainWindow::MessageHook hook = {}) {
    const HWND frame = window.handle().asUnsigned();
    for (const QMSG& message : messages) WinPostMsg(frame, message.msg, message.mp1, message.mp2);
    WinPostMsg(frame, kEndOfTest, 0, 0);
    window.setMessageHook([hook](const QMSG& message) {
      if (message.msg == kEndOfTest) {
        IApplication::quit(0);
        return true;
      }
      return hook && hook(message);
    });
    window.messageLoop();
    IApplication::clearQuitForTesting();
  }
};

TEST_F(MainWindowTest, BuiltAsTheMainFrameAndInstalledUntilDestroyed) {
  EXPECT_EQ(mainWindowInterface()->messageBoxOwner(), nullptr);
  {
    MainWindow window(&model);
    EXPECT_EQ(theMainWindow, &window);
    EXPECT_EQ(mainWindowInterface()->messageBoxOwner(), &window);
    EXPECT_EQ(window.menuBar().menuId(), MainWindow::kMenuBarId);
    EXPECT_EQ(window.client(), &window.clientCanvas());
    EXPECT_EQ(window.clientCanvas().id(), MainWindow::kClientId);
    EXPECT_EQ(window.workArea().id(), MainWindow::kWorkAreaId);
    ASSERT_NE(window.infoArea(), nullptr);
    EXPECT_EQ(window.infoArea()->backgroundColor(), IColor(204, 204, 204));
    EXPECT_EQ(window.infoArea()->missingText(), model.loadString(MainWindow::kMissingTextString));
    window.sizeTo(ISize(900, 700));
    window.show();
    processEvents();
    EXPECT_EQ(window.workArea().size(), window.clientCanvas().size());
    grabToPng(window, "MainWindowEmpty");
    // Closing hides the frame and ends the loop with 0.
    window.sendSystemCommand(SC_CLOSE);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(IApplication::isQuitRequested());
    EXPECT_EQ(IApplication::exitCode(), 0);
    IApplication::clearQuitForTesting();
  }
  EXPECT_EQ(theMainWindow, nullptr);
  EXPECT_EQ(mainWindowInterface()->messageBoxOwner(), nullptr);
}

TEST_F(MainWindowTest, TicksGoToTheImageWindowOfTheActiveFrameOnly) {
  MainWindow window(&model);
  window.startTimer();
  ASSERT_NE(window.timerId(), 0u);
  const QMSG tick{0, WM_TIMER, window.timerId(), 0};
  FakeFrame first(1), second(2);
  window.addFrame(&first);
  window.addFrame(&second);
  // Without an active frame the ticks reach no window.
  runLoop(window, {tick, tick});
  EXPECT_TRUE(first.counter.ticks.empty());
  EXPECT_TRUE(second.counter.ticks.empty());
  second.active = true;
  runLoop(window, {tick, tick});
  EXPECT_TRUE(first.counter.ticks.empty());
  // The running timer may add ticks of its own.
  EXPECT_GE(second.counter.ticks.size(), 2u);
  for (uint32_t id : second.counter.ticks) EXPECT_EQ(id, window.timerId());
  window.stopTimer();
}

TEST_F(MainWindowTest, TheHookConsumesAndOtherTimersAreDispatchedUnchanged) {
  constexpr uint32_t kConsumed = 0x3F01;
  constexpr uint32_t kOtherTimer = 7;
  MainWindow window(&model);
  TickCounter frameTicks;
  frameTicks.handleEventsFor(&window);
  std::vector<uint32_t> hooked;
  runLoop(window, {{0, kConsumed, 0, 0}, {0, WM_TIMER, kOtherTimer, 0}}, [&](const QMSG& message) {
    hooked.push_back(message.msg);
    return message.msg == kConsumed;
  });
  EXPECT_EQ(hooked, (std::vector<uint32_t>{kConsumed, WM_TIMER}));
  EXPECT_EQ(frameTicks.ticks, std::vector<uint32_t>{kOtherTimer});
  frameTicks.stopHandlingEventsFor(&window);
}

}  // namespace
