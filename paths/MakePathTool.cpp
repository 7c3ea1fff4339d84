#include "paths/MakePathTool.h"

#include "imagestore/PathSheet.h"
#include "picture/Picture.h"

namespace {
constexpr int32_t kCtrl = 2;
constexpr int32_t kAlt = 4;
}  // namespace

MakePathTool::MakePathTool() : PathTool(kToolId, kPointerId), brush_("MakePath_BrushType", "MakePath_BrushIndex") {}

MakePathTool::~MakePathTool() { brush_.write(); }

int32_t MakePathTool::buttonUp(const FixedLocation& location, Picture& picture) {
  PathSheet* sheet = currentPathSheet(picture);
  // The sheet lost the path in progress (undo or redo restored a copy,
  // another path tool ended it, or another sheet is current): the click
  // is the first one of a new path.
  if (sheet && !sheet->currentPath()) startNewPath_ = true;
  const int32_t modifiers = location.flags;
  if (startNewPath_ && modifiers == kCtrl) return 0;
  if (!sheet) return 0;
  const IPoint p(location.x, location.y);
  if (startNewPath_) beginToolPath(*sheet);
  sheet->addAnchor(p);
  if (modifiers == kCtrl || modifiers == kAlt) {
    sheet->endPath(true, modifiers == kAlt);
    picture.setModified(true);
    picture.updatePathSheet(sheet, IRectangle(picture.size()));
    startNewPath_ = true;
    return 1;
  }
  markPathStep(picture, *sheet->currentPath());
  startNewPath_ = false;
  return 1;
}
