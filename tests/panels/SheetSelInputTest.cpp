// The layer list's input on the offscreen platform: clicks, the rename
// field, second-button drags, scrolling, the pop-up menus and the move
// buttons, with a main window of the test's that keeps the jobs the list
// starts and records the shared commands it passes on.
#include "panels/SheetSel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../dialogs/DialogFixture.h"
#include "LayerListFixture.h"
#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "panels/GroupProp.h"
#include "panels/SheetProp.h"
#include "platform/testing/MenuTest.h"
#include "platform/ui/IFrameWindow.h"
#include "tests/app/ProgramFolder.h"
#include "tests/app/RecordingMainWindow.h"

namespace {
constexpr IColor kBlack(0, 0, 0);
// The open eye's pupil (bitmap 6272).
constexpr IColor kPupil(40, 40, 40);

IRectangle cell(uint32_t row, int32_t left, int32_t right) {
  return IRectangle(left, SheetSel::rowBase(row) + 1, right, SheetSel::rowBase(row) + SheetSel::kRowHeight);
}
IPoint inRow(int32_t row, int32_t x) { return IPoint(x, SheetSel::kRowHeight * row + 20); }
IColor inverted(const IColor& c) { return IColor(255 - c.redMix(), 255 - c.greenMix(), 255 - c.blueMix()); }

// The operations behind the shared commands write their names to the log.
class ListMainWindow : public RecordingMainWindow {
public:
  explicit ListMainWindow(AppModel* model) : RecordingMainWindow(model, {}) {}
  void deleteSheet() override { calls.push_back("deleteSheet"); }
  void margeSheet() override { calls.push_back("margeSheet"); }
  void linkedToSheet() override { calls.push_back("linkedToSheet"); }
  void importPicture() override { calls.push_back("importPicture"); }
  void importSheet() override { calls.push_back("importSheet"); }
  void duplicateSheet() override { calls.push_back("duplicateSheet"); }
  void newGroup() override { calls.push_back("newGroup"); }
  void deleteGroup() override { calls.push_back("deleteGroup"); }
  void newSheet(uint32_t type) override { calls.push_back("newSheet(" + std::to_string(type) + ")"); }
  void pathSheetToSheet(uint32_t mode) override { calls.push_back("pathSheetToSheet(" + std::to_string(mode) + ")"); }
};

std::string stack(const Picture& p) {
  std::string names;
  for (uint32_t i = 0; i < p.sheetCount(); ++i) {
    IString name;
    p.getSheetAtIndex(i)->getName(name, false);
    names += (i ? " " : "") + std::string(name.c_str());
  }
  return names;
}

std::string nameOf(const SheetItem& item) { return item.rawName(); }
}  // namespace

class SheetSelInputTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    window = std::make_unique<ListMainWindow>(&model);
    openLayerList(frame, pane);
    show(layerListPicture());
  }
  void TearDown() override {
    closeLayerList(frame, pane);
    window.reset();
    f.picture.reset();
    UiTest::TearDown();
  }

  // A fresh picture in the list, unmodified, in the mode of `target`.
  void show(LayerListPicture picture, uint8_t target = 0) {
    pane->clear();
    window->jobs.clear();
    f = std::move(picture);
    f.picture->setEditTarget(target);
    pane->setPicture(f.picture.get());
    processEvents();
  }
  Window& rows() { return pane->rowCanvas(); }
  void clickRow(int32_t row, int32_t x, IKeyState keys = {}) {
    click(rows(), inRow(row, x), IMouseClickEvent::button1, keys);
    processEvents();
  }
  void altClickRow(int32_t row, int32_t x) { clickRow(row, x, IKeyState{false, false, true}); }
  int32_t undoSteps() const { return f.picture->undoHistory()->undoCount(); }
  template <class Job>
  Job* startedJob(std::size_t index = 0) {
    return index < window->jobs.size() ? dynamic_cast<Job*>(window->jobs[index].job.get()) : nullptr;
  }
  void popUpAt(int32_t row) {
    requestPopUpMenu(rows(), inRow(row, 150));
    processEvents();
  }
  void choose(IPopUpMenu& menu, uint32_t id) {
    chooseMenuItem(menu, id);
    dispatchPostedMessages();
  }

  ProgramFolder folder;
  AppModel model;
  std::unique_ptr<ListMainWindow> window;
  LayerListPicture f;
  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<SheetSel> pane;
};

