// Dialogs from templates through the C window calls: the procedure's
// thread, the messages it receives and sends, and the results.
#include "platform/ui/WinDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/testing/UiTest.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IListBox.h"
#include "platform/ui/IMessageBox.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/WinMessage.h"

namespace {

// The template id passed to WinDlgBox; the three ids below are those of controls inside the
// dialog, reached with WinWindowFromID or WinSendDlgItemMsg.
constexpr uint32_t kDialog = 500;
constexpr uint32_t kSpin = 501;
constexpr uint32_t kCheck = 502;
constexpr uint32_t kGo = 503;

// What the procedure saw; written on the dialog's thread, read after the
// dialog has ended or through a sent message.
struct Seen {
  std::vector<uint32_t> messages;
  std::thread::id thread;
  // Set at WM_INITDLG, so the idle actions, which run while the dialog is open, can find the
  // controls through it.
  HWND dialog = 0;
  int32_t spinValue = 0;
  MRESULT check = 0;
  std::atomic<bool> shown{false};
};
// WinDlgBox takes the procedure as a plain function, so it reaches the running test's record
// through this pointer, which must be set before a dialog opens.
Seen* seen = nullptr;

// Prepares the controls at WM_INITDLG, answers WM_USER itself, and on kGo reads the controls back
// and ends the dialog with 7. All else, other commands included, goes to WinDefDlgProc, which
// gives those commands their result.
MRESULT procedure(HWND dialog, uint32_t message, MPARAM mp1, MPARAM mp2) {
  seen->messages.push_back(message);
  switch (message) {
    case WM_INITDLG:
      seen->thread = std::this_thread::get_id();
      seen->dialog = dialog;
      // The upper limit comes first: the range is 1 to 9, so the 12 set next is held at 9.
      WinSendDlgItemMsg(dialog, kSpin, SPBM_SETLIMITS, 9, 1);
      WinSendDlgItemMsg(dialog, kSpin, SPBM_SETCURRENTVALUE, 12, 0);  // beyond the limits
      WinSendDlgItemMsg(dialog, kCheck, BM_SETCHECK, 1, 0);
      return 0;
    case WM_USER:
      // The answer depends on mp1, 41 giving 42, so the sender can tell that its message was
      // really handled here.
      return mp1 + 1;
    case WM_COMMAND:
      if ((mp1 & 0xFFFF) == kGo) {
        // The value comes back through the pointer in mp1, while the check state below is the
        // call's result. Both are read before the dismissal, while the controls still exist.
        WinSendDlgItemMsg(dialog, kSpin, SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&seen->spinValue), 0);
        seen->check = WinSendDlgItemMsg(dialog, kCheck, BM_QUERYCHECK, 0, 0);
        WinDismissDlg(dialog, 7);
        return 0;
      }
      break;
    default:
      break;
  }
  return WinDefDlgProc(dialog, message, mp1, mp2);
}

class WinDialogTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    // gtest makes a new fixture for each test, so every test starts with an empty record.
    seen = &seen_;
  }
  void TearDown() override {
    seen = nullptr;
    UiTest::TearDown();
  }
  // Waits for the one running dialog and returns its frame.
  IFrameWindow* waitForDialog() {
    for (;;) {
      processEvents();
      const std::vector<HWND> open = runningDialogs();
      if (!open.empty()) {
        IFrameWindow* frame = dialogFrame(open.front());
        // Being listed is not enough: the frame must exist and be visible before a test sends to
        // it.
        if (frame && frame->isVisible()) return frame;
      }
      std::this_thread::yield();
    }
  }
  Seen seen_;
};

}  // namespace

TEST_F(WinDialogTest, ADialogOnTheGuiThreadRunsItsProcedureThereAndAnswersItsResult) {
  // Queued first because WinDlgBox returns only once the dialog has ended; the action runs while
  // that call is still waiting.
  runWhenIdle([] {
    // Moves over the client area so that the procedure gets a WM_MOUSEMOVE, which the test looks
    // for below.
    moveMouse(*dialogFrame(seen->dialog)->client(), IPoint(100, 4));
    IWindow* go = IWindow::windowWithHandle(IWindowHandle(WinWindowFromID(seen->dialog, kGo)));
    static_cast<IPushButton*>(go)->click();
  });
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, procedure, 0, kDialog, nullptr), 7u);
  EXPECT_EQ(seen_.thread, std::this_thread::get_id());
  ASSERT_FALSE(seen_.messages.empty());
  EXPECT_EQ(seen_.messages.front(), uint32_t(WM_INITDLG));
  EXPECT_NE(std::find(seen_.messages.begin(), seen_.messages.end(), uint32_t(WM_MOUSEMOVE)), seen_.messages.end());
  EXPECT_EQ(seen_.spinValue, 9) << "the value is kept within the limits";
  EXPECT_EQ(seen_.check, MRESULT(1));
  EXPECT_TRUE(runningDialogs().empty());
}

