/*
 * Turns a pending folder entry into a container item and puts such items in order. A file or
 * folder is first looked up with stat for its size and date, and the constructor then takes these
 * over and derives name and extension from the path; a drive skips both steps. For sorting, each
 * item is reduced to a SortKey, and the comparison works on two such keys alone.
 */
#include "filedialog/FileItem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <ctime>

#include "platform/base/IException.h"
#include "platform/shell/WinShell.h"

namespace {
IString lastPart(const IString& text, char separator) {
  const std::size_t at = text.lastIndexOf(separator);
  // Positions count from 1, and 0 means the separator is absent. For "a.txt" and '.', at is 2 and
  // the text from position 3, "txt", is returned; without a separator the whole text is.
  return at ? text.subString(at + 1) : text;
}

template <class T>
int32_t ordered(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// As the C library's case-insensitive comparison sees a text: each byte
// mapped to lower case under the current locale.
std::string lowered(const IString& text) {
  std::string lower = text.str();
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which bytes from 0x80 up may be as plain char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

int32_t textOrder(const std::string& a, const std::string& b) {
  const int result = std::strcmp(a.c_str(), b.c_str());
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}
}  // namespace

FileItem::FileItem(const PendingItem& pending)
    : FileItem(pending, pending.kind == PendingItem::drive ? ItemStatus() : statusOf(pending.path)) {}

ItemStatus FileItem::statusOf(const IString& path) {
  struct stat status;
  // stat follows links, so a link gets the size and date of its target, and one whose target is
  // gone raises the error.
  if (::stat(path, &status) != 0) throw IAccessError("DosQueryPathInfo");
  ItemStatus known;
  if (S_ISREG(status.st_mode)) known.size = static_cast<uint64_t>(status.st_size);
  known.modifiedTime = static_cast<int64_t>(status.st_mtime);
  known.dateText = dateTextOf(known.modifiedTime);
  return known;
}

FileItem::FileItem(const PendingItem& pending, const ItemStatus& status)
    : IContainerObject(pending.text),
      path_(pending.path),
      kind_(pending.kind),
      viaObject_(pending.viaObject),
      objectHandle_(pending.objectHandle) {
  if (kind_ != PendingItem::drive) {
    if (kind_ == PendingItem::file) size_ = status.size;
    modifiedTime_ = status.modifiedTime;
    dateText_ = status.dateText;
    // path_ already holds this value; the call is made for the name and extension, and it reads
    // kind_, which must be set by now.
    setPath(path_);
    enableDataUpdate();
  }
}

HPOINTER FileItem::loadIcon() const { return WinLoadFileIcon(path_, false); }

void FileItem::setPath(const IString& path) {
  path_ = path;
  name_ = lastPart(path_, '/');
  if (kind_ == PendingItem::file) extension_ = lastPart(name_, '.');
}

FileItem::~FileItem() {
  if (HPOINTER icon = iconAsSet()) {
    // Detached first, so the item never holds an icon that has been freed.
    setIcon(nullptr);
    WinFreeFileIcon(icon);
  }
}

IString FileItem::dateTextOf(int64_t when) {
  const time_t time = static_cast<time_t>(when);
  std::tm local{};
  if (!localtime_r(&time, &local)) return IString();
  char text[128];
  // A text that does not fit gives length 0, and so an empty result.
  const std::size_t length = std::strftime(text, sizeof text, "%c", &local);
  return IString(text, length);
}

FileItem::SortKey FileItem::sortKey() const {
  SortKey key;
  key.isFile = kind_ == PendingItem::file;
  key.text = lowered(textOnGuiThread());
  key.extension = lowered(extension_);
  key.size = size_;
  key.modifiedTime = modifiedTime_;
  return key;
}

int32_t FileItem::compare(uint8_t key, const FileItem& a, const FileItem& b) {
  return compare(key, a.sortKey(), b.sortKey());
}

int32_t FileItem::compare(uint8_t key, const SortKey& a, const SortKey& b) {
  // Decided before the sign is applied, so folders and drives stay ahead of files in descending
  // order too.
  if (a.isFile != b.isFile) return a.isFile ? 1 : -1;
  const bool files = a.isFile;
  const int32_t sign = key % 2 == 0 ? -1 : 1;
  int32_t result = 0;
  // Keys pair up as 1-2, 3-4, 5-6 and 7-8. Key 6 gives (6 - 1) / 2 = 2, the size, with sign -1:
  // sizes 10 and 20 compare as -1, turned to 1, so the larger comes first.
  switch ((key - 1) / 2) {
    case 0: result = textOrder(a.text, b.text); break;
    case 1: result = files ? textOrder(a.extension, b.extension) : 0; break;
    case 2: result = files ? ordered(a.size, b.size) : 0; break;
    case 3: result = files ? ordered(a.modifiedTime, b.modifiedTime) : 0; break;
    default: break;
  }
  return sign * result;
}

IString shownLongName(const IString& longName) {
  std::string shown;
  // Read as unsigned, since a signed byte from 0x80 up would be negative and be dropped as a
  // control character.
  for (unsigned char c : longName.str()) {
    if (c < 0x20 || c == 0x7F) continue;
    shown += static_cast<char>(c);
  }
  if (shown.size() > 255) {
    // Byte 255 is the first to go. If a three-byte character fills bytes 254 to 256, end steps
    // back to 254 and the whole character is cut.
    std::size_t end = 255;
    // Back to the start of a character: continuation bytes are 10xxxxxx.
    while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80) --end;
    shown.resize(end);
  }
  return IString(shown);
}
