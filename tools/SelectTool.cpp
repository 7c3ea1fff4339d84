/*
 * Turns mouse drags into changes of the picture's selection mask. A press and its moves only
 * record picture pixels and redraw the rubber band; the release does the work. It scan converts an
 * ellipse or lasso into bits, or takes the rectangle as it is, then goes through beginCombine,
 * combineBounds, the writing of the mask and finishCombine, in that order, because the bounds must
 * admit the new pixels before the outline is rebuilt from the result. The panels write their check
 * boxes straight into the tool's flags, which the next move or release reads.
 */
#include "tools/SelectTool.h"

#include <algorithm>
#include <cstdlib>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "imagestore/MemPS.h"
#include "picture/Picture.h"
#include "platform/base/IException.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/system/DosMemory.h"
#include "tools/ToolSettings.h"

namespace {

constexpr uint8_t kCovered = SelectedArea::kFullCoverage;

// The inner max keeps the upper limit at 0 for a size of 0, since std::clamp is undefined when its
// upper limit is below its lower one. With size 100, -5 gives 0 and 130 gives 99.
int32_t clampTo(int32_t value, int32_t size) { return std::clamp(value, 0, std::max(size - 1, 0)); }
IPoint clampInto(const IPoint& p, const ISize& size) {
  return IPoint(clampTo(p.x(), size.width()), clampTo(p.y(), size.height()));
}

// The pixels from a to b, both included, whichever way they lie.
IRectangle spanned(const IPoint& a, const IPoint& b) {
  // The + 1 turns the last included pixel into an excluded edge: 7 and 3 give 3 to 8, five pixels.
  // A single point gives a 1 x 1 rectangle, never an empty one.
  return IRectangle(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()) + 1,
                    std::max(a.y(), b.y()) + 1);
}

// The leftmost pixel is the highest bit of its byte: x = 10 lies in byte 1 under mask 0x20.
bool bitAt(const MonoBitmap& bits, int32_t x, int32_t y) {
  return (bits.bits()[std::size_t(y) * bits.stride() + (uint32_t(x) >> 3)] & (0x80u >> (x & 7))) != 0;
}

// The shape `draw` paints into a one-bit memory image of `area` (three
// times as large when sub-sampled), in white, filled with its outline; the
// context's origin is the picture's (scaled), so `draw` works in picture
// pixels or sub-pixels. Nothing is drawn for an empty area.
template <class Draw>
ShapeBits scanConvert(const IRectangle& area, bool subSampled, Draw draw) {
  ShapeBits shape{area, subSampled, nullptr};
  // Leaves `bits` null, which applyShape takes as nothing to do, and avoids making a memory image
  // without pixels.
  if (area.isEmpty()) return shape;
  const int32_t scale = subSampled ? 3 : 1;
  const ISize size(area.width() * scale, area.height() * scale);
  MemPS memory(size, MemPS::oneBit);
  IGraphicContext context(memory.hps());
  context.setPenColor(IColor::white).setFillColor(IColor::white).setDrawOperation(IGraphicContext::fillAndFrame);
  // Moves the area's corner to the image's origin. With minX 5 and scale 3, sub-pixel 15 lands in
  // column 0, so bit columns count from the area and not from the picture.
  context.setModelTransform(IGraphicTransform::translation(-area.minX() * scale, -area.minY() * scale));
  draw(context);
  shape.bits = std::make_unique<MonoBitmap>(size, 0);
  // The bits are copied out while the context and its memory image still exist; both go at the
  // return, and only the MonoBitmap leaves with the shape.
  shape.bits->queryBitmapBits(context, 0, size.height());
  return shape;
}

// Where a drag from `start` to `pixel` ends, and the far corner of its band
// in window points. With `even` the band is a square of the smaller extent
// in window points, and the end follows it in picture pixels.
struct DragEnd {
  IPoint end;
  IPoint corner;
};

