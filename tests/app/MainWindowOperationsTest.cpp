/*
 * Tests which job a menu command starts on the active picture, whether that job gets a thread of
 * its own, and when no job may start. The window records the jobs it would start, and its answers
 * to dialogs come from hooks the test sets, so the same command can be tried with Cancel, with OK
 * and with the picture closed in between. Some tests open real dialogs, work them from callbacks
 * queued with runWhenIdle, and then run the recorded job to see its effect. The fixture's picture
 * has to be in the model and in an active frame, which activate() sees to, before a command acts
 * on it.
 */
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "dialogs/AffineTransform2.h"
#include "dialogs/ColorAdjustmentDialogs.h"
#include "dialogs/CustomFilterDialog.h"
#include "dialogs/DensityChangeDialog.h"
#include "dialogs/DisposeDialog.h"
#include "dialogs/MargeSheetDialog.h"
#include "dialogs/MoveDialog.h"
#include "dialogs/ParsSelection2.h"
#include "imagestore/LookupTable.h"
#include "imagestore/PathSheet.h"
#include "picture/FilterMatrix.h"
#include "paths/PathEpProp.h"
#include "paths/PathProp.h"
#include "picture/Picture.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IMessageBox.h"
#include "tests/app/ProgramFolder.h"
#include "tests/app/RecordingMainWindow.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

// The dialogs answer from the test: an adjustment dialog with the job the
// test gives (none: Cancel), the histogram and the colour picker with OK or
// Cancel.
class OperationsWindow : public RecordingMainWindow {
public:
  using RecordingMainWindow::RecordingMainWindow;
  // The request is recorded first, so a cancelled dialog counts as asked too. Then behindDialog
  // runs, at the point where the real dialog would be open, and only after it is the answer made.
  std::unique_ptr<SheetJob> askAdjustment(uint32_t frameId, Picture* picture) override {
    adjustmentsAsked.push_back(frameId);
    if (behindDialog) behindDialog();
    return adjustment ? adjustment(picture) : nullptr;
  }
  bool askHistgram(Picture*) override {
    ++histgramsShown;
    // Runs before the answer, as in askAdjustment, so a test can close the picture and still
    // answer OK.
    if (behindDialog) behindDialog();
    return histgramOk;
  }
  // The colour is written only on OK; after Cancel it keeps its old value. An exception from
  // whilePicking passes through to the caller of showColorPicker.
  bool pickColor(PixelColor& color) override {
    ++pickersShown;
    if (whilePicking) whilePicking();
    if (!picked) return false;
    color = *picked;
    return true;
  }

  std::function<std::unique_ptr<SheetJob>(Picture*)> adjustment;
  std::vector<uint32_t> adjustmentsAsked;
  int histgramsShown = 0;
  bool histgramOk = false;
  int pickersShown = 0;
  std::optional<PixelColor> picked;
  // Runs while the picker counts as open, so a test can ask for a second picker or throw from
  // inside the first.
  std::function<void()> whilePicking;
};

class MainWindowOperationsTest : public UiTest {
protected:
  // Handles the command at once, as if chosen from the menu. The result says that the window took
  // the command and not that anything was done: a cancelled dialog gives true as well.
  bool command(MainWindow& window, uint32_t id) {
    ICommandEvent event(&window, id, false, ICommandEvent::menuSource);
    return window.handleCommandEvent(event);
  }
  void TearDown() override {
    // Some tests have already taken the picture out of the model, so this call may find nothing to
    // remove.
    model.removePicture(&picture);
    UiTest::TearDown();
  }
  // The picture, one of the open ones, in an active frame.
  void activate(OperationsWindow& window) {
    // Several windows in one test show the same picture in turn. Looking for it first keeps the
    // model from listing it twice.
    bool listed = false;
    for (std::size_t i = 0; i < model.pictureCount(); ++i) listed = listed || model.pictureAt(i) == &picture;
    if (!listed) model.addPicture(&picture);
    window.createImageFrame(&picture)->activate();
  }
  static std::type_index jobType(const RecordingMainWindow::StartedJob& started) {
    // Applied to the object and not to the pointer, typeid gives the class the job was made as,
    // which is what the tables compare.
    return std::type_index(typeid(*started.job));
  }

  ProgramFolder folder;
  AppModel model;
  // Declared last, the picture is destroyed before the model, so TearDown has to take it out of
  // the model first.
  Picture picture{ISize(40, 30), 120, kColorMode8, false};
};

