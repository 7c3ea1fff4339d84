#pragma once
// The name fields of the sheet and channel records: 256 little-endian UCS-2
// units converted from and to the UTF-8 name held in memory (128 bytes),
// and the 32-byte process code page text of the oldest records. A name
// that does not convert becomes "no-name".
#include <cstddef>
#include <cstdint>

#include "platform/base/IString.h"

inline constexpr std::size_t kUcsNameFieldBytes = 512;
inline constexpr std::size_t kLocalNameFieldBytes = 32;

inline constexpr const char* kNoName = "no-name";

// Writes the UTF-8 `name` into a zeroed 512-byte field; at most 127 units
// and the NUL are used.
void storeUcsName(const char* name, uint8_t* field);
// The text of the field up to its NUL, at most 127 units, as UTF-8 into
// `name` (128 bytes, terminated).
void loadUcsName(const uint8_t* field, char* name);
// The 32 bytes of process code page text (NUL-terminated unless they fill
// the field) as UTF-8 into `name` (128 bytes, terminated).
void loadLocalName(const uint8_t* field, char* name);

// Sets the 128-byte UTF-8 `name` from text in the process code page.
void nameFromProcessCodePage(const char* text, char* name);
// The UTF-8 `name` as it is (raw) or in the process code page.
IString shownName(const char* name, bool raw);
