/*
 * Runs the commands on sheets, groups, channels, resolution and printing, mostly through their
 * jobs, and compares the whole structure of the picture before and after. layout() turns that
 * structure into one line of text, so a table row can state the full result of a command. reset()
 * builds the same three-sheet picture for each case, and a Recorder attached only around the
 * command collects its notifications. Later tests cover commands with nothing to do, limits and
 * their messages, naming, centring, and the order of recording and notifying. FakePrinter takes
 * the place of the printer through a process-wide opener, which TearDown removes.
 */
#include <functional>
#include <memory>
#include <sched.h>
#include <string>
#include <vector>

#include "JobCommandFixture.h"
#include "Recorder.h"
#include "picture/PictureJobs.h"

namespace {

using Ids = std::vector<std::string>;

// getName() fills a local string, and the return builds a std::string from its characters before
// that local is destroyed.
std::string nameOf(const SheetItem& item) {
  IString name;
  item.getName(name, false);
  return name.c_str();
}

// The picture's structure in one line: the sheets from the bottom by name
// ("p" a path sheet, "*" current, "+" linked) with the red of pixel (0, 0),
// the groups with their members ("*" current), the channels, the floating
// selection's bounds, the resolution and the modified flag.
std::string layout(const Picture& p) {
  // The picture of reset() reads "Sheet 1=10 Sheet 2*=20 Sheet 3+=30 | Group 0*[Sheet 1] | | 72".
  // The bars of the group and channel parts are written even when there are none, while the
  // selection part appears only when one floats. The expected texts in the table depend on this
  // exact spacing.
  std::string out;
  for (uint32_t i = 0; i < p.sheetCount(); ++i) {
    Sheet* s = p.getSheetAtIndex(i);
    PixelColor c;
    s->getPixel(IPoint(0, 0), c, false);
    out += nameOf(*s) + (s->getType() == kPathSheet ? "p" : "") + (s == p.currentSheet() ? "*" : "") +
           (p.isLinked(s) ? "+" : "") + "=" + std::to_string(c.red) + " ";
  }
  out += "|";
  for (uint32_t i = 0; i < p.groupCount(); ++i) {
    Group* g = p.getGroupAtIndex(i);
    out += " " + nameOf(*g) + (g == p.currentGroup() ? "*" : "") + "[";
    for (uint32_t m = 0; m < g->count(); ++m) out += (m ? "," : "") + nameOf(*g->getMember(m));
    out += "]";
  }
  out += " |";
  for (uint32_t i = 0; i < p.channelCount(); ++i) {
    IString name;
    p.getChannelName(name, i);
    out += " " + std::string(name.c_str());
  }
  if (p.isSelectionFloating()) {
    const IRectangle b = p.selection()->bounds();
    out += " | sel " + std::to_string(b.minX()) + "," + std::to_string(b.minY()) + "-" + std::to_string(b.maxX()) +
           "," + std::to_string(b.maxY());
  }
  out += " | " + std::to_string(p.resolution()) + (p.isModified() ? " modified" : "");
  return out;
}

// A printer that answers what it is told and notes how it was called.
struct FakePrinter : PrinterInterface {
  // The fields are static because the printer object is made inside open() and handed to the job,
  // so a test has no instance to set up or to ask. They keep their values from case to case.
  static inline uint8_t answer = 0;
  static inline bool fail = false;
  static inline std::string queue;
  static inline int32_t copies = 0;
  static inline bool ranIdle = false;
  uint8_t print() override {
    // With 0 the call asks about the calling thread, so this notes the scheduling policy of
    // whatever thread the job prints on.
    ranIdle = sched_getscheduler(0) == SCHED_IDLE;
    return answer;
  }
  static std::unique_ptr<PrinterInterface> open(Picture&, const char* queueName, const RGBGammaValue&, const Margin&,
                                                 PageOrientation, int32_t copyCount, bool, PrintType) {
    // Throws before queue and copies are stored, so after a failure they still hold the values of
    // an earlier call.
    if (fail) throwMessage<IAccessError>(20, ILOCATION("FakePrinter", "open"));
    queue = queueName;
    copies = copyCount;
    return std::make_unique<FakePrinter>();
  }
};

// Public, for the cases' steps to reach.
class SheetCommandsTest : public JobCommandTest {
public:
  // The opener is global and would otherwise stay installed for later tests. Doing it here also
  // covers a test that ends early on a failed assertion.
  void TearDown() override {
    installPrinterOpener(nullptr);
    JobCommandTest::TearDown();
  }
  // Sheets 1 to 3 from the bottom, 2 current, 3 linked; group 0 holding
  // sheet 1, current; nothing modified.
  void reset() override {
    // A new picture also brings an empty undo history. The calls below record no step, which lets
    // the tests expect a count of exactly 1 after one command.
    picture_ = std::make_unique<Picture>(ISize(4, 4), 72, kColorMode8, false);
    picture_->newSheet(nullptr, kRasterSheet, 1);
    picture_->newSheet(nullptr, kRasterSheet, 1);
    // Red 10, 20 and 30 identify the sheets by content, so a move or a duplicate shows in the
    // layout even where two sheets have the same name.
    for (uint32_t i = 0; i < 3; ++i) sheet(i)->setPixel(IPoint(0, 0), rgba(10 * (i + 1), 0, 0, 255));
    picture_->setCurrentSheet(sheet(1));
    picture_->setLinked(sheet(2), true);
    Group* group = picture_->BasePicture::newGroup();
    group->add(sheet(0));
    picture_->setCurrentGroup(group);
    // Has to come last, since the calls above may set the flag.
    picture_->setModified(false);
  }
  Sheet* sheet(uint32_t i) const { return picture_->getSheetAtIndex(i); }
  // Selects a single pixel. The mask is set first because the bounds are computed from it: (1, 1)
  // gives 1,1-2,2, with the maximum exclusive.
  void floatAt(const IPoint& p) {
    picture_->setMaskValue(p, 255);
    picture_->recalcSelectionBounds();
    picture_->setSelectionFloating(true);
  }
};

}  // namespace