TEST_F(MainWindowOperationsTest, AdjustmentCommandsOpenTheirDialogAndStartItsJobOnAThread) {
  struct Case {
    uint32_t id;
    uint32_t frameId;
    // Builds the job with the dialog's own jobFor, so the tested job is one that the dialog makes,
    // though no dialog is opened.
    std::function<std::unique_ptr<SheetJob>(Picture*)> job;
    std::type_index type;
  };
  const Case cases[] = {
      {7233, GammaDialog::kFrameId, [](Picture* p) { return GammaDialog::jobFor(p, 1.5); }, typeid(GammaJob)},
      {7234, HueChangeDialog::kFrameId, [](Picture* p) { return HueChangeDialog::jobFor(p, 90); }, typeid(HueJob)},
      {7235, ContrastChangeDialog::kFrameId, [](Picture* p) { return ContrastChangeDialog::jobFor(p, 20); },
       typeid(ContrastJob)},
      {7236, BrightnessChangeDialog::kFrameId, [](Picture* p) { return BrightnessChangeDialog::jobFor(p, -20); },
       typeid(BrightnessJob)},
      {7237, SaturationChangeDialog::kFrameId, [](Picture* p) { return SaturationChangeDialog::jobFor(p, 50); },
       typeid(SaturationJob)},
      {7239, DensityChangeDialog::kFrameId,
       [](Picture* p) { return DensityChangeDialog::jobFor(p, LookupTable(), 2); }, typeid(DensityJob)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A new window for each case starts with empty records, so the checks can compare whole lists.
    OperationsWindow window(&model);
    // Without a picture no dialog opens.
    EXPECT_TRUE(command(window, c.id));
    EXPECT_TRUE(window.adjustmentsAsked.empty());
    activate(window);
    // Cancel: no job.
    EXPECT_TRUE(command(window, c.id));
    // One entry after two commands: the first command found no picture and asked nothing.
    EXPECT_EQ(window.adjustmentsAsked, std::vector<uint32_t>{c.frameId});
    EXPECT_TRUE(window.jobs.empty());
    window.adjustment = c.job;
    EXPECT_TRUE(command(window, c.id));
    ASSERT_EQ(window.jobs.size(), 1u);
    EXPECT_EQ(jobType(window.jobs[0]), c.type);
    EXPECT_TRUE(window.jobs[0].ownThread);
  }
  // The jobs were only recorded and never run, so the picture has gained nothing to undo.
  EXPECT_FALSE(picture.canUndo());
}

TEST_F(MainWindowOperationsTest, EqualizeStartsOnlyAfterTheHistogramsOk) {
  OperationsWindow window(&model);
  activate(window);
  EXPECT_TRUE(command(window, 7257));
  EXPECT_EQ(window.histgramsShown, 1);
  EXPECT_TRUE(window.jobs.empty());
  // Only the answer differs between the two commands, so the job can come only from the OK.
  window.histgramOk = true;
  EXPECT_TRUE(command(window, 7257));
  ASSERT_EQ(window.jobs.size(), 1u);
  EXPECT_EQ(jobType(window.jobs[0]), std::type_index(typeid(EqualizeJob)));
  EXPECT_TRUE(window.jobs[0].ownThread);
}

TEST_F(MainWindowOperationsTest, APictureClosedWhileItsDialogOrQuestionIsOpenGetsNoJob) {
  // 7233 and 7239 ask through askAdjustment, 7257 shows the histogram and 7682 asks a yes-or-no
  // question, so the picture is closed behind three kinds of waiting.
  for (uint32_t id : {7233u, 7239u, 7257u, 7682u}) {
    SCOPED_TRACE(id);
    OperationsWindow window(&model);
    // Each round gives the model a picture of its own from the heap; the fixture's member picture
    // stays out of this test.
    auto* closing = new Picture(ISize(40, 30), 120, kColorMode8, false);
    model.addPicture(closing);
    window.handleNotificationsFor(*closing);
    window.createImageFrame(closing)->activate();
    // Every answer is OK or Yes; meanwhile the close command came from
    // behind the dialog.
    window.adjustment = [](Picture* p) { return GammaDialog::jobFor(p, 1.5); };
    window.histgramOk = true;
    window.answers = {IMessageBox::yes};
    // The close command arrives after the dialog was asked for and before it answers. The handler
    // still holds the pointer it had before, so it must find out whether the picture is still open
    // before it starts a job.
    window.behindDialog = [&] { window.sendCommand(7182); };
    EXPECT_TRUE(command(window, id));
    EXPECT_EQ(model.pictureCount(), 0u);
    EXPECT_TRUE(window.jobs.empty());
  }
}

TEST_F(MainWindowOperationsTest, CommandsWithoutADialogStartTheirJobByItsRule) {
  struct Case {
    uint32_t id;
    std::type_index type;
    // In this table the invert, flip and plug-in filter jobs get a thread of their own; the
    // clipboard, sheet, selection, channel and path jobs do not.
    bool ownThread;
  };
  // Several commands share a job class, such as 7255 and 7256 with FlipJob. The test compares the
  // class and the thread flag, so it does not tell such commands apart by what their jobs were
  // given.
  const Case cases[] = {
      {7238, typeid(InvertJob), true},          {7255, typeid(FlipJob), true},
      {7256, typeid(FlipJob), true},            {7203, typeid(CopyJob), false},
      {7204, typeid(CutSelectionJob), false},   {7205, typeid(PasteJob), false},
      {7206, typeid(ClearJob), false},          {7207, typeid(CutJob), false},
      {7684, typeid(LinkedToSheetJob), false},  {7687, typeid(DuplicateSheetJob), false},
      {7688, typeid(GroupLinkedJob), false},    {7689, typeid(RemoveFromGroupJob), false},
      {7690, typeid(NewGroupJob), false},       {7691, typeid(DeleteGroupJob), false},
      {7694, typeid(NewSheetJob), false},       {7695, typeid(NewSheetJob), false},
      {7713, typeid(SelectAllJob), false},      {7714, typeid(SelectNoneJob), false},
      {7716, typeid(InvertSelectionJob), false}, {7717, typeid(CropJob), false},
      {7719, typeid(AlphaSelectJob), false},    {7721, typeid(AlphaSelectJob), false},
      {7724, typeid(SelectionToChannelJob), false}, {7727, typeid(LoadChannelJob), false},
      {7736, typeid(LoadChannelJob), false},    {7746, typeid(ConvertPathPointJob), false},
      {7748, typeid(ConvertPathPointJob), false}, {7749, typeid(SplitPathJob), false},
      {7750, typeid(ClosePathJob), false},      {7751, typeid(JoinPathEndsJob), false},
      {7752, typeid(MergePathEndsJob), false},  {7753, typeid(ConnectPathJob), false},
      {7424, typeid(FilterPlugInJob), true},    {7679, typeid(FilterPlugInJob), true},
  };
  {
    // One main window at a time: each makes the process's hand-over queue.
    OperationsWindow idle(&model);
    // Nothing is active in this window, so not one of the commands may start a job. The block ends
    // the window's life before the loop below makes its own.
    for (const Case& c : cases) command(idle, c.id);
    EXPECT_TRUE(idle.jobs.empty());
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    OperationsWindow window(&model);
    activate(window);
    EXPECT_TRUE(command(window, c.id));
    ASSERT_EQ(window.jobs.size(), 1u);
    EXPECT_EQ(jobType(window.jobs[0]), c.type);
    EXPECT_EQ(window.jobs[0].ownThread, c.ownThread);
  }
}

TEST_F(MainWindowOperationsTest, DeletingASheetAsksFirst) {
  OperationsWindow window(&model);
  activate(window);
  // The answers are used in order: No for the first command, Yes for the second. Question 27 must
  // come before any job, and No must leave the list of jobs empty.
  window.answers = {IMessageBox::no, IMessageBox::yes};
  EXPECT_TRUE(command(window, 7682));
  EXPECT_EQ(window.asked, std::vector<uint32_t>{27});
  EXPECT_TRUE(window.jobs.empty());
  EXPECT_TRUE(command(window, 7682));
  ASSERT_EQ(window.jobs.size(), 1u);
  EXPECT_EQ(jobType(window.jobs[0]), std::type_index(typeid(DeleteSheetJob)));
  EXPECT_FALSE(window.jobs[0].ownThread);
}

TEST_F(MainWindowOperationsTest, PathSheetCommandsLeaveARasterSheetAlone) {
  OperationsWindow window(&model);
  activate(window);
  const uint32_t sheets = picture.sheetCount();
  // The current sheet is a raster sheet, so each of these commands is taken but must leave the
  // number of sheets, the current sheet's type and the undo state as they were.
  for (uint32_t id : {7756u, 7757u, 8131u, 8132u, 8133u, 8134u, 8135u, 8136u}) EXPECT_TRUE(command(window, id));
  EXPECT_EQ(picture.sheetCount(), sheets);
  EXPECT_EQ(picture.currentSheet()->getType(), kRasterSheet);
  EXPECT_FALSE(picture.canUndo());
}

TEST_F(MainWindowOperationsTest, StrokingThePathPutsAnAnchorAtTheMenusPoint) {
  OperationsWindow window(&model);
  activate(window);
  picture.selectSheet(picture.newSheet(nullptr, kPathSheet));
  auto* sheet = dynamic_cast<PathSheet*>(picture.currentSheet());
  ASSERT_NE(sheet, nullptr);
  auto* path = new Path;
  // Coordinates carry their whole part above the lower 16 bits, so this is a level line from x 2
  // to x 30 at y 2. The menu point used below, x 16, is its middle.
  path->addAnchor(IPoint(2 << 16, 2 << 16));
  path->addAnchor(IPoint(30 << 16, 2 << 16));
  sheet->paths().addPath(path);
  // Without a path under the menu nothing happens.
  picture.setPathContext(nullptr, -1, IPoint(16 << 16, 2 << 16));
  EXPECT_TRUE(command(window, 8135));
  EXPECT_EQ(path->anchorCount(), 2);
  picture.setPathContext(path, -1, IPoint(16 << 16, 2 << 16));
  EXPECT_TRUE(command(window, 8135));
  // Fatal, because without a third anchor index 1 would be the old end of the line and the checks
  // below would look at the wrong point.
  ASSERT_EQ(path->anchorCount(), 3);
  // The new anchor lies on the segment, between the two old ones.
  EXPECT_GT(path->anchorAt(1).x(), 2 << 16);
  EXPECT_LT(path->anchorAt(1).x(), 30 << 16);
  // The command changes the path itself; no job is started for it.
  EXPECT_TRUE(window.jobs.empty());
}

TEST_F(MainWindowOperationsTest, PathDialogsOpenOnThePopUpMenusPathAndUndoToTheOldValues) {
  OperationsWindow window(&model);
  activate(window);
  using Run = RecordingMainWindow::PathDialogRun;
  auto* path = new Path;
  for (const IPoint& p : {IPoint(2 << 16, 2 << 16), IPoint(30 << 16, 2 << 16), IPoint(30 << 16, 20 << 16)})
    path->addAnchor(p);
  // This path is never added to the sheet. A context can name a path that the current sheet does
  // not hold, and then no dialog may open for it.
  Path stranger;
  stranger.addAnchor(IPoint(0, 0));
  // A raster sheet: nothing opens, whatever the context.
  picture.setPathContext(&stranger, 0, IPoint());
  EXPECT_TRUE(command(window, 8129));
  picture.selectSheet(picture.newSheet(nullptr, kPathSheet));
  static_cast<PathSheet*>(picture.currentSheet())->paths().addPath(path);
  // Cleared here so that the check after the loop sees only what the cancelled dialogs did.
  picture.setModified(false);
  // The path has three anchors, 0 to 2. Anchor 2 is the last one and opens both dialogs; 3 is just
  // past the end and -1 names no anchor, so these two open the path dialog alone.
  struct Case {
    Path* path;
    int32_t anchor;
    bool pathDialog, anchorDialog;
  };
  for (const Case c : {Case{nullptr, -1, false, false}, Case{&stranger, 0, false, false}, Case{path, -1, true, false},
                       Case{path, 3, true, false}, Case{path, 2, true, true}}) {
    SCOPED_TRACE(c.anchor);
    window.pathDialogsAsked.clear();
    picture.setPathContext(c.path, c.anchor, IPoint());
    EXPECT_TRUE(command(window, 8129));
    EXPECT_TRUE(command(window, 8128));
    std::vector<Run> expected;
    // The path dialog is recorded with -1 whatever anchor the context names. It comes first
    // because its command, 8129, is sent before 8128.
    if (c.pathDialog) expected.push_back({path, -1});
    if (c.anchorDialog) expected.push_back({path, c.anchor});
    EXPECT_EQ(window.pathDialogsAsked, expected);
  }
  // Cancel changes nothing.
  EXPECT_FALSE(picture.isModified());

  // The first field is blue and the third is red, as the red of the colour picker test, {0, 0,
  // 255, 255}, shows.
  const PixelColor blue{255, 0, 0, 255};
  // The hook changes the values as a user would before pressing OK. The command then puts them on
  // the path in a step that undo can take back.
  window.pathProp = [&](Path& values) {
    values.fillColor = blue;
    values.strokeOn = 0;
  };
  picture.setPathContext(path, 1, IPoint());
  EXPECT_TRUE(command(window, 8129));
  EXPECT_EQ(path->fillColor, blue);
  EXPECT_EQ(path->strokeOn, 0);
  picture.undo();
  auto& sheet = *static_cast<PathSheet*>(picture.currentSheet());
  // Fetched from the sheet again, so the test does not depend on undo keeping the same Path object
  // behind the old pointer.
  path = sheet.paths().getPathAtIndex(0);
  EXPECT_EQ(path->fillColor, (PixelColor{0, 0, 0, 255}));
  EXPECT_EQ(path->strokeOn, 1);

  // This is a copy, so the new pressure reaches the path only when the command applies the
  // dialog's answer.
  AnchorRecord record = path->anchorRecord(1);
  record.pressure = 9;
  window.endPointProp = record;
  picture.setPathContext(path, 1, IPoint());
  EXPECT_TRUE(command(window, 8128));
  EXPECT_EQ(path->anchorRecord(1).pressure, 9u);
  picture.undo();
  EXPECT_EQ(sheet.paths().getPathAtIndex(0)->anchorRecord(1).pressure, 255u);
}

TEST_F(MainWindowOperationsTest, TheRealPathDialogsEndWithEnterAndEscape) {
  HandlerRecorder recorder;
  OperationsWindow window(&model);
  activate(window);
  // Real dialogs run inside command(), which returns only after they have closed. The key presses
  // therefore have to be queued with runWhenIdle before the command is sent.
  window.realPathDialogs = true;
  picture.selectSheet(picture.newSheet(nullptr, kPathSheet));
  auto* path = new Path;
  path->addAnchor(IPoint(2 << 16, 2 << 16));
  path->addAnchor(IPoint(30 << 16, 20 << 16));
  static_cast<PathSheet*>(picture.currentSheet())->paths().addPath(path);
  picture.setModified(false);
  picture.setPathContext(path, 0, IPoint());
  // Enter takes OK: the path's own values go through one undo step.
  runWhenIdle([&] {
    IWindow* box = recorder.attachedWindow(PathProp::kStrokeBoxId);
    ASSERT_NE(box, nullptr);
    pressKey(*box, IKeyboardEvent::enter);
  });
  EXPECT_TRUE(command(window, 8129));
  // No value was changed in the dialog, yet OK alone marks the picture as modified, which Cancel
  // must not do.
  EXPECT_TRUE(picture.isModified());
  picture.undo();
  // Starts the Escape half from an unmodified picture, so the check after it speaks for that
  // dialog alone.
  picture.setModified(false);
  path = static_cast<PathSheet*>(picture.currentSheet())->paths().getPathAtIndex(0);
  // The context must name the path that is in the sheet now, after the undo.
  picture.setPathContext(path, 0, IPoint());
  // Escape cancels the anchor dialog.
  runWhenIdle([&] {
    IWindow* box = recorder.attachedWindow(PathEpProp::kOwnColorBoxId);
    ASSERT_NE(box, nullptr);
    // The click changes a value in the dialog first, so that Escape has something to drop;
    // ownColor must still be 0 afterwards.
    static_cast<ICheckBox*>(box)->click();
    pressKey(*box, IKeyboardEvent::esc);
  });
  EXPECT_TRUE(command(window, 8128));
  EXPECT_FALSE(picture.isModified());
  EXPECT_EQ(path->anchorRecord(0).ownColor, 0);
  ASSERT_EQ(window.pathDialogsAsked.size(), 2u);
  EXPECT_EQ(window.pathDialogsAsked[1], (RecordingMainWindow::PathDialogRun{path, 0}));
}

// Their dialogs come later: the commands are taken and change nothing.
TEST_F(MainWindowOperationsTest, CommandsWithoutTheirDialogLeaveThePictureAlone) {
  OperationsWindow window(&model);
  activate(window);
  const uint32_t sheets = picture.sheetCount();
  // Some of these, such as 7240, 7245 and 7683, start jobs in later tests, where the window has an
  // answer to give. No hook is set here, which counts as Cancel.
  for (uint32_t id : {7240u, 7241u, 7245u, 7253u, 7683u, 7723u, 7181u}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(command(window, id));
    EXPECT_TRUE(window.jobs.empty());
    EXPECT_TRUE(window.asked.empty());
    EXPECT_EQ(picture.sheetCount(), sheets);
    EXPECT_FALSE(picture.canUndo());
  }
  // A command that was cancelled may not leave a message about work in the status line.
  EXPECT_EQ(window.statusText(), IString());
}

TEST_F(MainWindowOperationsTest, SavingWithoutAFileNameAsksForOne) {
  OperationsWindow window(&model);
  activate(window);
  // The picture has no file name yet, so the command opens a dialog, and no save job is started.
  EXPECT_TRUE(command(window, 7171));
  EXPECT_EQ(window.dialogs.size(), 1u);
  EXPECT_TRUE(window.jobs.empty());
  // With a name the same command skips the dialog: the count of dialogs stays at one and the job
  // starts on its own thread.
  picture.setHasFileName(true);
  EXPECT_TRUE(command(window, 7171));
  EXPECT_EQ(window.dialogs.size(), 1u);
  ASSERT_EQ(window.jobs.size(), 1u);
  EXPECT_EQ(jobType(window.jobs[0]), std::type_index(typeid(SaveJob)));
  EXPECT_TRUE(window.jobs[0].ownThread);
}

TEST_F(MainWindowOperationsTest, APictureHasAtMostFourFrames) {
  OperationsWindow window(&model);
  activate(window);
  // activate() made the first frame, so three more commands fill the indexes 0 to 3.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(command(window, 7777));
  EXPECT_NE(window.frameAt(3), nullptr);
  EXPECT_TRUE(window.asked.empty());
  EXPECT_TRUE(command(window, 7777));
  // The fifth frame is refused with message 29, and nothing appears at index 4.
  EXPECT_EQ(window.asked, std::vector<uint32_t>{29});
  EXPECT_EQ(window.frameAt(4), nullptr);
}

TEST_F(MainWindowOperationsTest, ColorPickerSetsTheChosenColourAndOpensOnce) {
  OperationsWindow window(&model);
  const PixelColor red{0, 0, 255, 255};
  window.picked = red;
  // A second request while the picker is open shows nothing.
  window.whilePicking = [&] { window.showColorPicker(1); };
  window.showColorPicker(0);
  // One and not two: the nested request made by whilePicking returned before it reached pickColor.
  EXPECT_EQ(window.pickersShown, 1);
  EXPECT_EQ(model.foreColor(), red);
  EXPECT_FALSE(MainWindow::colorPickerOpen());

  window.whilePicking = nullptr;
  const PixelColor green{0, 255, 0, 255};
  window.picked = green;
  // The argument chooses the colour to set: 0 is the fore colour and 1 the back colour, while 7
  // sets the third.
  window.showColorPicker(1);
  window.showColorPicker(7);
  EXPECT_EQ(model.backColor(), green);
  EXPECT_EQ(model.thirdColor(), green);
  // Cancel changes nothing.
  window.picked.reset();
  window.showColorPicker(0);
  EXPECT_EQ(model.foreColor(), red);
  // One picker for red, two for green and one cancelled make four; the nested request does not
  // count.
  EXPECT_EQ(window.pickersShown, 4);
  // A failing picker does not keep the next one from opening.
  window.whilePicking = [] { throw std::runtime_error("no picker"); };
  EXPECT_THROW(window.showColorPicker(0), std::runtime_error);
  // The state is shared by the whole class and not held by one window. If it stayed set after an
  // exception, later requests would be turned away as well.
  EXPECT_FALSE(MainWindow::colorPickerOpen());
}

}  // namespace

