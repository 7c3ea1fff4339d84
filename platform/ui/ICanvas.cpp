/*
 * Creates a window of class "ICanvas", registered once by a function-local static, and gives it a
 * light grey background.
 */
#include "platform/ui/ICanvas.h"

#include "platform/ui/WinClass.h"

ICanvas::ICanvas(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const Style& style) {
  static const bool registered = WinRegisterClass("ICanvas", 0, 0);
  (void)registered;
  create(id, "ICanvas", parent, owner, rect, style);
  setBackgroundColor(IColor(204, 204, 204));
}