// Each row is checked three ways: the layout after the command, the same layout after undo and
// redo, and the exact list of notifications in order.
TEST_F(SheetCommandsTest, EachCommandIsOneUndoStepThatUndoesAndRedoes) {
  using Step = std::function<void(SheetCommandsTest&)>;
  struct Case {
    const char* name;
    Step setup;
    Step command;
    uint8_t kind;
    std::string after;
    Ids notifications;
  };
  // The job is made when the step runs, not when the table is built, because reset() replaces the
  // picture for every case. make is captured by value since the returned step outlives this call.
  // The checks follow directly, so the job has to be finished when launchJob returns.
  auto job = [](auto make) { return [make](SheetCommandsTest& t) { launchJob(make(t.picture_.get(), t)); }; };
  const Ids setup{"NotifySetupSheet"};
  const Case cases[] = {
      {"new raster sheet", nullptr, job([](Picture* p, auto&) { return new NewSheetJob(p, nullptr, kRasterSheet); }), 1,
       "Sheet 1=10 Sheet 2=20 Sheet 4*=255 Sheet 3+=30 | Group 0*[Sheet 1] | | 72 modified",
       {"NotifySetupSheet", "NotifyChangeSheet"}},
      {"new path sheet", nullptr, job([](Picture* p, auto&) { return new NewSheetJob(p, nullptr, kPathSheet); }), 1,
       "Sheet 1=10 Sheet 2=20 Sheet 4p*=255 Sheet 3+=30 | Group 0*[Sheet 1] | | 72 modified",
       {"NotifySetupSheet", "NotifyChangeSheet"}},
      {"delete the current sheet", nullptr, job([](Picture* p, auto&) { return new DeleteSheetJob(p, nullptr); }), 1,
       "Sheet 1*=10 Sheet 3+=30 | Group 0*[Sheet 1] | | 72 modified", {"NotifyRefresh", "NotifySetupSheet"}},
      {"delete a given sheet", nullptr,
       job([](Picture* p, auto& t) { return new DeleteSheetJob(p, t.sheet(2)); }), 1,
       "Sheet 1=10 Sheet 2*=20 | Group 0*[Sheet 1] | | 72 modified", {"NotifyRefresh", "NotifySetupSheet"}},
      {"duplicate", nullptr, job([](Picture* p, auto&) { return new DuplicateSheetJob(p, nullptr); }), 1,
       "Sheet 1=10 Sheet 2*=20 Sheet 2=20 Sheet 3+=30 | Group 0*[Sheet 1] | | 72 modified",
       {"NotifySetupSheet", "NotifyChangeSheet"}},
      {"select", nullptr, job([](Picture* p, auto& t) { return new SelectSheetJob(p, t.sheet(2)); }), 3,
       "Sheet 1=10 Sheet 2=20 Sheet 3*+=30 | Group 0*[Sheet 1] | | 72",
       {"NotifyChangeSheet", "NotifyRefresh", "NotifyUpdateTitle"}},
      {"move above", nullptr, job([](Picture* p, auto& t) { return new MoveSheetJob(p, t.sheet(0), t.sheet(2)); }), 1,
       "Sheet 2*=20 Sheet 3+=30 Sheet 1=10 | Group 0*[Sheet 1] | | 72 modified", {"NotifyRefresh", "NotifySetupSheet"}},
      {"move to the bottom", nullptr,
       job([](Picture* p, auto& t) { return new MoveSheetJob(p, t.sheet(2), nullptr); }), 1,
       "Sheet 3+=30 Sheet 1=10 Sheet 2*=20 | Group 0*[Sheet 1] | | 72 modified", {"NotifyRefresh", "NotifySetupSheet"}},
      // The layer list calls it directly, without a job.
      {"select a group", [](SheetCommandsTest& t) { t.picture_->BasePicture::newGroup(); },
       [](SheetCommandsTest& t) { t.picture_->selectGroup(t.picture_->getGroupAtIndex(1)); }, 3,
       "Sheet 1=10 Sheet 2*=20 Sheet 3+=30 | Group 0[Sheet 1] Group 1*[] | | 72", {"NotifyChangeSheet"}},
      {"new group", nullptr, job([](Picture* p, auto&) { return new NewGroupJob(p); }), 1,
       "Sheet 1=10 Sheet 2*=20 Sheet 3+=30 | Group 0[Sheet 1] Group 1*[] | | 72 modified", setup},
      {"group the linked sheets", [](SheetCommandsTest& t) { t.picture_->setLinked(t.sheet(0), true); },
       job([](Picture* p, auto&) { return new GroupLinkedJob(p); }), 1,
       "Sheet 1+=10 Sheet 2*=20 Sheet 3+=30 | Group 0*[Sheet 1] Group 1[Sheet 3,Sheet 1] | | 72 modified", setup},
      {"unlink every sheet", nullptr, job([](Picture* p, auto&) { return new RemoveFromGroupJob(p); }), 1,
       "Sheet 1=10 Sheet 2*=20 Sheet 3=30 | Group 0*[Sheet 1] | | 72 modified", setup},
      {"delete the group", [](SheetCommandsTest& t) { t.picture_->BasePicture::newGroup(); },
       job([](Picture* p, auto&) { return new DeleteGroupJob(p); }), 1,
       "Sheet 1=10 Sheet 2*=20 Sheet 3+=30 | Group 1*[] | | 72 modified", setup},
      {"selection to channel", [](SheetCommandsTest& t) { t.floatAt(IPoint(1, 1)); },
       job([](Picture* p, auto&) { return new SelectionToChannelJob(p); }), 1,
       "Sheet 1=10 Sheet 2*=20 Sheet 3+=30 | Group 0*[Sheet 1] | Channel 0 | sel 1,1-2,2 | 72 modified", setup},
      {"delete a channel",
       [](SheetCommandsTest& t) { t.picture_->addChannel(new Channel(ISize(4, 4), 0, IString("Channel 0"))); },
       job([](Picture* p, auto&) { return new DeleteChannelJob(p, p->getChannelAtIndex(0)); }), 1,
       "Sheet 1=10 Sheet 2*=20 Sheet 3+=30 | Group 0*[Sheet 1] | | 72 modified", setup},
      {"selection from a channel",
       [](SheetCommandsTest& t) {
         auto* c = new Channel(ISize(4, 4), 0, IString("Channel 0"));
         c->plane().setValue(2, 1, 255);
         t.picture_->addChannel(c);
       },
       job([](Picture* p, auto&) { return new ChannelSelectJob(p, p->getChannelAtIndex(0)); }), 1,
       "Sheet 1=10 Sheet 2*=20 Sheet 3+=30 | Group 0*[Sheet 1] | Channel 0 | sel 2,1-3,2 | 72 modified",
       {"NotifyRefresh"}},
      {"resolution", nullptr, job([](Picture* p, auto&) { return new ResolutionJob(p, 300); }), 3,
       "Sheet 1=10 Sheet 2*=20 Sheet 3+=30 | Group 0*[Sheet 1] | | 300 modified", {"NotifyChangeReso"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a new picture, the steps and sheets of one case would carry over into the expected
    // text of the next.
    reset();
    if (c.setup) c.setup(*this);
    // A setup such as adding a channel may mark the picture as modified. Clearing the flag makes
    // "modified" in the later layout the work of the command alone, and its absence in the two
    // select cases meaningful.
    picture_->setModified(false);
    const std::string before = layout(*picture_);
    Recorder recorder;
    picture_->addObserver(recorder);
    c.command(*this);
    // Removed before the undo, whose own notifications would otherwise join the list. The recorder
    // is also a local that must not stay registered past this iteration.
    picture_->removeObserver(recorder);
    EXPECT_EQ(layout(*picture_), c.after);
    EXPECT_EQ(recorder.ids(), c.notifications);
    // Exactly one step shows both that the command recorded once and that the setup recorded
    // nothing.
    EXPECT_EQ(picture_->undoHistory()->undoCount(), 1);
    EXPECT_EQ(newestKind(), c.kind);
    picture_->undo();
    // The comparison includes the modified flag, so undo has to bring that back too, not only the
    // sheets and groups.
    EXPECT_EQ(layout(*picture_), before);
    picture_->redo();
    EXPECT_EQ(layout(*picture_), c.after);
  }
}

TEST_F(SheetCommandsTest, GuardsThatFindNothingToDoRecordNothing) {
  struct Case {
    const char* name;
    std::function<void(Picture&)> prepare;
    std::function<void(Picture&)> command;
  };
  // Each case removes the one thing that its command needs. Sheet 3 is the only linked sheet after
  // reset(), so unlinking it empties the set; the channel case needs no preparation because
  // nothing floats.
  const Case cases[] = {
      {"group of an empty linked set", [](Picture& p) { p.setLinked(p.getSheetAtIndex(2), false); },
       [](Picture& p) { p.groupLinkedSheets(); }},
      {"delete without a current group", [](Picture& p) { p.setCurrentGroup(nullptr); },
       [](Picture& p) { p.deleteGroup(); }},
      {"channel without a selection", nullptr, [](Picture& p) { p.selectionToChannel(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    // An empty std::function throws when it is called, so a null entry in the table has to be
    // skipped.
    if (c.prepare) c.prepare(*picture_);
    const std::string before = layout(*picture_);
    c.command(*picture_);
    EXPECT_EQ(layout(*picture_), before);
    EXPECT_EQ(picture_->undoHistory()->undoCount(), 0);
  }
}

TEST_F(SheetCommandsTest, LimitsShowTheirMessage) {
  // Supplies the texts for messages 12 and 13, so that the boxes can be recognised below by what
  // they say.
  setMessageFile(IString(messages_.write("m.msg", "12 No more channels.\n13 The limit is reached.\n").c_str()));
  // 256 sheets: none is made, yet the step is recorded.
  while (picture_->sheetCount() < 256) picture_->BasePicture::newSheet(nullptr, kRasterSheet, 1);
  EXPECT_EQ(picture_->newSheet(nullptr, kRasterSheet), nullptr);
  EXPECT_EQ(picture_->undoHistory()->undoCount(), 1);
  // Duplicating at the limit copies nothing and keeps the current sheet.
  Sheet* current = picture_->currentSheet();
  picture_->duplicateSheet(nullptr);
  EXPECT_EQ(picture_->sheetCount(), 256u);
  EXPECT_EQ(picture_->currentSheet(), current);

  reset();
  // Sheets 1 and 3 are now linked. With something to group, it is the limit of 30 that stops the
  // command and not the guard for an empty set.
  picture_->setLinked(sheet(0), true);
  while (picture_->groupCount() < 30) picture_->BasePicture::newGroup();
  picture_->groupLinkedSheets();
  EXPECT_EQ(picture_->groupCount(), 30u);
  // Starts at 1 because group 0 holds sheet 1 from reset(). The others must still be empty, which
  // shows that the linked sheets were not put into an existing group.
  for (uint32_t i = 1; i < 30; ++i) EXPECT_EQ(picture_->getGroupAtIndex(i)->count(), 0u);

  reset();
  // A floating selection is needed to get past the guard for a missing one and reach the limit of
  // 16 channels.
  floatAt(IPoint(0, 0));
  for (int i = 0; i < 16; ++i) picture_->addChannel(new Channel(ISize(4, 4), 0));
  picture_->selectionToChannel();
  EXPECT_EQ(picture_->channelCount(), 16u);
  EXPECT_EQ(picture_->undoHistory()->undoCount(), 0);

  // One box each for the new sheet, the duplicate, the group and the channel, collected across
  // both resets. The assertion stops the test here if the count differs, because the lines below
  // index into the list.
  ASSERT_EQ(answers_->count(), 4u);
  EXPECT_EQ(answers_->seen()[0].text, IString("The limit is reached."));
  EXPECT_EQ(answers_->seen()[3].text, IString("No more channels."));
}

// The picture starts with one sheet, which has to stay. A step is recorded all the same, but the
// modified flag stays clear, and NotifyRefresh, which a real deletion sends first, is absent.
TEST_F(SheetCommandsTest, DeletingTheLastSheetDeletesNothingButIsRecorded) {
  picture_ = std::make_unique<Picture>(ISize(4, 4), 72, kColorMode8, false);
  Recorder recorder;
  picture_->addObserver(recorder);
  picture_->deleteSheet(nullptr);
  picture_->removeObserver(recorder);
  EXPECT_EQ(picture_->sheetCount(), 1u);
  EXPECT_FALSE(picture_->isModified());
  EXPECT_EQ(picture_->undoHistory()->undoCount(), 1);
  EXPECT_EQ(recorder.ids(), Ids{"NotifySetupSheet"});
}

// A new group is named after the number of groups that exist. Deleting the middle one of 0, 1 and
// 2 leaves two, so the next is called "Group 2" again. Names are therefore not unique and cannot
// identify a group.
TEST_F(SheetCommandsTest, GroupNamesCountTheGroupsBefore) {
  picture_ = std::make_unique<Picture>(ISize(4, 4), 72, kColorMode8, false);
  for (int i = 0; i < 3; ++i) picture_->newGroup();
  EXPECT_EQ(nameOf(*picture_->getGroupAtIndex(0)), "Group 0");
  picture_->selectGroup(picture_->getGroupAtIndex(1));
  picture_->deleteGroup();
  // Deleting the current group makes another one current, here the first.
  EXPECT_EQ(picture_->currentGroup(), picture_->getGroupAtIndex(0));
  picture_->newGroup();
  EXPECT_EQ(nameOf(*picture_->getGroupAtIndex(2)), "Group 2");  // the same name as the one before it
  for (int i = 0; i < 3; ++i) picture_->deleteGroup();
  EXPECT_EQ(picture_->currentGroup(), nullptr);
}

TEST_F(SheetCommandsTest, ImportedSheetsAreCentred) {
  struct Case {
    ISize source, target;
    int32_t readX;      // the target column that takes source column 0 ...
    int32_t firstX;     // ... or the first target column filled
  };
  // The offset is half the difference in width. From 200 to 100 it is -50, so target column 0
  // shows source column 50; from 100 to 200 it is 50, so columns 0 to 49 stay empty.
  for (const Case& c : {Case{ISize(200, 100), ISize(100, 100), -50, 0}, Case{ISize(100, 100), ISize(200, 100), 50, 50}}) {
    Picture source(c.source, 72, kColorMode8, false);
    // Red holds the column number, so each copied pixel tells where it came from. The widest
    // source has 200 columns, and 199 still fits an 8-bit value.
    for (int32_t x = 0; x < c.source.width(); ++x)
      source.currentSheet()->setPixel(IPoint(x, 7), rgba(uint32_t(x), 1, 2, 255));
    Picture target(c.target, 72, kColorMode8, false);
    target.importSheetAt(source, 0);
    ASSERT_EQ(target.sheetCount(), 2u);
    Sheet* copy = target.currentSheet();
    EXPECT_EQ(copy, target.getSheetAtIndex(1));
    for (int32_t x = 0; x < c.target.width(); ++x) {
      PixelColor p;
      copy->getPixel(IPoint(x, 7), p, false);
      // The source column that belongs at x. Outside the source the copy must be transparent: in
      // the second case x = 49 gives -1 and x = 150 gives 100, both out of range.
      const int32_t from = x - c.readX;
      if (from >= 0 && from < c.source.width()) EXPECT_EQ(p, rgba(uint32_t(from), 1, 2, 255)) << x;
      else EXPECT_EQ(p.alpha, 0u) << x;
    }
    EXPECT_EQ(target.getSheetAtIndex(1)->getAlpha(IPoint(c.firstX, 7)), 255u);
  }
}

// A floating selection over the sheet must not blank the copy under its
// mask when the sheet that was current takes the selection back.
TEST_F(SheetCommandsTest, DuplicateUnderAFloatingSelectionIsAFullCopy) {
  // The pixel is painted before the selection floats over it, so it belongs to the sheet and lies
  // exactly under the mask.
  sheet(1)->setPixel(IPoint(1, 1), rgba(77, 66, 55, 255));
  floatAt(IPoint(1, 1));
  picture_->duplicateSheet(nullptr);
  ASSERT_EQ(picture_->sheetCount(), 4u);
  EXPECT_EQ(picture_->currentSheet(), sheet(1));
  PixelColor c;
  sheet(2)->getPixel(IPoint(1, 1), c, false);
  EXPECT_EQ(c, rgba(77, 66, 55, 255));
  // A pixel outside the mask as well, with the red 20 from reset(), so both sides of the mask are
  // known to be copied.
  sheet(2)->getPixel(IPoint(0, 0), c, false);
  EXPECT_EQ(c, rgba(20, 0, 0, 255));
}

// The layer list's command and the menu's take the same steps.
TEST_F(SheetCommandsTest, ChannelBoundsInEitherFormSelectEveryCoveredPixel) {
  struct Case {
    const char* name;
    std::function<void(Picture&, Channel*)> load;
  };
  const Case cases[] = {
      {"layer list", [](Picture& p, Channel* c) { p.loadSelectionFromChannelObject(c); }},
      {"menu", [](Picture& p, Channel* c) { p.loadSelectionFromChannel(int32_t(p.getChannelIndex(c))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    // A channel whose bounds name the last column and row inclusively.
    const int32_t W = picture_->size().width(), H = picture_->size().height();
    PoolBitmap plane(picture_->size(), 0);
    plane.setValue(0, 0, 255);
    plane.setValue(uint32_t(W - 1), uint32_t(H - 1), 128);
    // For the 4 by 4 picture these bounds are 0,0-3,3. Read with an exclusive maximum they would
    // leave out column 3 and row 3, and with them the value 128 at (3, 3). The selection must end
    // up with 0,0-4,4.
    Channel* channel = new Channel(plane, IRectangle(0, 0, W - 1, H - 1), IString("c"));
    ASSERT_TRUE(picture_->addChannel(channel));
    c.load(*picture_, channel);
    EXPECT_TRUE(picture_->isSelectionFloating());
    EXPECT_EQ(picture_->selection()->bounds(), IRectangle(0, 0, W, H));
    EXPECT_EQ(picture_->getMaskValue(IPoint(W - 1, H - 1)), 128u);

    // Loaded while the selection of the first channel still floats, so the command has to drop
    // that selection and not merely avoid making one.
    Channel* empty = new Channel(picture_->size(), 0, IString("e"));
    ASSERT_TRUE(picture_->addChannel(empty));
    c.load(*picture_, empty);
    EXPECT_FALSE(picture_->isSelectionFloating()) << "an empty channel floats nothing";
  }
}

TEST_F(SheetCommandsTest, ResolutionIsAnnouncedAfterItsStepIsRecorded) {
  // Reads the undo count from inside the notification, the only moment at which the order shows.
  // The start value of -1 tells a missing notification from one sent before the step was recorded,
  // which would give 0.
  struct Probe : IObserver {
    Picture* picture = nullptr;
    int32_t stepsSeen = -1;
    IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
      if (std::string(event.notificationId()) == "NotifyChangeReso") stepsSeen = picture->undoHistory()->undoCount();
      return *this;
    }
  } probe;
  probe.picture = picture_.get();
  picture_->addObserver(probe);
  picture_->changeResolution(150);
  picture_->removeObserver(probe);
  EXPECT_EQ(probe.stepsSeen, 1);
}

// Answers 0 and 1 have events of their own, and 7 stands for the rest. An opener that throws posts
// the same event as answer 0 but also shows a message box.
TEST_F(SheetCommandsTest, PrintPostsThePrintersAnswerAndRecordsNothing) {
  installPrinterOpener(&FakePrinter::open);
  struct Case {
    uint8_t answer;
    bool fail;
    uintptr_t event;
  };
  for (const Case& c : {Case{0, false, kEventPrintResult0}, Case{1, false, kEventPrintResult1},
                        Case{7, false, kEventPrintResultOther}, Case{0, true, kEventPrintResult0}}) {
    // Gives 0, 1, 7 and 10, so the failing case can be told from the first one, which has the same
    // answer.
    SCOPED_TRACE(c.answer + 10 * c.fail);
    FakePrinter::answer = c.answer;
    FakePrinter::fail = c.fail;
    // Cleared for each case because the static would keep true from the one before.
    FakePrinter::ranIdle = false;
    Recorder recorder;
    picture_->addObserver(recorder);
    const std::size_t boxes = answers_->count();
    (new PrintJob(picture_.get(), IString("lp0"), RGBGammaValue{}, Margin{}, 0, 3, false, 1))->start();
    // The job has to be done before the observer is removed and the static fields are read, or its
    // event could be missed.
    picture_->waitForJobs();
    picture_->removeObserver(recorder);
    using Event = std::pair<std::string, uintptr_t>;
    EXPECT_EQ(recorder.events, (std::vector<Event>{{"NotifyPostEvent", c.event}}));
    // The boxes add up over the cases, so the count is compared with the one taken before this
    // job.
    EXPECT_EQ(answers_->count(), boxes + (c.fail ? 1 : 0));
    if (!c.fail) {
      EXPECT_EQ(FakePrinter::queue, "lp0");
      EXPECT_EQ(FakePrinter::copies, 3);
      EXPECT_TRUE(FakePrinter::ranIdle);
    }
  }
  // Checked once after all four jobs, since they ran on the same picture and a step from one of
  // them would still be counted.
  EXPECT_EQ(picture_->undoHistory()->undoCount(), 0);
}
