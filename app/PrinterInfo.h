#pragma once
// One print queue of the main window's printer list: its name, a copy of
// its job properties, the per-printer gamma values the user can set and the
// non-printable margins the print dialogs fill in. The list owns the
// records; a record owns its job-properties block. Main thread.
#include <cstdint>

#include "platform/base/IString.h"

class PrinterInfo {
public:
  PrinterInfo() = default;
  // Takes `jobProperties` (a block from allocMem or null).
  PrinterInfo(const IString& queueName, void* jobProperties, int32_t gammaRed, int32_t gammaGreen,
              int32_t gammaBlue);
  PrinterInfo(const PrinterInfo&) = delete;
  PrinterInfo& operator=(const PrinterInfo&) = delete;
  ~PrinterInfo();

  // Releases the block held and keeps `block` (from allocMem, or null) in
  // its place; the block held already changes nothing.
  void setJobProperties(void* block);
  // The driver data block, whose first 32-bit field is its length in
  // bytes; null when the queue has none.
  void* jobProperties() const { return jobProperties_; }

  IString queueName;
  // From "GammaR", "GammaG" and "GammaB" followed by the queue name; -1
  // when the key is missing.
  int32_t gammaRed = -1, gammaGreen = -1, gammaBlue = -1;
  // Millimetres.
  int32_t marginLeft = 0, marginRight = 0, marginBottom = 0, marginTop = 0;

private:
  void* jobProperties_ = nullptr;
};
