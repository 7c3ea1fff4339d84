#pragma once
// The selection tools: the rectangle, ellipse and free-hand (lasso)
// selectors, the base they share with the magic wand, and their panels.
//
// While the button is held a selector shows a rubber band in exclusive-or
// on the image window of the active document window, drawn into the
// window's backing image and taken away by drawing it again; without an
// active frame there is no band. At the release the modifier flags choose
// how the new shape meets the floating selection: Shift alone adds (the
// larger coverage of old and new), Ctrl alone subtracts (old minus new, at
// least 0), anything else replaces it (the old selection is dropped into
// its sheet and the mask cleared first). The selector then rebuilds the
// outline and refreshes what changed. A subtraction that leaves no pixel
// covered ends the selection: an empty one would take every stroke and
// show nothing. In selection-mask mode a selector does nothing at all.
//
// Each change is one undo step: the picture snapshots the selection for a
// selection tool before the press and keeps the snapshot after the release.
// What can fail (the memory images of the shapes) runs before the
// selection is touched, so a failed release changes nothing.
//
// The ellipse and the lasso are scan converted into one-bit memory images
// of their box within the picture (the graphic context's filled ellipse and
// winding polygon, outline included). Their anti-aliased forms draw the
// shape three times as large, each pixel a 3 x 3 block with the pixel on its
// centre sub-pixel, and take 255 k / 8 from the k of the block's eight outer
// sub-pixels that are inside.
//
// Settings ("Velmora.ini", the application's name): "Rectangle_Squre",
// "Ellipse_Circle" and "FreeHand_AntiAlias", read by the constructors (a
// missing key is written with its default at once) and written by the
// destructors. The ellipse's anti-aliasing has no key: it starts on.
//
// Reaches the main window through app/MainWindow.h (theMainWindow) for the
// active document window.
//
// Threads: main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "imagestore/Bitmap.h"
#include "platform/base/IPoint.h"
#include "platform/base/IRectangle.h"
#include "platform/ui/ICheckBox.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IWindow.h"
#include "tools/Tool.h"
#include "tools/ToolProp.h"

class ImageFrame;
class Picture;

// An exclusive-or outline in window points on the image window of the
// active document window: show draws it, hide draws it once more on the
// same window, which takes it away. Nothing is drawn without an active
// frame, or once the window is gone.
class RubberBand {
public:
  enum Shape { rectangle, ellipse, polyline };

  // The active document window; null without one.
  static const ImageFrame* frame();
  // Picture pixels as window points of the active frame; false without one.
  static bool toWindow(const std::vector<IPoint>& pixels, IPointArray& points);

  // A rectangle or ellipse between two corners (both included), or the
  // polyline through the points. Hides what is shown first.
  void show(Shape shape, const IPointArray& points);
  void hide();

private:
  void draw() const;

  IWindowHandle window_;
  Shape shape_ = rectangle;
  IPointArray points_;
  bool shown_ = false;
};

// The coverage of a shape over `area` (picture pixels): one bit a pixel,
// or, when `subSampled`, a 3 x 3 block of bits a pixel with the pixel on
// the block's centre, whose eight outer bits count (the text's nine, with
// `centreCounts`). No bits for an empty area.
struct ShapeBits {
  IRectangle area;
  bool subSampled = false;
  std::unique_ptr<MonoBitmap> bits;
  bool centreCounts = false;
};

class Selector : public Tool {
public:
  // How a release meets the selection.
  enum class Combine { add, subtract, replace };
  // Flags exactly 1 (Shift) add, exactly 2 (Ctrl) subtract, any other
  // value replaces.
  static Combine combineOf(const FixedLocation& location);
  // The whole pixel of a location: each coordinate shifted right by 16 bits
  // (towards minus infinity).
  static IPoint pixelOf(const FixedLocation& location);

  Selector(uint32_t toolId, uint32_t pointerId) : Tool(toolId, pointerId) {}

  int32_t buttonDown(const FixedLocation&, Picture&) override { return 0; }
  int32_t buttonUp(const FixedLocation&, Picture&) override { return 0; }
  int32_t mouseMove(const FixedLocation&, Picture&) override { return 0; }
  int32_t buttonRepeat(const FixedLocation&, Picture&) override { return 0; }
  bool isSelectTool() const override { return true; }
  bool isPathTool() const override { return false; }
  void setBrush(BrushType, uint32_t, bool) override {}
  SheetType sheetType() const override { return kRasterSheet; }

  // Whether the ellipse, the lasso and the magic wand smooth their edges.
  int32_t antiAlias = 1;

