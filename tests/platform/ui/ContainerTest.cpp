// The container: views, owner drawing, sorting, notices and in-place
// editing, on the offscreen platform.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gfx/IGraphicContext.h"
#include "platform/testing/MenuTest.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/ICnrHandler.h"
#include "platform/ui/IContainerColumn.h"
#include "platform/ui/IContainerControl.h"
#include "platform/ui/IContainerObject.h"

namespace {
using Log = std::vector<std::string>;

// The four colours differ, so that one pixel of a screenshot tells which part was painted and
// whether its item was selected.
const IColor kIconColour(200, 0, 0);
const IColor kTextColour(0, 160, 0);
const IColor kSelectedColour(0, 0, 200);
const IColor kCellColour(230, 200, 0);

struct Item : IContainerObject {
  Item(const char* text, uint32_t size) : IContainerObject(text), size(size) {}
  // The number shown by the size column and used as a sort key.
  uint32_t size;
};

// Fills icons, texts and cells in colours of their own (selected items in
// one colour); leaves the object named `ownDrawn` to the container.
class Painter : public ICnrDrawHandler {
public:
  // The default is the text of none of the fixture's items, so a painter left as it is paints them
  // all.
  IString ownDrawn = "-";
  Log parts;

protected:
  // Returns false to leave the part to the container, and then records nothing. An object appears
  // in parts once for each of its parts painted, so the same text may stand there several times.
  bool paint(ICnrDrawItemEvent& e, const IColor& colour) {
    if (!e.object() || e.object()->text() == ownDrawn) return false;
    parts.push_back(e.object()->text().str());
    IGraphicContext context(e.itemPresSpaceHandle());
    // Selection wins over the colour of the part: the icon, text and cells of a selected item all
    // come out alike.
    context.setFillColor(e.isSelected() ? kSelectedColour : colour).setDrawOperation(IGraphicContext::fill);
    context.drawRectangle(e.itemRect());
    return true;
  }
  bool drawIcon(ICnrDrawItemEvent& e) override { return paint(e, kIconColour); }
  bool drawText(ICnrDrawItemEvent& e) override { return paint(e, kTextColour); }
  bool drawDetailsItem(ICnrDrawItemEvent& e) override {
    // In the details view the icon is a cell too. It gets the icon colour, so one check of the
    // icon's centre holds for all three views.
    return paint(e, e.column()->data() == IContainerColumn::iconData ? kIconColour : kCellColour);
  }
};

// Selection, enter and edit notices, as "what:object".
class Recorder : public ICnrHandler {
public:
  Log log;

protected:
  bool selectedChanged(ICnrEmphasisEvent& e) override {
    log.push_back(std::string(e.isSelected() ? "selected:" : "deselected:") + e.object()->text().str());
    return false;
  }
  bool enter(ICnrEnterEvent& e) override {
    log.push_back(std::string(e.source() == ICnrEnterEvent::mouse ? "enter-mouse:" : "enter-key:") +
                  e.object()->text().str());
    return true;
  }
};

class Editing : public ICnrEditHandler {
public:
  Log log;
  // Taken from the begin notice. The tests type into this window, so it is to be used while that
  // edit is running.
  IWindow* editor = nullptr;

protected:
  bool beginEdit(ICnrBeginEditEvent& e) override {
    editor = e.editor();
    log.push_back("begin:" + e.object()->text().str());
    return false;
  }
  bool endEdit(ICnrEndEditEvent& e) override {
    // The last part is the object's text at the time of the notice: "end:betax:betax" means the
    // new text was already stored, "cancel:betaxx:betax" that the object kept its old one.
    log.push_back(std::string(e.isCancelled() ? "cancel:" : "end:") + e.newText().str() + ":" + e.object()->text().str());
    return false;
  }
};

class ContainerTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    owner = std::make_unique<ICanvas>(1, nullptr, nullptr, IRectangle(0, 0, 420, 300));
    owner->show();
    container = std::make_unique<IContainerControl>(10, owner.get(), owner.get(), IRectangle(10, 10, 410, 290));
    // One handle for all items, taken from the temporary folder's own path. The items merely refer
    // to it, and TearDown frees it once.
    icon = WinLoadFileIcon(folder.path().c_str(), false);
    // The order follows neither name nor size, so either sort has to move something. By index: 0
    // is beta with 30, 1 is alpha with 10, 2 is gamma with 20.
    for (auto [text, size] : {std::pair{"beta", 30u}, {"alpha", 10u}, {"gamma", 20u}}) {
      auto* item = new Item(text, size);
      item->setIcon(icon);
      items.push_back(item);
      container->addObject(item);
    }
    // The items come from plain new and go with the container. A test that takes one out has to
    // delete it itself.
    container->setDeleteObjectsOnClose();
  }
  void TearDown() override {
    // The container goes before the canvas it lies on, and the icon is freed after the items that
    // refer to it are gone.
    container.reset();
    owner.reset();
    if (icon) WinFreeFileIcon(icon);
    UiTest::TearDown();
  }
  IPoint centre(const IRectangle& r) const { return IPoint((r.minX() + r.maxX()) / 2, (r.minY() + r.maxY()) / 2); }
  // The index is the place in items, which sorting the container does not change. The rectangle is
  // asked for anew each time, because it moves with the view and with scrolling.
  IPoint textPoint(int i) const { return centre(container->textRectangle(items[i])); }

  TempDir folder;
  HPOINTER icon = nullptr;
  std::unique_ptr<ICanvas> owner;
  std::unique_ptr<IContainerControl> container;
  std::vector<Item*> items;
};
}  // namespace

