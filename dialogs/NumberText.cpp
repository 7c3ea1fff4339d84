/*
 * Turns field texts into numbers and numbers into texts without the locale. Both readers first
 * mark off the part that counts with the skip helpers, which return the index after what they
 * passed, and convert only that part. Results outside the target type are held to its limits
 * instead of overflowing.
 */
#include "dialogs/NumberText.h"

#include <charconv>
#include <cctype>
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

// Passes one sign at most, so "--5" has no digits after it and reads as 0.
std::size_t skipSign(const std::string& text, std::size_t at) {
  return at < text.size() && (text[at] == '+' || text[at] == '-') ? at + 1 : at;
}
}  // namespace

int32_t readInteger(const IString& text) {
  const std::string& s = text.str();
  const std::size_t start = skipBlanks(s, 0);
  const std::size_t digits = skipSign(s, start);
  const std::size_t end = skipDigits(s, digits);
  // Also guards s[start] below: with a digit found, start lies inside the text.
  if (end == digits) return 0;
  const bool negative = s[start] == '-';
  // Accumulated in 64 bits and held once past the range, so no length of
  // digits overflows.
  int64_t magnitude = 0;
  // The last step starts from 2^32 at most, so the product stays near 4.3e10, far inside 64 bits
  // and already past the int32 range.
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
  // Starts behind the sign, because from_chars accepts no "+"; the sign is applied at the end. For
  // "-2.5x" it is given "2.5".
  const char* first = s.data() + whole;
  double magnitude = 0.0;
  if (std::from_chars(first, s.data() + end, magnitude, std::chars_format::fixed).ec == std::errc::result_out_of_range) {
    // Too large with a whole part beyond zero, else too small.
    const bool large = s.find_first_not_of('0', whole) < point;
    magnitude = large ? std::numeric_limits<double>::max() : 0.0;
  }
  return s[start] == '-' ? -magnitude : magnitude;
}

IString fixed(double value, int decimals) {
  // Room for the 309 digits of the largest double and the fraction.
  char text[400];
  // With sign and point the largest double takes 311 characters, which leaves room for 89
  // decimals.
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return IString(std::string(text, r.ptr));
}

bool swallowedInDecimal(uint32_t character, bool minus) {
  if (character < 0x20 || character == 0x7F) return false;
  if ((character >= '0' && character <= '9') || character == '.') return false;
  return !(minus && character == '-');
}

int32_t truncateToInt32(double value) {
  // Written as a negation so that NaN, for which every ordering comparison is false, ends here at
  // the lowest value and never reaches the cast, which is undefined outside the range.
  if (!(value > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (!(value < std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

}  // namespace numbertext
