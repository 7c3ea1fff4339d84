/*
 * Wraps a std::string so that it can be passed where C text is expected and built from C text,
 * with null pointers read as empty text. Length, comparison and joining work on bytes, not
 * characters. Conversions from text are implicit, while those from a char or a number must be
 * written out.
 */
#pragma once
// Byte text in the process code page (UTF-8 on Linux). Positions in
// subString, indexOf and lastIndexOf are 1-based as the framework has them;
// 0 means "not found". operator[] is 0-based.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class IString {
public:
  IString() = default;
  IString(const char* text) : text_(text ? text : "") {}
  // Takes exactly `length` bytes, zero bytes included; with a null pointer the length is ignored.
  IString(const char* text, std::size_t length) : text_(text ? std::string(text, length) : std::string()) {}
  IString(const std::string& text) : text_(text) {}
  IString(std::string&& text) : text_(std::move(text)) {}
  IString(std::string_view text) : text_(text) {}
  // Explicit, like the number constructors below, so that a char or number does not turn into text
  // unnoticed in a call or comparison.
  explicit IString(char c) : text_(1, c) {}
  explicit IString(int32_t value) : text_(std::to_string(value)) {}
  explicit IString(uint32_t value) : text_(std::to_string(value)) {}
  explicit IString(int64_t value) : text_(std::to_string(value)) {}
  explicit IString(uint64_t value) : text_(std::to_string(value)) {}
  explicit IString(double value);

  std::size_t length() const { return text_.size(); }
  std::size_t size() const { return text_.size(); }
  bool isEmpty() const { return text_.empty(); }

  // The pointer is valid only until the string is changed or destroyed, and a C function reading
  // it stops at the first zero byte.
  operator const char*() const { return text_.c_str(); }
  const char* c_str() const { return text_.c_str(); }
  const std::string& str() const { return text_; }
  std::string& str() { return text_; }

  // The index is not checked and must be below length() for writing.
  char& operator[](std::size_t index) { return text_[index]; }
  char operator[](std::size_t index) const { return text_[index]; }

  // From 1-based position `start`, at most `count` bytes.
  IString subString(std::size_t start, std::size_t count = std::string::npos) const;
  std::size_t indexOf(const char* what, std::size_t start = 1) const;
  std::size_t indexOf(char what, std::size_t start = 1) const;
  std::size_t lastIndexOf(char what) const;
  // Empty text is included in every string, as indexOf finds it at position 1; null is in none.
  bool includes(const char* what) const { return indexOf(what) != 0; }

  IString& operator+=(const IString& other) { text_ += other.text_; return *this; }
  IString& operator+=(const char* other) { text_ += other ? other : ""; return *this; }
  IString& operator+=(char c) { text_ += c; return *this; }
  // The left side is taken by value, so the copy becomes the result and a temporary's buffer can
  // be reused along a chain of +.
  friend IString operator+(IString a, const IString& b) { a += b; return a; }
  friend IString operator+(IString a, const char* b) { a += b; return a; }
  friend IString operator+(const char* a, const IString& b) { return IString(a) += b; }

  friend bool operator==(const IString& a, const IString& b) { return a.text_ == b.text_; }
  // Null equals empty text here too, matching the constructor.
  friend bool operator==(const IString& a, const char* b) { return a.text_ == (b ? b : ""); }
  // Orders by byte value, not by language rules, and is consistent with ==, as a key of std::map
  // needs.
  friend bool operator<(const IString& a, const IString& b) { return a.text_ < b.text_; }

  // Numeric reads of the leading number; 0 when there is none.
  int32_t asInt() const;
  // Decimal only: "12px" gives 12.
  uint32_t asUnsigned() const;
  double asDouble() const;
  bool isDigits() const;

  IString& strip();
  IString& stripLeading();
  IString& stripTrailing();
  IString& upperCase();
  IString& lowerCase();
  // Replaces every occurrence of `from` with `to`.
  IString& change(const char* from, const char* to);

private:
  std::string text_;
};
