/*
 * Checks the picture model directly, with no tool involved: the stack of sheets with its links,
 * groups and channels, the snapshots taken for undo, the composed pixels, the previews, and the
 * sizes read from file headers. Tests build a small picture, change it and compare sheet pointers,
 * so they check identity and order together. SnapshotTest and CompositeTest prepare a richer
 * picture in SetUp. Refusals come in two forms: a null answer where a limit is reached, and an
 * exception, whose number `errorOf` returns, where an argument or a file is wrong.
 */
#include "picture/BasePicture.h"

#include <fstream>
#include <memory>

#include "PictureFixture.h"
#include "imagestore/MemPS.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/system/DosMemory.h"
#include "platform/testing/TempDir.h"

namespace {

using BasePictureTest = PictureTest;

std::unique_ptr<BasePicture> blank(int32_t w = 8, int32_t h = 8) {
  return std::make_unique<BasePicture>(ISize(w, h), 72, kColorMode8, false);
}

// The stack from the bottom as sheet numbers of their creation.
std::vector<Sheet*> stackOf(const BasePicture& p) {
  // Index 0 is the bottom. The pointers belong to the picture, so a list taken before a deletion
  // still names the sheet that went.
  std::vector<Sheet*> out;
  for (uint32_t i = 0; i < p.sheetCount(); ++i) out.push_back(p.getSheetAtIndex(i));
  return out;
}

// Rows are found by the stride, which can be larger than the width. The product is made in size_t.
uint8_t greyAt(const GrayScaleBitmap& b, int32_t x, int32_t y) {
  return b.bits()[std::size_t(y) * b.stride() + uint32_t(x)];
}

// Returns 0 when nothing of this type was raised. An exception of an unrelated type passes through
// and fails the test, which is why the out-of-memory case below has a try block of its own.
uint32_t errorOf(auto&& call) {
  try {
    call();
  } catch (const IAccessError& e) {
    return e.errorId();
  }
  return 0;
}

}  // namespace

// Making the picture with its first sheet doesn't count as a modification.
TEST_F(BasePictureTest, BlankPictureHasOneTransparentUnlinkedSheet) {
  auto p = blank();
  EXPECT_EQ(p->sheetCount(), 1u);
  EXPECT_EQ(p->currentSheet(), p->getSheetAtIndex(0));
  EXPECT_FALSE(p->isLinked(p->currentSheet()));
  EXPECT_EQ(p->currentSheet()->getAlpha(IPoint(3, 3)), 0u);
  EXPECT_EQ(p->channelCount(), 0u);
  EXPECT_EQ(p->groupCount(), 0u);
  EXPECT_FALSE(p->isModified());
  EXPECT_STREQ(p->name(), "Untitled");
  EXPECT_EQ(p->currentChannel(), nullptr);
}

// A null reference means the current sheet; a last argument of 1 places the new sheet above the
// reference, 0 below. The stack grows as s1, then s1 s2, then s3 s1 s2, then s3 s1 s4 s2. An
// unknown sheet type raises 1 and leaves the stack at four.
TEST_F(BasePictureTest, NewSheetPlacesAndMakesCurrent) {
  auto p = blank();
  Sheet* s1 = p->currentSheet();
  Sheet* s2 = p->newSheet(nullptr, kRasterSheet, 1);  // above the current
  Sheet* s3 = p->newSheet(s1, kRasterSheet, 0);       // below s1
  Sheet* s4 = p->newSheet(s1, kPathSheet, 1);         // directly above s1
  EXPECT_EQ(stackOf(*p), (std::vector<Sheet*>{s3, s1, s4, s2}));
  EXPECT_EQ(p->currentSheet(), s4);
  EXPECT_EQ(s4->getType(), kPathSheet);
  EXPECT_TRUE(p->isModified());
  EXPECT_EQ(errorOf([&] { p->newSheet(nullptr, 3, 0); }), 1u);
  EXPECT_EQ(p->sheetCount(), 4u);
}

// The limits are 256 sheets and 30 groups. `newSheet` and `newGroup` answer null and show a
// message box, which the responder answers so that the test doesn't wait.
TEST_F(BasePictureTest, LimitsRefuseWithMessageBox13) {
  MessageBoxResponder boxes(IMessageBox::ok);
  auto p = blank(4, 4);
  while (p->sheetCount() < 256) ASSERT_NE(p->newSheet(nullptr, kRasterSheet, 1), nullptr);
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_EQ(p->newSheet(nullptr, kRasterSheet, 1), nullptr);
  EXPECT_EQ(p->sheetCount(), 256u);
  // A refused sheet isn't taken over by the picture, so the test still owns it and deletes it.
  Sheet* loose = new Sheet(ISize(4, 4), kColorMode8);
  EXPECT_EQ(p->addSheetAsNext(loose, p->currentSheet()), nullptr);  // no message at the lower level
  delete loose;
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.seen()[0].text, IString("The limit is reached."));

  Group* first = p->newGroup();
  IString name;
  first->getName(name, true);
  // Groups are numbered from 0, and a full stack of sheets doesn't prevent a new group.
  EXPECT_EQ(name, IString("Group 0"));
  while (p->groupCount() < 30) ASSERT_NE(p->newGroup(), nullptr);
  EXPECT_EQ(p->newGroup(), nullptr);
  EXPECT_EQ(p->groupCount(), 30u);
  EXPECT_EQ(boxes.count(), 2u);
}

