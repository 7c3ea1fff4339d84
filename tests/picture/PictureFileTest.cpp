/*
 * Round-trips pictures through files in a temporary folder and checks both outcomes. A successful
 * save and open must give back what was saved. A failed one must post its failure and leave the
 * name, the old file and other open pictures as they were. Tests pass a picture to saveAs and
 * compare the event codes it returns, then let opened build a second picture from the file and
 * collect its codes. One test goes through launchJob instead and watches the events with an
 * observer. everythingOf turns a picture into text, so that its states before and after another
 * picture's failure compare as strings.
 */
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "PictureFixture.h"
#include "PostedEvents.h"
#include "imagestore/PathSheet.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"
#include "platform/system/ReplacementFile.h"

namespace {

// The temporary folder is a member, so it exists before SetUp makes it the cache folder as well.
// TearDown withdraws the forced write failure before the base class cleans up; otherwise a failure
// set in one test would reach the saves of the next.
class PictureFileTest : public PictureTest {
protected:
  void SetUp() override {
    PictureTest::SetUp();
    ::setenv("XDG_CACHE_HOME", folder_.path().c_str(), 1);
  }
  void TearDown() override {
    ReplacementFile::setFailureForTesting(nullptr, 0);
    PictureTest::TearDown();
  }
  TempDir folder_;
};
}  // namespace

TEST_F(PictureFileTest, SavedPictureOpensWithEveryPixelNameFlagChannelAndGroup) {
  // Width and height differ, so that swapped axes cannot pass the pixel comparison.
  Picture p(ISize(70, 40), 150, kColorMode8, false);
  Sheet* bottom = p.currentSheet();
  // Each new sheet goes in after the one named, which gives the order bottom 0, path 1, top 2 that
  // the index checks rely on.
  Sheet* path = p.newSheet(bottom, kPathSheet, 1);
  Sheet* top = p.newSheet(path, kRasterSheet, 1);
  p.setSheetName(top, "Top");
  // The colour carries the column and the row wraps at the height: x = 69 writes 0xFF450000 at
  // (69, 29). A shifted or swapped pixel therefore shows.
  for (int32_t x = 0; x < 70; ++x) bottom->setPixelValue(IPoint(x, x % 40), 0xFF000000u | uint32_t(x) << 16);
  // The last pixel of the sheet, half transparent, tests both the far corner and the alpha byte.
  top->setPixelValue(IPoint(69, 39), 0x80FFFFFF);
  top->setOpacity(77);
  path->setVisible(false);
  Channel* mask = new Channel(p.size(), 0, IString("Mask"));
  mask->plane().setValue(5, 6, 99);
  ASSERT_TRUE(p.addChannel(mask));
  // Groups are indexed in the order they are made, outer 0 and inner 1, and the last one made is
  // the current group that must come back.
  Group* outer = p.BasePicture::newGroup();
  Group* inner = p.BasePicture::newGroup();
  outer->add(bottom);
  outer->add(inner);
  inner->add(top);
  // The path sheet is linked before the top one, the reverse of the order expected after opening.
  p.setLinked(path, true);
  p.setLinked(top, true);
  p.setCurrentSheet(path);
  p.updateDisplay(IRectangle(p.size()), nullptr);
  const std::string file = folder_.file("whole.dav");
  EXPECT_EQ(saveAs(p, file), std::vector<uint32_t>{kEventSaved});
  EXPECT_FALSE(p.isModified());
  EXPECT_EQ(p.formatFlag(), 1);

  std::vector<uint32_t> codes;
  auto q = opened(file, codes);
  EXPECT_EQ(codes, std::vector<uint32_t>{kEventLoaded});
  ASSERT_EQ(q->sheetCount(), 3u);
  EXPECT_EQ(q->resolution(), 150u);
  // Sheets are matched by index because the two pictures own different objects; isLinked has to be
  // asked of each picture with its own sheet.
  for (uint32_t k = 0; k < 3; ++k) {
    const Sheet& a = *p.getSheetAtIndex(k);
    const Sheet& b = *q->getSheetAtIndex(k);
    EXPECT_STREQ(a.rawName(), b.rawName()) << k;
    EXPECT_EQ(a.getType(), b.getType()) << k;
    EXPECT_EQ(a.opacity(), b.opacity()) << k;
    EXPECT_EQ(a.isVisible(), b.isVisible()) << k;
    EXPECT_EQ(p.isLinked(p.getSheetAtIndex(k)), q->isLinked(q->getSheetAtIndex(k))) << k;
    // ASSERT ends the test at the first differing pixel; EXPECT could report 2800 of them for each
    // sheet.
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 70; ++x)
        ASSERT_EQ(a.getPixelValue(IPoint(x, y)), b.getPixelValue(IPoint(x, y))) << k << " " << x << " " << y;
  }
  EXPECT_EQ(q->getCurrentSheetIndex(), 1u);
  ASSERT_EQ(q->channelCount(), 1u);
  EXPECT_STREQ(q->getChannelAtIndex(0)->rawName(), "Mask");
  EXPECT_EQ(q->getChannelAtIndex(0)->plane().value(5, 6), 99u);
  ASSERT_EQ(q->groupCount(), 2u);
  const Group* g0 = q->getGroupAtIndex(0);
  ASSERT_EQ(g0->count(), 2u);
  // Members are compared by address with the sheets and groups of q itself, which proves that the
  // stored references were resolved to the new objects.
  EXPECT_EQ(g0->getMember(0), q->getSheetAtIndex(0));
  EXPECT_EQ(g0->getMember(1), q->getGroupAtIndex(1));
  EXPECT_EQ(q->getGroupAtIndex(1)->getMember(0), q->getSheetAtIndex(2));
  EXPECT_EQ(q->currentGroup(), q->getGroupAtIndex(1));
  // The linked set is rebuilt as the entries are read, top sheet first.
  const Group* linked = q->linkedGroup();
  ASSERT_EQ(linked->count(), 2u);
  EXPECT_EQ(linked->getMember(0), q->getSheetAtIndex(2));
  EXPECT_EQ(linked->getMember(1), q->getSheetAtIndex(1));
  EXPECT_EQ(q->formatFlag(), 1);
}

