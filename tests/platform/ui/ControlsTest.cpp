// The standard controls and the layout canvases on the offscreen platform.
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/IException.h"
#include "platform/gfx/Gpi.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IBitmapControl.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/ICheckBox.h"
#include "platform/ui/IComboBox.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IGroupBox.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IListBox.h"
#include "platform/ui/IMultiCellCanvas.h"
#include "platform/ui/IMultiLineEdit.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/IProgressIndicator.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IRadioButton.h"
#include "platform/ui/IScrollBar.h"
#include "platform/ui/ISetCanvas.h"
#include "platform/ui/ISlider.h"
#include "platform/ui/ISplitCanvas.h"
#include "platform/ui/IStaticText.h"
#include "platform/ui/ITextSpinButton.h"
#include "platform/ui/IViewPort.h"
#include "platform/ui/WinMessage.h"

namespace {
using Log = std::vector<std::string>;

// The control's window id as text, or "0" when the event has no control window, so a log entry has
// an id part either way.
std::string where(const IEvent& event) { return std::to_string(event.controlWindow() ? event.controlWindow()->id() : 0); }

// Every control notice, as "notice:control id".
class Notices : public IHandler {
public:
  // Entries pile up until a test clears them. Tests do so just before the step they look at, which
  // keeps the notices of the set-up out of the comparison.
  Log log;
  // Overrides the dispatch itself instead of a single callback, so one place sees the different
  // kinds of notice. It returns false throughout: recording must not take the event from whatever
  // else would process it.
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.kind() != IEvent::control) return false;
    // Indexed by the notification value, so the order here must match the enumeration. A
    // notification added there needs its name at the same position before it can be logged.
    static const char* names[] = {"changed", "arrowUp",    "arrowDown",   "spinEnded", "pageSelected", "selected",
                                  "enter",   "armMoving", "armPosition", "measure",   "draw"};
    // The downcast relies on the kind test above, which lets only control events through.
    log.push_back(std::string(names[static_cast<IControlEvent&>(event).notification()]) + ":" + where(event));
    return false;
  }
  // Counts exact matches of a whole entry, such as "changed:10". It suits tests where other
  // notices may come in between; the tests that care about order compare the log itself.
  std::size_t count(const std::string& entry) const { return static_cast<std::size_t>(std::count(log.begin(), log.end(), entry)); }
};

// Scroll events, as "h|v code @position".
class Scrolls : public IScrollHandler {
public:
  // An entry such as "v2@500" is a vertical bar, scroll code 2, with the box position 500 carried
  // by the event.
  Log log;

protected:
  // Returning true takes the event, so nothing after this handler acts on the scroll. That is why
  // the box stays where it was when the owner only records. A subclass that wants the default
  // scrolling as well has to return false itself.
  bool record(IScrollEvent& e) {
    log.push_back(std::string(e.isVertical() ? "v" : "h") + std::to_string(e.scrollCode()) + "@" +
                  std::to_string(e.scrollBoxPosition()));
    return true;
  }
  // The callbacks share one recorder because the entry takes its code from the event, not from the
  // callback that ran. A wrong code therefore shows in the log even if the right callback was
  // called.
  bool lineUp(IScrollEvent& e) override { return record(e); }
  bool lineDown(IScrollEvent& e) override { return record(e); }
  bool lineLeft(IScrollEvent& e) override { return record(e); }
  bool lineRight(IScrollEvent& e) override { return record(e); }
  bool pageUp(IScrollEvent& e) override { return record(e); }
  bool pageDown(IScrollEvent& e) override { return record(e); }
  bool pageLeft(IScrollEvent& e) override { return record(e); }
  bool pageRight(IScrollEvent& e) override { return record(e); }
  bool scrollBoxTrack(IScrollEvent& e) override { return record(e); }
  bool scrollBoxPosition(IScrollEvent& e) override { return record(e); }
  bool endScroll(IScrollEvent& e) override { return record(e); }
};

// Takes the scroll messages waiting in the queue and dispatches them.
void dispatchScrollMessages() {
  QMSG message;
  // The zero window handle accepts messages for any window of this queue, and the two message
  // numbers are the ends of a range that covers both directions. Other messages stay queued, so a
  // test controls exactly when its scroll events are delivered.
  while (WinPeekMsg(WinQueryAnchorBlock(), &message, 0, WM_VSCROLL, WM_HSCROLL, PM_REMOVE))
    WinDispatchMsg(WinQueryAnchorBlock(), &message);
}

// A dialog-like owner: a shown canvas whose notices are recorded.
class ControlsTest : public UiTest {
protected:
  // The base fixture comes first, since windows are created here. The recorder is attached before
  // the canvas is shown and before a test creates its controls.
  void SetUp() override {
    UiTest::SetUp();
    owner = std::make_unique<ICanvas>(1, nullptr, nullptr, IRectangle(0, 0, 400, 300));
    notices.handleEventsFor(owner.get());
    owner->show();
  }
  // The canvas goes before the base fixture is torn down. The recorder is a member and lives until
  // the fixture object is destroyed, so it outlasts the window it is attached to.
  void TearDown() override {
    owner.reset();
    UiTest::TearDown();
  }
  // Parent and owner of most controls in the tests. Controls local to a test body are destroyed
  // before TearDown resets this, so children go before their parent.
  std::unique_ptr<ICanvas> owner;
  Notices notices;
};
}  // namespace

TEST_F(ControlsTest, EntryFieldsTakeWhatTheirStyleAndLimitAllowAndNotifyEveryChange) {
  struct Case {
    const char* name;
    IWindow::Style style;
    uint32_t limit;
    const char* typed;
    // The text the field should hold at the end, which also gives the number of notices: one for
    // each character accepted. With limit 3, "abcdef" leaves "abc" and three notices; the read
    // only field leaves none.
    const char* text;
  } cases[] = {
      {"plain", IEntryField::defaultStyle, 32, "abc", "abc"},
      {"limit", IEntryField::defaultStyle, 3, "abcdef", "abc"},
      {"single byte", IEntryField::defaultStyle | IEntryField::singleByte, 32, "a\xc3\xa9z", "az"},
      {"read only", IEntryField::defaultStyle | IEntryField::readOnly, 32, "abc", ""},
  };
  for (const Case& c : cases) {
    // A new field for each row, destroyed at the end of the pass, so the id 10 can be used again
    // and no style or limit carries over.
    IEntryField field(10, owner.get(), owner.get(), IRectangle(10, 10, 110, 30), c.style);
    field.setLimit(c.limit);
    // Cleared after the limit is set, so only what the typing causes is counted.
    notices.log.clear();
    field.setFocus();
    typeText(field, c.typed);
    EXPECT_EQ(field.text(), IString(c.text)) << c.name;
    // size() counts bytes, which equals the typed characters here because the expected texts are
    // plain ASCII. The two-byte character in the single byte row is refused as a whole and adds no
    // notice.
    EXPECT_EQ(notices.count("changed:10"), std::string(c.text).size()) << c.name;
  }

  IEntryField field(11, owner.get(), owner.get(), IRectangle(10, 40, 110, 60));
  notices.log.clear();
  field.setText("12345");
  // Setting the text is one change however long it is, while typing the same five characters would
  // be five.
  EXPECT_EQ(notices.log, Log{"changed:11"});
  // Both ends are zero-based and inclusive: 1 to 3 of "12345" is "234".
  field.selectRange(1, 3);
  EXPECT_EQ(field.selectedText(), IString("234"));
  field.selectAll();
  EXPECT_EQ(field.selectedText(), IString("12345"));
  // An edit handler at the field takes the notice before the owner.
  struct Take : IEditHandler {
    int seen = 0;
    // The comma expression counts the notice and returns true, which ends its way at the field.
    // Returning false would let it go on to the owner and fill the log checked below.
    bool edit(IControlEvent&) override { return ++seen, true; }
  } take;
  take.handleEventsFor(&field);
  notices.log.clear();
  field.setText("6");
  EXPECT_EQ(take.seen, 1);
  EXPECT_TRUE(notices.log.empty());
  // The handler is declared after the field and so is destroyed before it; it must be detached
  // while both exist.
  take.stopHandlingEventsFor(&field);
  field.hide();
  EXPECT_FALSE(field.isVisible());
}

