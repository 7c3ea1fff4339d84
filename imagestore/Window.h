#pragma once
// The base of the program's custom-painted windows (the image window of a
// document frame, the layer list, the print-preview page): a window of the
// private class "VLCANVAS", on which the system paints nothing by itself.
// A new window is white where no handler paints.
#include <cstdint>

#include "platform/ui/IWindow.h"

class Window : public IWindow {
public:
  Window(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const IWindow::Style& style);
  ~Window() override;
};