TEST_F(BasePictureTest, DeletingSheetsChoosesTheNextCurrent) {
  // `remove`, `current` and `expected` are indices into the stack as it was before the deletion.
  struct Case { int remove; int current; bool throughCurrent; int expected; };
  // Sheets 0 to 3 from the bottom; `current` is made current first.
  for (const Case& c : {Case{3, 3, false, 2},   // current top: the one below
                        Case{1, 1, false, 2},   // current middle: the one above
                        Case{0, 2, false, 2},   // not current: current stays
                        Case{2, 2, true, 0}}) { // deleteCurrentSheet: the bottom one
    auto p = blank();
    for (int i = 0; i < 3; ++i) p->newSheet(nullptr, kRasterSheet, 1);
    std::vector<Sheet*> s = stackOf(*p);
    // The sheet is put in a group and linked first, so that deleting it has two lists to leave.
    Group* g = p->newGroup();
    g->add(s[c.remove]);
    p->setLinked(s[c.remove], true);
    p->setCurrentSheet(s[c.current]);
    p->setModified(false);
    if (c.throughCurrent) p->deleteCurrentSheet();
    else p->deleteSheet(s[c.remove]);
    EXPECT_EQ(p->sheetCount(), 3u);
    EXPECT_EQ(p->currentSheet(), s[c.expected]) << c.remove;
    EXPECT_FALSE(p->linkedGroup()->contains(s[c.remove], true));
    EXPECT_FALSE(g->contains(s[c.remove], true));
    // `deleteSheet` marks the picture as modified; `deleteCurrentSheet` leaves the flag as it was.
    EXPECT_EQ(p->isModified(), !c.throughCurrent);
  }
  // The last sheet stays, whichever of the two calls is used.
  auto single = blank();
  single->deleteSheet(single->currentSheet());
  single->deleteCurrentSheet();
  EXPECT_EQ(single->sheetCount(), 1u);
}

// Removing the lower sheet moves the current one from index 1 to 0. The floating selection has to
// keep the same source sheet and its own pixel.
TEST_F(BasePictureTest, DeletingAnotherSheetKeepsTheFloatingSelection) {
  auto p = blank();
  Sheet* below = p->currentSheet();
  Sheet* current = p->newSheet(nullptr, kRasterSheet, 1);
  p->setMaskValue(IPoint(2, 2), 255);
  p->recalcSelectionBounds();
  p->setSelectionFloating(true);
  p->setCurrentPixel(IPoint(2, 2), rgba(0, 0, 255, 255));
  p->deleteSheet(below);
  EXPECT_EQ(p->selection()->source(), current);
  PixelColor c;
  p->getCurrentPixel(IPoint(2, 2), c, false);
  EXPECT_EQ(c, rgba(0, 0, 255, 255));
}

// A sheet or group that the picture doesn't list raises 1; an index past the end raises 5. The
// linked group is kept apart from the numbered groups, so asking for its index raises as well.
TEST_F(BasePictureTest, ReferencesOutsideTheStackRaise) {
  auto p = blank();
  Sheet* s2 = p->newSheet(nullptr, kRasterSheet, 1);
  Sheet loose(ISize(8, 8), kColorMode8);
  Sheet* extra = new Sheet(ISize(8, 8), kColorMode8);
  EXPECT_EQ(errorOf([&] { p->addSheetAsNext(extra, &loose); }), 1u);
  EXPECT_EQ(errorOf([&] { p->addSheetAsPrevious(extra, &loose); }), 1u);
  // The failed calls didn't take the sheet over, so it is deleted here, and the stack still has
  // its two sheets.
  delete extra;
  EXPECT_EQ(p->sheetCount(), 2u);
  EXPECT_EQ(p->getSheetAtIndex(1), s2);
  EXPECT_EQ(errorOf([&] { p->getSheetAtIndex(2); }), 5u);
  EXPECT_EQ(errorOf([&] { p->getSheetIndex(&loose); }), 1u);
  EXPECT_EQ(errorOf([&] { p->getGroupAtIndex(0); }), 5u);
  EXPECT_EQ(errorOf([&] { p->getGroupIndex(p->linkedGroup()); }), 1u);
}

