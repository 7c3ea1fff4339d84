// Frames on the offscreen platform: extensions and the information area,
// document child frames inside a work area, parents and owners, positions,
// styles and the sibling order, pointers and scrolling.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/IException.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/testing/MenuTest.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IBitmapControl.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IInfoArea.h"
#include "platform/ui/IMessageBox.h"
#include "platform/ui/IMenuBar.h"
#include "platform/ui/IMultiLineEdit.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/ISystemMenu.h"
#include "platform/ui/ITitle.h"
#include "platform/ui/WinPointer.h"
#include "plugins/WinCalls.h"

// The C linkage makes the linker look for the plain, unmangled name. The linker does not compare
// parameters, so this line has to be kept equal to the C definition by hand.
extern "C" int32_t frameCallsFromC(HWND frame, int32_t* values);

namespace {
const IColor red(IColor::red);
const IColor blue(IColor::blue);
const IColor green(IColor::green);
const IColor separatorGrey(128, 128, 128);
const IColor activeTitle(0, 0, 128);
const IColor inactiveTitle(128, 128, 128);

HWND hwnd(const IWindow& window) { return window.handle().asUnsigned(); }

// Records the adjust-window-position messages of a frame; with `moveToZero`
// it puts the proposed position at the origin.
class AdjustRecorder : public IHandler {
public:
  std::vector<SWP> seen;
  bool moveToZero = false;
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() != WM_ADJUSTWINDOWPOS) return false;
    auto* position = reinterpret_cast<SWP*>(event.parameter1());
    // Copied before the change below, so `seen` holds the position as it was proposed. The change
    // goes into the sender's structure, and returning false lets the message carry on with it.
    seen.push_back(*position);
    if (moveToZero) position->x = position->y = 0;
    return false;
  }
};

// With `swallow` on, the commands are recorded but take no effect, so a test can click maximise
// and then minimise on a frame that keeps its size and stays visible.
class SystemCommands : public ICommandHandler {
public:
  std::vector<uint32_t> seen;
  bool swallow = true;

protected:
  bool systemCommand(ICommandEvent& event) override {
    seen.push_back(event.commandId());
    return swallow;
  }
};

// Records completed clicks and skips the other mouse actions. It returns false so that the click
// still reaches the frame, which must become active by it.
class TitleClicks : public IMouseHandler {
public:
  std::vector<uint32_t> windowIds;

protected:
  bool mouseClicked(IMouseClickEvent& event) override {
    if (event.mouseAction() == IMouseClickEvent::click) windowIds.push_back(event.window()->id());
    return false;
  }
};

// One recorder may serve several frames. The log tells the order of the changes but not which
// frame each came from.
class FrameActivity : public IFrameHandler {
public:
  std::vector<std::string> log;

protected:
  bool activated(IFrameEvent&) override {
    log.push_back("on");
    return false;
  }
  bool deactivated(IFrameEvent&) override {
    log.push_back("off");
    return false;
  }
};

// A top-level frame with a client canvas.
class FrameTest : public UiTest {
protected:
  // The frame is 400 wide and 300 high, from (50, 50) to (450, 350). The widths and heights of 400
  // and 300 in the tests below come from here.
  void SetUp() override {
    UiTest::SetUp();
    frame = std::make_unique<IFrameWindow>("Frames", 4096, nullptr);
    frame->moveSizeTo(IRectangle(50, 50, 450, 350));
    client = std::make_unique<ICanvas>(0x8008, frame.get(), frame.get());
    client->setBackgroundColor(blue);
    frame->setClient(client.get());
    frame->show();
  }
  // The client goes before the frame that is its parent. Messages still posted are then dispatched
  // while the platform set up by UiTest is in place.
  void TearDown() override {
    client.reset();
    frame.reset();
    dispatchPostedMessages();
    UiTest::TearDown();
  }

  IResourceLibrary program;
  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<ICanvas> client;
};

TEST_F(FrameTest, TheClientLiesBesideALeftExtensionBetweenMenuBarAndInformationArea) {
  IMenuBar bar(100, frame.get(), &program);
  IInfoArea info(frame.get());
  info.setInactiveText("Ready").setBackgroundColor(IColor(204, 204, 204));
  ICanvas toolBar(4120, frame.get(), frame.get());
  // The extension takes 48 pixels and the thin line one more, so the client begins at x = 49.
  frame->addExtension(&toolBar, IFrameWindow::leftOfClient, 48, IFrameWindow::thinLine);

  // The depth of the information area and the bottom of the menu bar are measured here, not fixed;
  // the expectations below are built from them. With y growing upwards, the client's top edge is
  // the menu bar's bottom.
  const int32_t infoDepth = info.size().height();
  const int32_t menuTop = client->rect().maxY();
  EXPECT_GT(infoDepth, 0);
  EXPECT_LT(menuTop, frame->size().height());
  EXPECT_EQ(info.rect(), IRectangle(0, 0, 400, infoDepth));
  EXPECT_EQ(toolBar.rect(), IRectangle(0, infoDepth, 48, menuTop));
  const IRectangle docked(49, infoDepth, 400, menuTop);
  EXPECT_EQ(client->rect(), docked);
  EXPECT_EQ(info.text(), IString("Ready"));
  // The frame rectangle for that client and back.
  EXPECT_EQ(frame->frameRectFor(docked), IRectangle(0, 0, 400, 300));
  EXPECT_EQ(frame->clientRectFor(IRectangle(0, 0, 400, 300)), docked);

  // While a menu is open the area shows the item's text: the string of its
  // id, else the missing text; the disabled text for a disabled item.
  info.setMissingText("No help").setDisabledText("Not available");
  openSubmenu(bar, 110);
  hoverMenuItem(bar, 111);
  EXPECT_EQ(info.text(), IString("Opens a picture"));
  hoverMenuItem(bar, 113);
  EXPECT_EQ(info.text(), IString("No help"));
  hoverMenuItem(bar, 112);
  EXPECT_EQ(info.text(), IString("Not available"));
  // Choosing an item closes the menu, and with that the inactive text comes back.
  chooseMenuItem(bar, 111);
  EXPECT_EQ(info.text(), IString("Ready"));
  info.setText("Printing");
  EXPECT_EQ(info.text(), IString("Printing"));

  // Removing takes the separator away too, so the client starts at 0 again and not at 1. The
  // canvas itself lives on and can be added a second time.
  frame->removeExtension(&toolBar);
  EXPECT_FALSE(frame->isAnExtension(&toolBar));
  EXPECT_EQ(client->rect(), IRectangle(0, infoDepth, 400, menuTop));
  frame->addExtension(&toolBar, IFrameWindow::leftOfClient, 48, IFrameWindow::thinLine);
  EXPECT_EQ(client->rect(), docked);
  processEvents();
  // Column 48 is the line itself: the tool bar covers columns 0 to 47 and the client starts at 49.
  EXPECT_EQ(grab(*frame).at(48, 100), separatorGrey);
}

