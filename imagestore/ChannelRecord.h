#pragma once
// The channel record of the native document: 532 bytes with a UCS-2 name,
// or 52 bytes with a process code page name in documents whose format flag
// is not 1. The plane block of the channel follows each.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>

#include "imagestore/CodePage.h"
#include "platform/base/IRectangle.h"

struct ChannelRecord {
  static constexpr std::size_t kCurrentSize = 532;
  static constexpr std::size_t kOldSize = 52;

  uint32_t flags = 0;
  IRectangle bounds;
  // UTF-8, terminated.
  char name[kNameBytes] = {};

  // Writes the 532-byte form; a short write sets the stream's fail and bad
  // bits.
  void write(std::ostream& out) const;
  // Reads the form the format flag selects. The bounds are as stored,
  // ordered; the caller clips them to its plane.
  void read(std::istream& in, bool formatFlag);
};