TEST_F(BasePictureTest, MovingSheets) {
  auto p = blank();
  Sheet* s1 = p->currentSheet();
  Sheet* s2 = p->newSheet(nullptr, kRasterSheet, 1);
  Sheet* s3 = p->newSheet(nullptr, kRasterSheet, 1);
  // Puts s3 directly above s1, which turns s1 s2 s3 into s1 s3 s2. Moving s2 to the bottom then
  // gives s2 s1 s3.
  p->moveSheet(s3, s1);
  EXPECT_EQ(stackOf(*p), (std::vector<Sheet*>{s1, s3, s2}));
  p->moveSheetToBottom(s2);
  EXPECT_EQ(stackOf(*p), (std::vector<Sheet*>{s2, s1, s3}));
}

TEST_F(BasePictureTest, LinksChannelsAndGroups) {
  auto p = blank();
  Sheet* s = p->currentSheet();
  // Linking a sheet twice lists it once, so a single unlink is enough to remove it.
  p->setLinked(s, true);
  p->setLinked(s, true);
  EXPECT_EQ(p->linkedGroup()->count(), 1u);
  p->setLinked(s, false);
  EXPECT_FALSE(p->isLinked(s));

  Channel* c0 = new Channel(ISize(8, 8), 0, IString("a"));
  Channel* c1 = new Channel(ISize(8, 8), 0, IString("b"));
  ASSERT_TRUE(p->addChannel(c0));
  ASSERT_TRUE(p->addChannel(c1));
  // With two channels the valid indices are 0 and 1. Index 2 selects none and sets the edit target
  // to 0, while a valid index sets it to 1.
  p->setCurrentChannel(2);
  EXPECT_EQ(p->currentChannel(), nullptr);
  EXPECT_EQ(p->editTarget(), 0);
  p->setCurrentChannel(1);
  EXPECT_EQ(p->currentChannel(), c1);
  EXPECT_EQ(p->editTarget(), 1);
  p->deleteChannel(c1);
  EXPECT_EQ(p->currentChannel(), nullptr);  // never left pointing at the destroyed channel
  EXPECT_EQ(p->editTarget(), 0);
  EXPECT_EQ(p->channelCount(), 1u);

  // A group listed by other groups is taken out of them before it goes.
  Group* outer = p->newGroup();
  Group* inner = p->newGroup();
  Group* other = p->newGroup();
  outer->add(inner);
  other->add(inner);
  // The sheet is reachable from `outer` only through `inner`, so once `inner` is deleted the
  // search through nested groups must not find it.
  inner->add(s);
  p->deleteGroup(inner);
  EXPECT_EQ(p->groupCount(), 2u);
  EXPECT_EQ(outer->count(), 0u);
  EXPECT_EQ(other->count(), 0u);
  EXPECT_FALSE(outer->contains(s, true));
}

// The two bytes of 0x1234 differ, so reading them in the wrong order would give 0x3412 and fail.
// Bad contents, whether a side of 0, a side of 32768, zeros throughout or too few bytes, raise 4;
// a file that isn't there raises 2.
TEST_F(BasePictureTest, PictureSizeFromTheNativeHeader) {
  TempDir dir;
  EXPECT_EQ(BasePicture::getPictureSize(IString(dir.write("a.vlm", nativeHeader(0x1234, 7)).c_str())), ISize(0x1234, 7));
  // Only a header that the reader would take sizes a picture.
  for (const std::string& bad : {nativeHeader(0, 7), nativeHeader(32768, 7), std::string(48, '\0')})
    EXPECT_EQ(errorOf([&] { BasePicture::getPictureSize(IString(dir.write("bad.vlm", bad).c_str())); }), 4u);
  EXPECT_EQ(errorOf([&] { BasePicture::getPictureSize(IString(dir.write("short.vlm", "abc").c_str())); }), 4u);
  EXPECT_EQ(errorOf([&] { BasePicture::getPictureSize(IString(dir.file("missing.vlm").c_str())); }), 2u);
}

// A header is taken only with the file long enough for the sheets it
// declares, and the memory their tile tables and the picture's display need.
TEST_F(BasePictureTest, ANativeHeaderIsRefusedBeforeThePictureIsMade) {
  TempDir dir;
  // Keeps the bare 48-byte header with the largest side accepted here, 32767. The sheet count is
  // stored low byte first, so bytes 0 and 1 make 256.
  std::string huge = nativeHeader(32767, 32767).substr(0, 48);
  huge[20] = char(0), huge[21] = char(1);  // 256 sheets
  EXPECT_EQ(errorOf([&] { BasePicture(dir.write("bare.dav", nativeHeader(9, 4).substr(0, 48)).c_str(), 72, kColorMode8, false); }), 4u);
  // Each sheet holds at least a block header of 60 bytes.
  const std::size_t shortest = 48 + 64 + 256 * 60;
  // The header and the zeros come to 15,471 bytes, one less than the 48 + 64 + 15,360 = 15,472
  // required. The next file has exactly that length and passes this check.
  EXPECT_EQ(errorOf([&] { BasePicture::getPictureSize(IString(dir.write("short.dav", huge + std::string(shortest - 49, '\0')).c_str())); }), 4u);
  const std::string blank = dir.write("blank.dav", huge + std::string(shortest - 48, '\0'));
  // 256 tables of 512 x 512 tiles, the display's 4 bytes a pixel and the
  // selections' outline bits: 4.9 GB.
  setAvailableMemoryForTesting(uint64_t(9) << 29);
  // 9 x 2^29 bytes are about 4.83 GB, just under what the picture needs, so the size check on the
  // file passes and the memory check refuses.
  try {
    BasePicture::getPictureSize(IString(blank.c_str()));
    ADD_FAILURE() << "no exception";
  } catch (const IOutOfMemory& e) {
    EXPECT_EQ(e.errorId(), 8u);
  }
  // 5 x 2^30 bytes are about 5.37 GB, enough for the same file, so its size is returned.
  setAvailableMemoryForTesting(uint64_t(5) << 30);
  EXPECT_EQ(BasePicture::getPictureSize(IString(blank.c_str())), ISize(32767, 32767));
  setAvailableMemoryForTesting(0);
}

