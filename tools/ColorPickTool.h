#pragma once
// Makes the colour under the pointer the foreground colour: the picture's
// visible composite over white. Pen tools hand it a stroke pressed with Alt
// alone. Positions outside the picture, which a drag can reach, are
// ignored; in selection-mask mode it does nothing.
//
// Threads: main thread only.
#include "tools/Tool.h"

class ColorPickTool : public Tool {
public:
  static constexpr uint32_t kId = 6150;
  static constexpr uint32_t kPointer = 6401;
  // Its panel, which has no controls.
  static constexpr uint32_t kPanel = 4745;

  // Becomes theColorPickTool.
  ColorPickTool();
  ~ColorPickTool() override;

  // Both pick the colour; neither changes pixels.
  int32_t buttonDown(const FixedLocation& location, Picture& picture) override;
  int32_t mouseMove(const FixedLocation& location, Picture& picture) override;
  int32_t buttonUp(const FixedLocation& location, Picture& picture) override;
  int32_t buttonRepeat(const FixedLocation& location, Picture& picture) override;
  bool isSelectTool() const override { return false; }
  void openToolProp(IWindow* owner, bool show) override;
  SheetType sheetType() const override { return kRasterSheet; }

private:
  void pick(const FixedLocation& location, Picture& picture);
};

// The one colour-pick tool; null while none exists.
extern ColorPickTool* theColorPickTool;