TEST_F(FrameTest, ABottomExtensionWithItsSeparatorAndButtonsAtTheRightOfTheMenuBar) {
  IMenuBar bar(100, frame.get(), &program);
  ICanvas preview(4139, frame.get(), frame.get());
  preview.setBackgroundColor(green);
  frame->addExtension(&preview, IFrameWindow::belowClient, 48, IFrameWindow::thinLine);
  EXPECT_EQ(preview.rect(), IRectangle(0, 0, 400, 48));
  EXPECT_EQ(client->rect().minY(), 49);

  // Bitmap buttons take the size of their bitmap, a canvas its own.
  IBitmapControl restore(4143, frame.get(), frame.get(), 502);
  ICanvas close(4142, frame.get(), frame.get(), IRectangle(0, 0, 16, 14));
  // The extension added last lies outermost. The close canvas is 16 wide and covers 384 to 400;
  // the restore button is 128 wide and ends where that begins, covering 256 to 384.
  frame->addExtension(&restore, IFrameWindow::rightOfMenuBar);
  frame->addExtension(&close, IFrameWindow::rightOfMenuBar);
  const int32_t menuBottom = client->rect().maxY();
  EXPECT_EQ(close.rect().maxX(), 400);
  EXPECT_EQ(restore.rect().maxX(), close.rect().minX());
  EXPECT_EQ(restore.size(), ISize(128, 96));
  EXPECT_EQ(close.size(), ISize(16, 14));
  EXPECT_EQ(restore.rect(), IRectangle(256, 204, 384, 300));
  // The tallest button sets the depth of the menu bar: the bitmap is 96 high, and 300 - 96 = 204.
  EXPECT_EQ(menuBottom, 204);
  EXPECT_GE(close.rect().minY(), menuBottom);
  // The buttons take no room from the client.
  EXPECT_EQ(client->rect().width(), 400);
  processEvents();
  Screenshot shot = grab(*frame);
  // Row 48 is the separator above the 48 rows of the preview; row 20 lies inside the preview.
  EXPECT_EQ(shot.at(200, 48), separatorGrey);
  EXPECT_EQ(shot.at(200, 20), green);
  grabToPng(*frame, "frame-extensions");

  frame->removeExtension(&preview);
  frame->removeExtension(&restore);
  frame->removeExtension(&close);
  EXPECT_EQ(client->rect().minY(), 0);
}

TEST_F(FrameTest, TopLevelFramesTellOfTheirActivation) {
  FrameActivity activity;
  activity.handleEventsFor(frame.get());
  IFrameWindow other("Other", 4894, nullptr);
  other.moveSizeTo(IRectangle(500, 50, 600, 150)).show();
  frame->activate();
  processEvents();
  EXPECT_TRUE(frame->isActive());
  other.activate();
  processEvents();
  EXPECT_FALSE(frame->isActive());
  // Checked loosely: the log must end with "off" and hold an "on" somewhere, so further activation
  // events before that do no harm.
  ASSERT_FALSE(activity.log.empty());
  EXPECT_EQ(activity.log.back(), "off");
  EXPECT_NE(std::find(activity.log.begin(), activity.log.end(), "on"), activity.log.end());
  // The handler is a local and goes before the frame, which lives until TearDown, so it has to be
  // detached here.
  activity.stopHandlingEventsFor(frame.get());
}

TEST_F(FrameTest, AToolWindowStaysAboveItsOwnerAndAPlainFrameDoesNot) {
  // Both windows have the same parent and owner and differ in the toolWindow style, so that style
  // alone accounts for the different stacking.
  IFrameWindow tool(4896, IWindow::desktopWindow(), frame.get(), IFrameWindow::titleBar | IFrameWindow::toolWindow);
  IFrameWindow plain(4897, IWindow::desktopWindow(), frame.get(), IFrameWindow::titleBar);
  tool.moveSizeTo(IRectangle(500, 50, 548, 150)).show();
  plain.moveSizeTo(IRectangle(600, 50, 700, 150)).show();
  processEvents();
  EXPECT_TRUE(staysAbove(tool, *frame));
  EXPECT_FALSE(staysAbove(plain, *frame));
  EXPECT_EQ(tool.owner(), frame.get());
  // A window made with the desktop as its parent reports no parent at all.
  EXPECT_EQ(tool.parent(), nullptr);
}

