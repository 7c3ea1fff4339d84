#include "filedialog/FileItem.h"

#include <strings.h>
#include <sys/stat.h>

#include <ctime>

#include "platform/base/IException.h"
#include "platform/shell/WinShell.h"

namespace {
IString lastPart(const IString& text, char separator) {
  const std::size_t at = text.lastIndexOf(separator);
  return at ? text.subString(at + 1) : text;
}

template <class T>
int32_t ordered(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

int32_t caseless(const IString& a, const IString& b) {
  const int result = strcasecmp(a, b);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}
}  // namespace

FileItem::FileItem(const PendingItem& pending)
    : IContainerObject(pending.text),
      path_(pending.path),
      kind_(pending.kind),
      viaObject_(pending.viaObject),
      objectHandle_(pending.objectHandle) {
  if (kind_ != PendingItem::drive) {
    struct stat status;
    if (::stat(path_, &status) != 0) throw IAccessError("DosQueryPathInfo");
    if (kind_ == PendingItem::file) size_ = static_cast<uint64_t>(status.st_size);
    modifiedTime_ = static_cast<int64_t>(status.st_mtime);
    dateText_ = dateTextOf(modifiedTime_);
    setPath(path_);
    enableDataUpdate();
  }
  setIcon(WinLoadFileIcon(path_, false));
}

void FileItem::setPath(const IString& path) {
  path_ = path;
  name_ = lastPart(path_, '/');
  if (kind_ == PendingItem::file) extension_ = lastPart(name_, '.');
}

FileItem::~FileItem() {
  if (HPOINTER icon = this->icon()) {
    setIcon(nullptr);
    WinFreeFileIcon(icon);
  }
}

IString FileItem::dateTextOf(int64_t when) {
  const time_t time = static_cast<time_t>(when);
  std::tm local{};
  if (!localtime_r(&time, &local)) return IString();
  char text[128];
  const std::size_t length = std::strftime(text, sizeof text, "%c", &local);
  return IString(text, length);
}

int32_t FileItem::compare(uint8_t key, const FileItem& a, const FileItem& b) {
  const bool aFile = a.kind_ == PendingItem::file;
  const bool bFile = b.kind_ == PendingItem::file;
  if (aFile != bFile) return aFile ? 1 : -1;
  const int32_t sign = key % 2 == 0 ? -1 : 1;
  int32_t result = 0;
  switch ((key - 1) / 2) {
    case 0: result = caseless(a.text(), b.text()); break;
    case 1: result = aFile ? caseless(a.extension_, b.extension_) : 0; break;
    case 2: result = aFile ? ordered(a.size_, b.size_) : 0; break;
    case 3: result = aFile ? ordered(a.modifiedTime_, b.modifiedTime_) : 0; break;
    default: break;
  }
  return sign * result;
}

IString shownLongName(const IString& longName) {
  std::string shown;
  for (unsigned char c : longName.str()) {
    if (c < 0x20 || c == 0x7F) continue;
    shown += static_cast<char>(c);
  }
  if (shown.size() > 255) {
    std::size_t end = 255;
    // Back to the start of a character: continuation bytes are 10xxxxxx.
    while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80) --end;
    shown.resize(end);
  }
  return IString(shown);
}
