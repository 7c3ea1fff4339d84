#pragma once
// The path property dialog: how one path of a path sheet is drawn. The
// stroke page holds the stroke switch, the brush (chosen in the brush
// picker, shown inverted so that full strength is black), the stroke
// colour and the dab interval (1 to 99 per cent of the brush width, the
// slider's first tick meaning 1); the fill page the fill switch, the fill
// colour, the gradient switch and a gradient's second colour. Each switch
// enables only the controls directly below it: switching one off leaves
// the controls of the next one as they are.
//
// The dialog works on a working copy of the path's drawing values. The
// colour and brush pickers change only the copy; OK writes the copy and
// the switches' states (enabled or not) into values() and ends the run
// with 1, and the opener hands values() to Picture::applyPathProp, which
// writes them into the path as one undo step. Cancel and every other end
// write nothing. A stored interval the slider has no tick for (0, or above
// 99) is shown by the nearest tick and kept unless the slider moves.
//
// The path is only read; it belongs to its sheet's PathContainer. The
// brush preview reads the brush set through theBrushContainer.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <cstdint>

#include "imagestore/BrushType.h"
#include "imagestore/Path.h"
#include "imagestore/PixelColor.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/ICheckBox.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/INotebook.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/ISlider.h"
#include "platform/ui/IStaticText.h"

class PathProp;

class PathPropPaintHandler : public IPaintHandler {
public:
  explicit PathPropPaintHandler(PathProp* dialog) : dialog_(dialog) {}

protected:
  bool paintWindow(IPaintEvent& event) override;

private:
  PathProp* dialog_;
};

class PathPropResizeHandler : public IResizeHandler {
public:
  explicit PathPropResizeHandler(PathProp* dialog) : dialog_(dialog) {}

protected:
  bool windowResize(IResizeEvent& event) override;

private:
  PathProp* dialog_;
};

class PathPropCommandHandler : public ICommandHandler {
public:
  explicit PathPropCommandHandler(PathProp* dialog) : dialog_(dialog) {}

protected:
  bool command(ICommandEvent& event) override;

private:
  PathProp* dialog_;
};

// The enabling rules of the four switches.
class PathPropSelectHandler : public ISelectHandler {
public:
  explicit PathPropSelectHandler(PathProp* dialog) : dialog_(dialog) {}

protected:
  bool selected(IControlEvent& event) override;

private:
  PathProp* dialog_;
};

class PathPropSliderArmHandler : public ISliderArmHandler {
public:
  explicit PathPropSliderArmHandler(PathProp* dialog) : dialog_(dialog) {}

protected:
  bool moving(IControlEvent& event) override;
  bool positionChanged(IControlEvent& event) override;

private:
  PathProp* dialog_;
};

