#pragma once
// The modal dialog that chooses a brush (a type and an index) without
// touching the brush set's current brush: three radio buttons for the hard
// round, soft round and bitmap types, a slider whose tick is the index
// (0 to 98 for the round types, 0 to 31 for the bitmap sets) and a preview
// of the chosen mask at full pressure. The caller hands it a brush with
// setBrush, runs it with showModally (1 OK, 2 Cancel) and, after OK, reads
// brushType and brushIndex.
//
// Threads: made, run and destroyed on the main thread.
#include <cstdint>

#include "imagestore/BrushType.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IRadioButton.h"
#include "platform/ui/ISetCanvas.h"
#include "platform/ui/ISlider.h"

class BrushPicker;

class BrushPickerCommandHandler : public ICommandHandler {
public:
  explicit BrushPickerCommandHandler(BrushPicker* owner) : owner_(owner) {}

protected:
  bool command(ICommandEvent& event) override;

private:
  BrushPicker* owner_;
};

class BrushPickerPaintHandler : public IPaintHandler {
public:
  explicit BrushPickerPaintHandler(BrushPicker* owner) : owner_(owner) {}

protected:
  bool paintWindow(IPaintEvent& event) override;

private:
  BrushPicker* owner_;
};

class BrushPickerSelectHandler : public ISelectHandler {
public:
  explicit BrushPickerSelectHandler(BrushPicker* owner) : owner_(owner) {}

protected:
  bool selected(IControlEvent& event) override;

private:
  BrushPicker* owner_;
};

class BrushPickerSliderArmHandler : public ISliderArmHandler {
public:
  explicit BrushPickerSliderArmHandler(BrushPicker* owner) : owner_(owner) {}

protected:
  bool moving(IControlEvent& event) override;
  bool positionChanged(IControlEvent& event) override;

private:
  BrushPicker* owner_;
};

class BrushPicker : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 5248;
  static constexpr uint32_t kClientId = 0x8008;
  static constexpr uint32_t kTypeGroupId = 5250;
  static constexpr uint32_t kHardId = 5251;
  static constexpr uint32_t kSoftId = 5252;
  static constexpr uint32_t kBitmapId = 5253;
  static constexpr uint32_t kPreviewId = 5249;
  static constexpr uint32_t kSliderId = 5254;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;
  static constexpr int32_t kWidth = 300;
  static constexpr int32_t kHeight = 280;
  // Slider positions: 0 to 98 for the round types, 0 to 31 for the bitmap
  // sets.
  static constexpr uint32_t kRoundTicks = 99;
  static constexpr uint32_t kBitmapTicks = 32;

  // Centred on the desktop, without a parent; no radio button selected.
  explicit BrushPicker(IWindow* owner);
  ~BrushPicker() override;

  // Keeps the brush and puts the slider on its index (no radio button is
  // selected). An index beyond the type's slider is held to its last tick.
  void setBrush(BrushType type, uint32_t index);
  BrushType brushType() const { return brushType_; }
  uint32_t brushIndex() const { return brushIndex_; }

  IRadioButton& hardButton() { return hard_; }
  IRadioButton& softButton() { return soft_; }
  IRadioButton& bitmapButton() { return bitmap_; }
  ISlider& slider() { return slider_; }
  ICanvas& preview() { return preview_; }
  IPushButton& okButton() { return ok_; }
  IPushButton& cancelButton() { return cancel_; }

private:
  friend class BrushPickerCommandHandler;
  friend class BrushPickerPaintHandler;
  friend class BrushPickerSelectHandler;
  friend class BrushPickerSliderArmHandler;

  bool command(ICommandEvent& event);
  bool paintPreview(IPaintEvent& event);
  bool typeSelected(IControlEvent& event);
  bool indexMoved(IControlEvent& event);
  // The slider's range for `type`, the arm on brushIndex_.
  void showIndex(BrushType type);

  ICanvas client_;
  ISetCanvas typeGroup_;
  IRadioButton hard_;
  IRadioButton soft_;
  IRadioButton bitmap_;
  ICanvas preview_;
  ISlider slider_;
  IPushButton ok_;
  IPushButton cancel_;
  BrushPickerCommandHandler commandHandler_;
  BrushPickerPaintHandler paintHandler_;
  BrushPickerSelectHandler selectHandler_;
  BrushPickerSliderArmHandler sliderArmHandler_;
  BrushType brushType_ = hardRound;
  uint32_t brushIndex_ = 0;
};