// Row 1 is "Hills": visible, preserving transparency, linked. Each zone of
// its row flips its own flag, redraws its icon and records no undo step.
TEST_F(SheetSelInputTest, ClicksOnASheetRowActByTheirZone) {
  enum Flag { none, visible, keepAlpha, linked };
  struct Case {
    int32_t x;
    Flag flipped;
  };
  for (const Case& c : {Case{38, none}, Case{39, visible}, Case{78, visible}, Case{79, keepAlpha},
                        Case{88, keepAlpha}, Case{89, linked}, Case{98, linked}}) {
    show(layerListPicture());
    Recorder recorder;
    f.picture->addObserver(recorder);
    clickRow(1, c.x);
    f.picture->removeObserver(recorder);
    EXPECT_EQ(f.hills->isVisible(), c.flipped != visible) << c.x;
    EXPECT_EQ(f.hills->preservesTransparency(), c.flipped != keepAlpha) << c.x;
    EXPECT_EQ(f.picture->isLinked(f.hills), c.flipped != linked) << c.x;
    // Visibility is saved with the picture like the two others.
    EXPECT_EQ(f.picture->isModified(), c.flipped != none) << c.x;
    EXPECT_EQ(recorder.ids() == std::vector<std::string>{"NotifyRefresh"}, c.flipped == visible) << c.x;
    EXPECT_EQ(undoSteps(), 0) << c.x;
    EXPECT_TRUE(window->jobs.empty()) << c.x;
    EXPECT_EQ(f.picture->currentSheet(), f.hills) << c.x;
    const Screenshot shot = grab(rows());
    EXPECT_EQ(shot.count(kPupil, cell(1, 40, 80)) > 0, c.flipped != visible) << c.x;
    EXPECT_EQ(shot.count(kBlack, cell(1, 80, 90)) > 0, c.flipped != keepAlpha) << c.x;
    EXPECT_EQ(shot.count(kBlack, cell(1, 90, 100)) > 0, c.flipped != linked) << c.x;
  }
}

TEST_F(SheetSelInputTest, APlateClickSelectsTheSheetAsOneUndoStep) {
  clickRow(2, 99);
  ASSERT_EQ(window->jobs.size(), 1u);
  EXPECT_NE(startedJob<SelectSheetJob>(), nullptr);
  EXPECT_FALSE(window->jobs[0].ownThread);
  window->runJobs();
  EXPECT_EQ(f.picture->currentSheet(), f.tree);
  EXPECT_EQ(undoSteps(), 1);
  // The current sheet's plate and the rows above the last ask for nothing.
  clickRow(2, 200);
  clickRow(3, 200);
  EXPECT_TRUE(window->jobs.empty());

  // Nor does any row while a floating selection is being transformed.
  f.picture->setSelectionFloating(true);
  f.picture->beginTransform(true);
  clickRow(0, 150);
  clickRow(1, 50);
  EXPECT_TRUE(window->jobs.empty());
  EXPECT_TRUE(f.hills->isVisible());
  f.picture->beginTransform(false);
  f.picture->setSelectionFloating(false);
}

