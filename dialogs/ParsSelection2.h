#pragma once
// The perspective deformation of the floating selection: a scale, a shift,
// three rotation angles and a viewing distance, with a live preview, and
// the rotation origin chosen in the origin-point dialog. The preview source
// (the selection reduced to 240 x 240) is made once when the dialog opens;
// every change of a value repaints the 310 x 310 view from it. The dialog
// never changes the picture: the opener stores the chosen origin in it
// and starts the job.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <array>
#include <cstdint>
#include <memory>

#include "dialogs/SetOrgPointDialog.h"
#include "imagestore/Bitmap.h"
#include "imagestore/GrayScaleBitmap.h"
#include "imagestore/Handlers.h"
#include "platform/base/IRectangle.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/ICheckBox.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IGroupBox.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IStaticText.h"

class Picture;
class PerspectiveJob;

// What a perspective deformation is made from. The scale is a factor
// (1.0 = 100 per cent), the shift in picture pixels, the angles in
// degrees, the distance 1.0 to 20.0.
struct PerspectiveValues {
  double distance = 5.0;
  double scaleX = 1.0;
  double scaleY = 1.0;
  double shiftX = 0.0;
  double shiftY = 0.0;
  double angle1 = 0.0;
  double angle2 = 0.0;
  double angle3 = 0.0;
  PerspectiveOrigin origin;

  // The ten numbers of the job, in its order: the scale and the shift
  // doubled, no depth shift, the angles, the distance and half of it.
  std::array<double, 10> jobParameters() const;
};

// The selection as the preview shows it, taken from the picture once.
struct PerspectiveSource {
  static constexpr int32_t kSide = 240;
  PerspectiveSource();
  // Fills the bitmaps from `picture`'s floating selection.
  explicit PerspectiveSource(const Picture& picture);
  ColorBitmap color;      // kSide x kSide, white where empty
  GrayScaleBitmap mask;   // coverage 0 to 255, 0 where empty
  double scale = 1.0;     // picture pixels a preview pixel, above 0
  IPoint origin;          // picture position of the bitmaps' lower-left corner
  ISize pictureSize;
  IRectangle selection;   // the selection's bounding rectangle
};

class ParsSelection2 : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4820;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kPreviewId = 4828;
  static constexpr uint32_t kDistanceId = 4847;
  static constexpr uint32_t kScaleXId = 4795;
  static constexpr uint32_t kScaleYId = 4798;
  static constexpr uint32_t kLinkId = 4800;
  static constexpr uint32_t kShiftXId = 4804;
  static constexpr uint32_t kShiftYId = 4806;
  static constexpr uint32_t kAngle1Id = 4823;
  static constexpr uint32_t kAngle2Id = 4825;
  static constexpr uint32_t kAngle3Id = 4827;
  static constexpr uint32_t kResampleId = 4848;
  static constexpr uint32_t kOriginId = 4830;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;
  static constexpr int32_t kViewSide = 310;
  // The 240 x 240 frame's lower-left corner in the view.
  static constexpr int32_t kFrameInset = 35;
  static constexpr double kNearest = 1.0;
  static constexpr double kFarthest = 20.0;

  // The dialog of frame `frameId` for `picture`, which holds a floating
  // selection, centred on `owner`; the origin starts from the one the
  // picture remembers.
  ParsSelection2(uint32_t frameId, IWindow* owner, Picture& picture);
  ~ParsSelection2() override;

  // What the opener calls: runs the dialog modally; after OK the chosen
  // origin in `origin` and the perspective job of `picture`, not yet
  // started; after Cancel null and `origin` untouched.
  static std::unique_ptr<PerspectiveJob> ask(IWindow* owner, Picture* picture, PerspectiveOrigin& origin);

  // The 310 x 310 view of `source` deformed by `values` into `view`: the
  // source inside the frame at (35, 35) where it covers, a checkerboard of
  // 8 x 8 white and grey squares elsewhere. Answers the rotation centre in
  // the view.
  static IPoint composeView(const PerspectiveSource& source, const PerspectiveValues& values, ColorBitmap& view);

  const PerspectiveValues& values() const { return values_; }
  // 1 when the smooth resampling box was selected at OK.
  int32_t resampleOption() const { return resampleOption_; }
  const PerspectiveSource& source() const { return *source_; }
  const ColorBitmap& view() const { return *view_; }

  ICanvas& previewCanvas() { return preview_; }
  IEntryField& distanceField() { return distanceField_; }
  INumericSpinButton& scaleXButton() { return scaleX_; }
  INumericSpinButton& scaleYButton() { return scaleY_; }
  INumericSpinButton& shiftXButton() { return shiftX_; }
  INumericSpinButton& shiftYButton() { return shiftY_; }
  INumericSpinButton& angleButton(int index) { return *angles_[std::size_t(index)]; }
  ICheckBox& linkBox() { return link_; }
  ICheckBox& resampleBox() { return resample_; }

  // The members the handlers call.
  bool command(ICommandEvent& event);
  bool systemCommand(ICommandEvent&) { return false; }
  bool edit(IControlEvent& event);
  bool gotFocus(IFocusEvent&) { return false; }
  bool lostFocus(IFocusEvent& event);
  // In the distance field digits and "." pass (false), editing keys as
  // well; every other character is swallowed (true).
  bool characterKeyPress(IKeyboardEvent& event);
  bool virtualKeyPress(IKeyboardEvent&) { return false; }
  bool paintWindow(IPaintEvent& event);

private:
  // Takes the value of spin button `spin` (a scale one also into its
  // partner while the link box is selected); false for another window.
  bool takeSpinValue(INumericSpinButton& spin);
  INumericSpinButton* spinButton(uint32_t id);
  // The distance field and the seven spin buttons, which take the edit and
  // the focus handler.
  std::array<IWindow*, 8> valueFields();

  ICanvas client_;
  ICanvas preview_;
  IStaticText distanceLabel_;
  IEntryField distanceField_;
  IGroupBox scaleGroup_;
  IStaticText scaleXLabel_;
  INumericSpinButton scaleX_;
  IStaticText scaleXUnit_;
  IStaticText scaleYLabel_;
  INumericSpinButton scaleY_;
  IStaticText scaleYUnit_;
  ICheckBox link_;
  IGroupBox shiftGroup_;
  IStaticText shiftXLabel_;
  INumericSpinButton shiftX_;
  IStaticText shiftYLabel_;
  INumericSpinButton shiftY_;
  IGroupBox rotationGroup_;
  IStaticText angle1Label_;
  INumericSpinButton angle1_;
  IStaticText angle2Label_;
  INumericSpinButton angle2_;
  IStaticText angle3Label_;
  INumericSpinButton angle3_;
  ICheckBox resample_;
  IPushButton ok_;
  IPushButton cancel_;
  IPushButton originButton_;
  CommandHandler<ParsSelection2> commandHandler_;
  EditHandler<ParsSelection2> editHandler_;
  FocusHandler<ParsSelection2> focusHandler_;
  KeyboardHandler<ParsSelection2> keyboardHandler_;
  PaintHandler<ParsSelection2> paintHandler_;
  std::array<INumericSpinButton*, 3> angles_;
  PerspectiveValues values_;
  int32_t resampleOption_ = 0;
  std::unique_ptr<PerspectiveSource> source_;
  std::unique_ptr<ColorBitmap> view_;
};
