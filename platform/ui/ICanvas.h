#pragma once
// A plain window that holds other windows: the client of frames and
// dialogs. It paints its background colour where no handler paints.
#include "platform/ui/IWindow.h"

class ICanvas : public IWindow {
public:
  ICanvas(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
          const Style& style = visible | clipChildren);
};
