// The program's filter plug-ins run from the main window's filter submenu,
// as the user runs them: the program's own main window, the job on its own
// thread, the plug-in's dialog answered, the result committed and undone.
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "imagestore/Sheet.h"
#include "picture/FilterPlugIn.h"
#include "picture/Picture.h"
#include "platform/testing/MenuTest.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/WinDialog.h"
#include "tests/app/ProgramFolder.h"

namespace {

using Pixels = std::vector<std::vector<uint32_t>>;  // every sheet's words, bottom first

// The picture is a member and is handed to the window by pointer, so teardown has an order to
// keep: jobs end first, then the window goes, and the picture and model go last with the fixture.
class MainWindowFiltersTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    // The filter table is not part of the fixture, so a second test in the same process finds it
    // filled and skips the loading.
    if (filterTable().count() == 0) FilterPlugIn::loadPlugIn();
    window = std::make_unique<MainWindow>(&model);
  }
  void TearDown() override {
    // A test that stops early may leave a job working on the picture, so the wait comes before the
    // window is destroyed.
    picture.waitForJobs();
    window.reset();
    UiTest::TearDown();
  }

  // The filter item whose text is `menuText`; 0 when none.
  static uint32_t filterCommand(const char* menuText) {
    // The first match wins. The 0 for no match is what runFromMenu refuses at its start.
    for (std::size_t i = 0; i < filterTable().count(); ++i)
      if (filterTable().at(i)->menuText() == IString(menuText)) return uint32_t(filterTable().at(i)->commandId());
    return 0;
  }
  // Three linked sheets of distinct pixels, the middle one current, shown
  // in the active frame.
  void showLinkedSheets() {
    for (int i = 0; i < 2; ++i) picture.newSheet(nullptr, kRasterSheet, 1);
    // Red reaches at most 2 * 30 + 5 * 5 = 85 and green 8 * 4 = 32, while blue is 200, 160 or 120
    // by sheet. No channel leaves its byte, and blue is the largest channel of each pixel.
    for (uint32_t s = 0; s < 3; ++s) {
      Sheet* sheet = picture.getSheetAtIndex(s);
      for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
          sheet->setPixelValue(IPoint(x, y), rgba(uint32_t(30 * s + 5 * x), uint32_t(8 * y), 200 - 40 * s, 255));
      picture.setLinked(sheet, true);
    }
    picture.setCurrentSheet(picture.getSheetAtIndex(1));
    window->createImageFrame(&picture)->activate();
  }
  // Rows follow one another from y = 0, so pixel (x, y) of a sheet is at y * kWidth + x.
  Pixels pixels() {
    Pixels out;
    for (uint32_t s = 0; s < picture.sheetCount(); ++s) {
      out.emplace_back();
      for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) out.back().push_back(picture.getSheetAtIndex(s)->getPixelValue(IPoint(x, y)));
    }
    return out;
  }
  // Nothing is masked: a channel above 255 would spill into its neighbour. rgba(60, 16, 120, 255)
  // gives 0xFF3C1078.
  static uint32_t rgba(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    return alpha << 24 | red << 16 | green << 8 | blue;
  }
  // Chooses the filter's item, waits for its dialog, lets `answer` act on
  // it and waits until the job is done.
  void runFromMenu(uint32_t command, const std::function<void(HWND dialog)>& answer) {
    // A failed ASSERT leaves this helper alone; the calling test goes on with its own
    // expectations.
    ASSERT_NE(command, 0u);
    const std::vector<uint32_t> items = window->menuBar().itemIds(MainWindow::kFilterSubmenu);
    ASSERT_NE(std::find(items.begin(), items.end(), command), items.end());
    chooseMenuItem(window->menuBar(), command);
    dispatchPostedMessages();
    HWND dialog = 0;
    // Events are handled between the looks, so the dialog can come up on this thread. There is no
    // time limit, so the helper suits filters that open a dialog.
    while (!dialog) {
      processEvents();
      const std::vector<HWND> open = runningDialogs();
      // A dialog that is running but not yet visible is passed over until a later round.
      if (!open.empty() && dialogFrame(open.back())->isVisible()) dialog = open.back();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    answer(dialog);
    // The wait comes before the last dispatch, so messages posted while the job ran are handled
    // before the caller looks at the pixels.
    picture.waitForJobs();
    dispatchPostedMessages();
  }
  // The callers cast the result statically, so the id must belong to a control of the type they
  // name.
  static IWindow* control(HWND dialog, uint32_t id) {
    return IWindow::windowWithHandle(IWindowHandle(WinWindowFromID(dialog, id)));
  }

  static constexpr int32_t kWidth = 6, kHeight = 5;
  ProgramFolder folder;
  AppModel model;
  Picture picture{ISize(kWidth, kHeight), 72, kColorMode8, false};
  std::unique_ptr<MainWindow> window;
};

}  // namespace

TEST_F(MainWindowFiltersTest, SepiaFromTheMenuFiltersEveryLinkedSheetInOneUndoStep) {
  showLinkedSheets();
  const Pixels before = pixels();
  runFromMenu(filterCommand("Sepia"), [](HWND dialog) {
    EXPECT_EQ(dialogFrame(dialog)->text(), IString("セピア"));
    static_cast<IPushButton*>(control(dialog, 1))->click();
  });
  Pixels expected = before;
  // The expected words are worked out here from the largest channel, with integer division that
  // cuts off. The first pixel of sheet 0 is (0, 0, 200), so v = 200 and the result is (196, 164,
  // 121), its alpha kept.
  for (auto& sheet : expected)
    for (uint32_t& word : sheet) {
      const uint32_t v = std::max({(word >> 16) & 255, (word >> 8) & 255, word & 255});
      word = rgba(v * 250 / 255, v * 210 / 255, v * 155 / 255, word >> 24);
    }
  EXPECT_EQ(pixels(), expected);
  EXPECT_EQ(picture.currentSheet(), picture.getSheetAtIndex(1));
  EXPECT_TRUE(picture.isModified());
  EXPECT_TRUE(window->isEnabled());
  chooseMenuItem(window->menuBar(), 7201);
  dispatchPostedMessages();
  EXPECT_EQ(pixels(), before) << "one undo puts all three sheets back";
}

TEST_F(MainWindowFiltersTest, ASwirlFromTheMenuIsAppliedCommittedAndUndone) {
  showLinkedSheets();
  const Pixels before = pixels();
  runFromMenu(filterCommand("Swirl"), [](HWND dialog) {
    EXPECT_EQ(dialogFrame(dialog)->text(), IString("Swirl"));
    static_cast<INumericSpinButton*>(control(dialog, 121))->spinTo(100);
    static_cast<IPushButton*>(control(dialog, 112))->click();
    static_cast<IPushButton*>(control(dialog, 1))->click();
  });
  // The swirl is not recomputed here. Each linked sheet must differ somewhere, while the centre,
  // word 2 * 6 + 3 = 15, must stay.
  const Pixels swirled = pixels();
  for (uint32_t s = 0; s < 3; ++s) {
    EXPECT_NE(swirled[s], before[s]) << "sheet " << s;
    // The centre (3, 2) samples itself.
    EXPECT_EQ(swirled[s][2 * kWidth + 3], before[s][2 * kWidth + 3]) << "sheet " << s;
  }
  // A count of 1 also shows that building the sheets in showLinkedSheets left no undo step of its
  // own.
  EXPECT_EQ(picture.undoHistory()->undoCount(), 1);
  chooseMenuItem(window->menuBar(), 7201);
  dispatchPostedMessages();
  EXPECT_EQ(pixels(), before);
}