// ---- The transforms of the floating selection.

namespace {
using Choice = MainWindow::TransformChoice;

// The left half of `picture`, 40 x 30, floats.
void floatSelection(Picture& picture) {
  picture.setSelectionFloating(true);
  // The end column is included, so 0 to 19 covers 20 pixels. The bounds below give the same area
  // with 20 as the edge just past it.
  for (int32_t y = 0; y < 30; ++y) picture.setMaskLine(0, 19, y, 255);
  picture.setSelectionBounds(IPoint(0, 0), IPoint(20, 30));
}

// The cast is not checked at run time, so the id must belong to a push button among the children
// of the dialog's client window.
void press(IFrameWindow& dialog, uint32_t button) {
  static_cast<IPushButton*>(dialog.client()->childWithId(button))->click();
}
}  // namespace

TEST_F(MainWindowOperationsTest, EachCommandStartsTheJobOfItsDialogsAnswerOnAThread) {
  struct Case {
    uint32_t id;
    uint32_t frameId;
    std::type_index type;
  };
  const Case cases[] = {
      {7723, ParsSelection2::kFrameId, typeid(PerspectiveJob)},
      {7240, MoveDialog::kFrameId, typeid(MoveJob)},
      {7241, AffineTransform2::kFrameId, typeid(AffineJob)},
  };
  // The perspective command asks nothing without a floating selection, so the selection is made
  // before the loop for all three commands.
  floatSelection(picture);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    OperationsWindow window(&model);
    // The picture is not in the model at this point: in the first case it has not been added, and
    // later ones follow the removal at the end of the loop.
    EXPECT_TRUE(command(window, c.id));
    EXPECT_TRUE(window.transformsAsked.empty()) << "no picture";
    activate(window);
    // Cancel.
    EXPECT_TRUE(command(window, c.id));
    EXPECT_EQ(window.transformsAsked, std::vector<uint32_t>{c.frameId});
    EXPECT_TRUE(window.jobs.empty());
    // One hook serves the three commands and answers by frame id. Only the perspective answer
    // carries an origin.
    window.transform = [](uint32_t frameId, Picture* p) {
      Choice choice;
      switch (frameId) {
        case ParsSelection2::kFrameId:
          choice.job = std::make_unique<PerspectiveJob>(p, PerspectiveValues().jobParameters(), false, 1);
          choice.originMode = 10;
          choice.originPoint = IPoint(5, 6);
          choice.originRatio = IPoint(700, 800);
          break;
        case MoveDialog::kFrameId: choice.job = std::make_unique<MoveJob>(p, 1.0, 2.0); break;
        default: choice.job = std::make_unique<AffineJob>(p, 10.0, 1.0, 1.0, 0.0, 0.0); break;
      }
      return choice;
    };
    EXPECT_TRUE(command(window, c.id));
    ASSERT_EQ(window.jobs.size(), 1u);
    EXPECT_EQ(std::type_index(typeid(*window.jobs[0].job)), c.type);
    EXPECT_TRUE(window.jobs[0].ownThread);
    if (c.id == 7241) {
      EXPECT_EQ(window.statusText(), "Transforming the picture...");
    }
    // Starting the perspective job also stores the origin in the picture: the mode, then the point
    // as entry 0 and the ratio as entry 1.
    if (c.id == 7723) {
      EXPECT_EQ(picture.perspectiveMode(), 10);
      EXPECT_EQ(picture.perspectivePoints()[0], IPoint(5, 6));
      EXPECT_EQ(picture.perspectivePoints()[1], IPoint(700, 800));
    }
    // Drops the recorded job, which was built on this picture, and then takes the picture out of
    // the model, because the next case begins by checking the command without a picture.
    window.jobs.clear();
    model.removePicture(&picture);
  }
}