// A dialog run modally stays above its owner where it was placed, also after
// a message box of the owner has closed, and a second run keeps that.
TEST_F(FrameTest, AModalDialogStaysAboveItsOwnerAfterTheOwnersMessageBoxCloses) {
  IFrameWindow dialog("Dialog", 300, frame.get(), IFrameWindow::titleBar | IFrameWindow::sizingBorder);
  const IRectangle placed(120, 90, 380, 290);
  dialog.moveSizeTo(placed);
  EXPECT_FALSE(staysAbove(dialog, *frame)) << "a frame not yet run modally";
  // Answers the message boxes below with OK. It must exist before the first box opens, since
  // nobody else would close it.
  MessageBoxResponder answers(IMessageBox::ok);
  for (int run = 1; run <= 2; ++run) {
    bool above = false;
    IPoint where;
    // showModally does not return until the dialog is dismissed, so the steps are queued
    // beforehand. The stacking and the place are measured while the dialog is still running and
    // checked after it has ended.
    runWhenIdle([&] {
      IMessageBox(frame.get()).show("Not found", IMessageBox::okButton | IMessageBox::warningIcon);
      processEvents();
      above = staysAbove(dialog, *frame) && dialog.isVisible();
      where = IWindow::mapPoint(IPoint(0, 0), &dialog, nullptr);
      // Ends the run; the 7 comes back as the result of showModally.
      dialog.dismiss(7);
    });
    EXPECT_EQ(dialog.showModally(), 7u) << run;
    EXPECT_TRUE(above) << run;
    EXPECT_EQ(where, placed.bottomLeft()) << run;
  }
  EXPECT_EQ(answers.count(), 2u);
}

// The rectangle read back is the one set: before the first show, and for a
// shown frame, at the left edge, beyond it, and with the top at the screen's.
TEST_F(FrameTest, ATopLevelFrameReadsBackThePlaceItWasGiven) {
  int32_t top = IWindow::desktopSize().height();
  // The rectangles are all 300 by 200, so a wrong result points to the place and not to the size.
  const IRectangle places[] = {
      IRectangle(-80, 60, 220, 260), IRectangle(0, 60, 300, 260),  IRectangle(1, 60, 301, 260),
      IRectangle(2, 60, 302, 260),   IRectangle(40, 60, 340, 260), IRectangle(40, top - 200, 340, top),
  };
  for (const IRectangle& place : places) {
    SCOPED_TRACE(testing::Message() << "x " << place.minX() << " y " << place.minY());
    // A new frame in each pass tests the place before and after a first show, while `frame` takes
    // the same places as a window that was shown long before.
    IFrameWindow fresh("Placed", 4895, nullptr);
    fresh.moveSizeTo(place);
    EXPECT_EQ(fresh.rect(), place);
    fresh.show();
    processEvents();
    EXPECT_EQ(fresh.rect(), place);
    frame->moveSizeTo(place);
    processEvents();
    EXPECT_EQ(frame->rect(), place);
  }
}

// The dash stands between two non-empty parts. With the object text emptied, the view text stands
// alone without a leading dash.
TEST_F(FrameTest, TheTitleJoinsObjectAndViewText) {
  ITitle title(frame.get(), "Velmora");
  EXPECT_EQ(frame->text(), IString("Velmora"));
  title.setViewText("picture.dav");
  EXPECT_EQ(frame->text(), IString("Velmora - picture.dav"));
  title.setObjectText("");
  EXPECT_EQ(frame->text(), IString("picture.dav"));
}

TEST_F(FrameTest, TheObjectWindowTakesAWindowOffTheScreenAndItComesBackInPlace) {
  ICanvas pane(4117, client.get(), client.get(), IRectangle(10, 20, 110, 90));
  ASSERT_TRUE(pane.isVisible());
  // No hide call is made: the pane becomes invisible through its new parent and visible again
  // through the old one, with its rectangle kept at (10, 20) to (110, 90).
  pane.setParent(IWindow::objectWindow()).setOwner(IWindow::objectWindow());
  EXPECT_FALSE(pane.isVisible());
  EXPECT_EQ(pane.parent(), IWindow::objectWindow());
  pane.setParent(client.get()).setOwner(client.get());
  EXPECT_TRUE(pane.isVisible());
  EXPECT_EQ(pane.rect(), IRectangle(10, 20, 110, 90));
  auto children = client->children();
  EXPECT_NE(std::find(children.begin(), children.end(), &pane), children.end());

  // Out into a frame of its own on the desktop, owned by the frame, and back.
  IFrameWindow side("Side", 4141, IWindow::desktopWindow(), frame.get(), IFrameWindow::defaultStyle);
  side.moveSizeTo(IRectangle(500, 100, 850, 600));
  // The pane is named as client before it is a child of the side frame and again afterwards. It
  // ends up filling that frame: 850 - 500 = 350 wide and 600 - 100 = 500 high.
  side.setClient(&pane);
  pane.setParent(&side);
  side.setClient(&pane).show();
  EXPECT_EQ(side.parent(), nullptr);
  EXPECT_EQ(side.owner(), frame.get());
  EXPECT_EQ(pane.rect(), IRectangle(0, 0, 350, 500));
  // Disabled with its owner.
  frame->disable();
  EXPECT_FALSE(side.isEnabled());
  frame->enable();
  EXPECT_TRUE(side.isEnabled());
  // The side frame is declared after the pane and so is destroyed first. Back under the client,
  // the pane is no longer its child at that point.
  pane.setParent(client.get());
  EXPECT_TRUE(pane.isVisible());
}

TEST_F(FrameTest, ACSourceReadsSystemValuesPositionsAndPointers) {
  // The C function fills slots 0 to 3 with system values and slots 4 to 7 with x, y, width and
  // height.
  int32_t values[8] = {};
  ASSERT_EQ(frameCallsFromC(hwnd(*frame), values), 1);
  ISize desktop = IWindow::desktopSize();
  EXPECT_EQ(values[0], desktop.width());
  EXPECT_EQ(values[1], desktop.height());
  EXPECT_EQ(values[2], IFrameWindow::titleBarHeight());
  EXPECT_GT(values[3], 0);  // a scroll bar's width
  // WinSetWindowPos (10, 20) 300 x 200, read back with WinQueryWindowPos.
  EXPECT_EQ((std::vector<int32_t>(values + 4, values + 8)), (std::vector<int32_t>{10, 20, 300, 200}));
  // The call takes a size, the rectangle holds corners: 10 + 300 = 310 and 20 + 200 = 220. On this
  // platform the client of a top-level frame is as large as the frame.
  EXPECT_EQ(frame->rect(), IRectangle(10, 20, 310, 220));
  EXPECT_EQ(client->size(), ISize(300, 200));
}

