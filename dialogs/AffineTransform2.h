#pragma once
// The affine transform of the floating selection: a rotation angle in whole
// degrees and a horizontal and a vertical scale, each given in per cent or
// as a size in pixels of the picture. The per-cent and pixel fields of a
// direction follow each other, and with the link box also the two
// directions; a field set by the program raises no edit. The factors are
// the exact quotients of what was typed, whatever the per-cent fields can
// show. The dialog itself changes nothing.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <cstdint>
#include <memory>

#include "imagestore/Handlers.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/ICheckBox.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IGroupBox.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IStaticText.h"

class AffineJob;
class Picture;

class AffineTransform2 : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4788;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kAngleId = 4791;
  static constexpr uint32_t kPercentXId = 4795;
  static constexpr uint32_t kPercentYId = 4798;
  static constexpr uint32_t kWidthId = 4807;
  static constexpr uint32_t kHeightId = 4808;
  static constexpr uint32_t kLinkId = 4800;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;

  // The dialog of frame `frameId` for `picture`, whose size is the base of
  // the pixel sizes, centred on `owner`.
  AffineTransform2(uint32_t frameId, IWindow* owner, Picture& picture);
  ~AffineTransform2() override;

  // What the opener calls: runs the dialog modally; after OK the affine job
  // of `picture` (angle, the two factors, no offset), not yet started;
  // after Cancel null.
  static std::unique_ptr<AffineJob> ask(IWindow* owner, Picture* picture);

  // Degrees, -180 to 180.
  double angle() const { return angle_; }
  // 1.0 is 100 per cent.
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }

  INumericSpinButton& angleButton() { return angleSpin_; }
  INumericSpinButton& percentXButton() { return percentX_; }
  INumericSpinButton& percentYButton() { return percentY_; }
  INumericSpinButton& widthButton() { return width_; }
  INumericSpinButton& heightButton() { return height_; }
  ICheckBox& linkBox() { return link_; }

  // The members the handlers call.
  bool command(ICommandEvent& event);
  bool systemCommand(ICommandEvent&) { return false; }
  // One of the five spin buttons changed: its value is taken and the
  // fields that follow it are set.
  bool edit(IControlEvent& event);

private:
  // `button` shows `value`, without an edit of its own.
  void show(INumericSpinButton& button, double value);

  ICanvas client_;
  IStaticText angleLabel_;
  INumericSpinButton angleSpin_;
  IStaticText angleUnit_;
  IGroupBox scaleGroup_;
  IStaticText xLabel_;
  INumericSpinButton percentX_;
  IStaticText xUnit_;
  INumericSpinButton width_;
  IStaticText yLabel_;
  INumericSpinButton percentY_;
  IStaticText yUnit_;
  INumericSpinButton height_;
  ICheckBox link_;
  IPushButton ok_;
  IPushButton cancel_;
  CommandHandler<AffineTransform2> commandHandler_;
  EditHandler<AffineTransform2> editHandler_;
  double angle_ = 0.0;
  double scaleX_ = 1.0;
  double scaleY_ = 1.0;
  ISize baseSize_;
};
