/*
 * Converts names between the UTF-8 held in memory and the stored or process code page forms, with
 * UCS-2 units as the middle step for record fields. The loaders convert into a zeroed local
 * buffer, so the caller's name receives either a whole converted text or the fallback.
 */
#include "imagestore/NameField.h"

#include <cstring>

#include "imagestore/CodePage.h"
#include "platform/system/UniConv.h"

namespace {
constexpr std::size_t kWorkUnits = 128;

void setNoName(char* name) {
  std::memset(name, 0, kNameBytes);
  std::strcpy(name, kNoName);
}
}  // namespace

void storeUcsName(const char* name, uint8_t* field) {
  char16_t units[kWorkUnits] = {};
  char text[kNameBytes] = {};
  // Copies at most 127 bytes, so the zeroed last byte stays as terminator.
  std::strncpy(text, name, kNameBytes - 1);
  if (codePageToUcs(kCodePageUtf8, text, units, kWorkUnits) != 0) {
    std::memset(units, 0, sizeof units);
    for (std::size_t i = 0; kNoName[i]; ++i) units[i] = char16_t(kNoName[i]);
  }
  // Stops at the first zero unit without writing it; the field's own zeros end the name.
  for (std::size_t i = 0; i < kWorkUnits && units[i]; ++i) {
    field[2 * i] = uint8_t(units[i]);
    field[2 * i + 1] = uint8_t(units[i] >> 8);
  }
}

void loadUcsName(const uint8_t* field, char* name) {
  // The field has room for 256 units; only 127 and the NUL are taken.
  char16_t units[kWorkUnits] = {};
  for (std::size_t i = 0; i < kWorkUnits - 1; ++i) {
    // Low byte first: bytes 0x41, 0x01 give unit 0x0141.
    const char16_t unit = char16_t(field[2 * i] | field[2 * i + 1] << 8);
    if (unit == 0) break;
    units[i] = unit;
  }
  char text[kNameBytes] = {};
  if (ucsToCodePage(kCodePageUtf8, units, text, kNameBytes) != 0) return setNoName(name);
  std::memcpy(name, text, kNameBytes);
}

void loadLocalName(const uint8_t* field, char* name) {
  // Larger than the 32 bytes copied in, so a completely filled field is still followed by a NUL.
  char local[kNameBytes] = {};
  std::memcpy(local, field, kLocalNameFieldBytes);
  char16_t units[kWorkUnits] = {};
  char text[kNameBytes] = {};
  if (codePageToUcs(kCodePageProcess, local, units, kWorkUnits) != 0 ||
      ucsToCodePage(kCodePageUtf8, units, text, kNameBytes) != 0)
    return setNoName(name);
  std::memcpy(name, text, kNameBytes);
}

void nameFromProcessCodePage(const char* text, char* name) {
  char converted[kNameBytes] = {};
  if (processCodePageToUtf8(text, converted, kNameBytes) != 0) return setNoName(name);
  std::memcpy(name, converted, kNameBytes);
}

IString shownName(const char* name, bool raw) {
  if (raw) return IString(name);
  char text[kNameBytes] = {};
  return utf8ToProcessCodePage(name, text, kNameBytes) == 0 ? IString(text) : IString(kNoName);
}
