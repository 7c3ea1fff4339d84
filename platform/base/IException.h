#pragma once
// The framework's exception family. An exception carries a list of text
// lines (the first is the original message; handlers append lines), a list
// of locations, an error id, a severity and an error group.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

// Names are string literals: a location never owns its texts.
struct IExceptionLocation {
  const char* fileName = "";
  const char* functionName = "";
  uint32_t lineNumber = 0;
};

#define ILOCATION(unit, function) (IExceptionLocation{unit, function, static_cast<uint32_t>(__LINE__)})

class IException : public std::exception {
public:
  enum Severity { unrecoverable, recoverable };

  explicit IException(const char* text, uint32_t errorId = 0, Severity severity = unrecoverable);
  ~IException() override = default;

  // The class name, as the reporter shows it for foreign exceptions.
  virtual const char* name() const { return "IException"; }
  const char* what() const noexcept override;

  IException& addText(const char* text);
  // Replaces the first text line.
  IException& setText(const char* text);
  const char* text(std::size_t index = 0) const;
  std::size_t textCount() const { return texts_.size(); }

  IException& addLocation(const IExceptionLocation& location);
  std::size_t locationCount() const { return locations_.size(); }
  const IExceptionLocation& locationAtIndex(std::size_t index) const { return locations_.at(index); }

  uint32_t errorId() const { return errorId_; }
  IException& setErrorId(uint32_t id) { errorId_ = id; return *this; }
  Severity severity() const { return severity_; }
  bool isRecoverable() const { return severity_ == recoverable; }
  IException& setSeverity(Severity s) { severity_ = s; return *this; }
  const char* errorCodeGroup() const { return group_.c_str(); }
  IException& setErrorCodeGroup(const char* group) { group_ = group ? group : ""; return *this; }

private:
  std::vector<std::string> texts_;
  std::vector<IExceptionLocation> locations_;
  uint32_t errorId_;
  Severity severity_;
  std::string group_;
};

#define VL_DECLARE_EXCEPTION(Child, Parent)                                               \
  class Child : public Parent {                                                          \
  public:                                                                                \
    explicit Child(const char* text, uint32_t errorId = 0, Severity severity = unrecoverable) \
        : Parent(text, errorId, severity) {}                                             \
    const char* name() const override { return #Child; }                                 \
  }

VL_DECLARE_EXCEPTION(IAccessError, IException);
VL_DECLARE_EXCEPTION(IOutOfMemory, IException);
VL_DECLARE_EXCEPTION(IInvalidParameter, IException);
VL_DECLARE_EXCEPTION(IInvalidRequest, IException);