// Snapshots: a five-sheet picture with a group, a link, a channel and a
// floating selection.
class SnapshotTest : public PictureTest {
protected:
  // One blank sheet and four more make five raster sheets; the path sheet goes in above index 2,
  // so it gets index 3 and the stack holds six. Sheets 0 and 3 receive different pixels, so a test
  // can tell which of them a restore touched.
  void SetUp() override {
    PictureTest::SetUp();
    p = blank();
    for (int i = 0; i < 4; ++i) p->newSheet(nullptr, kRasterSheet, 1);
    p->newSheet(p->getSheetAtIndex(2), kPathSheet, 1);  // index 3, current
    group = p->newGroup();
    group->add(p->getSheetAtIndex(1));
    p->setCurrentGroup(group);
    p->setLinked(p->getSheetAtIndex(3), true);
    p->addChannel(new Channel(ISize(8, 8), 0, IString("c")));
    p->setCurrentChannel(0);
    p->currentSheet()->setPixel(IPoint(1, 1), rgba(10, 20, 30, 255));
    p->getSheetAtIndex(0)->setPixel(IPoint(1, 1), rgba(1, 2, 3, 255));
  }
  std::unique_ptr<BasePicture> p;
  // Belongs to `p`. Assigning a snapshot to the picture replaces its groups, so afterwards they
  // are fetched by index.
  Group* group = nullptr;
};

// The snapshot keeps all six slots so that the one sheet it holds stays at index 3; the slot
// checked beside it is null.
TEST_F(SnapshotTest, KindThreeHoldsOneSheetAndRestoresOnlyIt) {
  BasePicture snapshot(*p, 3);
  EXPECT_EQ(snapshot.sheetCount(), 6u);
  EXPECT_EQ(snapshot.getSheetAtIndex(3), snapshot.currentSheet());
  EXPECT_EQ(snapshot.getSheetAtIndex(0), nullptr);
  EXPECT_EQ(snapshot.currentSheet()->getType(), kPathSheet);
  EXPECT_TRUE(snapshot.isLinked(snapshot.currentSheet()));
  EXPECT_EQ(snapshot.channelCount(), 0u);  // no channel, not even empty slots
  EXPECT_EQ(snapshot.groupCount(), 0u);

  // The current sheet, another sheet and the link are all changed after the snapshot. The restore
  // brings back the current sheet's pixel and its link, and the other sheet keeps 77.
  p->currentSheet()->setPixel(IPoint(1, 1), rgba(99, 99, 99, 255));
  p->getSheetAtIndex(0)->setPixel(IPoint(1, 1), rgba(77, 77, 77, 255));
  p->setLinked(p->currentSheet(), false);
  p->restoreCurrentSheet(snapshot);
  PixelColor c;
  p->currentSheet()->getPixel(IPoint(1, 1), c, false);
  EXPECT_EQ(c, rgba(10, 20, 30, 255));
  EXPECT_TRUE(p->isLinked(p->currentSheet()));
  p->getSheetAtIndex(0)->getPixel(IPoint(1, 1), c, false);
  EXPECT_EQ(c, rgba(77, 77, 77, 255));  // other sheets keep their present state
  EXPECT_EQ(p->groupCount(), 1u);
}