TEST_F(MainWindowOperationsTest, ThePerspectiveAsksNothingWithoutAFloatingSelection) {
  OperationsWindow window(&model);
  activate(window);
  // The picture is active but nothing floats in it yet, so the command is taken and no dialog is
  // asked for.
  EXPECT_TRUE(command(window, 7723));
  EXPECT_TRUE(window.transformsAsked.empty());
  floatSelection(picture);
  EXPECT_TRUE(command(window, 7723));
  EXPECT_EQ(window.transformsAsked, std::vector<uint32_t>{ParsSelection2::kFrameId});
}

TEST_F(MainWindowOperationsTest, AClosedPictureGetsNoJobNorOrigin) {
  floatSelection(picture);
  for (uint32_t id : {7723u, 7240u, 7241u}) {
    SCOPED_TRACE(id);
    OperationsWindow window(&model);
    // Also puts the picture back into the model, from which the hook of the previous round removed
    // it.
    activate(window);
    // The hook removes the picture while the dialog would be open, and still answers with a job
    // and an origin. Both must be dropped: no job starts, and the picture's mode stays 0 instead
    // of becoming 4.
    window.transform = [&](uint32_t, Picture* p) {
      model.removePicture(p);
      Choice choice;
      choice.job = std::make_unique<MoveJob>(p, 1.0, 2.0);
      choice.originMode = 4;
      return choice;
    };
    EXPECT_TRUE(command(window, id));
    EXPECT_TRUE(window.jobs.empty());
    EXPECT_EQ(picture.perspectiveMode(), 0);
  }
}

