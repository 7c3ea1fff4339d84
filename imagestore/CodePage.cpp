/*
 * Converts names between code pages through one shared routine, convertInto, which the public
 * functions call with their pair of code pages and the text's length in bytes. They test for null
 * text themselves because measuring the length would already read it.
 */
#include "imagestore/CodePage.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/system/UniConv.h"

namespace {
std::size_t ucsLength(const char16_t* text) {
  std::size_t n = 0;
  while (text[n]) ++n;
  return n;
}

// Converts into a work area one unit short of the output and copies the
// terminated result only when the conversion succeeded.
template <class Out>
int convertInto(uint32_t from, uint32_t to, const void* text, std::size_t textBytes, Out* output,
                std::size_t outputUnits) {
  if (!text || !output || outputUnits == 0) return 1;
  std::vector<Out> work(outputUnits);
  std::size_t written = 0;
  // The capacity is given in bytes and leaves out one unit for the terminator: 256 UCS-2 units
  // offer 510 bytes, so at most 255 units are written.
  UniConvResult result =
      UniConvertText(from, to, text, textBytes, work.data(), (outputUnits - 1) * sizeof(Out), &written);
  // Other results count as success, including a text cut to fit. On these two the output has not
  // been touched yet.
  if (result == UniConvResult::noConverter || result == UniConvResult::invalidInput) return 1;
  std::size_t units = written / sizeof(Out);
  work[units] = 0;
  std::memcpy(output, work.data(), (units + 1) * sizeof(Out));
  return 0;
}
}  // namespace

int ucsToCodePage(uint32_t codePage, const char16_t* text, char* output, std::size_t outputBytes) {
  if (!text) return 1;
  return convertInto(kCodePageUcs2, codePage, text, ucsLength(text) * sizeof(char16_t), output, outputBytes);
}

int codePageToUcs(uint32_t codePage, const char* text, char16_t* output, std::size_t outputUnits) {
  if (!text) return 1;
  return convertInto(codePage, kCodePageUcs2, text, std::strlen(text), output, outputUnits);
}

int utf8ToProcessCodePage(const char* text, char* output, std::size_t outputBytes) {
  if (!text) return 1;
  return convertInto(kCodePageUtf8, kCodePageProcess, text, std::strlen(text), output, outputBytes);
}

int processCodePageToUtf8(const char* text, char* output, std::size_t outputBytes) {
  if (!text) return 1;
  return convertInto(kCodePageProcess, kCodePageUtf8, text, std::strlen(text), output, outputBytes);
}
