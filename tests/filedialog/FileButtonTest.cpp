// The file dialog's tool button: cells, clicks by kind, hover and bubble.
#include "filedialog/FileButton.h"

#include <vector>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "imagestore/Handlers.h"
#include "platform/base/Clock.h"
#include "platform/ui/ICanvas.h"

namespace {
const IColor kNormal = kButtonCells[0];
const IColor kPressed = kButtonCells[1];
const IColor kHover = kButtonCells[2];
const IColor kDisabled = kButtonCells[3];
// The arrow strip's glyph row; its cells differ in the glyph's ink.
const IPoint kArrowInk(24 + 5, 13);

// The owner the buttons post to: it records every command.
class Bar : public ICanvas {
public:
  explicit Bar(IWindow* parent) : ICanvas(4999, parent, parent, IRectangle(10, 10, 200, 40)), handler_(this) {
    // The handler is attached in the constructor body and detached at the start of destruction, so
    // it receives commands only while the Bar is whole.
    handler_.handleEventsFor(this);
  }
  ~Bar() override { handler_.stopHandlingEventsFor(this); }
  bool command(ICommandEvent& event) {
    commands.push_back(event.commandId());
    return true;
  }
  std::vector<uint32_t> commands;

private:
  CommandHandler<Bar> handler_;
};

class FileButtonTest : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The bar sits in the frame's client window, or in the frame itself when there is no client.
    bar = std::make_unique<Bar>(owner->client() ? owner->client() : owner.get());
  }
  void TearDown() override {
    // The bar goes first because its parent belongs to owner, which the base class destroys.
    // Clearing the test clock keeps the faked time out of later tests.
    bar.reset();
    clearMsCountForTesting();
    DialogTest::TearDown();
  }

  // Button 1 goes down or up at `x` on the button.
  void press(FileButton& button, int32_t x, IMouseClickEvent::MouseAction action) {
    // The event is dispatched to the button directly, so an x of 100 reaches a button only 24
    // wide, as it would with the pointer captured.
    IMouseClickEvent event(&button, IPoint(x, 12), {}, IMouseClickEvent::button1, action);
    button.dispatch(event);
    processEvents();
  }
  void hover(FileButton& button, const IPoint& at) {
    moveMouse(button, at);
    processEvents();
  }
  std::vector<uint32_t> takeCommands() {
    // The buttons post their commands, so pending events must run before the list is taken. The
    // swap empties it, and the next call returns only newer commands.
    processEvents();
    std::vector<uint32_t> seen;
    seen.swap(bar->commands);
    return seen;
  }

  std::unique_ptr<Bar> bar;
};
}  // namespace

TEST_F(FileButtonTest, SizesByKind) {
  FileButton push(5004, bar.get(), bar.get(), FileButton::pushButton);
  FileButton arrow(5015, bar.get(), bar.get(), FileButton::dropDownButton, 5016);
  EXPECT_EQ(push.size(), ISize(24, 24));
  EXPECT_EQ(push.minimumSize(), ISize(24, 24));
  // The arrow part adds 12 to the 24 of the push part.
  EXPECT_EQ(arrow.size(), ISize(36, 24));
  EXPECT_EQ(arrow.minimumSize(), ISize(36, 24));
  EXPECT_FALSE(push.isPressed());
}

TEST_F(FileButtonTest, PaintsTheCellOfItsState) {
  FileButton arrow(5015, bar.get(), bar.get(), FileButton::dropDownButton, 5016);
  processEvents();
  Screenshot shot = grab(arrow);
  EXPECT_EQ(shot.at(kBackgroundPoint.x(), kBackgroundPoint.y()), kNormal);
  EXPECT_EQ(shot.at(kArrowInk.x(), kArrowInk.y()), IColor(0, 0, 0));

  arrow.setPressed(true);
  arrow.refresh();
  processEvents();
  EXPECT_EQ(grab(arrow).at(kBackgroundPoint.x(), kBackgroundPoint.y()), kPressed);

  // Disabled: cell 3 and the arrow's disabled cell, pressed or not, and no
  // hover cell. A change of state repaints the button by itself.
  arrow.disable();
  processEvents();
  shot = grab(arrow);
  EXPECT_EQ(shot.at(kBackgroundPoint.x(), kBackgroundPoint.y()), kDisabled);
  EXPECT_EQ(shot.at(kArrowInk.x(), kArrowInk.y()), IColor(150, 150, 150));
  hover(arrow, IPoint(5, 5));
  EXPECT_EQ(grab(arrow).at(kBackgroundPoint.x(), kBackgroundPoint.y()), kDisabled);
  arrow.enable();
  processEvents();
  shot = grab(arrow);
  // Disabling hid the pressed state without clearing it: the setPressed(true) from before selects
  // the pressed cell again.
  EXPECT_EQ(shot.at(kBackgroundPoint.x(), kBackgroundPoint.y()), kPressed);
  EXPECT_EQ(shot.at(kArrowInk.x(), kArrowInk.y()), IColor(0, 0, 0));
}