TEST_F(MainWindowOperationsTest, AnAffineScaleTooSmallReachesTheJobAndIsRefused) {
  floatSelection(picture);
  OperationsWindow window(&model);
  activate(window);
  // 0.001 per cent.
  window.transform = [](uint32_t, Picture* p) {
    Choice choice;
    // As a factor, 0.001 per cent is 0.00001, which would make 40 by 30 pixels into 0.0004 by
    // 0.0003, far below a single pixel.
    choice.job = std::make_unique<AffineJob>(p, 0.0, 0.00001, 0.00001, 0.0, 0.0);
    return choice;
  };
  EXPECT_TRUE(command(window, 7241));
  ASSERT_EQ(window.jobs.size(), 1u);
  // Has to be in place before the job runs, since the refusal appears in a message box that waits
  // for an answer.
  MessageBoxResponder boxes(IMessageBox::ok);
  window.runJobs();
  ASSERT_EQ(boxes.count(), 1u);
  const std::string shown = boxes.seen()[0].text.c_str();
  // Either message will do: the one about the allowed size or the one about shrinking too far.
  EXPECT_TRUE(shown.find("1 to 32767 pixels") != std::string::npos ||
              shown.find("cannot be made this much smaller") != std::string::npos)
      << shown;
  // The refused job must leave the picture at its old size, with nothing to undo.
  EXPECT_EQ(picture.size(), ISize(40, 30));
  EXPECT_FALSE(picture.canUndo());
}

