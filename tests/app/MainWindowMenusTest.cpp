#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "imagestore/Sheet.h"
#include "picture/Picture.h"
#include "platform/testing/UiTest.h"
#include "tests/app/ProgramFolder.h"

namespace {

class MainWindowMenusTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    window = std::make_unique<MainWindow>(&model);
  }
  void TearDown() override {
    window.reset();
    pictures.clear();
    UiTest::TearDown();
  }
  // The File submenu's recent-files items, in menu order, as id and text.
  std::vector<std::pair<uint32_t, std::string>> historyItems() {
    std::vector<std::pair<uint32_t, std::string>> items;
    for (uint32_t id : window->menuBar().itemIds(MainWindow::kFileSubmenu))
      if (id >= 7191 && id <= 7195) items.push_back({id, window->menuBar().itemText(id).c_str()});
    return items;
  }
  Picture* picture(const char* name) {
    pictures.push_back(std::make_unique<Picture>(ISize(32, 24), 72, kColorMode8, false));
    pictures.back()->setName(name);
    return pictures.back().get();
  }
  std::vector<uint32_t> filterItems() { return window->menuBar().itemIds(MainWindow::kFilterSubmenu); }

  ProgramFolder folder;
  AppModel model;
  std::vector<std::unique_ptr<Picture>> pictures;
  std::unique_ptr<MainWindow> window;
};

// ---------------------------------------------------------------- recent files

TEST_F(MainWindowMenusTest, RecentFilesKeepFiveNewestFirstAndMoveAReopenedPathToTheTop) {
  window->addHistory("/p/a.png");
  EXPECT_EQ(historyItems(), (std::vector<std::pair<uint32_t, std::string>>{{7191, "~1 /p/a.png"}}));
  for (const char* path : {"/p/b.png", "/p/c.png", "/p/d.png", "/p/e.png", "/p/f.png"}) window->addHistory(path);
  // The sixth path dropped the oldest; the newest is item 7195 with mnemonic 1.
  EXPECT_EQ(historyItems(), (std::vector<std::pair<uint32_t, std::string>>{{7195, "~1 /p/f.png"},
                                                                           {7194, "~2 /p/e.png"},
                                                                           {7193, "~3 /p/d.png"},
                                                                           {7192, "~4 /p/c.png"},
                                                                           {7191, "~5 /p/b.png"}}));
  const auto before = historyItems();
  window->addHistory("/p/f.png");
  EXPECT_EQ(historyItems(), before);

  window->addHistory("/p/c.png");
  const MainWindow::History& history = window->history();
  ASSERT_EQ(history.count(), 5u);
  std::vector<std::string> entries;
  for (uint32_t i = 0; i < history.count(); ++i) entries.push_back(history.entry(i).c_str());
  EXPECT_EQ(entries, (std::vector<std::string>{"/p/b.png", "/p/d.png", "/p/e.png", "/p/f.png", "/p/c.png"}));
  EXPECT_EQ(historyItems().front(), (std::pair<uint32_t, std::string>{7195, "~1 /p/c.png"}));
}

TEST_F(MainWindowMenusTest, PathsThatDifferInLetterCaseAreTwoEntries) {
  window->addHistory("/p/a.png");
  window->addHistory("/p/A.png");
  ASSERT_EQ(window->history().count(), 2u);
  EXPECT_EQ(std::string(window->history().entry(0).c_str()), "/p/a.png");
  EXPECT_EQ(std::string(window->history().entry(1).c_str()), "/p/A.png");
}

TEST_F(MainWindowMenusTest, AnEntryBeyondTheCountRaisesTheHistoryException) {
  window->addHistory("/p/a.png");
  EXPECT_THROW(window->history().entry(1), MainWindow::History::Exception);
  EXPECT_THROW(window->openHistoryEntry(1), MainWindow::History::Exception);
  MainWindow::History empty;
  EXPECT_FALSE(empty.moveToNewest("/p/a.png"));
  EXPECT_EQ(empty.count(), 0u);
}

// ---------------------------------------------------------------- menu bars

