#include "imagestore/Window.h"

#include <atomic>

#include "imagestore/Vore.h"
#include "platform/system/DosMessage.h"
#include "platform/system/WinError.h"
#include "platform/ui/WinClass.h"

namespace {
// Set until the class is registered; a failed registration leaves it set,
// so the next window tries again. Written on the GUI thread only.
std::atomic<bool> classPending{true};

constexpr const char* kConstructor =
    "Window::Window(unsigned long,IWindow*,IWindow*,const IRectangle&,const IWindow::Style&)";
}  // namespace

Window::Window(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const IWindow::Style& style) {
  if (classPending.load()) {
    if (!WinRegisterClass("VLCANVAS", 0, 0)) {
      IAccessError error(buildApiErrorText("WinRegisterClass", queryLastError()), 21, IException::recoverable);
      error.setErrorCodeGroup(kErrorGroup);
      error.addLocation(ILOCATION("Window", kConstructor));
      throw error;
    }
    classPending.store(false);
  }
  try {
    create(id, "VLCANVAS", parent, owner, rect, style & IWindow::commonStyles);
    setBackgroundColor(IColor(IColor::white));
  } catch (IException& error) {
    error.addText(kConstructor);
    error.addLocation(ILOCATION("Window", kConstructor));
    throw;
  }
}

Window::~Window() = default;
