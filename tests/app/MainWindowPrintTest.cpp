/*
 * Runs the main window's print and page-setup commands over test printers and checks the result as
 * far as the colours in the PDF that comes out. RecordingMainWindow stands in for the dialogs: it
 * answers from queued choices, an empty queue counts as Cancel, and it records a started job
 * instead of running it. DialogWindow brings the real print dialog back and keeps the recording of
 * jobs. A test therefore queues its choices before the command, and runPrintJob has to start the
 * job and wait for it before any file is read. The fixture owns the pictures, while the model
 * merely lists them.
 */
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/testing/UiTest.h"
#include "printing/Printer.h"
#include "tests/app/ProgramFolder.h"
#include "tests/app/RecordingMainWindow.h"
#include "tests/platform/print/PrintFixture.h"
#include "tests/printing/PrintingFixture.h"

namespace {

// A picture of `width` x `height` at `resolution`, every pixel `colour`.
std::unique_ptr<Picture> plainPicture(int32_t width, int32_t height, uint32_t resolution, const IColor& colour) {
  return pictureOf(width, height, resolution, [colour](int32_t, int32_t) { return colour; });
}

// The real print dialog instead of the recorded answers.
class DialogWindow : public RecordingMainWindow {
public:
  using RecordingMainWindow::RecordingMainWindow;
  // Naming MainWindow skips the recording override in between, so queued choices play no part
  // here.
  std::optional<PrintChoice> askPrint(PrintType type) override { return MainWindow::askPrint(type); }
};

// The main window over the spooler's test printers, printing into a home
// folder of the test's own.
class MainWindowPrintTest : public PrintTest {
protected:
  void SetUp() override {
    PrintTest::SetUp();
    // Printers are opened through this function until TearDown takes it out again, ahead of the
    // base class's own cleanup.
    installPrinterOpener(&Printer::open);
  }
  void TearDown() override {
    // The model holds plain pointers, and `pictures`, declared last, is destroyed before it;
    // without this the model would be left with dangling ones.
    for (auto& picture : pictures) model.removePicture(picture.get());
    installPrinterOpener(nullptr);
    PrintTest::TearDown();
  }
  bool command(MainWindow& window, uint32_t id) {
    ICommandEvent event(&window, id, false, ICommandEvent::menuSource);
    return window.handleCommandEvent(event);
  }
  // `picture`, one of the open ones, in the window's active frame.
  Picture& show(MainWindow& window, std::unique_ptr<Picture> picture) {
    // The plain pointer stays good after the move below, since moving a unique_ptr leaves the
    // picture where it is. For the same reason the returned reference survives later growth of the
    // vector.
    model.addPicture(picture.get());
    window.createImageFrame(picture.get())->activate();
    pictures.push_back(std::move(picture));
    return *pictures.back();
  }
  // Runs the print job the window started, on its own thread.
  void runPrintJob(RecordingMainWindow& window, Picture& picture) {
    ASSERT_EQ(window.jobs.size(), 1u);
    EXPECT_EQ(typeid(*window.jobs[0].job), typeid(PrintJob));
    EXPECT_TRUE(window.jobs[0].ownThread);
    // Answers any message box that the job might raise, so that the test cannot hang on it; the
    // count of 0 afterwards shows that none came.
    MessageBoxResponder answers(IMessageBox::ok);
    // The record gives up ownership before the job starts on its own thread, so clearing the list
    // does not destroy a running job.
    window.jobs[0].job.release()->start();
    window.jobs.clear();
    // The job runs beside the test, so the PDF is complete only after this wait.
    picture.waitForJobs();
    EXPECT_EQ(answers.count(), 0u);
  }