TEST_F(MainWindowOperationsTest, ThePerspectiveDialogsOkLeavesItsOriginInThePictureForTheNextRun) {
  floatSelection(picture);
  OperationsWindow window(&model);
  activate(window);
  // The qualified call goes to the base class's askTransform, so the real dialog opens although
  // the request came through the recording window's hook.
  window.transform = [&](uint32_t frameId, Picture* p) { return window.MainWindow::askTransform(frameId, p); };
  HandlerRecorder frames;
  runWhenIdle([&] {
    auto* dialog = dynamic_cast<ParsSelection2*>(frames.attachedWindow(ParsSelection2::kFrameId));
    ASSERT_NE(dialog, nullptr);
    // The callbacks are nested because the dialogs are. Pressing the origin button opens a second
    // dialog, so the callback that fills it in must be queued before that press; once it is
    // closed, the outer callback goes on with the scale and OK.
    runWhenIdle([&] {
      auto* origin = dynamic_cast<SetOrgPointDialog*>(frames.attachedWindow(SetOrgPointDialog::kFrameId));
      ASSERT_NE(origin, nullptr);
      origin->radioButton(SetOrgPointDialog::kAbsoluteId).click();
      origin->pointXButton().spinTo(7);
      origin->pointYButton().spinTo(9);
      press(*origin, SetOrgPointDialog::kOkId);
    });
    press(*dialog, ParsSelection2::kOriginId);
    // Set so that the second run can show that the scale is not kept: it starts at 1.0 again,
    // while the origin stays.
    dialog->scaleXButton().spinTo(150);
    press(*dialog, ParsSelection2::kOkId);
  });
  EXPECT_TRUE(command(window, 7723));
  ASSERT_EQ(window.jobs.size(), 1u);
  // The absolute choice arrives in the picture as mode 10, together with the point 7, 9 set in the
  // two spin buttons.
  EXPECT_EQ(picture.perspectiveMode(), 10);
  EXPECT_EQ(picture.perspectivePoints()[0], IPoint(7, 9));

  // The next run starts from it; its Cancel leaves it.
  runWhenIdle([&] {
    auto* dialog = dynamic_cast<ParsSelection2*>(frames.attachedWindow(ParsSelection2::kFrameId));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->values().origin.mode, 10);
    EXPECT_EQ(dialog->values().origin.point, IPoint(7, 9));
    EXPECT_EQ(dialog->values().scaleX, 1.0) << "the other values start afresh";
    press(*dialog, ParsSelection2::kCancelId);
  });
  EXPECT_TRUE(command(window, 7723));
  // Still the one job from the first run, because the second dialog was cancelled.
  EXPECT_EQ(window.jobs.size(), 1u);
  // Runs the recorded job only now, so the step to undo comes from the first run's OK.
  window.runJobs();
  EXPECT_TRUE(picture.canUndo());
}