TEST_F(FrameTest, WindowPositionsKeepTheSiblingOrderAndTopMostWindowsStayOnTop) {
  ICanvas a(1, client.get(), client.get(), IRectangle(0, 0, 50, 50));
  ICanvas b(2, client.get(), client.get(), IRectangle(10, 10, 60, 60));
  ICanvas c(3, client.get(), client.get(), IRectangle(20, 20, 70, 70));
  // A new sibling goes on top of those before it, so the order from the bottom is a, b, c.
  EXPECT_EQ(a.siblingAbove(), &b);
  EXPECT_EQ(c.siblingAbove(), nullptr);
  // Without SWP_ZORDER the 0 for the window to go behind has no effect, and a stays below b.
  ASSERT_TRUE(WinSetWindowPos(hwnd(a), 0, 5, 6, 40, 30, SWP_MOVE | SWP_SIZE));
  EXPECT_EQ(a.rect(), IRectangle(5, 6, 45, 36));
  EXPECT_EQ(a.siblingAbove(), &b);

  // The last argument is a mask: the topmost bit changes and the other style bits, such as the
  // visible one, stay as they were.
  ASSERT_TRUE(WinSetWindowBits(hwnd(a), QWL_STYLE, WS_TOPMOST, WS_TOPMOST));
  EXPECT_EQ(WinQueryWindowULong(hwnd(a), QWL_STYLE) & (WS_TOPMOST | WS_VISIBLE), WS_TOPMOST | WS_VISIBLE);
  EXPECT_EQ(a.siblingAbove(), nullptr);
  // A raised window still stops below a topmost sibling. The order from the bottom is now c, b, a.
  b.raise();
  EXPECT_EQ(b.siblingAbove(), &a);
  // With SWP_ZORDER alone the zeros for position and size are ignored.
  WinSetWindowPos(hwnd(c), HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(c.siblingAbove(), &b);
  // A zero value under the mask clears the visible bit, which hides the window.
  WinSetWindowBits(hwnd(a), QWL_STYLE, 0, WS_VISIBLE);
  EXPECT_FALSE(a.isVisible());
}

TEST_F(FrameTest, ScrollingMovesTheContentsAndInvalidatesWhatIsUncovered) {
  class Painter : public IPaintHandler {
  public:
    std::vector<IRectangle> painted;

  protected:
    bool paintWindow(IPaintEvent& event) override {
      painted.push_back(event.rect());
      // Red marks what this handler painted, as the canvas's own background is green. Returning
      // true keeps the default painting from covering it.
      event.clearBackground(red);
      return true;
    }
  } painter;
  ICanvas canvas(7, client.get(), client.get(), IRectangle(0, 0, 100, 50));
  canvas.setBackgroundColor(green);
  // The first paint is finished before the handler is attached, so `painted` holds nothing but the
  // results of scrolling.
  canvas.flushPaint();
  painter.handleEventsFor(&canvas);

  RECTL update{};
  // Moving the contents 10 to the right uncovers the strip from x = 0 to 10 over the full height
  // of 50. With flags of 0 the strip is reported in `update` but not invalidated, so no paint
  // follows.
  ASSERT_TRUE(WinScrollWindow(hwnd(canvas), 10, 0, nullptr, nullptr, nullptr, &update, 0));
  EXPECT_EQ((std::vector<int32_t>{update.xLeft, update.yBottom, update.xRight, update.yTop}),
            (std::vector<int32_t>{0, 0, 10, 50}));
  WinUpdateWindow(hwnd(canvas));
  EXPECT_TRUE(painter.painted.empty());
  // Moving up by 5 uncovers the bottom five rows over the width of 100. SW_INVALIDATERGN makes
  // this strip due for painting.
  WinScrollWindow(hwnd(canvas), 0, 5, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATERGN);
  WinUpdateWindow(hwnd(canvas));
  ASSERT_EQ(painter.painted.size(), 1u);
  EXPECT_EQ(painter.painted[0], IRectangle(0, 0, 100, 5));
  processEvents();
  Screenshot shot = grab(canvas);
  EXPECT_EQ(shot.at(50, 2), red);
  EXPECT_EQ(shot.at(50, 30), green);
  painter.stopHandlingEventsFor(&canvas);
}

TEST_F(FrameTest, EnterThatNoControlUsesPressesTheDefaultButton) {
  class KeyEater : public IKeyboardHandler {
  protected:
    // Takes key presses and lets releases through, so Enter in `eaten` counts as used before the
    // default button can get it.
    bool key(IKeyboardEvent& event) override { return !event.isUpTransition(); }
  };
  IEntryField field(10, client.get(), client.get(), IRectangle(10, 200, 200, 230));
  IEntryField eaten(11, client.get(), client.get(), IRectangle(220, 200, 380, 230));
  IMultiLineEdit edit(12, client.get(), client.get(), IRectangle(10, 100, 200, 180));
  IPushButton other(2, client.get(), client.get(), IRectangle(120, 10, 200, 40));
  IPushButton ok(1, client.get(), client.get(), IRectangle(10, 10, 100, 40),
                 IWindow::visible | IPushButton::defaultButton);
  KeyEater eater;
  eater.handleEventsFor(&eaten);
  CommandRecorder commands;
  commands.handleEventsFor(frame.get());
  processEvents();

  const std::vector<uint32_t> pressed{1}, none;
  // `commands` is a reference, so `pressed` and `none` must outlive the table. The case with
  // `other` shows that Enter goes to the default button with id 1, not to the focused button with
  // id 2.
  struct Case {
    IWindow* target;
    IKeyboardEvent::VirtualKey key;
    IKeyState keys;
    const std::vector<uint32_t>& commands;
    const char* what;
  } const cases[] = {
      {&field, IKeyboardEvent::newLine, {}, pressed, "the main Enter in an entry field"},
      {&field, IKeyboardEvent::enter, {}, pressed, "the numeric pad's Enter"},
      {&other, IKeyboardEvent::newLine, {}, pressed, "Enter on another push button"},
      {&field, IKeyboardEvent::newLine, {false, true, false}, none, "Ctrl+Enter"},
      {&eaten, IKeyboardEvent::newLine, {}, none, "a handler took the key"},
      {&edit, IKeyboardEvent::newLine, {}, none, "the edit took the line break"},
  };
  for (const Case& c : cases) {
    commands.seen.clear();
    pressKey(*c.target, c.key, c.keys);
    EXPECT_EQ(commands.seen, c.commands) << c.what;
  }
  // The one line break proves that Enter did reach the edit, so the missing command above was not
  // due to a lost key.
  EXPECT_EQ(edit.text().str(), "\n");

  ok.disable();
  commands.seen.clear();
  pressKey(field, IKeyboardEvent::newLine);
  EXPECT_EQ(commands.seen, none) << "a disabled default button";
  commands.stopHandlingEventsFor(frame.get());
  eater.stopHandlingEventsFor(&eaten);
}

TEST_F(FrameTest, EscapeCancelsAModalDialogAndEnterPressesItsDefaultButton) {
  // A dialog built in code, owned by the frame: its commands end it with
  // their ids while `dismissing` is on, as an opener's dialog does.
  class Dismissing : public ICommandHandler {
  public:
    explicit Dismissing(IFrameWindow& dialog) : dialog_(dialog) {}
    bool on = true;

  protected:
    // Returning `on` has two effects: with it on, the handler ends the dialog itself; with it off,
    // the command passes on unhandled, and an unhandled Cancel still ends the run with 2.
    bool command(ICommandEvent& event) override {
      if (on) dialog_.dismiss(event.commandId());
      return on;
    }

  private:
    IFrameWindow& dialog_;
  };
  IFrameWindow dialog("Dialog", 300, frame.get());
  dialog.moveSizeTo(IRectangle(100, 100, 400, 330));
  ICanvas inside(0x8008, &dialog, &dialog);
  dialog.setClient(&inside);
  IEntryField field(10, &inside, &inside, IRectangle(10, 180, 200, 210));
  IMultiLineEdit edit(11, &inside, &inside, IRectangle(10, 60, 200, 170));
  IPushButton ok(1, &inside, &inside, IRectangle(10, 10, 90, 40), IWindow::visible | IPushButton::defaultButton);
  IPushButton cancel(2, &inside, &inside, IRectangle(100, 10, 180, 40));
  Dismissing commands(dialog);
  commands.handleEventsFor(&dialog);

  struct Case {
    IWindow* target;
    IKeyboardEvent::VirtualKey key;
    bool handled;
    uint32_t result;
    const char* what;
  } const cases[] = {
      {&field, IKeyboardEvent::esc, true, 2, "Escape is the Cancel command"},
      {&field, IKeyboardEvent::newLine, true, 1, "Enter presses OK"},
      {&field, IKeyboardEvent::esc, false, 2, "an unhandled Cancel ends the run with 2"},
      {&edit, IKeyboardEvent::esc, true, 2, "Escape in a multi-line edit"},
  };
  for (const Case& c : cases) {
    commands.on = c.handled;
    // Queued before showModally, which blocks. The same dialog serves the whole table, so it has
    // to be fit for another run after each dismissal.
    runWhenIdle([&] {
      c.target->setFocus();
      pressKey(*c.target, c.key);
      // A key that missed ends the run here, with a result no key gives.
      if (!dialog.result()) dialog.dismiss(99);
    });
    EXPECT_EQ(dialog.showModally(), c.result) << c.what;
    EXPECT_FALSE(dialog.isVisible()) << c.what;
  }

  // A multi-line edit keeps its Enter; the dialog goes on.
  commands.on = true;
  bool stillRunning = false;
  runWhenIdle([&] {
    edit.setFocus();
    pressKey(edit, IKeyboardEvent::newLine);
    // The result is zero while a run goes on, although the run before it ended with 2; so it
    // starts afresh each time and can tell whether the key ended the dialog.
    stillRunning = !dialog.result();
    dialog.dismiss(99);
  });
  EXPECT_EQ(dialog.showModally(), 99u);
  EXPECT_TRUE(stillRunning);
  EXPECT_EQ(edit.text().str(), "\n");
  // A frame outside a dialog leaves Escape alone.
  pressKey(*client, IKeyboardEvent::esc);
  EXPECT_TRUE(frame->isVisible());
  commands.stopHandlingEventsFor(&dialog);
}

// A main frame whose client is a work area of document child frames.
class ChildFrameTest : public FrameTest {
protected:
  // The first document is 200 by 160 at (20, 40), the second 200 by 180 at (150, 80), so they
  // overlap between x = 150 and 220. The first one is active when a test begins.
  void SetUp() override {
    FrameTest::SetUp();
    workArea = std::make_unique<ICanvas>(4116, client.get(), client.get(), IRectangle(0, 0, 400, 300));
    workArea->setBackgroundColor(IColor(131, 131, 131));
    first = makeDocument("first.dav", IRectangle(20, 40, 220, 200), red);
    second = makeDocument("second.dav", IRectangle(150, 80, 350, 260), green);
    first->activate();
    processEvents();
  }
  // Goes from the inside out: the document clients, their frames, the work area, and then the main
  // frame in the base class.
  void TearDown() override {
    clients.clear();
    first.reset();
    second.reset();
    workArea.reset();
    FrameTest::TearDown();
  }
  // The caller owns the frame, while its client canvas is kept in `clients`. Resetting a document
  // therefore leaves the canvas object there until TearDown.
  std::unique_ptr<IFrameWindow> makeDocument(const char* title, const IRectangle& rect, const IColor& color) {
    auto document = std::make_unique<IFrameWindow>(title, 4200, workArea.get(), workArea.get(),
                                                   IFrameWindow::defaultStyle);
    auto inside = std::make_unique<ICanvas>(0x8008, document.get(), document.get());
    inside->setBackgroundColor(color);
    document->setClient(inside.get());
    document->moveSizeTo(rect);
    document->show();
    // Moving the pointer does not move the canvas, so the address given to setClient stays valid.
    clients.push_back(std::move(inside));
    return document;
  }

  std::unique_ptr<ICanvas> workArea;
  std::vector<std::unique_ptr<ICanvas>> clients;
  std::unique_ptr<IFrameWindow> first;
  std::unique_ptr<IFrameWindow> second;
};

TEST_F(ChildFrameTest, TheFrameRectangleOfAClientRectangleAndBack) {
  const int32_t b = IFrameWindow::sizingBorderWidth();
  const int32_t t = IFrameWindow::titleBarHeight();
  EXPECT_EQ(first->borderSize(), ISize(b, b));
  POINTL border{};
  EXPECT_EQ(WinSendMsg(hwnd(*first), WM_QUERYBORDERSIZE, reinterpret_cast<MPARAM>(&border), 0), 1u);
  EXPECT_EQ(border.x, b);
  EXPECT_EQ(border.y, b);
  // The frame is 200 by 160. The border comes off on each side, the title bar off the top as well.
  EXPECT_EQ(clients[0]->rect(), IRectangle(b, b, 200 - b, 160 - b - t));

  RECTL rect{10, 20, 110, 80};
  // Zero asks for the frame around a client rectangle, 1 for the client inside a frame. With a
  // border of 4 and a title of 20, (10, 20, 110, 80) becomes (6, 16, 114, 104), and the second
  // call turns it back in place.
  ASSERT_TRUE(WinCalcFrameRect(hwnd(*first), &rect, 0));
  EXPECT_EQ((std::vector<int32_t>{rect.xLeft, rect.yBottom, rect.xRight, rect.yTop}),
            (std::vector<int32_t>{10 - b, 20 - b, 110 + b, 80 + t + b}));
  ASSERT_TRUE(WinCalcFrameRect(hwnd(*first), &rect, 1));
  EXPECT_EQ((std::vector<int32_t>{rect.xLeft, rect.yBottom, rect.xRight, rect.yTop}),
            (std::vector<int32_t>{10, 20, 110, 80}));
  // The work area is a plain canvas and has no frame to calculate, so the call fails.
  EXPECT_FALSE(WinCalcFrameRect(hwnd(*workArea), &rect, 1));
}

TEST_F(ChildFrameTest, AMaximisedFrameShowsOnlyItsClientInsideTheWorkArea) {
  const int32_t b = IFrameWindow::sizingBorderWidth();
  const int32_t t = WinQuerySysValue(HWND_DESKTOP, SV_CYMINMAXBUTTON);
  // Brought forward first, so that the other document cannot cover part of the area counted below.
  second->activate();
  second->sendSystemCommand(SC_MAXIMIZE);
  EXPECT_TRUE(second->isMaximized());
  // The frame is larger than the work area by its border and title, which fall outside. The client
  // then covers exactly 400 by 300, and each of those pixels must be green.
  EXPECT_EQ(second->rect(), IRectangle(-b, -b, 400 + b, 300 + t + b));
  processEvents();
  Screenshot shot = grab(*workArea);
  EXPECT_EQ(shot.count(green, IRectangle(0, 0, 400, 300)), 400 * 300);
  grabToPng(*workArea, "child-frame-maximized");
  second->sendSystemCommand(SC_RESTORE);
  EXPECT_EQ(second->rect(), IRectangle(150, 80, 350, 260));
  second->sendSystemCommand(SC_MINIMIZE);
  EXPECT_FALSE(second->isVisible());
  second->sendSystemCommand(SC_RESTORE);
  EXPECT_TRUE(second->isVisible());
}

TEST_F(ChildFrameTest, TitleAndBorderDragsGoThroughTheAdjustMessage) {
  AdjustRecorder adjust;
  adjust.handleEventsFor(first.get());
  IWindow* title = first->titleBarWindow();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->id(), FID_TITLEBAR);

  // Moves the title 30 to the right and 5 down. The checks ask for the direction of the move and
  // an unchanged size, not for the exact distance.
  drag(*title, IPoint(60, 10), IPoint(90, 5));
  ASSERT_FALSE(adjust.seen.empty());
  EXPECT_EQ(adjust.seen.back().fl & (SWP_MOVE | SWP_SIZE), static_cast<uint32_t>(SWP_MOVE));
  EXPECT_GT(first->rect().minX(), 20);
  EXPECT_LT(first->rect().minY(), 40);
  EXPECT_EQ(first->size(), ISize(200, 160));

  adjust.seen.clear();
  const IRectangle before = first->rect();
  // The frame is 200 wide, so x = 198 is on its right border. Dragging it outwards widens the
  // frame while the left edge and the height stay.
  drag(*first, IPoint(198, 80), IPoint(230, 80));
  ASSERT_FALSE(adjust.seen.empty());
  EXPECT_TRUE(adjust.seen.back().fl & SWP_SIZE);
  EXPECT_EQ(first->rect().minX(), before.minX());
  EXPECT_GT(first->size().width(), 200);
  EXPECT_EQ(first->size().height(), 160);

  adjust.moveToZero = true;
  // The handler rewrites each proposed position, so the frame ends at the origin wherever the
  // mouse goes: the structure in the message decides, not the drag.
  drag(*title, IPoint(60, 10), IPoint(100, 10));
  EXPECT_EQ(first->position(), IPoint(0, 0));
  adjust.stopHandlingEventsFor(first.get());
}

