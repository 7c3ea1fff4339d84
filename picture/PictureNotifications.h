#pragma once
// The notifications a picture sends its observers. Each id's text is its
// name. The event data is the picture, except for the three packed forms
// below.
#include <cstdint>

#include "platform/base/INotifier.h"

inline constexpr INotificationId NotifyDraw = "NotifyDraw";
inline constexpr INotificationId NotifyDrawComp = "NotifyDrawComp";
inline constexpr INotificationId NotifyRefresh = "NotifyRefresh";
inline constexpr INotificationId NotifyUpdateTitle = "NotifyUpdateTitle";
inline constexpr INotificationId NotifyShow = "NotifyShow";
inline constexpr INotificationId NotifyChangeSize = "NotifyChangeSize";
inline constexpr INotificationId NotifyChangeReso = "NotifyChangeReso";
inline constexpr INotificationId NotifyCancelClose = "NotifyCancelClose";
inline constexpr INotificationId NotifyUpdateProgress = "NotifyUpdateProgress";
inline constexpr INotificationId NotifyClosePicture = "NotifyClosePicture";
inline constexpr INotificationId NotifyDeletePicture = "NotifyDeletePicture";
inline constexpr INotificationId NotifyChangeSheet = "NotifyChangeSheet";
inline constexpr INotificationId NotifySetupSheet = "NotifySetupSheet";
inline constexpr INotificationId NotifyUpdateMenu = "NotifyUpdateMenu";
inline constexpr INotificationId NotifyEnable = "NotifyEnable";
inline constexpr INotificationId NotifyDisable = "NotifyDisable";
inline constexpr INotificationId NotifyScroll = "NotifyScroll";
inline constexpr INotificationId NotifyPostEvent = "NotifyPostEvent";

// Two values in one 32-bit word, each cut to its low 16 bits: a value above
// 65535 wraps and a negative one arrives as its 16-bit complement.
constexpr uint32_t packHalves(int32_t high, int32_t low) {
  return (uint32_t(high) & 0xFFFFu) << 16 | (uint32_t(low) & 0xFFFFu);
}
// "NotifyUpdateProgress": total << 16 | done.
constexpr uint32_t progressEventData(int32_t done, int32_t total) { return packHalves(total, done); }
// "NotifyScroll": dy << 16 | dx.
constexpr uint32_t scrollEventData(int32_t dx, int32_t dy) { return packHalves(dy, dx); }

// The codes a picture has posted to the main window ("NotifyPostEvent").
inline constexpr uint32_t kEventLoaded = 0x2001;
inline constexpr uint32_t kEventSaved = 0x2002;
inline constexpr uint32_t kEventLoadFailed = 0x2004;
inline constexpr uint32_t kEventSaveFailed = 0x2005;
// The end of a print job by the printer's result: 0 (or printing raised),
// 1, anything else.
inline constexpr uint32_t kEventPrintResult0 = 0x200A;
inline constexpr uint32_t kEventPrintResult1 = 0x200B;
inline constexpr uint32_t kEventPrintResultOther = 0x200C;