DragEnd dragEnd(const IPoint& start, const IPoint& pixel, bool even) {
  const ImageFrame* frame = RubberBand::frame();
  // The extents are compared in window points, so the band looks even on the screen. Without a
  // frame the picture pixels stand in for them and the end is still worked out.
  const IPoint s = frame ? frame->imageToWindow(start) : start;
  const IPoint c = frame ? frame->imageToWindow(pixel) : pixel;
  if (!even) return DragEnd{pixel, c};
  const int32_t w = std::abs(c.x() - s.x()), h = std::abs(c.y() - s.y());
  const int32_t dx = pixel.x() - start.x(), dy = pixel.y() - start.y();
  // The narrower extent wins and the other axis follows it, keeping the drag's direction. At one
  // window point a pixel and with y growing the same way in both, a drag from (10, 10) to (30, 50)
  // has w = 20 and h = 40, so it ends at (30, 30).
  if (w < h) {
    if (c.y() <= s.y()) return DragEnd{IPoint(start.x() + dx, start.y() - std::abs(dx)), IPoint(c.x(), s.y() - w)};
    return DragEnd{IPoint(start.x() + dx, start.y() + std::abs(dx)), IPoint(c.x(), s.y() + w)};
  }
  // Here the height is the smaller extent or equal, so y is kept and x follows. In the same
  // setting, (10, 10) to (50, 30) has h = 20 and ends at (30, 30).
  if (c.x() <= s.x()) return DragEnd{IPoint(start.x() - std::abs(dy), start.y() + dy), IPoint(s.x() - h, c.y())};
  return DragEnd{IPoint(start.x() + std::abs(dy), start.y() + dy), IPoint(s.x() + h, c.y())};
}

// The rectangle or ellipse band of a drag from `start` to `pixel`; answers
// the drag's end.
IPoint showDragBand(RubberBand& band, RubberBand::Shape shape, const IPoint& start, const IPoint& pixel,
                    bool even) {
  const DragEnd drag = dragEnd(start, pixel, even);
  // Without an active frame only the drawing is skipped; the drag's end is answered all the same,
  // so the release still works.
  if (const ImageFrame* frame = RubberBand::frame()) band.show(shape, {frame->imageToWindow(start), drag.corner});
  return drag.end;
}

}  // namespace

// ---------------------------------------------------------------- rubber band

const ImageFrame* RubberBand::frame() { return theMainWindow ? theMainWindow->activeImageFrame() : nullptr; }

// On false `points` is left as it was, so a caller must test the answer before using it.
bool RubberBand::toWindow(const std::vector<IPoint>& pixels, IPointArray& points) {
  const ImageFrame* active = frame();
  if (!active) return false;
  points.clear();
  points.reserve(pixels.size());
  for (const IPoint& p : pixels) points.push_back(active->imageToWindow(p));
  return true;
}

void RubberBand::show(Shape shape, const IPointArray& points) {
  hide();
  const ImageFrame* active = frame();
  // The test for no points also protects draw, which takes the first and last of them.
  if (!active || points.empty()) return;
  // The handle, shape and points are kept so that hide repeats exactly the same drawing, on the
  // same window, even if another frame has become active since.
  window_ = active->imageWindowHandle();
  shape_ = shape;
  points_ = points;
  shown_ = true;
  draw();
}

void RubberBand::hide() {
  // A second hide must not draw: in exclusive-or it would bring the outline back.
  if (!shown_) return;
  shown_ = false;
  draw();
}

void RubberBand::draw() const {
  if (!IWindow::windowWithHandle(window_)) return;
  IGraphicContext context(window_);
  // Exclusive-or makes the second drawing undo the first, so pen, width and shape must be the same
  // for both. Only the frame is drawn, so the inside of the shape stays as it is.
  context.setPenColor(IColor::white)
      .setPenWidth(1)
      .setMixMode(IGraphicContext::exclusiveOr)
      .setDrawOperation(IGraphicContext::frame);
  if (shape_ == polyline) {
    context.drawPolyline(points_);
    return;
  }
  // The two corners may come in any order, as drags go in all directions; spanned sorts them.
  const IRectangle box = spanned(points_.front(), points_.back());
  if (shape_ == rectangle) context.drawRectangle(box);
  else context.drawEllipse(box);
}