TEST_F(ContainerTest, EachViewDrawsOwnerDrawnItemsAndFallsBackForWhatTheHandlerLeaves) {
  auto* iconColumn = new IContainerColumn(IContainerColumn::iconData);
  auto* textColumn = new IContainerColumn(IContainerColumn::textData);
  // The cast holds as long as each object in this container is an Item; the function is called
  // with whatever object the row shows.
  auto* sizeColumn = IContainerColumn::forNumber([](const IContainerObject& o) { return static_cast<const Item&>(o).size; });
  sizeColumn->setJustification(IContainerColumn::right).showSeparators();
  for (IContainerColumn* c : {iconColumn, textColumn, sizeColumn}) container->addColumn(c);
  container->setDetailsViewSplit(textColumn, 160);
  // The columns come from plain new as well, and this hands their deletion to the container.
  container->setDeleteColumnsOnClose();
  EXPECT_EQ(sizeColumn->stringOf(*items[0]), IString("30"));

  Painter painter;
  painter.ownDrawn = "gamma";
  painter.handleEventsFor(container.get());
  // Attaching the handler is one step, switching on owner drawing another; the test takes both
  // before it looks at pixels.
  container->enableDrawItem();
  // Alpha is selected for all three views, so its text has to show the selected colour and beta's
  // icon and text the ordinary ones.
  container->setSelected(items[1]);

  struct Case {
    const char* name;
    std::function<void()> show;
    IContainerControl::View view;
  } cases[] = {
      {"container-flowed-name-view", [&] { container->showFlowedNameView(); }, IContainerControl::flowedNameView},
      {"container-name-view", [&] { container->showNameView(); }, IContainerControl::nameView},
      {"container-details-view", [&] { container->showDetailsView(); }, IContainerControl::detailsView},
  };
  for (const Case& c : cases) {
    c.show();
    EXPECT_EQ(container->view(), c.view) << c.name;
    // Emptied right before the repaint, so that parts holds what this view asked for and nothing
    // from the view before.
    painter.parts.clear();
    container->refreshNow();
    grabToPng(*container, c.name);
    Screenshot shot = grab(*container);
    EXPECT_EQ(shot.at(centre(container->iconRectangle(items[0])).x(), centre(container->iconRectangle(items[0])).y()),
              kIconColour) << c.name;
    const IPoint selected = textPoint(1);
    EXPECT_EQ(shot.at(selected.x(), selected.y()), kSelectedColour) << c.name;
    if (c.view == IContainerControl::detailsView) {
      // The size cell of beta, right of the split bar.
      const IRectangle row = container->itemRectangle(items[0]);
      // Five pixels in from the right end of the row falls into the last column, the one with the
      // size.
      EXPECT_EQ(shot.at(row.maxX() - 5, centre(row).y()), kCellColour) << c.name;
      EXPECT_GT(container->textRectangle(items[0]).minX(), 0);
    } else {
      const IPoint text = textPoint(0);
      EXPECT_EQ(shot.at(text.x(), text.y()), kTextColour) << c.name;
    }
    // The container draws gamma itself: no owner colour on its text.
    const IRectangle own = container->textRectangle(items[2]);
    // The whole rectangle is counted, not one pixel, because a trace of either owner colour
    // anywhere in it would mean that the handler had painted there.
    EXPECT_EQ(shot.count(kTextColour, own) + shot.count(kCellColour, own), 0) << c.name;
    EXPECT_GT(shot.count(IColor(IColor::white), own), 0) << c.name;
    EXPECT_EQ(std::count(painter.parts.begin(), painter.parts.end(), "gamma"), 0) << c.name;
    // Hit testing has to be the reverse of textRectangle: the centre of gamma's text leads back to
    // gamma.
    EXPECT_EQ(container->objectAt(textPoint(2)), items[2]) << c.name;
  }
  // A point near the lower right corner, which three rows do not reach. The details view is still
  // showing here.
  EXPECT_EQ(container->objectAt(IPoint(395, 15)), nullptr);

  // Small icons shrink the items.
  container->showNameView();
  // Taken before the change to small icons, as the height to compare with.
  const int32_t tall = container->itemRectangle(items[0]).height();
  container->showMiniIcons();
  EXPECT_TRUE(container->isMiniIconView());
  EXPECT_EQ(container->iconSize(), 16);
  EXPECT_LT(container->itemRectangle(items[0]).height(), tall);
  EXPECT_EQ(container->iconRectangle(items[0]).width(), 16);
}