// ---- The displacement map, the custom filter and the sheet merge.

TEST_F(MainWindowOperationsTest, PictureDialogCommandsStartTheirDialogsJobByItsRule) {
  struct Case {
    uint32_t id;
    uint32_t frameId;
    std::type_index type;
    bool ownThread;
    const char* status;
  };
  const Case cases[] = {
      {7245, DisposeDialog::kFrameId, typeid(DisposeJob), true, "Transforming the picture..."},
      {7253, CustomFilterDialog::kFrameId, typeid(CustomFilterJob), true, ""},
      {7683, MargeSheetDialog::kFrameId, typeid(MargeSheetJob), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    OperationsWindow window(&model);
    EXPECT_TRUE(command(window, c.id));
    EXPECT_TRUE(window.pictureJobsAsked.empty()) << "no picture";
    activate(window);
    EXPECT_TRUE(command(window, c.id));
    EXPECT_EQ(window.pictureJobsAsked, std::vector<uint32_t>{c.frameId});
    EXPECT_TRUE(window.jobs.empty()) << "Cancel";
    EXPECT_EQ(window.statusText(), IString());
    // The return type is written out because the branches return unique_ptrs to different job
    // classes, from which no single type could be deduced.
    window.pictureJob = [](uint32_t frameId, Picture* p) -> std::unique_ptr<PictureJob> {
      switch (frameId) {
        case DisposeDialog::kFrameId: return std::make_unique<DisposeJob>(p, *p, 1, 1, 0, 1, 1);
        case CustomFilterDialog::kFrameId:
          return std::make_unique<CustomFilterJob>(p, std::make_unique<FilterMatrix>(ISize(7, 7)), false, 0);
        default: return std::make_unique<MargeSheetJob>(p, 0, 0, Picture::kMergeAdd, false);
      }
    };
    EXPECT_TRUE(command(window, c.id));
    ASSERT_EQ(window.jobs.size(), 1u);
    EXPECT_EQ(jobType(window.jobs[0]), c.type);
    EXPECT_EQ(window.jobs[0].ownThread, c.ownThread);
    EXPECT_EQ(window.statusText(), c.status);
    // Empties the record, so that the last check of the loop can only see a job started by the
    // command that follows.
    window.jobs.clear();

    // A picture closed while the dialog is open gets no job.
    window.pictureJob = [&, job = window.pictureJob](uint32_t frameId, Picture* p) {
      // The capture copied the earlier hook into `job` before the assignment replaced it, so this
      // hook can remove the picture and then answer as before. Captured by reference, it would
      // call itself without end.
      model.removePicture(p);
      return job(frameId, p);
    };
    EXPECT_TRUE(command(window, c.id));
    // The picture also stays out of the model after this, which the next case needs for its check
    // without a picture.
    EXPECT_TRUE(window.jobs.empty());
  }
}

TEST_F(MainWindowOperationsTest, ACustomFilterFromTheMenuChangesThePictureAndIsUndone) {
  Sheet& sheet = *picture.currentSheet();
  // The ramps stay within a byte: the largest values are 39 * 6 = 234 and 29 * 8 = 232.
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) sheet.setPixel(IPoint(x, y), rgba(uint32_t(x * 6), uint32_t(y * 8), 90, 255));
  const std::vector<uint32_t> before = pixelWords(sheet);
  OperationsWindow window(&model);
  window.realPictureJobDialogs = true;
  activate(window);
  // Used by the queued callback to find the dialog, which opens only later, inside command().
  HandlerRecorder recorder;
  runWhenIdle([&] {
    auto* dialog = dynamic_cast<CustomFilterDialog*>(recorder.attachedWindow(CustomFilterDialog::kFrameId));
    ASSERT_NE(dialog, nullptr);
    // Sharpen: 5 in the centre, -1 at its four sides.
    dialog->weightField(3, 3).setText("");
    // Rows and columns count from 0, so 3, 3 is the middle of a 7 by 7 grid, and the loop below
    // takes the cells above, below, left and right of it.
    typeText(dialog->weightField(3, 3), "5");
    for (auto [r, c] : {std::pair{2, 3}, {4, 3}, {3, 2}, {3, 4}}) {
      // Emptied first, so that the typed text replaces the old content of the field and is not
      // added to it.
      dialog->weightField(r, c).setText("");
      typeText(dialog->weightField(r, c), "-1");
    }
    static_cast<IPushButton*>(dialog->client()->childWithId(CustomFilterDialog::kOkId))->click();
  });
  EXPECT_TRUE(command(window, 7253));
  // The OK has only recorded the job at this point; the pixels change when runJobs runs it.
  ASSERT_EQ(window.jobs.size(), 1u);
  EXPECT_TRUE(window.jobs[0].ownThread);
  window.runJobs();
  EXPECT_NE(pixelWords(*picture.currentSheet()), before);
  EXPECT_TRUE(picture.canUndo());
  // The undo goes through the menu command 7201 and must bring back every pixel of the sheet.
  EXPECT_TRUE(command(window, 7201));
  EXPECT_EQ(pixelWords(*picture.currentSheet()), before);
}