// ---------------------------------------------------------------- selector

Selector::Combine Selector::combineOf(const FixedLocation& location) {
  // The flags are compared whole and not bit by bit: 3, both keys together, replaces.
  if (location.flags == 1) return Combine::add;
  if (location.flags == 2) return Combine::subtract;
  return Combine::replace;
}

IPoint Selector::pixelOf(const FixedLocation& location) { return IPoint(location.x >> 16, location.y >> 16); }

int32_t Selector::readSetting(const char* key, int32_t byDefault) { return ToolSettings().take(key, byDefault); }

void Selector::writeSetting(const char* key, int32_t value) {
  ToolSettings::writeAtExit([&](ToolSettings& settings) { settings.put(key, value); });
}

void Selector::beginCombine(Picture& picture, Combine combine) {
  if (combine != Combine::replace) return;
  // The old selection goes back into its sheet before its mask is cleared. Add and subtract need
  // that mask and so return above.
  picture.dropSelection();
  picture.clearSelectionMask();
}

void Selector::combineBounds(Picture& picture, Combine combine, const IPoint& lower, const IPoint& upper) {
  picture.setSelectionFloating(true);
  // Taking coverage away never reaches beyond the present bounds, so they need not grow.
  if (combine == Combine::subtract) return;
  if (combine == Combine::add) picture.extendSelectionRect(lower, upper);
  else picture.setSelectionBounds(lower, upper);
  IRectangle bounds;
  picture.getSelectionRect(bounds);
  // The corners passed in may lie outside the picture, as those of the ellipse's widened box can,
  // so the result is read back and cut.
  bounds = bounds & IRectangle(picture.size());
  picture.setSelectionBounds(bounds.minXMinY(), bounds.maxXMaxY());
}

void Selector::finishCombine(Picture& picture, Combine combine, const IRectangle& area) {
  if (combine == Combine::subtract) {
    SelectedArea& selection = *picture.selection();
    // updateBounds is called for its answer, whether anything is still covered. If so, the bounds
    // from before are put back, so a subtraction does not change them; if not, the selection ends.
    const IRectangle kept = selection.bounds();
    if (selection.updateBounds()) selection.setBounds(kept);
    else picture.setSelectionFloating(false);
  }
  picture.updateSelectionOutline();
  // Callers may pass a drag that runs past the picture's edge, so the area is cut here before the
  // refresh.
  picture.refreshRect(area & IRectangle(picture.size()), picture.currentSheet());
}

