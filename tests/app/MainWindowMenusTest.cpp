/*
 * Tests the menus of a main window: the recent-files items, the menu bar that goes with the kind
 * of sheet shown, the window list, the Sheet or Group submenu, and the item states set when a
 * submenu is about to show. The fixture builds one StatesWindow on an AppModel for each test, and
 * its helpers make pictures, put them in active frames and send the showing event. The state tests
 * are tables of cases that go through expectRules, which primes the items, sends the event and
 * compares. The fixture owns the pictures while their frames only point to them, so the window has
 * to be destroyed before the pictures.
 */
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "imagestore/Clipboard.h"
#include "imagestore/PathSheet.h"
#include "imagestore/Sheet.h"
#include "paths/MakePathTool.h"
#include "picture/Picture.h"
#include "platform/testing/MenuTest.h"
#include "platform/testing/UiTest.h"
#include "tests/app/ProgramFolder.h"

namespace {

// A main window whose scanner library and printer list the test chooses.
class StatesWindow : public MainWindow {
public:
  using MainWindow::MainWindow;
  // These two overrides answer from the fields below, so the scanner and print items do not depend
  // on the machine that runs the test.
  bool twainLoaded() const override { return twain; }
  std::size_t printerCount() const override { return printers; }
  // A test may change both fields while the window is open; the states worked out at the next
  // showing event must follow the new values.
  bool twain = false;
  std::size_t printers = 0;
};

// What a rule does to an item: disables it, enables it, or leaves it.
enum Rule { off, on, kept };
// One rule shared by a group of item ids. A list of these describes the states expected in one
// submenu after its showing event.
struct ItemRules {
  std::vector<uint32_t> ids;
  Rule rule;
};

class MainWindowMenusTest : public UiTest {
protected:
  // The window is made after the base SetUp and dropped before the base TearDown, so it lives only
  // while the base fixture is set up.
  void SetUp() override {
    UiTest::SetUp();
    window = std::make_unique<StatesWindow>(&model);
  }
  // The order matters: the window's frames were given raw pointers to the pictures, so the window
  // goes before the pictures are freed.
  void TearDown() override {
    window.reset();
    pictures.clear();
    UiTest::TearDown();
  }
  // The File submenu's recent-files items, in menu order, as id and text.
  std::vector<std::pair<uint32_t, std::string>> historyItems() {
    std::vector<std::pair<uint32_t, std::string>> items;
    // Ids 7191 to 7195 are the five slots for recent files. Other items of the submenu are
    // skipped, and the result keeps the menu's order, in which the highest id comes first.
    for (uint32_t id : window->menuBar().itemIds(MainWindow::kFileSubmenu))
      if (id >= 7191 && id <= 7195) items.push_back({id, window->menuBar().itemText(id).c_str()});
    return items;
  }
  // The fixture keeps the picture until TearDown, so a test may hold the raw pointer. The picture
  // has no frame yet: a test passes it to switchPicture, to showActive or to a frame of its own.
  Picture* picture(const char* name) {
    pictures.push_back(std::make_unique<Picture>(ISize(32, 24), 72, kColorMode8, false));
    pictures.back()->setName(name);
    return pictures.back().get();
  }
  std::vector<uint32_t> filterItems() { return window->menuBar().itemIds(MainWindow::kFilterSubmenu); }

  // `p` in a new frame that becomes the active one; the window owns it.
  Picture* showActive(Picture* p) {
    auto* frame = new ImageFrame(p, &window->workArea(), ISize(100, 80), 0);
    // A fatal ASSERT returns without a value and so compiles only in functions returning void.
    // This one returns the picture, hence EXPECT.
    EXPECT_TRUE(window->addFrame(frame));
    frame->activate();
    return p;
  }
  // The menu event of submenu `item`, as the menu bar sends it to its owner
  // before the submenu shows.
  void showing(uint32_t item) {
    // The event is dispatched by a direct call, so the handler has finished when this returns and
    // the caller can read the item states at once.
    ISubmenu submenu(window->menuBar(), item);
    IMenuEvent event(window.get(), IMenuEvent::showing, IPoint(), &submenu);
    window->dispatch(event);
  }
  // Checks each rule twice, with every item first disabled and then
  // enabled, so that an item the rule leaves shows it.
  void expectRules(uint32_t submenu, const std::vector<ItemRules>& rules, const std::string& name) {
    IMenu& menu = window->menuBar();
    for (bool prime : {false, true}) {
      // All items are primed before the one showing event and checked only after it, so the event
      // is judged as a whole for the submenu.
      for (const ItemRules& r : rules)
        for (uint32_t id : r.ids) menu.enableItem(id, prime);
      showing(submenu);
      for (const ItemRules& r : rules)
        for (uint32_t id : r.ids)
          EXPECT_EQ(menu.isItemEnabled(id), r.rule == kept ? prime : r.rule == on)
              << name << ": item " << id << " of " << submenu << (prime ? ", enabled before" : ", disabled before");
    }
  }

