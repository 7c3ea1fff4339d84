// The canvas window, the handler templates and the window functions of the
// utility layer.
#include "imagestore/Window.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "imagestore/Handlers.h"
#include "imagestore/MainWindowInterface.h"
#include "imagestore/Vore.h"
#include "platform/testing/TempDir.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IMessageBox.h"
#include "platform/ui/INumericSpinButton.h"

namespace {
const IColor white(IColor::white);

// A main window for the tests: owns the message boxes, records quit requests.
class TestMainWindow : public MainWindowInterface {
public:
  // Null until a test sets it, so message boxes have no owner by default.
  IWindow* owner = nullptr;
  IFont font;
  bool hasFont = false;
  std::vector<int> quits;
  IWindow* messageBoxOwner() const override { return owner; }
  // Gives no font until a test sets hasFont, which lets one object stand for both states of the
  // program.
  const IFont* programFont() const override { return hasFont ? &font : nullptr; }
  void quit(int exitCode) override { quits.push_back(exitCode); }
};

class VoreWindowTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    // Numbers 11 and 12 are the texts the message box tests ask for; %1 takes the insert.
    setMessageFile(dir.write("m.msg", "11 Save %1?\n12 Sixteen channels.\n"));
    installMainWindowInterface(&main);
  }
  void TearDown() override {
    // The installed pointer refers to a member of this fixture, so it is withdrawn before the
    // fixture is destroyed.
    installMainWindowInterface(nullptr);
    setMessageFile("");
    UiTest::TearDown();
  }
  TempDir dir;
  TestMainWindow main;
};

// An owner window with members the templates forward to.
class Owner : public Window {
public:
  explicit Owner(const IRectangle& rect) : Window(1, nullptr, nullptr, rect, IWindow::visible), mouseHandler(this), commandHandler(this) {
    // Attaching waits for the constructor's body, when the window and both handlers are fully
    // built.
    mouseHandler.handleEventsFor(this);
    commandHandler.handleEventsFor(this);
  }
  ~Owner() override {
    // The handlers are members and are destroyed before the Window base. They are detached first,
    // so that the window does not keep pointers to handlers that no longer exist.
    mouseHandler.stopHandlingEventsFor(this);
    commandHandler.stopHandlingEventsFor(this);
  }
  bool mouseClicked(IMouseClickEvent& event) {
    // The names are indexed by mouseAction(), so their order must follow the values of the action
    // constants.
    static const char* names[] = {"down", "up", "click", "double"};
    log.push_back(std::string(names[event.mouseAction()]) + ":" + std::to_string(queryModifierKeys(event)));
    return true;
  }
  bool command(ICommandEvent& event) {
    // Command 66 exists to throw out of a handler; of the others only command 1 is reported as
    // handled.
    if (event.commandId() == 66) throw IInvalidRequest("no such command");
    return event.commandId() == 1;
  }
  std::vector<std::string> log;
  MouseHandler<Owner> mouseHandler;
  CommandHandler<Owner> commandHandler;
};

std::vector<std::string> reports;
// The reporter is a plain function pointer and cannot carry state, so what watchReport needs is
// kept in these two variables. programReporter must be set before watchReport is installed,
// because it is called without a check.
HandlerExceptionReporter programReporter = nullptr;
// Sees what the program's reporter gets, then hands it on.
void watchReport(IException& e) {
  // Joins the exception's texts with a bar, as in "no such command|CommandHandler...", so that one
  // comparison covers their number, order and wording.
  std::string lines;
  for (std::size_t i = 0; i < e.textCount(); ++i) lines += std::string(i ? "|" : "") + e.text(i);
  reports.push_back(lines);
  programReporter(e);
}
}  // namespace

TEST_F(VoreWindowTest, ANewWindowPaintsWhiteWhereNoHandlerPaints) {
  Window window(7, nullptr, nullptr, IRectangle(0, 0, 30, 20), IWindow::visible);
  EXPECT_EQ(window.className(), "VLCANVAS");
  EXPECT_EQ(window.owner(), nullptr);
  Screenshot shot = grab(window);
  ASSERT_EQ(shot.width(), 30);
  EXPECT_EQ(shot.count(white, IRectangle(0, 0, 30, 20)), 30 * 20);
  // The third argument is the owner; the window above passed null there and has none.
  Window second(8, &window, &window, IRectangle(0, 0, 5, 5), IWindow::visible);
  EXPECT_EQ(second.owner(), &window);
}