TEST_F(ControlsTest, CheckBoxesAndRadioGroupsSelectAndNotify) {
  ICheckBox autoBox(20, owner.get(), owner.get(), IRectangle(10, 10, 110, 30));
  // Only the visible style is given, without the automatic switching of the default style. A click
  // on this box gives the notice but leaves its state to the program, as the second and third
  // steps show.
  ICheckBox ownBox(21, owner.get(), owner.get(), IRectangle(10, 40, 110, 60), IWindow::visible);
  // The parent decides the radio group: the two buttons inside this canvas form one, and the
  // button placed directly on the owner is outside it. All of them name the same owner, so their
  // notices arrive in one log.
  ICanvas group(30, owner.get(), owner.get(), IRectangle(150, 10, 300, 110));
  IRadioButton a(31, &group, owner.get(), IRectangle(0, 0, 100, 20));
  IRadioButton b(32, &group, owner.get(), IRectangle(0, 30, 100, 50));
  IRadioButton elsewhere(33, owner.get(), owner.get(), IRectangle(10, 70, 110, 90));
  elsewhere.select();
  // A selected button under another parent does not count for this group, which still has no
  // selection.
  EXPECT_EQ(a.selectedIndex(), -1);

  // The steps build on each other: the expected states are those after all steps so far, while the
  // notices are those of the one step. Reordering the rows changes what they should expect.
  struct Step {
    const char* name;
    std::function<void()> act;
    Log notices;
    bool autoOn, ownOn;
    // Zero-based index of the selected button within the group: 0 for the first, 1 for the second,
    // -1 for none.
    int32_t radio;
  } steps[] = {
      {"auto box clicked", [&] { click(autoBox, IPoint(5, 10)); }, {"selected:20"}, true, false, -1},
      {"own box clicked", [&] { click(ownBox, IPoint(5, 10)); }, {"selected:21"}, true, false, -1},
      {"own box set", [&] { ownBox.select(); }, {"selected:21"}, true, true, -1},
      {"radio set", [&] { a.select(); }, {"selected:31"}, true, true, 0},
      {"radio clicked", [&] { click(b, IPoint(5, 10)); }, {"selected:32"}, true, true, 1},
      {"radio cleared", [&] { b.deselect(); }, {}, true, true, -1},
  };
  for (const Step& s : steps) {
    notices.log.clear();
    s.act();
    // Selecting from the program gives the same notice as a click, but clearing a radio button
    // gives none, hence the empty list in the last step.
    EXPECT_EQ(notices.log, s.notices) << s.name;
    EXPECT_EQ(autoBox.isSelected(), s.autoOn) << s.name;
    EXPECT_EQ(ownBox.isSelected(), s.ownOn) << s.name;
    EXPECT_EQ(a.selectedIndex(), s.radio) << s.name;
  }
  // Selecting inside the group left the outside button alone.
  EXPECT_TRUE(elsewhere.isSelected());

  IGroupBox box(40, owner.get(), owner.get(), IRectangle(0, 0, 100, 100));
  box.setText("Scale");
  EXPECT_EQ(box.text(), IString("Scale"));
}

TEST_F(ControlsTest, ListBoxItemsCarryPointersAndReportTheirSelection) {
  struct Case {
    const char* name;
    IWindow::Style style;
    // The indices are selected one after the other. With single selection the second call replaces
    // the first, so 0 then 2 leaves only 2; with multiple selection both stay.
    std::vector<uint32_t> select;
    std::vector<uint32_t> selected;
  } cases[] = {
      {"single", IListBox::defaultStyle, {0, 2}, {2}},
      {"multiple", IListBox::defaultStyle | IListBox::multipleSelect, {0, 2}, {0, 2}},
  };
  // Only the addresses matter: four distinct pointers to find again through the item handles.
  int objects[4] = {};
  for (const Case& c : cases) {
    IListBox list(50, owner.get(), owner.get(), IRectangle(10, 10, 150, 150), c.style);
    list.disableUpdate();
    // The insertions are out of order on purpose to show the returned index: b gives [b], a in
    // front gives [a, b], d at the end gets index 2, and c at 2 pushes d to 3. The handles must
    // move along with their texts.
    EXPECT_EQ(list.addAsLast("b", reinterpret_cast<uintptr_t>(&objects[1])), 0u);
    EXPECT_EQ(list.addAsFirst("a", reinterpret_cast<uintptr_t>(&objects[0])), 0u);
    EXPECT_EQ(list.addAsLast("d", reinterpret_cast<uintptr_t>(&objects[3])), 2u);
    EXPECT_EQ(list.add(2, "c", reinterpret_cast<uintptr_t>(&objects[2])), 2u);
    list.enableUpdate();
    ASSERT_EQ(list.count(), 4u) << c.name;
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(list.itemText(i), IString(std::string(1, char('a' + i)))) << c.name;
      EXPECT_EQ(reinterpret_cast<int*>(list.itemHandle(i)), &objects[i]) << c.name;
    }
    EXPECT_EQ(list.selection(), IListBox::notFound);
    notices.log.clear();
    for (uint32_t i : c.select) list.select(i);
    // One notice for each call, even where single selection drops the earlier item without a
    // notice of its own.
    EXPECT_EQ(notices.log, Log(c.select.size(), "selected:50"))
        << c.name;
    EXPECT_EQ(list.selectedIndices(), c.selected) << c.name;
    // With several items selected this is the first of them, so the multiple row expects 0 here
    // and not the last one chosen.
    EXPECT_EQ(list.selection(), static_cast<int32_t>(c.selected.front())) << c.name;
    // Removing b closes the gap: c moves to index 1 and d to 2, and b is no longer found.
    list.remove(1);
    EXPECT_EQ(list.count(), 3u);
    EXPECT_EQ(list.itemText(1), IString("c"));
    EXPECT_EQ(list.locateText("d"), 2);
    EXPECT_EQ(list.locateText("b"), IListBox::notFound);
    list.removeAll();
    EXPECT_EQ(list.count(), 0u);
  }

  // A worker's calls run on the GUI thread while it waits.
  IListBox list(52, owner.get(), owner.get(), IRectangle(10, 10, 150, 150));
  std::atomic<bool> done = false;
  // A plain variable is enough. The worker writes it before it stores the atomic flag, and it is
  // read here only after the flag was seen and the thread joined.
  uintptr_t handle = 0;
  std::thread worker([&] {
    list.addAsLast("from a worker", reinterpret_cast<uintptr_t>(&objects[2]));
    list.select(0);
    handle = list.itemHandle(static_cast<uint32_t>(list.selection()));
    done = true;
  });
  // The GUI thread must keep serving before it joins. Joining at once would block it while the
  // worker waits for its calls to run on it, and neither would go on.
  serveUntil([&] { return done.load(); });
  worker.join();
  EXPECT_EQ(reinterpret_cast<int*>(handle), &objects[2]);
}

