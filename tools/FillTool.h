#pragma once
// The fill tool: a button release covers the whole paint target of the
// picture (the floating selection while one floats, else the current
// sheet) with the foreground colour at full strength, composited in the
// tool's draw type. It looks at no colours: no seed point, no
// connectivity. In selection-mask mode it does nothing.
//
// The fill runs on a thread of its own between "NotifyDisable" and
// "NotifyEnable", so the main window is disabled meanwhile, and counts as
// one of the picture's jobs: the picture waits for it before it goes. The
// picture pushes the undo snapshot of the press on the release, so a fill
// is undone in one step. A release while a fill runs is ignored.
//
// Settings: "Fill_DrawType", read at construction (0, written, when
// missing), written at destruction as a signed byte.
//
// It reads the foreground colour through app/AppModel.h (theAppModel).
//
// Threads: the tool and its panel belong to the main thread. The worker
// reads only what the release left for it before it started, and the
// picture, which it paints without a lock while the main window is
// disabled.
#include <atomic>
#include <cstdint>
#include <thread>

#include "imagestore/Handlers.h"
#include "imagestore/PixelColor.h"
#include "tools/DrawTypeList.h"
#include "tools/Tool.h"
#include "tools/ToolProp.h"

class FillTool;
class FillToolProp;
class PixelPainter;

using FillSelectHandler = SelectHandler<FillToolProp>;

// The fill tool's panel: the draw-type list alone.
class FillToolProp : public ToolProp {
public:
  static constexpr uint32_t kPanelId = 4744;

  FillToolProp(IWindow* owner, Tool* tool);
  ~FillToolProp() override;

  // What its handler calls: for the list, the tool's drawType := the item's
  // mode; handled. Any other control: not handled.
  bool selected(IControlEvent& event);

  DrawTypeList drawTypeList;

private:
  FillTool& fillTool_;
  FillSelectHandler selectHandler_;
};

class FillTool : public Tool {
public:
  static constexpr uint32_t kId = 6157;
  static constexpr uint32_t kPointer = 6400;

  // Raises IAccessError when the settings cannot be read.
  FillTool();
  // Waits for a fill under way, serving its window calls meanwhile, then
  // writes the setting.
  ~FillTool() override;

  int32_t buttonDown(const FixedLocation&, Picture&) override { return 0; }
  // Starts the fill; answers 0, since the pixels change on the worker.
  // Raises IAccessError when no thread can be started.
  int32_t buttonUp(const FixedLocation& location, Picture& picture) override;
  int32_t mouseMove(const FixedLocation&, Picture&) override { return 0; }
  int32_t buttonRepeat(const FixedLocation&, Picture&) override { return 0; }
  bool isSelectTool() const override { return false; }
  void openToolProp(IWindow* owner, bool show) override;
  SheetType sheetType() const override { return kRasterSheet; }

  // Whether a fill has started and not yet ended.
  bool isFilling() const { return filling_.load(std::memory_order_acquire); }

  // Paints every pixel of the painter's area once through paintPixel, from
  // the top row down and in each row from the right, with `colour`,
  // `mode` and `strength`.
  static void fillArea(PixelPainter& painter, const PixelColor& colour, uint8_t mode, uint32_t strength);

  // The compositing mode of the next fill.
  uint8_t drawType = 0;
  // The picture of the last fill; not owned.
  Picture* target = nullptr;

private:
  // The worker's body.
  void fill();

  std::thread worker_;
  std::atomic<bool> filling_{false};
  // What the release hands the worker.
  PixelColor colour_;
  uint8_t mode_ = 0;
};
