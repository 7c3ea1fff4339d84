#pragma once
// A view port: a scrolling view of one child, its view window (the first
// window made in it). The scrolling range is the view window's minimum
// size (IWindow::setMinimumSize) when set, else its size; the view window
// is kept at that size. Offsets are measured from the view window's top
// left corner to the top left corner of its visible part. The actions of
// its scroll bars (IScrollEvent, with the view port's id) go to the view
// window's handlers first; an action they take does not scroll the view.
#include <cstdint>

#include "platform/ui/IWindow.h"

class QScrollBar;

class IViewPort : public IWindow {
public:
  static constexpr Style noScrollBars{0x0001};
  // Only the vertical scroll bar, when the view is taller than the port.
  static constexpr Style noHorizontalScrollBar{0x0002};
  static constexpr Style defaultStyle{WS_VISIBLE};

  IViewPort(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
            const Style& style = defaultStyle);

  IWindow* viewWindow() const;
  ISize viewWindowSize() const;
  // The size of the visible part.
  ISize visibleSize() const;
  // The visible part's offset: x from the left, y from the top.
  IPoint viewOffset() const;
  IViewPort& scrollViewHorizontallyTo(int32_t x);
  IViewPort& scrollViewVerticallyTo(int32_t y);

protected:
  void layoutChildren() override;
  void childAdded(IWindow* child) override;

private:
  void offerScroll(QScrollBar* bar, bool vertical, int action);
};
