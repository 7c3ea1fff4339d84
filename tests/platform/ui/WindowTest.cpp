// Windows, handlers and events on the offscreen platform.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/base/IException.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/INumericSpinButton.h"

namespace {
const IColor white(IColor::white);
const IColor red(IColor::red);
const IColor blue(IColor::blue);

// Records what reaches it and answers with `answer`.
class Recorder : public IHandler {
public:
  // Keeps a reference to the log, so several recorders can share one and show the order in which
  // they were asked; the log must outlive them.
  Recorder(std::vector<std::string>& log, std::string name, bool answer) : log_(log), name_(std::move(name)), answer_(answer) {}
  // Only commands are recorded; other events are passed on untouched.
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.kind() != IEvent::command) return false;
    log_.push_back(name_ + ":" + std::to_string(static_cast<ICommandEvent&>(event).commandId()));
    return answer_;
  }

private:
  std::vector<std::string>& log_;
  std::string name_;
  bool answer_;
};

class Clicks : public IMouseHandler {
public:
  std::vector<std::string> log;

protected:
  bool mouseClicked(IMouseClickEvent& e) override {
    // Indexed by mouseAction(), so the order must match the values of that enumeration.
    static const char* names[] = {"down", "up", "click", "double"};
    std::string entry = names[e.mouseAction()];
    entry += "@" + std::to_string(e.mousePosition().x()) + "," + std::to_string(e.mousePosition().y());
    if (e.isShiftKeyDown()) entry += "+shift";
    if (e.isCtrlKeyDown()) entry += "+ctrl";
    log.push_back(entry);
    return true;
  }
  bool mouseMoved(IMouseEvent& e) override {
    log.push_back("move@" + std::to_string(e.mousePosition().x()) + "," + std::to_string(e.mousePosition().y()));
    return true;
  }
};

class Keys : public IKeyboardHandler {
public:
  std::vector<std::string> log;

protected:
  bool virtualKeyPress(IKeyboardEvent& e) override {
    if (!e.isUpTransition()) log.push_back("vk" + std::to_string(e.virtualKey()));
    return true;
  }
  bool characterKeyPress(IKeyboardEvent& e) override {
    if (!e.isUpTransition()) log.push_back(std::string(1, static_cast<char>(e.character())));
    return true;
  }
};

// Filled by recordReport, a plain function without a place for state of its own; a test clears it
// before use.
std::vector<std::string> reported;
void recordReport(IException& e) {
  std::string lines;
  for (std::size_t i = 0; i < e.textCount(); ++i) lines += std::string(i ? "|" : "") + e.text(i);
  reported.push_back(lines);
}
}  // namespace

class WindowTest : public UiTest {};

// Handlers attached later are asked earlier. third and second answer false, so the command goes on
// to first; then third is detached and second disabled, and first alone hears command 8.
TEST_F(WindowTest, HandlersAreAskedMostRecentFirstUntilOneHandles) {
  ICanvas canvas(1, nullptr, nullptr, IRectangle(0, 0, 50, 50));
  std::vector<std::string> log;
  Recorder first(log, "first", true), second(log, "second", false), third(log, "third", false);
  first.handleEventsFor(&canvas);
  second.handleEventsFor(&canvas);
  third.handleEventsFor(&canvas);
  canvas.sendCommand(7);
  EXPECT_EQ(log, (std::vector<std::string>{"third:7", "second:7", "first:7"}));

  log.clear();
  third.stopHandlingEventsFor(&canvas);
  second.disable();
  canvas.sendCommand(8);
  EXPECT_EQ(log, (std::vector<std::string>{"first:8"}));
}

// Positions count from the lower left corner, with the right and top edges outside: the child from
// (10, 20) to (40, 30) paints up to pixel (39, 29), while column 40 and row 30 stay white. Growing
// the parent from 80 to 120 must not move it.
TEST_F(WindowTest, ChildrenKeepTheirLowerLeftPlaceWhenTheParentGrows) {
  ICanvas parent(1, nullptr, nullptr, IRectangle(0, 0, 100, 80));
  parent.setBackgroundColor(white);
  ICanvas child(2, &parent, &parent, IRectangle(10, 20, 40, 30));
  child.setBackgroundColor(red);
  ICanvas second(3, &parent, &parent, IRectangle(60, 0, 70, 10));
  EXPECT_EQ(parent.children(), (std::vector<IWindow*>{&child, &second}));
  EXPECT_EQ(parent.childWithId(3), &second);

  for (int height : {80, 120}) {
    parent.sizeTo(ISize(100, height));
    Screenshot shot = grab(parent);
    ASSERT_EQ(shot.height(), height);
    EXPECT_EQ(child.rect(), IRectangle(10, 20, 40, 30));
    EXPECT_EQ(shot.at(10, 20), red) << height;
    EXPECT_EQ(shot.at(39, 29), red) << height;
    EXPECT_EQ(shot.at(9, 20), white) << height;
    EXPECT_EQ(shot.at(10, 19), white) << height;
    EXPECT_EQ(shot.at(40, 29), white) << height;
    EXPECT_EQ(shot.at(39, 30), white) << height;
  }
}

