#pragma once
// The gradient and shape tools: a press, a drag shown as an exclusive-or
// rubber band in the active document window, and on the release a render
// on a thread of the tool's own that paints the picture through
// Picture::paintPixel (GradationRender.h). HorizontalGrad draws a linear
// gradient, RectGrad a rectangular and CircleGrad an elliptical one;
// RectArea and CircleArea draw a rectangle or an ellipse, filled and/or
// outlined, with the rubber band of RectGrad and CircleGrad.
//
// The modifiers of each move choose the figure: Ctrl centres it on the
// press point, Shift snaps a line to a multiple of 45 degrees and a box to
// a square, both together do both. The release renders the geometry the
// band last showed; a release without a move renders the previous drag's
// again. In selection-mask mode the tools do nothing.
//
// A render sends "NotifyDisable", paints, refreshes the picture and sends
// "NotifyEnable". Renders stop when asked: a new render of the same tool,
// another tool's render into the same picture (a picture runs one render
// at a time) and the picture's destruction each stop the running one and
// wait for it, and a stopped render leaves out its refresh and its
// "NotifyEnable". Each render takes its colours, options and geometry when
// it starts; a change in the panel shows in the next render.
//
// Settings (keys named after the tool, "HorizontalGrad_AntiAlias" and so
// on): read in the public constructors, a missing key written with its
// default at once; written back at destruction, the draw type as a signed
// byte.
//
// It reads the colours through app/AppModel.h and the active frame through
// app/MainWindow.h.
//
// Threads: the tools and their panels belong to the main thread; a render
// reads only what its start handed it and paints the picture while the
// main window is disabled.
#include <atomic>
#include <cstdint>
#include <span>
#include <thread>

#include "imagestore/PixelColor.h"
#include "platform/base/IPoint.h"
#include "tools/GradationRender.h"
#include "tools/Tool.h"

class GradationTool : public Tool {
public:
  // A key of the settings and the field it holds; no field for the draw
  // type.
  struct Setting {
    const char* key;
    int32_t GradationTool::*field;
    int32_t fallback;
  };

  // Writes the settings, then stops the render and waits for it.
  ~GradationTool() override;

  // Each answers 0: the band is drawn on the screen and the pixels change
  // on the render thread.
  int32_t buttonDown(const FixedLocation& location, Picture& picture) override;
  int32_t buttonUp(const FixedLocation& location, Picture& picture) override;
  int32_t mouseMove(const FixedLocation& location, Picture& picture) override;
  int32_t buttonRepeat(const FixedLocation&, Picture&) override { return 0; }
  bool isSelectTool() const override { return false; }
  // The tool's GradationProp, built from its panel id.
  void openToolProp(IWindow* owner, bool show) override;
  SheetType sheetType() const override { return kRasterSheet; }

  // Draws the figure between the whole pixels of two locations with
  // exclusive-or in the active frame's image window (nothing without an
  // active frame) and keeps its geometry: drawing the same arguments twice
  // erases it. `mode`: bit 0 Ctrl (centred), bit 1 Shift (snapped).
  virtual void rubberBand(Picture& picture, const FixedLocation& start, const FixedLocation& end, uint8_t mode) = 0;
  // Stops this tool's running render and any other into `picture`, then
  // renders the geometry into it on a new thread. Raises IAccessError when
  // no thread can be started.
  void startRender(Picture& picture);
  // Whether a render of this tool has started and not ended.
  bool isRendering() const { return rendering_.load(std::memory_order_acquire); }
  // What a render started now would take.
  GradationRender renderInput(const Picture& picture) const;

  // The modifier mode of a location's flags: Ctrl bit 0, Shift bit 1.
  static uint8_t modeOf(const FixedLocation& location);

  FixedLocation startLocation{};
  FixedLocation endLocation{};
  // The figure's two picture points, g0 = (x0, y0) and g1 = (x1, y1).
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  uint8_t modifierMode = 0;
  uint8_t drawType = 0;
  // No band is on the screen yet.
  bool firstMove = false;
  int32_t antiAlias = 0;
  int32_t fillOutRange = 0;
  int32_t outLine = 0;
  int32_t fill = 0;
  int32_t outLineWidth = 0;
  // The picture of the last release; not owned.
  Picture* target = nullptr;
  const uint32_t panelId;

protected:
  enum class Figure { line, box, ellipse };

  // Reads `settings` (kept for the destructor) in their order.
  GradationTool(uint32_t id, uint32_t panelId, GradationRender::Operation operation,
                std::span<const Setting> settings);
  // The geometry of a drag from `start` to `end` (whole pixels) drawn as
  // `figure` in `mode`, drawn and kept.
  void drawFigure(Figure figure, const FixedLocation& start, const FixedLocation& end, uint8_t mode);

private:
  void stopRender();
  // The render thread's body.
  void render(Picture& picture, GradationRender input);

  GradationRender::Operation operation_;
  std::span<const Setting> settings_;
  std::thread renderThread_;
  // Set by the start, cleared by the render before it lets the picture go:
  // while set, target is alive.
  std::atomic<bool> rendering_{false};
};

class HorizontalGrad : public GradationTool {
public:
  static constexpr uint32_t kId = 6160;
  static constexpr uint32_t kPanelId = 4746;
  HorizontalGrad();
  ~HorizontalGrad() override = default;
  // A line.
  void rubberBand(Picture& picture, const FixedLocation& start, const FixedLocation& end, uint8_t mode) override;
};

class RectGrad : public GradationTool {
public:
  static constexpr uint32_t kId = 6161;
  static constexpr uint32_t kPanelId = 4747;
  RectGrad();
  ~RectGrad() override = default;
  // A rectangle with the two points as corners.
  void rubberBand(Picture& picture, const FixedLocation& start, const FixedLocation& end, uint8_t mode) override;

protected:
  using GradationTool::GradationTool;
};

class CircleGrad : public GradationTool {
public:
  static constexpr uint32_t kId = 6162;
  static constexpr uint32_t kPanelId = 4748;
  CircleGrad();
  ~CircleGrad() override = default;
  // The ellipse inscribed in the rectangle of the two points.
  void rubberBand(Picture& picture, const FixedLocation& start, const FixedLocation& end, uint8_t mode) override;

protected:
  using GradationTool::GradationTool;
};

class RectArea : public RectGrad {
public:
  static constexpr uint32_t kId = 6163;
  static constexpr uint32_t kPanelId = 4749;
  RectArea();
};

class CircleArea : public CircleGrad {
public:
  static constexpr uint32_t kId = 6164;
  static constexpr uint32_t kPanelId = 4750;
  CircleArea();
};
