#pragma once
// The draw-type list of the pen and fill tools' panels: a drop-down list of
// the compositing modes a panel offers (Picture::paintPixel's modes 0
// normal, 4 hue, 5 saturation, 7 colour, 8, 9 and 10 red, green and blue
// alone), with the label beside it.
//
// Threads: main thread only.
#include <cstdint>

#include "panels/ComboBox.h"
#include "platform/ui/IStaticText.h"

class DrawTypeList : public ComboBox {
public:
  static constexpr uint32_t kId = 4769;
  static constexpr uint32_t kLabelId = 4768;

  // A child of `parent` at its place in the panel, filled, showing the item
  // of `drawType`; the label too.
  DrawTypeList(IWindow* parent, uint8_t drawType);

  // The mode of the selected item.
  uint8_t drawType() const { return modeAt(selection()); }

  // The item that shows a mode: the first, normal, for a mode the list does
  // not offer (the eraser's 255 among them). And the mode of an item; 0 for
  // no item.
  static int32_t indexOf(uint8_t drawType);
  static uint8_t modeAt(int32_t index);

  // Its own window, a sibling of the list.
  IStaticText label;
};
