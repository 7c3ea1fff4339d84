#pragma once
// The transform selector: distorts the floating selection by the four
// corners of its bounds. While it is the current tool every open picture
// with a selection is in transform mode (AppModel::setTransformMode): the
// picture keeps the corners P0 (x0, y0), P1 (x1, y0), P2 (x0, y1) and
// P3 (x1, y1) and a copy of the selection as it was. A press within 9 x 9
// picture pixels of a corner takes it (P0 first, then P1, P3, P2), the
// moves carry it to the pointer's pixel, and the release maps the kept
// copy onto the corners as they stand, so successive drags never resample
// a selection already distorted. Each release is one undo step.
//
// The frame (the sides P0-P1-P3-P2-P0 and a square on each corner) is
// drawn in exclusive-or on the image window: the moves take the old one
// away and draw the new one, and the image frame's painting draws it over
// the picture. A picture that is not in transform mode (its selection
// came after the tool became current), or in selection-mask mode, takes
// no press.
//
// Reaches the main window through app/MainWindow.h (theMainWindow) for the
// active document window, and the application model through app/AppModel.h.
//
// Threads: main thread only.
#include <cstdint>

#include "platform/base/IPoint.h"
#include "tools/SelectTool.h"

class IGraphicContext;

class TransformSelector : public Selector {
public:
  static constexpr uint32_t kId = 6165;
  static constexpr uint32_t kPointer = 6402;
  // A corner is hit from 4 pixels before it to 4 after it.
  static constexpr int32_t kBefore = 4;
  static constexpr int32_t kAfter = 5;

  TransformSelector();

  int32_t buttonDown(const FixedLocation& location, Picture& picture) override;
  int32_t buttonUp(const FixedLocation& location, Picture& picture) override;
  int32_t mouseMove(const FixedLocation& location, Picture& picture) override;
  void activate() override;
  void deactivate() override;
  void openToolProp(IWindow* owner, bool show) override;

  // The picture's transform frame into `context`, its corners placed
  // through the document window `frame`'s imageToWindow. The context's
  // attributes are as they were afterwards; drawing it twice leaves the
  // surface as it was.
  static void drawSelectionFrame(IGraphicContext& context, const Picture& picture, const ImageFrame& frame);
  // The same through the active document window; nothing without one.
  static void drawSelectionFrame(IGraphicContext& context, const Picture& picture);

  // 0 while no corner is dragged, else 1 to 4 for P0, P1, P2, P3.
  uint8_t dragCorner = 0;
  // The pointer pixel the dragged corner last moved to.
  IPoint dragPoint;

private:
  // Whether the picture's selection may be distorted now.
  static bool takesInput(const Picture& picture);
};

// The anti-alias box hidden: the panel holds no control.
class TransformSelectorProp : public SelectorProp {
public:
  static constexpr uint32_t kPanelId = 4784;
  TransformSelectorProp(IWindow* owner, Tool* tool);
};
