/*
 * A stroke becomes a path whose points are samples of the pointer, thinned by time and by
 * distance. The press starts the path and remembers it with its sheet; moves and the release go on
 * only while strokeSheet finds both still current. The panel's slider writes the tool's
 * drawInterval, which is copied into the path at the press, so a change made there applies to the
 * next stroke.
 */
#include "paths/FreeHandPath.h"

#include <cmath>

#include "app/AppModel.h"
#include "imagestore/PathSheet.h"
#include "picture/Picture.h"
#include "platform/base/Clock.h"

// ---------------------------------------------------------------- panel

bool FreeHandPathEditHandler::edit(IControlEvent& event) {
  return guardHandler("FreeHandPathEditHandler::edit(IControlEvent&)", true,
                      [&] { return panel_->sliderChanged(event); });
}

bool FreeHandPathSliderArmHandler::moving(IControlEvent& event) {
  return guardHandler("FreeHandPathSliderArmHandler::moving(IControlEvent&)", true,
                      [&] { return panel_->sliderMoving(event); });
}

FreeHandPathProp::FreeHandPathProp(IWindow* owner, Tool* tool)
    : PathToolProp(kPanelId, owner, tool),
      label(kLabelId, client, client, IRectangle(IPoint(10, 64), ISize(60, 30))),
      slider(kSliderId, client, client, IRectangle(IPoint(80, 60), ISize(160, 30)), 11, 10),
      value(kValueId, client, client, IRectangle(IPoint(240, 64), ISize(30, 30))),
      editHandler_(this),
      armHandler_(this) {
  label.setText(theAppModel ? theAppModel->loadString(kLabelId) : IString());
  slider.setBackgroundColor(IColor(204, 204, 204));
  const int32_t interval = owningTool().drawInterval;
  // The arm and the text are set before the handlers are attached, so this setup does not run
  // through takeInterval.
  slider.moveArmToPixel(uint32_t(interval));
  value.setText(IString(interval));
  editHandler_.handleEventsFor(&slider);
  armHandler_.handleEventsFor(&slider);
}

FreeHandPathProp::~FreeHandPathProp() {
  armHandler_.stopHandlingEventsFor(&slider);
  editHandler_.stopHandlingEventsFor(&slider);
}

// The cast is unchecked: the panel must be created with a FreeHandPath as its tool.
FreeHandPath& FreeHandPathProp::owningTool() const { return static_cast<FreeHandPath&>(*tool); }

// Serves both the moving and the finished slider, so the number follows the arm during a drag. The
// arm's pixel offset is the interval itself, the reverse of moveArmToPixel in the constructor.
bool FreeHandPathProp::takeInterval(IControlEvent& event) {
  if (event.controlId() != kSliderId) return false;
  FreeHandPath& freeHand = owningTool();
  freeHand.drawInterval = int32_t(slider.armPixelOffset());
  value.setText(IString(freeHand.drawInterval));
  return true;
}

bool FreeHandPathProp::sliderMoving(IControlEvent& event) { return takeInterval(event); }
bool FreeHandPathProp::sliderChanged(IControlEvent& event) { return takeInterval(event); }

// ---------------------------------------------------------------- tool

FreeHandPath::FreeHandPath()
    : PathTool(kToolId, kPointerId), brush_("FreeHandPath_BrushType", "FreeHandPath_BrushIndex") {}

FreeHandPath::~FreeHandPath() { brush_.write(); }

// If the sheet or its current path changed since the press, the stroke is dropped rather than
// continued in another path. A non-null answer also means that currentPath() is not null, which
// the callers rely on.
PathSheet* FreeHandPath::strokeSheet(Picture& picture) const {
  PathSheet* sheet = currentPathSheet(picture);
  if (!sheet || sheet != strokeSheet_ || !strokePath_ || sheet->currentPath() != strokePath_) return nullptr;
  return sheet;
}

int64_t FreeHandPath::distanceFromLastSample(const FixedLocation& location) const {
  // Squared in double, since even one pixel is 65536 and its square needs more than 32 bits.
  // Offsets of 3 and 4 pixels give 327680, five pixels in 16.16.
  const double dx = double(lastSample_.x()) - location.x, dy = double(lastSample_.y()) - location.y;
  return int64_t(std::sqrt(dx * dx + dy * dy));
}

int32_t FreeHandPath::buttonDown(const FixedLocation& location, Picture& picture) {
  // Cleared first and set again only at the end, so a press that stops early leaves no stroke for
  // the moves to continue.
  strokeSheet_ = nullptr;
  strokePath_ = nullptr;
  PathSheet* sheet = currentPathSheet(picture);
  if (!sheet) return 0;
  beginToolPath(*sheet);
  sheet->paths().deselectAll();
  Path& path = *sheet->currentPath();
  path.drawInterval = drawInterval;
  const IPoint p(location.x, location.y);
  sheet->addFreeHandPoint(p, location.pressure);
  markPathStep(picture, path);
  lastSample_ = p;
  lastSampleTime_ = msCount();
  strokeSheet_ = sheet;
  strokePath_ = &path;
  return 1;
}

int32_t FreeHandPath::mouseMove(const FixedLocation& location, Picture& picture) {
  PathSheet* sheet = strokeSheet(picture);
  if (!sheet) return 0;
  const uint32_t now = msCount();
  // The counter wraps at 2^32; the difference of two readings does not.
  if (uint32_t(now - lastSampleTime_) < kSampleMs) return 0;
  // The time restarts even if the distance then turns the sample down, while lastSample_ stays, so
  // slow travel adds up until it is far enough.
  lastSampleTime_ = now;
  if (distanceFromLastSample(location) < kSampleDistance) return 0;
  const IPoint p(location.x, location.y);
  sheet->addFreeHandPoint(p, location.pressure);
  markPathStep(picture, *sheet->currentPath());
  lastSample_ = p;
  return 1;
}

int32_t FreeHandPath::buttonUp(const FixedLocation& location, Picture& picture) {
  PathSheet* sheet = strokeSheet(picture);
  // Cleared only after strokeSheet has compared them.
  strokeSheet_ = nullptr;
  strokePath_ = nullptr;
  if (!sheet) return 0;
  Path& path = *sheet->currentPath();
  const IPoint p(location.x, location.y);
  // A release close to the last sample moves that anchor instead of adding another beside it, so
  // the stroke still ends exactly at the release point.
  if (distanceFromLastSample(location) < kSampleDistance) {
    const uint32_t last = uint32_t(path.anchorCount() - 1);
    path.moveAnchorTo(last, p);
    path.setAnchorPressure(last, location.pressure);
  } else {
    sheet->addFreeHandPoint(p, location.pressure);
  }
  // The path is ended before the sheet is rendered, so the update works on the finished stroke.
  sheet->endPath(true, false);
  picture.setModified(true);
  picture.updatePathSheet(sheet, IRectangle(picture.size()));
  return 1;
}