// A list box lays its items out on a timer of its own: that timer stays the
// control's (taken, it would fire again at once, forever), and only the
// window's own timers reach its handlers.
TEST_F(ControlsTest, OnlyTheWindowsOwnTimersReachItsHandlers) {
  struct Ticks : ITimerHandler {
    std::vector<uint32_t> ids;
    // Records the id of each tick that gets here, so a timer belonging to the control would show
    // up as a foreign id.
    bool timerExpired(ITimerEvent& e) override {
      ids.push_back(e.timerId());
      return true;
    }
  } ticks;
  IListBox list(53, owner.get(), owner.get(), IRectangle(10, 10, 150, 150));
  ticks.handleEventsFor(&list);
  list.show();
  for (int i = 0; i < 20; ++i) list.addAsLast(("item " + std::to_string(i)).c_str());
  const uint32_t id = list.startTimer(5);
  ASSERT_NE(id, 0u);
  // Waiting for three ticks proves that the window's own timer keeps firing and leaves time for
  // the control's timer to run in between.
  serveUntil([&] { return ticks.ids.size() >= 3; });
  list.stopTimer(id);
  // Takes what is still waiting after the stop before the count is read, so a late tick cannot
  // look like a new one.
  processEvents();
  const std::size_t seen = ticks.ids.size();
  EXPECT_EQ(std::count(ticks.ids.begin(), ticks.ids.end(), id), static_cast<std::ptrdiff_t>(seen));
  // New items give the control layout work again while the window has no timer of its own. The
  // count must stay the same.
  for (int i = 0; i < 5; ++i) list.addAsLast("more");
  processEvents();
  EXPECT_EQ(ticks.ids.size(), seen);
  ticks.stopHandlingEventsFor(&list);
}

TEST_F(ControlsTest, OwnerDrawnListItemsAreSizedAndDrawnByTheHandler) {
  struct Drawer : IListBoxDrawItemHandler {
    Log log;
    // The height of 30 fixes the rows the pixel checks below rely on: the first covers rows 0 to
    // 29 from the top, the second 30 to 59.
    bool setItemSize(IListBoxSizeItemEvent& e) override {
      e.setItemSize(ISize(100, 30));
      return true;
    }
    // Shared by the three callbacks, which differ only in the word logged. It paints a strip 20
    // pixels wide over the full height of the row and takes the colour from the event's selection
    // state, not from the callback that ran.
    bool draw(IListBoxDrawItemEvent& e, const char* what) {
      log.push_back(std::string(what) + std::to_string(e.itemIndex()));
      IGraphicContext context(e.itemPresSpaceHandle());
      IRectangle r = e.itemRect();
      context.setFillColor(e.isSelected() ? IColor(IColor::blue) : IColor(IColor::red))
          .setDrawOperation(IGraphicContext::fill)
          .drawRectangle(IRectangle(r.minX(), r.minY(), r.minX() + 20, r.maxY()));
      // True tells the list that the item is drawn.
      return true;
    }
    bool drawItem(IListBoxDrawItemEvent& e) override { return draw(e, "draw"); }
    bool selectItem(IListBoxDrawItemEvent& e) override { return draw(e, "select"); }
    bool deselectItem(IListBoxDrawItemEvent& e) override { return draw(e, "deselect"); }
  } drawer;
  IListBox list(51, owner.get(), owner.get(), IRectangle(0, 0, 150, 150));
  drawer.handleEventsFor(&list);
  list.addAsLast("one");
  list.addAsLast("two");
  // Switched on after the items were added, and the colours below show that existing items are
  // drawn by the handler too.
  list.enableDrawItem();
  EXPECT_TRUE(list.isDrawItem());
  list.select(1);
  Screenshot shot = grab(list);
  // Rows of 30 pixels from the top: item 0 red, item 1 (selected) blue.
  int32_t top = shot.height() - 1;
  int32_t x = 5;
  // atRow counts down from the top edge, so row 10 lies in the first item and row 40 in the
  // second. Column 5 is well inside the 20 pixel strip.
  EXPECT_EQ(shot.atRow(x, 10), IColor(IColor::red));
  EXPECT_EQ(shot.atRow(x, 40), IColor(IColor::blue));
  // The full strip is 20 by 30, or 600 pixels. Asking for more than 400 shows a filled area while
  // leaving room for the control's edges.
  EXPECT_GT(shot.count(IColor(IColor::blue), IRectangle(0, 0, shot.width(), top)), 20 * 20);
  // Searched for instead of compared with the whole log, since the number and order of drawing
  // calls depend on how often the list repaints.
  EXPECT_NE(std::find(drawer.log.begin(), drawer.log.end(), "select1"), drawer.log.end());
  drawer.log.clear();
  // In a single selection list, choosing item 0 takes the selection from item 1, which is then
  // drawn again through deselectItem.
  list.select(0);
  grab(list);
  EXPECT_NE(std::find(drawer.log.begin(), drawer.log.end(), "deselect1"), drawer.log.end());
  drawer.stopHandlingEventsFor(&list);
}

