#pragma once
// The print dialog: the printer (the spooler's queues, the default one
// chosen), its job properties through the printer's own editor, a gamma
// exponent for red, green and blue, the copies, smoothing and the print
// type. The dialog keeps what belongs to a printer in the main window's
// printer list: the unprintable margins of its current form whenever it
// is chosen, the job properties the user accepted in the editor, and the
// gamma values and slider arms when Print is pressed.
//
// The sliders' shafts are 200 pixels long; an arm at offset p stands for
// the exponent 1 + (p - 100) / 100 above 100 and 1 / (1 - (p - 100) / 100)
// below it: 0.5 at 0, 1.0 at 100, 2.0 at 200.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <cstdint>
#include <string>
#include <vector>

#include "picture/PrinterInterface.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/ICheckBox.h"
#include "platform/ui/IComboBox.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IGroupBox.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IRadioButton.h"
#include "platform/ui/ISetCanvas.h"
#include "platform/ui/ISlider.h"
#include "platform/ui/IStaticText.h"

class PrinterInfo;
class PrinterSetup;

// The three sliders: every move updates the values and the gamma.
class PrinterSliderMonitor : public ISliderArmHandler {
public:
  explicit PrinterSliderMonitor(PrinterSetup* dialog) : dialog_(dialog) {}

protected:
  bool positionChanged(IControlEvent& event) override;
  bool moving(IControlEvent& event) override;

private:
  PrinterSetup* dialog_;
};

// Print, the job-properties button and Cancel.
class PrinterCommandHandler : public ICommandHandler {
public:
  explicit PrinterCommandHandler(PrinterSetup* dialog) : dialog_(dialog) {}

protected:
  bool command(ICommandEvent& event) override;

private:
  PrinterSetup* dialog_;
};

// The printer list and the print-type buttons.
class PrinterSelectHandler : public ISelectHandler {
public:
  explicit PrinterSelectHandler(PrinterSetup* dialog) : dialog_(dialog) {}

protected:
  bool selected(IControlEvent& event) override;

private:
  PrinterSetup* dialog_;
};

class PrinterSetup : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4642;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kPrinterGroupId = 4915;
  static constexpr uint32_t kPrinterListId = 4910;
  static constexpr uint32_t kJobPropertiesId = 4911;
  static constexpr uint32_t kGammaGroupId = 4916;
  static constexpr uint32_t kRedLabelId = 4358, kGreenLabelId = 4359, kBlueLabelId = 4360;
  static constexpr uint32_t kRedSliderId = 4361, kGreenSliderId = 4363, kBlueSliderId = 4365;
  static constexpr uint32_t kRedValueId = 4362, kGreenValueId = 4364, kBlueValueId = 4366;
  static constexpr uint32_t kCopiesLabelId = 4913;
  static constexpr uint32_t kCopiesId = 4914;
  static constexpr uint32_t kSmoothingId = 4992;
  static constexpr uint32_t kPrintTypeBoxId = 5152;
  static constexpr uint32_t kActualSizeId = 5153, kFitToAreaId = 5154, kFitIfLargerId = 5155;
  static constexpr uint32_t kPrintId = 4912;
  static constexpr uint32_t kCancelId = 2;
  // The arm's offset that stands for the exponent 1.0, and the shaft.
  static constexpr int32_t kNeutralArm = 100;
  static constexpr int32_t kShaftLength = 200;
  static constexpr int32_t kMostCopies = 999;

  // Builds the dialog centred on `owner` with `type` chosen and fills the
  // printer list. Raises IAccessError (message 21) when the spooler does
  // not list its printers or the default printer's forms cannot be read.
  PrinterSetup(IWindow* owner, PrintType type);
  ~PrinterSetup() override;

  // The queue of the printer chosen; empty while none is (the default
  // queue).
  IString getPrinterName() const;
  int32_t getCopies() const;
  bool getSmoothing() const;
  const RGBGammaValue& gamma() const { return gamma_; }
  PrintType printType() const { return printType_; }

  // The printers from the spooler into the list, the default one chosen
  // with its record's sliders and margins.
  void loadPrinterList();
  // The unprintable margins of the current form of the chosen printer
  // into `record`; without a current form it keeps its values.
  void selectPrinter(PrinterInfo& record);
  // The chosen printer's job properties in its editor: accepted, they
  // become its record's and its margins are read again.
  void openJobProp();
  // A selection in the control `id`; true when it was taken.
  bool handleSelect(uint32_t id);
  // The sliders' offsets into the values and the gamma.
  void readSliders();
  bool handleCommand(uint32_t id);

  IComboBox& printerList() { return printerList_; }
  IPushButton& jobPropertiesButton() { return jobProperties_; }
  ISlider& slider(int component) { return *sliders_[component]; }
  IEntryField& valueField(int component) { return *values_[component]; }
  INumericSpinButton& copies() { return copies_; }
  ICheckBox& smoothing() { return smoothing_; }
  IRadioButton& printTypeButton(PrintType type) { return *typeButtons_[type < 2 ? type : 2]; }
  IPushButton& printButton() { return print_; }

private:
  // The record of the chosen printer in the main window's list, or null.
  PrinterInfo* chosenRecord() const;
  // The record's slider values, those not set taken as 100, onto the arms.
  void showRecord(PrinterInfo& record);
  void print();

  ICanvas client_;
  IGroupBox printerGroup_;
  IComboBox printerList_;
  IPushButton jobProperties_;
  IGroupBox gammaGroup_;
  IStaticText redLabel_;
  ISlider redSlider_;
  IEntryField redValue_;
  IStaticText greenLabel_;
  ISlider greenSlider_;
  IEntryField greenValue_;
  IStaticText blueLabel_;
  ISlider blueSlider_;
  IEntryField blueValue_;
  IStaticText copiesLabel_;
  INumericSpinButton copies_;
  ICheckBox smoothing_;
  ISetCanvas printTypeBox_;
  IRadioButton actualSize_;
  IRadioButton fitToArea_;
  IRadioButton fitIfLarger_;
  IPushButton print_;
  IPushButton cancel_;
  PrinterSliderMonitor sliderMonitor_;
  PrinterCommandHandler commandHandler_;
  PrinterSelectHandler selectHandler_;
  ISlider* const sliders_[3] = {&redSlider_, &greenSlider_, &blueSlider_};
  IEntryField* const values_[3] = {&redValue_, &greenValue_, &blueValue_};
  IRadioButton* const typeButtons_[3] = {&actualSize_, &fitToArea_, &fitIfLarger_};
  // Entry i is the queue of list entry i.
  std::vector<IString> queueNames_;
  int32_t selectedIndex_ = -1;
  RGBGammaValue gamma_;
  PrintType printType_;
};
