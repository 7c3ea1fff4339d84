#pragma once
// The display-gamma dialog: the exponent with which the document windows
// correct colours for the screen. A slider of 201 positions sets it while
// a 192 x 48 test strip, fine black-and-white checks beside flat grey 128,
// is drawn through the table of the exponent being chosen; a check box
// switches the correction on or off. The dialog changes nothing itself:
// after OK the opener hands the exponent, the slider position and the
// check box state to the application model.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <cstdint>
#include <memory>

#include "imagestore/GrayScaleBitmap.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/ICheckBox.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IGroupBox.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/ISlider.h"

class GammaSetDialog;

// Both notices of the slider: the exponent, the value field and the strip
// follow the arm.
class GammaSetSliderMonitor : public ISliderArmHandler {
public:
  explicit GammaSetSliderMonitor(GammaSetDialog* dialog) : dialog_(dialog) {}

protected:
  bool moving(IControlEvent& event) override;
  bool positionChanged(IControlEvent& event) override;

private:
  GammaSetDialog* dialog_;
};

// OK keeps the results and closes with 1; every other command with 2.
class GammaSetCommandHandler : public ICommandHandler {
public:
  explicit GammaSetCommandHandler(GammaSetDialog* dialog) : dialog_(dialog) {}

protected:
  bool command(ICommandEvent& event) override;

private:
  GammaSetDialog* dialog_;
};

// The test strip's paint events.
class GammaSetPaintHandler : public IPaintHandler {
public:
  explicit GammaSetPaintHandler(GammaSetDialog* dialog) : dialog_(dialog) {}

protected:
  bool paintWindow(IPaintEvent& event) override;

private:
  GammaSetDialog* dialog_;
};

class GammaSetDialog : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4643;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kPreviewId = 4917;
  static constexpr uint32_t kGroupId = 4916;
  static constexpr uint32_t kSliderId = 4356;
  static constexpr uint32_t kValueId = 4357;
  static constexpr uint32_t kEnableId = 4379;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;
  static constexpr uint32_t kMiddle = 100;
  static constexpr uint32_t kLastPosition = 200;

  // The dialog centred on `owner` with the arm at `position` (the middle
  // for a position outside 0 to 200, such as the -1 of a first start) and
  // the box checked when `enable` is nonzero.
  GammaSetDialog(IWindow* owner, int32_t position, int32_t enable);
  ~GammaSetDialog() override;

  // `pattern` with every pixel mapped through the table of `gamma`:
  // trunc((i / 255) ^ gamma x 255).
  static GrayScaleBitmap mapped(const GrayScaleBitmap& pattern, double gamma);

  // The results; the position and the flag are those stored at
  // construction until OK takes them from the controls.
  double gamma() const { return gamma_; }
  int32_t sliderPosition() const { return position_; }
  int32_t enable() const { return enable_; }

  ISlider& slider() { return slider_; }
  IEntryField& valueField() { return valueField_; }
  ICheckBox& enableBox() { return enableBox_; }
  ICanvas& preview() { return preview_; }
  const GrayScaleBitmap& testPattern() const { return *pattern_; }

  // What the handlers call. The arm moved: the exponent (the slider map of
  // the gamma adjustment), the value field and the strip follow.
  bool sliderChanged(IControlEvent& event);
  bool handleCommandEvent(ICommandEvent& event);
  // Draws the test strip through the current exponent.
  bool paintWindow(IPaintEvent& event);

private:
  ICanvas client_;
  ICanvas preview_;
  IGroupBox group_;
  ISlider slider_;
  IEntryField valueField_;
  ICheckBox enableBox_;
  IPushButton ok_;
  IPushButton cancel_;
  GammaSetSliderMonitor sliderMonitor_;
  GammaSetCommandHandler commandHandler_;
  GammaSetPaintHandler paintHandler_;
  std::unique_ptr<GrayScaleBitmap> pattern_;
  double gamma_ = 1.0;
  int32_t position_;
  int32_t enable_;
};