// Alt with a click on the current sheet's plate opens the field; the
// keypad's Enter stores a name of 1 to 80 bytes, Esc and the main Enter
// key do not.
TEST_F(SheetSelInputTest, TheRenameFieldStoresANameOnlyWithTheKeypadsEnter) {
  IEntryField& field = pane->renameField();
  altClickRow(1, 150);
  ASSERT_TRUE(pane->isRenaming());
  EXPECT_TRUE(field.isVisible());
  EXPECT_TRUE(field.hasFocus());
  EXPECT_EQ(field.text(), "Hills");
  const int32_t w = rows().size().width();
  EXPECT_EQ(field.rect(), IRectangle(115, 41 + 8, w + 25, 41 + 18 + pane->lineHeight()));
  typeText(field, "ide");
  grabToPng(*frame, "SheetSelRenaming");
  pressKey(field, IKeyboardEvent::newLine);
  EXPECT_TRUE(pane->isRenaming());
  Recorder recorder;
  f.picture->addObserver(recorder);
  pressKey(field, IKeyboardEvent::enter);
  f.picture->removeObserver(recorder);
  EXPECT_FALSE(pane->isRenaming());
  EXPECT_FALSE(field.isVisible());
  EXPECT_EQ(nameOf(*f.hills), "Hillside");
  EXPECT_EQ(recorder.ids(), std::vector<std::string>{"NotifyUpdateTitle"});
  EXPECT_TRUE(f.picture->isModified());
  EXPECT_EQ(undoSteps(), 0);

  struct Case {
    std::string text;
    IKeyboardEvent::VirtualKey key;
    std::string stored;
  };
  const std::string longest(80, 'x');
  for (const Case& c : {Case{"Dale", IKeyboardEvent::esc, "Hillside"}, Case{"", IKeyboardEvent::enter, "Hillside"},
                        Case{longest + "x", IKeyboardEvent::enter, "Hillside"},
                        Case{longest, IKeyboardEvent::enter, longest}}) {
    f.picture->setModified(false);
    altClickRow(1, 150);
    ASSERT_TRUE(pane->isRenaming()) << c.text;
    field.setText(c.text.c_str());
    pressKey(field, c.key);
    EXPECT_FALSE(pane->isRenaming()) << c.text;
    EXPECT_EQ(nameOf(*f.hills), c.stored) << c.text;
    EXPECT_EQ(f.picture->isModified(), c.stored == c.text) << c.text;
  }

  // A click elsewhere ends the rename and stores the name.
  altClickRow(1, 150);
  field.setText("Dale");
  clickRow(1, 20);
  EXPECT_FALSE(pane->isRenaming());
  EXPECT_EQ(nameOf(*f.hills), "Dale");
}

TEST_F(SheetSelInputTest, ARenameOnAnotherRowEndsWithItsSelection) {
  // On a sheet that is not current the field opens, and the selection's
  // rebuild closes it again without storing it.
  altClickRow(0, 150);
  EXPECT_TRUE(pane->isRenaming());
  pane->renameField().setText("Cloud");
  ASSERT_NE(startedJob<SelectSheetJob>(), nullptr);
  window->runJobs();
  EXPECT_FALSE(pane->isRenaming());
  EXPECT_EQ(f.picture->currentSheet(), f.sky);
  EXPECT_EQ(nameOf(*f.sky), "Sky");

  // Group rows rename from x = 55 when the group is current.
  show(layerListPicture(), SheetSel::groupMode);
  altClickRow(0, 150);
  ASSERT_TRUE(pane->isRenaming());
  EXPECT_EQ(pane->renameField().rect().minX(), 55);
  EXPECT_EQ(pane->renameField().text(), "Trees");
  pane->renameField().setText("Woods");
  pressKey(pane->renameField(), IKeyboardEvent::enter);
  EXPECT_EQ(nameOf(*f.trees), "Woods");
  EXPECT_TRUE(f.picture->isModified());
  EXPECT_EQ(undoSteps(), 0);
}