TEST_F(SnapshotTest, KindFourAlsoRestoresTheSelection) {
  p->selection()->setMaskPixel(IPoint(2, 2), 255);
  BasePicture snapshot(*p, 4);
  ASSERT_NE(snapshot.selection(), nullptr);
  EXPECT_EQ(snapshot.selection()->getMaskValue(IPoint(2, 2)), 255u);
  p->selection()->setMaskPixel(IPoint(2, 2), 0);
  p->selection()->setMaskPixel(IPoint(4, 4), 255);
  // The path sheet's pixels, the selection and its source go back; the
  // other sheets and the channel keep their present state.
  p->currentSheet()->setPixel(IPoint(1, 1), rgba(99, 99, 99, 255));
  p->getSheetAtIndex(0)->setPixel(IPoint(1, 1), rgba(77, 77, 77, 255));
  p->getChannelAtIndex(0)->plane().setValue(1, 1, 42);
  Sheet* current = p->currentSheet();
  // Another sheet is made current first, so the restore has to return to the sheet the snapshot
  // was taken of, not write into whichever is current.
  p->setCurrentSheet(p->getSheetAtIndex(1));
  p->restoreCurrentSheetAndSelection(snapshot);
  EXPECT_EQ(p->currentSheet(), current);
  EXPECT_EQ(p->selection()->source(), current);
  // Both directions are checked: the value cleared after the snapshot returns, and the one set
  // after it is gone.
  EXPECT_EQ(p->getMaskValue(IPoint(2, 2)), 255u);
  EXPECT_EQ(p->getMaskValue(IPoint(4, 4)), 0u);
  PixelColor c;
  current->getPixel(IPoint(1, 1), c, false);
  EXPECT_EQ(c, rgba(10, 20, 30, 255));
  p->getSheetAtIndex(0)->getPixel(IPoint(1, 1), c, false);
  EXPECT_EQ(c, rgba(77, 77, 77, 255));
  EXPECT_EQ(p->getChannelAtIndex(0)->plane().value(1, 1), 42u);
}

TEST_F(SnapshotTest, KindOneAssignedBackRestoresEverything) {
  // A group inside a group, so that the copy has to translate members that are groups as well as
  // members that are sheets.
  Group* outer = p->newGroup();
  outer->add(group);
  // Sheet 3 was linked in SetUp, before sheet 0. The copy nevertheless lists sheet 0 first,
  // because it follows the stack and not the order of linking.
  p->setLinked(p->getSheetAtIndex(0), true);
  BasePicture snapshot(*p, 1);
  EXPECT_EQ(snapshot.sheetCount(), 6u);
  EXPECT_EQ(snapshot.groupCount(), 2u);
  // The copy's linked group lists its sheets from the bottom up.
  EXPECT_EQ(snapshot.linkedGroup()->getMember(0), snapshot.getSheetAtIndex(0));

  // A sheet, a group and the channel are removed, so the assignment has to bring back objects that
  // no longer exist in the picture.
  p->deleteSheet(p->getSheetAtIndex(1));
  p->deleteGroup(outer);
  p->deleteChannel(p->currentChannel());
  // The change kind comes with the rest; the format flag stays.
  snapshot.setChangeKind(3);
  snapshot.setFormatFlag(1);
  *p = snapshot;
  EXPECT_EQ(p->changeKind(), 3);
  EXPECT_EQ(p->formatFlag(), 0);
  EXPECT_EQ(p->sheetCount(), 6u);
  EXPECT_EQ(p->getCurrentSheetIndex(), 3u);
  EXPECT_EQ(p->currentSheet()->getType(), kPathSheet);
  EXPECT_EQ(p->groupCount(), 2u);
  // Members must be the picture's own new sheets and groups, not those of the snapshot or the ones
  // deleted above. That is why they are compared with what the picture returns by index.
  Group* g0 = p->getGroupAtIndex(0);
  Group* g1 = p->getGroupAtIndex(1);
  EXPECT_EQ(p->currentGroup(), g0);
  EXPECT_EQ(g0->getMember(0), p->getSheetAtIndex(1));
  EXPECT_EQ(g1->getMember(0), g0);
  EXPECT_TRUE(g1->contains(p->getSheetAtIndex(1), true));
  EXPECT_TRUE(p->isLinked(p->getSheetAtIndex(0)));
  EXPECT_TRUE(p->isLinked(p->getSheetAtIndex(3)));
  EXPECT_EQ(p->channelCount(), 1u);
  EXPECT_EQ(p->currentChannel(), p->getChannelAtIndex(0));
  PixelColor c;
  p->getSheetAtIndex(0)->getPixel(IPoint(1, 1), c, false);
  EXPECT_EQ(c, rgba(1, 2, 3, 255));
}

// Three sheets at one pixel: bottom opaque blue, middle half-transparent
// red at opacity 128, top green, invisible.
class CompositeTest : public PictureTest {
protected:
  // All three sheets are linked, the invisible one too, so the visible and the linked composites
  // of the same pixel give different answers.
  void SetUp() override {
    PictureTest::SetUp();
    p = blank(4, 4);
    bottom = p->currentSheet();
    middle = p->newSheet(nullptr, kRasterSheet, 1);
    top = p->newSheet(nullptr, kRasterSheet, 1);
    bottom->setPixel(pt, rgba(0, 0, 255, 255));
    middle->setPixel(pt, rgba(255, 0, 0, 200));
    p->setSheetOpacity(middle, 128);
    top->setPixel(pt, rgba(0, 255, 0, 255));
    top->toggleVisible();
    for (Sheet* s : {bottom, middle, top}) p->setLinked(s, true);
  }
  std::unique_ptr<BasePicture> p;
  // Owned by `p`; valid as long as the test deletes no sheet.
  Sheet *bottom, *middle, *top;
  const IPoint pt{1, 1};
};