TEST_F(ContainerTest, OwnerPaintedBackgroundTitleAndRefreshSwitchedOff) {
  struct Background : ICnrDrawHandler {
    std::vector<ICnrDrawBackgroundEvent::WindowPart> parts;
    bool drawBackground(ICnrDrawBackgroundEvent& e) override {
      parts.push_back(e.windowPart());
      IGraphicContext(e.presSpaceHandle()).setFillColor(kCellColour).setDrawOperation(IGraphicContext::fill)
          .drawRectangle(e.rect());
      return true;
    }
  } background;
  background.handleEventsFor(container.get());
  // Titles and background drawing are switched on before the repaint, which then has to ask the
  // handler for the background.
  container->setTitle("Places").showTitle().showTitleSeparator().enableDrawBackground();
  container->showNameView().refreshNow();
  Screenshot shot = grab(*container);
  const IRectangle data = container->dataArea();
  // y grows upwards, so a title at the top leaves the upper edge of the data below the container's
  // height.
  EXPECT_LT(data.maxY(), container->size().height()) << "the title lies above the objects";
  // Three pixels in from the lower right corner of the data, away from the items, where background
  // alone can be seen.
  EXPECT_EQ(shot.at(data.maxX() - 3, data.minY() + 3), kCellColour);
  // A single entry is expected after both the refresh and the screenshot, and the title adds no
  // part to it.
  EXPECT_EQ(background.parts, std::vector<ICnrDrawBackgroundEvent::WindowPart>{ICnrDrawBackgroundEvent::containerArea});

  // Changes while refresh is off are painted when it comes on again.
  container->setRefreshOn(false);
  items[0]->setText("renamed");
  // Emptied after the renaming, so that a paint caused by the new text would be caught once the
  // events are processed.
  background.parts.clear();
  processEvents();
  EXPECT_TRUE(background.parts.empty());
  container->setRefreshOn();
  container->refreshNow();
  // The change held back and the explicit refresh have to end in one paint, not two.
  EXPECT_EQ(background.parts.size(), 1u);
}

TEST_F(ContainerTest, DetailsTitlesLieRightAboveTheDataAcrossBothHalves) {
  auto* textColumn = new IContainerColumn(IContainerColumn::textData);
  container->addColumn(textColumn).addColumn(new IContainerColumn(IContainerColumn::iconData));
  container->setDetailsViewSplit(textColumn, 120).setDeleteColumnsOnClose();
  // Before the details view is shown there are no headings, and their area is empty.
  EXPECT_TRUE(container->detailsTitleArea().isEmpty());
  container->setTitle("Files").showTitle().showDetailsView();
  const IRectangle titles = container->detailsTitleArea();
  const IRectangle data = container->dataArea();
  // The lower edge of the headings is the upper edge of the data, without a gap or an overlap.
  EXPECT_EQ(titles.minY(), data.maxY());
  EXPECT_EQ(titles.minX(), data.minX());
  // The full width, although the split at 120 divides the view into two halves.
  EXPECT_EQ(titles.width(), data.width());
  EXPECT_GT(titles.height(), 0);
  EXPECT_LT(titles.maxY(), container->size().height()) << "the container's title lies above the headings";
}

