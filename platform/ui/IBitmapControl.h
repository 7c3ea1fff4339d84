#pragma once
// A bitmap control: shows a bitmap, from the resource library or a bitmap
// object, at its natural size from the window's lower left corner.
#include <cstdint>

#include "platform/gfx/Gpi.h"
#include "platform/ui/IWindow.h"

class IBitmapControl : public IWindow {
public:
  // The bitmap `bitmapId` of the user resource library. Raises IAccessError
  // for a missing id.
  IBitmapControl(uint32_t id, IWindow* parent, IWindow* owner, uint32_t bitmapId,
                 const IRectangle& rect = IRectangle(), const Style& style = visible);
  // A copy of the bitmap object's pixels; the object stays the caller's.
  IBitmapControl(uint32_t id, IWindow* parent, IWindow* owner, HBITMAP bitmap,
                 const IRectangle& rect = IRectangle(), const Style& style = visible);

  IBitmapControl& setBitmap(uint32_t bitmapId);
  IBitmapControl& setBitmap(HBITMAP bitmap);
  ISize bitmapSize() const;

private:
  void make(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const Style& style);
};