TEST_F(ControlsTest, ComboBoxesSelectByIndexAndOpenTheirListOnAClick) {
  int objects[2] = {};
  IComboBox combo(60, owner.get(), owner.get(), IRectangle(10, 100, 160, 250));
  notices.log.clear();
  // Both calls return 0: the first item lands in an empty list, the next is put in front of it and
  // moves it to index 1, where its handle is looked up.
  EXPECT_EQ(combo.addAsLast("second", reinterpret_cast<uintptr_t>(&objects[1])), 0u);
  EXPECT_EQ(combo.addAsFirst("first", reinterpret_cast<uintptr_t>(&objects[0])), 0u);
  EXPECT_EQ(reinterpret_cast<int*>(combo.itemHandle(1)), &objects[1]);
  // Adding items selects none of them.
  EXPECT_EQ(combo.selection(), IComboBox::notFound);
  EXPECT_TRUE(notices.log.empty());
  combo.select(1);
  EXPECT_EQ(notices.log, Log{"selected:60"});
  EXPECT_EQ(combo.selection(), 1);
  // An item put before the selected one keeps the selection on its item.
  combo.addAsFirst("zero");
  EXPECT_EQ(combo.selection(), 2);
  // Taking the front item away again moves the selected one back from 2 to 1; the text shows that
  // the selection followed the item and not the number.
  combo.remove(0);
  EXPECT_EQ(combo.text(), IString("second"));
  EXPECT_EQ(combo.locateText("none"), IComboBox::notFound);
  // The control keeps the rectangle with its list; the entry is at its top.
  EXPECT_EQ(combo.rect(), IRectangle(10, 100, 160, 250));

  // A mouse handler sees the press before the control's own processing.
  struct FirstLook : IMouseHandler {
    // The callback asks the combo box itself whether its list is open at the moment of the press,
    // which shows whether the handler ran before or after the control.
    IComboBox* combo;
    bool swallow = false;
    Log log;
    bool mouseClicked(IMouseClickEvent& e) override {
      // A click also has a release, and only the press is logged, so one click gives one entry.
      if (e.mouseAction() == IMouseClickEvent::down)
        log.push_back(combo->isListShowing() ? "down:open" : "down:closed");
      // True keeps the press from the control, whose list then stays closed; false lets it through
      // and the list opens.
      return swallow;
    }
  } look;
  look.combo = &combo;
  look.handleEventsFor(&combo);
  // The swallowing pass has to come first. It leaves the list closed, and the second pass needs a
  // closed list to log "down:closed" again.
  for (bool swallow : {true, false}) {
    look.swallow = swallow;
    look.log.clear();
    // Points count from the lower left and the control is 150 high with its list, so y 140 is 10
    // pixels below the top, in the entry part.
    click(combo, IPoint(20, 140));
    EXPECT_EQ(look.log, Log{"down:closed"}) << swallow;
    EXPECT_EQ(combo.isListShowing(), !swallow) << swallow;
  }
  combo.hideList();
  EXPECT_FALSE(combo.isListShowing());
  combo.showList();
  EXPECT_TRUE(combo.isListShowing());
  combo.hideList();
  look.stopHandlingEventsFor(&combo);

  IComboBox editable(61, owner.get(), owner.get(), IRectangle(200, 100, 350, 250),
                     IWindow::visible | IComboBox::dropDownType);
  notices.log.clear();
  editable.setText("typed");
  EXPECT_EQ(editable.text(), IString("typed"));
  // Text set in an editable combo box is a change, not a selection: one "changed" notice, and no
  // item index goes with it.
  EXPECT_EQ(notices.log, Log{"changed:61"});
  EXPECT_EQ(editable.selection(), IComboBox::notFound);
}

TEST_F(ControlsTest, SlidersAreSetAndReadByExactPixelOffsetsAndTicks) {
  struct Case {
    uint32_t ticks, spacing;
    // The distance from the first tick to the last: 11 ticks spaced by 10 give 10 gaps, or 100
    // pixels. The rows with spacing 0 expect one pixel for each gap, so 201 ticks give 200.
    uint32_t range;
    std::vector<uint32_t> pixels;
    uint32_t tick, tickPixel;
  } cases[] = {
      {201, 0, 200, {0, 1, 99, 137, 200}, 150, 150},
      {11, 10, 100, {0, 30, 55, 100}, 3, 30},
      {33, 0, 32, {0, 16, 32}, 7, 7},
  };
  for (const Case& c : cases) {
    ISlider slider(70, owner.get(), owner.get(), IRectangle(10, 10, 250, 40), c.ticks, c.spacing);
    EXPECT_EQ(slider.armRange(), c.range);
    // Offsets that are not on a tick, such as 55 with a spacing of 10, must come back unchanged
    // and not be rounded. Each move gives exactly one notice of the final position.
    for (uint32_t p : c.pixels) {
      notices.log.clear();
      slider.moveArmToPixel(p);
      EXPECT_EQ(slider.armPixelOffset(), p) << c.ticks;
      EXPECT_EQ(notices.log, Log{"armPosition:70"}) << c.ticks << " " << p;
    }
    // A position past the end is held at the range: 250 becomes 200 in the first row.
    slider.moveArmToPixel(c.range + 50);
    EXPECT_EQ(slider.armPixelOffset(), c.range);
    slider.moveArmToTick(c.tick);
    // The tick is turned into pixels by the spacing: tick 3 at 10 pixels each is offset 30, and
    // reading the tick back gives 3 again.
    EXPECT_EQ(slider.armPixelOffset(), c.tickPixel);
    EXPECT_EQ(slider.armTickOffset(), c.tick);
  }

  // A drag is `moving` on the way and `positionChanged` at its end.
  ISlider slider(71, owner.get(), owner.get(), IRectangle(10, 60, 210, 90), 101, 0);
  notices.log.clear();
  drag(slider, IPoint(4, 15), IPoint(150, 15));
  // Fatal on failure because front() and back() of an empty vector are undefined. The number of
  // moving notices depends on the drag, so only the ends of the log are compared.
  ASSERT_FALSE(notices.log.empty());
  EXPECT_EQ(notices.log.front(), "armMoving:71");
  EXPECT_EQ(notices.log.back(), "armPosition:71");
  EXPECT_GT(slider.armPixelOffset(), 0u);
}

TEST_F(ControlsTest, SpinButtonsStepTheirValuesAndEndAHeldArrowOnRelease) {
  INumericSpinButton number(80, owner.get(), owner.get(), IRectangle(10, 10, 90, 35),
                            INumericSpinButton::defaultStyle | INumericSpinButton::rightAlign);
  // The range and the length limit work separately: 500 bounds the value, and 3 bounds the number
  // of characters that can be typed.
  number.setRange(0, 500).setLimit(3);
  EXPECT_TRUE(number.isMaster());
  EXPECT_EQ(number.limit(), 3u);
  number.setFocus();
  // Emptied first, so the typed text has the whole limit to itself. The log is cleared afterwards
  // to leave out the notices of this call.
  number.setText("");
  notices.log.clear();
  typeText(number, "12345");
  EXPECT_EQ(number.text(), IString("123"));
  // Each typed character is an edit, out of range or not.
  EXPECT_EQ(notices.count("changed:80"), 3u);

  INumericSpinButton servant(81, owner.get(), owner.get(), IRectangle(10, 50, 90, 75),
                             IWindow::visible | INumericSpinButton::servant);
  EXPECT_FALSE(servant.isMaster());

  ITextSpinButton words(82, owner.get(), owner.get(), IRectangle(100, 10, 200, 35));
  words.setItems({"Alpha", "Beta", "Gamma"});
  EXPECT_EQ(words.count(), 3u);
  // The search ignores case but the button shows the item as it was given. A text that is not
  // found returns false and leaves the value as it is.
  EXPECT_TRUE(words.spinTo("BETA"));
  EXPECT_EQ(words.value(), 1u);
  EXPECT_EQ(words.text(), IString("Beta"));
  EXPECT_FALSE(words.spinTo("Delta"));
  EXPECT_EQ(words.value(), 1u);

  struct Case {
    const char* name;
    IBaseSpinButton* spin;
    std::function<void()> act;
    // The change is reported before the arrow. spinTo gives a change without an arrow, so the
    // first row has two changes: one for the move to 10 and one for the step to 11. Only a real
    // press and release ends with "spinEnded".
    Log notices;
  } cases[] = {
      {"numeric spinUp", &number, [&] { number.spinTo(10); number.spinUp(); }, {"changed:80", "changed:80", "arrowUp:80"}},
      {"text spinDown", &words, [&] { words.spinDown(); }, {"changed:82", "arrowDown:82"}},
      // The up arrow at the right edge's upper half, pressed and released.
      {"arrow clicked", &words, [&] { click(words, IPoint(95, 20)); }, {"changed:82", "arrowUp:82", "spinEnded:82"}},
  };
  // The rows share their buttons and depend on order: the step down and the clicked step up cancel
  // out, which is why the words button shows "Beta" again at the end.
  for (const Case& c : cases) {
    notices.log.clear();
    c.act();
    EXPECT_EQ(notices.log, c.notices) << c.name;
  }
  EXPECT_EQ(number.value(), 11);
  EXPECT_EQ(words.text(), IString("Beta"));
}