TEST_F(WindowTest, PushButtonCommandsGoToTheButtonAndThenItsOwner) {
  ICanvas owner(1, nullptr, nullptr, IRectangle(0, 0, 100, 100));
  IPushButton button(42, &owner, &owner, IRectangle(10, 10, 60, 40));
  std::vector<std::string> log;
  // The button's recorder answers false, which lets the same command go on to the owner.
  Recorder atButton(log, "button", false), atOwner(log, "owner", true);
  atButton.handleEventsFor(&button);
  atOwner.handleEventsFor(&owner);
  owner.show();
  click(button, IPoint(20, 10));
  EXPECT_EQ(log, (std::vector<std::string>{"button:42", "owner:42"}));
}

TEST_F(WindowTest, AClickIsDownUpAndClickInPlaceAndADragIsNot) {
  ICanvas canvas(1, nullptr, nullptr, IRectangle(0, 0, 50, 40));
  canvas.show();
  Clicks clicks;
  clicks.handleEventsFor(&canvas);
  click(canvas, IPoint(3, 0), IMouseClickEvent::button1, IKeyState{true, true, false});
  EXPECT_EQ(clicks.log, (std::vector<std::string>{"down@3,0+shift+ctrl", "up@3,0+shift+ctrl", "click@3,0+shift+ctrl"}));

  clicks.log.clear();
  drag(canvas, IPoint(5, 5), IPoint(25, 15));
  ASSERT_FALSE(clicks.log.empty());
  EXPECT_EQ(clicks.log.front(), "down@5,5");
  // The release comes last, so no click followed it: pressing at one place and releasing at
  // another is a drag.
  EXPECT_EQ(clicks.log.back(), "up@25,15");
  EXPECT_NE(std::find(clicks.log.begin(), clicks.log.end(), "move@25,15"), clicks.log.end());

  clicks.log.clear();
  doubleClick(canvas, IPoint(7, 39));
  // The second press arrives as "double" in place of a "down", and its release gives no further
  // click.
  EXPECT_EQ(clicks.log, (std::vector<std::string>{"down@7,39", "up@7,39", "click@7,39", "double@7,39", "up@7,39"}));
}

TEST_F(WindowTest, KeysArriveAsVirtualKeysAndCharacters) {
  ICanvas canvas(1, nullptr, nullptr, IRectangle(0, 0, 20, 20));
  canvas.show();
  Keys keys;
  keys.handleEventsFor(&canvas);
  // Escape arrives only as a virtual key and the typed letter only as a character, so each adds
  // one entry.
  pressKey(canvas, IKeyboardEvent::esc);
  typeText(canvas, "a");
  EXPECT_EQ(keys.log, (std::vector<std::string>{"vk" + std::to_string(IKeyboardEvent::esc), "a"}));
}

TEST_F(WindowTest, AnExceptionInAHandlerIsReportedWithItsPlaceAndCountsAsHandled) {
  struct Throwing : IHandler {
    bool dispatchHandlerEvent(IEvent&) override { throw IAccessError("broken"); }
  } throwing;
  std::vector<std::string> log;
  Recorder below(log, "below", true);
  ICanvas canvas(1, nullptr, nullptr, IRectangle(0, 0, 20, 20));
  below.handleEventsFor(&canvas);
  // Attached last, so it is asked first; its exception counts as handled, and below must not be
  // called.
  throwing.handleEventsFor(&canvas);
  HandlerExceptionReporter previous = handlerExceptionReporter();
  setHandlerExceptionReporter(&recordReport);
  reported.clear();
  canvas.sendCommand(3);
  // The reporter is shared by the whole program, so the previous one is put back before the
  // checks.
  setHandlerExceptionReporter(previous);
  EXPECT_EQ(reported, (std::vector<std::string>{"broken|IHandler::dispatchHandlerEvent(IEvent&)"}));
  EXPECT_TRUE(log.empty());
}