// 256 is the first count that does not fit in one byte, where it would read as 0. The picture
// starts with one sheet, so the loop adds 255.
TEST_F(PictureFileTest, PictureOf256SheetsOpensAgain) {
  Picture p(ISize(2, 2), 72, kColorMode8, false);
  while (p.sheetCount() < 256) p.newSheet(nullptr, kRasterSheet, 1);
  const std::string file = folder_.file("full.dav");
  ASSERT_EQ(saveAs(p, file), std::vector<uint32_t>{kEventSaved});
  std::vector<uint32_t> codes;
  auto q = opened(file, codes);
  EXPECT_EQ(codes, std::vector<uint32_t>{kEventLoaded});
  EXPECT_EQ(q->sheetCount(), 256u);
  EXPECT_EQ(q->getCurrentSheetIndex(), p.getCurrentSheetIndex());
}

// The file commands run as jobs on threads of their own and leave no undo step.
TEST_F(PictureFileTest, SaveAsAndLoadJobsRunOnTheirOwnThreads) {
  Picture p(ISize(3, 2), 72, kColorMode8, false);
  p.setCurrentPixel(IPoint(1, 1), rgba(10, 20, 30, 255));
  const std::string file = folder_.file("job.dav");
  Posts saved;
  // The observer is attached before the launch so that no event is missed, and removed only after
  // waitForJobs, when the job can no longer post to it.
  p.addObserver(saved);
  launchJob(new SaveAsJob(&p, IString(file.c_str())));
  p.waitForJobs();
  p.removeObserver(saved);
  // Only the presence of the code is asked for; other events may be posted around it.
  EXPECT_NE(std::find(saved.codes.begin(), saved.codes.end(), kEventSaved), saved.codes.end());

  // The resolution and the blank contents given here are only a start: LoadJob reads the named
  // file into this same picture.
  Picture q(file.c_str(), 120, kColorMode8, false);
  Posts loaded;
  q.addObserver(loaded);
  launchJob(new LoadJob(&q));
  q.waitForJobs();
  q.removeObserver(loaded);
  EXPECT_NE(std::find(loaded.codes.begin(), loaded.codes.end(), kEventLoaded), loaded.codes.end());
  PixelColor c;
  q.currentSheet()->getPixel(IPoint(1, 1), c, false);
  EXPECT_EQ(c, rgba(10, 20, 30, 255));
  EXPECT_EQ(q.undoHistory()->undoCount(), 0);
}

TEST_F(PictureFileTest, FailedSavePostsItsFailureAndKeepsTheOldFile) {
  Picture p(ISize(2, 2), 72, kColorMode8, false);
  const std::string file = folder_.write("old.dav", "old");
  // The forced failure stays set for both saves below. The second also has a file name of 304
  // characters, more than the 255 that common file systems accept.
  ReplacementFile::setFailureForTesting("write", ENOSPC);
  MessageBoxResponder answer(1);
  // Copied as text, so that the later comparison does not depend on what name() refers to after
  // the save.
  const std::string oldName = p.name();
  EXPECT_EQ(saveAs(p, file), std::vector<uint32_t>{kEventSaveFailed});
  EXPECT_EQ(std::string(p.name()), oldName) << "a failed save keeps the old name";
  EXPECT_FALSE(p.hasFileName());
  const std::string tooLong = folder_.file(std::string(300, 'n') + ".dav");
  EXPECT_EQ(saveAs(p, tooLong), std::vector<uint32_t>{kEventSaveFailed});
  EXPECT_EQ(std::string(p.name()), oldName) << "a name that does not fit is not cut";
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
}