TEST_F(ControlsTest, AWrappedMultiLineEditGivesBackItsDisplayLines) {
  IMultiLineEdit edit(90, owner.get(), owner.get(), IRectangle(10, 10, 130, 200));
  // Where the lines break depends on the font and on the width of 120, so the font is set before
  // the text is measured.
  edit.setFont(IFont("DejaVu Sans", 10));
  const std::string first = "the quick brown fox jumps over the lazy dog";
  edit.setText(IString(first + "\nend"));
  uint32_t lines = edit.numberOfLines();
  // The sentence has to wrap into at least two lines, with the short last line after it. Fewer
  // would mean that nothing was wrapped and the joining below would prove nothing.
  ASSERT_GE(lines, 3u);
  std::string joined;
  // Leaves out the last line, which is compared alone. Writing i + 1 < lines avoids an unsigned
  // wrap that lines - 1 would have at zero.
  for (uint32_t i = 0; i + 1 < lines; ++i) joined += edit.text(i).c_str();
  // The wrapped lines keep their spaces, the user's line end is a return.
  EXPECT_EQ(joined, first + "\r");
  EXPECT_EQ(edit.text(lines - 1), IString("end"));
  // An index just past the last line gives an empty text and no error.
  EXPECT_EQ(edit.text(lines), IString(""));

  edit.enableWordWrap(false);
  EXPECT_EQ(edit.numberOfLines(), 2u);
  EXPECT_EQ(edit.text(0), IString(first + "\r"));

  notices.log.clear();
  // A limit shorter than the text cuts what is already there to five characters, and that counts
  // as one change.
  edit.setLimit(5);
  EXPECT_EQ(edit.text(), IString("the q"));
  EXPECT_EQ(notices.count("changed:90"), 1u);
  EXPECT_EQ(edit.size().width(), 120);
}

TEST_F(ControlsTest, ScrollBarActionsArriveAtTheOwnerAsScrollCodes) {
  Scrolls scrolls;
  scrolls.handleEventsFor(owner.get());
  IScrollBar bar(100, owner.get(), owner.get(), IRectangle(370, 0, 386, 300), IScrollBar::defaultStyle | IScrollBar::vertical);
  bar.setScrollableRange(0, 1000).setVisibleCount(100).setMinScrollIncrement(8).setPageScrollIncrement(100);
  EXPECT_EQ(bar.lowEnd(), 0);
  EXPECT_EQ(bar.highEnd(), 1000);
  EXPECT_EQ(bar.visibleCount(), 100u);
  EXPECT_EQ(bar.minScrollIncrement(), 8u);
  EXPECT_EQ(bar.pageScrollIncrement(), 100u);
  // A position beyond the range is held at its end. The box is then put in the middle, so that the
  // clicks below find room on both sides of it.
  bar.moveScrollBoxTo(2000);
  EXPECT_EQ(bar.scrollBoxPosition(), 1000);
  bar.moveScrollBoxTo(500);

  IScrollBar across(101, owner.get(), owner.get(), IRectangle(0, 0, 300, 16));
  across.setScrollableRange(0, 100).setVisibleCount(10);

  struct Case {
    const char* name;
    IScrollBar* bar;
    IPoint at;
    // Each click gives two entries: the action on the press and code 7 for its end. The codes are
    // 1 and 2 for a line back and forward, and 4 for a page forward.
    Log codes;
  } cases[] = {
      {"down arrow", &bar, IPoint(8, 3), {"v2@500", "v7@500"}},
      {"up arrow", &bar, IPoint(8, 296), {"v1@500", "v7@500"}},
      {"below the box", &bar, IPoint(8, 60), {"v4@500", "v7@500"}},
      {"right arrow", &across, IPoint(296, 8), {"h2@0", "h7@0"}},
  };
  for (const Case& c : cases) {
    scrolls.log.clear();
    // The bar's messages wait in the queue, so the handler sees nothing until they are dispatched.
    // Points count from the lower left: y 3 is the arrow at the bottom and y 296 the one at the
    // top.
    click(*c.bar, c.at);
    dispatchScrollMessages();
    EXPECT_EQ(scrolls.log, c.codes) << c.name;
  }
  // The owner moves the box for steps; a drag moves it itself.
  EXPECT_EQ(bar.scrollBoxPosition(), 500);
  scrolls.log.clear();
  // Starts at half the bar's height, where the box stands at 500 of 1000, and moves down, which
  // raises the position.
  drag(bar, IPoint(8, 150), IPoint(8, 100));
  dispatchScrollMessages();
  // A drag gives at least one tracking event, then the final position, then the end. The test is
  // fatal because the index size() - 2 below needs the entries to exist.
  ASSERT_GE(scrolls.log.size(), 3u);
  // Only the code is compared: the positions on the way depend on the size of the box in pixels.
  EXPECT_EQ(scrolls.log.front().substr(0, 3), "v5@");
  EXPECT_EQ(scrolls.log[scrolls.log.size() - 2].substr(0, 3), "v6@");
  EXPECT_EQ(scrolls.log.back().substr(0, 3), "v7@");
  EXPECT_GT(bar.scrollBoxPosition(), 500);

  // Messages wait in the queue until taken: three clicks are six of them,
  // and the owner can count them without their being processed.
  scrolls.log.clear();
  for (int i = 0; i < 3; ++i) click(bar, IPoint(8, 3));
  QMSG waiting;
  int count = 0;
  while (WinPeekMsg(WinQueryAnchorBlock(), &waiting, 0, WM_VSCROLL, WM_VSCROLL, PM_REMOVE)) ++count;
  EXPECT_EQ(count, 6);
  // The loop took the messages out without dispatching them, so the handler recorded none of the
  // six.
  EXPECT_TRUE(scrolls.log.empty());
  // The handler is local while the canvas belongs to the fixture and lives on, so it has to be
  // detached before the test ends.
  scrolls.stopHandlingEventsFor(owner.get());
}

