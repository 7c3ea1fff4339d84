#pragma once
// What the five colour-adjustment dialogs share: a preview of the whole
// picture fitted into 260 x 260, a slider of 201 positions and a spin
// button that always show the same value, OK and Cancel. Every change of
// the slider or the spin button recomputes the preview from the source
// preview at once; the picture itself is never touched.
//
// T is the dialog class. It gives the frame id (kFrameId), the maps between
// slider positions and values (valueAt, positionOf), the numeric range
// (kLowest, kHighest) and the preview's adjustment: T::Pass, built once a
// pass from the value and the dialog's lookup table, maps one pixel word
// (red << 16 | green << 8 | blue) to its adjusted word. Spin is the spin
// button class; Value is int32_t, or double for the gamma dialog, whose
// spin button lists the texts 0.50 to 2.00.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <cstdint>
#include <memory>

#include "imagestore/Bitmap.h"
#include "imagestore/GrayScaleBitmap.h"
#include "imagestore/Handlers.h"
#include "imagestore/LookupTable.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/ISlider.h"

class Picture;
class SheetJob;

template <class T, class Spin, class Value>
class AdjustmentDialog : public IFrameWindow {
public:
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kPreviewId = 4367;
  static constexpr uint32_t kSliderId = 4356;
  static constexpr uint32_t kSpinId = 4357;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;
  static constexpr int32_t kClientWidth = 320;
  static constexpr int32_t kClientHeight = 370;
  // The preview fits into a square of this side.
  static constexpr int32_t kPreviewArea = 260;
  static constexpr uint32_t kMiddle = 100;

  ~AdjustmentDialog() override;

  // The size of the previews for a picture of `pictureSize`: scaled, up or
  // down, so that its larger side is 260; each side at least 1.
  static ISize previewSize(const ISize& pictureSize);

  // What the opener calls: runs the dialog for `picture` modally, its OK
  // button holding the focus; after OK the job of the chosen value, not
  // yet started; after Cancel null.
  static std::unique_ptr<SheetJob> ask(IWindow* owner, Picture* picture);

  // The current value, the dialog's result.
  Value value() const { return value_; }

  ICanvas& previewCanvas() { return preview_; }
  ISlider& slider() { return slider_; }
  Spin& spinButton() { return spin_; }
  const ColorBitmap& workingPreview() const { return *working_; }
  const GrayScaleBitmap& alphaPreview() const { return *alpha_; }

  // The members the handler templates call.
  bool command(ICommandEvent& event) { return handleCommandEvent(event); }
  bool moving(IControlEvent& event) { return handleSliderChange(event); }
  bool positionChanged(IControlEvent& event) { return handleSliderChange(event); }
  bool arrowUp(IControlEvent& event) { return handleSpinArrow(event); }
  bool arrowDown(IControlEvent& event) { return handleSpinArrow(event); }
  bool edit(IControlEvent& event) { return handleSpinEdit(event); }
  bool paintWindow(IPaintEvent& event) { return handlePaintEvent(event); }

  // Command 1 closes with result 1, command 2 with 2; others are not taken.
  bool handleCommandEvent(ICommandEvent& event);
  // The slider's arm moved: the value, the spin button and the preview follow.
  bool handleSliderChange(IControlEvent& event);
  // The spin button's text changed: a value in range moves the arm.
  bool handleSpinEdit(IControlEvent& event);
  // An arrow of the spin button: its value, without a range test.
  bool handleSpinArrow(IControlEvent& event);
  // Draws the working preview inside its sunken border.
  bool handlePaintEvent(IPaintEvent& event);
  // Recomputes the whole working preview for `value` and repaints it now.
  void updatePreview(Value value);

protected:
  // The dialog for `picture` with its controls and previews, centred on
  // `owner`. Raises what allocating the previews raises.
  AdjustmentDialog(IWindow* owner, Picture* picture);
  // The end of T's constructor, once the dialog is a whole T: builds and
  // attaches the handlers and places the arm in the middle, which sets the
  // neutral value and computes its preview; then the button texts and the
  // focus.
  void open(T* self);

private:
  // The five handlers, in the order they are built.
  struct Handlers;
  ICanvas client_;
  ICanvas preview_;
  ISlider slider_;
  Spin spin_;
  IPushButton ok_;
  IPushButton cancel_;
  // The gamma dialog's table; the others leave it unused.
  LookupTable table_;
  std::unique_ptr<Handlers> handlers_;
  std::unique_ptr<ColorBitmap> source_;
  std::unique_ptr<ColorBitmap> working_;
  std::unique_ptr<GrayScaleBitmap> alpha_;
  Picture* picture_ = nullptr;
  Value value_;
};