TEST_F(ChildFrameTest, TitleClicksSystemMenuAndActivation) {
  TitleClicks clicks;
  SystemCommands commands;
  FrameActivity activity;
  IWindow* title = second->titleBarWindow();
  clicks.handleEventsFor(title);
  commands.handleEventsFor(second.get());
  activity.handleEventsFor(first.get());
  activity.handleEventsFor(second.get());

  EXPECT_TRUE(first->isActive());
  click(*title, IPoint(100, 10));
  EXPECT_EQ(clicks.windowIds, (std::vector<uint32_t>{FID_TITLEBAR}));
  EXPECT_TRUE(second->isActive());
  EXPECT_FALSE(first->isActive());
  // The frame that loses the activation is told before the one that gains it.
  EXPECT_EQ(activity.log, (std::vector<std::string>{"off", "on"}));
  // A click inside the client activates and raises the frame too.
  click(*clients[0], IPoint(10, 10));
  EXPECT_TRUE(first->isActive());
  EXPECT_EQ(first->siblingAbove(), nullptr);

  // The buttons and the system menu send system commands.
  const int32_t width = title->size().width();
  // The buttons are as wide as the title bar is high. Five pixels from the right end hits the
  // maximise button, one button width further left the minimise button.
  click(*title, IPoint(width - 5, 10));
  click(*title, IPoint(width - IFrameWindow::titleBarHeight() - 5, 10));
  // Opens the system menu at the left end. This adds no command of its own; the next line chooses
  // from the menu.
  click(*title, IPoint(5, 10));
  chooseMenuItem(second->currentSystemMenu(), SC_CLOSE);
  // System commands arrive as posted messages, so the queue has to be worked off before the list
  // is compared.
  dispatchPostedMessages();
  EXPECT_EQ(commands.seen, (std::vector<uint32_t>{SC_MAXIMIZE, SC_MINIMIZE, SC_CLOSE}));
  clicks.stopHandlingEventsFor(title);
  commands.stopHandlingEventsFor(second.get());
  activity.stopHandlingEventsFor(first.get());
  activity.stopHandlingEventsFor(second.get());
}

