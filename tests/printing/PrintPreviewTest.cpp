/*
 * Tests the print preview from the page size calculation up to the whole window. A table pins
 * pageLayout to fixed numbers; the window tests then use pageLayout itself to work out the page
 * expected for the current view port and zoom. They open the preview by command 7178, change zoom,
 * print type or page setup, and look at the page's size, its centre pixel and the status text.
 * Controls that post their commands need dispatchPostedMessages before the result can be seen.
 */
#include "printing/PrintPreview.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/base/Clock.h"
#include "platform/print/Spooler.h"
#include "platform/testing/MenuTest.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IViewPort.h"
#include "printing/PrintPreviewToolBar.h"
#include "tests/app/ProgramFolder.h"
#include "tests/app/RecordingMainWindow.h"
#include "tests/printing/PrintingFixture.h"

namespace {

using Layout = PrintPreview::Layout;

// Sizes are cut, not rounded: 210 mm at 96 pixels an inch are 793.7, so 793. Zooms 0 to 7 stand
// for 0.3 to 1.0 and 8 fits the page to the area. At 0.3 the width is 793 x 0.3 = 237 and the
// resolution 96 x 0.3 = 28. Fitted into 1000 x 500 the height decides: 500 x 793 / 1122 = 353
// wide, at 96 x 500 / 1122 = 42 an inch.
TEST(PrintPreviewPageTest, ThePageOfAFormAtTheScreensResolutionAndEachZoom) {
  const ISize a4(210, 297), screen(96, 96);
  const struct {
    const char* name;
    ISize form, screen;
    PageOrientation orientation;
    uint32_t zoom;
    ISize area;
    ISize page, resolution;
  } cases[] = {
      {"1.0", a4, screen, 0, 7, ISize(100, 100), ISize(793, 1122), ISize(96, 96)},
      {"1.0 landscape", a4, screen, 1, 7, ISize(100, 100), ISize(1122, 793), ISize(96, 96)},
      {"a landscape form upright", ISize(297, 210), screen, 0, 7, ISize(100, 100), ISize(793, 1122), ISize(96, 96)},
      {"0.3", a4, screen, 0, 0, ISize(100, 100), ISize(237, 336), ISize(28, 28)},
      {"0.5", a4, screen, 0, 2, ISize(100, 100), ISize(396, 561), ISize(48, 48)},
      {"0.9", a4, screen, 0, 6, ISize(100, 100), ISize(713, 1009), ISize(86, 86)},
      {"fit, wide area", a4, screen, 0, 8, ISize(1000, 500), ISize(353, 500), ISize(42, 42)},
      {"fit, tall area", a4, screen, 0, 8, ISize(400, 1000), ISize(400, 565), ISize(48, 48)},
      {"fit, no area", a4, screen, 0, 8, ISize(0, 0), ISize(0, 1), ISize(0, 0)},
      {"no form", ISize(0, 0), screen, 0, 8, ISize(1000, 500), ISize(), ISize()},
      {"no form at 1.0", ISize(0, 0), screen, 0, 7, ISize(1000, 500), ISize(), ISize()},
      {"no screen", a4, ISize(), 0, 8, ISize(1000, 500), ISize(), ISize()},
  };
  for (const auto& c : cases) {
    const Layout layout = PrintPreview::pageLayout(c.form, c.screen, c.orientation, c.zoom, c.area);
    EXPECT_EQ(layout.page, c.page) << c.name;
    EXPECT_EQ(layout.resolution, c.resolution) << c.name;
  }
  // The real screen differs between machines, so only a usable resolution can be asked for.
  const ISize shown = PrintPreview::screenResolution();
  EXPECT_GT(shown.width(), 0);
  EXPECT_GT(shown.height(), 0);
}

// A picture of `width` x `height` at `resolution`, every pixel `colour`.
std::unique_ptr<Picture> plainPicture(int32_t width, int32_t height, uint32_t resolution, const IColor& colour) {
  return pictureOf(width, height, resolution, [colour](int32_t, int32_t) { return colour; });
}

// Far from white and from the green of the other test picture, so the page's centre pixel tells
// which picture was drawn, if any.
const IColor kPictureColour(200, 40, 40);

// The main window with the program's panes over the spooler's test
// printers ("Laser" the default: A4, 4, 6, 5 and 7 mm unprintable).
class PrintPreviewTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    // The test printers are in place before the window is built and are taken away only after it
    // is gone.
    setTestPrintersForTesting(true, "Laser");
    window = std::make_unique<RecordingMainWindow>(&model);
    window->moveSizeTo(IRectangle(20, 20, 900, 700));
    window->show();
  }
  void TearDown() override {
    clearMsCountForTesting();
    // The window goes before the pictures it observes and shows; by the members' order alone the
    // pictures would be destroyed first.
    window.reset();
    for (auto& picture : pictures) model.removePicture(picture.get());
    pictures.clear();
    setTestPrintersForTesting(false);
    UiTest::TearDown();
  }
  // Runs the command at once, without posting it, then lets the resulting layout and painting
  // finish, so callers can check sizes straight away. False means that the window did not take the
  // command.
  bool command(uint32_t id) {
    ICommandEvent event(window.get(), id, false, ICommandEvent::menuSource);
    const bool taken = window->handleCommandEvent(event);
    processEvents();
    return taken;
  }
  // The picture, one of the open ones, observed by the window as an
  // opened one is, in the active frame.
  Picture& show(std::unique_ptr<Picture> picture) {
    // Model and window get plain pointers; `pictures` keeps the ownership. The returned reference
    // outlives later calls, since a growing vector moves the unique_ptrs and not the pictures.
    model.addPicture(picture.get());
    window->handleNotificationsFor(*picture);
    window->createImageFrame(picture.get())->activate();
    pictures.push_back(std::move(picture));
    return *pictures.back();
  }
  PrintPreview& preview() { return *dynamic_cast<PrintPreview*>(window->printPreview()); }
  // What the preview takes the place of: the split window holding the work
  // area and the side pane.
  IWindow& content() { return window->splitWindow()->window(); }
  // The tool bar can be reached while the preview is closed, too; the button group test never
  // opens it.
  PrintPreviewToolBar& toolBar() { return *dynamic_cast<PrintPreviewToolBar*>(window->printPreviewToolBar()); }
  // The page the preview should show at the window's zoom.
  Layout expectedPage(const ISize& form, PageOrientation orientation = 0) {
    // Uses the port's size and the window's zoom as they are now, so call it after the change
    // under test. Room for both scroll bars is taken off, whether or not they show.
    const ISize port = window->printPreviewViewPort().size();
    const ISize area(port.width() - WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL),
                     port.height() - WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL));
    return PrintPreview::pageLayout(form, PrintPreview::screenResolution(), orientation, window->previewZoom(), area);
  }
  // The page's pixel at its centre.
  IColor pageCentre() {
    // Pending paints must be done first, or the grab would show the page as it was before.
    processEvents();
    const Screenshot page = grab(preview().page());
    return page.at(page.width() / 2, page.height() / 2);
  }

  ProgramFolder folder;
  AppModel model;
  std::unique_ptr<RecordingMainWindow> window;
  std::vector<std::unique_ptr<Picture>> pictures;
};

