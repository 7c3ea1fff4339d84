#include "panels/BubbleHelp.h"

#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/ui/ScreenDrawing.h"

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
    IGraphicContext context(screenPresSpace(*this));
    context.setPenColor(IColor::black).setDrawOperation(IGraphicContext::frame);
    context.drawRectangle(IRectangle(minimumSize()));
  }
  return *this;
}