TEST_F(WindowTest, AModalFrameReturnsItsDismissResultAndCancelsOnClose) {
  IFrameWindow frame("Modal", 10, nullptr);
  ICanvas client(0x8008, &frame, &frame);
  frame.setClient(&client);
  frame.moveSizeTo(IRectangle(100, 100, 300, 250));
  // The whole rectangle goes to the client: 300 - 100 by 250 - 100 is 200 x 150.
  EXPECT_EQ(client.size(), ISize(200, 150));
  IPushButton ok(1, &client, &client, IRectangle(10, 10, 90, 40));

  struct Dismisser : ICommandHandler {
    IFrameWindow* frame;
    bool command(ICommandEvent& e) override {
      if (e.commandId() != DID_OK) return false;
      frame->dismiss(DID_OK);
      return true;
    }
  } dismisser;
  dismisser.frame = &frame;
  dismisser.handleEventsFor(&frame);
  // The client does not handle the button's command: it reaches the frame.
  runWhenIdle([&] { ok.click(); });
  // Returns only after the dismissal, which is why the click is queued beforehand. The same frame
  // is run three times in this test, so each run must leave it fit for the next.
  EXPECT_EQ(frame.showModally(), DID_OK);
  EXPECT_FALSE(frame.isVisible());

  // A window holding the pointer (its press opened the run) gives it up,
  // or the mouse would never reach the modal frame.
  ICanvas pressed(5, nullptr, nullptr, IRectangle(0, 0, 40, 40));
  pressed.show();
  pressed.capturePointer();
  bool capturedDuringRun = true;
  runWhenIdle([&] {
    capturedDuringRun = pressed.hasPointerCaptured();
    frame.dismiss(DID_OK);
  });
  frame.showModally();
  EXPECT_FALSE(capturedDuringRun);

  // Closing the frame gives DID_CANCEL without the dismisser, which looks at commands only.
  runWhenIdle([&] { frame.sendSystemCommand(SC_CLOSE); });
  EXPECT_EQ(frame.showModally(), DID_CANCEL);
}

TEST_F(WindowTest, FramesCentreOnTheirOwner) {
  IFrameWindow owner("Owner", 1, nullptr);
  // The odd differences test the rounding: 100 + 201 / 2 is 200 and 50 + 149 / 2 is 124, halves
  // dropped.
  owner.moveSizeTo(IRectangle(100, 50, 401, 250));
  IFrameWindow frame("Child", 2, &owner);
  frame.sizeTo(ISize(100, 51));
  frame.centerOn(&owner);
  EXPECT_EQ(frame.position(), IPoint(100 + (301 - 100) / 2, 50 + (200 - 51) / 2));
}

TEST_F(WindowTest, WindowCallsFromAWorkerRunOnTheGuiThread) {
  ICanvas canvas(1, nullptr, nullptr, IRectangle(0, 0, 20, 20));
  std::vector<std::string> log;
  Recorder recorder(log, "r", true);
  std::atomic<bool> done{false};
  bool handlerOnGuiThread = false;
  struct Probe : ICommandHandler {
    bool* onGui;
    // Attached after the recorder and so asked first, it answers false to let the command reach
    // the recorder as well.
    bool command(ICommandEvent&) override { *onGui = isGuiThread(); return false; }
  } probe;
  probe.onGui = &handlerOnGuiThread;
  std::thread worker([&] {
    recorder.handleEventsFor(&canvas);
    probe.handleEventsFor(&canvas);
    canvas.moveSizeTo(IRectangle(5, 5, 45, 35));
    canvas.sendCommand(9);
    done = true;
  });
  // The worker's window calls are carried out on this thread, so it must serve them until done;
  // joining first would leave them unserved.
  serveUntil([&] { return done.load(); });
  worker.join();
  EXPECT_EQ(canvas.size(), ISize(40, 30));
  EXPECT_EQ(log, (std::vector<std::string>{"r:9"}));
  EXPECT_TRUE(handlerOnGuiThread);
}

TEST_F(WindowTest, ANumericSpinButtonKnowsWhetherItsTextIsInRange) {
  ICanvas owner(1, nullptr, nullptr, IRectangle(0, 0, 100, 40));
  INumericSpinButton spin(5, &owner, &owner, IRectangle(0, 0, 80, 30));
  spin.setRange(1, 50).spinTo(10);
  struct Cases { const char* text; bool valid; int32_t entered; };
  for (const Cases& c : {Cases{"10", true, 10}, Cases{"50", true, 50}, Cases{"51", false, 51}, Cases{"-3", false, -3},
                         Cases{"", false, 0}}) {
    // Text set directly is kept even outside 1 to 50: 51 is still the entered value, and only
    // isValid() tells that it is out of range.
    spin.setText(c.text);
    EXPECT_EQ(spin.isValid(), c.valid) << c.text;
    EXPECT_EQ(spin.enteredValue(), c.entered) << c.text;
  }
  // spinTo(), unlike setText(), holds the value in the range, so 99 becomes 50 and the field is
  // valid again.
  spin.spinTo(99);
  EXPECT_EQ(spin.value(), 50);
  EXPECT_TRUE(spin.isValid());
}

#ifdef VL_CHECK_GUI_THREAD
// Built only with VL_CHECK_GUI_THREAD. As a plain TEST without the UiTest fixture it has to call
// ensureApplication() itself.
TEST(GuiThreadDeathTest, TouchingAWidgetOffTheGuiThreadStopsTheProgram) {
  // This style runs the test program anew for the death test instead of only forking, as a fork
  // does not carry over other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ensureApplication();
  ICanvas canvas(1, nullptr, nullptr, IRectangle(0, 0, 10, 10));
  EXPECT_DEATH(
      {
        std::thread offGui([&] { (void)canvas.widget(); });
        offGui.join();
      },
      "");
}
#endif
