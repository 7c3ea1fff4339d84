/*
 * Finds resources in a module by type and id and hands them out as parsed templates, copied bytes
 * or text. The loaders go through payload, which gets the module from handle and returns a view of
 * the resource; parsed or image then turns that view into a result. Failures on the way are raised
 * under the name of the call the loader passes in. One library, guarded by its own lock, is shared
 * by the whole program and can be replaced.
 */
#include "platform/base/IResourceLibrary.h"

#include <memory>

#include "platform/base/IException.h"

namespace {

// Being noreturn, it lets a function such as parsed end in a call to it without returning a value.
[[noreturn]] void raise(const char* call, uint32_t rc, const IString& detail, const IExceptionLocation& location) {
  throwSystemError(call, rc, location, detail);
}

IString describe(ResourceType type, uint32_t id, const IString& fileName) {
  return IString(resourceTypeName(type)) + " " + IString(id) + " of " +
         (fileName.isEmpty() ? IString("the program") : fileName);
}

// Guards the pointer below, not the use of the library it points to; the library has its own lock.
std::mutex userLock;
std::unique_ptr<IResourceLibrary> userLibrary;

}  // namespace

// Counts as opened from the start, so handle returns module 0 without loading and the destructor
// frees nothing.
IResourceLibrary::IResourceLibrary() : isProgram_(true), opened_(true) {}

IResourceLibrary::IResourceLibrary(const IString& fileName) : fileName_(fileName), isProgram_(false) {}

IResourceLibrary::~IResourceLibrary() {
  // A library that was named but never used has no module to free.
  if (!isProgram_ && opened_) DosFreeModule(module_);
}

HMODULE IResourceLibrary::handle() const {
  // Held across the load, so two threads making the first request cannot both load the module,
  // which the destructor frees only once.
  std::lock_guard<std::mutex> guard(lock_);
  if (!opened_) {
    HMODULE module = 0;
    uint32_t rc = DosLoadModule(nullptr, 0, fileName_, &module);
    if (rc != NO_ERROR)
      raise("DosLoadModule", rc, fileName_, ILOCATION("IResourceLibrary", "IResourceLibrary::handle() const"));
    module_ = module;
    // Set only after a successful load, so a failed one is tried again at the next request.
    opened_ = true;
  }
  return module_;
}

// Returns a view, not a copy, so the loaders parse or copy the bytes before they return. An error
// carries the name in `call`, whichever of the two queries failed.
std::span<const uint8_t> IResourceLibrary::payload(ResourceType type, uint32_t id, const char* call) const {
  HMODULE module = handle();
  const void* data = nullptr;
  uint32_t size = 0;
  uint32_t rc = DosGetResource(module, type, id, &data);
  // Asked only when the resource was found, so rc keeps the first failure.
  if (rc == NO_ERROR) rc = DosQueryResourceSize(module, type, id, &size);
  if (rc != NO_ERROR)
    raise(call, rc, describe(type, id, fileName_), ILOCATION("IResourceLibrary", "IResourceLibrary::load(unsigned long) const"));
  return {static_cast<const uint8_t*>(data), size};
}

// Turns a parser's ResourceFormatError into the same kind of system error as a missing resource,
// with ERROR_BAD_FORMAT; other exceptions pass through unchanged.
template <class T>
T IResourceLibrary::parsed(ResourceType type, uint32_t id, const char* call,
                           T (*parse)(std::span<const uint8_t>)) const {
  std::span<const uint8_t> bytes = payload(type, id, call);
  try {
    return parse(bytes);
  } catch (const ResourceFormatError&) {
    raise(call, ERROR_BAD_FORMAT, describe(type, id, fileName_),
          ILOCATION("IResourceLibrary", "IResourceLibrary::load(unsigned long) const"));
  }
}

ImageResource IResourceLibrary::image(ResourceType type, uint32_t id, const char* call) const {
  std::span<const uint8_t> bytes = payload(type, id, call);
  // The format is read from the bytes themselves, not inferred from the resource type; bytes it
  // does not recognise are a format error.
  std::optional<ImageFormat> format = imageFormatOf(bytes);
  if (!format)
    raise(call, ERROR_BAD_FORMAT, describe(type, id, fileName_),
          ILOCATION("IResourceLibrary", "IResourceLibrary::load(unsigned long) const"));
  return {*format, std::vector<uint8_t>(bytes.begin(), bytes.end())};
}

// A failed size query gives false, but a module that cannot be opened still raises, through
// handle.
bool IResourceLibrary::hasResource(ResourceType type, uint32_t id) const {
  uint32_t size = 0;
  return DosQueryResourceSize(handle(), type, id, &size) == NO_ERROR;
}

IString IResourceLibrary::loadString(uint32_t id) const {
  std::span<const uint8_t> bytes = payload(ResourceType::string, id, "WinLoadString");
  // The length is passed along, so the text needs no terminating zero and may contain zero bytes.
  return IString(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

MenuTemplate IResourceLibrary::loadMenu(uint32_t id) const {
  return parsed(ResourceType::menu, id, "WinLoadMenu", &parseMenu);
}

AccelTemplate IResourceLibrary::loadAccelTable(uint32_t id) const {
  return parsed(ResourceType::accelTable, id, "WinLoadAccelTable", &parseAccelTable);
}

DialogTemplate IResourceLibrary::loadDialog(uint32_t id) const {
  return parsed(ResourceType::dialog, id, "WinLoadDlg", &parseDialog);
}

HelpTable IResourceLibrary::loadHelpTable(uint32_t id) const {
  return parsed(ResourceType::helpTable, id, "DosGetResource", &parseHelpTable);
}

ImageResource IResourceLibrary::loadBitmap(uint32_t id) const {
  return image(ResourceType::bitmap, id, "GpiLoadBitmap");
}

ImageResource IResourceLibrary::loadIcon(uint32_t id) const { return image(ResourceType::icon, id, "WinLoadPointer"); }

ImageResource IResourceLibrary::loadPointer(uint32_t id) const {
  return image(ResourceType::pointer, id, "WinLoadPointer");
}

std::vector<uint8_t> IResourceLibrary::loadData(uint32_t id) const {
  std::span<const uint8_t> bytes = payload(ResourceType::data, id, "DosGetResource");
  return {bytes.begin(), bytes.end()};
}

IResourceLibrary& userResourceLibrary() {
  std::lock_guard<std::mutex> guard(userLock);
  // Without an earlier setUserResourceLibrary, the first use creates a library on the program's
  // own resources.
  if (!userLibrary) userLibrary = std::make_unique<IResourceLibrary>();
  return *userLibrary;
}

void setUserResourceLibrary(const IString& fileName) {
  std::lock_guard<std::mutex> guard(userLock);
  // Destroys the previous library and frees its module, so references obtained from
  // userResourceLibrary before this call must no longer be used.
  userLibrary = std::make_unique<IResourceLibrary>(fileName);
}