// A group row selects its group directly: one undo step, which puts the
// group current before back.
TEST_F(SheetSelInputTest, AGroupSelectedInTheListIsUndone) {
  show(layerListPicture(), SheetSel::groupMode);
  for (int32_t x : {100, 101}) {
    clickRow(1, x);
    EXPECT_EQ(f.picture->currentGroup(), f.scene) << x;
    EXPECT_TRUE(window->jobs.empty()) << x;
    f.picture->undo();
    EXPECT_EQ(f.picture->currentGroup(), f.trees) << x;
    EXPECT_EQ(f.picture->editTarget(), SheetSel::groupMode) << x;
    f.picture->redo();
    EXPECT_EQ(f.picture->currentGroup(), f.scene) << x;
    f.picture->undo();
  }
  // The current group's plate selects nothing; its thumbnail does.
  clickRow(0, 150);
  EXPECT_EQ(undoSteps(), 0);
  clickRow(0, 20);
  EXPECT_EQ(undoSteps(), 1);
}

TEST_F(SheetSelInputTest, TheCaptionTabsSwitchTheModeAndTheSheetSubmenu) {
  window->setMenuBarForSheet(f.picture.get());
  ImageFrame imageFrame(f.picture.get(), &window->workArea(), ISize(100, 80), 0);
  ASSERT_TRUE(window->addFrame(&imageFrame));
  imageFrame.activate();
  ASSERT_EQ(window->activePicture(), f.picture.get());
  struct Case {
    int32_t x;
    uint8_t target;
    int32_t rows;
    const char* submenu;
  };
  for (const Case& c : {Case{90, 1, 2, "~Sheet"}, Case{175, 2, 2, "~Group"}, Case{82, 2, 2, "~Group"},
                        Case{0, 0, 3, "~Sheet"}}) {
    click(pane->captionStrip(), IPoint(c.x, 10));
    processEvents();
    EXPECT_EQ(f.picture->editTarget(), c.target) << c.x;
    EXPECT_EQ(rows().minimumSize().height(), c.rows * SheetSel::kRowHeight) << c.x;
    EXPECT_EQ(std::string(window->menuBar().itemText(MainWindow::kSheetSubmenu).c_str()), c.submenu) << c.x;
  }
  EXPECT_EQ(undoSteps(), 0);
  // Between the tabs the mode stays, but the list is built again, and an
  // open rename is stored first.
  altClickRow(1, 150);
  pane->renameField().setText("Dale");
  f.picture->BasePicture::newSheet(nullptr, kRasterSheet, 1);
  click(pane->captionStrip(), IPoint(83, 10));
  processEvents();
  EXPECT_EQ(f.picture->editTarget(), 0);
  EXPECT_EQ(pane->sheetCount(), 4u);
  EXPECT_EQ(nameOf(*f.hills), "Dale");
  window->removeFrame(&imageFrame);
}

