#pragma once
// The picture-information dialog: the active picture's name, its size in
// pixels and printed at its resolution (inches and centimetres), the
// resolution, and its sheet and channel counts, read once at construction.
// It changes nothing; OK closes it.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <cstdint>

#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IStaticText.h"

class Picture;
class PictureInfoDialog;

// OK closes the dialog; other commands are left to the frame.
class PictureInfoCommandHandler : public ICommandHandler {
public:
  explicit PictureInfoCommandHandler(PictureInfoDialog* dialog) : dialog_(dialog) {}

protected:
  bool command(ICommandEvent& event) override;

private:
  PictureInfoDialog* dialog_;
};

class PictureInfoDialog : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4389;
  static constexpr uint32_t kClientId = 32776;
  // The eleven texts: labels and values, 5088 to 5098.
  static constexpr uint32_t kNameLabelId = 5088, kNameId = 5089;
  static constexpr uint32_t kSizeLabelId = 5090, kPixelSizeId = 5091, kPrintedSizeId = 5092;
  static constexpr uint32_t kResolutionLabelId = 5093, kResolutionId = 5094;
  static constexpr uint32_t kSheetsLabelId = 5095, kSheetsId = 5096;
  static constexpr uint32_t kChannelsLabelId = 5097, kChannelsId = 5098;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kTextCount = 11;
  // What a picture whose resolution is below 1 is shown and measured at:
  // the resolution of new pictures.
  static constexpr uint32_t kDefaultResolution = 120;

  // The dialog centred on `owner` with the facts of `picture`.
  PictureInfoDialog(IWindow* owner, const Picture& picture);
  ~PictureInfoDialog() override;

  // The text of static text `id` (5088 to 5098).
  IString textOf(uint32_t id) const;

  bool handleCommandEvent(ICommandEvent& event);

private:
  ICanvas client_;
  IStaticText texts_[kTextCount];
  IPushButton ok_;
  PictureInfoCommandHandler commandHandler_;
};