// Paints a red rectangle wherever it is told to.
class RectanglePainter : public Window {
public:
  explicit RectanglePainter(const IRectangle& rect)
      : Window(2, nullptr, nullptr, rect, IWindow::visible), paintHandler(this) {
    paintHandler.handleEventsFor(this);
  }
  // Detaches the handler while it and the window both still exist.
  ~RectanglePainter() override { paintHandler.stopHandlingEventsFor(this); }
  bool paintWindow(IPaintEvent& event) {
    // The whole window is cleared on each paint, so a box from an earlier refresh leaves no red
    // behind for the pixel counts.
    event.clearBackground(white);
    IGraphicContext context(event.presSpaceHandle());
    context.setFillColor(IColor::red).setDrawOperation(IGraphicContext::fill).drawRectangle(box);
    return true;
  }
  // Set by the test and drawn at the next paint, so a change needs refresh() to show.
  IRectangle box;
  PaintHandler<RectanglePainter> paintHandler;
};

TEST_F(VoreWindowTest, APaintHandlersRectangleLandsInLowerLeftCoordinates) {
  RectanglePainter window(IRectangle(0, 0, 40, 30));
  const IColor red(IColor::red);
  struct Case { IRectangle box; };
  for (const Case& c : {Case{IRectangle(0, 0, 1, 1)}, Case{IRectangle(5, 2, 15, 6)}, Case{IRectangle(30, 25, 40, 30)}}) {
    window.box = c.box;
    window.refresh();
    Screenshot shot = grab(window);
    // The two counts work together: the first finds no red beyond the box's area in the whole
    // window, the second finds all of it inside the box. For (5, 2) to (15, 6) both must be 10 * 4
    // = 40.
    EXPECT_EQ(shot.count(red, IRectangle(0, 0, 40, 30)), c.box.width() * c.box.height());
    EXPECT_EQ(shot.count(red, c.box), c.box.width() * c.box.height());
  }
  // Window (0, 0) is the bottom-left pixel of the picture file.
  window.box = IRectangle(0, 0, 1, 1);
  window.refresh();
  Screenshot file = readPng(grabToPng(window, "window-origin"));
  // atRow counts rows from the top, so in a picture 30 pixels high row 29 is the bottom one.
  EXPECT_EQ(file.atRow(0, 29), red);
  EXPECT_EQ(file.atRow(0, 0), white);
}

TEST_F(VoreWindowTest, AnExclusiveOrRubberBandDrawnTwiceLeavesTheWindowAsItWas) {
  RectanglePainter window(IRectangle(0, 0, 60, 40));
  window.box = IRectangle(10, 10, 35, 30);
  window.refresh();
  Screenshot before = grab(window);
  for (IRectangle band : {IRectangle(5, 5, 50, 20), IRectangle(0, 0, 60, 40), IRectangle(20, 15, 21, 16)}) {
    // The context is made on the window's handle and draws outside of a paint event, so nothing
    // clears the window between the two drawings.
    IGraphicContext context(window.handle());
    context.setPenColor(white).setPenWidth(1).setMixMode(IGraphicContext::exclusiveOr).drawRectangle(band);
    Screenshot drawn = grab(window);
    EXPECT_NE(drawn, before);
    // A white pen inverts what it crosses: white turns black, and red (255, 0, 0) turns into (0,
    // 255, 255). The corner of the third band, (20, 15), lies inside the red box; the corners of
    // the other two lie on white.
    EXPECT_EQ(drawn.at(band.minX(), band.minY()), before.at(band.minX(), band.minY()) == white ? IColor(0, 0, 0) : IColor(0, 255, 255));
    // Inverting the same pixels again restores them. This only works if the same band is drawn
    // with unchanged pen and mix mode.
    context.drawRectangle(band);
    EXPECT_EQ(grab(window), before);
  }
}

