/*
 * Copies the state of the picture, the global model and the current tool into a plain value that
 * later changes do not reach.
 */
#include "app/MenuTerms.h"

#include "app/AppModel.h"
#include "imagestore/Clipboard.h"
#include "picture/Picture.h"
#include "tools/Tool.h"

MenuTerms MenuTerms::of(const Picture& picture) {
  MenuTerms terms;
  terms.selection = picture.isSelectionFloating();
  terms.maskEdit = picture.maskMode();
  terms.transformPending = terms.selection && picture.transforming() != 0;
  // Without a model the flag stays false.
  terms.clipboardFull = theAppModel && theAppModel->clipboard().getKind() != Clipboard::empty;
  terms.pathTool = currentTool && currentTool->isPathTool();
  return terms;
}
