/*
 * Runs the selection, crop and clipboard commands on small pictures and compares the result with
 * pixels, mask values, bounds and undo steps. A table test covers what the commands share: each
 * records a step of a given kind that undoes and redoes, or records nothing and changes nothing.
 * The later tests look at single commands with values worked out by hand. The clipboard belongs to
 * the fixture, not to a picture, so its content outlasts the picture it came from within a test.
 */
#include <functional>

#include "CommandFixture.h"
#include "FakeTool.h"

namespace {

using SelectionCommandsTest = CommandTest;
using Action = std::function<void(Picture&)>;

void nothing(Picture&) {}

// Puts the value 200 into the three pixels (2, 3) to (4, 3) of a new channel, which becomes
// channel 0 of a picture that had none.
void withChannel(Picture& p) {
  Channel* c = new Channel(p.size(), 0, "c");
  for (int32_t x = 2; x < 5; ++x) c->plane().setValue(x, 3, 200);
  ASSERT_TRUE(p.addChannel(c));
}

}  // namespace

TEST_F(SelectionCommandsTest, EachCommandRecordsItsKindAndUndoesExactly) {
  FakeTool pathTool;
  pathTool.pathTool = true;
  auto selected = [](Picture& p) { select(p, IRectangle(2, 1, 6, 4)); };
  struct Case {
    const char* name;
    Action setup;
    Action command;
    uint8_t kind;
  };
  // Kind 0 stands for a command that must record no step. It covers both commands that find
  // nothing to do and copy, which changes the clipboard but not the picture.
  const Case cases[] = {
      {"select all", nothing, [](Picture& p) { p.selectAll(); }, 4},
      {"select all over a selection", selected, [](Picture& p) { p.selectAll(); }, 4},
      {"select none", selected, [](Picture& p) { p.selectNone(); }, 4},
      {"select none without a selection", nothing, [](Picture& p) { p.selectNone(); }, 0},
      {"invert", selected, [](Picture& p) { p.invertSelection(); }, 4},
      {"from a channel", withChannel, [](Picture& p) { p.loadSelectionFromChannel(0); }, 1},
      {"by alpha", nothing, [](Picture& p) { p.selectByAlpha(2); }, 1},
      {"by alpha of a missing group", [](Picture& p) { p.setEditTarget(2); },
       [](Picture& p) { p.selectByAlpha(0); }, 0},
      {"crop", selected, [](Picture& p) { p.crop(); }, 1},
      {"crop without a selection", nothing, [](Picture& p) { p.crop(); }, 0},
      {"copy", selected, [](Picture& p) { p.copy(); }, 0},
      {"cut selection", selected, [](Picture& p) { p.cutSelection(); }, 1},
      {"cut", selected, [](Picture& p) { p.cut(); }, 1},
      {"paste", [&](Picture& p) { selected(p); p.copy(); p.selectNone(); }, [](Picture& p) { p.paste(); }, 1},
      {"paste from an empty clipboard", nothing, [](Picture& p) { p.paste(); }, 0},
      {"clear", nothing, [](Picture& p) { p.clear(); }, 3},
      {"clear a selection", selected, [](Picture& p) { p.clear(); }, 4},
      {"clear with a path tool", nothing,
       [&](Picture& p) {
         CurrentTool scope(pathTool);
         p.clear();
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one clipboard, and earlier ones fill it. Without this the case with the
    // empty clipboard would paste the block of the case before.
    clipboard_.clear();
    auto p = picture(8, 6);
    c.setup(*p);
    // Counted after the setup, because a setup may record steps of its own, as selectNone() does
    // before the paste. The digest is taken at the same point, so it is the state that undo has to
    // return to.
    const int32_t undos = p->undoHistory()->undoCount();
    const PictureDigest before = digestOf(*p);
    c.command(*p);
    EXPECT_EQ(recordedKind(*p, undos), c.kind);
    // Only a recorded step can be undone. For kind 0 an undo might take back a step of the setup,
    // so the picture is just compared with its state before the command.
    if (c.kind) expectUndoRedo(*p, before);
    else EXPECT_EQ(digestOf(*p), before);
  }
}

// Inverting a mask that covers the whole picture leaves no selected pixel, so nothing floats
// afterwards and the picture does not count as modified.
TEST_F(SelectionCommandsTest, InvertingAWholeSelectionLeavesNoneAndTheModifiedFlag) {
  auto p = picture(6, 4);
  select(*p, IRectangle(0, 0, 6, 4));
  p->invertSelection();
  EXPECT_FALSE(p->isSelectionFloating());
  EXPECT_FALSE(p->isModified());

  // This selects only (1, 1) and (2, 1). The inverse has a hole there but reaches all four
  // corners, so its bounds are the whole picture.
  select(*p, IRectangle(1, 1, 3, 2));
  p->invertSelection();
  EXPECT_TRUE(p->isSelectionFloating());
  EXPECT_TRUE(p->isModified());
  EXPECT_EQ(p->getMaskValue(IPoint(1, 1)), 0u);
  EXPECT_EQ(p->getMaskValue(IPoint(0, 0)), 255u);
  EXPECT_EQ(p->selection()->bounds(), IRectangle(0, 0, 6, 4));
}

TEST_F(SelectionCommandsTest, SelectByAlphaValues) {
  struct Case {
    const char* name;
    uint8_t mode;
    PixelColor pixel;   // of the current sheet at (1, 1)
    bool linkedPair;    // a second linked sheet of the same pixel
    uint32_t expected;
  };
  // Two linked sheets of alpha 128 combine as coverage: 128 + 128 * 127 / 255 = 191.7, cut to 191.
  // Mode 1 gives 60 for (30, 60, 90), their average, without scaling by the alpha of 10, yet a
  // fully transparent pixel gives 0.
  for (const Case& c : {Case{"alpha copied", 0, rgba(9, 9, 9, 77), false, 77},
                        Case{"two linked halves", 0, rgba(9, 9, 9, 128), true, 191},
                        Case{"transparent has no brightness", 1, rgba(255, 255, 255, 0), false, 0},
                        Case{"grey brightness", 1, rgba(30, 60, 90, 10), false, 60},
                        Case{"white opaque", 2, rgba(255, 255, 255, 255), false, 255},
                        Case{"black opaque", 2, rgba(0, 0, 0, 255), false, 0}}) {
    SCOPED_TRACE(c.name);
    auto p = picture(4, 4);
    Sheet* first = p->currentSheet();
    // Empties the sheet so that (1, 1) is the only pixel that can enter the mask. The checks of
    // (2, 2) and of the one-pixel bounds depend on this.
    first->clear();
    first->setPixel(IPoint(1, 1), c.pixel);
    if (c.linkedPair) {
      Sheet* second = p->newSheet(nullptr, kRasterSheet, 1);
      second->setPixel(IPoint(1, 1), c.pixel);
      p->setLinked(first, true);
      p->setLinked(second, true);
    }
    p->selectByAlpha(c.mode);
    EXPECT_EQ(p->getMaskValue(IPoint(1, 1)), c.expected);
    EXPECT_EQ(p->getMaskValue(IPoint(2, 2)), 0u);
    // A mask that comes out all zero must not float as an empty selection.
    EXPECT_EQ(p->isSelectionFloating(), c.expected != 0);
    if (c.expected) {
      EXPECT_EQ(p->selection()->bounds(), IRectangle(1, 1, 2, 2));
    }
  }
}

// The crop maps old pixel (10, 20) to (0, 0) and leaves 110 - 10 by 70 - 20, or 100 by 50. After
// it the test fetches sheets by index and no longer uses the pointers path and top; the group
// pointer stays in use.
TEST_F(SelectionCommandsTest, CropKeepsGroupsChannelsAndTheCurrentItems) {
  auto p = picture(120, 80);
  Sheet* path = p->newSheet(nullptr, kPathSheet, 1);
  path->setPixel(IPoint(10, 20), rgba(1, 2, 3, 255));
  Sheet* top = p->newSheet(nullptr, kRasterSheet, 1);
  p->setLinked(top, true);
  Group* group = p->BasePicture::newGroup();
  group->add(top);
  group->add(p->getSheetAtIndex(0));
  p->addChannel(new Channel(p->size(), 0, "a"));
  Channel* second = new Channel(p->size(), 0, "b");
  second->plane().setValue(10, 20, 99);
  p->addChannel(second);
  p->setCurrentChannel(1);
  p->setCurrentSheet(p->getSheetAtIndex(0));
  select(*p, IRectangle(10, 20, 110, 70));

  p->crop();
  EXPECT_EQ(p->size(), ISize(100, 50));
  EXPECT_EQ(p->sheetCount(), 3u);
  EXPECT_EQ(pixelOf(*p->getSheetAtIndex(0), 0, 0), ramp(10, 20));
  EXPECT_EQ(p->currentSheet(), p->getSheetAtIndex(0));
  // The path sheet comes back as a raster sheet with its pixel in place.
  EXPECT_EQ(p->getSheetAtIndex(1)->getType(), kRasterSheet);
  EXPECT_EQ(pixelOf(*p->getSheetAtIndex(1), 0, 0), rgba(1, 2, 3, 255));
  EXPECT_TRUE(p->isLinked(p->getSheetAtIndex(2)));
  // Members keep their order in the group, top sheet first, although that is not the order of the
  // sheets in the picture.
  ASSERT_EQ(group->count(), 2u);
  EXPECT_EQ(group->getMember(0), p->getSheetAtIndex(2));
  EXPECT_EQ(group->getMember(1), p->getSheetAtIndex(0));
  EXPECT_EQ(p->currentChannel(), p->getChannelAtIndex(1));
  EXPECT_EQ(p->currentChannel()->plane().value(0, 0), 99u);
  EXPECT_EQ(p->selection()->bounds(), IRectangle(0, 0, 100, 50));
  EXPECT_EQ(p->displayCache()->width(), 100u);
  EXPECT_EQ(p->displayCache()->height(), 50u);
  EXPECT_TRUE(p->isModified());
}

TEST_F(SelectionCommandsTest, EmptySelectionsAreNotCopiedCutOrCropped) {
  for (const Action& command : {Action([](Picture& p) { p.copy(); }), Action([](Picture& p) { p.cut(); }),
                                Action([](Picture& p) { p.cutSelection(); }), Action([](Picture& p) { p.crop(); })}) {
    auto p = picture(8, 8);
    clipboard_.setBlock(ClipBlock::create(1, 1, 0, 0));
    // A floating selection that covers no pixel.
    p->setSelectionFloating(true);
    // Minimum and maximum x are both 3, so the rectangle is two rows high but has no width. The
    // floating flag alone must not be taken as proof that there is something to copy.
    p->selection()->setBounds(IRectangle(3, 3, 3, 5));
    const PictureDigest before = digestOf(*p);
    command(*p);
    EXPECT_EQ(digestOf(*p), before);
    EXPECT_EQ(p->undoHistory()->undoCount(), 0);
    EXPECT_NE(clipboard_.block(), nullptr);
  }
}

TEST_F(SelectionCommandsTest, ClipboardKeepsItsContentWhenTheBlockCannotBeMade) {
  auto p = picture(8, 8);
  ClipBlock* old = ClipBlock::create(2, 2, 0, 0);
  clipboard_.setBlock(old);
  // Bounds whose block would not fit the 32-bit size field.
  p->setSelectionFloating(true);
  // 40000 * 40000 is 1.6 billion pixels. At a single byte each, the red, alpha and mask planes
  // alone need 4.8 billion bytes, more than 4294967295. The new block has to be made before the
  // old one is let go, or the failure would lose the content.
  p->setSelectionBounds(IPoint(0, 0), IPoint(40000, 40000));
  EXPECT_THROW(p->copy(), IOutOfMemory);
  EXPECT_EQ(clipboard_.block(), old);
  EXPECT_THROW(p->cut(), IOutOfMemory);
  EXPECT_EQ(clipboard_.block(), old);
}

TEST_F(SelectionCommandsTest, CutClearsTheAreaAndCutSelectionKeepsTheSheet) {
  for (bool clears : {true, false}) {
    SCOPED_TRACE(clears ? "cut" : "cut selection");
    auto p = picture(8, 8);
    select(*p, IRectangle(2, 2, 4, 4));
    // The colour goes to the floating selection, not the sheet. The block must therefore hold red
    // 1, while cutSelection() leaves ramp(2, 2) in the sheet beneath.
    p->setCurrentPixel(IPoint(2, 2), rgba(1, 1, 1, 255));  // painted on the selection
    if (clears) p->cut();
    else p->cutSelection();
    EXPECT_FALSE(p->isSelectionFloating());
    EXPECT_TRUE(p->isModified());
    const PixelColor inside = pixelOf(*p->currentSheet(), 2, 2);
    EXPECT_EQ(inside.alpha, clears ? 0u : 255u);
    if (!clears) {
      EXPECT_EQ(inside, ramp(2, 2));
    }
    EXPECT_EQ(pixelOf(*p->currentSheet(), 1, 1), ramp(1, 1));
    const ClipBlock* block = clipboard_.block();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->width, 2);
    EXPECT_EQ(block->x, 2);
    EXPECT_EQ(block->plane(ClipBlock::red)[0], 1u);
  }
}

TEST_F(SelectionCommandsTest, PasteMakesRoomForTheBlockAtItsOwnPlace) {
  auto p = picture(256, 256);
  // The block lies wholly outside the 256 by 256 picture. The selection has to grow to 300 + 100
  // by 200 + 100, or 400 by 300, to hold it without moving it. Green and blue are not filled here
  // and are expected to read as 0.
  ClipBlock* block = ClipBlock::create(100, 100, 300, 200);
  std::fill_n(block->plane(ClipBlock::mask), 100 * 100, 255);
  std::fill_n(block->plane(ClipBlock::red), 100 * 100, 77);
  std::fill_n(block->plane(ClipBlock::alpha), 100 * 100, 255);
  clipboard_.setBlock(block);
  p->paste();
  EXPECT_TRUE(p->isSelectionFloating());
  EXPECT_TRUE(p->isModified());
  EXPECT_EQ(p->selection()->size(), ISize(400, 300));
  EXPECT_EQ(p->selection()->bounds(), IRectangle(300, 200, 400, 300));
  PixelColor c;
  p->selection()->getPixel(IPoint(350, 250), c, false);
  EXPECT_EQ(c, rgba(77, 0, 0, 255));
  EXPECT_EQ(clipboard_.block(), block);  // pasted again at will
}

// The undo of a select-all gives back no selection at all: inverting then
// selects the whole picture.
TEST_F(SelectionCommandsTest, UndoneSelectAllLeavesNoMaskBehind) {
  auto p = picture(6, 4);
  p->selectAll();
  p->undo();
  EXPECT_FALSE(p->isSelectionFloating());
  EXPECT_EQ(p->getMaskValue(IPoint(5, 3)), 0u);
  // A full mask left over from the undone command would invert to nothing, so this shows that the
  // mask was really emptied and not just the floating flag dropped.
  p->invertSelection();
  EXPECT_TRUE(p->isSelectionFloating());
  EXPECT_EQ(p->selection()->bounds(), IRectangle(0, 0, 6, 4));
  EXPECT_EQ(p->getMaskValue(IPoint(0, 0)), p->maxValue());
}
