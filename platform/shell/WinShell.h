#pragma once
// The desktop's view of a saved file in its freedesktop form: the file's
// icon becomes its thumbnail in the user's thumbnail cache, its title the
// "user.LONGNAME" extended attribute. Both calls answer false and leave an
// error code in WinGetLastError when refused; a refusal changes nothing
// else.
//
// Threads: any thread; the calls share no state.
#include <cstdint>

#include "platform/base/IString.h"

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

// Gives the file a colour icon in the single-icon file form (ICON_DATA):
// its colour bitmap, opaque where the mask's AND half is clear, is stored
// as the file's thumbnail, a PNG named by the MD5 of the file's URI with
// the URI and the file's modification time in its text chunks.
bool WinSetFileIcon(const char* fileName, const ICONINFO* info);

// Applies a setup string to the file's desktop object; "TITLE=<title>"
// sets the title. Other keys are refused.
bool WinSetObjectData(const char* fileName, const char* setupString);

// Where the thumbnail of `fileName` is kept: the MD5 of its file URI and
// ".png" in $XDG_CACHE_HOME/thumbnails/normal (~/.cache when unset); empty
// when the file cannot be resolved.
IString queryThumbnailPath(const char* fileName);