void Selector::applyShape(Picture& picture, const ShapeBits& shape, bool subtract) {
  // An empty area has no bits; a shape wholly outside the picture therefore leaves the mask alone.
  if (!shape.bits) return;
  const MonoBitmap& bits = *shape.bits;
  const IRectangle& area = shape.area;
  // The bits' columns and rows (from the area's corner) that lie on the
  // selection.
  IRectangle cells = area & IRectangle(picture.selection()->size());
  if (cells.isEmpty()) return;
  // From here cells count from the area's corner, as the bits do. An area from 10 to 30 on a
  // selection 25 wide gives columns 10 to 25, moved to 0 to 15; area.minX() is added back when the
  // mask is written.
  cells.moveBy(IPoint(-area.minX(), -area.minY()));
  // Hard-edged shapes hold only full coverage, so whole runs are written at once without reading
  // the old mask: 255 is already the larger value when adding, and 0 the least when subtracting.
  if (!shape.subSampled) {
    const uint8_t value = subtract ? 0 : kCovered;
    for (int32_t j = cells.minY(); j < cells.maxY(); ++j)
      forEachRun(bits, j, cells.minX(), cells.maxX() - 1, [&](int32_t first, int32_t last) {
        picture.setMaskLine(area.minX() + first, area.minX() + last, area.minY() + j, value);
      });
    return;
  }
  // The divisor must match the number of sub-pixels counted below, so that a fully covered block
  // gives exactly 255.
  const uint32_t samples = shape.centreCounts ? 9 : 8;
  for (int32_t j = cells.minY(); j < cells.maxY(); ++j)
    for (int32_t i = cells.minX(); i < cells.maxX(); ++i) {
      uint32_t k = 0;
      for (int32_t v = 0; v < 3; ++v)
        for (int32_t u = 0; u < 3; ++u)
          if ((u != 1 || v != 1 || shape.centreCounts) && bitAt(bits, 3 * i + u, 3 * j + v)) ++k;
      // The division rounds down: 4 of 8 samples give 127, and 1 gives 31. Only k = 0 gives 0, so
      // skipping it loses no faint edge.
      const uint32_t c = kCovered * k / samples;
      if (c == 0) continue;
      const IPoint p(area.minX() + i, area.minY() + j);
      const uint32_t m = picture.getMaskValue(p);
      // Both values are unsigned, so m is compared with c first; otherwise the difference would
      // wrap. With c = 127, an old 200 becomes 73 and an old 100 becomes 0 when subtracting; when
      // adding they become 200 and 127.
      picture.setMaskValue(p, uint8_t(subtract ? (m > c ? m - c : 0) : std::max(m, c)));
    }
}

// ---------------------------------------------------------------- panels

bool SelectorFlagHandler::selected(IControlEvent& event) {
  // False passes the event on, so several of these handlers can serve one panel, each with its own
  // box.
  if (event.controlId() != boxId_) return false;
  *flag_ = box_->isSelected() ? 1 : 0;
  return true;
}

// The handler keeps the address of the tool's field, so the tool must outlive the panel. The same
// holds for the two handlers below.
SelectorSelectHandler::SelectorSelectHandler(Selector* tool, const ICheckBox* box)
    : SelectorFlagHandler(SelectorProp::kAntiAliasId, box, &tool->antiAlias) {}

RectangleSelectHandler::RectangleSelectHandler(RectangleSelector* tool, const ICheckBox* box)
    : SelectorFlagHandler(RectangleSelectorProp::kSquareId, box, &tool->square) {}

EllipseSelectHandler::EllipseSelectHandler(EllipseSelector* tool, const ICheckBox* box)
    : SelectorFlagHandler(EllipseSelectorProp::kCircleId, box, &tool->circle) {}

IString SelectorProp::resourceText(uint32_t id) { return theAppModel ? theAppModel->loadString(id) : IString(); }

SelectorProp::SelectorProp(uint32_t panelId, IWindow* owner, Selector* selector)
    : ToolProp(panelId, owner, selector),
      antiAliasBox(kAntiAliasId, client, client, IRectangle(10, 10, 170, 30)),
      selectHandler_(selector, &antiAliasBox) {
  antiAliasBox.setText(resourceText(kAntiAliasText));
  // The box takes the tool's state before the handler is attached, so setting up the panel does
  // not run through the handler.
  antiAliasBox.select(selector->antiAlias != 0);
  selectHandler_.handleEventsFor(&antiAliasBox);
}

// Detaches in the destructor's body, while box and handler both still exist; the members are
// destroyed after it, the handler before the box.
SelectorProp::~SelectorProp() { selectHandler_.stopHandlingEventsFor(&antiAliasBox); }

// The casts are unchecked: the tool passed in must be a RectangleSelector.
RectangleSelectorProp::RectangleSelectorProp(IWindow* owner, Tool* tool)
    : SelectorProp(kPanelId, owner, static_cast<Selector*>(tool)),
      squareBox(kSquareId, client, client, IRectangle(10, 40, 170, 60)),
      squareHandler_(static_cast<RectangleSelector*>(tool), &squareBox) {
  // The base has already made the box and attached its handler, so it is hidden here rather than
  // left out.
  antiAliasBox.hide();
  squareBox.setText(resourceText(kSquareId));
  squareBox.select(static_cast<RectangleSelector*>(tool)->square != 0);
  squareHandler_.handleEventsFor(&squareBox);
}