  // What the selectors share with the text tool, which combines its
  // letters with the selection as they combine their shapes.

  // The start of a release's combination: a replace drops the old
  // selection and clears the mask; then the selection is present.
  static void beginCombine(Picture& picture, Combine combine);
  // add enlarges the selection's bounds to lower .. upper (upper
  // excluded), replace sets them to it, subtract leaves them; cut to the
  // picture.
  static void combineBounds(Picture& picture, Combine combine, const IPoint& lower, const IPoint& upper);
  // A subtraction that left no pixel covered ends the selection; then the
  // outline is rebuilt and `area` refreshed with the current sheet.
  static void finishCombine(Picture& picture, Combine combine, const IRectangle& area);

  // The coverage of `shape` into the mask: each inside pixel (or each
  // pixel with coverage c = 255 k / 8, or 255 k / 9, above 0) gets the
  // larger of its coverage and c, or when subtracting its coverage less c,
  // at least 0. Pixels outside the selection's area are left out.
  static void applyShape(Picture& picture, const ShapeBits& shape, bool subtract);

  // Each run of set bits of row `row` of `bits` within the columns from ..
  // to (inclusive), as run(first, last); whole clear or set bytes are
  // passed at once.
  template <class Run>
  static void forEachRun(const MonoBitmap& bits, int32_t row, int32_t from, int32_t to, Run run) {
    const unsigned char* line = bits.bits() + std::size_t(row) * bits.stride();
    auto bit = [line](int32_t x) { return (line[x >> 3] & (0x80u >> (x & 7))) != 0; };
    int32_t x = from;
    while (x <= to) {
      while (x <= to && !bit(x)) x += ((x & 7) == 0 && x + 7 <= to && line[x >> 3] == 0) ? 8 : 1;
      if (x > to) return;
      const int32_t first = x;
      while (x <= to && bit(x)) x += ((x & 7) == 0 && x + 7 <= to && line[x >> 3] == 0xFF) ? 8 : 1;
      run(first, x - 1);
    }
  }

protected:
  // The integer of settings key `key`; a missing one gets `byDefault`,
  // written at once. Without an application model, `byDefault`.
  static int32_t readSetting(const char* key, int32_t byDefault);
  // Failures go to AppModel::noteDestructionFailure: the destructors write.
  static void writeSetting(const char* key, int32_t value);

  RubberBand band_;
};

// A check box of a selector's panel into one of its tool's flags, at once;
// the events of other controls pass on.
class SelectorFlagHandler : public ISelectHandler {
public:
  SelectorFlagHandler(uint32_t boxId, const ICheckBox* box, int32_t* flag) : boxId_(boxId), box_(box), flag_(flag) {}

protected:
  bool selected(IControlEvent& event) override;

private:
  uint32_t boxId_;
  const ICheckBox* box_;
  int32_t* flag_;
};

// The anti-alias box 4770 into the tool's antiAlias.
class SelectorSelectHandler : public SelectorFlagHandler {
public:
  SelectorSelectHandler(Selector* tool, const ICheckBox* box);
};

// The panel every selector's derives from: the anti-alias box at
// (10, 10) .. (170, 30), checked from the tool.
class SelectorProp : public ToolProp {
public:
  static constexpr uint32_t kAntiAliasId = 4770;
  static constexpr uint32_t kAntiAliasText = 4870;

  SelectorProp(uint32_t panelId, IWindow* owner, Selector* tool);
  ~SelectorProp() override;

  ICheckBox antiAliasBox;

protected:
  // The text of string `id` of the resource library.
  static IString resourceText(uint32_t id);

private:
  SelectorSelectHandler selectHandler_;
};

// What the rectangle and ellipse selectors share: a drag from `start` to
// `end` (picture pixels; the end may lie outside the picture), its band
// the rectangle between them or the ellipse inscribed in it, both made
// even (a square, a circle) of the smaller extent in window points while
// the tool says so. The release point is not used: the last dragged end
// is.
class BoxSelector : public Selector {
public:
  int32_t buttonDown(const FixedLocation& location, Picture& picture) override;
  int32_t mouseMove(const FixedLocation& location, Picture& picture) override;

  IPoint start;
  IPoint end;

protected:
  BoxSelector(uint32_t toolId, uint32_t pointerId, RubberBand::Shape shape)
      : Selector(toolId, pointerId), shape_(shape) {}
  virtual bool even() const = 0;
  // The release's first steps: the band taken away and the combination
  // begun. A click without a drag that replaces removes the selection and
  // answers false; else `dragged` is the pixels from start to the end kept
  // within the picture.
  bool beginRelease(const FixedLocation& location, Picture& picture, Combine& combine, IRectangle& dragged);

private:
  RubberBand::Shape shape_;
};