TEST_F(WinDialogTest, ADialogOfAnotherThreadGetsSentAndPostedMessagesThere) {
  uint32_t result = 0;
  std::thread::id worker;
  std::atomic<bool> done{false};
  // result and worker need no atomics, as they are read only after join(); done is polled while
  // the thread still runs.
  std::thread job([&] {
    worker = std::this_thread::get_id();
    result = WinDlgBox(HWND_DESKTOP, 0, procedure, 0, kDialog, nullptr);
    done = true;
  });
  IFrameWindow* frame = waitForDialog();
  const HWND dialog = frame->handle().asUnsigned();
  EXPECT_EQ(WinSendMsg(dialog, WM_USER, 41, 0), MRESULT(42));
  // An unknown command ends the dialog with its id (the default procedure).
  EXPECT_EQ(WinPostMsg(dialog, WM_COMMAND, 5, CMDSRC_OTHER), 1);
  while (!done) processEvents();
  job.join();
  EXPECT_EQ(result, 5u);
  EXPECT_EQ(seen_.thread, worker);
}

// No template has the id 4711, and 0x1234 is no dialog's handle: the first call answers DID_ERROR,
// the others 0, and the procedure is not run.
TEST_F(WinDialogTest, AMissingTemplateAnswersErrorWithoutCallingTheProcedure) {
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, procedure, 0, 4711, nullptr), uint32_t(DID_ERROR));
  EXPECT_TRUE(seen_.messages.empty());
  EXPECT_EQ(WinDismissDlg(0x1234, 1), 0);
  EXPECT_EQ(WinSendDlgItemMsg(0x1234, kSpin, SPBM_SETCURRENTVALUE, 1, 0), MRESULT(0));
}

TEST_F(WinDialogTest, AMessageBoxAnswersWhatTheUserChoseUnderItsCaptionOrTheDefaultTitle) {
  MessageBoxResponder answers(MBID_CANCEL);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "Go on?", "Question", 0, MB_OKCANCEL | MB_QUERY), uint32_t(MBID_CANCEL));
  // Without a caption: the product's name, or the name the program set.
  WinMessageBox(HWND_DESKTOP, 0, "Untitled", nullptr, 0, MB_OK);
  // The default title is shared by all message boxes, so it is set back before the checks; a
  // failing ASSERT_EQ would leave the test early.
  IMessageBox::setDefaultTitle("Other");
  WinMessageBox(HWND_DESKTOP, 0, "Untitled", nullptr, 0, MB_OK);
  IMessageBox::setDefaultTitle(IString());
  ASSERT_EQ(answers.count(), 3u);
  EXPECT_EQ(answers.seen()[0].text, IString("Go on?"));
  EXPECT_EQ(answers.seen()[0].icon, 4);
  EXPECT_EQ(answers.seen()[0].title, IString("Question"));
  EXPECT_EQ(answers.seen()[1].title, IString("Velmora"));
  EXPECT_EQ(answers.seen()[2].title, IString("Other"));
}

TEST_F(WinDialogTest, EscapeCancelsATemplateDialogAndEnterPressesItsDefaultButton) {
  // The spin button has the focus; neither key is its own.
  for (const auto& [key, result] : {std::pair{IKeyboardEvent::esc, uint32_t(DID_CANCEL)},
                                    std::pair{IKeyboardEvent::newLine, uint32_t(DID_OK)}}) {
    // A structured binding cannot be captured by name in C++17, hence the copy.
    runWhenIdle([key = key] {
      IWindow* spin = IWindow::windowWithHandle(IWindowHandle(WinWindowFromID(seen->dialog, kSpin)));
      pressKey(*spin, key);
      // A key that missed, posting no command, ends the dialog with a
      // result no key gives.
      QMSG command;
      // PM_NOREMOVE leaves the command in the queue for the dialog to act on; this only looks.
      if (!WinPeekMsg(WinQueryAnchorBlock(), &command, seen->dialog, WM_COMMAND, WM_COMMAND, PM_NOREMOVE))
        WinDismissDlg(seen->dialog, 99);
    });
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, procedure, 0, kDialog, nullptr), result) << key;
  }
}