RectangleSelectorProp::~RectangleSelectorProp() { squareHandler_.stopHandlingEventsFor(&squareBox); }

EllipseSelectorProp::EllipseSelectorProp(IWindow* owner, Tool* tool)
    : SelectorProp(kPanelId, owner, static_cast<Selector*>(tool)),
      circleBox(kCircleId, client, client, IRectangle(10, 80, 170, 100)),
      circleHandler_(static_cast<EllipseSelector*>(tool), &circleBox) {
  // The box's control id also serves as the id of its text; the anti-alias box has a separate one.
  circleBox.setText(resourceText(kCircleId));
  circleBox.select(static_cast<EllipseSelector*>(tool)->circle != 0);
  circleHandler_.handleEventsFor(&circleBox);
}

EllipseSelectorProp::~EllipseSelectorProp() { circleHandler_.stopHandlingEventsFor(&circleBox); }

FreeHandSelectorProp::FreeHandSelectorProp(IWindow* owner, Tool* tool)
    : SelectorProp(kPanelId, owner, static_cast<Selector*>(tool)) {}

// ---------------------------------------------------------------- boxes

int32_t BoxSelector::buttonDown(const FixedLocation& location, Picture& picture) {
  if (picture.maskMode()) return 0;
  // Both ends start at the press, so a release without a move finds end equal to start, which
  // beginRelease takes as a click.
  start = end = pixelOf(location);
  end = showDragBand(band_, shape_, start, end, false);
  return 0;
}

int32_t BoxSelector::mouseMove(const FixedLocation& location, Picture& picture) {
  if (picture.maskMode()) return 0;
  // `end` is the evened end and not the pointer's pixel, so the shape made at the release matches
  // the last band shown.
  end = showDragBand(band_, shape_, start, pixelOf(location), even());
  return 0;
}

bool BoxSelector::beginRelease(const FixedLocation& location, Picture& picture, Combine& combine,
                               IRectangle& dragged) {
  // The band goes first, while the pixels under it are still those it was drawn over; a refresh in
  // between would make the second drawing leave an outline.
  band_.hide();
  // Only this copy is clamped. `end` keeps its place outside the picture, which the ellipse needs
  // for its true form.
  const IPoint e = clampInto(end, picture.size());
  combine = combineOf(location);
  beginCombine(picture, combine);
  // beginCombine has already dropped the old selection and cleared the mask, so the click only has
  // to end it. The whole picture is refreshed, as the old selection may have been anywhere. With
  // add or subtract, a click goes on as a shape one pixel in size.
  if (combine == Combine::replace && e == start) {
    picture.setSelectionFloating(false);
    picture.refreshAll(picture.currentSheet());
    return false;
  }
  dragged = spanned(start, e);
  return true;
}

// ---------------------------------------------------------------- rectangle

RectangleSelector::RectangleSelector() : BoxSelector(kId, kPointer, RubberBand::rectangle) { square = readSetting("Rectangle_Squre", 0); }

RectangleSelector::~RectangleSelector() { writeSetting("Rectangle_Squre", square); }

void RectangleSelector::openToolProp(IWindow* owner, bool show) { openPanel<RectangleSelectorProp>(owner, show); }

int32_t RectangleSelector::buttonUp(const FixedLocation& location, Picture& picture) {
  if (picture.maskMode()) return 0;
  Combine combine = Combine::replace;
  IRectangle area;
  if (!beginRelease(location, picture, combine, area)) return 0;
  combineBounds(picture, combine, area.minXMinY(), area.maxXMaxY());
  // beginRelease clamps the end but not the start, so a press outside the picture still has to be
  // cut here.
  const IRectangle inside = area & IRectangle(picture.size());
  const uint8_t value = combine == Combine::subtract ? 0 : kCovered;
  // setMaskLine takes its last column included, hence the - 1. An empty `inside` has no rows to
  // write.
  for (int32_t y = inside.minY(); y < inside.maxY(); ++y) picture.setMaskLine(inside.minX(), inside.maxX() - 1, y, value);
  finishCombine(picture, combine, spanned(start, end));
  return 0;
}

