/*
 * Shows a yellow help text in a child window of the desktop, loaded by the window's own id and
 * sized to fit, and tells from a hover's start time whether it is due.
 */
#include "panels/BubbleHelp.h"

#include "app/AppModel.h"
#include "platform/base/Clock.h"

#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/ui/ScreenDrawing.h"

namespace {
// Without an application model the model's default delay holds.
constexpr uint32_t kDefaultDelay = 300;
}  // namespace

BubbleHelp::BubbleHelp(uint32_t id, IWindow* owner)
    : IStaticText(id, IWindow::desktopWindow(), owner, IRectangle(), IWindow::noStyle) {
  setText(userResourceLibrary().loadString(id));
  setBackgroundColor(IColor(255, 255, 0));
  sizeTo(minimumSize());
}

BubbleHelp::~BubbleHelp() = default;

IWindow& BubbleHelp::show(bool show) {
  IStaticText::show(show);
  if (show) {
    // The border is drawn straight onto the screen, so it must follow the base class's show.
    IGraphicContext context(screenPresSpace(*this));
    context.setPenColor(IColor::black).setDrawOperation(IGraphicContext::frame);
    context.drawRectangle(IRectangle(minimumSize()));
  }
  return *this;
}

uint32_t BubbleHelp::hoverTime(uint32_t now, uint32_t start) {
  if (now >= start) return now - start;
  return now - start - 1u;
}

bool BubbleHelp::isDue(uint32_t hoverStart) {
  const uint32_t delay = theAppModel ? theAppModel->bubbleHelpDelay() : kDefaultDelay;
  // The delay must be exceeded: with 300, a hover of exactly 300 ms is not yet due.
  return hoverTime(msCount(), hoverStart) > delay;
}
