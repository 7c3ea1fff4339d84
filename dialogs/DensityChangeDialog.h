#pragma once
// The tone-curve dialog: the user drags the nine points of a tone curve
// (ToneCurve.h) up and down in a 256 x 256 curve area and chooses the
// component the curve's table applies to: 0 the HSV value, 1 red, 2 green,
// 3 blue. After OK the opener runs a DensityJob with the table and the
// channel; the dialog itself never touches the picture.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <cstdint>
#include <memory>

#include "dialogs/ToneCurve.h"
#include "imagestore/Handlers.h"
#include "imagestore/LookupTable.h"
#include "panels/ComboBox.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IPushButton.h"

class Picture;
class SheetJob;

class DensityChangeDialog : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4384;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kCurveId = 4385;
  static constexpr uint32_t kChannelId = 4386;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;
  static constexpr uint32_t kResetId = 4387;
  // The channel box's items: strings 6705 to 6708 for channels 0 to 3.
  static constexpr uint32_t kFirstChannelString = 6705;
  static constexpr uint8_t kChannelCount = 4;

  // The dialog centred on `owner` with the straight curve, the identity
  // table and channel 0; not yet shown.
  DensityChangeDialog(IWindow* owner, Picture* picture);
  ~DensityChangeDialog() override;

  // What the opener calls: runs the dialog modally, its OK button holding
  // the focus; after OK the job of the table and channel, not yet started;
  // after Cancel null.
  static std::unique_ptr<SheetJob> ask(IWindow* owner, Picture* picture);
  static std::unique_ptr<SheetJob> jobFor(Picture* picture, const LookupTable& table, uint8_t channel);

  const LookupTable& table() const { return table_; }
  uint8_t channel() const { return channel_; }
  const ToneCurve& curve() const { return curve_; }
  ICanvas& curveArea() { return curveArea_; }
  ComboBox& channelBox() { return channelBox_; }

  // The members the handler templates call.
  bool command(ICommandEvent& event) { return handleCommandEvent(event); }
  // Channel = the selected item of the channel box.
  bool selected(IControlEvent& event);
  // Draws the table and the points into the curve area.
  bool paintWindow(IPaintEvent& event);
  // Button 1 down picks a point and captures the pointer; up ends the drag.
  bool mouseClicked(IMouseClickEvent& event);
  // While dragging: the point follows the pointer's height, the table the
  // curve.
  bool mouseMoved(IMouseEvent& event);

  // OK, Cancel and Reset.
  bool handleCommandEvent(ICommandEvent& event);

private:
  ICanvas client_;
  ICanvas curveArea_;
  ComboBox channelBox_;
  IPushButton ok_;
  IPushButton cancel_;
  IPushButton reset_;
  LookupTable table_;
  CommandHandler<DensityChangeDialog> commandHandler_;
  SelectHandler<DensityChangeDialog> selectHandler_;
  PaintHandler<DensityChangeDialog> paintHandler_;
  MouseHandler<DensityChangeDialog> mouseHandler_;
  uint8_t channel_ = 0;
  Picture* picture_;
  ToneCurve curve_;
  int32_t selectedPoint_ = 0;
};