TEST_F(WinDialogTest, QuestionsTakeEnterAsTheirDefaultAndEscapeAsCancel) {
  struct Case {
    IMessageBox::Style buttons;
    IKeyboardEvent::VirtualKey key;
    IMessageBox::Response answer;
  } const cases[] = {
      {IMessageBox::okCancelButton, IKeyboardEvent::newLine, IMessageBox::ok},
      {IMessageBox::okCancelButton, IKeyboardEvent::esc, IMessageBox::cancel},
      {IMessageBox::yesNoCancelButton, IKeyboardEvent::esc, IMessageBox::cancel},
      {IMessageBox::yesNoCancelButton, IKeyboardEvent::newLine, IMessageBox::yes},
  };
  for (const Case& c : cases) {
    // Queued before show(), which returns only when the question is answered.
    runWhenIdle([key = c.key] { pressKeyInModalWindow(key); });
    EXPECT_EQ(IMessageBox(nullptr).show("Go on?", c.buttons | IMessageBox::queryIcon), c.answer)
        << c.buttons.asUnsignedLong() << " " << c.key;
  }
}

namespace {

// Equal to kSpin without a clash: this is a template's id, that one a control's.
constexpr uint32_t kListDialog = 501;
constexpr uint32_t kList = 504;
// The list box's notices, and its item count when Enter came.
std::vector<MPARAM> listNotices;
MRESULT listCount = 0;

MRESULT listProcedure(HWND dialog, uint32_t message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      WinSendDlgItemMsg(dialog, kList, LM_INSERTITEM, LIT_END, reinterpret_cast<MPARAM>("second"));
      // Index 0 puts this before "second", so the order is first, second, third although "second"
      // went in first.
      WinSendDlgItemMsg(dialog, kList, LM_INSERTITEM, 0, reinterpret_cast<MPARAM>("first"));
      WinSendDlgItemMsg(dialog, kList, LM_INSERTITEM, LIT_END, reinterpret_cast<MPARAM>("third"));
      WinSendDlgItemMsg(dialog, kList, LM_SELECTITEM, 2, 1);
      return 0;
    case WM_CONTROL:
      // The low half of mp1 names the control, the high half the notice.
      if ((mp1 & 0xFFFF) != kList) return 0;
      listNotices.push_back(mp1 >> 16);
      // Enter on an item ends the dialog with 100 + the selected index.
      if ((mp1 >> 16) == LN_ENTER) {
        listCount = WinSendDlgItemMsg(dialog, kList, LM_QUERYITEMCOUNT, 0, 0);
        WinDismissDlg(dialog, 100 + uint32_t(WinSendDlgItemMsg(dialog, kList, LM_QUERYSELECTION, 0, 0)));
      }
      return 0;
    default:
      return WinDefDlgProc(dialog, message, mp1, mp2);
  }
}

}  // namespace

TEST_F(WinDialogTest, AListBoxTakesItsItemsAndTellsItsSelectionAndEnter) {
  listNotices.clear();
  IString texts[3];
  int32_t selectedFirst = -2;
  runWhenIdle([&] {
    const HWND dialog = runningDialogs().front();
    auto* list = static_cast<IListBox*>(IWindow::windowWithHandle(IWindowHandle(WinWindowFromID(dialog, kList))));
    for (uint32_t i = 0; i < 3; ++i) texts[i] = list->itemText(i);
    selectedFirst = list->selection();
    // Moves the selection from index 2 to 1, so Enter ends the dialog with 100 + 1 = 101.
    list->select(1);
    pressKey(*list, IKeyboardEvent::newLine);
  });
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, listProcedure, 0, kListDialog, nullptr), 101u);
  EXPECT_EQ(texts[0], IString("first"));
  EXPECT_EQ(texts[1], IString("second"));
  EXPECT_EQ(texts[2], IString("third"));
  EXPECT_EQ(selectedFirst, 2);
  EXPECT_EQ(listCount, MRESULT(3));
  ASSERT_FALSE(listNotices.empty());
  EXPECT_NE(std::find(listNotices.begin(), listNotices.end(), MPARAM(LN_SELECT)), listNotices.end());
  EXPECT_EQ(listNotices.back(), MPARAM(LN_ENTER));
}