TEST_F(MainWindowMenusTest, TheMenuBarIsReloadedOnlyWhenTheSheetKindChanges) {
  window->addHistory("/p/a.png");
  Picture* first = picture("/p/one.dav");
  window->switchPicture(first);
  EXPECT_EQ(window->loadedMenuBar(), 6913u);
  EXPECT_TRUE(window->menuBar().containsItem(7191));
  const std::vector<uint32_t> filters = filterItems();
  // A marker the next load would remove shows that raster to raster keeps the bar.
  window->menuBar().addText(7999, "marker", MainWindow::kFileSubmenu);
  window->switchPicture(picture("/p/two.dav"));
  EXPECT_TRUE(window->menuBar().containsItem(7999));
  EXPECT_EQ(filterItems(), filters);

  Picture* path = picture("/p/path.dav");
  path->selectSheet(path->newSheet(nullptr, kPathSheet));
  window->switchPicture(path);
  EXPECT_EQ(window->loadedMenuBar(), 6915u);
  EXPECT_FALSE(window->menuBar().containsItem(7999));
  EXPECT_TRUE(window->menuBar().containsItem(7191));
  EXPECT_FALSE(window->menuBar().containsItem(MainWindow::kFilterSubmenu));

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
  for (auto [p, number] : std::vector<std::pair<Picture*, uint32_t>>{{a, 0}, {a, 1}, {b, 0}}) {
    frames.push_back(std::make_unique<ImageFrame>(p, &window->workArea(), ISize(100, 80), number));
    ASSERT_TRUE(window->addFrame(frames.back().get()));
  }
  window->updateMenuItems();
  window->updateMenuItems();
  std::vector<std::string> texts;
  for (uint32_t id : window->menuBar().itemIds(MainWindow::kWindowSubmenu))
    if (id >= 7792 && id <= 7801) texts.push_back(std::to_string(id) + " " + window->menuBar().itemText(id).c_str());
  EXPECT_EQ(texts, (std::vector<std::string>{"7792 ~1 /p/A.dav:1", "7793 ~2 /p/A.dav:2", "7794 ~3 /p/B.dav:1"}));
  for (auto& frame : frames) window->removeFrame(frame.get());
}

TEST_F(MainWindowMenusTest, TheSheetSubmenuStaysWithoutAnActivePicture) {
  window->switchPicture(picture("/p/one.dav"));
  const std::string text = window->menuBar().itemText(7680).c_str();
  const std::vector<uint32_t> items = window->menuBar().itemIds(7680);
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
  window->setSheetSubmenu(2);
  EXPECT_EQ(std::string(window->menuBar().itemText(7680).c_str()), "~Group");
  const std::vector<uint32_t> groupItems = window->menuBar().itemIds(7680);
  EXPECT_NE(groupItems, sheetItems);
  window->setSheetSubmenu(3);
  EXPECT_EQ(window->menuBar().itemIds(7680), groupItems);
  window->setSheetSubmenu(1);
  EXPECT_EQ(std::string(window->menuBar().itemText(7680).c_str()), "~Sheet");
  EXPECT_EQ(window->menuBar().itemIds(7680), sheetItems);
  window->removeFrame(&frame);
}

TEST_F(MainWindowMenusTest, TheWindowMenuOfAMaximisedFrameOffersRestoreButNotMaximise) {
  Picture* a = picture("/p/A.dav");
  window->switchPicture(a);
  ImageFrame frame(a, &window->workArea(), ISize(100, 80), 0);
  ASSERT_TRUE(window->addFrame(&frame));
  window->updateMenuItems();
  frame.activate();
  frame.maximize();
  processEvents();
  ASSERT_TRUE(frame.maximized());
  window->menuBar().disableItem(7814);
  window->setWindowMenuStates();
  IMenu& menu = window->menuBar();
  EXPECT_TRUE(menu.isItemEnabled(7814));
  EXPECT_FALSE(menu.isItemEnabled(7816));
  EXPECT_TRUE(menu.isItemEnabled(7815));
  EXPECT_TRUE(menu.isItemChecked(7792));
  window->removeFrame(&frame);
}

}  // namespace