TEST_F(CompositeTest, VisibleSkipsInvisibleAndScalesByOpacity) {
  PixelColor c;
  // Fixed coordinates carry 16 fraction bits, so a whole pixel is shifted up by 16.
  p->getVisiblePixelFixed(IPoint(pt.x() << 16, pt.y() << 16), c);
  // middle alpha 200 x 128 >> 8 = 100: red 100, blue 155 of the bottom.
  EXPECT_EQ(c.red, 100u);
  EXPECT_EQ(c.green, 0u);
  EXPECT_EQ(c.blue, 155u);
  p->getCompositePixel(pt, c);
  EXPECT_EQ(c, rgba(100, 0, 155, 255));
  // Nothing is painted at (3, 3): the colour is white and the alpha 0.
  p->getVisiblePixel(IPoint(3, 3), c);
  EXPECT_EQ(c, rgba(255, 255, 255, 0));
}

TEST_F(CompositeTest, LinkedCountsInvisibleSheets) {
  PixelColor c;
  p->getLinkedPixel(pt, c);
  EXPECT_EQ(c, rgba(0, 255, 0, 255));  // the invisible top covers all
  // The linked sheets count only while the edit target is 0. Target 1 gives an empty colour here,
  // and so does 2 while no group is current.
  p->setEditTarget(1);
  p->getLinkedPixel(pt, c);
  EXPECT_EQ(c, PixelColor{});
  p->setEditTarget(2);  // no current group
  p->getLinkedPixelFixed(IPoint(pt.x() << 16, pt.y() << 16), c);
  EXPECT_EQ(c, PixelColor{});
}

TEST_F(CompositeTest, MaskModeTintsTheVisibleComposite) {
  // The last constructor argument starts the picture in mask mode. A full mask value over the
  // empty white picture leaves red at 255 and lowers green and blue to 192.
  auto q = std::make_unique<BasePicture>(ISize(4, 4), 72, kColorMode8, true);
  q->setMaskValue(IPoint(2, 2), 255);
  PixelColor c;
  q->getVisiblePixelFixed(IPoint(2 << 16, 2 << 16), c);
  EXPECT_EQ(c.red, 255u);
  EXPECT_EQ(c.green, 192u);
  EXPECT_EQ(c.blue, 192u);
  q->getVisiblePixel(IPoint(2, 2), c);
  EXPECT_EQ(c.green, 192u);
}

TEST_F(BasePictureTest, MaskEditedInMaskModeFloatsAsTheSelection) {
  auto p = std::make_unique<BasePicture>(ISize(8, 8), 72, kColorMode8, true);
  p->setMaskValue(IPoint(2, 3), 255);
  p->setMaskEdited(true);
  // Called while the picture is in mask mode, this leaves the mode. Because the mask was edited,
  // it becomes a floating selection, the edited flag is cleared and the whole picture is marked
  // dirty.
  p->setSelectionMode(true);
  EXPECT_FALSE(p->maskMode());
  EXPECT_FALSE(p->maskEdited());
  EXPECT_TRUE(p->isSelectionFloating());
  IRectangle bounds;
  p->getSelectionRect(bounds);
  // The upper bounds are exclusive, so the single pixel (2, 3) gives a rectangle from (2, 3) to
  // (3, 4).
  EXPECT_EQ(bounds, IRectangle(2, 3, 3, 4));
  EXPECT_TRUE(p->isDirty());
  EXPECT_EQ(p->dirtyRect(), IRectangle(0, 0, 8, 8));
  // Without a floating selection a transform begins nothing.
  auto q = blank();
  q->beginTransform(true);
  EXPECT_EQ(q->transforming(), 0u);
}

TEST_F(BasePictureTest, ScannedPicture) {
  // A 24-bit colour scan of 2 x 2 pixels. A row has 6 bytes of colour and 2 of padding, 8 in all,
  // so two rows take 16 bytes.
  TW_IMAGEINFO info{};
  info.PixelType = 2;
  info.BitsPerPixel = 24;
  info.ImageWidth = 2;
  info.ImageLength = 2;
  info.XResolution.Whole = 300;
  const uint8_t data[] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  TW_IMAGEMEMXFER transfer{};
  transfer.BytesPerRow = 8;
  transfer.BytesWritten = sizeof data;
  BasePicture p(info, transfer, TW_PALETTE8{}, data, false);
  EXPECT_TRUE(p.isModified());
  EXPECT_EQ(p.resolution(), 300u);
  PixelColor c;
  // The first row of the data is the top one, which is y = 1 here. Its second pixel is 4, 5, 6,
  // and the second row begins with 7, 8, 9 at (0, 0). The bytes come as red, green, blue.
  p.currentSheet()->getPixel(IPoint(1, 1), c, false);
  EXPECT_EQ(c, rgba(4, 5, 6, 255));
  p.currentSheet()->getPixel(IPoint(0, 0), c, false);
  EXPECT_EQ(c, rgba(7, 8, 9, 255));
  // Ten bytes don't fill the two rows declared, so the constructor raises 18.
  transfer.BytesWritten = 10;
  EXPECT_EQ(errorOf([&] { BasePicture(info, transfer, TW_PALETTE8{}, data, false); }), 18u);
}

