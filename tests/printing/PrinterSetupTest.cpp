/*
 * Tests the printer setup dialog against a main window's printer records. Choosing a printer in
 * the list loads its sliders from the record and writes the current form's unprintable margins
 * back into it; Print stores the sliders and the exponents worked out from them. Records are
 * changed before the dialog is built or the printer chosen, since that is when they are read. For
 * modal runs the user's actions are queued before showModally, which blocks until the dialog
 * closes.
 */
#include "printing/PrinterSetup.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/MainWindow.h"
#include "app/PrinterInfo.h"
#include "platform/print/Spooler.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IFrameWindow.h"
#include "tests/app/ProgramFolder.h"

namespace {

// The dialog over the spooler's test printers ("Laser", "Photo" and
// "PDF"), whose records are those of a main window built for it.
class PrinterSetupTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    setTestPrintersForTesting(true, "Laser");
    // Built after the test printers are set, because its printer records are made from them; no
    // tools are needed here.
    window = std::make_unique<MainWindow>(&model, programPanes(), std::vector<ToolMaker>{});
  }
  void TearDown() override {
    window.reset();
    setTestPrintersForTesting(false);
    UiTest::TearDown();
  }
  PrinterInfo& record(const char* queue) { return *window->findPrinterInfo(queue); }
  // In the order left, bottom, right, top, which the expected lists follow.
  static std::vector<int32_t> clip(const PrinterInfo& r) {
    return {r.clipLeft, r.clipBottom, r.clipRight, r.clipTop};
  }
  // The shown exponents of red, green and blue, in that order.
  static std::vector<std::string> values(PrinterSetup& dialog) {
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i) texts.push_back(dialog.valueField(i).text().str());
    return texts;
  }
  // The user's choice of list entry `index` (-1: none).
  static void choose(PrinterSetup& dialog, int32_t index) {
    dialog.printerList().select(index);
    processEvents();
  }

  ProgramFolder folder;
  AppModel model;
  std::unique_ptr<MainWindow> window;
};

TEST_F(PrinterSetupTest, OpensOnTheDefaultPrinterWithItsSlidersAndItsFormsMargins) {
  PrinterInfo& laser = record("Laser");
  laser.sliderRed = 150;
  laser.sliderGreen = 50;
  PrinterSetup dialog(window.get(), 2);
  ASSERT_EQ(dialog.printerList().count(), 3u);
  EXPECT_EQ(dialog.printerList().itemText(0), IString("Office laser"));
  EXPECT_EQ(dialog.printerList().itemText(1), IString("Photo printer"));
  EXPECT_EQ(dialog.printerList().itemText(2), IString("PDF file in the home folder"));
  EXPECT_EQ(dialog.printerList().selection(), 0);
  EXPECT_EQ(dialog.getPrinterName(), IString("Laser"));
  // The slider never set is taken as 100 and the record keeps that.
  EXPECT_EQ(laser.sliderBlue, 100);
  // 150 gives 150 / 100 = 1.50, 50 gives 1 / 1.5 = 0.67.
  EXPECT_EQ(values(dialog), (std::vector<std::string>{"1.50", "0.67", "1.00"}));
  EXPECT_DOUBLE_EQ(dialog.gamma().red, 1.5);
  EXPECT_DOUBLE_EQ(dialog.gamma().green, 1 / 1.5);
  EXPECT_DOUBLE_EQ(dialog.gamma().blue, 1.0);
  // A4 with unprintable strips of 4 mm left, 6 bottom, 5 right, 7 top.
  EXPECT_EQ(clip(laser), (std::vector<int32_t>{4, 6, 5, 7}));
  EXPECT_TRUE(dialog.printTypeButton(2).isSelected());
  EXPECT_EQ(dialog.printType(), 2);
  EXPECT_EQ(dialog.getCopies(), 1);
  EXPECT_FALSE(dialog.getSmoothing());
  EXPECT_TRUE(dialog.printButton().isEnabled());
  dialog.show();
  grabToPng(dialog, "PrinterSetup");
}

TEST_F(PrinterSetupTest, TheSliderMapAndTheCopiesRange) {
  PrinterSetup dialog(window.get(), 0);
  EXPECT_EQ(dialog.slider(0).armRange(), 200u);
  const struct {
    uint32_t arm;
    const char* shown;
    double exponent;
  } cases[] = {{0, "0.50", 0.5}, {50, "0.67", 1 / 1.5}, {100, "1.00", 1.0}, {150, "1.50", 1.5}, {200, "2.00", 2.0}};
  // From 100 up the exponent is arm / 100, below it 1 / (2 - arm / 100). So 0 and 200 are
  // reciprocal, 0.5 and 2, and 100 leaves the colour as it is.
  for (const auto& c : cases) {
    dialog.slider(1).moveArmToPixel(c.arm);
    EXPECT_EQ(dialog.valueField(1).text(), IString(c.shown)) << c.arm;
    EXPECT_DOUBLE_EQ(dialog.gamma().green, c.exponent) << c.arm;
    // Moving one slider must not touch the other colours.
    EXPECT_DOUBLE_EQ(dialog.gamma().red, 1.0) << c.arm;
  }
  INumericSpinButton& copies = dialog.copies();
  EXPECT_EQ(copies.lowerLimit(), 1);
  EXPECT_EQ(copies.upperLimit(), 999);
  copies.spinTo(1500);
  EXPECT_EQ(dialog.getCopies(), 999);
  copies.spinTo(0);
  EXPECT_EQ(dialog.getCopies(), 1);
}

