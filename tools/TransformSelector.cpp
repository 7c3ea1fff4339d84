/*
 * Turns a press, moves and a release into a change of the corners the picture keeps. buttonDown
 * picks a corner, mouseMove shifts it step by step and redraws the frame, and buttonUp has the
 * picture distort the selection. dragCorner and dragPoint carry the drag from one call to the
 * next.
 */
#include "tools/TransformSelector.h"

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "paths/MarkerPolyline.h"
#include "picture/Picture.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/ui/IWindow.h"

TransformSelector::TransformSelector() : Selector(kId, kPointer) {}

void TransformSelector::activate() {
  if (theAppModel) theAppModel->setTransformMode(true);
}

void TransformSelector::deactivate() {
  if (theAppModel) theAppModel->setTransformMode(false);
}

void TransformSelector::openToolProp(IWindow* owner, bool show) { openPanel<TransformSelectorProp>(owner, show); }

bool TransformSelector::takesInput(const Picture& picture) {
  return picture.isSelectionFloating() && !picture.maskMode() && picture.transforming() != 0;
}

int32_t TransformSelector::buttonDown(const FixedLocation& location, Picture& picture) {
  if (!takesInput(picture)) return 0;
  const IPoint p = pixelOf(location);
  const IPoint* corner = picture.transformCorners();
  dragCorner = 0;
  for (const uint32_t index : {0u, 1u, 3u, 2u}) {
    const IPoint& c = corner[index];
    // The range is half open: for a corner at x = 100, pixels 96 to 104 hit and 105 misses. Where
    // corners lie so close that their ranges overlap, the first in the loop's order wins.
    if (c.x() - kBefore <= p.x() && p.x() < c.x() + kAfter && c.y() - kBefore <= p.y() && p.y() < c.y() + kAfter) {
      dragCorner = uint8_t(index + 1);
      // Starts from the corner, not from the pressed pixel, so the first move also makes up the
      // offset: corner at 100, press at 102, move to 103 gives a step of 3 and not 1.
      dragPoint = c;
      break;
    }
  }
  return 0;
}

int32_t TransformSelector::mouseMove(const FixedLocation& location, Picture& picture) {
  if (!takesInput(picture) || dragCorner == 0) return 0;
  const IPoint p = pixelOf(location);
  const IPoint step = p - dragPoint;
  dragPoint = p;
  const ImageFrame* frame = RubberBand::frame();
  // Without a window to draw on, the corner still moves, so the release distorts to the right
  // place.
  if (!frame || !IWindow::windowWithHandle(frame->imageWindowHandle())) {
    picture.moveTransformCorner(dragCorner - 1u, step);
    return 0;
  }
  // The frame drawn again where it is takes it away.
  IGraphicContext context(frame->imageWindowHandle());
  // Must come before the corner moves, since exclusive-or erases only when exactly the same points
  // are drawn again.
  drawSelectionFrame(context, picture, *frame);
  picture.moveTransformCorner(dragCorner - 1u, step);
  drawSelectionFrame(context, picture, *frame);
  return 0;
}

int32_t TransformSelector::buttonUp(const FixedLocation&, Picture& picture) {
  const bool dragging = dragCorner != 0;
  // Cleared before takesInput is asked, so the drag ends even when the picture no longer takes
  // input.
  dragCorner = 0;
  if (takesInput(picture) && dragging) picture.distortSelection();
  return 0;
}

void TransformSelector::drawSelectionFrame(IGraphicContext& context, const Picture& picture, const ImageFrame& frame) {
  const IPoint* corner = picture.transformCorners();
  IPointArray points;
  for (const uint32_t index : {0u, 1u, 3u, 2u, 0u}) points.push_back(frame.imageToWindow(corner[index]));
  const IGraphicContext::State saved = context.saveState();
  context.setPenWidth(1).setPenColor(IColor::white).setMixMode(IGraphicContext::exclusiveOr);
  context.drawPolyline(points);
  // P0 stands at both ends of the list to close the outline. One of the two goes before the
  // markers are drawn, as a second square on the same spot would cancel the first in exclusive-or.
  points.erase(points.begin());
  MarkerPolyline(points, MARKSYM_SQUARE).drawOn(context);
  context.restoreState(saved);
}

void TransformSelector::drawSelectionFrame(IGraphicContext& context, const Picture& picture) {
  if (const ImageFrame* frame = RubberBand::frame()) drawSelectionFrame(context, picture, *frame);
}

TransformSelectorProp::TransformSelectorProp(IWindow* owner, Tool* tool)
    : SelectorProp(kPanelId, owner, static_cast<Selector*>(tool)) {
  antiAliasBox.hide();
}
