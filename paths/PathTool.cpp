/*
 * Keeps a drawing tool's own brush between runs and supplies the steps such tools share: finding
 * the path sheet, beginning a path with the current brush and colours, and marking the picture
 * dirty around the path. beginToolPath reads the brush set and not a PathToolBrush, so a tool that
 * wants its own brush in a new path has to call makeCurrent first.
 */
#include "paths/PathTool.h"

#include <exception>

#include "app/AppModel.h"
#include "imagestore/PathSheet.h"
#include "picture/Picture.h"
#include "tools/BrushContainer.h"
#include "tools/BrushWindow.h"

PathToolBrush::PathToolBrush(const char* typeKey, const char* indexKey) : typeKey_(typeKey), indexKey_(indexKey) {
  if (!theAppModel) return;
  IProfile settings = theAppModel->openSettings();
  int32_t storedType = 0, storedIndex = 0;
  if (settings.containsKeyName(typeKey_)) storedType = settings.integerWithKey(typeKey_);
  if (settings.containsKeyName(indexKey_)) storedIndex = settings.integerWithKey(indexKey_);
  // A stored pair the brush set cannot give would fail every stroke.
  if (storedType < hardRound || storedType > bitmapSet2 || storedIndex < 0 ||
      uint32_t(storedIndex) >= BrushContainer::indexRange(BrushType(storedType)))
    return;
  type = BrushType(storedType);
  index = uint32_t(storedIndex);
}

void PathToolBrush::write() const {
  if (!theAppModel) return;
  try {
    IProfile settings = theAppModel->openSettings();
    settings.addOrReplaceElementWithKey(typeKey_, int32_t(type));
    settings.addOrReplaceElementWithKey(indexKey_, int32_t(index));
  } catch (const IException&) {
    AppModel::noteDestructionFailure(std::current_exception());
  }
}

void PathToolBrush::makeCurrent() const {
  if (theBrushContainer) theBrushContainer->setCurrentBrush(type, index, false);
  if (theBrushWindow) theBrushWindow->refreshAll();
}

PathSheet* currentPathSheet(Picture& picture) {
  Sheet* sheet = picture.currentSheet();
  return sheet && sheet->getType() == kPathSheet ? static_cast<PathSheet*>(sheet) : nullptr;
}

void beginToolPath(PathSheet& sheet) {
  const BrushType type = theBrushContainer ? theBrushContainer->currentType() : hardRound;
  const uint32_t index = theBrushContainer ? theBrushContainer->currentIndex() : 0;
  if (theAppModel) {
    sheet.beginPath(type, int32_t(index), theAppModel->foreColor(), theAppModel->backColor(),
                    theAppModel->thirdColor());
  } else {
    sheet.beginPath(type, int32_t(index), PixelColor{0, 0, 0, 255}, PixelColor{255, 255, 255, 255},
                    PixelColor{255, 255, 255, 255});
  }
}

IRectangle pathStepRect(const Path& path) {
  const IRectangle& b = path.bounds;
  // Bounds are 16.16 fixed point. A path from x 688128 (10.5) to 1327104 (20.25) gives left 10 -
  // 16 = -6 and right 20 + 16 = 36.
  const int32_t left = b.minX() / 65536 - 16, bottom = b.minY() / 65536 - 16;
  const int32_t right = b.maxX() / 65536 + 16, top = b.maxY() / 65536 + 16;
  // Bounds have to be inverted by more than the two margins to end here: minimum 100 and maximum 0
  // give 84 and 16, while minimum 10 and maximum 0 still give -6 to 16.
  if (right < left || top < bottom) return IRectangle();
  return IRectangle(left, bottom, right, top);
}

void markPathStep(Picture& picture, const Path& path) {
  picture.setDirtyRect(pathStepRect(path));
  picture.setDirty(true);
}