TEST_F(ControlsTest, ProgressIndicatorsMoveTheirArmWithinTheShaft) {
  IProgressIndicator progress(110, owner.get(), owner.get(), IRectangle(0, 0, 100, 16), 10);
  progress.setShaftBreadth(14).setShaftPosition(IPoint(0, 0));
  EXPECT_EQ(progress.numberOfTicks(), 10u);
  EXPECT_EQ(progress.shaftBreadth(), 14u);
  // The range is the width of the indicator in pixels, not the number of ticks.
  EXPECT_EQ(progress.armRange(), 100u);
  // The first pair is spelled out so that the element type of the list can be deduced; the bare
  // braces take that type. The last pair asks for 500 and is held at the range of 100.
  for (auto [to, at] : {std::pair{50u, 50u}, {0u, 0u}, {500u, 100u}}) {
    progress.moveArmToPixel(to);
    EXPECT_EQ(progress.armPixelOffset(), at);
  }
}

TEST_F(ControlsTest, AViewPortScrollsOverItsViewWindowsMinimumSize) {
  IViewPort port(120, owner.get(), owner.get(), IRectangle(0, 0, 200, 150), IWindow::visible);
  // Being created as a child of the port is what makes this canvas its view window; there is no
  // separate call for it.
  ICanvas view(121, &port, &port, IRectangle(0, 0, 100, 100));
  view.setBackgroundColor(IColor(IColor::red));
  EXPECT_EQ(port.viewWindow(), &view);
  // The minimum size, not the rectangle given above, sets how far the port can scroll.
  view.setMinimumSize(ISize(600, 900));
  EXPECT_EQ(port.viewWindowSize(), ISize(600, 900));
  ISize visible = port.visibleSize();
  // The scroll bars may take their part of the port, so only an upper bound is known; the exact
  // value is used in the limit below.
  EXPECT_LE(visible.width(), 200);
  EXPECT_LE(visible.height(), 150);
  port.scrollViewVerticallyTo(300).scrollViewHorizontallyTo(40);
  // The offset is measured from the top left of the view: y grows as the view scrolls down, unlike
  // the window rectangles.
  EXPECT_EQ(port.viewOffset(), IPoint(40, 300));
  // The window's own placing does not move it from where the view shows it.
  view.moveTo(IPoint(0, 0));
  EXPECT_EQ(port.viewOffset(), IPoint(40, 300));
  port.scrollViewVerticallyTo(100000);
  // The furthest offset shows the last part of the view at the bottom of the port, that is the
  // view's height less the visible height. The horizontal offset is not touched.
  EXPECT_EQ(port.viewOffset(), IPoint(40, 900 - visible.height()));

  // The view window's scroll handler may take the bars' steps.
  struct TakeLines : Scrolls {
    // Line steps are taken, so the port does not move for them. The page step is recorded too but
    // returns false, and the port then carries it out.
    bool lineDown(IScrollEvent& e) override { return record(e); }
    bool lineUp(IScrollEvent& e) override { return record(e); }
    bool pageUp(IScrollEvent& e) override { return record(e), false; }
  } take;
  take.handleEventsFor(&view);
  port.scrollViewVerticallyTo(100);
  // The key goes to the port, yet the step is offered to the handler at the view window before the
  // port acts on it.
  pressKey(port, IKeyboardEvent::up);
  EXPECT_EQ(port.viewOffset().y(), 100);
  pressKey(port, IKeyboardEvent::pageUp);
  EXPECT_LT(port.viewOffset().y(), 100);
  // Both entries carry 100: the page event is recorded before the port scrolls. Setting the offset
  // from the program left no entry, although the handler was already attached.
  EXPECT_EQ(take.log, (Log{"v1@100", "v3@100"}));
  take.stopHandlingEventsFor(&view);

  // Without the horizontal bar a wider view is cut at the port's width.
  IViewPort upright(122, owner.get(), owner.get(), IRectangle(0, 0, 200, 150),
                    IWindow::visible | IViewPort::noHorizontalScrollBar);
  ICanvas tall(123, &upright, &upright);
  tall.setMinimumSize(ISize(600, 900));
  processEvents();
  // No bar lies along the bottom, so the full height of 150 is visible, while the vertical bar
  // still takes part of the width.
  EXPECT_EQ(upright.visibleSize().height(), 150);
  EXPECT_LT(upright.visibleSize().width(), 200);
}

TEST_F(ControlsTest, ABitmapControlShowsABitmapObjectsPixels) {
  HDC dc = DevOpenDC(OD_MEMORY, "*");
  HPS ps = GpiCreatePS(dc, SIZEL{16, 16}, PU_PELS | GPIA_ASSOC);
  // 64 words are 256 zeroed bytes with suitable alignment for the header, so the fields not set
  // below are zero.
  std::vector<uint32_t> block(64);
  auto* info = reinterpret_cast<BITMAPINFOHEADER2*>(block.data());
  info->cbFix = sizeof(BITMAPINFOHEADER2);
  info->cx = 16;
  info->cy = 16;
  info->cPlanes = 1;
  info->cBitCount = 24;
  HBITMAP bitmap = GpiCreateBitmap(ps, info);
  // The bitmap has to be selected into the presentation space before drawing, since that is where
  // the pixels go.
  GpiSetBitmap(ps, bitmap);
  {
    // The inner block ends the context before the presentation space under it is destroyed.
    IGraphicContext context(ps);
    context.setFillColor(IColor(IColor::green)).setDrawOperation(IGraphicContext::fill);
    context.drawRectangle(IRectangle(0, 0, 16, 16));
  }
  IBitmapControl control(130, owner.get(), owner.get(), bitmap, IRectangle(20, 20, 36, 36));
  // The order matters: the bitmap is taken out of the presentation space, the space is destroyed
  // before its device context, and only then is the bitmap deleted.
  GpiSetBitmap(ps, nullptr);
  GpiDestroyPS(ps);
  DevCloseDC(dc);
  GpiDeleteBitmap(bitmap);
  // The bitmap handle is already gone here, so the size and the pixels below must come from what
  // the control kept for itself.
  EXPECT_EQ(control.bitmapSize(), ISize(16, 16));
  control.moveSizeTo(IRectangle(40, 40, 56, 56));
  EXPECT_EQ(control.rect(), IRectangle(40, 40, 56, 56));
  Screenshot shot = grab(control);
  // The control is exactly as large as the bitmap, so all 256 pixels must be green, without a
  // border or scaling.
  EXPECT_EQ(shot.count(IColor(IColor::green), IRectangle(0, 0, 16, 16)), 16 * 16);
  // A handle that names no bitmap makes the constructor throw, so no control is left behind with
  // nothing to show.
  EXPECT_THROW(IBitmapControl(131, owner.get(), owner.get(), 999999u), IAccessError);
}

