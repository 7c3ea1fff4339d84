#pragma once
// Stream buffers over memory for the writers and readers under measure.
#include <streambuf>
#include <string>

// An output buffer that appends to a string reserved once.
class StringOut : public std::streambuf {
public:
  std::string bytes;

protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) bytes.push_back(char(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    bytes.append(s, std::size_t(n));
    return n;
  }
};

// An input buffer over bytes that it does not copy.
class BytesIn : public std::streambuf {
public:
  explicit BytesIn(const std::string& bytes) {
    char* begin = const_cast<char*>(bytes.data());
    setg(begin, begin, begin + bytes.size());
  }
};