TEST_F(ChildFrameTest, WhenTheActiveFrameGoesTheOneBelowItBecomesActive) {
  auto third = makeDocument("third.dav", IRectangle(60, 20, 260, 180), blue);
  // From the bottom: second, third, first (active).
  first->activate();
  ASSERT_EQ(third->siblingAbove(), first.get());
  // Destroying the active frame does not pass the activation on at once. That happens in
  // processEvents, and the third frame gets it as the next one down.
  first.reset();
  EXPECT_FALSE(third->isActive()) << "only once the event is over";
  processEvents();
  EXPECT_TRUE(third->isActive());
  EXPECT_FALSE(second->isActive());
  // A frame activated meanwhile keeps it.
  third.reset();
  // No events were processed since the third frame went, so its handover is still waiting when the
  // fourth is activated. It must not take the activation away again.
  auto fourth = makeDocument("fourth.dav", IRectangle(60, 20, 260, 180), blue);
  fourth->activate();
  processEvents();
  EXPECT_TRUE(fourth->isActive());
  EXPECT_FALSE(second->isActive());
  // A minimised frame is passed over; the last one leaves none active.
  second->hide();
  fourth.reset();
  processEvents();
  EXPECT_FALSE(second->isActive());
  second.reset();
  // Lets the handover run once with no document left to activate.
  processEvents();
}

