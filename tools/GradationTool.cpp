/*
 * Turns a drag into two picture points and paints the picture from them on a separate thread. On
 * the main thread the mouse handlers erase and redraw the band through rubberBand, which each tool
 * forwards to drawFigure with its own figure; drawFigure leaves the points in x0 .. y1.
 * startRender copies these with the options and colours into a GradationRender, and render calls
 * the painting that the tool's constructor chose. rendering_ and target are the state shared
 * between starting, stopping and ending a render, so the order in which they change matters.
 */
#include "tools/GradationTool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/gfx/IGraphicContext.h"
#include "tools/GradationProp.h"
#include "tools/ToolSettings.h"

namespace {

constexpr uint32_t kPointer = 6400;

using Setting = GradationTool::Setting;
// A null field stands for drawType, which is a uint8_t and cannot be reached through a pointer to
// an int32_t member.
constexpr std::array<Setting, 3> kHorizontalGradKeys{{
    {"HorizontalGrad_AntiAlias", &GradationTool::antiAlias, 1},
    {"HorizontalGrad_FillOutRange", &GradationTool::fillOutRange, 0},
    {"HorizontalGrad_DrawType", nullptr, 0},
}};
constexpr std::array<Setting, 4> kRectGradKeys{{
    {"RectGrad_FillOutRange", &GradationTool::fillOutRange, 0},
    {"RectGrad_DrawType", nullptr, 0},
    {"RectGrad_OutLine", &GradationTool::outLine, 0},
    {"RectGrad_OutLineWidth", &GradationTool::outLineWidth, 3},
}};
constexpr std::array<Setting, 5> kCircleGradKeys{{
    {"CircleGrad_AntiAlias", &GradationTool::antiAlias, 1},
    {"CircleGrad_FillOutRange", &GradationTool::fillOutRange, 0},
    {"CircleGrad_DrawType", nullptr, 0},
    {"CircleGrad_OutLine", &GradationTool::outLine, 0},
    {"CircleGrad_OutLineWidth", &GradationTool::outLineWidth, 3},
}};
// With no stored values the outline is on, 3 wide, and the fill is off.
constexpr std::array<Setting, 4> kRectAreaKeys{{
    {"RectArea_DrawType", nullptr, 0},
    {"RectArea_Fill", &GradationTool::fill, 0},
    {"RectArea_OutLine", &GradationTool::outLine, 1},
    {"RectArea_OutLineWidth", &GradationTool::outLineWidth, 3},
}};
constexpr std::array<Setting, 5> kCircleAreaKeys{{
    {"CircleArea_AntiAlias", &GradationTool::antiAlias, 1},
    {"CircleArea_Fill", &GradationTool::fill, 0},
    {"CircleArea_DrawType", nullptr, 0},
    {"CircleArea_OutLine", &GradationTool::outLine, 1},
    {"CircleArea_OutLineWidth", &GradationTool::outLineWidth, 3},
}};

// The whole pixel of a location, rounded towards minus infinity.
IPoint pixelOf(const FixedLocation& location) { return IPoint(location.x >> 16, location.y >> 16); }

int32_t signOf(int32_t v) { return (v > 0) - (v < 0); }

// The end of a line from s to e snapped to the nearest multiple of 45
// degrees; the limits are the odd multiples of pi / 8.
IPoint snappedLine(const IPoint& s, const IPoint& e) {
  const int32_t dx = e.x() - s.x(), dy = e.y() - s.y();
  const double t = dx == 0 && dy == 0 ? 0 : std::atan2(double(dy), double(dx));
  constexpr double k1 = 0.39269908125, k3 = 1.17809724375, k5 = 1.96349540625, k7 = 2.74889356875;
  // atan2 jumps from pi to -pi on the left, so that direction needs two tests joined by "or". From
  // (0, 0), an end at (10, 3) has an angle of about 0.29, below k1, and becomes (10, 0).
  if ((t >= -k1 && t < k1) || t >= k7 || t < -k7) return IPoint(e.x(), s.y());
  if ((t >= k3 && t < k5) || (t >= -k5 && t < -k3)) return IPoint(s.x(), e.y());
  // The shorter leg sets the diagonal's length: from (0, 0), an end at (10, 7) becomes (7, 7).
  const int32_t d = std::min(std::abs(dx), std::abs(dy));
  if (t >= k1 && t < k3) return IPoint(s.x() + d, s.y() + d);
  if (t >= k5 && t < k7) return IPoint(s.x() - d, s.y() + d);
  if (t >= -k7 && t < -k5) return IPoint(s.x() - d, s.y() - d);
  return IPoint(s.x() + d, s.y() - d);
}

// The far corner of the square with s as one corner, towards e.
IPoint snappedSquare(const IPoint& s, const IPoint& e) {
  // From (10, 10) towards (14, 3), d is 4 and the corner is (14, 6). When either difference is 0
  // the square shrinks to s.
  const int32_t dx = e.x() - s.x(), dy = e.y() - s.y(), d = std::min(std::abs(dx), std::abs(dy));
  return IPoint(s.x() + signOf(dx) * d, s.y() + signOf(dy) * d);
}

IPoint mirrored(const IPoint& centre, const IPoint& p) {
  return IPoint(2 * centre.x() - p.x(), 2 * centre.y() - p.y());
}

// Both corners included.
IRectangle spanned(const IPoint& a, const IPoint& b) {
  return IRectangle(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()) + 1,
                    std::max(a.y(), b.y()) + 1);
}

}  // namespace

