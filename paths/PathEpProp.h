#pragma once
// The anchor property dialog: the values one anchor of a path carries for
// its rendering. The own-colour switch enables the colour button; the
// colour swatch shows the anchor's stored colour whether or not it is in
// use. The gradient width (0 to 500 pixels, the fill's soft edge here)
// and the pressure (0 to 255) are spin buttons.
//
// OK reads the anchor's record afresh, puts the two numbers into it and,
// with the switch on, the own colour, else clears the flag and keeps the
// stored colour; selection and smoothness pass through. The record lands
// in record() and the run ends with 1; the opener hands record() to
// Picture::applyEndPointProp, which writes it as one undo step. Cancel and
// every other end write nothing. The opener passes an anchor below the
// path's anchor count.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <cstdint>

#include "imagestore/Path.h"
#include "imagestore/PixelColor.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/ICheckBox.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/INotebook.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IStaticText.h"

class PathEpProp;

class PathEpPropPaintHandler : public IPaintHandler {
public:
  explicit PathEpPropPaintHandler(PathEpProp* dialog) : dialog_(dialog) {}

protected:
  bool paintWindow(IPaintEvent& event) override;

private:
  PathEpProp* dialog_;
};

class PathEpPropResizeHandler : public IResizeHandler {
public:
  explicit PathEpPropResizeHandler(PathEpProp* dialog) : dialog_(dialog) {}

protected:
  bool windowResize(IResizeEvent& event) override;

private:
  PathEpProp* dialog_;
};

class PathEpPropCommandHandler : public ICommandHandler {
public:
  explicit PathEpPropCommandHandler(PathEpProp* dialog) : dialog_(dialog) {}

protected:
  bool command(ICommandEvent& event) override;

private:
  PathEpProp* dialog_;
};

// The own-colour switch enables the colour button.
class PathEpPropSelectHandler : public ISelectHandler {
public:
  explicit PathEpPropSelectHandler(PathEpProp* dialog) : dialog_(dialog) {}

protected:
  bool selected(IControlEvent& event) override;

private:
  PathEpProp* dialog_;
};

class PathEpProp : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 5968;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kNotebookId = 5969;
  static constexpr uint32_t kPageId = 5970;
  static constexpr uint32_t kSwatchId = 5971;
  static constexpr uint32_t kColorButtonId = 5972;
  static constexpr uint32_t kOwnColorBoxId = 5976;
  static constexpr uint32_t kGradientWidthLabelId = 5977;
  static constexpr uint32_t kGradientWidthId = 5978;
  static constexpr uint32_t kPressureLabelId = 5979;
  static constexpr uint32_t kPressureId = 5980;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;
  static constexpr int32_t kClientWidth = 400;
  static constexpr int32_t kClientHeight = 350;
  static constexpr int32_t kMaxGradientWidth = 500;
  static constexpr int32_t kMaxPressure = 255;

  // Built on the desktop `parent` for `owner`, centred on the desktop,
  // filled from anchor `anchorIndex` of `path`, not shown.
  PathEpProp(IWindow* parent, IWindow* owner, Path* path, int32_t anchorIndex);
  ~PathEpProp() override;

  // The record OK wrote: the anchor's own until then.
  const AnchorRecord& record() const { return record_; }
  // The working copy of the anchor's colour.
  const PixelColor& anchorColor() const { return anchorColor_; }

  // What the handlers call; true when the event was handled.
  bool handleCommandEvent(ICommandEvent& event);
  bool windowResize(IResizeEvent& event);
  bool paintWindow(IPaintEvent& event);
  // The colour picker on the working colour; its choice after OK.
  void chooseColor();

  INotebook& notebook() { return *notebook_; }
  ICanvas& client() { return client_; }
  ICanvas& page() { return page_; }
  ICheckBox& ownColorBox() { return ownColorBox_; }
  ICanvas& swatch() { return swatch_; }
  INumericSpinButton& gradientWidth() { return gradientWidth_; }
  INumericSpinButton& pressure() { return pressure_; }
  IPushButton& colorButton() { return colorButton_; }
  IPushButton& okButton() { return ok_; }
  IPushButton& cancelButton() { return cancel_; }

private:
  ICanvas client_;
  INotebook* notebook_;
  ICanvas page_;
  ICheckBox ownColorBox_;
  ICanvas swatch_;
  IStaticText gradientWidthLabel_;
  INumericSpinButton gradientWidth_;
  IStaticText pressureLabel_;
  INumericSpinButton pressure_;
  IPushButton colorButton_;
  IPushButton ok_;
  IPushButton cancel_;
  PathEpPropPaintHandler paintHandler_;
  PathEpPropResizeHandler resizeHandler_;
  PathEpPropCommandHandler commandHandler_;
  PathEpPropSelectHandler selectHandler_;
  Path* path_;
  int32_t anchorIndex_;
  PixelColor anchorColor_;
  AnchorRecord record_;
};
