#pragma once
// The desktop's objects in their freedesktop form. A saved file's icon
// becomes its thumbnail in the user's thumbnail cache, its title the
// "user.LONGNAME" extended attribute. An object is an existing path (a
// dangling symbolic link included); a shadow is a symbolic link; a folder
// object is a folder; a destroyed object goes to the user's trash. File
// icons come from the desktop's icon theme by MIME type.
//
// The calls answer false (or 0) and leave an error code in WinGetLastError
// when refused; a refusal changes nothing else.
//
// Threads: any thread. The object table is guarded by a lock of its own;
// icons are made on the GUI thread (the hand-over) and drawn on any.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/IString.h"
#include "platform/gfx/Gpi.h"
#include "platform/system/ReplacementFile.h"

// The icon record of WinSetFileIcon.
struct ICONINFO {
  uint32_t cb;  // 28, the record's own size
  uint32_t fFormat;
  const char* pszFileName;
  uint32_t hmod;
  uint32_t resid;
  uint32_t cbIconData;
  const void* pIconData;
};

inline constexpr uint32_t ICON_DATA = 3;

// Error codes of these calls.
inline constexpr uint32_t PMERR_INVALID_PARAMETER = 0x2101;
inline constexpr uint32_t PMERR_FILE_NOT_FOUND = 0x2102;
inline constexpr uint32_t PMERR_INVALID_ICON_DATA = 0x2103;
inline constexpr uint32_t PMERR_THUMBNAIL_NOT_WRITTEN = 0x2104;
inline constexpr uint32_t PMERR_ATTRIBUTE_NOT_WRITTEN = 0x2105;
inline constexpr uint32_t PMERR_INVALID_OBJECT = 0x2106;
inline constexpr uint32_t PMERR_OBJECT_EXISTS = 0x2107;
inline constexpr uint32_t PMERR_INVALID_NAME = 0x2108;
inline constexpr uint32_t PMERR_NO_TRASH = 0x2109;
inline constexpr uint32_t PMERR_OBJECT_NOT_CHANGED = 0x210A;
inline constexpr uint32_t PMERR_BUFFER_TOO_SMALL = 0x210B;
inline constexpr uint32_t PMERR_NO_ICON = 0x210C;

// Gives the file a colour icon in the single-icon file form (ICON_DATA):
// its colour bitmap, opaque where the mask's AND half is clear, is stored
// as the file's thumbnail, a PNG named by the MD5 of the file's URI with
// the URI and the file's modification time in its text chunks.
bool WinSetFileIcon(const char* fileName, const ICONINFO* info);
// WinSetFileIcon in two steps, so that the image is made before the file
// is in place: the thumbnail image of an icon record (empty when refused,
// with the error code in WinGetLastError), then that image stored as the
// file's thumbnail.
std::vector<uint8_t> thumbnailImage(const ICONINFO* info);
bool setFileThumbnail(const char* fileName, const std::vector<uint8_t>& image);

// setFileThumbnail for a file still being committed under a temporary
// name, in steps that can run while the file goes to the disk: open()
// makes the cache entry beside its place, write() fills it, commit() puts
// it in place once the file is at its name (the entry is dropped without
// one). Each answers false when refused, with the error code in
// WinGetLastError.
//
// Threads: the steps run in this order, each on any thread; the caller
// makes each step wait for the one before.
class PendingThumbnail {
public:
  // `target`, the path the file will have, has no symbolic link as its
  // last part.
  bool open(const std::string& target);
  // `modified` and `size` are those of the file's written contents.
  bool write(int64_t modified, int64_t size, const std::vector<uint8_t>& image);
  bool commit();

private:
  enum State { kNone, kOpened, kWritten };
  ReplacementFile entry_;
  std::string uri_;
  State state_ = kNone;
};

// The file-name form: "TITLE=<title>" sets the file's title
// ("user.LONGNAME") and never renames the file, so saving a titled picture
// keeps its name. Other keys are refused.
bool WinSetObjectData(const char* fileName, const char* setupString);

// An object handle: pointer-sized, standing for one path while the object
// exists. Asking twice for a path gives the same handle.
using HOBJECT = uintptr_t;

// The handle of an existing path; 0 for a path that does not exist and for
// object ids ("<WP_DRIVES>" among them), which this desktop does not have.
HOBJECT WinQueryObject(const char* objectIdOrPath);
// The object's full path, terminated, into `buffer`.
bool WinQueryObjectPath(HOBJECT object, char* buffer, std::size_t bufferBytes);

// Creates the folder `title` in the folder `location` (class "WPFolder",
// no setup string, flags 0: fails when it exists) and answers its handle.
HOBJECT WinCreateObject(const char* className, const char* title, const char* setupString, const char* location,
                        uint32_t flags);

// Destroys an object. A shadow (a symbolic link) is removed itself, never
// its target; a file or folder, with everything in it, is moved to the
// user's trash so that the desktop can restore it. Fails where no trash
// can take it (PMERR_NO_TRASH).
bool WinDestroyObject(HOBJECT object);

// Makes a shadow of `object` in the folder `folder`: a symbolic link to
// the object's path named after it, with "(n)" appended while that name is
// taken. Flags 0. Answers the shadow's handle, 0 on failure.
HOBJECT WinCreateShadow(HOBJECT object, HOBJECT folder, uint32_t flags);

// The handle form: "TITLE=<name>" renames the object within its folder
// (the handle then stands for the new path; a title attribute the object
// carries follows the new name). The name must be one valid component: not
// empty, ".", "..", without "/" or control characters; an existing name is
// never replaced. Other keys are refused.
bool WinSetObjectData(HOBJECT object, const char* setupString);

// A file icon is an HPOINTER (plugins/WinCalls.h), valid until
// WinFreeFileIcon.

// System icon sizes in pixels: normal, and small (DP_MINI).
inline constexpr int32_t kIconSize = 32;
inline constexpr int32_t kMiniIconSize = 16;

// The icon of an object, in both sizes: at the mount point of a drive the
// theme's drive icon of its kind, else the program's resource icon 4101 to
// 4105, else the style's; for anything else the theme's icon of its MIME
// type ("inode/directory" for folders), else the style's file or folder
// icon. 0 for a path that does not exist (PMERR_FILE_NOT_FOUND) and while
// no application runs to draw icons (PMERR_NO_ICON). `privateCopy` is
// accepted for the caller's bookkeeping; every icon is freed with
// WinFreeFileIcon.
HPOINTER WinLoadFileIcon(const char* path, bool privateCopy);
bool WinFreeFileIcon(HPOINTER icon);
// Icon `id` of the user resource library in both sizes, freed with
// WinFreeFileIcon; 0 when the library has no such icon (PMERR_NO_ICON).
HPOINTER loadResourceIcon(uint32_t id);

inline constexpr uint32_t DP_NORMAL = 0x0000;
inline constexpr uint32_t DP_MINI = 0x0004;

// Draws the icon with its lower-left corner at (x, y) of the presentation
// space, kIconSize square, or kMiniIconSize with DP_MINI; the icon's
// transparent pixels leave the space as it was.
bool WinDrawPointer(HPS ps, int32_t x, int32_t y, HPOINTER icon, uint32_t flags);

// Where the thumbnail of `fileName` is kept: the MD5 of its file URI and
// ".png" in $XDG_CACHE_HOME/thumbnails/normal (~/.cache when unset); empty
// when the file cannot be resolved.
IString queryThumbnailPath(const char* fileName);