TEST_F(ContainerTest, SortsByTheProgramsComparatorKeepingEqualObjectsInOrder) {
  auto* same = new Item("alpha", 5);
  // The second argument is the object to insert after: the order becomes beta, the new alpha, the
  // old alpha, gamma.
  container->addObject(same, items[0]);
  EXPECT_EQ(container->objects(), (std::vector<IContainerObject*>{items[0], same, items[1], items[2]}));
  // The comparator answers with a negative number, zero or a positive one. Both alphas compare as
  // 0, so the new one, which stood first, has to stay first.
  container->sortObjects([](const IContainerObject& a, const IContainerObject& b) {
    return a.text().str().compare(b.text().str());
  });
  EXPECT_EQ(container->objects(), (std::vector<IContainerObject*>{same, items[1], items[0], items[2]}));
  container->sortObjects([](const IContainerObject& a, const IContainerObject& b) {
    // Largest first. The sizes are unsigned and are cast before the subtraction: for a = beta and
    // b = alpha, 10 - 30 is -20 and beta comes first, whereas the unsigned difference would be a
    // huge positive number.
    return static_cast<int32_t>(static_cast<const Item&>(b).size) - static_cast<int32_t>(static_cast<const Item&>(a).size);
  });
  EXPECT_EQ(container->objects(), (std::vector<IContainerObject*>{items[0], items[2], items[1], same}));
  // Deleting an object that is still in the container has to take it out: four objects become
  // three.
  delete same;
  EXPECT_EQ(container->objectCount(), 3u);
}

TEST_F(ContainerTest, SelectionAndEnterNoticesComeFromPointerKeysAndProgram) {
  Recorder recorder;
  recorder.handleEventsFor(container.get());
  container->showNameView();
  // The steps build on each other: each expects the selection the one before has left, so they
  // cannot be reordered or run alone.
  struct Step {
    const char* name;
    std::function<void()> act;
    Log log;
    // Index into items, or -1 when nothing is to be selected. A click on the background logs
    // nothing and leaves beta, 0, selected.
    int selected;
  } steps[] = {
      {"click", [&] { click(*container, textPoint(1)); }, {"selected:alpha"}, 1},
      {"click another", [&] { click(*container, textPoint(0)); }, {"deselected:alpha", "selected:beta"}, 0},
      {"click background", [&] { click(*container, IPoint(380, 20)); }, {}, 0},
      {"key down", [&] { pressKey(*container, IKeyboardEvent::down); }, {"deselected:beta", "selected:alpha"}, 1},
      {"enter key", [&] { pressKey(*container, IKeyboardEvent::newLine); }, {"enter-key:alpha"}, 1},
      {"double click", [&] { doubleClick(*container, textPoint(2)); },
       {"deselected:alpha", "selected:gamma", "enter-mouse:gamma"}, 2},
      {"program", [&] { container->setSelected(items[2], false); }, {"deselected:gamma"}, -1},
  };
  for (const Step& s : steps) {
    recorder.log.clear();
    s.act();
    EXPECT_EQ(recorder.log, s.log) << s.name;
    EXPECT_EQ(container->selectedObject(), s.selected < 0 ? nullptr : items[s.selected]) << s.name;
  }
  // Cursor and selection are separate: gamma has just been deselected and still has the cursor,
  // until it is removed.
  EXPECT_EQ(container->cursoredObject(), items[2]);
  container->removeObject(items[2]);
  EXPECT_EQ(container->cursoredObject(), nullptr);
  // Once removed, the object is no longer the container's to delete. Its entry in items is not
  // used after this.
  delete items[2];
}