// The span is kept and read again in the destructor, so the settings array must outlive the tool;
// the key tables here are static.
GradationTool::GradationTool(uint32_t id, uint32_t panel, GradationRender::Operation operation,
                             std::span<const Setting> settings)
    : Tool(id, kPointer), panelId(panel), operation_(operation), settings_(settings) {
  if (settings_.empty()) return;
  ToolSettings file;
  for (const Setting& s : settings_) {
    if (s.field) this->*s.field = file.take(s.key, s.fallback);
    else drawType = uint8_t(file.take(s.key, int8_t(s.fallback)));
  }
}

GradationTool::~GradationTool() {
  if (!settings_.empty()) {
    // A drawType of 200 is written as -56, and the constructor's cast to uint8_t turns that back
    // into 200.
    ToolSettings::writeAtExit([this](ToolSettings& file) {
      for (const Setting& s : settings_) file.put(s.key, s.field ? this->*s.field : int8_t(drawType));
    });
  }
  stopRender();
}

// The two bits change places: flags 1 gives mode 2, and flags 2 gives mode 1.
uint8_t GradationTool::modeOf(const FixedLocation& location) {
  return uint8_t(((location.flags & 2) ? 1 : 0) | ((location.flags & 1) ? 2 : 0));
}

void GradationTool::openToolProp(IWindow* owner, bool show) {
  if (!prop) prop = new GradationProp(panelId, owner, this);
  showToolProp(show);
}

int32_t GradationTool::buttonDown(const FixedLocation& location, Picture& picture) {
  if (picture.maskMode()) return 0;
  modifierMode = modeOf(location);
  startLocation = location;
  firstMove = true;
  return 0;
}

int32_t GradationTool::mouseMove(const FixedLocation& location, Picture& picture) {
  if (picture.maskMode()) return 0;
  // Erasing repeats the last drawing exactly, so it must come before modifierMode and endLocation
  // take their new values. After the press there is nothing to erase, and drawing would leave a
  // stray band.
  if (firstMove) firstMove = false;
  else rubberBand(picture, startLocation, endLocation, modifierMode);
  modifierMode = modeOf(location);
  rubberBand(picture, startLocation, location, modifierMode);
  endLocation = location;
  return 0;
}

int32_t GradationTool::buttonUp(const FixedLocation&, Picture& picture) {
  if (picture.maskMode()) return 0;
  // Erasing also computes the geometry again from the last move, so the release's own location and
  // modifiers have no effect.
  if (firstMove) firstMove = false;
  else rubberBand(picture, startLocation, endLocation, modifierMode);
  startRender(picture);
  return 0;
}

void GradationTool::drawFigure(Figure figure, const FixedLocation& start, const FixedLocation& end, uint8_t mode) {
  const IPoint s = pixelOf(start), e = pixelOf(end);
  IPoint g1 = e;
  // Snapping comes before mirroring, so that a centred figure is snapped too. With mode 3, a press
  // at (10, 10) and the pointer at (14, 3), g1 is (14, 6) and g0 is (6, 14).
  if (mode & 2) g1 = figure == Figure::line ? snappedLine(s, e) : snappedSquare(s, e);
  const IPoint g0 = (mode & 1) ? mirrored(s, g1) : s;
  x0 = g0.x();
  y0 = g0.y();
  x1 = g1.x();
  y1 = g1.y();

  ImageFrame* frame = theMainWindow ? theMainWindow->activeImageFrame() : nullptr;
  if (!frame) return;
  IGraphicContext context(frame->imageWindowHandle());
  context.setPenColor(IColor(255, 255, 255))
      .setPenWidth(1)
      .setMixMode(IGraphicContext::exclusiveOr)
      .setDrawOperation(IGraphicContext::frame);
  const IPoint a = frame->imageToWindow(g0), b = frame->imageToWindow(g1);
  switch (figure) {
    case Figure::line:
      context.drawLine(a, b);
      break;
    case Figure::box:
      context.drawRectangle(spanned(a, b));
      break;
    case Figure::ellipse:
      context.drawEllipse(spanned(a, b));
      break;
  }
}

