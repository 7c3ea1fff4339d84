// The geometric transforms of a picture: affine rotation and scaling of
// everything, the sub-pixel move, the perspective view and the four-corner
// distortion of the floating selection; with their jobs.
#include <memory>
#include <utility>

#include "imagestore/Projection.h"
#include "imagestore/Resampling.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"

void Picture::exchangeContent(PictureContent& content) {
  DisplayPlanes planes(content.size);
  BasePicture::exchangeContent(content);
  takeDisplayPlanes(planes);
}

namespace {

// Runs one transform between "NotifyDisable" and "NotifyEnable" as one
// undo step with a whole-picture snapshot. A failure puts the picture back
// from the snapshot and is shown; the answer is then false.
template <class Change>
bool transformPicture(Picture& picture, const char* signature, bool resizes, Change&& change) {
  picture.notify(NotifyDisable);
  try {
    picture.openChange(1);
    change();
    picture.setDirtyRect(IRectangle(picture.size()));
    picture.setDirty(true);
    if (picture.isSelectionFloating()) picture.selection()->makeThumbnail();
    else picture.currentSheet()->makeThumbnail();
    picture.refreshAll(nullptr);
    if (resizes) picture.notify(NotifyChangeSize);
    picture.setModified(true);
    picture.closeChange();
    picture.notify(NotifyEnable);
    return true;
  } catch (IException& error) {
    error.addLocation(ILOCATION("Picture", signature));
    recoverFromFailure(picture, error);
    // The restore brings back the old flag; the failure still marks the picture.
    picture.setModified(true);
    return false;
  }
}

}  // namespace

bool Picture::affine(double angle, double scaleX, double scaleY, double offsetX, double offsetY) {
  constexpr const char* kSignature = "Picture::affine(double,double,double,double,double)";
  const AffineMapping mapping(size(), angle, scaleX, scaleY, offsetX, offsetY);
  // A result no picture can have is refused before anything changes.
  try {
    checkPictureSize(mapping.width(), mapping.height(), ILOCATION("Picture", kSignature));
    if (AffineMapping::isReduction(angle, scaleX, scaleY, offsetX, offsetY) &&
        !reductionSumsFit(scaleX, size().width(), size().height(), maxValue()))
      throwMessage<IAccessError>(31, ILOCATION("Picture", kSignature));
  } catch (const IException& error) {
    showProductMessage(error);
    return false;
  }
  return transformPicture(*this, kSignature, true, [&] {
    PictureContent content{ISize(mapping.width(), mapping.height()), {}, {}, nullptr, nullptr};
    const ISize& to = content.size;
    // Everything is built before anything is replaced.
    selection()->setBounds(IRectangle(to));
    content.selection.reset(selection()->affine(to, angle, scaleX, scaleY, offsetX, offsetY));
    content.selection->updateBounds();
    content.selection->makeEdgeMap();
    for (uint32_t i = 0; i < sheetCount(); ++i)
      content.sheets.emplace_back(getSheetAtIndex(i)->affine(to, angle, scaleX, scaleY, offsetX, offsetY));
    for (uint32_t i = 0; i < channelCount(); ++i)
      content.channels.emplace_back(getChannelAtIndex(i)->affine(to, angle, scaleX, scaleY, offsetX, offsetY));
    content.transformSource = std::make_unique<SelectedArea>(to, colorMode());
    exchangeContent(content);
    for (uint32_t i = 0; i < sheetCount(); ++i)
      if (Sheet* sheet = getSheetAtIndex(i); sheet->getType() == kPathSheet) renderPathSheet(*sheet);
  });
}

bool Picture::move(double dx, double dy) {
  return transformPicture(*this, "Picture::move(double,double)", false, [&] {
    if (isSelectionFloating()) {
      selection()->setBounds(IRectangle(size()));
      selection()->move(dx, dy);
      recalcSelectionBounds();
      updateSelectionOutline();
    }
    // A path sheet moves its paths, which are then drawn again.
    auto moveSheet = [&](Sheet& sheet) {
      sheet.move(dx, dy);
      if (sheet.getType() == kPathSheet) renderPathSheet(sheet);
    };
    if (isLinked(currentSheet())) {
      for (uint32_t i = sheetCount(); i-- > 0;)
        if (Sheet* sheet = getSheetAtIndex(i); isLinked(sheet)) moveSheet(*sheet);
    } else {
      moveSheet(*currentSheet());
    }
  });
}

void Picture::perspective(const std::array<double, 10>& p, bool smooth, int32_t) {
  if (currentSheet()->getType() != kRasterSheet) return;
  const IRectangle& b = selection()->bounds();
  const IPoint first(int32_t((b.minX() + b.maxX()) * 0.5), int32_t((b.minY() + b.maxY()) * 0.5));
  const IPoint origin =
      perspectiveOrigin(size(), perspectiveMode(), first, perspectivePoints()[0], perspectivePoints()[1]);
  std::unique_ptr<SelectedArea> viewed(
      selection()->parspect2(size(), p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], origin, smooth));
  viewed->setSourceSheet(currentSheet());
  viewed->makeEdgeMap();
  setSelection(viewed.release());
  paintTarget()->makeThumbnail();
}

void Picture::distortSelection() {
  setSelectionFloating(true);
  const IRectangle before = selection()->bounds();
  // Corners A (x0, y0), B (x1, y0), C (x0, y1), D (x1, y1).
  const IPoint* corner = transformCorners();
  std::unique_ptr<SelectedArea> distorted(
      selection()->transform(*transformSource(), corner[3], corner[1], corner[0], corner[2]));
  distorted->setSourceSheet(currentSheet());
  distorted->updateBounds();
  distorted->makeEdgeMap();
  setSelection(distorted.release());
  setDirtyRect(before | selection()->bounds());
  setDirty(true);
  selection()->makeThumbnail();
  refreshRect(dirtyRect(), nullptr);
  setModified(true);
}

// Jobs.

void MoveJob::execute() {
  if (!picture()->move(dx_, dy_)) setFailed();
}
void AffineJob::execute() {
  if (!picture()->affine(angle_, scaleX_, scaleY_, offsetX_, offsetY_)) setFailed();
}
void PerspectiveJob::executeOn() { picture()->perspective(parameters_, smooth_, mode_); }
