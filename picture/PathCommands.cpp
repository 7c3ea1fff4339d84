// The path operations of a picture: the commands of the path menu and the
// path pop-up menu on the current path sheet, the path selection, the path
// sheet made raster, and the re-rendering after a path tool; with the path
// jobs.
#include "imagestore/PathSheet.h"
#include "imagestore/PoolBitmap.h"
#include "imagestore/SelectedArea.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"

// Edits to the paths of the current sheet share one route: a command that names a path checks it
// with sheetHolding, runPathCommand checks the sheet type, and changePaths wraps the edit in an
// undo change and redraws the sheet. The conversions to a selection or a raster sheet open and
// close their own change, and the jobs just forward to these commands. Redrawing after a tool may
// concern another sheet, so renderPathSheet makes that sheet current for the redraw and puts the
// previous one back, even on an exception.
int32_t Picture::renderPathSheet(Sheet& sheet) {
  Sheet* const before = exchangeCurrentSheet(&sheet);
  int32_t drawn = 0;
  try {
    drawn = redrawPathSheet(sheet);
  } catch (...) {
    exchangeCurrentSheet(before);
    throw;
  }
  exchangeCurrentSheet(before);
  return drawn;
}

// insertPathPoint later reads the point kept here, so the context must be set first; restore()
// resets it to null and -1.
void Picture::setPathContext(Path* path, int32_t anchor, const IPoint& point) {
  contextPath_ = path;
  contextAnchor_ = anchor;
  contextPoint_ = point;
}

PathSheet* Picture::sheetHolding(const Path* path) const {
  if (currentSheet()->getType() != kPathSheet) return nullptr;
  auto* sheet = static_cast<PathSheet*>(currentSheet());
  return path && sheet->paths().indexOf(path) >= 0 ? sheet : nullptr;
}

// openChange comes first so that the snapshot predates the edit. The redraw precedes the thumbnail
// and the refresh, which show its pixels. An IException skips closeChange, so a failed edit pushes
// no undo step here.
void Picture::changePaths(uint8_t kind, const std::function<void(PathSheet&)>& edit) {
  try {
    openChange(kind);
    auto& sheet = static_cast<PathSheet&>(*currentSheet());
    edit(sheet);
    redrawPathSheet(sheet);
    sheet.makeThumbnail();
    refreshAll(nullptr);
    setModified(true);
    closeChange();
  } catch (IException& error) {
    error.addLocation(
        ILOCATION("Picture", "Picture::changePaths(unsigned char,const std::function<void(PathSheet&)>&)"));
    // The snapshot holds the sheet with its paths and pixels from before.
    try {
      // A second failure while restoring is swallowed so that the first error still reaches the
      // user.
      restoreBackup();
    } catch (...) {
    }
    showProductMessage(error);
  }
}

// Capturing by reference is fine in the callers' lambdas, because changePaths runs the edit before
// it returns.
template <class Op>
void Picture::runPathCommand(Op op) {
  if (currentSheet()->getType() != kPathSheet) return;
  changePaths(targetKind(), op);
}

void Picture::connectPaths() {
  runPathCommand([](PathSheet& s) { s.paths().connectPaths(); });
}
void Picture::mergePathEnds() {
  runPathCommand([](PathSheet& s) { s.paths().connectPathsSmooth(); });
}
void Picture::joinPathEnds() {
  runPathCommand([](PathSheet& s) { s.paths().joinPathsAtPoint(); });
}
void Picture::splitPaths() {
  runPathCommand([](PathSheet& s) { s.paths().splitPaths(); });
}
void Picture::closePaths() {
  runPathCommand([](PathSheet& s) { s.paths().closePaths(); });
}
void Picture::convertPathPoints(int32_t smooth, bool all) {
  runPathCommand([&](PathSheet& s) { s.paths().smoothAnchors(smooth != 0, all); });
}

// Checking before runPathCommand means a stale path or bad index opens no change. With 4 anchors,
// 0 to 3 pass.
void Picture::deletePathPoint(Path* path, uint32_t anchor) {
  if (!sheetHolding(path) || anchor >= uint32_t(path->anchorCount())) return;
  runPathCommand([&](PathSheet&) { path->removeAnchor(anchor); });
}

