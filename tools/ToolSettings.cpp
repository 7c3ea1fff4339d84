/*
 * Reads and writes a tool's settings through a profile opened once per ToolSettings object.
 * Without a model profile_ stays empty, and each take and put tests for that before touching it.
 */
#include "tools/ToolSettings.h"

#include <exception>

#include "platform/base/IException.h"

#include "app/AppModel.h"

ToolSettings::ToolSettings() {
  if (theAppModel) profile_.emplace(theAppModel->openSettings());
}

int32_t ToolSettings::take(const char* key, int32_t fallback) {
  if (!profile_) return fallback;
  // Presence of the key decides, not its value: a stored 0 is returned as 0 even when the fallback
  // is 12.
  if (profile_->containsKeyName(key)) return profile_->integerWithKey(key);
  profile_->addOrReplaceElementWithKey(key, fallback);
  return fallback;
}

IString ToolSettings::take(const char* key, const IString& fallback) {
  if (!profile_) return fallback;
  if (profile_->containsKeyName(key)) return profile_->elementWithKey(key);
  profile_->addOrReplaceElementWithKey(key, fallback);
  return fallback;
}

void ToolSettings::put(const char* key, int32_t value) {
  if (profile_) profile_->addOrReplaceElementWithKey(key, value);
}

void ToolSettings::put(const char* key, const IString& value) {
  if (profile_) profile_->addOrReplaceElementWithKey(key, value);
}

void ToolSettings::writeAtExit(const std::function<void(ToolSettings&)>& write) {
  try {
    // Built inside the try, so a failure to open the file is caught like one raised by write.
    ToolSettings settings;
    write(settings);
  } catch (const IException&) {
    AppModel::noteDestructionFailure(std::current_exception());
  }
}