// The ending is matched without regard to case. The header supplies the size, while the stack has
// the single sheet of a blank picture, unmodified. An unknown ending and a missing file both raise
// 2.
TEST_F(BasePictureTest, FileNameConstructorLearnsOnlyTheSize) {
  TempDir dir;
  const std::string native = dir.write("a.DAV", nativeHeader(9, 4));
  BasePicture p(native.c_str(), 72, kColorMode8, false);
  EXPECT_EQ(p.size(), ISize(9, 4));
  EXPECT_EQ(p.sheetCount(), 1u);
  EXPECT_FALSE(p.isModified());
  EXPECT_STREQ(p.name(), native.c_str());

  EXPECT_EQ(errorOf([&] { BasePicture("/x/scan.xyz", 72, kColorMode8, false); }), 2u);  // no kind known
  EXPECT_EQ(errorOf([&] { BasePicture(dir.file("missing.dav").c_str(), 72, kColorMode8, false); }), 2u);
}

TEST_F(BasePictureTest, DiscardedSheetsLeaveRoomForAFullStack) {
  auto p = blank(4, 4);
  Sheet* s2 = p->newSheet(nullptr, kRasterSheet, 1);
  p->setLinked(s2, true);
  Group* g = p->newGroup();
  // Added twice, so that discarding has to leave no entry behind even for a repeated add.
  g->add(s2);
  g->add(s2);
  p->discardSheets();
  EXPECT_EQ(p->sheetCount(), 0u);
  EXPECT_EQ(p->currentSheet(), nullptr);
  EXPECT_EQ(p->linkedGroup()->count(), 0u);
  EXPECT_EQ(g->count(), 0u);
  // After the discard the full 256 sheets fit again, which would fail if the old ones still
  // counted.
  for (int i = 0; i < 256; ++i) ASSERT_NE(p->insertSheetAtBottom(new Sheet(ISize(4, 4), kColorMode8)), nullptr);
  // On the stack, because the full picture refuses it and so doesn't take it over.
  Sheet extra(ISize(4, 4), kColorMode8);
  EXPECT_EQ(p->insertSheetAtBottom(&extra), nullptr);
  p->setCurrentSheet(p->getSheetAtIndex(255));
}

TEST_F(BasePictureTest, ScaledPreviewsSampleOnlyInsideThePicture) {
  // 8 x 4 into 4 x 4: one step of two pixels, so rows 2 and 3 lie above
  // the picture and keep what they had.
  auto p = blank(8, 4);
  Sheet* s = p->currentSheet();
  // With a step of 2, preview pixel (1, 1) samples (2, 2) and (2, 1) samples (4, 2). Row 2 would
  // sample y = 4, outside a picture 4 high.
  s->setPixel(IPoint(2, 2), rgba(200, 100, 0, 255));
  s->setPixel(IPoint(4, 2), rgba(200, 100, 0, 51));
  ColorBitmap color(ISize(4, 4));
  // A value the preview wouldn't produce by itself here, so pixels left untouched can be
  // recognised.
  color.fill(7);
  p->makeColorPreview(color);
  PixelColor c;
  auto at = [&](int32_t x, int32_t y) {
    // A pixel is three bytes stored as blue, green, red, so they are read in reverse; the alpha is
    // set to 0 because the bitmap has none.
    const unsigned char* b = color.bits() + std::size_t(y) * color.stride() + 3 * x;
    return rgba(b[2], b[1], b[0], 0);
  };
  EXPECT_EQ(at(1, 1), rgba(200, 100, 0, 0));
  // alpha 51 over white: (51 x c + 255 x 204) / 255
  EXPECT_EQ(at(2, 1), rgba(244, 224, 204, 0));
  // A transparent pixel inside the picture becomes white, unlike the rows outside, which keep
  // their 7.
  EXPECT_EQ(at(0, 0), rgba(255, 255, 255, 0));
  EXPECT_EQ(at(0, 2), rgba(7, 7, 7, 0));
  EXPECT_EQ(at(3, 3), rgba(7, 7, 7, 0));

  GrayScaleBitmap alpha(ISize(4, 4), 9);
  p->makeAlphaPreview(alpha);
  EXPECT_EQ(greyAt(alpha, 1, 1), 255);
  EXPECT_EQ(greyAt(alpha, 2, 1), 51);
  EXPECT_EQ(greyAt(alpha, 0, 0), 0);
  EXPECT_EQ(greyAt(alpha, 1, 2), 9);
  // A floating selection weights the coverage by its mask.
  p->selection()->setMaskPixel(IPoint(2, 2), 128);
  p->setSelectionFloating(true);
  p->makeAlphaPreview(alpha);
  // Full coverage under a mask of 128 gives 128. The other pixel has alpha 51 but a mask of 0, so
  // it gives 0.
  EXPECT_EQ(greyAt(alpha, 1, 1), 128);
  EXPECT_EQ(greyAt(alpha, 2, 1), 0);
}