void Picture::insertPathPoint(Path* path) {
  if (!sheetHolding(path)) return;
  runPathCommand([&](PathSheet&) { path->insertAnchorAt(contextPoint_); });
}

// The sign is tested before the cast, since -1 would turn into 4294967295.
void Picture::applyEndPointProp(Path* path, int32_t anchor, const AnchorRecord& values) {
  if (!sheetHolding(path) || anchor < 0 || uint32_t(anchor) >= path->recordCapacity()) return;
  runPathCommand([&](PathSheet&) { path->setAnchorRecord(uint32_t(anchor), values); });
}

void Picture::applyPathProp(Path* path, const Path& values) {
  if (!sheetHolding(path)) return;
  runPathCommand([&](PathSheet&) { path->takeDrawingValues(values); });
}

void Picture::pathToBack(Path* path) {
  if (!sheetHolding(path)) return;
  runPathCommand([&](PathSheet& s) { s.movePathToBack(path); });
}
void Picture::pathToFront(Path* path) {
  if (!sheetHolding(path)) return;
  runPathCommand([&](PathSheet& s) { s.movePathToFront(path); });
}
void Picture::pathBackward(Path* path) {
  if (!sheetHolding(path)) return;
  runPathCommand([&](PathSheet& s) { s.movePathBackward(path); });
}
void Picture::pathForward(Path* path) {
  if (!sheetHolding(path)) return;
  runPathCommand([&](PathSheet& s) { s.movePathForward(path); });
}

void Picture::pathToSelection() {
  if (currentSheet()->getType() != kPathSheet) return;
  const PathContainer& paths = static_cast<PathSheet&>(*currentSheet()).paths();
  // The new mask is complete before the old selection goes.
  PoolBitmap mask(size(), 0);
  IRectangle covered;
  const bool any = paths.pathToSel(size(), mask, covered);
  // This must precede dropSelection: targetKind and openChange both look at whether the old
  // selection still floats.
  openChange(targetKind());
  dropSelection();
  if (any) {
    selection()->select(mask, covered);
  } else {
    clearSelectionMask();
    selection()->setBounds(IRectangle());
  }
  // Set before the refresh, which picks the selection's thumbnail or the sheet's by this flag.
  setSelectionFloating(any);
  updateSelectionOutline();
  refreshAll(nullptr);
  setModified(true);
  closeChange();
}

void Picture::pathSheetToSheet(Sheet* pathSheet, bool replace) {
  if (!pathSheet || pathSheet->getType() != kPathSheet) return;
  getSheetIndex(pathSheet);  // a sheet of another picture raises here
  // Kind 1 makes undo restore the whole picture, needed because the sheet stack itself changes.
  openChange(1);
  if (Sheet* made = BasePicture::newSheet(pathSheet, kRasterSheet, 0)) {
    made->copyFrom(*pathSheet, IPoint());
    made->setPreserveTransparency(pathSheet->preservesTransparency());
    // Deleted last, as the copy and the transparency flag are read from it.
    if (replace) BasePicture::deleteSheet(pathSheet);
  }
  paintTarget()->makeThumbnail();
  notify(NotifySetupSheet);
  refreshAll(nullptr);
  setModified(true);
  closeChange();
}

void Picture::updatePathSheet(Sheet* pathSheet, const IRectangle& area) {
  if (!pathSheet || pathSheet->getType() != kPathSheet) return;
  if (renderPathSheet(*pathSheet)) {
    setDirtyRect(area);
    setDirty(true);
  }
  // Runs even when the redraw reports 0, so the display cache still follows the sheet.
  updateDisplay(area, nullptr);
}

// Jobs.

void ConvertPathPointJob::execute() { picture()->convertPathPoints(smooth_, all_); }
void SplitPathJob::execute() { picture()->splitPaths(); }
void ClosePathJob::execute() { picture()->closePaths(); }
void JoinPathEndsJob::execute() { picture()->joinPathEnds(); }
void MergePathEndsJob::execute() { picture()->mergePathEnds(); }
void ConnectPathJob::execute() { picture()->connectPaths(); }
