/*
 * Turns pointer movement into scrolling: a press records a desktop position, and a move that
 * changes it scrolls by the difference and then makes the new position the reference for the next.
 * The picture location passed in is ignored, and release and repeat do nothing.
 */
#include "tools/HandTool.h"

#include <algorithm>

#include "picture/Picture.h"
#include "platform/ui/IWindow.h"
#include "tools/ToolProp.h"

HandTool* theHandTool = nullptr;

namespace {
// The scroll notification carries each distance in 16 bits.
int32_t saturated(int32_t distance) { return std::clamp(distance, -32767, 32767); }

struct HandToolProp : ToolProp {
  HandToolProp(IWindow* owner, Tool* tool) : ToolProp(HandTool::kPanel, owner, tool) {}
};
}  // namespace

HandTool::HandTool() : Tool(kId, kPointer) { theHandTool = this; }

HandTool::~HandTool() {
  // A hand tool constructed later has taken the pointer over, and destroying this one must not
  // clear it.
  if (theHandTool == this) theHandTool = nullptr;
}

int32_t HandTool::buttonDown(const FixedLocation&, Picture&) {
  lastPointer = IWindow::pointerPosition();
  return 0;
}

int32_t HandTool::buttonUp(const FixedLocation&, Picture&) { return 0; }

int32_t HandTool::mouseMove(const FixedLocation&, Picture& picture) {
  const IPoint pointer = IWindow::pointerPosition();
  if (pointer == lastPointer) return 0;
  picture.scrollBy(IPoint(saturated(pointer.x() - lastPointer.x()), saturated(pointer.y() - lastPointer.y())));
  // The full position is stored even when the distance was clamped, so a jump of 40000 scrolls
  // 32767 and the other 7233 are dropped.
  lastPointer = pointer;
  return 0;
}

int32_t HandTool::buttonRepeat(const FixedLocation&, Picture&) { return 0; }

void HandTool::openToolProp(IWindow* owner, bool show) { openPanel<HandToolProp>(owner, show); }
