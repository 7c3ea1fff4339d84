#pragma once
// Names of sheets, channels and groups: UTF-8 in memory, UCS-2 in the
// native document, the process code page on screen. Each function converts
// a NUL-terminated text into a terminated result of at most the given
// capacity (the callers' fields: 128 bytes, 256 UCS-2 units); a result that
// does not fit is cut after its last whole character. The answer is 0 on
// success and 1 when the code page has no converter or the text does not
// convert; the output is then left as it was.
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kNameBytes = 128;
inline constexpr std::size_t kNameUnits = 256;

// The longest length of at most `length` bytes of the UTF-8 text `s` that
// does not end inside a character (s[length] must be readable).
inline std::size_t cutToCharacter(const char* s, std::size_t length) {
  while (length > 0 && (static_cast<unsigned char>(s[length]) & 0xC0) == 0x80) --length;
  return length;
}

int ucsToCodePage(uint32_t codePage, const char16_t* text, char* output, std::size_t outputBytes = kNameBytes);
int codePageToUcs(uint32_t codePage, const char* text, char16_t* output, std::size_t outputUnits = kNameUnits);
int utf8ToProcessCodePage(const char* text, char* output, std::size_t outputBytes = kNameBytes);
int processCodePageToUtf8(const char* text, char* output, std::size_t outputBytes = kNameBytes);
