// Accelerator tables of frames: key chords to commands.
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "MenuOwner.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/testing/MenuTest.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IAccelerator.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinMessage.h"

namespace {
// Keys the client sees.
class KeyLog : public IKeyboardHandler {
public:
  // Runs on for the life of the frame and is not reset, so a test compares the difference around a
  // key press.
  int presses = 0;

protected:
  // Returns true for each event, including the releases and modifiers that it does not count.
  bool key(IKeyboardEvent& event) override {
    IKeyboardEvent::VirtualKey k = event.virtualKey();
    bool modifier = k == IKeyboardEvent::shift || k == IKeyboardEvent::ctrl || k == IKeyboardEvent::alt;
    // A chord such as Ctrl+F5 has to count as one press, so the modifier's own key-down must not
    // add to it.
    if (!event.isUpTransition() && !modifier) ++presses;
    return true;
  }
};

// A frame with a focused client, its commands recorded.
struct KeyedFrame {
  explicit KeyedFrame(const char* title) : frame(title, 1, nullptr) {
    frame.moveSizeTo(IRectangle(50, 50, 250, 200));
    frame.setClient(&client);
    owner.handleEventsFor(&frame);
    keys.handleEventsFor(&client);
    frame.show();
    client.setFocus();
  }
  // The order of these members matters: the client's initializer takes the frame's address, and
  // destruction in reverse lets the handlers go before the windows they are attached to.
  IFrameWindow frame;
  ICanvas client{2, &frame, &frame};
  MenuOwner owner;
  KeyLog keys;
};

using Command = MenuOwner::Command;
constexpr ICommandEvent::Source accel = ICommandEvent::acceleratorSource;

class AcceleratorTest : public UiTest {
protected:
  IResourceLibrary program;
};

// Presses the chord on the window; a character 0 means the virtual key.
struct Chord {
  // A character other than 0 wins and the key is ignored: {'n', {}, ctrl} is Ctrl+N, while {0, f5,
  // none} is a plain F5.
  char character;
  IKeyboardEvent::VirtualKey key;
  IKeyState keys;
};

void press(IWindow& window, const Chord& chord) {
  if (chord.character) pressChord(window, chord.character, chord.keys);
  else pressKey(window, chord.key, chord.keys);
}

// The flags stand in the order shift, ctrl, alt.
const IKeyState none{}, ctrl{false, true, false}, shift{true, false, false}, alt{false, false, true},
    ctrlAlt{false, true, true};

// The keys go to the client, not to the frame, so a command shows that the chord was taken on its
// way to the focus window. The second field of an expected command is true just for SC_CLOSE, a
// system command and not one of the program's own.
TEST_F(AcceleratorTest, ChordsBecomeCommandsOfTheFrame) {
  KeyedFrame keyed("Keys");
  IAccelerator accelerator(400, &keyed.frame, &program);
  struct Case {
    Chord chord;
    std::vector<Command> commands;
  } cases[] = {
      {{'n', {}, ctrl}, {{111, false, accel}}},
      {{0, IKeyboardEvent::f5, none}, {{121, false, accel}}},
      {{0, IKeyboardEvent::deleteKey, shift}, {{122, false, accel}}},
      {{0, IKeyboardEvent::f4, alt}, {{SC_CLOSE, true, accel}}},
      {{'q', {}, ctrlAlt}, {{123, false, accel}}},
      // Not in the table: the keys reach the focus window.
      {{'n', {}, none}, {}},
      {{0, IKeyboardEvent::f5, ctrl}, {}},
      {{0, IKeyboardEvent::deleteKey, none}, {}},
  };
  for (const Case& c : cases) {
    keyed.owner.commands.clear();
    // A snapshot, because the count of presses carries over from case to case while the commands
    // are cleared.
    int before = keyed.keys.presses;
    press(keyed.client, c.chord);
    // The queue is run before the comparison, so that a command that was posted has reached the
    // owner.
    dispatchPostedMessages();
    EXPECT_EQ(keyed.owner.commands, c.commands) << c.chord.character << " " << c.chord.key;
    // A chord becomes a command or a key press, not both: Ctrl+N gives command 111 and a
    // difference of 0, a plain n gives no command and a difference of 1.
    EXPECT_EQ(keyed.keys.presses - before, c.commands.empty() ? 1 : 0);
  }
  // The help key is used up by the table.
  int before = keyed.keys.presses;
  press(keyed.client, {0, IKeyboardEvent::f1, none});
  dispatchPostedMessages();
  EXPECT_EQ(keyed.keys.presses, before);
}

TEST_F(AcceleratorTest, EachFrameHasItsOwnTable) {
  KeyedFrame first("First");
  KeyedFrame second("Second");
  IAccelerator accelerator(400, &first.frame, &program);
  // Constructing the accelerator is enough to attach its table to the frame; a frame without a
  // table answers 0.
  EXPECT_EQ(WinQueryAccelTable(WinQueryAnchorBlock(), first.frame.handle().asUnsigned()), accelerator.handle());
  EXPECT_EQ(WinQueryAccelTable(WinQueryAnchorBlock(), second.frame.handle().asUnsigned()), 0u);
  // F5 is command 121 in the first frame's table, so a table shared between the frames would show
  // up in one of the two logs.
  press(second.client, {0, IKeyboardEvent::f5, none});
  dispatchPostedMessages();
  EXPECT_TRUE(second.owner.commands.empty());
  EXPECT_TRUE(first.owner.commands.empty());
}

TEST_F(AcceleratorTest, KeysOfAnOwnedWindowAndKeysBehindAModalRunMakeNoCommand) {
  KeyedFrame main("Main");
  IAccelerator accelerator(400, &main.frame, &program);
  // A top-level window of its own that the frame owns, as a dialog or a
  // floating panel is: the layer makes it a child of the owner's widget.
  IFrameWindow owned("Owned", 5, &main.frame);
  owned.moveSizeTo(IRectangle(300, 300, 500, 400));
  ICanvas inside(6, &owned, &owned);
  owned.setClient(&inside);
  IEntryField field(7, &inside, &inside, IRectangle(10, 10, 150, 40));
  owned.show();
  field.setFocus();
  // Ctrl+N is command 111 in the table. The same chord is used for the silent presses and for the
  // last one that must work, so the silence cannot come from an unknown key.
  const Chord newChord{'n', {}, ctrl};
  press(field, newChord);
  press(field, {0, IKeyboardEvent::deleteKey, shift});
  dispatchPostedMessages();
  EXPECT_TRUE(main.owner.commands.empty()) << "a key of the owned window";

  // While it runs modally neither its keys nor the owner's make commands.
  // The run then ends by an exception: a procedure of a window bound to
  // the GUI thread raises when the run dispatches its message.
  ICanvas raising(8, nullptr, nullptr, IRectangle(0, 0, 10, 10));
  const HWND raisingHandle = raising.handle().asUnsigned();
  // The exception has to leave through the dispatch inside the modal run, so the window is bound
  // to this same thread.
  bindWindowToCallingThread(raisingHandle, [](const QMSG&) -> MRESULT { throw std::runtime_error("procedure"); });
  // Queued before the run starts, because showModally does not return until the run is over.
  // WM_USER is posted last: its dispatch ends the run, and the chords must come before that.
  runWhenIdle([&] {
    press(field, newChord);
    press(main.client, newChord);
    WinPostMsg(raisingHandle, WM_USER, 0, 0);
  });
  EXPECT_THROW(owned.showModally(), std::runtime_error);
  // Unbound before the queue is run again, so that no later message can reach the procedure that
  // throws.
  unbindWindow(raisingHandle);
  // A command posted during the run but not yet delivered would turn up here, before the log is
  // checked.
  dispatchPostedMessages();
  EXPECT_TRUE(main.owner.commands.empty()) << "keys during the run";
  // Leaving by an exception has to undo the modal state and hide the window just as a normal end
  // would.
  EXPECT_FALSE(owned.isModal());
  EXPECT_FALSE(owned.isVisible());
  // The owner takes its keys again.
  press(main.client, newChord);
  dispatchPostedMessages();
  // Exactly one command: the owner is enabled again and none of the earlier chords arrives late.
  EXPECT_EQ(main.owner.commands, (std::vector<Command>{{111, false, accel}}));
}

TEST_F(AcceleratorTest, AFieldKeepsTheChordsItEditsWith) {
  KeyedFrame keyed("Field");
  const uint32_t ctrlChar = kAccelChar | kAccelCtrl, virtualKey = kAccelVirtualKey;
  // The table is a header followed by a variable number of entries, so it is built in a byte
  // buffer sized for four of them, and count must agree with the entries filled in.
  std::vector<uint8_t> bytes(accelTableSize(4));
  auto* table = reinterpret_cast<ACCELTABLE*>(bytes.data());
  table->count = 4;
  table->codePage = 0;
  // Each entry is flags, key, command. 201 and 202 sit on chords the entry field edits with, 203
  // and 204 on chords it does not use.
  table->entries[0] = {ctrlChar, 'a', 201};
  table->entries[1] = {virtualKey, vkDelete, 202};
  table->entries[2] = {ctrlChar, 'n', 203};
  table->entries[3] = {virtualKey, vkF5, 204};
  IAccelerator accelerator(WinCreateAccelTable(WinQueryAnchorBlock(), table), &keyed.frame);
  IEntryField field(7, &keyed.client, &keyed.client, IRectangle(10, 10, 150, 40));
  field.setText("Sheet 1");
  field.setFocus();
  // The order matters: Ctrl+A selects the whole of "Sheet 1", and Delete then empties the field.
  // Without the selection Delete would take one character at most.
  press(field, {'a', {}, ctrl});
  press(field, {0, IKeyboardEvent::deleteKey, none});
  dispatchPostedMessages();
  EXPECT_TRUE(keyed.owner.commands.empty());
  EXPECT_EQ(field.text(), IString()) << "Ctrl+A selected the text and Delete removed it";
  // Chords a field has no use for stay the frame's.
  press(field, {'n', {}, ctrl});
  press(field, {0, IKeyboardEvent::f5, none});
  dispatchPostedMessages();
  EXPECT_EQ(keyed.owner.commands, (std::vector<Command>{{203, false, accel}, {204, false, accel}}));
  // Outside the field Ctrl+A and Delete are the frame's commands again.
  keyed.owner.commands.clear();
  // The table stays the same and only the focus moves, so it is the focus window that decides who
  // gets the chord.
  keyed.client.setFocus();
  press(keyed.client, {'a', {}, ctrl});
  press(keyed.client, {0, IKeyboardEvent::deleteKey, none});
  dispatchPostedMessages();
  EXPECT_EQ(keyed.owner.commands, (std::vector<Command>{{201, false, accel}, {202, false, accel}}));
}

TEST_F(AcceleratorTest, ACopiedTableActsLikeTheOriginal) {
  KeyedFrame original("Original");
  KeyedFrame copied("Copy");
  IAccelerator source(400, &original.frame, &program);
  // A null buffer of size 0 asks for the size needed; the second call then fills a buffer of that
  // size.
  uint32_t size = WinCopyAccelTable(source.handle(), nullptr, 0);
  // Six entries: the five chords that give commands in the first test, and F1.
  EXPECT_EQ(size, accelTableSize(6));
  std::vector<uint8_t> bytes(size);
  auto* table = reinterpret_cast<ACCELTABLE*>(bytes.data());
  EXPECT_EQ(WinCopyAccelTable(source.handle(), table, size), size);
  HACCEL copy = WinCreateAccelTable(WinQueryAnchorBlock(), table);
  ASSERT_NE(copy, 0u);
  EXPECT_NE(copy, source.handle());
  {
    // This accelerator is built on an existing handle. It must leave the table alive when the
    // block ends, since the first WinDestroyAccelTable below still has to succeed.
    IAccelerator held(copy, &copied.frame);
    press(copied.client, {'n', {}, ctrl});
    press(copied.client, {0, IKeyboardEvent::f4, alt});
    dispatchPostedMessages();
    EXPECT_EQ(copied.owner.commands, (std::vector<Command>{{111, false, accel}, {SC_CLOSE, true, accel}}));
  }
  // A short buffer takes whole entries only.
  EXPECT_EQ(WinCopyAccelTable(copy, table, accelTableSize(2) + 5), accelTableSize(2));
  EXPECT_EQ(table->count, 2u);
  EXPECT_TRUE(WinDestroyAccelTable(copy));
  // A handle is good for one destruction; afterwards it is refused like 0, and asking for its size
  // gives 0.
  EXPECT_FALSE(WinDestroyAccelTable(copy));
  EXPECT_FALSE(WinDestroyAccelTable(0));
  EXPECT_EQ(WinCopyAccelTable(copy, nullptr, 0), 0u);
}

TEST(VirtualKeyMapping, EveryAcceleratorKeyHasItsKeyboardKey) {
  // Each key is mapped to the keyboard's key and back. Two accelerator keys on one keyboard key
  // would fail the way back, and the loop needs the values from vkBackspace to vkF12 to run
  // without gaps.
  for (uint32_t key = vkBackspace; key <= vkF12; ++key) {
    IKeyboardEvent::VirtualKey keyboard = keyboardKeyOf(key);
    EXPECT_NE(keyboard, IKeyboardEvent::noVirtualKey) << virtualKeyName(key);
    EXPECT_EQ(accelKeyOf(keyboard), key) << virtualKeyName(key);
  }
  // A modifier is no accelerator key by itself; 0 and noVirtualKey are the answers for "no such
  // key" in the two directions.
  EXPECT_EQ(accelKeyOf(IKeyboardEvent::shift), 0u);
  EXPECT_EQ(keyboardKeyOf(0), IKeyboardEvent::noVirtualKey);
}
}  // namespace
