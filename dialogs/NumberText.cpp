#include "dialogs/NumberText.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace numbertext {
namespace {
// Blanks as isspace takes them in the "C" locale.
std::size_t skipBlanks(const std::string& text, std::size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

std::size_t skipDigits(const std::string& text, std::size_t at) {
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

std::size_t skipSign(const std::string& text, std::size_t at) {
  return at < text.size() && (text[at] == '+' || text[at] == '-') ? at + 1 : at;
}
}  // namespace

int32_t readInteger(const IString& text) {
  const std::string& s = text.str();
  const std::size_t start = skipBlanks(s, 0);
  const std::size_t digits = skipSign(s, start);
  const std::size_t end = skipDigits(s, digits);
  if (end == digits) return 0;
  const bool negative = s[start] == '-';
  // Accumulated in 64 bits and held once past the range, so no length of
  // digits overflows.
  int64_t magnitude = 0;
  for (std::size_t i = digits; i < end && magnitude <= int64_t{1} << 32; ++i) magnitude = magnitude * 10 + (s[i] - '0');
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

double readDecimal(const IString& text) {
  const std::string& s = text.str();
  const std::size_t start = skipBlanks(s, 0);
  const std::size_t whole = skipSign(s, start);
  const std::size_t point = skipDigits(s, whole);
  std::size_t end = point;
  if (end < s.size() && s[end] == '.') end = skipDigits(s, end + 1);
  // A point alone is no number.
  if (end - whole - (end > point ? 1 : 0) == 0) return 0.0;
  return std::strtod(s.substr(start, end - start).c_str(), nullptr);
}

int32_t truncateToInt32(double value) {
  if (!(value > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (!(value < std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

IString twoDecimals(double value) {
  // Room for the largest double with its 309 digits.
  char text[320];
  std::snprintf(text, sizeof text, "%.2f", value);
  return IString(text);
}

}  // namespace numbertext