// ---------------------------------------------------------------- ellipse

EllipseSelector::EllipseSelector() : BoxSelector(kId, kPointer, RubberBand::ellipse) { circle = readSetting("Ellipse_Circle", 0); }

EllipseSelector::~EllipseSelector() { writeSetting("Ellipse_Circle", circle); }

void EllipseSelector::openToolProp(IWindow* owner, bool show) { openPanel<EllipseSelectorProp>(owner, show); }

ShapeBits EllipseSelector::shape(const Picture& picture, bool subSampled) const {
  try {
    const IRectangle box = spanned(start, end);
    // Only the image is cut to the picture; the ellipse is drawn from its whole box, so a drag
    // past the edge gives a cut ellipse and not a squeezed one. Sub-sampled, a box of pixels 0 to
    // 3 becomes 1 to 11 with 11 excluded: sub-pixel 1 is the centre of pixel 0, and 10 that of
    // pixel 3.
    return scanConvert(box & IRectangle(picture.size()), subSampled, [&](IGraphicContext& context) {
      // The corners are pixels, included; sub-sampled, each lies on the
      // centre of its 3 x 3 block.
      if (subSampled)
        context.drawEllipse(IRectangle(3 * box.minX() + 1, 3 * box.minY() + 1, 3 * box.maxX() - 1, 3 * box.maxY() - 1));
      else
        context.drawEllipse(box);
    });
  } catch (IException& e) {
    e.addLocation(ILOCATION("SelectTool", "EllipseSelector::shape(const Picture&,bool) const"));
    throw;
  }
}

// Writes the mask only; the bounds must already admit the shape, and the outline and refresh are
// left to the caller. The anti-aliased form and the lasso's pair work the same way.
void EllipseSelector::makeSelect(Picture& picture, bool subtract) {
  applyShape(picture, shape(picture, false), subtract);
}

void EllipseSelector::makeSelectWithAntialiased(Picture& picture, bool subtract) {
  applyShape(picture, shape(picture, true), subtract);
}

int32_t EllipseSelector::buttonUp(const FixedLocation& location, Picture& picture) {
  if (picture.maskMode()) return 0;
  // Made before beginRelease touches the selection, because it can raise. It is made for a plain
  // click as well, and then thrown away.
  const ShapeBits bits = shape(picture, antiAlias != 0);
  Combine combine = Combine::replace;
  IRectangle area;
  if (!beginRelease(location, picture, combine, area)) return 0;
  // One pixel wider on every side than the rectangle's.
  area.expandBy(1);
  combineBounds(picture, combine, area.minXMinY(), area.maxXMaxY());
  applyShape(picture, bits, combine == Combine::subtract);
  finishCombine(picture, combine, spanned(start, end));
  return 0;
}

// ---------------------------------------------------------------- free hand

FreeHandSelector::FreeHandSelector() : Selector(kId, kPointer) { antiAlias = readSetting("FreeHand_AntiAlias", 1); }

FreeHandSelector::~FreeHandSelector() { writeSetting("FreeHand_AntiAlias", antiAlias); }

void FreeHandSelector::openToolProp(IWindow* owner, bool show) { openPanel<FreeHandSelectorProp>(owner, show); }

void FreeHandSelector::showLasso() {
  // The whole lasso is converted anew each time, so the band follows the frame's present mapping
  // from picture to window.
  IPointArray window;
  if (RubberBand::toWindow(*points, window)) band_.show(RubberBand::polyline, window);
}

void FreeHandSelector::closeLasso() {
  band_.hide();
  // The null pointer is what marks the lasso as closed, so the next press can open a new one.
  points.reset();
  returnFreeHeap();
}