TEST_F(PrintPreviewTest, OpeningTakesTheMainWindowsPlaceAndShowsThePictureOnThePage) {
  show(plainPicture(300, 200, 75, kPictureColour));
  ASSERT_TRUE(command(7178));
  EXPECT_TRUE(window->printPreviewShown());
  EXPECT_FALSE(window->menuBar().isShowing());
  // While the preview is open, the work area is parked under the object window, out of sight but
  // not destroyed.
  EXPECT_EQ(content().parent(), IWindow::objectWindow());
  EXPECT_EQ(window->printPreviewViewPort().parent(), &window->clientCanvas());
  EXPECT_TRUE(window->isAnExtension(&toolBar()));
  EXPECT_EQ(preview().picture(), pictures[0].get());
  EXPECT_EQ(toolBar().formName().text(), IString("A4"));
  // The preview opens fitted to the area.
  EXPECT_EQ(toolBar().zoomBox().selection(), 8);
  EXPECT_EQ(preview().page().size(), expectedPage(ISize(210, 297)).page);
  grabToPng(*window, "PrintPreviewFitActualSize");
  // At 1.0 the page is the form at the screen's resolution.
  ASSERT_TRUE(command(8039));
  const Layout full = expectedPage(ISize(210, 297));
  EXPECT_EQ(preview().page().size(), full.page);
  EXPECT_EQ(preview().resolution(), full.resolution);
  EXPECT_EQ(toolBar().zoomBox().selection(), 7);
  const char* const names[] = {"PrintPreviewActualSize", "PrintPreviewFitToArea", "PrintPreviewFitIfLarger"};
  // 300 x 200 pixels at 75 an inch are 4 x 2.7 inches, which fit on A4. So even actual size covers
  // the centre, and none of the three types leaves a message.
  for (uint32_t type = 0; type < 3; ++type) {
    ASSERT_TRUE(command(5208 + type));
    EXPECT_EQ(window->previewPrintType(), type);
    EXPECT_TRUE(toolBar().printTypeButton(PrintType(type)).isPressed());
    const IColor centre = pageCentre();
    // A little slack, as a sheet's value is not always displayed exactly: the layout tests have
    // 129 shown as 128.
    EXPECT_NEAR(centre.redMix(), 200, 2) << type;
    EXPECT_NEAR(centre.greenMix(), 40, 2) << type;
    EXPECT_EQ(window->statusText(), IString()) << type;
    grabToPng(*window, names[type]);
  }
  ASSERT_TRUE(command(8040));
  grabToPng(*window, "PrintPreviewFitFitIfLarger");
}