TEST_F(VoreWindowTest, AClickReachesTheOwnerAsDownUpAndClickWithTheModifierFlags) {
  Owner owner(IRectangle(0, 0, 40, 40));
  struct Case { IKeyState keys; uint32_t flags; };
  // Each of the three keys has a bit of its own, 1, 2 and 4 in the order of IKeyState's fields, so
  // all three together give 7.
  for (const Case& c : {Case{{}, 0}, Case{{true, false, false}, 1}, Case{{false, true, false}, 2},
                        Case{{false, false, true}, 4}, Case{{true, true, true}, 7}}) {
    owner.log.clear();
    click(owner, IPoint(5, 5), IMouseClickEvent::button1, c.keys);
    std::string f = std::to_string(c.flags);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"down:" + f, "up:" + f, "click:" + f}));
  }
}

TEST_F(VoreWindowTest, AHandlersExceptionIsShownOnceWithTheHandlersName) {
  Owner owner(IRectangle(0, 0, 40, 40));
  // Kept for two uses: watchReport passes the exception on to it, and it is installed again after
  // the command.
  programReporter = handlerExceptionReporter();
  ASSERT_NE(programReporter, nullptr);
  setHandlerExceptionReporter(&watchReport);
  reports.clear();
  MessageBoxResponder responder(IMessageBox::ok);
  // The handler throws, yet the call returns normally: the template catches the exception and
  // hands it to the reporter.
  owner.sendCommand(66);
  setHandlerExceptionReporter(programReporter);
  // The second text was added on the way, naming the template and its event type. The unnamed
  // namespace is spelled as GCC spells it, so this comparison depends on the compiler.
  EXPECT_EQ(reports, (std::vector<std::string>{"no such command|CommandHandler<{anonymous}::Owner>::command(ICommandEvent&)"}));
  ASSERT_EQ(responder.count(), 1u);
  // Not one of the program's own exceptions: the class name comes first.
  EXPECT_EQ(responder.seen()[0].text, "IInvalidRequest no such command");
  EXPECT_EQ(responder.seen()[0].icon, 3);
  EXPECT_EQ(main.quits, std::vector<int>{1});
}

TEST_F(VoreWindowTest, ProductMessagesShowTheFirstLineAndQuitOnlyForFatalOnesOnTheMainThread) {
  MessageBoxResponder responder(IMessageBox::ok);
  IAccessError own("first line", 21, IException::recoverable);
  // The group marks the exception as one of the program's own, so its text is shown without a
  // class name in front. The second line added here must not appear in the box.
  own.setErrorCodeGroup("Velmora").addText("second line");
  showProductMessage(own);
  ASSERT_EQ(responder.count(), 1u);
  EXPECT_EQ(responder.seen()[0].text, "first line");
  EXPECT_EQ(responder.seen()[0].icon, 1);
  EXPECT_EQ(responder.seen()[0].title, "Velmora");
  EXPECT_TRUE(main.quits.empty());

  // A job thread's fatal exception is shown; the thread goes on to its end.
  IAccessError fatal("fatal", 21, IException::unrecoverable);
  fatal.setErrorCodeGroup("Velmora");
  std::atomic<bool> after{false};
  std::thread job([&] {
    showProductMessage(fatal);
    after = true;
  });
  // The main thread has to keep serving events while the job shows its box; joining at once would
  // leave the box without an answer.
  serveUntil([&] { return after.load(); });
  job.join();
  EXPECT_EQ(responder.count(), 2u);
  EXPECT_TRUE(main.quits.empty());

  // The same exception as in the job, now on the main thread, where being unrecoverable leads to
  // quit(1).
  showProductMessage(fatal);
  EXPECT_EQ(main.quits, std::vector<int>{1});
}