class PathProp : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 5936;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kNotebookId = 5937;
  static constexpr uint32_t kStrokePageId = 5938;
  static constexpr uint32_t kBrushPreviewId = 5939;
  static constexpr uint32_t kStrokeSwatchId = 5940;
  static constexpr uint32_t kStrokeColorButtonId = 5941;
  static constexpr uint32_t kBrushButtonId = 5942;
  static constexpr uint32_t kFillBoxId = 5943;
  static constexpr uint32_t kFillSwatchId = 5944;
  static constexpr uint32_t kFillColorButtonId = 5945;
  static constexpr uint32_t kGradientBoxId = 5946;
  static constexpr uint32_t kStrokeBoxId = 5947;
  static constexpr uint32_t kIntervalSliderId = 5948;
  static constexpr uint32_t kFillPageId = 5949;
  static constexpr uint32_t kSecondSwatchId = 5950;
  static constexpr uint32_t kTwoColorBoxId = 5951;
  static constexpr uint32_t kSecondColorButtonId = 5953;
  static constexpr uint32_t kIntervalLabelId = 4771;
  static constexpr uint32_t kIntervalValueId = 4773;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;
  static constexpr uint32_t kIntervalTicks = 100;
  static constexpr int32_t kClientWidth = 420;
  static constexpr int32_t kClientHeight = 400;

  // Built on the desktop `parent` for `owner`, centred on the desktop,
  // filled from `path`, not shown.
  PathProp(IWindow* parent, IWindow* owner, Path* path);
  ~PathProp() override;

  // The drawing values OK wrote: the path's own until then.
  const Path& values() const { return values_; }

  // The working copy.
  BrushType brushType() const { return brushType_; }
  uint32_t brushIndex() const { return brushIndex_; }
  const PixelColor& strokeColor() const { return strokeColor_; }
  int32_t drawInterval() const { return drawInterval_; }
  const PixelColor& fillColor() const { return fillColor_; }
  const PixelColor& gradientColor() const { return gradientColor_; }

  // What the handlers call; true when the event was handled.
  bool handleCommandEvent(ICommandEvent& event);
  bool windowResize(IResizeEvent& event);
  bool paintWindow(IPaintEvent& event);
  // Both report the event as not handled, so the slider goes on with it.
  bool sliderPositionChanged(IControlEvent& event);
  bool sliderMoving(IControlEvent& event);
  // The colour picker on the colour of button `buttonId` (5941 stroke,
  // 5945 fill, 5953 second colour; any other does nothing): its choice
  // after OK replaces that working colour.
  void chooseColor(uint32_t buttonId);
  // The brush picker on the working brush: its choice after OK.
  void chooseBrush();

  // What the anchor dialog shares. A tabbed notebook on the client.
  static INotebook* makeNotebook(uint32_t id, ICanvas& client);
  // The frame of a client of `clientSize`
  // centred on the desktop, the client made its client.
  static void placeFrame(IFrameWindow& frame, ICanvas& client, const ISize& clientSize);
  // The notebook above a band of 50 pixels, OK and Cancel side by side in
  // the band's middle, 110 pixels apart.
  static void layOut(const ISize& client, IWindow& notebook, IWindow& ok, IWindow& cancel);
  // The whole canvas in the colour of the low 8 bits of each component.
  static void paintSwatch(IPaintEvent& event, const PixelColor& color);
  // The colour picker owned by `owner` on `color`; its whole choice after
  // OK.
  static void pickColor(IWindow* owner, PixelColor& color);

  INotebook& notebook() { return *notebook_; }
  ICanvas& client() { return client_; }
  ICanvas& strokePage() { return strokePage_; }
  ICanvas& fillPage() { return fillPage_; }
  ICanvas& brushPreview() { return brushPreview_; }
  ICanvas& strokeSwatch() { return strokeSwatch_; }
  ICanvas& fillSwatch() { return fillSwatch_; }
  ICanvas& secondSwatch() { return secondSwatch_; }
  ICheckBox& strokeBox() { return strokeBox_; }
  ICheckBox& fillBox() { return fillBox_; }
  ICheckBox& gradientBox() { return gradientBox_; }
  ICheckBox& twoColorBox() { return twoColorBox_; }
  ISlider& intervalSlider() { return intervalSlider_; }
  IStaticText& intervalValue() { return intervalValue_; }
  IPushButton& brushButton() { return brushButton_; }
  IPushButton& strokeColorButton() { return strokeColorButton_; }
  IPushButton& fillColorButton() { return fillColorButton_; }
  IPushButton& secondColorButton() { return secondColorButton_; }
  IPushButton& okButton() { return ok_; }
  IPushButton& cancelButton() { return cancel_; }

private:
  bool followSlider(IControlEvent& event);
  void paintBrush(IPaintEvent& event);

  ICanvas client_;
  INotebook* notebook_;
  ICanvas strokePage_;
  ICanvas brushPreview_;
  ICanvas strokeSwatch_;
  ICheckBox strokeBox_;
  IStaticText intervalLabel_;
  ISlider intervalSlider_;
  IStaticText intervalValue_;
  ICanvas fillPage_;
  ICheckBox fillBox_;
  ICheckBox gradientBox_;
  ICheckBox twoColorBox_;
  ICanvas fillSwatch_;
  ICanvas secondSwatch_;
  IPushButton brushButton_;
  IPushButton strokeColorButton_;
  IPushButton fillColorButton_;
  IPushButton secondColorButton_;
  IPushButton ok_;
  IPushButton cancel_;
  PathPropPaintHandler paintHandler_;
  PathPropResizeHandler resizeHandler_;
  PathPropCommandHandler commandHandler_;
  PathPropSelectHandler selectHandler_;
  PathPropSliderArmHandler sliderHandler_;
  BrushType brushType_;
  uint32_t brushIndex_;
  PixelColor strokeColor_;
  int32_t drawInterval_;
  PixelColor fillColor_;
  PixelColor gradientColor_;
  Path values_;
};