TEST_F(PrintPreviewTest, TheZoomBoxAndThePopUpMenuChooseTheZoom) {
  show(plainPicture(60, 40, 120, kPictureColour));
  ASSERT_TRUE(command(7178));
  toolBar().zoomBox().select(2);
  // The box posts its choice, so the window's zoom changes only here.
  dispatchPostedMessages();
  EXPECT_EQ(window->previewZoom(), 2u);
  EXPECT_EQ(preview().page().size(), expectedPage(ISize(210, 297)).page);
  IPopUpMenu& menu = preview().popUpMenu();
  requestPopUpMenu(preview().page(), IPoint(20, 20));
  processEvents();
  EXPECT_TRUE(menu.isShowing());
  // The menu's commands follow the zoom's index: 8034 is zoom 2, 8035 zoom 3, 8040 the fit.
  EXPECT_TRUE(menu.isItemChecked(8034));
  EXPECT_FALSE(menu.isItemChecked(8040));
  chooseMenuItem(menu, 8035);
  dispatchPostedMessages();
  EXPECT_EQ(window->previewZoom(), 3u);
  EXPECT_EQ(toolBar().zoomBox().selection(), 3);
  EXPECT_EQ(preview().page().size(), expectedPage(ISize(210, 297)).page);
}

TEST_F(PrintPreviewTest, PageSetupAndResizingWorkThePageOutAgain) {
  show(plainPicture(60, 40, 120, kPictureColour));
  ASSERT_TRUE(command(7178));
  ASSERT_TRUE(command(8039));
  EXPECT_EQ(preview().page().size(), expectedPage(ISize(210, 297)).page);
  // Cancel changes nothing.
  EXPECT_TRUE(command(7177));
  EXPECT_EQ(window->printOrientation(), 0);
  // The window takes its page setup answer from this queue. The command before found it empty,
  // which counts as Cancel.
  window->pageChoices.push_back(MainWindow::PageChoice{Margin{20, 5, 20, 5}, 1});
  EXPECT_TRUE(command(5207));
  // Both commands, 7177 and 5207, ask for the page setup.
  EXPECT_EQ(window->pageSetupsAsked, 2);
  EXPECT_EQ(window->printOrientation(), 1);
  EXPECT_EQ(window->printMargin().left, 20);
  EXPECT_EQ(preview().page().size(), expectedPage(ISize(210, 297), 1).page);
  ASSERT_TRUE(command(8040));
  // Kept to show that resizing really changes the fitted page; the comparison with expectedPage
  // alone would also hold if the view port had not grown.
  const ISize fitted = preview().page().size();
  window->sizeTo(ISize(1200, 900));
  processEvents();
  EXPECT_NE(preview().page().size(), fitted);
  EXPECT_EQ(preview().page().size(), expectedPage(ISize(210, 297), 1).page);
}

