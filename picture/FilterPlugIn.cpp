/*
 * Loads the filter libraries into a table, numbers their menu commands by table position, and runs
 * one of them against a target. Start-up registers the host callbacks before any library is
 * loaded. Later a command number leads through findByCommand to a record, whose startFilter binds
 * the target for the length of the plug-in's call.
 */
#include "picture/FilterPlugIn.h"

#include "imagestore/AppModelInterface.h"
#include "picture/FilterRun.h"
#include "platform/base/IResourceLibrary.h"

FilterPlugIn::FilterPlugIn(const IString& fileName, int32_t position)
    : PlugInData(fileName),
      versionCheck_(library_.entryPoint<PpVersionCheckFn>("PpVersionCheck")),
      infoQuery_(library_.entryPoint<PpGetPlugInInfoFn>("PpGetPlugInInfo")),
      start_(library_.entryPoint<PpStartFilterFn>("PpStartFilter")),
      commandId_(kFirstFilterCommand + position) {
  // The version is settled first because the info query is made with it.
  interfaceVersion_ = askInterfaceVersion(versionCheck_, PP_HOST_VERSION);
  if (interfaceVersion_ != 1) throw Error();
  PlugInInfo info = queryPlugInInfo<PlugInInfo>(infoQuery_, interfaceVersion_);
  setTexts(info.version, info.description, info.copyright, info.name);
  menuText_ = IString(info.menuText);
}

FilterPlugIn::~FilterPlugIn() = default;

void FilterPlugIn::startFilter(FilterTarget& target, uintptr_t ownerWindow, const FilterStartInfo& start) const {
  // The run must exist before start_ is called, since the callbacks find their target through it.
  // Its destructor unbinds the target even when rethrowFirstError raises.
  FilterRun run(target);
  start_(interfaceVersion_, ownerWindow, moduleHandle(), &start);
  run.rethrowFirstError();
}

void FilterPlugIn::registerHostCallbacks() {
  HostCallbacks callbacks = FilterRun::hostCallbacks();
  initDll(&callbacks);
}

void FilterPlugIn::loadPlugIn() {
  registerHostCallbacks();
  IString directory = appModelInterface()->languageDirectory() + userResourceLibrary().loadString(6661);
  filterTable().load(directory, userResourceLibrary().loadString(6662));
}

FilterPlugIn* FilterPlugIn::findByCommand(int32_t commandId) { return filterTable().findByCommand(commandId); }

void FilterTable::load(const IString& directory, const IString& pattern) {
  loadPlugInFolder<FilterPlugIn>(*this, directory, pattern, "FilterPlugIn::loadPlugIn()", [this](const IString& path) {
    // count() is read at each call, not once up front: with three records in the table the new one
    // gets command 7424 + 3 = 7427.
    return std::make_unique<FilterPlugIn>(path, static_cast<int32_t>(count()));
  });
}

FilterPlugIn* FilterTable::findByCommand(int32_t commandId) const {
  for (std::size_t i = 0; i < count(); ++i)
    if (at(i)->commandId() == commandId) return at(i);
  return nullptr;
}

FilterTable& filterTable() {
  static FilterTable table;
  return table;
}
