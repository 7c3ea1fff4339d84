#pragma once
// One print queue of the main window's printer list: its name, a copy of
// its job properties, the print dialog's last gamma values and slider
// positions for it, and the non-printable margins of its current form that
// the print dialog fills in. The list owns the records; a record owns its
// job-properties block. Main thread.
#include <cstdint>

#include "platform/base/IString.h"

class PrinterInfo {
public:
  PrinterInfo() = default;
  // Takes `jobProperties` (a block from allocMem or null).
  PrinterInfo(const IString& queueName, void* jobProperties, int32_t sliderRed, int32_t sliderGreen,
              int32_t sliderBlue);
  PrinterInfo(const PrinterInfo&) = delete;
  PrinterInfo& operator=(const PrinterInfo&) = delete;
  virtual ~PrinterInfo();

  // Releases the block held and keeps `block` (from allocMem, or null) in
  // its place; the block held already changes nothing.
  void setJobProperties(void* block);
  // The driver data block, whose first 32-bit field is its length in
  // bytes; null when the queue has none.
  void* jobProperties() const { return jobProperties_; }

  IString queueName;
  // The print dialog's last exponents for this printer.
  double gammaRed = 1.0, gammaGreen = 1.0, gammaBlue = 1.0;
  // The slider arms as pixel offsets along the shaft (100 is the exponent
  // 1.0), from "GammaR", "GammaG" and "GammaB" followed by the queue name;
  // negative: not set, read as 100.
  int32_t sliderRed = -1, sliderGreen = -1, sliderBlue = -1;
  // The non-printable margins of the printer's current form, millimetres.
  int32_t clipLeft = 0, clipRight = 0, clipBottom = 0, clipTop = 0;

private:
  void* jobProperties_ = nullptr;
};
