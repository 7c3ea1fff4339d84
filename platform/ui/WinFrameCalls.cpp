// The frames' C calls that dialog procedures use (plugins/WinCalls.h).
#include <QApplication>
#include <QCursor>

#include "platform/ui/GuiThread.h"
#include "platform/ui/IWindow.h"
#include "plugins/WinCalls.h"

extern "C" {

// An index other than the two screen sizes answers 0.
int32_t WinQuerySysValue(HWND, int32_t index) {
  const ISize screen = IWindow::desktopSize();
  switch (index) {
    case SV_CXSCREEN: return screen.width();
    case SV_CYSCREEN: return screen.height();
    default: return 0;
  }
}

int32_t WinQueryWindowPos(HWND handle, SWP* position) {
  if (!position) return 0;
  // Finding the window and reading its rectangle happen in one call on the GUI thread, where
  // windows live, so it cannot be destroyed in between.
  return callOnGuiThread([&]() -> int32_t {
    IWindow* window = IWindow::windowWithHandle(IWindowHandle(handle));
    if (!window) return 0;
    // The structure below is filled in its own field order: height before width and y before x.
    const IRectangle rect = window->rect();
    *position = SWP{0, rect.height(), rect.width(), rect.minY(), rect.minX(), 0, handle};
    return 1;
  });
}

// Coordinates count only when their flag is set, and the window to place this one behind is
// ignored. An existing window yields 1 even if no flag asks for a change.
int32_t WinSetWindowPos(HWND handle, HWND, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t fl) {
  return callOnGuiThread([&]() -> int32_t {
    IWindow* window = IWindow::windowWithHandle(IWindowHandle(handle));
    if (!window) return 0;
    if (fl & SWP_MOVE) window->moveTo(IPoint(x, y));
    if (fl & SWP_SIZE) window->sizeTo(ISize(cx, cy));
    return 1;
  });
}

HPOINTER WinQuerySysPointer(HWND, int32_t id, int32_t) {
  // The arrow is the one system pointer; its handle stands for itself.
  return id == SPTR_ARROW ? reinterpret_cast<HPOINTER>(uintptr_t(SPTR_ARROW)) : nullptr;
}

int32_t WinSetPointer(HWND, HPOINTER pointer) {
  if (pointer != reinterpret_cast<HPOINTER>(uintptr_t(SPTR_ARROW))) return 0;
  runOnGuiThread([] {
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  });
  return 1;
}

}  // extern "C"
