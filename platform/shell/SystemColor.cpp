/*
 * Maps a SYSCLR_ index to a palette role, then reads that role's colour in the Active group on the
 * GUI thread; the alpha value is dropped.
 */
#include "platform/shell/SystemColor.h"

#include <QGuiApplication>
#include <QPalette>

#include "platform/shell/WinShell.h"
#include "platform/system/WinError.h"
#include "platform/ui/GuiThread.h"

namespace {
bool roleOf(int32_t index, QPalette::ColorRole& role) {
  switch (index) {
    case SYSCLR_OUTPUTTEXT:
    case SYSCLR_ICONTEXT: role = QPalette::Text; return true;
    case SYSCLR_HILITEBACKGROUND: role = QPalette::Highlight; return true;
    case SYSCLR_HILITEFOREGROUND: role = QPalette::HighlightedText; return true;
    case SYSCLR_ENTRYFIELD: role = QPalette::Base; return true;
    case SYSCLR_SHADOWTEXT: role = QPalette::Link; return true;
    default: return false;
  }
}
}  // namespace

IColor WinQuerySysColor(int32_t index) {
  QPalette::ColorRole role;
  // roleOf leaves role unset when it answers false, so this return must stay ahead of the palette
  // read.
  if (!roleOf(index, role)) {
    WinSetLastError(PMERR_INVALID_PARAMETER);
    return IColor::black;
  }
  const QColor color = callOnGuiThread([role] {
    // Before an application object exists, a default-constructed palette supplies the colour.
    return QGuiApplication::instance() ? QGuiApplication::palette().color(QPalette::Active, role)
                                       : QPalette().color(QPalette::Active, role);
  });
  return IColor(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
}