TEST_F(ContainerTest, InPlaceEditingEndsWithEnterOrEscAndHonoursTheEditorHandlerAndLimit) {
  Editing editing;
  // Swallows the main Enter key in the editor, as a name field does.
  struct SwallowNewLine : IKeyboardHandler {
    int seen = 0;
    bool virtualKeyPress(IKeyboardEvent& e) override {
      ++seen;
      // Returning true for newLine keeps that key from ending the edit; other keys, such as enter,
      // go through.
      return e.virtualKey() == IKeyboardEvent::newLine;
    }
  } keys;
  editing.handleEventsFor(container.get());
  container->showDetailsView();
  container->addColumn(new IContainerColumn(IContainerColumn::textData));
  container->setDeleteColumnsOnClose();
  EXPECT_FALSE(container->editObject(items[0])) << "objects start read-only";
  // Objects refuse editing until this is called, as the failed editObject above shows.
  for (Item* item : items) item->enableDataUpdate();

  // The cases share one object, so the text carries over: beta becomes betax, Esc leaves betax,
  // and the last case makes it betaxx.
  struct Case {
    const char* name;
    bool withHandler;
    std::vector<IKeyboardEvent::VirtualKey> keys;
    Log log;
    const char* text;
  } cases[] = {
      {"enter", false, {IKeyboardEvent::newLine}, {"begin:beta", "end:betax:betax"}, "betax"},
      {"esc", false, {IKeyboardEvent::esc}, {"begin:betax", "cancel:betaxx:betax"}, "betax"},
      {"handler takes the main enter", true, {IKeyboardEvent::newLine, IKeyboardEvent::enter},
       {"begin:betax", "end:betaxx:betaxx"}, "betaxx"},
  };
  for (const Case& c : cases) {
    editing.log.clear();
    // Chosen before the edit is started; null takes the handler off again.
    editing.setEditorHandler(c.withHandler ? &keys : nullptr);
    ASSERT_TRUE(container->editObject(items[0])) << c.name;
    ASSERT_TRUE(editing.editor) << c.name;
    EXPECT_EQ(editing.editor->text(), items[0]->text()) << c.name;
    // Moves to the end of the text first, so that the x is appended and does not replace or
    // precede what is there.
    pressKey(*editing.editor, IKeyboardEvent::end);
    typeText(*editing.editor, "x");
    for (std::size_t k = 0; k < c.keys.size(); ++k) {
      // Asked before each key. In the third case the second round is reached with the editor still
      // open, which shows that the swallowed newLine did not end the edit.
      EXPECT_TRUE(container->isEditing()) << c.name;
      pressKey(*editing.editor, c.keys[k]);
    }
    EXPECT_FALSE(container->isEditing()) << c.name;
    EXPECT_EQ(editing.log, c.log) << c.name;
    EXPECT_EQ(items[0]->text(), IString(c.text)) << c.name;
    processEvents();
  }
  EXPECT_GT(keys.seen, 0);

  // keys is declared after editing and so is destroyed first; it is taken off here before the edit
  // that follows.
  editing.setEditorHandler(nullptr);
  container->setEditTextLimit(4);
  // F2 edits the object under the cursor, so both the cursor and the focus have to be set before
  // the key is pressed.
  container->setCursor(items[1]);
  container->setFocus();
  pressKey(*container, IKeyboardEvent::f2);
  ASSERT_TRUE(container->isEditing());
  typeText(*editing.editor, "abcdefg");
  pressKey(*editing.editor, IKeyboardEvent::enter);
  // Of seven letters typed four remain. Nothing of "alpha" is left either, so typing replaced the
  // old text.
  EXPECT_EQ(items[1]->text(), IString("abcd"));
}

TEST_F(ContainerTest, PopUpRequestNamesTheObjectUnderThePointerWithSourceEmphasis) {
  struct Menus : ICnrMenuHandler {
    // Starts as a pointer that is no object and is not followed. The null expected for the
    // background can then be told from a handler that was not called.
    IContainerObject* object = reinterpret_cast<IContainerObject*>(1);
    bool emphasised = false;
    bool makePopUpMenu(IMenuEvent& e) override {
      object = popupMenuObject();
      // Asked inside the handler, because the emphasis lasts for the request and is gone
      // afterwards when no menu opens. For the background the object is null and the question is
      // skipped.
      emphasised = object && static_cast<IContainerControl*>(e.controlWindow())->isSourceEmphasis(object);
      // The request counts as handled although no menu is opened.
      return true;
    }
  } menus;
  // On the owner: the request comes on from the container.
  menus.handleEventsFor(owner.get());
  container->showNameView();
  requestPopUpMenu(*container, textPoint(2));
  EXPECT_EQ(menus.object, items[2]);
  EXPECT_TRUE(menus.emphasised);
  EXPECT_FALSE(container->isSourceEmphasis(items[2])) << "no menu opened, so no emphasis stays";
  requestPopUpMenu(*container, IPoint(380, 20));
  EXPECT_EQ(menus.object, nullptr);
}

