#pragma once
// The new-picture dialog: width and height in pixels, inches or
// centimetres and the resolution in pixels per inch. The size is held in
// pixels at all times; the fields show it in the chosen unit and every
// edit re-reads them. OK is taken only when the fields hold a size of 1 to
// 32767 pixels a side and a resolution of 10 to 2000; anything else keeps
// the dialog open without a message.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <cstdint>
#include <optional>

#include "imagestore/Handlers.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IGroupBox.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IRadioButton.h"
#include "platform/ui/IStaticText.h"

class NewPictureDialog : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4608;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kWidthLabelId = 4609;
  static constexpr uint32_t kWidthId = 4610;
  static constexpr uint32_t kHeightLabelId = 4611;
  static constexpr uint32_t kHeightId = 4612;
  static constexpr uint32_t kResolutionLabelId = 4613;
  static constexpr uint32_t kResolutionId = 4614;
  static constexpr uint32_t kResolutionUnitId = 4615;
  static constexpr uint32_t kInchesId = 4616;
  static constexpr uint32_t kCentimetresId = 4617;
  static constexpr uint32_t kPixelsId = 4618;
  static constexpr uint32_t kUnitGroupId = 4619;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;
  static constexpr int32_t kLargestSide = 32767;
  static constexpr int32_t kLowestResolution = 10;
  static constexpr int32_t kHighestResolution = 2000;

  // What the opener builds the blank picture from.
  struct Result {
    ISize size;
    int32_t resolution;
  };

  // The dialog centred on `owner`: 600 x 400 pixels at `resolution` (the
  // application model's resolution for new pictures), pixels chosen.
  NewPictureDialog(IWindow* owner, int32_t resolution);
  ~NewPictureDialog() override;

  // What the opener calls: runs the dialog modally, its OK button holding
  // the focus; the size and resolution after OK, nothing after Cancel.
  static std::optional<Result> ask(IWindow* owner, int32_t resolution);

  // The size in pixels, the result the opener reads after OK.
  ISize pictureSize() const { return ISize(width_, height_); }
  // The resolution field read as a decimal integer.
  int32_t getResolution() const;

  IEntryField& widthField() { return widthField_; }
  IEntryField& heightField() { return heightField_; }
  IEntryField& resolutionField() { return resolutionField_; }
  IRadioButton& inchesButton() { return inches_; }
  IRadioButton& centimetresButton() { return centimetres_; }
  IRadioButton& pixelsButton() { return pixels_; }

  // The members the handler templates call.
  bool command(ICommandEvent& event) { return handleCommandEvent(event); }
  // Digits pass; a decimal point passes outside pixels; other characters
  // are swallowed (true).
  bool characterKeyPress(IKeyboardEvent& event);
  // A unit button was selected: the fields show the size in that unit.
  bool selected(IControlEvent& event);
  // A field's text changed: the size in pixels is read again.
  bool edit(IControlEvent& event);

  // OK after the checks; every other command closes with 2.
  bool handleCommandEvent(ICommandEvent& event);

private:
  enum class Unit { inches, centimetres, pixels };
  Unit unit() const;
  void showSize(Unit unit);
  // Both sides in pixels from the fields' texts in `unit` at the resolution.
  void readSize();

  ICanvas client_;
  IStaticText widthLabel_;
  IEntryField widthField_;
  IStaticText heightLabel_;
  IEntryField heightField_;
  IStaticText resolutionLabel_;
  IEntryField resolutionField_;
  IStaticText resolutionUnit_;
  IGroupBox unitGroup_;
  IRadioButton inches_;
  IRadioButton centimetres_;
  IRadioButton pixels_;
  IPushButton ok_;
  IPushButton cancel_;
  CommandHandler<NewPictureDialog> commandHandler_;
  KeyboardHandler<NewPictureDialog> keyboardHandler_;
  SelectHandler<NewPictureDialog> selectHandler_;
  EditHandler<NewPictureDialog> editHandler_;
  int32_t width_ = 600;
  int32_t height_ = 400;
};