// The second button drags a sheet: a frame around its row once the
// pointer moves, a line on the boundary where it would land, both gone at
// the release, which moves the sheet as one undo step.
TEST_F(SheetSelInputTest, AButtonTwoDragPutsTheSheetWhereItIsDropped) {
  struct Case {
    int32_t from;
    int32_t toY;          // the release, and the last move before it
    bool moves;           // the pointer moves before the release
    int32_t line;         // the drop line's boundary then, -1 none
    const char* stack;    // bottom first after the release
  };
  const char* kStill = "Sky Hills Tree";
  const Case cases[] = {
      {0, 41 * 2 + 20, true, 3, "Hills Tree Sky"},  {0, 41 + 20, true, 2, "Hills Sky Tree"},
      {0, 20, true, -1, kStill},                     {2, 41 + 20, true, -1, kStill},
      {2, -10, true, 0, "Tree Sky Hills"},           {2, 20, true, 1, "Sky Tree Hills"},
      {0, 41 * 3 + 7, true, 4, "Hills Tree Sky"},    {1, 41 + 20, false, -1, kStill},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from row " << c.from << " to y " << c.toY);
    show(layerListPicture());
    const Screenshot before = grab(rows());
    const IPoint press = inRow(c.from, 150);
    pressMouse(rows(), press, {}, IMouseClickEvent::button2);
    EXPECT_TRUE(rows().hasPointerCaptured());
    if (c.moves) {
      moveMouse(rows(), press + IPoint(0, 5));
      moveMouse(rows(), IPoint(200, c.toY));
    }
    processEvents();
    EXPECT_EQ(pane->dropLineRow(), c.line);
    const Screenshot during = grab(rows());
    // The frame's left edge, and the line where it lies inside the canvas.
    const IPoint frameEdge(1, SheetSel::rowBase(uint32_t(c.from)) + 20);
    EXPECT_EQ(during.at(frameEdge.x(), frameEdge.y()),
              c.moves ? inverted(before.at(frameEdge.x(), frameEdge.y())) : before.at(frameEdge.x(), frameEdge.y()));
    // Above the top row the line falls outside the canvas.
    if (c.line >= 0 && uint32_t(c.line) <= f.picture->sheetCount()) {
      const int32_t y = std::min(SheetSel::rowBase(uint32_t(c.line)), during.height() - 1);
      EXPECT_EQ(during.at(200, y), inverted(before.at(200, y)));
    }
    if (c.from == 0 && c.line == 2) grabToPng(*frame, "SheetSelDragging");
    releaseMouse(rows(), c.moves ? IPoint(200, c.toY) : press, {}, IMouseClickEvent::button2);
    processEvents();
    EXPECT_FALSE(rows().hasPointerCaptured());
    EXPECT_EQ(grab(rows()), before);
    const bool moved = std::string(c.stack) != kStill;
    ASSERT_EQ(window->jobs.size(), moved ? 1u : 0u);
    EXPECT_EQ(startedJob<MoveSheetJob>() != nullptr, moved);
    window->runJobs();
    EXPECT_EQ(stack(*f.picture), c.stack);
    EXPECT_EQ(undoSteps(), moved ? 1 : 0);
  }
}

TEST_F(SheetSelInputTest, TheArrowsAndTheScrollBarStepEightPixels) {
  struct Step {
    bool up;
    int32_t offset, height, after;
  };
  for (const Step& s : {Step{true, 0, 492, 0}, Step{true, 8, 492, 0}, Step{true, 9, 492, 1},
                        Step{false, 0, 492, 8}, Step{false, 483, 492, 491}, Step{false, 484, 492, 492},
                        // Below 8 pixels the unsigned bound lets every step through.
                        Step{false, 20, 4, 28}}) {
    const int32_t after = s.up ? SheetSel::offsetAfterStepUp(s.offset)
                               : SheetSel::offsetAfterStepDown(s.offset, s.height);
    EXPECT_EQ(after, s.after) << s.up << " " << s.offset << " " << s.height;
  }

  LayerListPicture many = layerListPicture();
  for (int i = 0; i < 9; ++i) many.picture->BasePicture::newSheet(many.tree, kRasterSheet, 1);
  show(std::move(many));
  IViewPort& port = pane->viewPort();
  const int32_t bottom = rows().size().height() - port.visibleSize().height();
  port.scrollViewVerticallyTo(bottom);
  processEvents();
  altClickRow(1, 150);
  ASSERT_TRUE(pane->renameField().hasFocus());
  pressKey(pane->renameField(), IKeyboardEvent::up);
  EXPECT_EQ(port.viewOffset().y(), bottom - 8);
  pressKey(pane->renameField(), IKeyboardEvent::down);
  EXPECT_EQ(port.viewOffset().y(), bottom);
  EXPECT_TRUE(pane->isRenaming());
  for (uint32_t code : {1u, 1u, 2u}) {
    IScrollEvent line(&rows(), WM_VSCROLL, SheetSel::kViewPortId, code, 0);
    EXPECT_TRUE(rows().dispatch(line));
  }
  EXPECT_EQ(port.viewOffset().y(), bottom - 8);
}

