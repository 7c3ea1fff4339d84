#pragma once
// A module's resources by id: strings, menus, accelerator tables, dialog
// templates, bitmaps, icons, pointers, help tables and raw data.
//
// A library named by file is opened at its first resource load, so naming a
// module that is not there raises only then. Every failure raises
// IAccessError (message 21 with the failed call, a second text line naming
// the resource and the module). The loads may run on any thread.
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/base/IString.h"
#include "platform/rc/ResourceTable.h"
#include "platform/system/DosResource.h"

struct ImageResource {
  ImageFormat format = ImageFormat::bmp;
  std::vector<uint8_t> bytes;
};

class IResourceLibrary {
public:
  // The resources of the running program itself.
  IResourceLibrary();
  // The module at `fileName`, an absolute path.
  explicit IResourceLibrary(const IString& fileName);
  ~IResourceLibrary();
  IResourceLibrary(const IResourceLibrary&) = delete;
  IResourceLibrary& operator=(const IResourceLibrary&) = delete;

  IString fileName() const { return fileName_; }
  // The module handle, opening the module when needed.
  HMODULE handle() const;

  bool hasResource(ResourceType type, uint32_t id) const;
  IString loadString(uint32_t id) const;
  MenuTemplate loadMenu(uint32_t id) const;
  AccelTemplate loadAccelTable(uint32_t id) const;
  DialogTemplate loadDialog(uint32_t id) const;
  ImageResource loadBitmap(uint32_t id) const;
  ImageResource loadIcon(uint32_t id) const;
  ImageResource loadPointer(uint32_t id) const;
  HelpTable loadHelpTable(uint32_t id) const;
  std::vector<uint8_t> loadData(uint32_t id) const;

private:
  std::span<const uint8_t> payload(ResourceType type, uint32_t id, const char* call) const;
  ImageResource image(ResourceType type, uint32_t id, const char* call) const;
  template <class T>
  T parsed(ResourceType type, uint32_t id, const char* call, T (*parse)(std::span<const uint8_t>)) const;

  IString fileName_;
  bool isProgram_;
  mutable std::mutex lock_;
  mutable HMODULE module_ = 0;
  mutable bool opened_ = false;
};

// The library every resource of the program's user interface comes from.
// The application model sets it once at start-up, before the first load.
IResourceLibrary& userResourceLibrary();
void setUserResourceLibrary(const IString& fileName);