  ProgramFolder folder;
  AppModel model;
  std::vector<std::unique_ptr<Picture>> pictures;
};

TEST_F(MainWindowPrintTest, PrintingNeedsAPictureAndItsItemsThePrinters) {
  {
    // The inner block destroys this window before the second one is built over the same model.
    RecordingMainWindow window(&model);
    EXPECT_TRUE(command(window, 7179));
    EXPECT_TRUE(window.printTypesAsked.empty());
  }
  MainWindow window(&model, programPanes(), {});
  EXPECT_EQ(window.printerCount(), 3u);
  show(window, plainPicture(40, 30, 120, IColor(10, 20, 30)));
  ISubmenu file(window.menuBar(), MainWindow::kFileSubmenu);
  // Disabled by hand first, so that finding them enabled afterwards proves that the window did it
  // while the menu was being shown.
  for (uint32_t id : {7177u, 7178u, 7179u}) file.disableItem(id);
  IMenuEvent showing(&window, IMenuEvent::showing, IPoint(), &file);
  window.dispatch(showing);
  for (uint32_t id : {7177u, 7178u, 7179u}) EXPECT_TRUE(file.isItemEnabled(id)) << id;
}

TEST_F(MainWindowPrintTest, TheDialogsChoiceReachesThePrintJob) {
  RecordingMainWindow window(&model);
  Picture& picture = show(window, plainPicture(60, 40, 120, IColor(128, 128, 128)));
  // Cancel: nothing; the preview's print type is the dialog's first one.
  EXPECT_TRUE(command(window, 7179));
  window.openPrintPreview();
  window.setPreviewPrintType(2);
  EXPECT_TRUE(command(window, 5206));
  window.closePrintPreview();
  // The menu command asks with type 0, the preview's command with the 2 set just before.
  EXPECT_EQ(window.printTypesAsked, (std::vector<PrintType>{0, 2}));
  EXPECT_TRUE(window.jobs.empty());
  EXPECT_EQ(window.statusText(), IString());

  // The last value is the print type, and the 2 before `false` returns below as the number of
  // pages in the PDF.
  window.printChoices.push_back(MainWindow::PrintChoice{"PDF", RGBGammaValue{2.0, 1.0, 1.0}, 2, false, 1});
  EXPECT_TRUE(command(window, 7179));
  // The text is there as soon as the job is handed over, before it has run.
  EXPECT_EQ(window.statusText(), userResourceLibrary().loadString(MainWindow::kPrintingString));
  runPrintJob(window, picture);
  ASSERT_EQ(filesIn(home_.path()), std::vector<std::string>{"Velmora.pdf"});
  const std::string pdf = home_.file("Velmora.pdf");
  EXPECT_EQ(pdfInfo(pdf, "Pages"), "2");
  // Fitted into the A4 page less 10 mm margins at 300 pixels an inch: 2231
  // pixels wide; gamma 2.0 takes red from 128 to 64.
  const Screenshot page = rasterise(pdf, 300, "printed-from-the-main-window");
  const IColor middle = page.at(page.width() / 2, page.height() / 2);
  // 255 x (128 / 255) ^ 2 is about 64.3. Green has gamma 1.0 and keeps its 128; the tolerance of 2
  // allows for colour conversion on the way.
  EXPECT_NEAR(middle.redMix(), 64, 2);
  EXPECT_NEAR(middle.greenMix(), 128, 2);
  // An A4 page is about 2480 pixels wide at 300 an inch, so the picture begins near (2480 - 2231)
  // / 2 = 124. Column 130 lies just inside it and column 118 just outside, still in the margin.
  EXPECT_EQ(page.at(130, page.height() / 2), middle);
  EXPECT_EQ(page.at(page.width() - 130, page.height() / 2), middle);
  EXPECT_EQ(page.at(118, page.height() / 2), IColor(IColor::white));
}

TEST_F(MainWindowPrintTest, AnActualSizePictureThatDoesNotFitIsNotPrintedAndSaysSo) {
  RecordingMainWindow window(&model);
  // 400 pixels at 10 an inch: 40 inches.
  show(window, plainPicture(400, 300, 10, IColor(0, 0, 255)));
  window.answers.push_back(IMessageBox::ok);
  // The last value, 0, asks for actual size; the second try below differs from this one in that
  // value alone.
  window.printChoices.push_back(MainWindow::PrintChoice{"Laser", RGBGammaValue{}, 1, false, 0});
  EXPECT_TRUE(command(window, 7179));
  EXPECT_EQ(window.asked, std::vector<uint32_t>{MainWindow::kNoFitMessage});
  EXPECT_EQ(window.statusText(), IString());
  EXPECT_TRUE(window.jobs.empty());
  // Fitted, it prints.
  window.printChoices.push_back(MainWindow::PrintChoice{"Laser", RGBGammaValue{}, 1, false, 2});
  EXPECT_TRUE(command(window, 7179));
  EXPECT_EQ(window.jobs.size(), 1u);
  // Still the one message from the first try.
  EXPECT_EQ(window.asked.size(), 1u);
}

TEST_F(MainWindowPrintTest, PageSetupNeedsAPictureAndKeepsItsChoiceOnlyAfterOk) {
  RecordingMainWindow window(&model);
  // A single choice is queued. The command without a picture must leave it alone, the next one
  // takes it, and the last finds the queue empty, which is the Cancel.
  window.pageChoices.push_back(MainWindow::PageChoice{Margin{1, 2, 3, 4}, 1});
  EXPECT_TRUE(command(window, 7177));
  EXPECT_EQ(window.pageSetupsAsked, 0);
  show(window, plainPicture(40, 30, 120, IColor(10, 20, 30)));
  EXPECT_TRUE(command(window, 7177));
  const Margin taken = window.printMargin();
  // Compared in the order left, bottom, right, top, the order in which the choice above was
  // filled.
  EXPECT_EQ(std::vector<int32_t>({taken.left, taken.bottom, taken.right, taken.top}),
            std::vector<int32_t>({1, 2, 3, 4}));
  EXPECT_EQ(window.printOrientation(), 1);
  // Cancel.
  EXPECT_TRUE(command(window, 5207));
  // The cancelled setup counts as asked, but the margin and orientation stay as they were taken
  // before.
  EXPECT_EQ(window.pageSetupsAsked, 2);
  EXPECT_EQ(window.printMargin().top, 4);
  EXPECT_EQ(window.printOrientation(), 1);
}

TEST_F(MainWindowPrintTest, FromThePrintCommandThroughTheDialogToAPdfFile) {
  // Set before the window is built. The test picks no printer in the dialog, so the one named here
  // has to be the dialog's preset for a PDF to come out.
  setTestPrintersForTesting(true, "PDF");
  DialogWindow window(&model);
  Picture& picture = show(window, plainPicture(120, 90, 120, IColor(200, 30, 30)));
  // Enter presses Print, the dialog's default button.
  runWhenIdle([] { pressKeyInModalWindow(IKeyboardEvent::enter); });
  EXPECT_TRUE(command(window, 7179));
  runPrintJob(window, picture);
  ASSERT_EQ(filesIn(home_.path()), std::vector<std::string>{"Velmora.pdf"});
  // At actual size in the middle of the A4 page: 1 inch by 0.75.
  const Screenshot page = rasterise(home_.file("Velmora.pdf"), 150, "printed-through-the-dialog");
  const IColor middle = page.at(page.width() / 2, page.height() / 2);
  EXPECT_NEAR(middle.redMix(), 200, 2);
  EXPECT_NEAR(middle.greenMix(), 30, 2);
  // 1 inch is 150 pixels in this rendering, 75 on each side of the middle, so 80 to the right is 5
  // pixels past the edge. A picture fitted to the page would still cover that point.
  EXPECT_EQ(page.at(page.width() / 2 + 80, page.height() / 2), IColor(IColor::white));
}

}  // namespace