TEST_F(PrintPreviewTest, AnActualSizePictureThatDoesNotFitSaysSoAndTheFitDrawsIt) {
  // 40 inches wide.
  show(plainPicture(400, 300, 10, kPictureColour));
  ASSERT_TRUE(command(7178));
  // A4 is only 8.3 inches wide, so at actual size, the type the preview starts with, nothing is
  // drawn and the page stays white.
  EXPECT_EQ(pageCentre(), IColor(IColor::white));
  EXPECT_EQ(window->statusText(), buildMessageText(MainWindow::kNoFitMessage));
  // 5210 is fit if larger, which scales the picture down instead of refusing it.
  ASSERT_TRUE(command(5210));
  EXPECT_NEAR(pageCentre().redMix(), 200, 2);
  EXPECT_EQ(window->statusText(), IString());
}

TEST_F(PrintPreviewTest, AClosedPictureLeavesAnEmptyPageAndTheNextActiveOneIsShown) {
  Picture& first = show(plainPicture(60, 40, 120, IColor(20, 160, 20)));
  show(plainPicture(60, 40, 120, kPictureColour));
  ASSERT_TRUE(command(7178));
  ASSERT_TRUE(command(5209));
  EXPECT_NEAR(pageCentre().redMix(), 200, 2);
  // The active picture closes (its changes dropped): the one below it
  // takes its place.
  window->answers.push_back(IMessageBox::no);
  // Closing disposes of the picture, so the fixture gives up its ownership first; otherwise
  // TearDown would remove and destroy it again.
  pictures.back().release();
  pictures.pop_back();
  window->closeActivePicture();
  processEvents();
  EXPECT_EQ(preview().picture(), &first);
  EXPECT_NEAR(pageCentre().greenMix(), 160, 2);
  window->answers.push_back(IMessageBox::no);
  pictures.back().release();
  pictures.clear();
  window->closeActivePicture();
  processEvents();
  EXPECT_EQ(preview().picture(), nullptr);
  EXPECT_EQ(pageCentre(), IColor(IColor::white));
  grabToPng(*window, "PrintPreviewPictureClosed");
}

TEST_F(PrintPreviewTest, WithoutACurrentFormThereIsNoPage) {
  // Replaces the default printer from SetUp before the preview opens. The paper of "Photo" is none
  // of its forms, so there is no current form.
  setTestPrintersForTesting(true, "Photo");
  show(plainPicture(60, 40, 120, kPictureColour));
  ASSERT_TRUE(command(7178));
  EXPECT_EQ(preview().page().size(), ISize());
  EXPECT_EQ(toolBar().formName().text(), IString());
}

TEST_F(PrintPreviewTest, ArrowsAndLineStepsScrollByEightPixels) {
  show(plainPicture(60, 40, 120, kPictureColour));
  ASSERT_TRUE(command(7178));
  ASSERT_TRUE(command(8039));
  IViewPort& port = window->printPreviewViewPort();
  // Two steps of eight pixels need at least this much to scroll; a taller screen would make the
  // checks below meaningless.
  ASSERT_GT(preview().size().height(), port.visibleSize().height() + 16);
  // The arrows reach the page only when it has the focus, and a click gives it.
  click(preview().page(), IPoint(10, 10));
  processEvents();
  EXPECT_TRUE(preview().page().hasFocus());
  const IPoint start = port.viewOffset();
  pressKey(preview().page(), IKeyboardEvent::down);
  EXPECT_EQ(port.viewOffset().y(), start.y() + 8);
  pressKey(preview().page(), IKeyboardEvent::up);
  pressKey(preview().page(), IKeyboardEvent::up);
  // The first Up takes back the Down; the offset does not go below 0.
  EXPECT_EQ(port.viewOffset().y(), 0);
  IScrollEvent line(&preview(), WM_VSCROLL, MainWindow::kViewPortId, SB_LINEDOWN, 0);
  preview().dispatch(line);
  EXPECT_EQ(port.viewOffset().y(), 8);
  // Near the end a step is one pixel.
  port.scrollViewVerticallyTo(preview().size().height() - port.visibleSize().height() - 5);
  const int32_t nearEnd = port.viewOffset().y();
  preview().dispatch(line);
  EXPECT_EQ(port.viewOffset().y(), nearEnd + 1);
}