TEST_F(ChildFrameTest, APressOrTheFocusInsideAFrameActivatesItAndGivesItTheKeys) {
  // The list follows the order of makeDocument, so entry 0 belongs to the first document and entry
  // 1 to the second.
  ICanvas& firstClient = *clients[0];
  ICanvas& secondClient = *clients[1];
  firstClient.setFocus();
  ASSERT_TRUE(firstClient.hasFocus());
  // The title bar takes no focus: the frame gives it to its client.
  click(*second->titleBarWindow(), IPoint(100, 10));
  EXPECT_TRUE(second->isActive());
  EXPECT_TRUE(secondClient.hasFocus());
  // The first frame's keys go back where they were.
  click(*first->titleBarWindow(), IPoint(100, 10));
  EXPECT_TRUE(first->isActive());
  EXPECT_TRUE(firstClient.hasFocus());
  // The program's focus activates the frame around it, but not a hidden one.
  secondClient.setFocus();
  EXPECT_TRUE(second->isActive());
  EXPECT_FALSE(first->isActive());
  first->hide();
  firstClient.setFocus();
  EXPECT_TRUE(second->isActive());
}

TEST_F(ChildFrameTest, AMainFrameWithTwoDocumentWindowsOneActive) {
  first->setIcon(501, &program);
  // Resource 502 is the bitmap another test shows in an IBitmapControl, not an icon, so it is
  // refused with an exception.
  EXPECT_THROW(second->setIcon(502, &program), IAccessError);
  frame->sizeTo(ISize(400, 300));
  processEvents();
  IString path = grabToPng(*frame, "frame-with-documents");
  Screenshot shot = readPng(path.c_str());
  // The first is active and lies below the second where they overlap.
  const int32_t t = IFrameWindow::titleBarHeight();
  const int32_t b = IFrameWindow::sizingBorderWidth();
  // Aims at the middle of a title bar: from the frame's top edge, 200 or 260, down by the border
  // and half the title's height. The x values stay clear of the overlap between 150 and 220.
  EXPECT_EQ(shot.at(100, 200 - b - t / 2), activeTitle);
  EXPECT_EQ(shot.at(300, 260 - b - t / 2), inactiveTitle);
  EXPECT_EQ(shot.at(60, 60), red);
  EXPECT_EQ(shot.at(300, 100), green);
}

