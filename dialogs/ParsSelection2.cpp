/*
 * Drives the perspective dialog and draws its preview. Edits and focus changes move control values
 * into values_; an edit also refreshes the preview canvas, and each paint has composeView rebuild
 * the whole view from the reduced source and those values. composeView works backwards, asking the
 * matrix for the source position of each view pixel, so enlarging leaves no holes. The source and
 * view bitmaps must exist before the paint handler is attached. After OK, ask turns the held
 * values, not the control texts, into a job.
 */
#include "dialogs/ParsSelection2.h"

#include <algorithm>
#include <cmath>

#include "dialogs/NumberText.h"
#include "imagestore/Projection.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/IGraphicContext.h"

namespace {
constexpr int32_t kClientWidth = 480;
constexpr int32_t kClientHeight = 410;
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IWindow::Style kFieldStyle = IWindow::visible | IEntryField::margin | IEntryField::singleByte;
constexpr IWindow::Style kSpinStyle = INumericSpinButton::defaultStyle | INumericSpinButton::rightAlign;
constexpr IColor kPaleGrey(204, 204, 204);
constexpr PixelColor kCheckerWhite{255, 255, 255, 0};
constexpr PixelColor kCheckerGrey{128, 128, 128, 0};
// A source position farther than this from the frame is outside it
// whatever its cell: its 16.16 form would not fit.
constexpr double kFarthestSource = 32767.0;
// Half the arm of the cross that marks the rotation centre.
constexpr int32_t kMarkArm = 3;
// The mark of a rotation centre farther from the frame is drawn here,
// out of sight.
constexpr double kFarthestMark = 1 << 24;

int32_t truncated(double value) { return numbertext::truncateToInt32(value); }

// The frame cell of a source coordinate at `o` + `offset`: a positive
// offset keeps the integer part, any other takes it minus 1.
int32_t cellOf(double o, double offset) { return offset > 0 ? truncated(o + offset) : truncated(o + offset - 1); }
}  // namespace

std::array<double, 10> PerspectiveValues::jobParameters() const {
  // composeView hands mapPerspective the same doubled and halved numbers in the same order, so a
  // change here must be made there too or the preview no longer matches the job. The default
  // values give 2, 2, then six zeros, 5 and 2.5.
  return {2 * scaleX, 2 * scaleY, 2 * shiftX, 2 * shiftY, 0.0, angle1, angle2, angle3, distance, 0.5 * distance};
}

// With the mask 0 throughout, composeView draws nothing but the checkerboard from such a source.
PerspectiveSource::PerspectiveSource()
    : color(ISize(kSide, kSide)), mask(ISize(kSide, kSide), 0) {}

// The delegated constructor gives both bitmaps their size before the picture draws into them. No
// reference to the picture is kept, so later paints work from these copies alone.
PerspectiveSource::PerspectiveSource(const Picture& picture) : PerspectiveSource() {
  picture.makePerspectivePreview(color, mask, scale, origin);
  pictureSize = picture.size();
  picture.getSelectionRect(selection);
}