TEST_F(BasePictureTest, PerspectivePreviewCentresOrScalesTheSelection) {
  // The preview is centred on the selection, at the larger of the two size ratios and at least 1.
  // A selection of 10 x 6 fits at 1: centre (35, 23) less half the preview (10, 5) gives (25, 18).
  // One of 80 x 10 needs 80 / 20 = 4: (50, 25) less (40, 20) gives (10, 5). One of 10 x 40 needs
  // 40 / 10 = 4: (45, 20) less (40, 20) gives (5, 0).
  struct Case { IRectangle selected; double scale; IPoint origin; };
  // A 100 x 60 picture, a 20 x 10 preview.
  for (const Case& c : {Case{IRectangle(30, 20, 40, 26), 1.0, IPoint(25, 18)},
                        Case{IRectangle(10, 20, 90, 30), 4.0, IPoint(10, 5)},
                        Case{IRectangle(40, 0, 50, 40), 4.0, IPoint(5, 0)}}) {
    auto p = blank(100, 60);
    // `setMaskLine` includes its end column, while the rectangle's maxX is exclusive, hence the
    // minus 1.
    for (int32_t y = c.selected.minY(); y < c.selected.maxY(); ++y)
      p->setMaskLine(c.selected.minX(), c.selected.maxX() - 1, y, 255);
    p->recalcSelectionBounds();
    p->setSelectionFloating(true);
    ColorBitmap preview(ISize(20, 10));
    GrayScaleBitmap mask(ISize(20, 10), 0);
    double scale = 0;
    IPoint origin;
    p->makePerspectivePreview(preview, mask, scale, origin);
    EXPECT_DOUBLE_EQ(scale, c.scale);
    EXPECT_EQ(origin, c.origin);
    // The added 1 makes up for the truncation. In the second case (20 - 5) / 4 is cut to 3, which
    // samples y = 17, below the selection; 4 samples y = 21, inside it.
    const IPoint inside(int32_t((c.selected.minX() - origin.x()) / scale) + 1,
                        int32_t((c.selected.minY() - origin.y()) / scale) + 1);
    EXPECT_EQ(greyAt(mask, inside.x(), inside.y()), 255);
    EXPECT_EQ(greyAt(mask, 0, 0), 0);
  }
}

TEST_F(BasePictureTest, ThumbnailsDrawnForTheLayerList) {
  // A red sheet below a transparent current one; the current one shows the
  // floating selection's thumbnail (its pixels over the source) while one floats.
  auto p = blank(40, 40);
  Sheet* red = p->currentSheet();
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) red->setPixel(IPoint(x, y), rgba(255, 0, 0, 255));
  // Made after the pixels are set, because the drawing below uses the stored thumbnail.
  red->makeThumbnail();
  Sheet* top = p->newSheet(nullptr, kRasterSheet, 1);
  top->makeThumbnail();
  Group* group = p->newGroup();
  p->addChannel(new Channel(ISize(40, 40), 0, IString("c")));

  // Four cells of 40 pixels side by side: the red sheet, the current sheet, the group and the
  // channel.
  MemPS ps(ISize(160, 40), MemPS::color24);
  IGraphicContext context(ps.hps());
  p->drawSheetThumbnail(red, context, IPoint(0, 0));
  // The selection floats before its pixel is written and its thumbnail made, so the blue belongs
  // to the selection while the sheet under it stays transparent.
  p->setMaskValue(IPoint(20, 20), 255);
  p->setSelectionFloating(true);
  p->setCurrentPixel(IPoint(20, 20), rgba(0, 0, 255, 255));
  p->selection()->makeThumbnail();
  p->drawSheetThumbnail(top, context, IPoint(40, 0));
  p->drawGroupThumbnail(group, context, IPoint(80, 0));
  p->drawChannelThumbnail(p->getChannelAtIndex(0), context, IPoint(120, 0));
  ColorBitmap screen(ISize(160, 40));
  // Copies the drawn rows back into a bitmap, where single pixels can be read.
  screen.queryBitmapBits(context, 0, 40);
  auto at = [&](int32_t x, int32_t y) {
    const unsigned char* b = screen.bits() + std::size_t(y) * screen.stride() + 3 * x;
    return rgba(b[2], b[1], b[0], 0);
  };
  EXPECT_EQ(at(5, 5), rgba(255, 0, 0, 0));
  // x = 60 is 20 pixels into the second cell, so this is the selection's pixel (20, 20).
  EXPECT_EQ(at(60, 20), rgba(0, 0, 255, 0));    // the selection's pixel
  EXPECT_EQ(at(45, 5), rgba(255, 255, 255, 0));  // the transparent sheet over white
  EXPECT_EQ(at(85, 5), rgba(255, 255, 255, 0));  // a group's white thumbnail
}