TEST_F(ChildFrameTest, SystemAndResourcePointersAndThePointerPosition) {
  HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, 0);
  ASSERT_NE(wait, nullptr);
  // Asking twice gives the same handle, so system pointers are shared and not made anew for each
  // call.
  EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, 0), wait);
  EXPECT_NE(WinQuerySysPointer(HWND_DESKTOP, SPTR_SIZENWSE, 0), nullptr);
  EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, 999, 0), nullptr);
  POINTL at{};
  moveMouse(*first, IPoint(30, 30));
  ASSERT_TRUE(WinQueryPointerPos(HWND_DESKTOP, &at));
  IPoint expected = IWindow::mapPoint(IPoint(30, 30), first.get(), nullptr);
  EXPECT_EQ(at.x, expected.x());
  EXPECT_EQ(at.y, expected.y());
  POINTL points[1] = {{at.x, at.y}};
  // Maps the desktop point back into the frame, which has to give the (30, 30) the mouse was moved
  // to.
  ASSERT_TRUE(WinMapWindowPoints(HWND_DESKTOP, hwnd(*first), points, 1));
  EXPECT_EQ(points[0].x, 30);
  EXPECT_EQ(points[0].y, 30);

  HPOINTER own = loadPointer(500, &program);
  ASSERT_NE(own, nullptr);
  WinSetPointer(HWND_DESKTOP, own);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), own);
  // Destroying the pointer in use must not leave a dead handle set; the system arrow takes its
  // place.
  destroyPointer(own);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, 0));
  EXPECT_THROW(loadPointer(501, &program), IAccessError);
}

// Answers the pointer requests of the window it handles as a document
// window does: the tool's pointer when the request comes by way of the
// owner, the arrow from the window itself.
class PointerChoice : public IMouseHandler {
public:
  std::vector<std::pair<uint32_t, uint32_t>> routes;  // window id, dispatching id

protected:
  bool mousePointerChange(IMousePointerEvent& event) override {
    routes.push_back({event.windowId(), event.dispatchingWindow()->id()});
    // The two ids are equal when the window was asked directly and differ when its owner passed
    // the request on.
    event.setMousePointer(event.dispatchingWindow()->id() == event.windowId() ? IPointer::arrow : IPointer::cross);
    return true;
  }
};

TEST_F(ChildFrameTest, BordersShowSizingPointersAndADisabledFrameTheWaitPointer) {
  // The frame is 200 by 160, so (198, 80) is on the right border, (198, 2) in the lower right
  // corner and (100, 2) on the bottom border.
  moveMouse(*first, IPoint(198, 80));
  EXPECT_EQ(systemPointerShown(*first), SPTR_SIZEWE);
  moveMouse(*first, IPoint(198, 2));
  EXPECT_EQ(systemPointerShown(*first), SPTR_SIZENWSE);
  moveMouse(*first, IPoint(100, 2));
  EXPECT_EQ(systemPointerShown(*first), SPTR_SIZENS);

  IFrameWindow owned("Owned", 4141, IWindow::desktopWindow(), frame.get(), IFrameWindow::defaultStyle);
  clients[0]->setMousePointer(IPointer::cross);
  frame->disable();
  // Disabling the main frame also shows the wait pointer over a document client with a pointer of
  // its own and over a separate frame that it owns.
  EXPECT_EQ(systemPointerShown(*frame), SPTR_WAIT);
  EXPECT_EQ(systemPointerShown(*clients[0]), SPTR_WAIT);
  EXPECT_EQ(systemPointerShown(owned), SPTR_WAIT);
  frame->enable();
  EXPECT_EQ(systemPointerShown(owned), SPTR_ARROW);
  EXPECT_EQ(systemPointerShown(*clients[0]), 0);  // the cross again
}

TEST_F(ChildFrameTest, MovesAndPositionChangesReachTheHandlersThatAsk) {
  class Moves : public IMoveHandler {
  public:
    std::vector<IPoint> at;
    std::vector<std::pair<int32_t, int32_t>> changed;  // new x, old x
    bool dispatchHandlerEvent(IEvent& event) override {
      if (event.eventId() == WM_WINDOWPOSCHANGED) {
        changed.push_back({reinterpret_cast<SWP*>(event.parameter1())->x, reinterpret_cast<SWP*>(event.parameter2())->x});
        return false;
      }
      // Other events must go on to the base class, since its dispatching is what calls
      // windowMoved.
      return IMoveHandler::dispatchHandlerEvent(event);
    }

  protected:
    bool windowMoved(IEvent& event) override {
      at.push_back(event.window()->position());
      return false;
    }
  } moves;
  moves.handleEventsFor(first.get());
  // With SWP_MOVE alone the zero width and height are ignored. The frame goes from x = 20 to 30,
  // which gives the pair {30, 20} below.
  ASSERT_TRUE(WinSetWindowPos(hwnd(*first), 0, 30, 50, 0, 0, SWP_MOVE));
  processEvents();
  EXPECT_EQ(moves.at, (std::vector<IPoint>{IPoint(30, 50)}));
  EXPECT_EQ(moves.changed, (std::vector<std::pair<int32_t, int32_t>>{{30, 20}}));
  // Sizing from the top keeps the lower-left corner: no move.
  first->sizeTo(ISize(150, 120));
  processEvents();
  EXPECT_EQ(moves.at.size(), 1u);
  moves.stopHandlingEventsFor(first.get());
}

TEST_F(ChildFrameTest, APointerRequestComesByWayOfTheOwner) {
  PointerChoice choice;
  ICanvas image(4135, clients[0].get(), clients[0].get(), IRectangle(10, 10, 90, 90));
  // Has the same parent as the image but no owner, so its request is dispatched by the window
  // itself. The image's request comes through its owner, the client with id 0x8008.
  ICanvas alone(4136, clients[0].get(), nullptr, IRectangle(100, 10, 150, 60));
  choice.handleEventsFor(&image);
  choice.handleEventsFor(&alone);
  moveMouse(image, IPoint(20, 20));
  moveMouse(alone, IPoint(20, 20));
  EXPECT_EQ(choice.routes, (std::vector<std::pair<uint32_t, uint32_t>>{{4135, 0x8008}, {4136, 4136}}));
  choice.stopHandlingEventsFor(&image);
  choice.stopHandlingEventsFor(&alone);
}
}  // namespace