IPoint ParsSelection2::composeView(const PerspectiveSource& source, const PerspectiveValues& values,
                                   ColorBitmap& view) {
  // From here on lengths are in preview pixels, so s must be above 0. At s = 4 a picture 1000 wide
  // counts as 250, and a remembered x of 403 becomes 100.
  const double s = source.scale;
  const ISize P(truncated(source.pictureSize.width() / s), truncated(source.pictureSize.height() / s));
  const IPoint A(truncated(values.origin.point.x() / s), truncated(values.origin.point.y() / s));
  const IRectangle& b = source.selection;
  // The selection's centre is cut to a whole picture pixel before it is reduced, and cut again
  // after. Bounds of 10 and 25 give 17, which at s = 2 becomes 8.
  const IPoint C(truncated(truncated((b.minX() + b.maxX()) * 0.5) / s),
                 truncated(truncated((b.minY() + b.maxY()) * 0.5) / s));
  // The centre is answered in reduced picture coordinates; taking off the reduced corner of the
  // source bitmap turns it into frame coordinates.
  const IPoint O = solvePerspective(P, values.origin.mode, C, A, values.origin.ratio);
  // Whole numbers, held exactly as doubles: a remembered point may lie
  // anywhere, beyond what 32 bits hold once the frame's corner is taken off.
  const double ox = double(O.x()) - truncated(source.origin.x() / s);
  const double oy = double(O.y()) - truncated(source.origin.y() / s);
  PerspectiveMatrix matrix;
  // Only the shifts are divided by s, as they are held in picture pixels; scale factors, angles
  // and distance do not depend on the reduction. A shift of 40 at s = 4 is passed as 20 after
  // doubling.
  mapPerspective(2 * values.scaleX, 2 * values.scaleY, 2 * values.shiftX / s, 2 * values.shiftY / s, 0.0,
                 values.angle1, values.angle2, values.angle3, values.distance, 0.5 * values.distance,
                 P.width() / 2, P.height() / 2, matrix);
  const int32_t side = PerspectiveSource::kSide;
  for (int32_t dy = 0; dy < view.height(); ++dy) {
    for (int32_t dx = 0; dx < view.width(); ++dx) {
      double u = 0.0, v = 0.0;
      // The matrix works on offsets from the rotation centre: the frame inset and the centre come
      // off here and the centre is added back to the answer. With ox = 120, view column 155 has
      // offset 0.
      matrix.mapBack(dx - kFrameInset - ox, dy - kFrameInset - oy, u, v);
      const double x = ox + u, y = oy + v;
      // A divisor of 0 or nearly 0 (strong rotations) sends the source to
      // infinity, or nowhere.
      bool inside = std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= kFarthestSource &&
                    std::fabs(y) <= kFarthestSource;
      if (inside) {
        // The limit tested above keeps these conversions and the 16.16 products below within 32
        // bits: 32767 * 65536 is 2147418112.
        const int32_t sx = cellOf(ox, u), sy = cellOf(oy, v);
        inside = sx >= 0 && sx < side && sy >= 0 && sy < side;
      }
      if (inside) {
        // The exact position; a cell of 0 may be reached from just below 0.
        const IPoint at(truncated(std::max(x, 0.0) * 65536), truncated(std::max(y, 0.0) * 65536));
        // Any coverage above 0 shows the colour in full; soft edges are not blended with the
        // checkerboard.
        if (source.mask.getPixelAt(at) != 0) {
          PixelColor c;
          source.color.getPixelAt24(at, c);
          view.setPixel24(IPoint(dx, dy), c);
          continue;
        }
      }
      // A square is grey where bit 3 of dx and dy differs: (8, 0) is grey, (0, 0) and (8, 8) are
      // white.
      view.setPixel24(IPoint(dx, dy), ((dx ^ dy) >> 3) & 1 ? kCheckerGrey : kCheckerWhite);
    }
  }
  // The clamp leaves room in 32 bits for the inset and the arms of the mark. A centre at 120 in
  // the frame is answered as 155.
  return IPoint(truncated(std::clamp(ox, -kFarthestMark, kFarthestMark)) + kFrameInset,
                truncated(std::clamp(oy, -kFarthestMark, kFarthestMark)) + kFrameInset);
}