TEST_F(ContainerTest, ScrollsToAnObjectOutOfSight) {
  container->showNameView();
  // With the fixture's three this makes 33 items, more than the height of the container can show.
  for (int i = 0; i < 30; ++i) container->addObject(new Item("more", 0));
  IContainerObject* last = container->objects().back();
  const IRectangle data = container->dataArea();
  // The item lies below the data: y grows upwards, so its lower edge is the smaller number.
  EXPECT_LT(container->itemRectangle(last).minY(), data.minY());
  const IRectangle before = container->visibleArea();
  container->scrollToObject(last);
  const IRectangle item = container->itemRectangle(last);
  EXPECT_GE(item.minY(), data.minY());
  EXPECT_LE(item.maxY(), data.maxY());
  // The rectangle is in window coordinates after scrolling, so a point 20 pixels in from its left
  // edge has to hit the same object.
  EXPECT_EQ(container->objectAt(IPoint(item.minX() + 20, (item.minY() + item.maxY()) / 2)), last);
  // The visible part of the workspace moved down by as much.
  EXPECT_LT(container->visibleArea().minY(), before.minY());
  EXPECT_EQ(container->visibleArea().height(), before.height());

  // The flowed view fills a column and goes on in the next to its right.
  container->showFlowedNameView();
  const std::vector<IContainerObject*> all = container->objects();
  const IRectangle first = container->itemRectangle(all[0]);
  // Items of one column share their left edge. The search stops at the first item with another
  // edge, the top of the second column, or at the end of the list if all fit in one, which the
  // assertion rejects.
  std::size_t next = 1;
  while (next < all.size() && container->itemRectangle(all[next]).minX() == first.minX()) ++next;
  ASSERT_LT(next, all.size());
  // The columns may touch but not overlap: for a right edge of 100 the next column has to start at
  // 100 or later.
  EXPECT_GT(container->itemRectangle(all[next]).minX(), first.maxX() - 1);
  EXPECT_EQ(container->itemRectangle(all[next]).maxY(), first.maxY());
}

TEST_F(ContainerTest, TextRectanglesFollowTheTextItsEditAndTheFont) {
  container->showNameView();
  // Asks the container each time, so that a width kept from before the change would fail the
  // comparison.
  auto width = [&] { return container->textRectangle(items[0]).width(); };
  const int32_t plain = width();
  items[0]->setText("beta, now with a much longer name");
  const int32_t longer = width();
  EXPECT_GT(longer, plain);

  Editing editing;
  editing.handleEventsFor(container.get());
  items[0]->enableDataUpdate();
  ASSERT_TRUE(container->editObject(items[0]));
  ASSERT_TRUE(editing.editor);
  pressKey(*editing.editor, IKeyboardEvent::end);
  // The text has 33 characters; 20 are deleted from its end and 13 remain, "beta, now wit", which
  // has to be narrower.
  for (int n = 0; n < 20; ++n) pressKey(*editing.editor, IKeyboardEvent::backSpace);
  // The width is to follow the text that the edit stores when it ends.
  pressKey(*editing.editor, IKeyboardEvent::newLine);
  EXPECT_LT(width(), longer);

  const int32_t edited = width();
  container->setFont(IFont("DejaVu Sans", 30));
  EXPECT_GT(width(), edited);
}

TEST_F(ContainerTest, ItemRectanglesFollowAColumnWidthAndTheSize) {
  container->showDetailsView();
  auto* column = new IContainerColumn(IContainerColumn::textData);
  column->setDisplayWidth(80);
  container->addColumn(column);
  container->setDeleteColumnsOnClose();
  // There is just one column, so the row is as wide as that column.
  EXPECT_EQ(container->itemRectangle(items[0]).width(), 80);
  column->setDisplayWidth(120);  // the column tells no one
  // The container gets no notice of the new width and has to find it out when it is asked for the
  // rectangle.
  EXPECT_EQ(container->itemRectangle(items[0]).width(), 120);
  const int32_t wide = container->dataArea().width();
  container->sizeTo(ISize(200, 280));
  EXPECT_LT(container->dataArea().width(), wide);
}

