/*
 * Sends command ids to the main window and checks what they set off. The dispatch tests use a
 * window whose operations only log their names, so the mapping from id to operation is checked
 * without dialogs or pictures. The later tests let the real operations run and look at the state
 * they leave in tools, frames, menu items and the print preview. A true answer means the window
 * knows the id, not that anything happened: a command lacking its picture or frame also answers
 * true.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "dialogs/NewPictureDialog.h"
#include "picture/Picture.h"
#include "platform/testing/MenuTest.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinMessage.h"
#include "tests/app/ProgramFolder.h"
#include "tests/app/RecordingMainWindow.h"
#include "tests/picture/FakeTool.h"

namespace {

// The override replaces the real operation without calling it, so nothing but the log entry
// happens. Because of the override keyword, an operation renamed in the base class stops the build
// here and does not silently drop out of the test.
#define VL_RECORD(op) \
  void op() override { calls.push_back(#op); }
// The argument becomes part of the entry, so flip called with 1 logs "flip(1)". The routes below
// compare this text exactly, without spaces.
#define VL_RECORD_ARG(op) \
  void op(uint32_t value) override { calls.push_back(std::string(#op "(") + std::to_string(value) + ")"); }

// Every operation the table reaches writes its name to the log.
class DispatchWindow : public RecordingMainWindow {
public:
  using RecordingMainWindow::RecordingMainWindow;
  // The log itself, calls, is inherited from the base class. An operation that gets a route but is
  // not listed here would run for real and log nothing through these macros.
  VL_RECORD(closeActiveFrame) VL_RECORD(closeActivePicture) VL_RECORD(exitProgram) VL_RECORD(toggleSidePane)
  VL_RECORD(toggleToolBar) VL_RECORD(openPrintPreview) VL_RECORD(closePrintPreview)
  VL_RECORD_ARG(setPreviewPrintType) VL_RECORD_ARG(setPreviewZoom) VL_RECORD_ARG(showFrameOfList)
  VL_RECORD(savePicture) VL_RECORD(selectScannerSource) VL_RECORD(acquire) VL_RECORD(startVorn)
  VL_RECORD(pageSetup) VL_RECORD(print) VL_RECORD(displayGamma) VL_RECORD(options) VL_RECORD_ARG(capture)
  VL_RECORD_ARG(openHistoryEntry) VL_RECORD(copy) VL_RECORD(cutSelection) VL_RECORD(paste) VL_RECORD(clear)
  VL_RECORD(cut) VL_RECORD(gamma) VL_RECORD(hue) VL_RECORD(contrast) VL_RECORD(brightness) VL_RECORD(saturation)
  VL_RECORD(invert) VL_RECORD(toneCurve) VL_RECORD(moveSelection) VL_RECORD(affine) VL_RECORD(changeResolution)
  VL_RECORD(pictureInfo) VL_RECORD(dispose) VL_RECORD(customFilter) VL_RECORD_ARG(flip) VL_RECORD(equalize)
  VL_RECORD(deleteSheet) VL_RECORD(margeSheet) VL_RECORD(linkedToSheet) VL_RECORD(importPicture)
  VL_RECORD(importSheet) VL_RECORD(duplicateSheet) VL_RECORD(groupLinkedSheets) VL_RECORD(removeFromGroup)
  VL_RECORD(newGroup) VL_RECORD(deleteGroup) VL_RECORD_ARG(newSheet) VL_RECORD(selectAll) VL_RECORD(selectNone)
  VL_RECORD(invertSelection) VL_RECORD(crop) VL_RECORD_ARG(selectByAlpha) VL_RECORD(perspective)
  VL_RECORD(selectionToChannel) VL_RECORD_ARG(loadChannel) VL_RECORD_ARG(convertPathPoints) VL_RECORD(splitPaths)
  VL_RECORD(closePaths) VL_RECORD(joinPathEnds) VL_RECORD(mergePathEnds) VL_RECORD(connectPaths)
  VL_RECORD(pathToSelection) VL_RECORD_ARG(pathSheetToSheet) VL_RECORD(newFrame) VL_RECORD_ARG(runFilter)
  VL_RECORD(toggleToolBarFrame) VL_RECORD(toggleSideFrame) VL_RECORD(showAbout) VL_RECORD(endPointProperties)
  VL_RECORD(pathProperties) VL_RECORD(pathForward) VL_RECORD(pathBackward) VL_RECORD(pathToFront)
  VL_RECORD(pathToBack) VL_RECORD(strokePath) VL_RECORD(deletePathPoint) VL_RECORD(newPicture)
  VL_RECORD(reloadPicture) VL_RECORD(saveAsPicture)
  void openPicture() override { calls.push_back("openPicture"); }
};

// Pairs an id with the exact log entry it must produce, argument included.
struct Route {
  uint32_t id;
  const char* call;
};

class MainWindowCommandsTest : public UiTest {
protected:
  // Calls the handler directly, not through the message queue, so the operation has run and its
  // answer is known when this returns.
  bool command(MainWindow& window, uint32_t id) {
    ICommandEvent event(&window, id, false, ICommandEvent::menuSource);
    return window.handleCommandEvent(event);
  }
  // The frame list owns the frame; the pictures outlive the window.
  ImageFrame& frameFor(MainWindow& window, Picture& picture) { return *window.createImageFrame(&picture); }

  ProgramFolder folder;
  AppModel model;
  Picture a{ISize(40, 30), 120, kColorMode8, false};
  Picture b{ISize(40, 30), 120, kColorMode8, false};
};

TEST_F(MainWindowCommandsTest, EveryIdOfTheTableReachesItsOperation) {
  // Where a run of ids shares an operation, the argument is usually the offset in the run: 7191 to
  // 7195 open history entries 0 to 4, and 8040 is preview zoom 8040 - 8032 = 8. New sheets start
  // at 1, while capture, convertPathPoints and runFilter receive the whole id. For long runs the
  // first and last ids are listed, which catches a bound that is off by one. Some operations have
  // two ids, such as print with 5206 and 7179.
  static const Route kRoutes[] = {
      {4142, "closeActiveFrame"},  {5204, "closePrintPreview"}, {5206, "print"},
      {5207, "pageSetup"},         {5208, "setPreviewPrintType(0)"}, {5210, "setPreviewPrintType(2)"},
      {7169, "newPicture"},        {7170, "openPicture"},       {7171, "savePicture"},
      {7172, "saveAsPicture"},     {7174, "selectScannerSource"}, {7175, "acquire"},
      {7176, "startVorn"},         {7177, "pageSetup"},         {7178, "openPrintPreview"},
      {7179, "print"},             {7180, "displayGamma"},      {7181, "options"},
      {7182, "closeActivePicture"}, {7185, "exitProgram"},      {7186, "reloadPicture"},
      {7188, "capture(7188)"},     {7189, "capture(7189)"},     {7191, "openHistoryEntry(0)"},
      {7195, "openHistoryEntry(4)"}, {7203, "copy"},            {7204, "cutSelection"},
      {7205, "paste"},             {7206, "clear"},             {7207, "cut"},
      {7233, "gamma"},             {7234, "hue"},               {7235, "contrast"},
      {7236, "brightness"},        {7237, "saturation"},        {7238, "invert"},
      {7239, "toneCurve"},         {7240, "moveSelection"},     {7241, "affine"},
      {7242, "changeResolution"},  {7243, "pictureInfo"},       {7245, "dispose"},
      {7253, "customFilter"},      {7255, "flip(0)"},           {7256, "flip(1)"},
      {7257, "equalize"},          {7682, "deleteSheet"},       {7683, "margeSheet"},
      {7684, "linkedToSheet"},     {7685, "importPicture"},     {7686, "importSheet"},
      {7687, "duplicateSheet"},    {7688, "groupLinkedSheets"}, {7689, "removeFromGroup"},
      {7690, "newGroup"},          {7691, "deleteGroup"},       {7694, "newSheet(1)"},
      {7695, "newSheet(2)"},       {7713, "selectAll"},         {7714, "selectNone"},
      {7716, "invertSelection"},   {7717, "crop"},              {7719, "selectByAlpha(0)"},
      {7721, "selectByAlpha(2)"},  {7723, "perspective"},       {7724, "selectionToChannel"},
      {7727, "loadChannel(0)"},    {7736, "loadChannel(9)"},    {7746, "convertPathPoints(7746)"},
      {7748, "convertPathPoints(7748)"}, {7749, "splitPaths"},  {7750, "closePaths"},
      {7751, "joinPathEnds"},      {7752, "mergePathEnds"},     {7753, "connectPaths"},
      {7754, "pathToSelection"},   {7756, "pathSheetToSheet(0)"}, {7757, "pathSheetToSheet(1)"},
      {7777, "newFrame"},          {7792, "showFrameOfList(0)"}, {7801, "showFrameOfList(9)"},
      {7808, "toggleSidePane"},    {7809, "toggleToolBar"},     {7810, "toggleToolBarFrame"},
      {7811, "toggleSideFrame"},   {7873, "showAbout"},         {8032, "setPreviewZoom(0)"},
      {8040, "setPreviewZoom(8)"}, {8113, "closeActiveFrame"},  {8128, "endPointProperties"},
      {8129, "pathProperties"},    {8131, "pathForward"},       {8132, "pathBackward"},
      {8133, "pathToFront"},       {8134, "pathToBack"},        {8135, "strokePath"},
      {8136, "deletePathPoint"},   {7424, "runFilter(7424)"},   {7679, "runFilter(7679)"},
  };
  DispatchWindow window(&model);
  for (const Route& route : kRoutes) {
    // Cleared for each route, so the comparison demands exactly one call and an additional one
    // fails too.
    window.calls.clear();
    EXPECT_TRUE(command(window, route.id)) << route.id;
    EXPECT_EQ(window.calls, std::vector<std::string>{route.call}) << route.id;
  }
  // The id is the low 16 bits of the parameter.
  window.calls.clear();
  // 0x10000 | 7203 is 72739; with the upper half dropped it is 7203 again, the id of copy.
  EXPECT_TRUE(command(window, 0x10000u | 7203));
  EXPECT_EQ(window.calls, std::vector<std::string>{"copy"});
}

// Many of these ids sit right beside a valid run: 7190 and 7196 enclose 7191 to 7195, 7791 and
// 7802 enclose 7792 to 7801, and 8031 and 8041 enclose 8032 to 8040. A range check that is one too
// wide shows up here.
TEST_F(MainWindowCommandsTest, IdsTheTableDoesNotNameAnswerFalseAndDoNothing) {
  DispatchWindow window(&model);
  for (uint32_t id : {0u, 4141u, 4144u, 5205u, 5211u, 6169u, 6171u, 7173u, 7183u, 7184u, 7187u, 7190u, 7196u, 7200u,
                      7208u, 7232u, 7246u, 7252u, 7254u, 7680u, 7681u, 7692u, 7693u, 7715u, 7718u, 7722u, 7725u,
                      7726u, 7737u, 7744u, 7745u, 7755u, 7776u, 7778u, 7779u, 7791u, 7802u, 7807u, 7812u, 7818u,
                      8031u, 8041u, 8112u, 8117u, 8130u, 8137u}) {
    EXPECT_FALSE(command(window, id)) << id;
  }
  // The log is not cleared inside the loop, so this one check covers all the ids above.
  EXPECT_TRUE(window.calls.empty());
  // Commands without their precondition do nothing and answer true.
  for (uint32_t id : {4143u, 7201u, 7202u, 7244u, 7780u, 7813u, 7814u, 7815u, 7816u, 7817u, 8114u}) {
    // No picture or frame has been opened in this window, so these commands have nothing to act
    // on.
    EXPECT_TRUE(command(window, id)) << id;
  }
}

TEST_F(MainWindowCommandsTest, TheMainWindowsKeysTypedInItsDialogMakeNoCommandAndActAgainAfterIt) {
  RecordingMainWindow window(&model);
  window.show();
  // Notes the ids of the commands that arrive at the window, whether or not they would change
  // anything there.
  CommandRecorder commands;
  commands.handleEventsFor(&window);
  // A nonzero character is typed as a chord; with 0 the virtual key is pressed instead.
  struct Chord {
    char character;
    IKeyboardEvent::VirtualKey key;
    IKeyState keys;
  };
  const IKeyState ctrl{false, true, false};
  const Chord chords[] = {{'n', {}, ctrl},
                          {'o', {}, ctrl},
                          {'s', {}, ctrl},
                          {0, IKeyboardEvent::f4, ctrl},
                          {0, IKeyboardEvent::deleteKey, {}},
                          {'a', {}, ctrl},
                          {'z', {}, ctrl}};
  // One lambda types into both the dialog's field and the client, so the two halves of the test
  // differ only in their target.
  auto typeChords = [&](IWindow& target) {
    for (const Chord& c : chords) {
      if (c.character) pressChord(target, c.character, c.keys);
      else pressKey(target, c.key, c.keys);
    }
  };
  NewPictureDialog dialog(&window, 120);
  // Has to be queued before showModally, which does not return until the dialog closes; the lambda
  // then runs while the dialog is open.
  runWhenIdle([&] {
    IEntryField& field = dialog.widthField();
    field.setFocus();
    typeChords(field);
    // Delivers what the keys may have posted while the dialog is still up, before Esc closes it.
    dispatchPostedMessages();
    pressKey(field, IKeyboardEvent::esc);
  });
  EXPECT_EQ(dialog.showModally(), 2u);
  // Drains the queue once more, so that a command left over from the dialog would be recorded
  // before the check for none.
  dispatchPostedMessages();
  EXPECT_TRUE(commands.seen.empty());
  typeChords(window.clientCanvas());
  dispatchPostedMessages();
  // The ids come in the order of the chords: Ctrl+N gives 7169, Ctrl+F4 gives 7182, Delete gives
  // 7206 and Ctrl+Z, typed last, gives 7201.
  EXPECT_EQ(commands.seen, (std::vector<uint32_t>{7169, 7170, 7171, 7182, 7206, 7713, 7201}));
  commands.stopHandlingEventsFor(&window);
}

TEST_F(MainWindowCommandsTest, ToolCommandsSelectTheirToolAnd6169IsNone) {
  std::vector<ToolMaker> tools;
  // The id is captured by value because the makers are called after the loop variable is gone.
  for (uint32_t id : {6145u, 6169u, 6170u}) tools.push_back([id] { return std::make_unique<FakeTool>(id); });
  RecordingMainWindow window(&model, tools);
  // The first tool in the list is current from the start, which gives the refused command below
  // something to leave unchanged.
  ASSERT_EQ(currentTool, window.findTool(6145));
  // A tool that happens to carry 6169 is still no tool command.
  EXPECT_FALSE(command(window, 6169));
  EXPECT_EQ(currentTool, window.findTool(6145));
  EXPECT_TRUE(command(window, 6170));
  EXPECT_EQ(currentTool, window.findTool(6170));
  EXPECT_EQ(static_cast<FakeTool*>(window.findTool(6170))->activated, 1);
  EXPECT_TRUE(command(window, 6170));
  // Choosing the tool that is already current does not activate it a second time.
  EXPECT_EQ(static_cast<FakeTool*>(window.findTool(6170))->activated, 1);
  // An id of the range without a tool changes nothing.
  EXPECT_TRUE(command(window, 6150));
  EXPECT_EQ(currentTool, window.findTool(6170));
}

TEST_F(MainWindowCommandsTest, ActiveFrameAndPictureAreThoseOfTheFirstActiveFrame) {
  RecordingMainWindow window(&model);
  ImageFrame& first = frameFor(window, a);
  ImageFrame& second = frameFor(window, b);
  // A new frame is the active one.
  EXPECT_EQ(window.activeImageFrame(), &second);
  EXPECT_EQ(window.activePicture(), &b);
  first.activate();
  EXPECT_EQ(window.activeImageFrame(), &first);
  EXPECT_EQ(window.activePicture(), &a);
  // Both frames still exist, yet neither accessor falls back to one of them when no frame is
  // active.
  window.workArea().setActiveFrame(nullptr);
  EXPECT_EQ(window.activeImageFrame(), nullptr);
  EXPECT_EQ(window.activePicture(), nullptr);
}

TEST_F(MainWindowCommandsTest, WindowListBringsAMinimisedFrameBackAndIgnoresIndexesBeyondTheList) {
  RecordingMainWindow window(&model);
  window.show();
  ImageFrame& first = frameFor(window, a);
  // Both frames show the same picture, so the list has to count frames, not pictures, for entry 1
  // to exist.
  ImageFrame& second = frameFor(window, a);
  processEvents();
  second.minimize();
  ASSERT_FALSE(second.isVisible());
  // Two frames: entry 2 names none.
  EXPECT_TRUE(command(window, 7792 + 2));
  EXPECT_FALSE(second.isVisible());
  // Entry 1 is the second frame, as the list counts from 0. Choosing it restores the frame and
  // also raises it above the first.
  EXPECT_TRUE(command(window, 7792 + 1));
  EXPECT_TRUE(second.isVisible());
  EXPECT_FALSE(second.minimized());
  EXPECT_EQ(first.siblingAbove(), &second);
}

TEST_F(MainWindowCommandsTest, TopmostStyleMovesBetweenFramesAndTogglesOff) {
  RecordingMainWindow window(&model);
  ImageFrame& first = frameFor(window, a);
  ImageFrame& second = frameFor(window, a);
  window.toggleTopmost(&first);
  EXPECT_TRUE(first.styleBits() & WS_TOPMOST);
  // At most one of the frames holds the style, so giving it to the second takes it from the first.
  window.toggleTopmost(&second);
  EXPECT_FALSE(first.styleBits() & WS_TOPMOST);
  EXPECT_TRUE(second.styleBits() & WS_TOPMOST);
  // The active frame's command.
  second.activate();
  // The active frame already has the style, so the command removes it, and the first frame does
  // not get it back.
  EXPECT_TRUE(command(window, 7817));
  EXPECT_FALSE(second.styleBits() & WS_TOPMOST);
  EXPECT_FALSE(first.styleBits() & WS_TOPMOST);
}

TEST_F(MainWindowCommandsTest, FrameCommandsAndZoomActOnTheActiveFrame) {
  RecordingMainWindow window(&model);
  ImageFrame& frame = frameFor(window, a);
  frame.activate();
  EXPECT_TRUE(command(window, 7783));  // 1:2
  EXPECT_EQ(frame.zoomIndex(), 6);
  EXPECT_TRUE(command(window, 7816));
  EXPECT_TRUE(frame.maximized());
  // Comes after 7816 because restoring can only be seen on a frame that is maximised.
  EXPECT_TRUE(command(window, 8114));
  EXPECT_FALSE(frame.maximized());
  // Read beforehand so that the test holds whichever way the rulers start.
  const bool rulers = frame.rulersShown();
  EXPECT_TRUE(command(window, 7813));
  EXPECT_NE(frame.rulersShown(), rulers);
}

TEST_F(MainWindowCommandsTest, SidePaneAndToolBarItemsFollowTheirState) {
  RecordingMainWindow window(&model);
  window.show();
  // The toggles below mean something only from a known start, so the test stops here if the item
  // is not checked.
  ASSERT_TRUE(window.menuBar().isItemChecked(MainWindow::kSidePaneItem));
  EXPECT_TRUE(command(window, 7808));
  EXPECT_FALSE(window.menuBar().isItemChecked(MainWindow::kSidePaneItem));
  EXPECT_TRUE(command(window, 7808));
  EXPECT_TRUE(window.menuBar().isItemChecked(MainWindow::kSidePaneItem));
  EXPECT_TRUE(command(window, 7809));
  EXPECT_FALSE(window.menuBar().isItemChecked(MainWindow::kToolBarItem));
}

TEST_F(MainWindowCommandsTest, PrintPreviewNeedsAPictureAndGivesTheClientBack) {
  RecordingMainWindow window(&model);
  window.show();
  // Without a picture the command is accepted but no preview opens.
  EXPECT_TRUE(command(window, 7178));
  EXPECT_FALSE(window.printPreviewShown());
  // The fit until a zoom is chosen with a picture.
  EXPECT_TRUE(command(window, 8032));
  // 8032 stands for zoom 0, but with no picture it is ignored and the value stays at 8.
  EXPECT_EQ(window.previewZoom(), 8u);
  frameFor(window, a).activate();
  EXPECT_TRUE(command(window, 7178));
  EXPECT_TRUE(window.printPreviewShown());
  // Opening the preview puts its view port under the client canvas; closing it parks the view port
  // under the object window and returns the split window to the client, with the work area still
  // inside.
  EXPECT_EQ(window.printPreviewViewPort().parent(), &window.clientCanvas());
  EXPECT_TRUE(command(window, 8032));
  EXPECT_EQ(window.previewZoom(), 0u);
  // 5209 is the second id of the run that starts at 5208, hence print type 1.
  EXPECT_TRUE(command(window, 5209));
  EXPECT_EQ(window.previewPrintType(), 1u);
  EXPECT_TRUE(command(window, 5204));
  EXPECT_FALSE(window.printPreviewShown());
  EXPECT_EQ(window.printPreviewViewPort().parent(), IWindow::objectWindow());
  ASSERT_NE(window.splitWindow(), nullptr);
  EXPECT_EQ(window.splitWindow()->window().parent(), &window.clientCanvas());
  EXPECT_EQ(window.workArea().parent(), &window.splitWindow()->window());
}

}  // namespace