TEST_F(PrinterSetupTest, ChoosingAPrinterShowsItsSlidersAndReadsItsMargins) {
  PrinterInfo& photo = record("Photo");
  // 0 is a real setting, shown as 0.50, and not taken for a slider never set.
  photo.sliderRed = 0;
  // A value none of the test forms gives, so it shows whether the margins were written.
  photo.clipLeft = photo.clipBottom = photo.clipRight = photo.clipTop = 9;
  PrinterSetup dialog(window.get(), 0);
  choose(dialog, 1);
  EXPECT_EQ(dialog.getPrinterName(), IString("Photo"));
  EXPECT_EQ(values(dialog), (std::vector<std::string>{"0.50", "1.00", "1.00"}));
  // Its paper is none of its forms: no current form, the margins stay.
  EXPECT_EQ(clip(photo), (std::vector<int32_t>{9, 9, 9, 9}));
  choose(dialog, 2);
  EXPECT_EQ(clip(record("PDF")), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(values(dialog), (std::vector<std::string>{"1.00", "1.00", "1.00"}));
}

TEST_F(PrinterSetupTest, EditedJobPropertiesAreKeptOnlyWhenAccepted) {
  PrinterInfo& laser = record("Laser");
  // The address is compared too: accepting puts a new block in the record, cancelling keeps the
  // old one.
  void* const before = laser.jobProperties();
  ASSERT_NE(before, nullptr);
  PrinterSetup dialog(window.get(), 0);
  {
    // Must exist before the click that opens the properties dialog, which it answers. This one
    // also turns the page to landscape but cancels, so the orientation has to stay 0.
    PageSetupResponder cancel(false, true);
    click(dialog.jobPropertiesButton(), IPoint(5, 5));
    processEvents();
    EXPECT_EQ(cancel.count(), 1);
  }
  EXPECT_EQ(laser.jobProperties(), before);
  EXPECT_EQ(static_cast<const DRIVDATA*>(laser.jobProperties())->orientation, 0);
  {
    PageSetupResponder accept(true, true);
    click(dialog.jobPropertiesButton(), IPoint(5, 5));
    processEvents();
    EXPECT_EQ(accept.count(), 1);
  }
  ASSERT_NE(laser.jobProperties(), before);
  EXPECT_EQ(static_cast<const DRIVDATA*>(laser.jobProperties())->orientation, 1);
  // The form turned a quarter to the left: its bottom strip is the left one.
  EXPECT_EQ(clip(laser), (std::vector<int32_t>{6, 5, 7, 4}));
}

TEST_F(PrinterSetupTest, PrintNeedsAPrinterAndKeepsTheValuesInItsRecord) {
  PrinterSetup dialog(window.get(), 2);
  runWhenIdle([&] {
    choose(dialog, -1);
    EXPECT_FALSE(dialog.printButton().isEnabled());
    EXPECT_EQ(dialog.getPrinterName(), IString());
    // Neither Enter nor the Print command prints without a printer.
    pressKey(dialog.copies(), IKeyboardEvent::enter);
    dialog.sendCommand(PrinterSetup::kPrintId);
    processEvents();
    // Still modal, so neither attempt closed the dialog.
    EXPECT_TRUE(dialog.isModal());

    choose(dialog, 2);
    EXPECT_TRUE(dialog.printButton().isEnabled());
    dialog.slider(2).moveArmToPixel(150);
    click(dialog.printTypeButton(0), IPoint(5, 5));
    processEvents();
    EXPECT_EQ(dialog.printType(), 0);
    // With a printer chosen again this ends showModally with 1; without it the test would never
    // return.
    click(dialog.printButton(), IPoint(5, 5));
  });
  EXPECT_EQ(dialog.showModally(), 1u);
  const PrinterInfo& pdf = record("PDF");
  EXPECT_EQ(dialog.getPrinterName(), IString("PDF"));
  EXPECT_EQ(pdf.sliderBlue, 150);
  // Red was not moved, but the 100 it was taken as is stored as well.
  EXPECT_EQ(pdf.sliderRed, 100);
  EXPECT_DOUBLE_EQ(pdf.gammaBlue, 1.5);
  EXPECT_DOUBLE_EQ(pdf.gammaRed, 1.0);
}

TEST_F(PrinterSetupTest, EscapeCancels) {
  PrinterSetup dialog(window.get(), 0);
  runWhenIdle([&] { pressKey(dialog.copies(), IKeyboardEvent::esc); });
  // Cancelling answers 2, printing 1.
  EXPECT_EQ(dialog.showModally(), 2u);
  EXPECT_EQ(record("Laser").gammaRed, 1.0);
}

}  // namespace
