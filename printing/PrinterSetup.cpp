/*
 * Runs the dialog from one index: selectedIndex_ gives a queue name in queueNames_, the name finds
 * the printer's record in the main window, and the record supplies and receives slider arms,
 * margins and job properties. The small handlers only pass control events on to the dialog, inside
 * guardHandler. Moving a slider, by hand or from showRecord, ends in readSliders, the one place
 * that assigns gamma_. The slider handler must therefore be attached before the printer list is
 * loaded. Print writes gamma_ and the arms into the record and closes with 1, Cancel closes with
 * 2.
 */
#include "printing/PrinterSetup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/MainWindow.h"
#include "app/PrinterInfo.h"
#include "dialogs/ColorAdjustmentDialogs.h"
#include "imagestore/Vore.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/print/PrinterDC.h"
#include "platform/system/DosMemory.h"
#include "platform/system/WinError.h"
#include "printing/Printer.h"
#include "printing/QueueRecord.h"

namespace {
constexpr const char* kUnit = "PrinterSetup";
constexpr const char* kLoadPrinterList = "PrinterSetup::loadPrinterList()";
constexpr const char* kSelectPrinter = "PrinterSetup::selectPrinter(PrinterInfo&)";
constexpr const char* kOpenJobProp = "PrinterSetup::openJobProp()";
// Positions count from the bottom left corner: the buttons stand at y 10, and the printer group
// ends at 350 + 130 = 480, 10 below the client's upper edge.
constexpr int32_t kClientWidth = 390;
constexpr int32_t kClientHeight = 490;
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IWindow::Style kValueStyle = IWindow::visible | IEntryField::readOnly | IEntryField::rightAlign;
constexpr IColor kPaleGrey(204, 204, 204);

IString twoDecimals(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return IString(text);
}

using Block = std::unique_ptr<void, void (*)(void*)>;
// Frees the block with DosFreeMem on every way out, exceptions included. It may start as null and
// get its block later through reset, as in loadPrinterList.
Block ownedBlock(void* block) {
  return Block(block, [](void* p) {
    if (p) DosFreeMem(p);
  });
}
}  // namespace

// ---------------------------------------------------------------- handlers

bool PrinterSliderMonitor::positionChanged(IControlEvent&) {
  // All three sliders are read whichever one moved, so the event is not looked at. moving does the
  // same to keep the figures current during a drag.
  return guardHandler("PrinterSliderMonitor::positionChanged(IControlEvent&)", true, [&] {
    dialog_->readSliders();
    return true;
  });
}

bool PrinterSliderMonitor::moving(IControlEvent&) {
  return guardHandler("PrinterSliderMonitor::moving(IControlEvent&)", true, [&] {
    dialog_->readSliders();
    return true;
  });
}

bool PrinterCommandHandler::command(ICommandEvent& event) {
  return guardHandler("PrinterCommandHandler::command(ICommandEvent&)", true,
                      [&] { return dialog_->handleCommand(event.commandId()); });
}

bool PrinterSelectHandler::selected(IControlEvent& event) {
  return guardHandler("PrinterSelectHandler::selected(IControlEvent&)", true,
                      [&] { return dialog_->handleSelect(event.controlId()); });
}

// ---------------------------------------------------------------- the dialog