TEST_F(SheetSelInputTest, EachModeHasItsPopUpMenu) {
  struct Case {
    uint8_t target;
    IPopUpMenu* menu;
  };
  for (const Case& c : {Case{0, &pane->sheetMenu()}, Case{1, &pane->channelMenu()}, Case{2, &pane->groupMenu()},
                        Case{5, nullptr}}) {
    show(layerListPicture(), c.target);
    popUpAt(1);
    EXPECT_EQ(pane->popUpRow(), 1);
    for (IPopUpMenu* menu : {&pane->sheetMenu(), &pane->channelMenu(), &pane->groupMenu()}) {
      EXPECT_EQ(menu->isShowing(), menu == c.menu) << int(c.target) << " " << menu->id();
      menu->hide();
    }
  }
  show(layerListPicture());
  popUpAt(2);
  grabWithPopUpToPng(*frame, pane->sheetMenu(), "SheetSelSheetMenu");
  pane->sheetMenu().hide();

  // Asked for at the second button's press (as X11 does), the menu opens at
  // a release in place; a press that moves on drags the sheet instead.
  for (bool moves : {false, true}) {
    show(layerListPicture());
    const IPoint press = inRow(0, 150);
    const IPoint release = moves ? inRow(2, 150) : press;
    pressMouse(rows(), press, {}, IMouseClickEvent::button2);
    requestPopUpMenu(rows(), press);
    processEvents();
    EXPECT_FALSE(pane->sheetMenu().isShowing()) << moves;
    if (moves) {
      moveMouse(rows(), press + IPoint(0, 5));
      moveMouse(rows(), release);
    }
    releaseMouse(rows(), release, {}, IMouseClickEvent::button2);
    processEvents();
    EXPECT_EQ(pane->sheetMenu().isShowing(), !moves) << moves;
    EXPECT_EQ(pane->popUpRow(), 0) << moves;
    pane->sheetMenu().hide();
    EXPECT_EQ(window->jobs.size(), moves ? 1u : 0u) << moves;
  }
}

// The commands the list shares with the Sheet submenus reach the main
// window's operations unchanged.
TEST_F(SheetSelInputTest, SharedMenuCommandsReachTheMainWindow) {
  struct Case {
    uint32_t id;
    const char* call;
  };
  for (const Case& c : {Case{7682, "deleteSheet"}, Case{7683, "margeSheet"}, Case{7684, "linkedToSheet"},
                        Case{7685, "importPicture"}, Case{7686, "importSheet"}, Case{7687, "duplicateSheet"},
                        Case{7694, "newSheet(1)"}, Case{7695, "newSheet(2)"}, Case{7756, "pathSheetToSheet(0)"},
                        Case{7757, "pathSheetToSheet(1)"}}) {
    popUpAt(1);
    choose(pane->sheetMenu(), c.id);
    ASSERT_FALSE(window->calls.empty()) << c.id;
    EXPECT_EQ(window->calls.back(), c.call) << c.id;
  }
  show(layerListPicture(), SheetSel::groupMode);
  for (const Case& c : {Case{7690, "newGroup"}, Case{7691, "deleteGroup"}}) {
    popUpAt(0);
    choose(pane->groupMenu(), c.id);
    EXPECT_EQ(window->calls.back(), c.call) << c.id;
  }
  EXPECT_TRUE(window->jobs.empty());
}