  // Members are built in this order and destroyed in reverse, so the folder is there before the
  // model is made and outlives it.
  ProgramFolder folder;
  AppModel model;
  std::vector<std::unique_ptr<Picture>> pictures;
  std::unique_ptr<StatesWindow> window;
};

// ---------------------------------------------------------------- recent files

TEST_F(MainWindowMenusTest, RecentFilesKeepFiveNewestFirstAndMoveAReopenedPathToTheTop) {
  window->addHistory("/p/a.png");
  EXPECT_EQ(historyItems(), (std::vector<std::pair<uint32_t, std::string>>{{7191, "~1 /p/a.png"}}));
  // With these five, six paths have been added, one more than the list holds. The oldest, a.png,
  // drops out and the rest move down a slot, so b.png ends at 7191 and f.png at 7195.
  for (const char* path : {"/p/b.png", "/p/c.png", "/p/d.png", "/p/e.png", "/p/f.png"}) window->addHistory(path);
  // The sixth path dropped the oldest; the newest is item 7195 with mnemonic 1.
  EXPECT_EQ(historyItems(), (std::vector<std::pair<uint32_t, std::string>>{{7195, "~1 /p/f.png"},
                                                                           {7194, "~2 /p/e.png"},
                                                                           {7193, "~3 /p/d.png"},
                                                                           {7192, "~4 /p/c.png"},
                                                                           {7191, "~5 /p/b.png"}}));
  // Adding the path that is already the newest must leave texts, ids and order as they are.
  const auto before = historyItems();
  window->addHistory("/p/f.png");
  EXPECT_EQ(historyItems(), before);

  // The list is now b, c, d, e, f from oldest to newest. Adding c.png again takes it out of the
  // second place and puts it at the end, giving b, d, e, f, c, still five entries.
  window->addHistory("/p/c.png");
  const MainWindow::History& history = window->history();
  ASSERT_EQ(history.count(), 5u);
  std::vector<std::string> entries;
  // Entries count from the oldest, the reverse of the menu: entry 4 is the item at the top, 7195.
  for (uint32_t i = 0; i < history.count(); ++i) entries.push_back(history.entry(i).c_str());
  EXPECT_EQ(entries, (std::vector<std::string>{"/p/b.png", "/p/d.png", "/p/e.png", "/p/f.png", "/p/c.png"}));
  EXPECT_EQ(historyItems().front(), (std::pair<uint32_t, std::string>{7195, "~1 /p/c.png"}));
}

TEST_F(MainWindowMenusTest, PathsThatDifferInLetterCaseAreTwoEntries) {
  window->addHistory("/p/a.png");
  // Only the same text counts as a reopened path. A comparison that ignored case would move the
  // first entry and leave a count of one.
  window->addHistory("/p/A.png");
  ASSERT_EQ(window->history().count(), 2u);
  EXPECT_EQ(std::string(window->history().entry(0).c_str()), "/p/a.png");
  EXPECT_EQ(std::string(window->history().entry(1).c_str()), "/p/A.png");
}

TEST_F(MainWindowMenusTest, AnEntryBeyondTheCountRaisesTheHistoryException) {
  window->addHistory("/p/a.png");
  // Valid indexes run from 0 to the count less one, so with a single entry index 1 is the first
  // one out of range.
  EXPECT_THROW(window->history().entry(1), MainWindow::History::Exception);
  EXPECT_THROW(window->openHistoryEntry(1), MainWindow::History::Exception);
  MainWindow::History empty;
  // Moving a path that is not in the list reports false and must not add it.
  EXPECT_FALSE(empty.moveToNewest("/p/a.png"));
  EXPECT_EQ(empty.count(), 0u);
}

// ---------------------------------------------------------------- menu bars

TEST_F(MainWindowMenusTest, TheMenuBarIsReloadedOnlyWhenTheSheetKindChanges) {
  // The path is added before any picture is shown, so each bar loaded later can be checked for its
  // recent-files item, which every reload has to put back.
  window->addHistory("/p/a.png");
  Picture* first = picture("/p/one.dav");
  window->switchPicture(first);
  // The kind of the current sheet decides the bar: 6913 for a raster sheet, 6915 for a path sheet,
  // and 6912 when there is no picture.
  EXPECT_EQ(window->loadedMenuBar(), 6913u);
  EXPECT_TRUE(window->menuBar().containsItem(7191));
  const std::vector<uint32_t> filters = filterItems();
  // A marker the next load would remove shows that raster to raster keeps the bar.
  window->menuBar().addText(7999, "marker", MainWindow::kFileSubmenu);
  window->switchPicture(picture("/p/two.dav"));
  EXPECT_TRUE(window->menuBar().containsItem(7999));
  EXPECT_EQ(filterItems(), filters);

  Picture* path = picture("/p/path.dav");
  // The path sheet is made current before the window is given the picture, because the bar is
  // chosen by the sheet that is current at the switch.
  path->selectSheet(path->newSheet(nullptr, kPathSheet));
  window->switchPicture(path);
  EXPECT_EQ(window->loadedMenuBar(), 6915u);
  // The missing marker shows that the bar was loaded afresh, and the history item beside it shows
  // that the list was filled in again.
  EXPECT_FALSE(window->menuBar().containsItem(7999));
  EXPECT_TRUE(window->menuBar().containsItem(7191));
  EXPECT_FALSE(window->menuBar().containsItem(MainWindow::kFilterSubmenu));

  // The bar in between had no Filter submenu at all, so going back to a raster picture has to
  // bring the same filter items again.
  window->switchPicture(first);
  EXPECT_EQ(window->loadedMenuBar(), 6913u);
  EXPECT_EQ(filterItems(), filters);

  window->switchPicture(nullptr);
  EXPECT_EQ(window->loadedMenuBar(), 6912u);
  EXPECT_TRUE(window->menuBar().containsItem(7191));
}

TEST_F(MainWindowMenusTest, TheWindowListNamesEachFrameWithItsNumber) {
  Picture* a = picture("/p/A.dav");
  Picture* b = picture("/p/B.dav");
  window->switchPicture(a);
  std::vector<std::unique_ptr<ImageFrame>> frames;
  // Frame numbers start from 0 within each picture and the menu shows them plus one, so number 1
  // of A reads ":2" and number 0 of B reads ":1".
  for (auto [p, number] : std::vector<std::pair<Picture*, uint32_t>>{{a, 0}, {a, 1}, {b, 0}}) {
    frames.push_back(std::make_unique<ImageFrame>(p, &window->workArea(), ISize(100, 80), number));
    ASSERT_TRUE(window->addFrame(frames.back().get()));
  }
  window->updateMenuItems();
  // The second call shows that an update replaces the list; if it appended, more than three items
  // would be found below.
  window->updateMenuItems();
  std::vector<std::string> texts;
  // The range 7792 to 7801 has room for ten frames; items outside it belong to the rest of the
  // submenu.
  for (uint32_t id : window->menuBar().itemIds(MainWindow::kWindowSubmenu))
    if (id >= 7792 && id <= 7801) texts.push_back(std::to_string(id) + " " + window->menuBar().itemText(id).c_str());
  EXPECT_EQ(texts, (std::vector<std::string>{"7792 ~1 /p/A.dav:1", "7793 ~2 /p/A.dav:2", "7794 ~3 /p/B.dav:1"}));
  // The vector owns these frames, so the window must let go of them before they are destroyed at
  // the end of the test.
  for (auto& frame : frames) window->removeFrame(frame.get());
}

TEST_F(MainWindowMenusTest, TheSheetSubmenuStaysWithoutAnActivePicture) {
  // switchPicture loads the picture's bar but makes no frame, so there is still no active picture.
  window->switchPicture(picture("/p/one.dav"));
  const std::string text = window->menuBar().itemText(7680).c_str();
  const std::vector<uint32_t> items = window->menuBar().itemIds(7680);
  // With an active picture this value would turn the submenu into "~Group", as the next test
  // shows.
  window->setSheetSubmenu(2);
  EXPECT_EQ(std::string(window->menuBar().itemText(7680).c_str()), text);
  EXPECT_EQ(window->menuBar().itemIds(7680), items);
}

TEST_F(MainWindowMenusTest, TheSheetSubmenuFollowsTheRowKindOfTheActivePicture) {
  Picture* a = picture("/p/A.dav");
  window->switchPicture(a);
  ImageFrame frame(a, &window->workArea(), ISize(100, 80), 0);
  ASSERT_TRUE(window->addFrame(&frame));
  frame.activate();
  ASSERT_EQ(window->activePicture(), a);
  const std::vector<uint32_t> sheetItems = window->menuBar().itemIds(7680);
  // Values 2 and 3 both give the Group items and 1 goes back to the Sheet items. The submenu keeps
  // its id, 7680, while its text and contents change.
  window->setSheetSubmenu(2);
  EXPECT_EQ(std::string(window->menuBar().itemText(7680).c_str()), "~Group");
  const std::vector<uint32_t> groupItems = window->menuBar().itemIds(7680);
  EXPECT_NE(groupItems, sheetItems);
  window->setSheetSubmenu(3);
  EXPECT_EQ(window->menuBar().itemIds(7680), groupItems);
  window->setSheetSubmenu(1);
  EXPECT_EQ(std::string(window->menuBar().itemText(7680).c_str()), "~Sheet");
  EXPECT_EQ(window->menuBar().itemIds(7680), sheetItems);
  // The frame is a local variable, so it is taken out of the window before it goes out of scope.
  window->removeFrame(&frame);
}

TEST_F(MainWindowMenusTest, TheWindowMenuOfAMaximisedFrameOffersRestoreButNotMaximise) {
  Picture* a = picture("/p/A.dav");
  window->switchPicture(a);
  ImageFrame frame(a, &window->workArea(), ISize(100, 80), 0);
  ASSERT_TRUE(window->addFrame(&frame));
  // Fills the window list. Its first item, 7792, is this frame's and must be checked at the end
  // because the frame is active.
  window->updateMenuItems();
  frame.activate();
  frame.maximize();
  processEvents();
  ASSERT_TRUE(frame.maximized());
  // Disabled by hand, so that finding it enabled below proves that the showing event did it.
  window->menuBar().disableItem(7814);
  showing(MainWindow::kWindowSubmenu);
  IMenu& menu = window->menuBar();
  EXPECT_TRUE(menu.isItemEnabled(7814));
  EXPECT_FALSE(menu.isItemEnabled(7816));
  EXPECT_TRUE(menu.isItemEnabled(7815));
  EXPECT_TRUE(menu.isItemChecked(7792));
  window->removeFrame(&frame);
}

// ---------------------------------------------------------------- item states

TEST_F(MainWindowMenusTest, FileItemsFollowTheFileTheScannerAndThePrinters) {
  Picture* a = showActive(picture("/p/A.dav"));
  ASSERT_EQ(window->loadedMenuBar(), 6913u);
  // Each condition is met alone and then all together, so an item tied to the wrong condition
  // shows up. With only a printer present, for example, 7177 to 7179 are on while 7173 and 7186
  // stay off.
  const struct {
    bool hasFile, twain;
    std::size_t printers;
  } cases[] = {{false, false, 0}, {true, false, 0}, {false, true, 0}, {false, false, 1}, {true, true, 2}};
  for (const auto& c : cases) {
    // The same frame stays active through all cases. Changing the flags has to be enough, since
    // the states are worked out at each showing.
    a->setHasFileName(c.hasFile);
    window->twain = c.twain;
    window->printers = c.printers;
    const Rule print = c.printers > 0 ? on : off;
    expectRules(7168,
                {{{7171, 7172, 7182}, on},
                 {{7186}, c.hasFile ? on : off},
                 {{7173}, c.twain ? on : off},
                 {{7177, 7178, 7179}, print},
                 {{7169, 7170, 7185}, kept}},
                "file " + std::to_string(c.hasFile) + std::to_string(c.twain) + std::to_string(c.printers));
  }
}

TEST_F(MainWindowMenusTest, RasterItemsFollowTheSelectionItsTransformTheMaskAndTheTool) {
  const std::vector<uint32_t> image = {7233, 7234, 7235, 7236, 7237, 7238, 7239, 7240, 7241,
                                       7242, 7243, 7244, 7245, 7246, 7253, 7255, 7256, 7257};
  const std::vector<uint32_t> selectionItems = {7714, 7716, 7717, 7724, 7723};
  const std::vector<uint32_t> copyCut = {7203, 7204, 7207};
  // Each row gives the conditions and then the rule expected for each group of items. The
  // "transform" row has a selection and a filled clipboard, just like the "clipboard" row, yet
  // copy and paste are off there: a running transform overrides both.
  const struct {
    const char* name;
    bool selection, transform, mask, pathTool, clipboard;
    Rule copyCut, paste, clear, image, select, selectionItems, channels;
  } cases[] = {
      {"nothing", false, false, false, false, false, off, off, on, on, on, off, on},
      {"selection", true, false, false, false, false, on, off, on, on, on, on, on},
      {"clipboard", true, false, false, false, true, on, on, on, on, on, on, on},
      {"transform", true, true, false, false, true, off, off, on, off, kept, kept, off},
      {"mask edit", true, false, true, false, true, off, on, on, off, kept, kept, off},
      {"path tool", true, false, false, true, false, off, off, off, on, on, on, on},
  };
  for (const auto& c : cases) {
    // The clipboard belongs to the model and not to a picture, so it is emptied for each case.
    // Otherwise the copy made in one case could enable paste in the next.
    theAppModel->clipboard().clear();
    Picture* p = showActive(picture("/p/A.dav"));
    // These steps build on each other: the selection exists before it is copied or transformed,
    // and the copy is made before the transform, during which the copy item is off.
    if (c.selection) p->selectAll();
    if (c.clipboard) p->copy();
    if (c.transform) p->beginTransform(true);
    if (c.mask) p->setSelectionMode(true);
    window->selectTool(c.pathTool ? MakePathTool::kToolId : MainWindow::kBrushToolId);
    ASSERT_EQ(window->activePicture(), p);
    expectRules(7200, {{copyCut, c.copyCut}, {{7205}, c.paste}, {{7206}, c.clear}, {{7202}, kept}}, c.name);
    expectRules(7232, {{image, c.image}}, c.name);
    expectRules(7712, {{{7713, 7718}, c.select}, {selectionItems, c.selectionItems}, {{7725}, c.channels}},
                c.name);
  }
  window->selectTool(MainWindow::kBrushToolId);
  theAppModel->clipboard().clear();
}

TEST_F(MainWindowMenusTest, SheetItemsFollowTheEditTarget) {
  const std::vector<uint32_t> sheetItems = {7681, 7682, 7683, 7684, 7685, 7686, 7687, 7688, 7689};
  // Target 2 rules the group items and leaves the sheet items alone; targets 0 and 1 do the
  // reverse. A transform turns the sheet items off for target 0 but leaves the group items on for
  // target 2.
  const struct {
    uint8_t target;
    bool transform;
    Rule sheet, group;
  } cases[] = {{0, false, on, kept}, {0, true, off, kept}, {1, false, off, kept}, {2, false, kept, on},
               {2, true, kept, on}};
  for (const auto& c : cases) {
    Picture* p = showActive(picture("/p/A.dav"));
    p->setEditTarget(c.target);
    if (c.transform) {
      p->selectAll();
      p->beginTransform(true);
    }
    expectRules(7680, {{sheetItems, c.sheet}, {{7690, 7691}, c.group}},
                "target " + std::to_string(c.target) + (c.transform ? " transforming" : ""));
  }
}

TEST_F(MainWindowMenusTest, PathItemsNeedAPathToolAndASelectedPath) {
  Picture* p = showActive(picture("/p/P.dav"));
  p->selectSheet(p->newSheet(nullptr, kPathSheet));
  // The frame was activated while the picture still had its raster sheet. Switching to the picture
  // again after the change of sheet loads the path bar.
  window->switchPicture(p);
  ASSERT_EQ(window->loadedMenuBar(), 6915u);
  auto* sheet = dynamic_cast<PathSheet*>(p->currentSheet());
  ASSERT_NE(sheet, nullptr);
  auto* path = new Path;
  path->addAnchor(IPoint(2 << 16, 2 << 16));
  path->addAnchor(IPoint(20 << 16, 2 << 16));
  // The sheet holds this very object and no copy: setting the path's selected flag below changes
  // what hasSelectedPath answers.
  sheet->paths().addPath(path);
  const std::vector<uint32_t> pathItems = {7746, 7747, 7748, 7749, 7750, 7751, 7752, 7753, 7754};
  // The list of the raster test without 7246, which is not checked for a path sheet.
  const std::vector<uint32_t> image = {7233, 7234, 7235, 7236, 7237, 7238, 7239, 7240, 7241,
                                       7242, 7243, 7244, 7245, 7253, 7255, 7256, 7257};
  // The path items need both conditions, so the two rows that lack one of them expect them off.
  const struct {
    bool pathTool, selectedPath;
    Rule items;
  } cases[] = {{true, true, on}, {false, true, off}, {true, false, off}};
  for (const auto& c : cases) {
    window->selectTool(c.pathTool ? MakePathTool::kToolId : MainWindow::kBrushToolId);
    if (c.selectedPath) path->selected = 1;
    else sheet->paths().deselectAll();
    ASSERT_EQ(sheet->hasSelectedPath(), c.selectedPath);
    const std::string name = std::string("path tool ") + (c.pathTool ? "on" : "off") + ", selected path " +
                             (c.selectedPath ? "on" : "off");
    expectRules(7744, {{pathItems, c.items}, {{7756, 7757}, kept}}, name);
    // Cut keeps its state on a path sheet; clear follows the tool.
    expectRules(7200, {{{7203, 7204}, c.items}, {{7207}, kept}, {{7206}, c.pathTool ? off : on}}, name);
    expectRules(7232, {{image, on}}, name);
  }
  window->selectTool(MainWindow::kBrushToolId);
}

TEST_F(MainWindowMenusTest, WithoutAnActivePictureNoItemChanges) {
  // The picture has its bar but no frame. With no active picture, the handler must leave each
  // listed item as it was primed.
  window->switchPicture(picture("/p/A.dav"));
  ASSERT_EQ(window->activePicture(), nullptr);
  expectRules(7168, {{{7171, 7172, 7182, 7186, 7173, 7177}, kept}}, "file");
  expectRules(7232, {{{7233, 7246, 7257}, kept}}, "image");
  expectRules(7776, {{{7777, 7813, 7814, 7816}, kept}}, "window");
}

// The menu bar's submenus reach the handler when they open, and the
// screenshot shows the Image submenu of a picture being transformed.
TEST_F(MainWindowMenusTest, OpeningTheImageSubmenuSetsItsStates) {
  Picture* p = showActive(picture("/p/A.dav"));
  window->sizeTo(ISize(800, 600));
  window->show();
  window->activeImageFrame()->show();
  processEvents();
  window->menuBar().disableItem(7238);
  // showing() builds the event itself, but here the submenu is really opened, so the menu bar has
  // to send the event to the window.
  grabWithSubmenuToPng(*window, window->menuBar(), 7232, "MainWindowImageMenu");
  EXPECT_TRUE(window->menuBar().isItemEnabled(7238));
  p->selectAll();
  // Nothing is reset by hand this time. The item was on after the first opening, so finding it off
  // shows that the second opening updated it.
  p->beginTransform(true);
  grabWithSubmenuToPng(*window, window->menuBar(), 7232, "MainWindowImageMenuTransforming");
  EXPECT_FALSE(window->menuBar().isItemEnabled(7238));
  EXPECT_FALSE(window->menuBar().isItemEnabled(7253));
}

// ---------------------------------------------------------------- frames

TEST_F(MainWindowMenusTest, ActivatingAFrameBringsItsPicturesMenuBar) {
  Picture* raster = picture("/p/A.dav");
  Picture* paths = picture("/p/P.dav");
  paths->selectSheet(paths->newSheet(nullptr, kPathSheet));
  // Path picture first, raster picture second, so each activation needs another bar. There is no
  // call to switchPicture: activating the frame has to be enough.
  showActive(paths);
  EXPECT_EQ(window->loadedMenuBar(), 6915u);
  showActive(raster);
  EXPECT_EQ(window->activePicture(), raster);
  EXPECT_EQ(window->loadedMenuBar(), 6913u);
}

}  // namespace