PrinterSetup::PrinterSetup(IWindow* owner, PrintType type)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, placedRect(0, 0, kClientWidth, kClientHeight)),
      printerGroup_(kPrinterGroupId, &client_, &client_, placedRect(10, 350, 370, 130)),
      printerList_(kPrinterListId, &client_, &client_, placedRect(20, 360, 230, 100)),
      jobProperties_(kJobPropertiesId, &client_, &client_, placedRect(260, 430, 100, 30)),
      gammaGroup_(kGammaGroupId, &client_, &client_, placedRect(10, 195, 370, 150)),
      redLabel_(kRedLabelId, &client_, &client_, placedRect(20, 295, 20, 20)),
      redSlider_(kRedSliderId, &client_, &client_, placedRect(50, 285, 260, 40), kShaftLength + 1),
      redValue_(kRedValueId, &client_, &client_, placedRect(310, 295, 40, 20), kValueStyle),
      greenLabel_(kGreenLabelId, &client_, &client_, placedRect(20, 255, 20, 20)),
      greenSlider_(kGreenSliderId, &client_, &client_, placedRect(50, 245, 260, 40), kShaftLength + 1),
      greenValue_(kGreenValueId, &client_, &client_, placedRect(310, 255, 40, 20), kValueStyle),
      blueLabel_(kBlueLabelId, &client_, &client_, placedRect(20, 215, 20, 20)),
      blueSlider_(kBlueSliderId, &client_, &client_, placedRect(50, 205, 260, 40), kShaftLength + 1),
      blueValue_(kBlueValueId, &client_, &client_, placedRect(310, 215, 40, 20), kValueStyle),
      copiesLabel_(kCopiesLabelId, &client_, &client_, placedRect(20, 155, 70, 30)),
      copies_(kCopiesId, &client_, &client_, placedRect(90, 155, 70, 30)),
      smoothing_(kSmoothingId, &client_, &client_, placedRect(180, 160, 120, 20)),
      printTypeBox_(kPrintTypeBoxId, &client_, &client_, placedRect(20, 45, 300, 100)),
      actualSize_(kActualSizeId, &printTypeBox_, &printTypeBox_),
      fitToArea_(kFitToAreaId, &printTypeBox_, &printTypeBox_),
      fitIfLarger_(kFitIfLargerId, &printTypeBox_, &printTypeBox_),
      print_(kPrintId, &client_, &client_, placedRect(50, 10, 100, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(250, 10, 100, 30)),
      sliderMonitor_(this),
      commandHandler_(this),
      selectHandler_(this),
      printType_(type) {
  setProgramFont(client_);
  // The frame is sized around the client first, because centring needs the final size.
  sizeTo(frameRectFor(client_.rect()).size());
  centerOn(owner);
  client_.setBackgroundColor(kPaleGrey);
  for (ISlider* slider : sliders_) slider->setBackgroundColor(kPaleGrey);
  const IResourceLibrary& texts = userResourceLibrary();
  printerGroup_.setText(texts.loadString(kPrinterGroupId));
  jobProperties_.setText(texts.loadString(kJobPropertiesId));
  gammaGroup_.setText(texts.loadString(kGammaGroupId));
  for (IStaticText* label : {&redLabel_, &greenLabel_, &blueLabel_, &copiesLabel_})
    label->setText(texts.loadString(label->id()));
  smoothing_.setText(texts.loadString(kSmoothingId));
  printTypeBox_.setMargin(ISize(0, 0));
  printTypeBox_.setDeckCount(3);
  printTypeBox_.setText(texts.loadString(kPrintTypeBoxId));
  for (IRadioButton* button : typeButtons_) {
    button->setText(texts.loadString(button->id()));
    button->sizeTo(button->minimumSize());
  }
  // No select handler is attached yet; printType_ already has its value from the initializer list.
  printTypeButton(type).select();
  print_.setText(texts.loadString(kPrintId));
  cancel_.setText(texts.loadString(kCancelId));
  copies_.setRange(1, kMostCopies);
  copies_.spinTo(1);
  // Must come before loadPrinterList: that moves the arms, and the events of those moves fill the
  // value fields and gamma_.
  for (ISlider* slider : sliders_) sliderMonitor_.handleEventsFor(slider);
  commandHandler_.handleEventsFor(this);
  loadPrinterList();
  // Printing needs a printer to keep its values in.
  print_.enable(selectedIndex_ >= 0);
  // Attached only once the list is filled, since loadPrinterList shows the default printer's
  // record itself and an event from its selection would repeat that work.
  selectHandler_.handleEventsFor(&printerList_);
  for (IRadioButton* button : typeButtons_) selectHandler_.handleEventsFor(button);
  setClient(&client_);
  print_.setFocus();
}

PrinterSetup::~PrinterSetup() {
  // The handlers are declared after the controls and so are destroyed before them. Detaching here
  // keeps a control from holding a handler that is already gone.
  for (IRadioButton* button : typeButtons_) selectHandler_.stopHandlingEventsFor(button);
  selectHandler_.stopHandlingEventsFor(&printerList_);
  commandHandler_.stopHandlingEventsFor(this);
  for (ISlider* slider : sliders_) sliderMonitor_.stopHandlingEventsFor(slider);
}

IString PrinterSetup::getPrinterName() const {
  if (selectedIndex_ < 0 || std::size_t(selectedIndex_) >= queueNames_.size()) return IString();
  return queueNames_[std::size_t(selectedIndex_)];
}

int32_t PrinterSetup::getCopies() const { return copies_.value(); }

bool PrinterSetup::getSmoothing() const { return smoothing_.isSelected(); }

// Null when no printer is chosen, when there is no main window, or when that has no record of the
// queue. Callers have to test for it.
PrinterInfo* PrinterSetup::chosenRecord() const {
  if (selectedIndex_ < 0 || !theMainWindow) return nullptr;
  return theMainWindow->findPrinterInfo(getPrinterName());
}

void PrinterSetup::loadPrinterList() {
  uint32_t returned = 0, total = 0, needed = 0;
  // The first call passes no buffer and only learns in needed how many bytes the list takes.
  uint32_t rc = SplEnumPrinter(nullptr, 0, SPL_PR_QUEUE, nullptr, 0, &returned, &total, &needed, nullptr);
  // A spooler without printers answers 0 at once: the list stays empty.
  if (rc != 0 && rc != ERROR_MORE_DATA && rc != NERR_BufTooSmall)
    raiseApiError("SpEnumPrinter", rc, IExceptionLocation{kUnit, kLoadPrinterList, 351});
  Block buffer = ownedBlock(nullptr);
  if (rc != 0) {
    buffer.reset(allocMem(needed, false));
    rc = SplEnumPrinter(nullptr, 0, SPL_PR_QUEUE, buffer.get(), needed, &returned, &total, &needed, nullptr);
    // Here a buffer that is too small counts as an error too, for instance when a printer was
    // added between the two calls. The block is freed as the exception leaves.
    if (rc != 0) raiseApiError("SpEnumPrinter", rc, IExceptionLocation{kUnit, kLoadPrinterList, 360});
  }
  const IString defaultQueue = Printer::queryDefaultQueue();
  const auto* printers = static_cast<const PRINTERINFO*>(buffer.get());
  for (uint32_t i = 0; i < returned; ++i) {
    printerList_.addAsLast(IString(printers[i].pszDescription));
    // Kept in step with the list, which shows the description while the spooler calls need the
    // queue name. If the third entry is the default queue, selectedIndex_ becomes 2 and finds
    // both.
    queueNames_.emplace_back(printers[i].pszPrintDestinationName);
    if (queueNames_.back() == defaultQueue) selectedIndex_ = int32_t(i);
  }
  // Without a default queue in the list there is no record to show, so the arms go to the middle,
  // exponent 1.0, and the constructor leaves Print disabled.
  if (selectedIndex_ < 0) {
    for (ISlider* slider : sliders_) slider->moveArmToPixel(kNeutralArm);
    return;
  }
  printerList_.select(selectedIndex_);
  if (PrinterInfo* record = chosenRecord()) {
    showRecord(*record);
    selectPrinter(*record);
  }
}

void PrinterSetup::showRecord(PrinterInfo& record) {
  // Works through pointers, so the 100 is stored in the record and not just shown. It has to
  // precede the casts below: -1 as uint32_t would be 4294967295.
  for (int32_t* value : {&record.sliderRed, &record.sliderGreen, &record.sliderBlue})
    if (*value < 0) *value = kNeutralArm;
  // Each move reads the sliders again: the values and the gamma follow.
  redSlider_.moveArmToPixel(uint32_t(record.sliderRed));
  greenSlider_.moveArmToPixel(uint32_t(record.sliderGreen));
  // Until this last move gamma_ mixes the new red and green with the blue shown before.
  blueSlider_.moveArmToPixel(uint32_t(record.sliderBlue));
}

void PrinterSetup::selectPrinter(PrinterInfo& record) {
  const QueueRecord queue(getPrinterName(), IExceptionLocation{kUnit, kSelectPrinter, 513});
  // The form is the one the printer prints on: that of the job properties
  // the record holds, else of the queue's defaults.
  const InfoContext dc(queue, &record, 3);
  // InfoContext does not raise when it cannot be opened, so its null handle is turned into an
  // error here.
  if (!dc.handle()) raiseApiError("DevOpenDC", WinGetLastError(), IExceptionLocation{kUnit, kSelectPrinter, 540});
  // Asked for 0 forms, the call answers how many there are, and that becomes the count for the
  // search. Without a current form the record keeps its margins.
  const std::optional<HCINFO> form = currentHardcopyForm(dc.handle(), DevQueryHardcopyCaps(dc.handle(), 0, 0, nullptr));
  if (!form) return;
  record.clipLeft = form->xLeftClip;
  record.clipBottom = form->yBottomClip;
  // The right and top limits are positions on the form, so they are subtracted from its size. A
  // form 210 wide with limits 5 and 205 gets a margin of 5 on either side.
  record.clipRight = form->cx - form->xRightClip;
  record.clipTop = form->cy - form->yTopClip;
}

void PrinterSetup::openJobProp() {
  selectedIndex_ = printerList_.selection();
  if (selectedIndex_ < 0) return;
  const QueueRecord queue(getPrinterName(), IExceptionLocation{kUnit, kOpenJobProp, 442});
  // With no block to work on, the driver only answers the number of bytes its job properties need.
  const int32_t size =
      DevPostDeviceModes(nullptr, queue.driver(), queue.device(), queue.printer(), DPDM_POSTJOBPROP);
  if (size <= 0) raiseApiError("DevPostDeviceModes", size, IExceptionLocation{kUnit, kOpenJobProp, 466});
  PrinterInfo* record = chosenRecord();
  const DRIVDATA* source = queue.jobProperties(record);
  if (!source) return;
  // Takes the larger of the driver's size and the stored one: with 500 and 700 the block has 700
  // bytes, so neither the copy below nor the editor runs past its end. The editor works on this
  // copy, which leaves the source as it was if the user cancels.
  Block copy = ownedBlock(allocMem(std::max<std::size_t>(std::size_t(size), source->cb), false));
  std::memcpy(copy.get(), source, source->cb);
  const int32_t answer = DevPostDeviceModes(static_cast<DRIVDATA*>(copy.get()), queue.driver(), queue.device(),
                                            queue.printer(), DPDM_POSTJOBPROP);
  if (answer == DPDM_ERROR)
    raiseApiError("DevPostDeviceModes", WinGetLastError(), IExceptionLocation{kUnit, kOpenJobProp, 466});
  // Edits the user cancelled are dropped.
  if (answer != DEV_OK || !record) return;
  // release gives the block up, so it is not freed here; from now on it belongs to the record.
  record->setJobProperties(copy.release());
  // The new properties may name another form or orientation, and selectPrinter opens its context
  // with them because they are already in the record.
  selectPrinter(*record);
}

bool PrinterSetup::handleSelect(uint32_t id) {
  switch (id) {
    case kPrinterListId: {
      // The index is updated first, because chosenRecord and selectPrinter both get the queue name
      // through it.
      selectedIndex_ = printerList_.selection();
      print_.enable(selectedIndex_ >= 0);
      if (selectedIndex_ < 0) return false;
      PrinterInfo* record = chosenRecord();
      if (!record) return false;
      showRecord(*record);
      selectPrinter(*record);
      return true;
    }
    // The numbers follow the order of typeButtons_, from which printTypeButton picks the button
    // for a type.
    case kActualSizeId: printType_ = 0; return true;
    case kFitToAreaId: printType_ = 1; return true;
    case kFitIfLargerId: printType_ = 2; return true;
    default: return false;
  }
}

void PrinterSetup::readSliders() {
  double exponents[3];
  for (int i = 0; i < 3; ++i) {
    // An arm at 150 gives 1.5, one at 50 gives 1 / 1.5. The field then shows 0.67, while gamma_
    // gets the unrounded exponent.
    exponents[i] = GammaDialog::valueAt(sliders_[i]->armPixelOffset());
    values_[i]->setText(twoDecimals(exponents[i]));
  }
  gamma_ = RGBGammaValue{exponents[0], exponents[1], exponents[2]};
}

// Starts no printing itself; it stores the settings and ends the dialog with 1. Without a record
// the dialog stays open.
void PrinterSetup::print() {
  PrinterInfo* record = chosenRecord();
  if (!record) return;
  record->gammaRed = gamma_.red;
  record->gammaGreen = gamma_.green;
  record->gammaBlue = gamma_.blue;
  // The arm offsets are stored beside the exponents so that showRecord can put the sliders back
  // directly.
  record->sliderRed = int32_t(redSlider_.armPixelOffset());
  record->sliderGreen = int32_t(greenSlider_.armPixelOffset());
  record->sliderBlue = int32_t(blueSlider_.armPixelOffset());
  dismiss(1);
}

bool PrinterSetup::handleCommand(uint32_t id) {
  switch (id) {
    case kPrintId: print(); break;
    case kJobPropertiesId: openJobProp(); break;
    // Every other id closes the dialog as Cancel does, so a further button needs a case of its
    // own.
    default: dismiss(2); break;
  }
  return true;
}
