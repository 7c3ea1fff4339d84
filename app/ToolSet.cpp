/*
 * Supplies the tools as a vector of makers, so asking for the list constructs no tool. A tool
 * comes into being when its maker is called, belongs to the caller, and a second call of the same
 * maker gives a second, separate tool. The header only forward-declares the base class; the
 * concrete classes are included here because each lambda needs the complete type to build it and
 * to convert its pointer to the base.
 */
#include "app/ToolSet.h"

#include "paths/ArrowTool.h"
#include "paths/FreeHandPath.h"
#include "paths/MakePathTool.h"
#include "tools/AirBrushTool.h"
#include "tools/BlendTool.h"
#include "tools/BrushTool.h"
#include "tools/ColorPickTool.h"
#include "tools/DuplicateTool.h"
#include "tools/EraserTool.h"
#include "tools/FillTool.h"
#include "tools/GradationTool.h"
#include "tools/HandTool.h"
#include "tools/LineDrawTool.h"
#include "tools/MagicWindSelector.h"
#include "tools/PencilTool.h"
#include "tools/SelectTool.h"
#include "tools/SmudgeTool.h"
#include "tools/TextTool.h"
#include "tools/Tool.h"
#include "tools/TransformSelector.h"

// Position is what ties a maker to its tool: index 0 makes the brush, 8 the eraser and 24 the
// hand, so an entry inserted in the middle shifts all behind it. The vector is built afresh on
// each call. The conversion to a Tool pointer compiles only while the class derives publicly from
// Tool.
std::vector<ToolMaker> programTools() {
  // The list's order, by id: brush 6145, air brush 6147, pencil 6146,
  // line 6148, blend 6155, smudge 6156, duplicate 6159, fill 6157,
  // eraser 6149, colour pick 6150, rectangle and circle areas 6163 and
  // 6164, horizontal, rectangle and circle gradients 6160 to 6162,
  // rectangle, ellipse and free-hand selectors 6151 to 6153, magic wand
  // 6154, text 6158, transform selector 6165, arrow 6167, make-path 6166,
  // free-hand path 6170, hand 6168.
  return {
      [] { return std::make_unique<BrushTool>(); },
      [] { return std::make_unique<AirBrushTool>(); },
      [] { return std::make_unique<PencilTool>(); },
      [] { return std::make_unique<LineDrawTool>(); },
      [] { return std::make_unique<BlendTool>(); },
      [] { return std::make_unique<SmudgeTool>(); },
      [] { return std::make_unique<DuplicateTool>(); },
      [] { return std::make_unique<FillTool>(); },
      [] { return std::make_unique<EraserTool>(); },
      [] { return std::make_unique<ColorPickTool>(); },
      [] { return std::make_unique<RectArea>(); },
      [] { return std::make_unique<CircleArea>(); },
      [] { return std::make_unique<HorizontalGrad>(); },
      [] { return std::make_unique<RectGrad>(); },
      [] { return std::make_unique<CircleGrad>(); },
      [] { return std::make_unique<RectangleSelector>(); },
      [] { return std::make_unique<EllipseSelector>(); },
      [] { return std::make_unique<FreeHandSelector>(); },
      [] { return std::make_unique<MagicWindSelector>(); },
      [] { return std::make_unique<TextTool>(); },
      [] { return std::make_unique<TransformSelector>(); },
      [] { return std::make_unique<ArrowTool>(); },
      [] { return std::make_unique<MakePathTool>(); },
      [] { return std::make_unique<FreeHandPath>(); },
      [] { return std::make_unique<HandTool>(); },
  };
}
