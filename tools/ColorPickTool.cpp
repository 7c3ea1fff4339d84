/*
 * Turns presses and drags into foreground colours: both go through pick, while release and repeat
 * do nothing, so the last colour picked stands.
 */
#include "tools/ColorPickTool.h"

#include "app/AppModel.h"
#include "picture/Picture.h"
#include "tools/ToolProp.h"

ColorPickTool* theColorPickTool = nullptr;

namespace {
struct ColorPickToolProp : ToolProp {
  ColorPickToolProp(IWindow* owner, Tool* tool) : ToolProp(ColorPickTool::kPanel, owner, tool) {}
};
}  // namespace

ColorPickTool::ColorPickTool() : Tool(kId, kPointer) { theColorPickTool = this; }

ColorPickTool::~ColorPickTool() {
  // A tool constructed later has taken the pointer over, and destroying the older one must not
  // clear it.
  if (theColorPickTool == this) theColorPickTool = nullptr;
}

void ColorPickTool::pick(const FixedLocation& location, Picture& picture) {
  if (picture.maskMode()) return;
  // The shift drops the 16 fraction bits and rounds down: 2.5 gives pixel 2, and -0.5 gives -1,
  // which the test below rejects, where rounding towards zero would pick column 0.
  const IPoint pixel(location.x >> 16, location.y >> 16);
  // The composite reads its sheets without a bounds test.
  if (!IRectangle(picture.size()).contains(pixel)) return;
  PixelColor colour;
  picture.getVisiblePixel(pixel, colour);
  if (theAppModel) theAppModel->setForeColor(colour);
}

int32_t ColorPickTool::buttonDown(const FixedLocation& location, Picture& picture) {
  pick(location, picture);
  return 0;
}

int32_t ColorPickTool::mouseMove(const FixedLocation& location, Picture& picture) {
  pick(location, picture);
  return 0;
}

int32_t ColorPickTool::buttonUp(const FixedLocation&, Picture&) { return 0; }

int32_t ColorPickTool::buttonRepeat(const FixedLocation&, Picture&) { return 0; }

void ColorPickTool::openToolProp(IWindow* owner, bool show) { openPanel<ColorPickToolProp>(owner, show); }