TEST_F(PrintPreviewTest, ClosingThePreviewGivesTheMainWindowBack) {
  show(plainPicture(60, 40, 120, kPictureColour));
  // Taken before opening, as the menu bar and the tool bar change the client area and closing must
  // restore it exactly.
  const ISize client = window->clientCanvas().size();
  ASSERT_TRUE(command(7178));
  ASSERT_TRUE(command(5204));
  EXPECT_FALSE(window->printPreviewShown());
  EXPECT_TRUE(window->menuBar().isShowing());
  EXPECT_FALSE(window->isAnExtension(&toolBar()));
  EXPECT_EQ(content().parent(), &window->clientCanvas());
  EXPECT_EQ(window->clientCanvas().size(), client);
  grabToPng(*window, "PrintPreviewClosed");
}

TEST_F(PrintPreviewTest, OneButtonOfTheGroupIsPressedAndOnlyANewOnePosts) {
  CommandRecorder commands;
  commands.handleEventsFor(window.get());
  PrintPreviewToolBar& bar = toolBar();
  EXPECT_TRUE(bar.printTypeButton(0).isPressed());
  EXPECT_EQ(PrintPreviewButton::pressedInGroup(), &bar.printTypeButton(0));
  // The button is already pressed, so clicking it again posts nothing.
  click(bar.printTypeButton(0), IPoint(5, 5));
  dispatchPostedMessages();
  EXPECT_TRUE(commands.seen.empty());
  click(bar.printTypeButton(2), IPoint(5, 5));
  dispatchPostedMessages();
  // The posted command is 5208 plus the button's print type.
  EXPECT_EQ(commands.seen, std::vector<uint32_t>{5210});
  EXPECT_TRUE(bar.printTypeButton(2).isPressed());
  EXPECT_FALSE(bar.printTypeButton(0).isPressed());
  // Set by the program, the button changes without a command. The count stays at the one from the
  // click.
  bar.setPrintType(1);
  dispatchPostedMessages();
  EXPECT_EQ(commands.seen.size(), 1u);
  EXPECT_TRUE(bar.printTypeButton(1).isPressed());
  EXPECT_FALSE(bar.printTypeButton(2).isPressed());
  // The recorder is a local and dies before the window, which must not be left with a handler that
  // is gone.
  commands.stopHandlingEventsFor(window.get());
}

TEST_F(PrintPreviewTest, ABubbleExplainsAButtonOnceThePointerRestsOnIt) {
  show(plainPicture(60, 40, 120, kPictureColour));
  ASSERT_TRUE(command(7178));
  PrintPreviewButton& fit = toolBar().printTypeButton(1);
  auto hover = [&](const IPoint& at) {
    moveMouse(fit, at);
    processEvents();
  };
  // The test sets the clock, so the delay passes only when advanced and the test need not wait.
  setMsCountForTesting(1000);
  hover(IPoint(5, 5));
  // With the pointer captured the button still gets the moves outside it, by which it notices that
  // the pointer has left.
  EXPECT_TRUE(fit.hasPointerCaptured());
  // The delay must be exceeded, not just reached: a move at 1000 + delay shows nothing, one a
  // millisecond later shows the bubble. Moving within the button does not start the delay anew.
  advanceMsCountForTesting(model.bubbleHelpDelay());
  hover(IPoint(6, 5));
  EXPECT_FALSE(fit.isBubbleShown());
  advanceMsCountForTesting(1);
  hover(IPoint(7, 5));
  ASSERT_TRUE(fit.isBubbleShown());
  IWindow* bubble = IWindow::windowWithHandle(fit.bubbleWindow());
  ASSERT_NE(bubble, nullptr);
  EXPECT_TRUE(bubble->isVisible());
  EXPECT_EQ(bubble->text(), IString("Fit to area"));
  // The bubble is placed relative to the button and not to the pointer, which is at (7, 5).
  EXPECT_EQ(bubble->position(), IWindow::mapPoint(IPoint(24, 24), &fit, nullptr));
  // Beyond the button's edge: the bubble is hidden and the capture given up.
  hover(IPoint(60, 5));
  EXPECT_FALSE(fit.isBubbleShown());
  EXPECT_FALSE(bubble->isVisible());
  EXPECT_FALSE(fit.hasPointerCaptured());
}

}  // namespace