int32_t FreeHandSelector::buttonDown(const FixedLocation& location, Picture& picture) {
  // A press while a lasso is open, after a release with Alt, must not replace its points or its
  // start.
  if (picture.maskMode() || points) return 0;
  const IPoint pixel = pixelOf(location);
  points = std::make_unique<std::vector<IPoint>>(1, pixel);
  start = pixel;
  const IPoint inside = clampInto(pixel, picture.size());
  // The box begins as this one pixel with both corners included, so addVertex only ever widens it.
  x0 = x1 = inside.x();
  y0 = y1 = inside.y();
  return 0;
}

void FreeHandSelector::addVertex(const FixedLocation& location, const Picture& picture) {
  const IPoint pixel = pixelOf(location);
  const IPoint inside = clampInto(pixel, picture.size());
  x0 = std::min(x0, inside.x());
  y0 = std::min(y0, inside.y());
  x1 = std::max(x1, inside.x());
  y1 = std::max(y1, inside.y());
  // The polygon keeps the unclamped pixel, so edges that cross the picture's border keep their
  // slope. In a picture 100 wide, x = 130 stays 130 here while x1 becomes 99.
  points->push_back(pixel);
  showLasso();
}

int32_t FreeHandSelector::mouseMove(const FixedLocation& location, Picture& picture) {
  // Moves with Alt held add nothing, so the release with Alt places a single vertex at the end of
  // a straight edge.
  if (picture.maskMode() || !points || (location.flags & 4)) return 0;
  addVertex(location, picture);
  return 0;
}

ShapeBits FreeHandSelector::shape(const Picture& picture, bool subSampled) const {
  try {
    const IRectangle box(x0, y0, x1 + 1, y1 + 1);
    return scanConvert(box & IRectangle(picture.size()), subSampled, [&](IGraphicContext& context) {
      // A copy is scaled, so the lasso's own points stay in picture pixels. Pixel 5 becomes
      // sub-pixel 16, the centre of its block 15 to 17.
      IPointArray polygon(*points);
      if (subSampled)
        for (IPoint& p : polygon) p = IPoint(3 * p.x() + 1, 3 * p.y() + 1);
      context.drawPolygon(polygon, IGraphicContext::winding);
    });
  } catch (IException& e) {
    e.addLocation(ILOCATION("SelectTool", "FreeHandSelector::shape(const Picture&,bool) const"));
    throw;
  }
}

void FreeHandSelector::makeSelect(Picture& picture, bool subtract) {
  applyShape(picture, shape(picture, false), subtract);
}

void FreeHandSelector::makeSelectWithAntialiased(Picture& picture, bool subtract) {
  applyShape(picture, shape(picture, true), subtract);
}

int32_t FreeHandSelector::buttonUp(const FixedLocation& location, Picture& picture) {
  if (picture.maskMode() || !points) return 0;
  if (location.flags & 4) {
    addVertex(location, picture);
    return 0;
  }
  // The release pixel and then the first close the lasso.
  addVertex(location, picture);
  // The first point is added by hand and needs no box update, as the press already put it into the
  // box.
  points->push_back(start);
  showLasso();
  ShapeBits bits;
  try {
    bits = shape(picture, antiAlias != 0);
  } catch (...) {
    // Without this the points would stay, and the next press would be ignored as if the lasso were
    // still open. The selection has not been touched yet.
    closeLasso();
    throw;
  }
  const Combine combine = combineOf(location);
  beginCombine(picture, combine);
  // The box's corners are included pixels while combineBounds excludes the upper one, hence the +
  // 1.
  combineBounds(picture, combine, IPoint(x0, y0), IPoint(x1 + 1, y1 + 1));
  applyShape(picture, bits, combine == Combine::subtract);
  // Taken away before finishCombine refreshes the pixels under the band; the hide in closeLasso
  // then finds nothing shown and does nothing.
  band_.hide();
  finishCombine(picture, combine, IRectangle(x0, y0, x1 + 1, y1 + 1));
  closeLasso();
  return 0;
}
