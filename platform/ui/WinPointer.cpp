// The pointer calls of plugins/WinCalls.h: system pointers, the pointer
// the program sets, and the pointer's position.
#include <memory>
#include <mutex>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QPixmap>

#include "platform/base/IResourceLibrary.h"
#include "platform/ui/WinPointer.h"
#include "platform/ui/FileIcon.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/WindowBridge.h"

namespace {
// System pointers live as long as the process.
HPOINTER systemPointer(int shape) {
  static std::mutex lock;
  // Allocated and never deleted, so handles remain usable while other static objects are destroyed
  // at exit.
  static auto* pointers = new std::vector<std::unique_ptr<FileIcon>>;
  std::lock_guard<std::mutex> guard(lock);
  // A shape already handed out is found again, so the same system pointer always has the same
  // handle and callers can compare handles.
  for (const auto& p : *pointers)
    if (p->systemShape == shape) return p.get();
  pointers->push_back(std::make_unique<FileIcon>());
  pointers->back()->systemShape = shape;
  return pointers->back().get();
}

// The pointer of the last WinSetPointer; guarded by the GUI thread.
HPOINTER setPointer = nullptr;
}  // namespace

// Null gives the arrow, a shape of 0 or more a Qt cursor, and a negative shape marks a pointer
// with its own picture. Zero has to count as a shape because it is Qt::ArrowCursor.
QCursor pointerCursor(HPOINTER pointer) {
  if (!pointer) return QCursor(Qt::ArrowCursor);
  if (pointer->systemShape >= 0) return QCursor(static_cast<Qt::CursorShape>(pointer->systemShape));
  return QCursor(QPixmap::fromImage(pointer->normal), pointer->hotSpot.x(), pointer->hotSpot.y());
}

// Without a library the user resource library is searched. The caller owns the result and gives it
// back through destroyPointer.
HPOINTER loadPointer(uint32_t id, const IResourceLibrary* library) {
  ImageResource image = (library ? *library : userResourceLibrary()).loadPointer(id);
  auto* pointer = new FileIcon;
  pointer->normal.loadFromData(image.bytes.data(), static_cast<int>(image.bytes.size()));
  pointer->mini = pointer->normal;
  // The hot spot is put in the middle of the picture: (16, 16) for 32 by 32 pixels.
  pointer->hotSpot = QPoint(pointer->normal.width() / 2, pointer->normal.height() / 2);
  return pointer;
}

void destroyPointer(HPOINTER pointer) {
  // System pointers are shared and stay; only loaded ones are deleted.
  if (!pointer || pointer->systemShape >= 0) return;
  runOnGuiThread([&] {
    // The pointer in use is unset first, because the next WinSetPointer would otherwise read the
    // shape of a deleted object.
    if (setPointer == pointer) WinSetPointer(HWND_DESKTOP, nullptr);
  });
  delete pointer;
}

extern "C" HPOINTER WinQuerySysPointer(HWND, int32_t id, int32_t) {
  switch (id) {
    case SPTR_ARROW: return systemPointer(Qt::ArrowCursor);
    case SPTR_TEXT: return systemPointer(Qt::IBeamCursor);
    case SPTR_WAIT: return systemPointer(Qt::WaitCursor);
    case SPTR_MOVE: return systemPointer(Qt::SizeAllCursor);
    case SPTR_SIZENWSE: return systemPointer(Qt::SizeFDiagCursor);
    case SPTR_SIZENESW: return systemPointer(Qt::SizeBDiagCursor);
    case SPTR_SIZEWE: return systemPointer(Qt::SizeHorCursor);
    case SPTR_SIZENS: return systemPointer(Qt::SizeVerCursor);
    default: return nullptr;
  }
}

extern "C" int32_t WinSetPointer(HWND, HPOINTER pointer) {
  runOnGuiThread([&] {
    if (!QGuiApplication::instance()) return;
    // These two flags keep at most one cursor of this function on Qt's override stack: from arrow
    // to wait pushes one, from wait to text replaces it, and from text to arrow or null pops it.
    bool overriding = setPointer && setPointer->systemShape != Qt::ArrowCursor;
    bool overrides = pointer && pointer->systemShape != Qt::ArrowCursor;
    // The arrow (or none) gives the windows their own pointers back.
    if (overriding && overrides) QGuiApplication::changeOverrideCursor(pointerCursor(pointer));
    else if (overrides) QGuiApplication::setOverrideCursor(pointerCursor(pointer));
    else if (overriding) QGuiApplication::restoreOverrideCursor();
    setPointer = pointer;
  });
  return 1;
}

extern "C" HPOINTER WinQueryPointer(HWND) {
  // When none has been set the arrow is returned, so the answer is not null.
  return callOnGuiThread([] { return setPointer ? setPointer : WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, 0); });
}

extern "C" int32_t WinQueryPointerPos(HWND, POINTL* position) {
  if (!position) return 0;
  IPoint at = IWindow::pointerPosition();
  position->x = at.x();
  position->y = at.y();
  return 1;
}