TEST_F(SheetSelInputTest, TheChannelMenuDeletesAChannelOrMakesTheSelection) {
  show(layerListPicture(), SheetSel::channelMode);
  // A click selects no channel.
  clickRow(0, 150);
  EXPECT_EQ(f.picture->currentChannel(), f.picture->getChannelAtIndex(1));
  EXPECT_TRUE(window->jobs.empty());

  popUpAt(0);
  choose(pane->channelMenu(), SheetSel::kDeleteChannelCommand);
  ASSERT_NE(startedJob<DeleteChannelJob>(), nullptr);
  window->runJobs();
  ASSERT_EQ(f.picture->channelCount(), 1u);
  IString left;
  f.picture->getChannelName(left, 0);
  EXPECT_EQ(left, "Mask B");
  EXPECT_EQ(undoSteps(), 1);

  popUpAt(0);
  choose(pane->channelMenu(), SheetSel::kChannelSelectCommand);
  EXPECT_EQ(f.picture->currentChannel(), f.picture->getChannelAtIndex(0));
  EXPECT_EQ(f.picture->editTarget(), SheetSel::channelMode);
  ASSERT_NE(startedJob<ChannelSelectJob>(), nullptr);
  window->runJobs();
  EXPECT_TRUE(f.picture->isSelectionFloating());
  EXPECT_EQ(undoSteps(), 2);

  // Below no channel the command shows the access error and does nothing.
  MessageBoxResponder boxes(IMessageBox::ok);
  for (uint32_t id : {SheetSel::kDeleteChannelCommand, SheetSel::kChannelSelectCommand}) {
    popUpAt(3);
    choose(pane->channelMenu(), id);
    ASSERT_EQ(boxes.count(), id == SheetSel::kDeleteChannelCommand ? 1u : 2u);
    EXPECT_NE(std::string(boxes.seen().back().text.c_str()).find("out of range"), std::string::npos)
        << boxes.seen().back().text.c_str();
  }
  EXPECT_TRUE(window->jobs.empty());
  EXPECT_EQ(f.picture->channelCount(), 1u);
}

// The property dialogs edit the item under the pointer; closing them
// applies what they hold.
TEST_F(SheetSelInputTest, ThePropertyDialogsEditTheRowUnderThePointer) {
  struct Case {
    uint8_t target;
    int32_t row;
    uint32_t command;
    const char* shown;
  };
  for (const Case& c : {Case{0, 2, SheetSel::kSheetPropCommand, "Tree"}, Case{2, 1, SheetSel::kGroupPropCommand, "Scene"}}) {
    show(layerListPicture(), c.target);
    HandlerRecorder recorder;
    std::string shown;
    // The menu's command comes through the queue: the dialog opens after
    // the idle turns before it.
    int32_t turns = 0;
    std::function<void()> closeDialog = [&] {
      IWindow* notebook = recorder.attachedWindow(ItemPropDialog::kNotebookId);
      auto* dialog = notebook ? dynamic_cast<ItemPropDialog*>(notebook->parent()) : nullptr;
      if (!dialog || !dialog->isModal()) {
        if (++turns < 100) runWhenIdle(closeDialog);
        return;
      }
      shown = dialog->name().c_str();
      dialog->nameField().setText("Oak");
      dialog->sendSystemCommand(SC_CLOSE);
    };
    popUpAt(c.row);
    runWhenIdle(closeDialog);
    choose(c.target == 0 ? pane->sheetMenu() : pane->groupMenu(), c.command);
    turns = 100;
    processEvents();
    EXPECT_EQ(shown, c.shown);
    const SheetItem& item = c.target == 0 ? static_cast<SheetItem&>(*f.tree) : *f.scene;
    EXPECT_EQ(nameOf(item), "Oak");
    EXPECT_EQ(undoSteps(), 0);
  }
}

TEST_F(SheetSelInputTest, TheMoveButtonsMoveTheCurrentSheet) {
  struct Case {
    uint32_t current;
    bool up;
    const char* stack;
  };
  for (const Case& c : {Case{1, true, "Sky Tree Hills"}, Case{2, true, "Sky Hills Tree"},
                        Case{1, false, "Hills Sky Tree"}, Case{0, false, "Sky Hills Tree"},
                        Case{2, false, "Sky Tree Hills"}}) {
    show(layerListPicture(), SheetSel::groupMode);
    f.picture->setCurrentSheet(f.picture->getSheetAtIndex(c.current));
    click(c.up ? pane->upButton() : pane->downButton(), IPoint(5, 5));
    processEvents();
    window->runJobs();
    EXPECT_EQ(stack(*f.picture), c.stack) << c.current << " " << c.up;
    EXPECT_EQ(undoSteps(), std::string(c.stack) == "Sky Hills Tree" ? 0 : 1) << c.current << " " << c.up;
  }
}