TEST_F(ControlsTest, SetCanvasesPlaceTheirChildrenInDecksInCreationOrder) {
  struct Case {
    const char* name;
    ISetCanvas::DeckOrientation orientation;
    uint32_t decks;
    ISize margin, pad;
    // Worked for "one row": the margin puts the first child at x 2, and each next one starts 48 +
    // 4 further on, at 54, 106 and 158. The top edge is 88 - 3 = 85, the bottom 85 - 22 = 63.
    std::vector<IRectangle> placed;
    // The size the layout would need, whatever the canvas has. For "one row" it is 2 + 4 * 48 + 3
    // * 4 + 2 = 208 by 3 + 22 + 3 = 28, though the canvas is only 48 wide and children lie outside
    // it.
    ISize required;
  } cases[] = {
      // A canvas 48 x 88: four decks of one child each, top to bottom.
      {"four rows", ISetCanvas::horizontalDecks, 4, ISize(0, 0), ISize(0, 0),
       {{0, 66, 48, 88}, {0, 44, 48, 66}, {0, 22, 48, 44}, {0, 0, 48, 22}}, ISize(48, 88)},
      {"one row", ISetCanvas::horizontalDecks, 1, ISize(2, 3), ISize(4, 0),
       {{2, 63, 50, 85}, {54, 63, 102, 85}, {106, 63, 154, 85}, {158, 63, 206, 85}}, ISize(208, 28)},
      {"two columns", ISetCanvas::verticalDecks, 2, ISize(0, 0), ISize(1, 1),
       {{0, 66, 48, 88}, {49, 66, 97, 88}, {0, 43, 48, 65}, {49, 43, 97, 65}}, ISize(97, 45)},
  };
  for (const Case& c : cases) {
    ISetCanvas set(140, owner.get(), owner.get(), IRectangle(0, 0, 48, 88));
    set.setDeckOrientation(c.orientation).setDeckCount(c.decks).setMargin(c.margin).setPad(c.pad);
    // Declared after the canvas, so the buttons are destroyed before their parent.
    std::vector<std::unique_ptr<IPushButton>> buttons;
    for (uint32_t i = 0; i < 4; ++i)
      buttons.push_back(std::make_unique<IPushButton>(141 + i, &set, &set, IRectangle(0, 0, 48, 22)));
    // The buttons all ask for the same rectangle at the origin. Only its size is used; the canvas
    // decides the place from the order of creation.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(buttons[i]->rect(), c.placed[i]) << c.name << " " << i;
    EXPECT_EQ(set.requiredSize(), c.required) << c.name;
  }

  // A title frames a radio group and moves the children below it.
  ISetCanvas radios(150, owner.get(), owner.get(), IRectangle(0, 0, 120, 80));
  radios.setDeckCount(2).setMargin(ISize(4, 4)).setPad(ISize(0, 0));
  IRadioButton one(151, &radios, &radios, IRectangle(0, 0, 100, 20));
  int32_t untitled = one.rect().maxY();
  radios.setText("Unit");
  EXPECT_EQ(radios.text(), IString("Unit"));
  EXPECT_LT(one.rect().maxY(), untitled);
  // Two margins of 4 and one button of 20 make 28, so anything above that is the room for the
  // title.
  EXPECT_GT(radios.requiredSize().height(), 2 * 4 + 20);
}

// Lower-left rectangles that stay while the canvas's height changes must
// still move on the screen, which counts from the top.
TEST_F(ControlsTest, LayoutCanvasesPlaceAgainTheChildrenWhoseRectanglesStay) {
  ISetCanvas set(145, owner.get(), owner.get(), IRectangle(0, 0, 48, 88));
  // Two rows of 44 fill the canvas of 88 exactly: the upper child at 44 to 88, the lower at 0 to
  // 44.
  set.setDeckCount(2).setMargin(ISize(0, 0)).setPad(ISize(0, 0));
  ICanvas upper(146, &set, &set, IRectangle(0, 0, 48, 44));
  ICanvas lower(147, &set, &set, IRectangle(0, 0, 48, 44));
  IMultiCellCanvas grid(148, owner.get(), owner.get(), IRectangle(0, 0, 48, 88));
  ICanvas cell(149, &grid, &grid, IRectangle(0, 0, 48, 44));
  // The upper row takes what the lower one leaves.
  grid.addToCell(&cell, 1, 2).setRowHeight(1, 0, true).setRowHeight(2, 44);
  // The upper child shrinks onto its lower edge, and the canvas with it.
  upper.sizeTo(ISize(48, 20));
  set.sizeTo(ISize(48, 64));
  EXPECT_EQ(upper.rect(), IRectangle(0, 44, 48, 64));
  // The rectangle alone could be right while the window stands elsewhere. Mapping the child's
  // origin into the canvas checks where it really is.
  EXPECT_EQ(IWindow::mapPoint(IPoint(0, 0), &upper, &set), IPoint(0, 44));
  EXPECT_EQ(IWindow::mapPoint(IPoint(0, 0), &lower, &set), IPoint(0, 0));
  // The fixed row keeps its 44 and the expandable one shrinks from 44 to 20. The cell keeps its
  // lower-left rectangle, but its distance from the top changes with the height.
  grid.sizeTo(ISize(48, 64));
  EXPECT_EQ(cell.rect(), IRectangle(0, 0, 48, 44));
  EXPECT_EQ(IWindow::mapPoint(IPoint(0, 0), &cell, &grid), IPoint(0, 0));
}

TEST_F(ControlsTest, MultiCellCanvasesFillCellsAndShareTheRestAmongExpandableLines) {
  IMultiCellCanvas grid(160, owner.get(), owner.get(), IRectangle(0, 0, 350, 300));
  ICanvas caption(161, &grid, &grid, IRectangle(0, 0, 300, 20));
  IPushButton up(162, &grid, &grid, IRectangle(0, 0, 25, 20));
  IPushButton down(163, &grid, &grid, IRectangle(0, 0, 25, 20));
  ICanvas view(164, &grid, &grid, IRectangle(0, 0, 350, 100));
  // Column comes before row and both count from 1. The last two numbers for the view are its span,
  // three columns and one row, so it lies under the whole first row.
  grid.addToCell(&caption, 1, 1).addToCell(&up, 2, 1).addToCell(&down, 3, 1).addToCell(&view, 1, 2, 3, 1);
  struct Check {
    IWindow* window;
    IRectangle rect;
  };
  // Names the layout and the window id in a failure, since the same windows are checked after
  // several changes.
  auto expectAll = [](const char* name, std::vector<Check> checks) {
    for (const Check& c : checks) EXPECT_EQ(c.window->rect(), c.rect) << name << " " << c.window->id();
  };
  // Without expandable lines the cells take the children's sizes and are packed at the top left:
  // columns of 300, 25 and 25, rows of 20 and 100. The lowest 180 pixels stay empty.
  expectAll("natural", {{&caption, {0, 280, 300, 300}}, {&up, {300, 280, 325, 300}}, {&down, {325, 280, 350, 300}},
                        {&view, {0, 180, 350, 280}}});
  EXPECT_EQ(grid.minimumSize(), ISize(350, 120));
  // The expandable row gets 300 - 20 = 280. Column 1 asks for only 100 but receives what the two
  // buttons leave, 350 - 50 = 300, so the caption does not change.
  grid.setRowHeight(2, 0, true).setColumnWidth(1, 100, true);
  expectAll("expanded", {{&caption, {0, 280, 300, 300}}, {&view, {0, 0, 350, 280}}});
  EXPECT_EQ(grid.rowHeight(2), 280);
  EXPECT_TRUE(grid.isRowExpandable(2));
  grid.sizeTo(ISize(400, 200));
  // Both expandable lines take the difference: column 1 grows to 400 - 50 = 350 and row 2 shrinks
  // to 200 - 20 = 180.
  expectAll("resized", {{&caption, {0, 180, 350, 200}}, {&up, {350, 180, 375, 200}}, {&view, {0, 0, 400, 180}}});
  // A child has to leave its cell before it is put into another. Row 3 comes into being with it
  // and takes the button's height of 20.
  grid.removeFromCell(&up);
  grid.addToCell(&up, 1, 3);
  EXPECT_EQ(grid.rowHeight(3), 20);
  // Column 2 lost its only child: column 1 takes its room as well.
  EXPECT_EQ(up.rect(), IRectangle(0, 0, 375, 20));
}