class RectangleSelector : public BoxSelector {
public:
  static constexpr uint32_t kId = 6151;
  static constexpr uint32_t kPointer = 6400;

  RectangleSelector();
  ~RectangleSelector() override;

  int32_t buttonUp(const FixedLocation& location, Picture& picture) override;
  void openToolProp(IWindow* owner, bool show) override;

  // Drags make squares.
  int32_t square = 0;

protected:
  bool even() const override { return square != 0; }
};

// The square box 4809 into the tool's square.
class RectangleSelectHandler : public SelectorFlagHandler {
public:
  RectangleSelectHandler(RectangleSelector* tool, const ICheckBox* box);
};

// The anti-alias box hidden: rectangles have hard edges.
class RectangleSelectorProp : public SelectorProp {
public:
  static constexpr uint32_t kPanelId = 4781;
  static constexpr uint32_t kSquareId = 4809;

  RectangleSelectorProp(IWindow* owner, Tool* tool);
  ~RectangleSelectorProp() override;

  ICheckBox squareBox;

private:
  RectangleSelectHandler squareHandler_;
};

class EllipseSelector : public BoxSelector {
public:
  static constexpr uint32_t kId = 6152;
  static constexpr uint32_t kPointer = 6400;

  EllipseSelector();
  ~EllipseSelector() override;

  int32_t buttonUp(const FixedLocation& location, Picture& picture) override;
  void openToolProp(IWindow* owner, bool show) override;

  // The ellipse inscribed in the pixels between start and end into the
  // mask: 255 (0 when subtracting) over its pixels, or the sub-sampled
  // coverage.
  void makeSelect(Picture& picture, bool subtract);
  void makeSelectWithAntialiased(Picture& picture, bool subtract);
  // The ellipse's coverage, sub-sampled or not; raises what MemPS and
  // Bitmap::queryBitmapBits raise, with this unit's location added.
  ShapeBits shape(const Picture& picture, bool subSampled) const;

  // Drags make circles.
  int32_t circle = 0;

protected:
  bool even() const override { return circle != 0; }
};

// The circle box 4810 into the tool's circle.
class EllipseSelectHandler : public SelectorFlagHandler {
public:
  EllipseSelectHandler(EllipseSelector* tool, const ICheckBox* box);
};

class EllipseSelectorProp : public SelectorProp {
public:
  static constexpr uint32_t kPanelId = 4811;
  static constexpr uint32_t kCircleId = 4810;

  EllipseSelectorProp(IWindow* owner, Tool* tool);
  ~EllipseSelectorProp() override;

  ICheckBox circleBox;

private:
  EllipseSelectHandler circleHandler_;
};

// The lasso: a press opens it at the pixel, every move adds the pointer's
// pixel, a release with Alt adds a vertex and keeps it open (the next press
// is then ignored and its drag adds points), and the first release without
// Alt closes it with a straight edge back to the first point. The inside,
// by the winding rule, becomes the new shape; what lies outside the picture
// is left out.
class FreeHandSelector : public Selector {
public:
  static constexpr uint32_t kId = 6153;
  static constexpr uint32_t kPointer = 6402;

  FreeHandSelector();
  ~FreeHandSelector() override;

  int32_t buttonDown(const FixedLocation& location, Picture& picture) override;
  int32_t mouseMove(const FixedLocation& location, Picture& picture) override;
  int32_t buttonUp(const FixedLocation& location, Picture& picture) override;
  void openToolProp(IWindow* owner, bool show) override;

  // The pixel (unclamped) joins the lasso and, clamped into the picture,
  // its bounding box; the band follows.
  void addVertex(const FixedLocation& location, const Picture& picture);
  // The closed lasso into the mask, as EllipseSelector's.
  void makeSelect(Picture& picture, bool subtract);
  void makeSelectWithAntialiased(Picture& picture, bool subtract);
  ShapeBits shape(const Picture& picture, bool subSampled) const;

  bool isOpen() const { return points != nullptr; }

  // The bounding box of the lasso's pixels within the picture, inclusive.
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  IPoint start;
  // The lasso's pixels; null while none is open.
  std::unique_ptr<std::vector<IPoint>> points;

private:
  void showLasso();
  // Ends the lasso: the band taken away and the points given up.
  void closeLasso();
};

class FreeHandSelectorProp : public SelectorProp {
public:
  static constexpr uint32_t kPanelId = 4782;
  FreeHandSelectorProp(IWindow* owner, Tool* tool);
};
