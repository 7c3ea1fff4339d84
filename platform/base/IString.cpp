/*
 * Implements the searching, number reading and in-place editing of byte strings on top of
 * std::string. Positions are converted from 1-based to 0-based on the way in and back on the way
 * out, which leaves 0 free for "not found". The editing methods return the object itself, so calls
 * can be chained.
 */
#include "platform/base/IString.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

IString::IString(double value) {
  char buffer[64];
  // %g keeps six significant digits: 3.14159265 becomes "3.14159" and 1000000 becomes "1e+06".
  std::snprintf(buffer, sizeof buffer, "%g", value);
  text_ = buffer;
}

IString IString::subString(std::size_t start, std::size_t count) const {
  // Position 0 is taken as 1. In "abcdef", start 3 and count 2 give "cd".
  if (start == 0) start = 1;
  if (start > text_.size()) return IString();
  return IString(text_.substr(start - 1, count));
}

std::size_t IString::indexOf(const char* what, std::size_t start) const {
  if (!what || start == 0) start = 1;
  // One position past the end is allowed, because an empty `what` matches there: in "abc" from 4
  // it is found at 4. A null `what` is never found.
  if (!what || start > text_.size() + 1) return 0;
  std::size_t found = text_.find(what, start - 1);
  return found == std::string::npos ? 0 : found + 1;
}

std::size_t IString::indexOf(char what, std::size_t start) const {
  if (start == 0) start = 1;
  if (start > text_.size()) return 0;
  std::size_t found = text_.find(what, start - 1);
  return found == std::string::npos ? 0 : found + 1;
}

std::size_t IString::lastIndexOf(char what) const {
  std::size_t found = text_.rfind(what);
  return found == std::string::npos ? 0 : found + 1;
}

int32_t IString::asInt() const { return static_cast<int32_t>(std::strtol(text_.c_str(), nullptr, 10)); }
uint32_t IString::asUnsigned() const { return static_cast<uint32_t>(std::strtoul(text_.c_str(), nullptr, 10)); }
double IString::asDouble() const { return std::strtod(text_.c_str(), nullptr); }

bool IString::isDigits() const {
  // Empty text is not a number, and neither a sign nor a space counts as a digit, so "-5" gives
  // false.
  if (text_.empty()) return false;
  for (unsigned char c : text_)
    if (!std::isdigit(c)) return false;
  return true;
}

IString& IString::stripLeading() {
  std::size_t first = 0;
  while (first < text_.size() && std::isspace(static_cast<unsigned char>(text_[first]))) ++first;
  text_.erase(0, first);
  return *this;
}

IString& IString::stripTrailing() {
  while (!text_.empty() && std::isspace(static_cast<unsigned char>(text_.back()))) text_.pop_back();
  return *this;
}

IString& IString::strip() { return stripLeading().stripTrailing(); }

IString& IString::upperCase() {
  // The cast matters where char is signed: a byte above 127 would reach toupper as a negative
  // value, which it does not accept.
  for (char& c : text_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return *this;
}

IString& IString::lowerCase() {
  for (char& c : text_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return *this;
}

IString& IString::change(const char* from, const char* to) {
  // An empty `from` would match at every position and the loop would not end.
  if (!from || !*from) return *this;
  std::string replacement = to ? to : "";
  std::size_t fromLength = std::strlen(from);
  std::size_t at = 0;
  while ((at = text_.find(from, at)) != std::string::npos) {
    text_.replace(at, fromLength, replacement);
    // Continues behind the inserted text, so it is not searched again: changing "a" to "aa" in
    // "aaa" gives six letters and stops.
    at += replacement.size();
  }
  return *this;
}
