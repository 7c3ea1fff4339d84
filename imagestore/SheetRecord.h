#pragma once
// The sheet record of the native document, in its three forms: the current
// 552-byte record, the 532-byte one and the oldest 52-byte one. The colour
// bitmap block of the sheet follows each.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>

#include "imagestore/CodePage.h"

struct SheetRecord {
  static constexpr std::size_t kCurrentSize = 552;
  static constexpr std::size_t kMiddleSize = 532;
  static constexpr std::size_t kOldestSize = 52;

  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t opacity = 0;
  uint32_t visible = 0;
  uint32_t preserveTransparency = 0;
  uint32_t inLinkedGroup = 0;
  // UTF-8, terminated.
  char name[kNameBytes] = {};

  // The size of the form that the document version and format flag select:
  // only the exact version "050000" has the current form.
  static std::size_t formSize(const char* version, bool formatFlag);

  // Writes the current form; a short write sets the stream's fail and bad
  // bits.
  void write(std::ostream& out) const;
  // Reads the selected form. A short read leaves the missing fields 0; the
  // block reader that follows notices the stream's state.
  void read(std::istream& in, const char* version, bool formatFlag);
};
