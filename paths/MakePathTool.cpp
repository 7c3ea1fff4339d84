#include "paths/MakePathTool.h"

#include "imagestore/PathSheet.h"
#include "picture/Picture.h"

MakePathTool::MakePathTool() : PathTool(kToolId, kPointerId), brush_("MakePath_BrushType", "MakePath_BrushIndex") {}

MakePathTool::~MakePathTool() { brush_.write(); }

int32_t MakePathTool::buttonUp(const FixedLocation& location, Picture& picture) {
  PathSheet* sheet = currentPathSheet(picture);
  // The sheet lost the path in progress (undo or redo restored a copy,
  // another path tool ended it, or another sheet is current): the click
  // is the first one of a new path.
  if (sheet && !sheet->currentPath()) startNewPath_ = true;
  const int32_t modifiers = location.flags;
  if (startNewPath_ && modifiers == FixedLocation::kCtrl) return 0;
  if (!sheet) return 0;
  const IPoint p(location.x, location.y);
  if (startNewPath_) beginToolPath(*sheet);
  sheet->addAnchor(p);
  if (modifiers == FixedLocation::kCtrl || modifiers == FixedLocation::kAlt) {
    sheet->endPath(true, modifiers == FixedLocation::kAlt);
    picture.setModified(true);
    picture.updatePathSheet(sheet, IRectangle(picture.size()));
    startNewPath_ = true;
    return 1;
  }
  markPathStep(picture, *sheet->currentPath());
  startNewPath_ = false;
  return 1;
}
