#pragma once
// What the folder reader hands over (PendingItem), the container entry the
// main thread builds from it (FileItem), and the order of the eight sort
// keys.
//
// Threads: PendingItem is copied between the reader and the main thread;
// FileItem belongs to the main thread.
#include <cstdint>
#include <string>

#include "platform/shell/WinShell.h"
#include "platform/ui/IContainerObject.h"

struct PendingItem {
  enum Kind : uint8_t { file = 0, folder = 1, drive = 2 };
  IString text;  // long name, or the drive's title
  IString path;  // full path; a drive's mount point
  uint8_t kind = file;
  int32_t viaObject = 0;    // 1 when reached through a shadow
  HOBJECT objectHandle = 0; // the shadow (or drive object) it came through
};

// What the reader found out about a file or folder: a file's size, the
// modification time and its "%c" text.
struct ItemStatus {
  uint64_t size = 0;
  int64_t modifiedTime = 0;
  IString dateText;
};

class FileItem : public IContainerObject {
public:
  // Reads size and date. Raises IAccessError "DosQueryPathInfo" when a
  // file or folder no longer exists. The icon is looked up when it is first
  // wanted; a drive whose icon cannot be had keeps none.
  explicit FileItem(const PendingItem& pending);
  // With the size and date already known (a drive has none); the caller
  // has made sure the object is still there.
  FileItem(const PendingItem& pending, const ItemStatus& status);
  // The status of a file or folder; raises IAccessError "DosQueryPathInfo"
  // when it no longer exists.
  static ItemStatus statusOf(const IString& path);
  ~FileItem() override;

  const IString& path() const { return path_; }
  const IString& name() const { return name_; }
  uint64_t size() const { return size_; }
  const IString& dateText() const { return dateText_; }
  const IString& extension() const { return extension_; }
  uint8_t kind() const { return kind_; }
  int32_t viaObject() const { return viaObject_; }
  HOBJECT objectHandle() const { return objectHandle_; }
  int64_t modifiedTime() const { return modifiedTime_; }
  // After a rename: the new full path, and the name and extension of it.
  void setPath(const IString& path);

  // Sort key 1 to 8: name, type, size, date, each ascending then
  // descending; folders and drives before files. Negative puts `a` first.
  // On the GUI thread.
  static int32_t compare(uint8_t key, const FileItem& a, const FileItem& b);
  // What the comparison looks at, taken once when many items are sorted:
  // texts in lower case, as the case-insensitive comparison sees them.
  struct SortKey {
    bool isFile = false;
    std::string text;
    std::string extension;
    uint64_t size = 0;
    int64_t modifiedTime = 0;
  };
  SortKey sortKey() const;
  static int32_t compare(uint8_t key, const SortKey& a, const SortKey& b);
  // The place the last sort gave the item (GUI thread).
  uint32_t sortRank() const { return sortRank_; }
  void setSortRank(uint32_t rank) { sortRank_ = rank; }

  // "%c" of the local time of `when`.
  static IString dateTextOf(int64_t when);

protected:
  HPOINTER loadIcon() const override;

private:
  IString path_;
  IString name_;
  uint64_t size_ = 0;
  IString dateText_;
  IString extension_;
  uint8_t kind_;
  int32_t viaObject_;
  HOBJECT objectHandle_;
  int64_t modifiedTime_ = 0;
  uint32_t sortRank_ = 0;
};

// A long name as the dialog shows it: control characters removed, at most
// 255 bytes, never ending inside a character.
IString shownLongName(const IString& longName);
