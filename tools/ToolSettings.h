#pragma once
// A tool's keys in the application's settings file. A tool's constructor
// takes each of its keys, writing the default of a missing one at once;
// its destructor puts them all back through writeAtExit. Without an
// application model nothing is read or written and every key reads as its
// default.
//
// It opens the file through app/AppModel.h (theAppModel).
//
// Threads: main thread only.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/base/IProfile.h"

class ToolSettings {
public:
  // Raises IAccessError when the file exists but cannot be read.
  ToolSettings();

  // The integer stored under `key`; `fallback`, written under the key,
  // when there is none. Raises IAccessError when that write fails.
  int32_t take(const char* key, int32_t fallback);
  // The same for a text.
  IString take(const char* key, const IString& fallback);
  // Raises IAccessError when the write fails.
  void put(const char* key, int32_t value);
  void put(const char* key, const IString& value);

  // Runs `write` on the file: for destructors, which cannot raise, so a
  // failure goes to AppModel::noteDestructionFailure and the rest of the
  // exit goes on.
  static void writeAtExit(const std::function<void(ToolSettings&)>& write);

private:
  std::optional<IProfile> profile_;
};
