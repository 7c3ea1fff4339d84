#pragma once
// The desktop's system colours, taken from the style's palette.
//
// Threads: any thread (the palette is read on the GUI thread).
#include <cstdint>

#include "platform/gfx/IColor.h"

inline constexpr int32_t SYSCLR_OUTPUTTEXT = -27;
inline constexpr int32_t SYSCLR_HILITEBACKGROUND = -32;
inline constexpr int32_t SYSCLR_HILITEFOREGROUND = -33;
inline constexpr int32_t SYSCLR_ICONTEXT = -35;
inline constexpr int32_t SYSCLR_ENTRYFIELD = -47;
inline constexpr int32_t SYSCLR_SHADOWTEXT = -48;

// The colour of a system colour index: list and icon texts are the
// palette's text, entry fields its base, the highlight its highlight pair,
// and shadows (links) its link colour. An index without a colour answers
// black and leaves PMERR_INVALID_PARAMETER in WinGetLastError.
IColor WinQuerySysColor(int32_t index);