TEST_F(ContainerTest, ManyNewTextsMeasureAsTheyDoOneAtATime) {
  // Thousands of new texts are measured on several threads: the widths
  // are the ones that one text at a time gives.
  std::vector<std::string> texts;
  // The prefixes take turns: letter pairs such as AV, an fi, letters beyond ASCII in UTF-8, and a
  // plain x. The number n * 7919 differs for each n, so no text repeats: "AVAT0", "Wave fi7919"
  // and so on.
  for (int n = 0; n < 700; ++n)
    texts.push_back((n % 4 == 0 ? "AVAT" : n % 4 == 1 ? "Wave fi" : n % 4 == 2 ? "\xc3\x9cml\xc3\xa4ut " : "x") +
                    std::to_string(n * 7919));
  // Both containers get the same owner, size and view, so their widths can differ through the way
  // of measuring alone.
  auto fresh = [&] {
    auto made = std::make_unique<IContainerControl>(11, owner.get(), owner.get(), IRectangle(10, 10, 410, 290));
    made->showNameView().setDeleteObjectsOnClose();
    return made;
  };
  auto atOnce = fresh();
  // The details view measures no text: they are measured when the view
  // changes.
  atOnce->showDetailsView();
  std::vector<IContainerObject*> objects;
  for (const std::string& text : texts) objects.push_back(new Item(text.c_str(), 0));
  atOnce->addObjects(objects);
  // The result is not used. It asks for a rectangle while the details view is still up, before the
  // change of view that needs the text widths.
  atOnce->itemRectangle(objects[0]);
  atOnce->showNameView();
  auto oneByOne = fresh();
  std::vector<int32_t> expected;
  for (const std::string& text : texts) {
    auto* item = new Item(text.c_str(), 0);
    oneByOne->addObject(item);
    // Asked right after each object is added, so that one new text at a time is waiting to be
    // measured.
    expected.push_back(oneByOne->textRectangle(item).width());
  }
  for (std::size_t n = 0; n < texts.size(); ++n)
    ASSERT_EQ(atOnce->textRectangle(objects[n]).width(), expected[n]) << texts[n];
}

TEST_F(ContainerTest, AnIconLeftToTheObjectIsLoadedOnceWhenFirstWanted) {
  // Counts how often its icon is asked of it. The count is mutable because loadIcon is const.
  struct LazyItem : IContainerObject {
    LazyItem(const char* text, HPOINTER icon) : IContainerObject(text), given(icon) {}
    HPOINTER loadIcon() const override {
      ++loads;
      return given;
    }
    HPOINTER given;
    mutable int loads = 0;
  };
  auto* drawn = new LazyItem("drawn", icon);
  auto* asked = new LazyItem("asked", icon);
  auto* set = new LazyItem("set", icon);
  // An explicit null is a choice too, and must not be taken for an icon that is still to be
  // loaded.
  set->setIcon(nullptr);
  for (LazyItem* item : {drawn, asked, set}) container->addObject(item);
  // Adding objects loads nothing. No count can be negative, so a sum of 0 means 0 for each of the
  // three.
  EXPECT_EQ(drawn->loads + asked->loads + set->loads, 0);
  EXPECT_EQ(asked->icon(), icon);
  EXPECT_EQ(asked->icon(), icon);
  // Two questions, one load: the first answer is kept.
  EXPECT_EQ(asked->loads, 1);
  container->refreshNow();
  // Painting wants the icon as well and loads it once; the question after it is answered from what
  // the paint has loaded.
  EXPECT_EQ(drawn->loads, 1);
  EXPECT_EQ(drawn->icon(), icon);
  EXPECT_EQ(drawn->loads, 1);
  // An icon set, even none, is the object's: nothing is loaded.
  EXPECT_EQ(set->icon(), nullptr);
  // Checked after the repaint and the question, so that neither of them called loadIcon for it.
  EXPECT_EQ(set->loads, 0);
}
