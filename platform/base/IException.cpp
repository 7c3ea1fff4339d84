/*
 * Builds and extends an exception's text lines and locations; the changing methods return the
 * exception itself so that calls can be chained.
 */
#include "platform/base/IException.h"

IException::IException(const char* text, uint32_t errorId, Severity severity)
    : errorId_(errorId), severity_(severity) {
  // The list gets its first line here, even for null, so what() and setText() can use front()
  // unchecked.
  texts_.emplace_back(text ? text : "");
}

const char* IException::what() const noexcept { return texts_.front().c_str(); }

IException& IException::addText(const char* text) {
  texts_.emplace_back(text ? text : "");
  return *this;
}

IException& IException::setText(const char* text) {
  texts_.front() = text ? text : "";
  return *this;
}

const char* IException::text(std::size_t index) const {
  return index < texts_.size() ? texts_[index].c_str() : "";
}

IException& IException::addLocation(const IExceptionLocation& location) {
  locations_.push_back(location);
  return *this;
}