TEST_F(VoreWindowTest, AMessageBoxFromAWorkerIsOwnedByTheMainWindowAndAnswers) {
  IFrameWindow frame("Main", 4096, nullptr);
  frame.show();
  main.owner = &frame;
  MessageBoxResponder responder(IMessageBox::yes);
  std::atomic<bool> finished{false};
  // A plain integer is enough: the worker writes it before setting the atomic flag, and it is read
  // only after join().
  uint32_t answer = 0;
  std::thread worker([&] {
    answer = showMessageWithText(11, "picture.vlm", IMessageBox::yesNoCancelButton | IMessageBox::queryIcon);
    answer += 100 * showMessage(12, IMessageBox::okButton);  // the worker goes on after the first
    finished = true;
  });
  serveUntil([&] { return finished.load(); });
  worker.join();
  // Yes answers 6 and OK answers 1, so both boxes together give 106; the factor of 100 keeps the
  // two answers apart.
  EXPECT_EQ(answer, 6u + 100 * 1);
  ASSERT_EQ(responder.count(), 2u);
  EXPECT_EQ(responder.seen()[0].text, "Save picture.vlm?");
  EXPECT_TRUE(responder.seen()[0].hasOwner);
  EXPECT_EQ(responder.seen()[1].text, "Sixteen channels.");
  for (const MessageBoxResponder::Seen& seen : responder.seen()) EXPECT_EQ(seen.title, "Velmora") << seen.text;
}

TEST_F(VoreWindowTest, ALongInsertIsCutToAWholeCharacter) {
  MessageBoxResponder responder(IMessageBox::ok);
  // The two-byte character would take bytes 255 and 256. A cut after 255 bytes would keep half of
  // it, so the whole character goes, along with the ending; the question mark comes from the
  // message text.
  const std::string name = std::string(254, 'a') + "\xC3\xA9.vlm";  // the 255th byte starts a character
  showMessageWithText(11, name.c_str(), IMessageBox::okButton);
  ASSERT_EQ(responder.count(), 1u);
  EXPECT_EQ(std::string(responder.seen()[0].text.c_str()), "Save " + std::string(254, 'a') + "?");
}

TEST_F(VoreWindowTest, ClampEntrySelectionPutsAnOutOfRangeNumberToTheNearerLimit) {
  Window owner(1, nullptr, nullptr, IRectangle(0, 0, 100, 40), IWindow::visible);
  INumericSpinButton spin(2, &owner, &owner, IRectangle(0, 0, 80, 30));
  struct Case { const char* text; int32_t value; const char* shown; };
  for (const Case& c : {Case{"150", 100, "100"}, Case{"-4", 1, "1"}, Case{"50", 50, "50"}, Case{"abc", 7, "abc"}}) {
    // Starting again from 7 shows what "abc" does: text that is no number leaves both the value
    // and the entry as they were.
    spin.setRange(1, 100).spinTo(7);
    spin.setText(c.text);
    clampEntrySelection(spin);
    EXPECT_EQ(spin.text(), c.shown) << c.text;
    EXPECT_EQ(spin.value(), c.value) << c.text;
  }
}

TEST_F(VoreWindowTest, NotebookFontAndPointer) {
  Window parent(1, nullptr, nullptr, IRectangle(0, 0, 200, 100), IWindow::visible);
  IWindowHandle notebook = createTabbedNotebook(9, &parent, &parent, IRectangle(10, 20, 110, 70));
  IWindow* window = IWindow::windowWithHandle(notebook);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->rect(), IRectangle(10, 20, 110, 70));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(parent.childWithId(9), window);

  main.font = IFont("Sans", 14);
  // Without this flag programFont() returns null, and setProgramFont would have no font to give.
  main.hasFont = true;
  setProgramFont(parent);
  EXPECT_EQ(parent.font().pointSize(), 14);

  // The first two points are opposite corners: a window 200 wide and 100 high still contains (199,
  // 99), while x = 200 and y = 100 in the next loop are just outside.
  for (IPoint at : {IPoint(0, 0), IPoint(199, 99), IPoint(100, 50)}) {
    moveMouse(parent, at);
    EXPECT_TRUE(isPointerOverWindow(parent.handle())) << at.x() << "," << at.y();
  }
  for (IPoint at : {IPoint(200, 50), IPoint(-1, 50), IPoint(50, 100)}) {
    moveMouse(parent, at);
    EXPECT_FALSE(isPointerOverWindow(parent.handle())) << at.x() << "," << at.y();
  }
  // The point (5, 5) is inside the parent but short of the notebook, which starts at (10, 20). A
  // handle to no window must also answer false.
  moveMouse(parent, IPoint(5, 5));
  EXPECT_FALSE(isPointerOverWindow(notebook));
  EXPECT_FALSE(isPointerOverWindow(IWindowHandle()));
}