// The controls take client_ as their parent and angles_ takes the addresses of three of them.
// Members are initialised in the order the class declares them, so client_ must stay declared
// ahead of the controls.
ParsSelection2::ParsSelection2(uint32_t frameId, IWindow* owner, Picture& picture)
    : IFrameWindow(frameId, owner, kFrameStyle),
      client_(kClientId, this, this, placedRect(0, 0, kClientWidth, kClientHeight)),
      preview_(kPreviewId, &client_, &client_, placedRect(10, 80, kViewSide, kViewSide)),
      distanceLabel_(4846, &client_, &client_, placedRect(330, 380, 40, 20)),
      distanceField_(kDistanceId, &client_, &client_, placedRect(370, 380, 60, 15), kFieldStyle),
      scaleGroup_(4793, &client_, &client_, placedRect(330, 260, 140, 110)),
      scaleXLabel_(4794, &client_, &client_, placedRect(340, 330, 30, 20)),
      scaleX_(kScaleXId, &client_, &client_, placedRect(370, 330, 60, 20), kSpinStyle),
      scaleXUnit_(4796, &client_, &client_, placedRect(430, 330, 30, 20)),
      scaleYLabel_(4797, &client_, &client_, placedRect(340, 300, 30, 20)),
      scaleY_(kScaleYId, &client_, &client_, placedRect(370, 300, 60, 20), kSpinStyle),
      scaleYUnit_(4799, &client_, &client_, placedRect(430, 300, 30, 20)),
      link_(kLinkId, &client_, &client_, placedRect(340, 270, 120, 20)),
      shiftGroup_(4829, &client_, &client_, placedRect(330, 170, 140, 80)),
      shiftXLabel_(4803, &client_, &client_, placedRect(340, 210, 30, 20)),
      shiftX_(kShiftXId, &client_, &client_, placedRect(370, 210, 60, 20), kSpinStyle),
      shiftYLabel_(4805, &client_, &client_, placedRect(340, 180, 30, 20)),
      shiftY_(kShiftYId, &client_, &client_, placedRect(370, 180, 60, 20), kSpinStyle),
      rotationGroup_(4821, &client_, &client_, placedRect(330, 50, 140, 110)),
      angle1Label_(4822, &client_, &client_, placedRect(340, 120, 40, 20)),
      angle1_(kAngle1Id, &client_, &client_, placedRect(390, 120, 60, 20), kSpinStyle),
      angle2Label_(4824, &client_, &client_, placedRect(340, 90, 40, 20)),
      angle2_(kAngle2Id, &client_, &client_, placedRect(390, 90, 60, 20), kSpinStyle),
      angle3Label_(4826, &client_, &client_, placedRect(340, 60, 40, 20)),
      angle3_(kAngle3Id, &client_, &client_, placedRect(390, 60, 60, 20), kSpinStyle),
      resample_(kResampleId, &client_, &client_, placedRect(10, 50, 80, 20)),
      ok_(kOkId, &client_, &client_, placedRect(80, 10, 100, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(190, 10, 100, 30)),
      originButton_(kOriginId, &client_, &client_, placedRect(300, 10, 100, 30)),
      commandHandler_(this),
      editHandler_(this),
      focusHandler_(this),
      keyboardHandler_(this),
      paintHandler_(this),
      angles_{&angle1_, &angle2_, &angle3_} {
  const IResourceLibrary& texts = userResourceLibrary();
  setProgramFont(client_);
  sizeTo(frameRectFor(client_.rect()).size());
  centerOn(owner);
  client_.setBackgroundColor(kPaleGrey);
  // A control's id is also the number of its text in the resource library, so a changed id needs a
  // matching string.
  for (IStaticText* label : {&distanceLabel_, &scaleXLabel_, &scaleXUnit_, &scaleYLabel_, &scaleYUnit_,
                             &shiftXLabel_, &shiftYLabel_, &angle1Label_, &angle2Label_, &angle3Label_})
    label->setText(texts.loadString(label->id()));
  for (IGroupBox* group : {&scaleGroup_, &shiftGroup_, &rotationGroup_}) group->setText(texts.loadString(group->id()));
  for (ICheckBox* box : {&link_, &resample_}) box->setText(texts.loadString(box->id()));
  for (IPushButton* button : {&ok_, &cancel_, &originButton_}) button->setText(texts.loadString(button->id()));
  const ISize size = picture.size();
  // The starting values go in before the handlers are attached below, so setting them does not run
  // edit.
  distanceField_.setText(numbertext::fixed(values_.distance, 2));
  // The buttons show per cent while values_ holds factors: 1.0 is shown as 100, and the range 10
  // to 1000 stands for 0.1 to 10.0.
  scaleX_.setRange(10, 1000).spinTo(truncated(values_.scaleX * 100));
  scaleY_.setRange(10, 1000).spinTo(truncated(values_.scaleY * 100));
  shiftX_.setRange(-size.width(), size.width()).spinTo(0);
  shiftY_.setRange(-size.height(), size.height()).spinTo(0);
  for (INumericSpinButton* angle : angles_) angle->setRange(-180, 180).spinTo(0);
  values_.origin = {picture.perspectiveMode(), picture.perspectivePoints()[0], picture.perspectivePoints()[1]};
  // paintWindow uses both bitmaps without a null check, so they are made before its handler is
  // attached.
  source_ = std::make_unique<PerspectiveSource>(picture);
  view_ = std::make_unique<ColorBitmap>(ISize(kViewSide, kViewSide));
  setClient(&client_);
  commandHandler_.handleEventsFor(this);
  for (IWindow* field : valueFields()) {
    editHandler_.handleEventsFor(field);
    focusHandler_.handleEventsFor(field);
  }
  keyboardHandler_.handleEventsFor(&distanceField_);
  paintHandler_.handleEventsFor(&preview_);
}

// The handlers are detached first, while the controls still exist, so no paint can reach the
// bitmaps once they are released.
ParsSelection2::~ParsSelection2() {
  commandHandler_.stopHandlingEventsFor(this);
  for (IWindow* field : valueFields()) {
    editHandler_.stopHandlingEventsFor(field);
    focusHandler_.stopHandlingEventsFor(field);
  }
  keyboardHandler_.stopHandlingEventsFor(&distanceField_);
  paintHandler_.stopHandlingEventsFor(&preview_);
  view_.reset();
  source_.reset();
}

// `picture` must not be null. Any result other than the 1 of OK counts as a cancel, and the values
// are copied out before the dialog leaves the stack.
std::unique_ptr<PerspectiveJob> ParsSelection2::ask(IWindow* owner, Picture* picture, PerspectiveOrigin& origin) {
  ParsSelection2 dialog(kFrameId, owner, *picture);
  dialog.distanceField().setFocus();
  if (dialog.showModally() != 1) return nullptr;
  origin = dialog.values().origin;
  return std::make_unique<PerspectiveJob>(picture, dialog.values().jobParameters(), dialog.resampleOption() != 0, 1);
}

bool ParsSelection2::command(ICommandEvent& event) {
  switch (event.commandId()) {
    case kOkId:
      // The box is read only here; the preview does not depend on it.
      resampleOption_ = resample_.isSelected() ? 1 : 0;
      dismiss(1);
      return true;
    case kCancelId: dismiss(2); return true;
    case kOriginId: {
      // This dialog gets the full picture size, not the reduced one: the origin point is kept in
      // picture pixels and composeView reduces it.
      SetOrgPointDialog dialog(this, source_->pictureSize, values_.origin);
      dialog.setFocus();
      if (dialog.showModally() == 1) values_.origin = dialog.origin();
      return true;
    }
    default: return false;
  }
}

std::array<IWindow*, 8> ParsSelection2::valueFields() {
  return {&distanceField_, &scaleX_, &scaleY_, &shiftX_, &shiftY_, &angle1_, &angle2_, &angle3_};
}

// Null for the distance field and any other id; both callers test for it.
INumericSpinButton* ParsSelection2::spinButton(uint32_t id) {
  for (INumericSpinButton* spin : {&scaleX_, &scaleY_, &shiftX_, &shiftY_, &angle1_, &angle2_, &angle3_})
    if (spin->id() == id) return spin;
  return nullptr;
}

bool ParsSelection2::takeSpinValue(INumericSpinButton& spin) {
  const int32_t value = spin.value();
  switch (spin.id()) {
    case kScaleXId:
    case kScaleYId: {
      const bool horizontal = spin.id() == kScaleXId;
      (horizontal ? values_.scaleX : values_.scaleY) = value / 100.0;
      if (link_.isSelected()) {
        INumericSpinButton& partner = horizontal ? scaleY_ : scaleX_;
        // The partner's edit handler is off while it is set, so the change does not come back
        // through edit as a second one. Its factor is therefore stored here directly: with the
        // link selected, 150 in one button makes both factors 1.5. Selecting the link alone
        // changes nothing until a scale value is next taken.
        editHandler_.stopHandlingEventsFor(&partner);
        partner.spinTo(value);
        (horizontal ? values_.scaleY : values_.scaleX) = value / 100.0;
        editHandler_.handleEventsFor(&partner);
      }
      return true;
    }
    case kShiftXId: values_.shiftX = value; return true;
    case kShiftYId: values_.shiftY = value; return true;
    case kAngle1Id: values_.angle1 = value; return true;
    case kAngle2Id: values_.angle2 = value; return true;
    case kAngle3Id: values_.angle3 = value; return true;
    default: return false;
  }
}

bool ParsSelection2::edit(IControlEvent& event) {
  // Typing 25 previews at 20.0 while the field still reads 25; leaving the field rewrites it as
  // 20.00.
  if (event.controlId() == kDistanceId) {
    // The text stays as typed; the preview takes the held value.
    values_.distance = std::clamp(numbertext::readDecimal(distanceField_.text()), kNearest, kFarthest);
  } else {
    INumericSpinButton* spin = spinButton(event.controlId());
    if (!spin || !takeSpinValue(*spin)) return false;
  }
  preview_.refresh();
  return true;
}

bool ParsSelection2::lostFocus(IFocusEvent& event) {
  IWindow* window = event.window();
  if (window == &distanceField_) {
    values_.distance = std::clamp(values_.distance, kNearest, kFarthest);
    // Without this, setText would lead back into edit, which would replace the held value with its
    // text rounded to two decimals.
    editHandler_.disable();
    distanceField_.setText(numbertext::fixed(values_.distance, 2));
    editHandler_.enable();
    return true;
  }
  INumericSpinButton* spin = window ? spinButton(window->id()) : nullptr;
  // The id alone is not enough: the window must be the very button found.
  if (!spin || spin != window) return false;
  clampEntrySelection(*spin);
  return takeSpinValue(*spin);
}

bool ParsSelection2::characterKeyPress(IKeyboardEvent& event) {
  if (event.window() != &distanceField_) return false;
  return numbertext::swallowedInDecimal(event.character(), false);
}

bool ParsSelection2::paintWindow(IPaintEvent& event) {
  if (event.window() != &preview_) return false;
  // Composed anew at each paint, 310 x 310 = 96100 pixels, so a paint shows whatever values_ holds
  // at that moment.
  const IPoint centre = composeView(*source_, values_, *view_);
  IGraphicContext context(event.presSpaceHandle());
  view_->setDrawArea(IPoint(0, 0), IPoint(kViewSide - 1, kViewSide - 1), IPoint(0, 0));
  view_->drawOn(context, ROP_SRCCOPY);
  // A cross in exclusive-or white shows on any background; its middle is
  // mixed once.
  context.setPenColor(IColor(255, 255, 255)).setPenWidth(1).setMixMode(IGraphicContext::exclusiveOr);
  // For a centre of (155, 155) the horizontal line runs from 152 to 158 and the vertical parts
  // stop at 154 and resume at 156. Crossing 155 again would invert the middle pixel back.
  const int32_t x = centre.x(), y = centre.y();
  context.drawLine(IPoint(x - kMarkArm, y), IPoint(x + kMarkArm, y));
  context.drawLine(IPoint(x, y - kMarkArm), IPoint(x, y - 1));
  context.drawLine(IPoint(x, y + 1), IPoint(x, y + kMarkArm));
  return true;
}