TEST_F(ControlsTest, ASplitCanvasSizesItsPanesByPercentagesAndByItsBar) {
  ISplitCanvas split(170, owner.get(), owner.get(), IRectangle(0, 0, 204, 100));
  ICanvas left(171, &split, &split);
  ICanvas right(172, &split, &split);
  split.setSplitWindowPercentage(&left, 30).setSplitWindowPercentage(&right, 70);
  // The bar's 4 pixels are taken off before the percentages apply: 30% of 200 is 60, and the right
  // pane starts after the bar at 64.
  EXPECT_EQ(left.rect(), IRectangle(0, 0, 60, 100));
  EXPECT_EQ(right.rect(), IRectangle(64, 0, 204, 100));
  EXPECT_EQ(split.splitBarRect(), IRectangle(60, 0, 64, 100));
  // Grabs the bar one pixel from its left edge and moves it by 40. The left pane becomes 100 of
  // 200 pixels, and the percentage is updated to 50 to match.
  drag(split, IPoint(61, 50), IPoint(101, 50));
  EXPECT_EQ(split.splitWindowPercentage(&left), 50u);
  EXPECT_EQ(left.rect(), IRectangle(0, 0, 100, 100));

  ISplitCanvas stacked(173, owner.get(), owner.get(), IRectangle(0, 0, 100, 104), ISplitCanvas::vertical);
  ICanvas top(174, &stacked, &stacked);
  ICanvas bottom(175, &stacked, &stacked);
  stacked.setSplitWindowPercentage(&top, 25).setSplitWindowPercentage(&bottom, 75);
  // The first child is the upper one. Of 104 - 4 = 100 pixels it gets 25, from 79 to 104; the bar
  // lies between 75 and 79, and the second child fills the rest down to 0.
  EXPECT_EQ(top.rect(), IRectangle(0, 79, 100, 104));
  EXPECT_EQ(bottom.rect(), IRectangle(0, 0, 100, 75));
}

TEST_F(ControlsTest, ADialogWithEveryControlAtLowerLeftRectangles) {
  // A window of its own without parent or owner, separate from the fixture's canvas. It is
  // declared first, so the controls created on it below are destroyed before it.
  ICanvas dialog(200, nullptr, nullptr, IRectangle(0, 0, 520, 400));
  dialog.setBackgroundColor(IColor(204, 204, 204));
  IStaticText label(201, &dialog, &dialog, IRectangle(10, 370, 110, 390));
  label.setText("Name");
  IEntryField field(202, &dialog, &dialog, IRectangle(120, 370, 250, 390),
                    IEntryField::defaultStyle | IEntryField::rightAlign);
  field.setText("1234");
  IGroupBox group(203, &dialog, &dialog, IRectangle(10, 245, 250, 366));
  group.setText("Options");
  ICheckBox check(204, &dialog, &dialog, IRectangle(20, 328, 240, 346));
  check.setText("Visible");
  check.select();
  ISetCanvas radios(205, &dialog, &dialog, IRectangle(20, 250, 240, 326));
  radios.setDeckCount(2).setText("Unit");
  // Both radio buttons ask for the same place because the set canvas arranges them under its
  // title.
  IRadioButton pixels(206, &radios, &radios, IRectangle(0, 0, 90, 18));
  pixels.setText("pixels");
  IRadioButton inches(207, &radios, &radios, IRectangle(0, 0, 90, 18));
  inches.setText("inches");
  pixels.select();
  IListBox list(208, &dialog, &dialog, IRectangle(10, 140, 120, 240));
  for (const char* item : {"Background", "Sheet 1", "Sheet 2"}) list.addAsLast(item);
  list.select(1);
  IComboBox combo(209, &dialog, &dialog, IRectangle(130, 110, 250, 240));
  for (const char* item : {"Normal", "Multiply", "Screen"}) combo.addAsLast(item);
  combo.select(0);
  ISlider slider(210, &dialog, &dialog, IRectangle(10, 100, 250, 130), 11, 10);
  // With ticks 10 pixels apart this is exactly tick 4.
  slider.moveArmToPixel(40);
  INumericSpinButton number(211, &dialog, &dialog, IRectangle(10, 70, 90, 92),
                            INumericSpinButton::defaultStyle | INumericSpinButton::rightAlign);
  // The range comes before the value, so that 42 is set within the range it belongs to.
  number.setRange(0, 100).spinTo(42);
  ITextSpinButton words(212, &dialog, &dialog, IRectangle(100, 70, 200, 92));
  words.setItems({"Red", "Green", "Blue"});
  IProgressIndicator progress(213, &dialog, &dialog, IRectangle(10, 40, 250, 60), 10);
  progress.moveArmToPixel(120);
  IMultiLineEdit edit(214, &dialog, &dialog, IRectangle(270, 250, 510, 390));
  edit.setText("A multi-line edit wraps its text at the width of the window.\nSecond line.");
  IViewPort port(215, &dialog, &dialog, IRectangle(270, 110, 490, 240));
  ICanvas inside(216, &port, &port, IRectangle(0, 0, 400, 300));
  inside.setBackgroundColor(IColor(255, 255, 224));
  inside.setMinimumSize(ISize(400, 300));
  IScrollBar vertical(217, &dialog, &dialog, IRectangle(494, 110, 510, 240),
                      IScrollBar::defaultStyle | IScrollBar::vertical);
  vertical.setScrollableRange(0, 100).setVisibleCount(20).moveScrollBoxTo(30);
  IScrollBar horizontal(218, &dialog, &dialog, IRectangle(270, 80, 510, 96));
  horizontal.setScrollableRange(0, 100).setVisibleCount(40);
  IMultiCellCanvas cells(219, &dialog, &dialog, IRectangle(270, 10, 510, 70));
  IPushButton ok(1, &cells, &cells, IRectangle(0, 0, 80, 24));
  ok.setText("OK");
  IPushButton cancel(2, &cells, &cells, IRectangle(0, 0, 80, 24));
  cancel.setText("Cancel");
  // Column 2 holds no child. It is at least 10 wide and expandable, so it takes the spare width
  // and pushes the two buttons to the outer edges.
  cells.addToCell(&ok, 1, 1).addToCell(&cancel, 3, 1).setColumnWidth(2, 10, true);
  dialog.show();

  IString path = grabToPng(dialog, "every-control");
  // The picture goes through the file and back, so the checks are made on what was really saved.
  Screenshot shot = readPng(path.c_str());
  EXPECT_EQ(shot.width(), 520);
  EXPECT_EQ(shot.height(), 400);
  // The view port shows its view window's colour at its lower left.
  EXPECT_EQ(shot.at(275, 150), IColor(255, 255, 224));
}
