/*
 * Builds a main window over a settings folder of the test's own and checks how its side pane and
 * tool bar dock, float, hide and come back, and what is stored for the next start. A test first
 * picks the doubles or the program's panes and writes any settings, then calls build(), because
 * the window takes both while it is made. After that it sends commands or events and reads the
 * geometry, the menu marks, the stored keys or the doubles' journal. Parameterised fixtures run
 * the same steps against doubles and program parts, and the last tests use the program's panes for
 * exact sizes.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "panels/ColorPallete.h"
#include "panels/SheetSel.h"
#include "panels/SideWindow.h"
#include "panels/SplitWindow.h"
#include "platform/base/IException.h"
#include "picture/Picture.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IMenu.h"
#include "tests/app/PaneDoubles.h"
#include "tests/app/ProgramFolder.h"

namespace {

// The side pane's and side frame's ids serve twice: the tests send them as commands and also look
// up the check mark or enabled state of the menu items that carry them.
constexpr uint32_t kToggleSidePane = 7808;
constexpr uint32_t kToggleToolBar = 7809;
constexpr uint32_t kToggleToolBarFrame = 7810;
constexpr uint32_t kToggleSideFrame = 7811;
constexpr uint32_t kOpenPrintPreview = 7178;
constexpr uint32_t kClosePrintPreview = 5204;

class MainWindowLayoutTest : public UiTest {
protected:
  void TearDown() override {
    // The window goes while the model, the panes and the picture it was given still exist, and
    // before the base fixture tears down.
    window.reset();
    UiTest::TearDown();
  }
  // The flag is read at each call, so it must be set before build() or placeNextWindow(). The cast
  // gives both arms of the conditional the same type.
  MainWindowPanes& madePanes() { return programPanesUsed ? programPanes() : static_cast<MainWindowPanes&>(panes); }
  // The tool list is empty, as these tests need no tools. Showing the window and handling its
  // events lets the first layout finish before a test measures anything.
  MainWindow& build() {
    window = std::make_unique<MainWindow>(&model, madePanes(), std::vector<ToolMaker>{});
    window->show();
    processEvents();
    return *window;
  }
  IWindow& split() { return window->splitWindow()->window(); }
  IWindow& side() { return window->sideWindow()->window(); }
  // The next main window's frame at (0, 0), `client` its client's size.
  void placeNextWindow(const ISize& client) {
    // The settings hold the frame's size, but the tests think in client sizes, so the difference
    // is measured on a throwaway window. If the frame were 10 wider and 50 higher than its client,
    // a wish for 1000 x 760 would be stored as 1010 x 810. The inner block ends the probe before
    // the keys are written, so what it stores of its own place cannot replace them. Within the
    // block, `client` is the probe's client and hides the parameter.
    ISize decoration;
    {
      MainWindow probe(&model, madePanes(), {});
      const ISize client = probe.clientRectFor(probe.rect()).size();
      decoration = ISize(probe.size().width() - client.width(), probe.size().height() - client.height());
    }
    IProfile settings = folder.settings();
    // The values must stand in the order of kMainWindowKeys: x, y, width, height.
    const int32_t values[4] = {0, 0, client.width() + decoration.width(), client.height() + decoration.height()};
    for (int k = 0; k < 4; ++k) settings.addOrReplaceElementWithKey(MainWindow::kMainWindowKeys[k], values[k]);
  }
  // A picture in the active document window, for the Window submenu's rule.
  void showActivePicture() {
    // The frame gets a bare pointer, so the picture is kept in the fixture, where it outlives the
    // window.
    picture = std::make_unique<Picture>(ISize(32, 24), 72, kColorMode8, false);
    auto* frame = new ImageFrame(picture.get(), &window->workArea(), ISize(100, 80), 0);
    ASSERT_TRUE(window->addFrame(frame));
    frame->activate();
  }
  // The Window submenu's item states as they are set before it shows.
  void showWindowSubmenu() {
    ISubmenu submenu(window->menuBar(), MainWindow::kWindowSubmenu);
    // The event is made by hand and dispatched to the window, so the item states are worked out
    // without a menu opening on the screen.
    IMenuEvent event(window.get(), IMenuEvent::showing, IPoint(), &submenu);
    window->dispatch(event);
  }
  // The cast throws std::bad_cast when the doubles are in use, so this and programSide() are for
  // tests with programPanesUsed set.
  SplitWindow& programSplit() { return dynamic_cast<SplitWindow&>(*window->splitWindow()); }
  SideWindow& programSide() { return dynamic_cast<SideWindow&>(*window->sideWindow()); }
  // Reads through a fresh profile of the settings file, not from the window's own values.
  int32_t stored(const char* key) { return folder.settings().integerWithKey(key); }
  long journalCount(const std::string& entry) const {
    return std::count(panes.journal.begin(), panes.journal.end(), entry);
  }
  // The tool bar sits in the frame, or in the frame's client.
  bool isInside(const IWindow& frame) const {
    // The walk starts at the tool bar's parent and climbs until the parent is null, so any depth
    // of nesting counts as inside.
    for (IWindow* w = panes.toolBar->window().parent(); w; w = w->parent())
      if (w == &frame) return true;
    return false;
  }

  ProgramFolder folder;
  AppModel model;
  PanesDouble panes;
  // Declared before the window and false by default: a test that sets nothing gets the doubles.
  bool programPanesUsed = false;
  std::unique_ptr<Picture> picture;
  std::unique_ptr<MainWindow> window;
};

// The tests of the split and side windows run with the panes' doubles,
// which report what is asked of them, and with the program's panes, which
// are seen at work.
class MainWindowPaneLayoutTest : public MainWindowLayoutTest, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    MainWindowLayoutTest::SetUp();
    // Set here, before the test body calls build(), which chooses the panes by it.
    programPanesUsed = GetParam();
  }
};

INSTANTIATE_TEST_SUITE_P(Panes, MainWindowPaneLayoutTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Program" : "Doubles");
                         });

TEST_P(MainWindowPaneLayoutTest, MovingTheMainFrameChangesOnlyTheCornerAndSizingOnlyTheSize) {
  MainWindow& window = build();
  const ISize size = window.mainWindowRect().size();
  window.moveTo(IPoint(50, 60));
  processEvents();
  // A move must leave the size alone, and the later sizing must leave the corner at (50, 60).
  EXPECT_EQ(window.mainWindowRect(), IRectangle(IPoint(50, 60), size));
  window.sizeTo(ISize(700, 500));
  processEvents();
  EXPECT_EQ(window.mainWindowRect(), IRectangle(IPoint(50, 60), ISize(700, 500)));
  // The panes follow the client.
  EXPECT_EQ(split().size(), window.clientCanvas().size());
  // The local reference hides the member, hence `this->`. The reference is dead from here on; what
  // follows reads the stored keys alone.
  this->window.reset();
  EXPECT_EQ(stored("MainWindowPositionX"), 50);
  EXPECT_EQ(stored("MainWindowPositionY"), 60);
  EXPECT_EQ(stored("MainWindowWidth"), 700);
  EXPECT_EQ(stored("MainWindowHeight"), 500);
}

TEST_P(MainWindowPaneLayoutTest, OnlyAClientCanvasWithAChildCountsItsResizeAsHandled) {
  MainWindow& window = build();
  const ISize size(640, 480);
  IResizeEvent client(&window.clientCanvas(), ISize(), size);
  // The handler is called directly, so its return value can be seen: true means the resize was
  // handled and the child was fitted to the new size.
  EXPECT_TRUE(window.windowResize(client));
  EXPECT_EQ(split().size(), size);
  // This canvas has the client's id but no child, so the id alone must not be enough for a true
  // result.
  ICanvas empty(MainWindow::kClientId, &window.workArea(), &window.workArea());
  IResizeEvent childless(&empty, ISize(), size);
  EXPECT_FALSE(window.windowResize(childless));
  IResizeEvent frame(&window, ISize(), ISize(900, 700));
  EXPECT_FALSE(window.windowResize(frame));
  IResizeEvent area(&window.workArea(), ISize(), size);
  EXPECT_FALSE(window.windowResize(area));
}

TEST_P(MainWindowPaneLayoutTest, TheSideWindowMovesOutToItsOwnFrameAndBackToWhereItWas) {
  MainWindow& window = build();
  IWindow& side = this->side();
  // Kept to compare with after docking again, when the side window must return to this very
  // rectangle.
  const IRectangle dockedRect = side.rect();
  // Building the window has already written to the journal; it is emptied so that the exact
  // comparison below sees this command's entries alone.
  panes.journal.clear();
  window.sendCommand(kToggleSideFrame);
  processEvents();
  IFrameWindow* frame = window.sideFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->id(), MainWindow::kSideFrameId);
  EXPECT_EQ(frame->parent(), nullptr);
  EXPECT_EQ(frame->owner(), &window);
  EXPECT_TRUE(frame->isVisible());
  // The first time: at (100, 100), the client 350 x 500.
  EXPECT_EQ(frame->position(), IPoint(100, 100));
  ASSERT_NE(frame->client(), nullptr);
  EXPECT_EQ(frame->client()->id(), MainWindow::kClientId);
  EXPECT_EQ(frame->client()->size(), ISize(350, 500));
  // Parent and owner both change to the frame's client, and the side window is then placed from
  // that client's own origin.
  EXPECT_EQ(side.parent(), frame->client());
  EXPECT_EQ(side.owner(), frame->client());
  EXPECT_EQ(side.rect(), IRectangle(ISize(350, 500)));
  if (programPanesUsed) {
    EXPECT_FALSE(dynamic_cast<SideWindow&>(side).isDocked());
    // With the side window gone, the work area takes the whole split window, the bar's strip
    // included.
    EXPECT_EQ(window.workArea().rect(), IRectangle(split().size()));
  } else {
    EXPECT_EQ(panes.journal, (Journal{"side window undocked", "split window undocked"}));
  }
  EXPECT_EQ(window.sideFrameIn(), 0);
  EXPECT_EQ(stored("SideFrameIn"), 0);
  EXPECT_EQ(window.sideFrameRect(), frame->rect());

  // The frame's moves and sizes are followed; the side window fills it.
  frame->moveTo(IPoint(220, 180));
  processEvents();
  EXPECT_EQ(window.sideFrameRect().bottomLeft(), IPoint(220, 180));
  frame->sizeTo(ISize(300, 450));
  processEvents();
  // The corners are 220 + 300 = 520 and 180 + 450 = 630: sizing kept the lower left corner that
  // the move had set.
  EXPECT_EQ(window.sideFrameRect(), IRectangle(220, 180, 520, 630));
  EXPECT_EQ(side.size(), frame->client()->size());

  panes.journal.clear();
  window.sendCommand(kToggleSideFrame);
  processEvents();
  EXPECT_EQ(window.sideFrame(), nullptr);
  EXPECT_EQ(side.parent(), &split());
  EXPECT_EQ(side.owner(), &split());
  // The order among the siblings has to be restored as well as the parent.
  EXPECT_EQ(side.siblingAbove(), &window.workArea());
  if (programPanesUsed) {
    // Back where it was, the frame's resizes no longer followed.
    EXPECT_TRUE(dynamic_cast<SideWindow&>(side).isDocked());
    EXPECT_EQ(side.rect(), dockedRect);
    // The work area ends where the bar begins. With the side window at x = 650 and a bar of 10, it
    // is 640 wide.
    EXPECT_EQ(window.workArea().rect(), IRectangle(ISize(dockedRect.minX() - SplitWindow::kBarWidth, split().size().height())));
  } else {
    EXPECT_EQ(panes.journal, (Journal{"side window docked", "split window docked"}));
  }
  EXPECT_EQ(window.sideFrameIn(), 1);
  EXPECT_EQ(stored("SideFrameIn"), 1);
  // The floating place is stored although the side window is docked again, so that it can be used
  // the next time it moves out.
  EXPECT_EQ(stored("SideFramePositionX"), 220);
  EXPECT_EQ(stored("SideFramePositionY"), 180);
  EXPECT_EQ(stored("SideFrameWidth"), 300);
  EXPECT_EQ(stored("SideFrameHeight"), 450);

  // Out again, it goes where it was last, and fills the frame there.
  window.sendCommand(kToggleSideFrame);
  ASSERT_NE(window.sideFrame(), nullptr);
  EXPECT_EQ(window.sideFrame()->rect(), IRectangle(220, 180, 520, 630));
  EXPECT_EQ(side.rect(), IRectangle(window.sideFrame()->client()->size()));
}

// The settings cannot be written: the side window still docks, its keys
// held in memory, and nothing is raised then or at the exit.
TEST_P(MainWindowPaneLayoutTest, UnwritableSettingsLeaveTheSideWindowDocking) {
  MainWindow& window = build();
  window.toggleSideFrame();
  ASSERT_NE(window.sideFrame(), nullptr);
  const std::string file = folder.settingsFile();
  // A folder in the place of the settings file makes writing fail whatever rights the user has;
  // taking away write permission would not stop a superuser.
  ASSERT_EQ(std::remove(file.c_str()), 0);
  ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
  EXPECT_NO_THROW(window.toggleSideFrame());
  EXPECT_EQ(window.sideFrame(), nullptr);
  EXPECT_EQ(window.sideFrameIn(), 1);
  EXPECT_EQ(side().parent(), &split());
  // The exit is the second time the keys are written, so a failure raised in the destructor would
  // be noted by now and found by the next line.
  this->window.reset();
  EXPECT_FALSE(AppModel::takeDestructionFailure());
  EXPECT_TRUE(IProfile::heldInMemory(IString(file.c_str())));
  // rmdir refuses a folder that has anything in it, so success also shows that no stray file was
  // written there.
  EXPECT_EQ(rmdir(file.c_str()), 0) << "the folder is left empty";
  // The held values belong to the process, not to this fixture, so they are dropped before another
  // test runs.
  IProfile::forgetHeldFilesForTesting();
}

// The tests of the tool bar run with the doubles of the tool bar and its
// frame, and with the program's own.
class MainWindowToolBarLayoutTest : public MainWindowLayoutTest, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    MainWindowLayoutTest::SetUp();
    // The choice has to be made before build(), when the window asks the panes for its tool bar.
    panes.realToolBar = GetParam();
  }
};

INSTANTIATE_TEST_SUITE_P(ToolBars, MainWindowToolBarLayoutTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "ProgramToolBar" : "Doubles");
                         });

TEST_P(MainWindowToolBarLayoutTest, TheToolBarFrameIsMadeOnceAndReused) {
  MainWindow& window = build();
  // One reference serves the whole test, because the tool bar is moved between parents and not
  // made anew.
  IWindow& bar = panes.toolBar->window();
  ASSERT_TRUE(window.isAnExtension(&bar));
  // The status is 1 while the tool bar is docked and 0 while it is in its own frame.
  EXPECT_EQ(window.toolBarStatus(), 1);
  EXPECT_EQ(window.toolBarFrame(), nullptr);

  window.sendCommand(kToggleToolBarFrame);
  ASSERT_NE(window.toolBarFrame(), nullptr);
  IWindow& frame = window.toolBarFrame()->window();
  EXPECT_FALSE(window.isAnExtension(&bar));
  EXPECT_TRUE(isInside(frame));
  // In its frame the tool bar has its own size in both directions. Docked, further down, just the
  // width is compared.
  EXPECT_EQ(bar.size(), panes.toolBar->ownSize());
  EXPECT_TRUE(frame.isVisible());
  EXPECT_EQ(window.toolBarStatus(), 0);

  window.sendCommand(kToggleToolBarFrame);
  EXPECT_TRUE(window.isAnExtension(&bar));
  EXPECT_EQ(bar.parent(), &window);
  EXPECT_EQ(bar.owner(), &window);
  EXPECT_EQ(bar.size().width(), panes.toolBar->ownSize().width());
  // Docking hides the frame without destroying it, which is why the address can be compared
  // afterwards.
  EXPECT_FALSE(frame.isVisible());
  EXPECT_EQ(window.toolBarStatus(), 1);
  EXPECT_EQ(&window.toolBarFrame()->window(), &frame);
  window.sendCommand(kToggleToolBarFrame);
  EXPECT_EQ(&window.toolBarFrame()->window(), &frame);
  EXPECT_EQ(journalCount("make tool bar frame"), 1);
}

// With "ToolBarStatus" 0 the tool bar starts in its frame, shown with the
// main window.
TEST_P(MainWindowToolBarLayoutTest, AToolBarStatusOfZeroStartsTheToolBarInItsFrame) {
  // Written before build(), since the window reads the key as it starts.
  folder.settings().addOrReplaceElementWithKey("ToolBarStatus", 0);
  MainWindow& window = build();
  ASSERT_NE(window.toolBarFrame(), nullptr);
  EXPECT_FALSE(window.isAnExtension(&panes.toolBar->window()));
  EXPECT_TRUE(isInside(window.toolBarFrame()->window()));
  EXPECT_TRUE(window.toolBarFrame()->window().isVisible());
  window.sendCommand(kToggleToolBarFrame);
  EXPECT_TRUE(window.isAnExtension(&panes.toolBar->window()));
  EXPECT_EQ(journalCount("make tool bar frame"), 1);
}

TEST_P(MainWindowToolBarLayoutTest, TheToolBarCommandHidesAndShowsTheToolBarWhereverItIs) {
  MainWindow& window = build();
  IWindow& bar = panes.toolBar->window();
  IMenuBar& menu = window.menuBar();
  window.sendCommand(kToggleToolBar);
  EXPECT_FALSE(window.isAnExtension(&bar));
  // A docked tool bar is hidden by giving it the object window as parent, which takes it off the
  // screen while it lives on.
  EXPECT_EQ(bar.parent(), IWindow::objectWindow());
  EXPECT_FALSE(menu.isItemChecked(MainWindow::kToolBarItem));
  // Hidden, it does not move to a frame of its own.
  window.sendCommand(kToggleToolBarFrame);
  EXPECT_EQ(window.toolBarFrame(), nullptr);
  window.sendCommand(kToggleToolBar);
  EXPECT_TRUE(window.isAnExtension(&bar));
  EXPECT_EQ(bar.parent(), &window);
  EXPECT_TRUE(menu.isItemChecked(MainWindow::kToolBarItem));

  window.sendCommand(kToggleToolBarFrame);
  IWindow& frame = window.toolBarFrame()->window();
  window.sendCommand(kToggleToolBar);
  EXPECT_FALSE(frame.isVisible());
  // In its own frame the tool bar stays where it is and the frame alone is hidden, unlike the
  // docked case above.
  EXPECT_TRUE(isInside(frame));
  EXPECT_FALSE(menu.isItemChecked(MainWindow::kToolBarItem));
  window.sendCommand(kToggleToolBar);
  EXPECT_TRUE(frame.isVisible());
  EXPECT_TRUE(menu.isItemChecked(MainWindow::kToolBarItem));
  // Closed by its close box, the next command shows it.
  frame.hide();
  // The frame was hidden without the command, so the command must go by whether the frame is
  // visible now. A remembered "shown" would make it hide the frame again.
  window.sendCommand(kToggleToolBar);
  EXPECT_TRUE(frame.isVisible());
}

// The print preview takes the tool bar away and gives it back as it was:
// docked or in its frame, shown or hidden, the client as wide as before.
TEST_P(MainWindowToolBarLayoutTest, ThePrintPreviewGivesTheToolBarBackAsItWas) {
  MainWindow& window = build();
  showActivePicture();
  IWindow& bar = panes.toolBar->window();
  struct Case {
    bool inFrame;
    bool shown;
  } const cases[] = {{false, true}, {false, false}, {true, false}, {true, true}};
  // The cases share one window, each starting from what the last one left. After {false, false}
  // the tool bar is docked and hidden, so for {true, false} it is shown, moved to its frame and
  // hidden again.
  for (const Case& c : cases) {
    // Only a shown tool bar moves between the main frame and its own.
    if (!window.menuBar().isItemChecked(MainWindow::kToolBarItem)) window.sendCommand(kToggleToolBar);
    if ((window.toolBarStatus() == 0) != c.inFrame) window.sendCommand(kToggleToolBarFrame);
    if (!c.shown) window.sendCommand(kToggleToolBar);
    // Being shown means two things: a visible frame when the tool bar floats, and being an
    // extension of the main window when it is docked.
    const auto shown = [&] { return c.inFrame ? window.toolBarFrame()->window().isVisible() : window.isAnExtension(&bar); };
    ASSERT_EQ(shown(), c.shown) << c.inFrame;
    processEvents();
    // Taken after the events are handled, so that it is the settled size the preview has to give
    // back.
    const ISize client = window.clientCanvas().size();
    window.sendCommand(kOpenPrintPreview);
    ASSERT_TRUE(window.printPreviewShown());
    EXPECT_FALSE(window.isAnExtension(&bar)) << c.inFrame << c.shown;
    window.sendCommand(kClosePrintPreview);
    processEvents();
    EXPECT_EQ(shown(), c.shown) << c.inFrame << c.shown;
    // A tool bar in its own frame is not an extension whether shown or hidden, so just the docked
    // and shown case expects true.
    EXPECT_EQ(window.isAnExtension(&bar), !c.inFrame && c.shown) << c.inFrame << c.shown;
    EXPECT_EQ(window.menuBar().isItemChecked(MainWindow::kToolBarItem), c.shown) << c.inFrame << c.shown;
    EXPECT_EQ(window.clientCanvas().size(), client) << c.inFrame << c.shown;
  }
}

// ---------------------------------------------------------------- the program's side pane

TEST_F(MainWindowLayoutTest, TheDockedSidePaneShowsTheLayerListUnderThePalette) {
  programPanesUsed = true;
  // 760 is above the 720 that the palette needs, so the three panes are open.
  placeNextWindow(ISize(1000, 760));
  MainWindow& window = build();
  ASSERT_EQ(window.clientCanvas().size(), ISize(1000, 760));
  SideWindow& side = programSide();
  EXPECT_EQ(side.paneFlags(), (SideWindowPane::PaneFlags{1, 1, 1}));
  // The side window takes the right 350 of 1000, from x = 650, and the bar the 10 before it, which
  // leaves the work area 640.
  EXPECT_EQ(side.rect(), IRectangle(650, 0, 1000, 760));
  EXPECT_EQ(window.workArea().rect(), IRectangle(0, 0, 640, 760));
  // Top down: the brush header and the brush window, the palette header and
  // the palette, the layer list's header and the list taking the rest.
  EXPECT_EQ(side.header(SideWindow::brushPane).rect(), IRectangle(0, 740, 350, 760));
  ASSERT_NE(side.pane(SideWindow::brushPane), nullptr);
  EXPECT_EQ(side.pane(SideWindow::brushPane)->rect(), IRectangle(0, 520, 350, 740));
  EXPECT_EQ(side.header(SideWindow::palettePane).rect(), IRectangle(0, 500, 350, 520));
  ASSERT_NE(side.pane(SideWindow::palettePane), nullptr);
  EXPECT_EQ(side.pane(SideWindow::palettePane)->rect(), IRectangle(0, 280, 350, 500));
  EXPECT_EQ(side.header(SideWindow::layerListPane).rect(), IRectangle(0, 260, 350, 280));
  ASSERT_NE(side.pane(SideWindow::layerListPane), nullptr);
  EXPECT_EQ(side.pane(SideWindow::layerListPane)->rect(), IRectangle(0, 0, 350, 260));
  // The sample palette of the program folder.
  auto& palette = dynamic_cast<ColorPallete&>(*side.pane(SideWindow::palettePane));
  EXPECT_EQ(palette.palleteName(), "sample");
  EXPECT_EQ(palette.colors()[31], (PixelColor{255, 255, 255, 255}));
  EXPECT_NE(palette.colors()[96], palette.colors()[97]);
  showActivePicture();
  processEvents();
  // The picture saved here is compared with nothing; the expectations above decide the test.
  grabToPng(window, "MainWindowSidePane");
}

// The client heights at which the side window starts with fewer panes: the
// brush window from 500 pixels, the palette from 720; the layer list
// always, taking what is left.
TEST_F(MainWindowLayoutTest, TheProgramsSideWindowStartsWithThePanesItsHeightHolds) {
  struct Case {
    int32_t clientHeight;
    int32_t brushWindow;
    int32_t palette;
    int32_t layerListHeight;
  };
  programPanesUsed = true;
  // The three headers stay when their panes are closed, taking 60. So 719 leaves 719 - 60 - 220 =
  // 439, 720 leaves 720 - 60 - 440 = 220, 500 leaves 220, and 499 with neither pane leaves 439.
  for (const Case& c : {Case{719, 1, 0, 439}, Case{720, 1, 1, 220}, Case{500, 1, 0, 220}, Case{499, 0, 0, 439}}) {
    placeNextWindow(ISize(900, c.clientHeight));
    build();
    EXPECT_EQ(programSide().paneFlags(), (SideWindowPane::PaneFlags{c.brushWindow, c.palette, 1})) << c.clientHeight;
    EXPECT_EQ(programSide().pane(SideWindow::layerListPane)->size().height(), c.layerListHeight) << c.clientHeight;
    // The old window must be gone before the next round writes its settings, because a closing
    // window stores its own place under the same keys.
    window.reset();
  }
}

TEST_F(MainWindowLayoutTest, TheSidePaneCommandCollapsesAndExpandsAndTheWindowMenuFollows) {
  programPanesUsed = true;
  MainWindow& window = build();
  showActivePicture();
  SplitWindow& split = programSplit();
  const int32_t open = split.barPosition();
  const int32_t width = split.size().width();
  ASSERT_EQ(open, width - MainWindow::kSideWindowWidth);
  IMenu& menu = window.menuBar();
  showWindowSubmenu();
  EXPECT_TRUE(menu.isItemChecked(kToggleSidePane));
  EXPECT_TRUE(menu.isItemEnabled(kToggleSideFrame));

  window.sendCommand(kToggleSidePane);
  EXPECT_FALSE(split.isSplit());
  // The position is the bar's left edge, so a collapsed split still shows the bar at the far right
  // and the work area ends there.
  EXPECT_EQ(split.barPosition(), width - SplitWindow::kBarWidth);
  EXPECT_EQ(window.workArea().size().width(), width - SplitWindow::kBarWidth);
  // Read before the submenu is shown again: the command itself must update the mark. The next
  // check shows that the showing rule agrees.
  EXPECT_FALSE(menu.isItemChecked(kToggleSidePane));
  showWindowSubmenu();
  EXPECT_FALSE(menu.isItemChecked(kToggleSidePane));
  // A collapsed side pane cannot be moved out to a frame, so that item is disabled until the pane
  // is open.
  EXPECT_FALSE(menu.isItemEnabled(kToggleSideFrame));

  window.sendCommand(kToggleSidePane);
  EXPECT_TRUE(split.isSplit());
  EXPECT_EQ(split.barPosition(), open);
  showWindowSubmenu();
  EXPECT_TRUE(menu.isItemChecked(kToggleSidePane));

  // A bar dragged to the right edge also reads as collapsed.
  split.setSplitPosition(width);
  showWindowSubmenu();
  EXPECT_FALSE(menu.isItemChecked(kToggleSidePane));
  window.sendCommand(kToggleSidePane);
  EXPECT_EQ(split.barPosition(), open);

  // In its own frame the command hides and shows the frame.
  window.sendCommand(kToggleSideFrame);
  ASSERT_NE(window.sideFrame(), nullptr);
  window.sendCommand(kToggleSidePane);
  EXPECT_FALSE(window.sideFrame()->isVisible());
  showWindowSubmenu();
  EXPECT_FALSE(menu.isItemChecked(kToggleSidePane));
  // Hiding the frame has the same effect on the menu as collapsing the pane: no check mark, and
  // the frame item disabled.
  EXPECT_FALSE(menu.isItemEnabled(kToggleSideFrame));
  window.sendCommand(kToggleSidePane);
  EXPECT_TRUE(window.sideFrame()->isVisible());
  showWindowSubmenu();
  EXPECT_TRUE(menu.isItemChecked(kToggleSidePane));
  EXPECT_TRUE(split.isSplit()) << "the split window is left alone meanwhile";
}

TEST_F(MainWindowLayoutTest, MinimiseAndRestoreGiveTheProgramsSideWindowItsPanesBack) {
  programPanesUsed = true;
  placeNextWindow(ISize(900, 760));
  MainWindow& window = build();
  SideWindow& side = programSide();
  ASSERT_EQ(side.paneFlags(), (SideWindowPane::PaneFlags{1, 1, 1}));
  window.sendSystemCommand(SC_MINIMIZE);
  processEvents();
  // What a small frame does to the side window meanwhile.
  side.fitToHeight(300);
  EXPECT_EQ(side.paneFlags(), (SideWindowPane::PaneFlags{0, 0, 1}));
  window.sendSystemCommand(SC_RESTORE);
  processEvents();
  // Restoring must bring back the panes from before the minimise, not the {0, 0, 1} left by
  // fitToHeight.
  EXPECT_EQ(side.paneFlags(), (SideWindowPane::PaneFlags{1, 1, 1}));
  EXPECT_TRUE(side.pane(SideWindow::palettePane)->isVisible());
  // The list's height is checked against the side window's own rule for its present height, so the
  // reopened panes have really taken their room back.
  EXPECT_EQ(side.pane(SideWindow::layerListPane)->size().height(), side.layerListHeight(side.size().height()));
}

}  // namespace