GradationRender GradationTool::renderInput(const Picture& picture) const {
  GradationRender input;
  input.x0 = x0;
  input.y0 = y0;
  input.x1 = x1;
  input.y1 = y1;
  input.strength = picture.maxValue();
  if (theAppModel) {
    input.fore = theAppModel->foreColor();
    input.back = theAppModel->backColor();
    input.third = theAppModel->thirdColor();
  }
  input.fore.alpha = input.back.alpha = input.third.alpha = input.strength;
  input.drawType = drawType;
  input.antiAlias = antiAlias != 0;
  input.fillOutRange = fillOutRange != 0;
  input.outLine = outLine != 0;
  input.fill = fill != 0;
  input.outLineWidth = outLineWidth;
  return input;
}

// target is used only while the flag is set, as the picture may be gone afterwards. The join is
// needed even after a finished render: assigning to or destroying a joinable std::thread ends the
// program.
void GradationTool::stopRender() {
  // While the flag is set the render's picture waits for it before it goes.
  if (isRendering()) target->stopRender();
  // The render has let its picture go; at most its return is left.
  if (renderThread_.joinable()) renderThread_.join();
}

void GradationTool::startRender(Picture& picture) {
  // Must run before target changes, because it stops the earlier render through the old target.
  stopRender();
  target = &picture;
  const GradationRender input = renderInput(picture);
  picture.renderStarted();
  // Relaxed is enough, since starting the thread already orders this store before everything the
  // thread does.
  rendering_.store(true, std::memory_order_relaxed);
  try {
    renderThread_ = std::thread([this, &picture, input] { render(picture, input); });
  } catch (const std::system_error& error) {
    // No render will run to clear the flag or to call renderEnded, so both are done here;
    // otherwise isRendering would stay true.
    rendering_.store(false, std::memory_order_relaxed);
    picture.renderEnded();
    IAccessError failure(error.what(), uint32_t(error.code().value()), IException::recoverable);
    failure.addLocation(ILOCATION("GradationTool", "GradationTool::startRender(Picture&)"));
    throw failure;
  }
}

void GradationTool::render(Picture& picture, GradationRender input) {
  const GradationRender::Operation paint = operation_;
  runToolWorker(picture, ILOCATION("GradationTool", "GradationTool::render()"), [&picture, &input, paint] {
    picture.notify(NotifyDisable);
    if ((input.*paint)(picture)) {
      picture.refreshAll(nullptr);
      picture.notify(NotifyEnable);
    }
  });
  // Clearing the flag after renderEnded would let stopRender reach a destroyed picture through
  // target. The release pairs with the acquire in isRendering, so a thread that sees false also
  // sees the render's writes.
  rendering_.store(false, std::memory_order_release);
  // The picture may go from here on.
  picture.renderEnded();
}

HorizontalGrad::HorizontalGrad() : GradationTool(kId, kPanelId, &GradationRender::linear, kHorizontalGradKeys) {}

void HorizontalGrad::rubberBand(Picture&, const FixedLocation& start, const FixedLocation& end, uint8_t mode) {
  drawFigure(Figure::line, start, end, mode);
}

RectGrad::RectGrad() : GradationTool(kId, kPanelId, &GradationRender::rectangular, kRectGradKeys) {
  antiAlias = 0;
}

void RectGrad::rubberBand(Picture&, const FixedLocation& start, const FixedLocation& end, uint8_t mode) {
  drawFigure(Figure::box, start, end, mode);
}

CircleGrad::CircleGrad() : GradationTool(kId, kPanelId, &GradationRender::elliptical, kCircleGradKeys) {}

void CircleGrad::rubberBand(Picture&, const FixedLocation& start, const FixedLocation& end, uint8_t mode) {
  drawFigure(Figure::ellipse, start, end, mode);
}

// Uses the constructor inherited from GradationTool, so RectGrad's own keys are neither read nor
// written for this tool.
RectArea::RectArea() : RectGrad(kId, kPanelId, &GradationRender::rectangle, kRectAreaKeys) { antiAlias = 0; }

CircleArea::CircleArea() : CircleGrad(kId, kPanelId, &GradationRender::ellipse, kCircleAreaKeys) {}
