#pragma once
// The window system's own bitmaps by id, drawn from the style's title-bar
// icons: 28 the restore button, 33 the maximise button, 52 the close
// button, 53 the minimise button.
#include <cstdint>

#include "platform/gfx/Gpi.h"

inline constexpr uint32_t SBMP_RESTOREBUTTON = 28;
inline constexpr uint32_t SBMP_MAXBUTTON = 33;
inline constexpr uint32_t SBMP_CLOSEBUTTON = 52;
inline constexpr uint32_t SBMP_MINBUTTON = 53;

// A new 24-bit bitmap, the caller's to delete with GpiDeleteBitmap; null
// (PMERR_INV_HBITMAP) for an id the layer does not know.
HBITMAP WinGetSysBitmap(HWND desktop, uint32_t id);
