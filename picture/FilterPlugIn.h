#pragma once
// The filter plug-ins: one record a library of the filter folder, and the
// table that gives each its menu command.
//
// Threads: as PlugInData. startFilter runs on the filter job's thread.
#include <cstdint>

#include "picture/FilterTarget.h"
#include "picture/PlugInData.h"
#include "plugins/PlugInInterface.h"

class FilterPlugIn : public PlugInData {
public:
  // The command of the record at table position 0; the filter commands run
  // to kLastFilterCommand.
  static constexpr int32_t kFirstFilterCommand = 7424;
  static constexpr int32_t kLastFilterCommand = 7679;

  // Loads and binds the library; `position` is the record's table
  // position. Raises PlugInData::Error when the version check does not
  // answer 1, IAccessError when the library cannot be loaded or lacks an
  // entry point.
  FilterPlugIn(const IString& fileName, int32_t position);
  ~FilterPlugIn() override;

  int32_t commandId() const { return commandId_; }
  const IString& menuText() const { return menuText_; }

  // Calls PpStartFilter with the callbacks bound to `target` and returns
  // when the plug-in does. The first exception a callback caught is raised
  // here afterwards; the caller then puts the picture back.
  void startFilter(FilterTarget& target, uintptr_t ownerWindow, const FilterStartInfo& start) const;

  // Registers the host callbacks with FXHOST, then fills the table from
  // the filter folder (the language folder followed by string 6661, mask
  // string 6662). Once, at start-up.
  static void loadPlugIn();
  // Hands the host callbacks to FXHOST (initDll).
  static void registerHostCallbacks();
  // The record of `commandId`, searched from position 0; null when none.
  static FilterPlugIn* findByCommand(int32_t commandId);

private:
  PpVersionCheckFn versionCheck_;
  PpGetPlugInInfoFn infoQuery_;
  PpStartFilterFn start_;
  int32_t commandId_;
  IString menuText_;
};

class FilterTable : public PlugInTable<FilterPlugIn> {
public:
  // Adds the filter libraries that `pattern` matches in `directory`.
  void load(const IString& directory, const IString& pattern);
  FilterPlugIn* findByCommand(int32_t commandId) const;
};

// The program's filter table.
FilterTable& filterTable();