TEST_F(FileButtonTest, ADropDownButtonIsAPushButtonUpToX24AndItsArrowBeyond) {
  FileButton back(5015, bar.get(), bar.get(), FileButton::dropDownButton, 5016);
  // x = 24 still belongs to the push part and 25 to the arrow. The push part captures the pointer
  // on the press and posts 5015 only on the release.
  press(back, 24, IMouseClickEvent::down);
  EXPECT_TRUE(back.isPressed());
  EXPECT_TRUE(back.hasPointerCaptured());
  EXPECT_TRUE(takeCommands().empty());
  press(back, 24, IMouseClickEvent::up);
  EXPECT_FALSE(back.isPressed());
  EXPECT_FALSE(back.hasPointerCaptured());
  EXPECT_EQ(takeCommands(), std::vector<uint32_t>{5015});

  // The arrow part posts its id at once and is never drawn pressed.
  for (int32_t x : {25, 30}) {
    press(back, x, IMouseClickEvent::down);
    EXPECT_FALSE(back.isPressed()) << x;
    EXPECT_EQ(takeCommands(), std::vector<uint32_t>{5016}) << x;
    press(back, x, IMouseClickEvent::up);
    EXPECT_TRUE(takeCommands().empty()) << x;
  }
  // Other buttons and other actions are ignored.
  IMouseClickEvent right(&back, IPoint(5, 5), {}, IMouseClickEvent::button2, IMouseClickEvent::down);
  back.dispatch(right);
  press(back, 5, IMouseClickEvent::click);
  EXPECT_FALSE(back.isPressed());
  EXPECT_TRUE(takeCommands().empty());
}

TEST_F(FileButtonTest, TogglesFlipOnEveryPressAndViewButtonsOnlyOnce) {
  FileButton mini(4995, bar.get(), bar.get(), FileButton::toggle);
  FileButton view(4998, bar.get(), bar.get(), FileButton::viewButton);
  // Down and up together give one command, and the state alternates from the initial released one:
  // true, false, true.
  for (bool expected : {true, false, true}) {
    press(mini, 5, IMouseClickEvent::down);
    press(mini, 5, IMouseClickEvent::up);
    EXPECT_EQ(mini.isPressed(), expected);
    EXPECT_EQ(takeCommands(), std::vector<uint32_t>{4995});
  }
  press(view, 5, IMouseClickEvent::down);
  EXPECT_TRUE(view.isPressed());
  EXPECT_EQ(takeCommands(), std::vector<uint32_t>{4998});
  // Already pressed: nothing.
  press(view, 5, IMouseClickEvent::down);
  press(view, 5, IMouseClickEvent::up);
  EXPECT_TRUE(view.isPressed());
  EXPECT_TRUE(takeCommands().empty());
}

TEST_F(FileButtonTest, APressAbandonedOutsideTheButtonPostsNothingAndLooksReleased) {
  FileButton home(5002, bar.get(), bar.get(), FileButton::pushButton);
  processEvents();
  hover(home, IPoint(5, 5));
  press(home, 5, IMouseClickEvent::down);
  ASSERT_TRUE(home.isPressed());
  // At x = 100 the pointer has left the button, which drops both the capture and the pressed
  // state; the release that follows has no press left to complete.
  hover(home, IPoint(100, 5));
  EXPECT_FALSE(home.hasPointerCaptured());
  EXPECT_FALSE(home.isPressed());
  EXPECT_EQ(grab(home).at(kBackgroundPoint.x(), kBackgroundPoint.y()), kNormal);
  press(home, 100, IMouseClickEvent::up);
  EXPECT_TRUE(takeCommands().empty());
}

TEST_F(FileButtonTest, HoverShowsItsCellAndTheBubbleAfterTheDelay) {
  FileButton home(5002, bar.get(), bar.get(), FileButton::pushButton);
  processEvents();
  // The counter starts 256 ms before its wrap, so adding 301 leaves it at 45.
  setMsCountForTesting(0xFFFFFF00u);
  hover(home, IPoint(5, 5));
  EXPECT_TRUE(home.hasPointerCaptured());
  EXPECT_EQ(grab(home).at(kBackgroundPoint.x(), kBackgroundPoint.y()), kHover);
  // 301 ms across the counter's wrap count as 300: no bubble yet.
  advanceMsCountForTesting(301);
  hover(home, IPoint(6, 5));
  EXPECT_FALSE(home.isBubbleShown());
  // One more ms brings the count to 301 and the bubble appears, so the delay has to exceed 300.
  advanceMsCountForTesting(1);
  hover(home, IPoint(7, 5));
  EXPECT_TRUE(home.isBubbleShown());
  IWindow* bubble = IWindow::windowWithHandle(home.bubbleWindow());
  ASSERT_NE(bubble, nullptr);
  EXPECT_TRUE(bubble->isVisible());
  // Mapping to a null window gives desktop coordinates: the bubble is placed at the button's
  // corner opposite its origin, (24, 24).
  EXPECT_EQ(bubble->position(), IWindow::mapPoint(IPoint(24, 24), &home, nullptr));

  // Leaving the button hides the bubble and draws the normal cell.
  hover(home, IPoint(60, 5));
  EXPECT_FALSE(home.isBubbleShown());
  // The pointer was looked up while the bubble was shown and is still used here: leaving hides the
  // window and does not destroy it.
  EXPECT_FALSE(bubble->isVisible());
  EXPECT_FALSE(home.hasPointerCaptured());
  EXPECT_EQ(grab(home).at(kBackgroundPoint.x(), kBackgroundPoint.y()), kNormal);
}
