#pragma once
// The base of the filter and file-format plug-in records, the fixed-size
// tables that hold them, and the search of a plug-in folder.
//
// Threads: the tables are filled once at start-up, before any other thread
// exists, and only read afterwards; records are never removed while the
// program runs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/IDynamicLinkLibrary.h"
#include "platform/base/IString.h"

class PlugInData {
public:
  // A plug-in refused by its version check.
  class Error {};

  // Loads the library at `fileName` (an absolute path) for the life of the
  // record; the texts start empty.
  explicit PlugInData(const IString& fileName);
  virtual ~PlugInData();
  PlugInData(const PlugInData&) = delete;
  PlugInData& operator=(const PlugInData&) = delete;

  const IString& versionText() const { return versionText_; }
  const IString& descriptionText() const { return descriptionText_; }
  const IString& copyrightText() const { return copyrightText_; }
  const IString& nameText() const { return nameText_; }
  const IString& fileName() const { return fileName_; }
  int32_t interfaceVersion() const { return interfaceVersion_; }
  HMODULE moduleHandle() const { return library_.handle(); }

protected:
  // Copies the four texts a plug-in handed over; null ones read as empty.
  void setTexts(const char* version, const char* description, const char* copyright, const char* name);

  IString versionText_;
  IString descriptionText_;
  IString copyrightText_;
  IString nameText_;
  IString fileName_;
  int32_t interfaceVersion_ = 0;
  IDynamicLinkLibrary library_;
};


// The interface version a plug-in's version check answers for
// `hostVersion`; 0 when it writes none.
template <class Check>
int32_t askInterfaceVersion(Check check, int32_t hostVersion) {
  int32_t answer = 0;
  check(hostVersion, &answer);
  return answer;
}

// A plug-in's info record, asked as the interface has it: first for the
// size (which nothing else uses), then for the record. A record the plug-in
// leaves alone reads as null texts.
template <class Info, class Query>
Info queryPlugInInfo(Query query, int32_t version) {
  int32_t size = 0;
  query(version, nullptr, &size);
  Info info{};
  query(version, &info, &size);
  return info;
}

inline constexpr std::size_t kPlugInTableSize = 128;

// Records in the order they were added; a full table takes no more.
template <class Record>
class PlugInTable {
public:
  std::size_t count() const { return count_; }
  bool isFull() const { return count_ == records_.size(); }
  // Null past the count.
  Record* at(std::size_t position) const { return position < count_ ? records_[position].get() : nullptr; }
  // Ignored when the table is full.
  void add(std::unique_ptr<Record> record) {
    if (!isFull()) records_[count_++] = std::move(record);
  }

private:
  std::array<std::unique_ptr<Record>, kPlugInTableSize> records_;
  std::size_t count_ = 0;
};

// Calls `found` with the full path of every normal file that `pattern` (a
// mask) matches in `directory` (ending in "/"), in the order the file
// system lists them, until `found` answers false. A folder that is not an
// absolute path, or that other users could change (isTrustedPath: the
// folder or one above it), is not searched; nor is a file that they could
// change, also through a link, passed on. A failing search raises
// IAccessError (message 21 with "DosFindFirst" or "DosFindNext"), located in
// `method`.
void searchPlugInFolder(const IString& directory, const IString& pattern, const char* method,
                        const std::function<bool(const IString& path)>& found);

// Fills `table` from the folder: `make` builds the record of one library.
// A library that cannot be loaded or bound, or that its version check
// refuses, is skipped; the search stops when the table is full.
template <class Record>
void loadPlugInFolder(PlugInTable<Record>& table, const IString& directory, const IString& pattern,
                      const char* method, const std::function<std::unique_ptr<Record>(const IString&)>& make) {
  if (table.isFull()) return;
  searchPlugInFolder(directory, pattern, method, [&](const IString& path) {
    try {
      table.add(make(path));
    } catch (const PlugInData::Error&) {
    } catch (const IAccessError&) {
    }
    return !table.isFull();
  });
}
