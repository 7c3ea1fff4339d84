#pragma once
// A scroll bar. Its actions are messages to its owner (its parent without
// one), posted to its queue (WinPostMsg): WM_HSCROLL or WM_VSCROLL with the
// bar's id in the first parameter and, in the second, the box position in
// the low 16 bits and the scroll code in the high 16 bits. WinDispatchMsg
// hands them to the owner's handlers as IScrollEvent (IScrollHandler);
// WinPeekMsg finds those still waiting. The bar moves its box itself only
// while it is dragged; for line and page steps the owner moves it.
#include <cstdint>

#include "platform/ui/IWindow.h"

// Scroll codes; the horizontal bar's 1 to 4 are left, right, page left and
// page right.
inline constexpr uint16_t SB_LINEUP = 1;
inline constexpr uint16_t SB_LINEDOWN = 2;
inline constexpr uint16_t SB_PAGEUP = 3;
inline constexpr uint16_t SB_PAGEDOWN = 4;
inline constexpr uint16_t SB_SLIDERTRACK = 5;
inline constexpr uint16_t SB_SLIDERPOSITION = 6;
inline constexpr uint16_t SB_ENDSCROLL = 7;

class IScrollBar : public IWindow {
public:
  static constexpr Style horizontal{0x0000};
  static constexpr Style vertical{0x0001};
  static constexpr Style defaultStyle{WS_VISIBLE};

  IScrollBar(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
             const Style& style = defaultStyle);

  bool isVertical() const { return vertical_; }
  // The box moves from `low` to `high`.
  IScrollBar& setScrollableRange(int32_t low, int32_t high);
  int32_t lowEnd() const;
  int32_t highEnd() const;
  // How much of the range is visible: the size of the box.
  IScrollBar& setVisibleCount(uint32_t count);
  uint32_t visibleCount() const;
  IScrollBar& setMinScrollIncrement(uint32_t increment);
  uint32_t minScrollIncrement() const;
  IScrollBar& setPageScrollIncrement(uint32_t increment);
  uint32_t pageScrollIncrement() const;
  // Moves the box; positions outside the range are taken to its ends.
  IScrollBar& moveScrollBoxTo(int32_t position);
  int32_t scrollBoxPosition() const;

private:
  bool vertical_;
  uint32_t minIncrement_ = 1;
  uint32_t pageIncrement_ = 10;
};