// A worker thread that the system refuses fails the save like any other
// failure: the failure is posted and the picture keeps its name.
TEST_F(PictureFileTest, SaveWhoseWorkersCannotStartFailsAndKeepsTheName) {
  Picture p(ISize(2, 2), 72, kColorMode8, false);
  // The sheet throws from saveEntry, so the refusal arises in the middle of writing without the
  // system having to run out of threads.
  ASSERT_TRUE(p.addSheetAsNext(new RefusedThreadSheet(ISize(2, 2), kColorMode8), p.currentSheet()));
  MessageBoxResponder answer(1);
  const std::string oldName = p.name();
  EXPECT_EQ(saveAs(p, folder_.file("new.dav")), std::vector<uint32_t>{kEventSaveFailed});
  EXPECT_EQ(std::string(p.name()), oldName);
}

namespace {
// Every field, item and pixel of a picture, as text.
std::string everythingOf(const Picture& p) {
  std::ostringstream out;
  const int32_t w = p.size().width(), h = p.size().height();
  out << p.name() << " " << w << "x" << h << " res " << p.resolution() << " modified " << p.isModified()
      << " named " << p.hasFileName() << " flag " << int(p.formatFlag()) << " target " << int(p.editTarget())
      << " current " << p.getCurrentSheetIndex() << " undo " << p.undoHistory()->undoCount() << "\n";
  for (uint32_t i = 0; i < p.sheetCount(); ++i) {
    Sheet* s = p.getSheetAtIndex(i);
    out << "sheet " << s->rawName() << " type " << int(s->getType()) << " opacity " << s->opacity() << " visible "
        << s->isVisible() << " linked " << p.isLinked(s) << ":";
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) out << " " << s->getPixelValue(IPoint(x, y));
    out << "\n";
  }
  for (uint32_t i = 0; i < p.channelCount(); ++i) {
    const Channel* c = p.getChannelAtIndex(i);
    out << "channel " << c->rawName() << ":";
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) out << " " << c->plane().value(uint32_t(x), uint32_t(y));
    out << "\n";
  }
  for (uint32_t i = 0; i < p.groupCount(); ++i) {
    const Group* g = p.getGroupAtIndex(i);
    out << "group " << g->rawName() << (g == p.currentGroup() ? " current" : "") << ":";
    for (uint32_t k = 0; k < g->count(); ++k) out << " " << g->getMember(k);
    out << "\n";
  }
  out << "floating " << p.isSelectionFloating() << ":";
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      PixelColor c;
      p.getDisplayPixel(IPoint(x, y), c);
      out << " " << p.getMaskValue(IPoint(x, y)) << "/" << c.blue << "," << c.green << "," << c.red;
    }
  return out.str();
}
}  // namespace

// A malformed document opened as a second picture fails alone: the picture
// already open keeps every field and pixel.
TEST_F(PictureFileTest, AFailedOpenLeavesTheOpenPictureAsItWas) {
  Picture first(ISize(5, 3), 150, kColorMode8, false);
  first.newSheet(nullptr, kRasterSheet, 1);
  first.currentSheet()->setPixelValue(IPoint(4, 2), 0xFF102030);
  first.setLinked(first.currentSheet(), true);
  Channel* mask = new Channel(first.size(), 9, IString("Mask"));
  ASSERT_TRUE(first.addChannel(mask));
  first.BasePicture::newGroup()->add(first.getSheetAtIndex(0));
  // The display is brought up to date first, because everythingOf also prints the displayed
  // pixels.
  first.updateDisplay(IRectangle(first.size()), nullptr);
  const std::string good = folder_.file("good.dav");
  ASSERT_EQ(saveAs(first, good), std::vector<uint32_t>{kEventSaved});
  // Changed after the save, so the open picture differs from its own file and an accidental reload
  // would show in the text.
  first.setMaskValue(IPoint(1, 1), 200);
  const std::string before = everythingOf(first);

  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::string typeThree = bytes;
  // Overwrites the byte at offset 160 (48 + 64 + 48) and keeps the length, so this case fails on a
  // value and the other two on missing bytes.
  typeThree[48 + 64 + 16 * 3] = 3;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"type byte 3", typeThree},
      {"cut in the sheets", bytes.substr(0, 48 + 64 + 48 + 300)},
      {"cut in the groups", bytes.substr(0, bytes.size() - 4)},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> codes;
    auto second = opened(folder_.write("bad.dav", c.bytes), codes);
    EXPECT_EQ(codes, std::vector<uint32_t>{kEventLoadFailed}) << c.name;
    // Destroyed before the comparison, so that the cleanup of the failed picture is covered too.
    second.reset();
    EXPECT_EQ(everythingOf(first), before) << c.name;
  }
}
