#pragma once
// The free-hand path tool: a drag becomes a new open path on the current
// path sheet. While the button is held the pointer is sampled at most every
// 100 ms of the millisecond counter and only when it is 10 picture pixels
// or more from the last sample; each sample is an anchor with the
// pointer's pressure. The release adds the last anchor, or moves the last
// one there when it is nearer, ends the path and renders the sheet again.
// Moves and the release do nothing once the current sheet or its path in
// progress is no longer the one the press began.
//
// The panel sets the draw interval (0 to 100 per cent of the brush width)
// that every path begun afterwards gets; it lives with the tool and starts
// at 20.
//
// Settings: "FreeHandPath_BrushType" and "FreeHandPath_BrushIndex", read at
// construction where present, written at destruction.
//
// Threads: main thread only.
#include "paths/PathTool.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/ISlider.h"
#include "platform/ui/IStaticText.h"

class FreeHandPathProp;

class FreeHandPathEditHandler : public IEditHandler {
public:
  explicit FreeHandPathEditHandler(FreeHandPathProp* panel) : panel_(panel) {}

protected:
  bool edit(IControlEvent& event) override;

private:
  FreeHandPathProp* panel_;
};

class FreeHandPathSliderArmHandler : public ISliderArmHandler {
public:
  explicit FreeHandPathSliderArmHandler(FreeHandPathProp* panel) : panel_(panel) {}

protected:
  bool moving(IControlEvent& event) override;

private:
  FreeHandPathProp* panel_;
};

class FreeHandPath;

class FreeHandPathProp : public PathToolProp {
public:
  static constexpr uint32_t kPanelId = 4849;
  static constexpr uint32_t kLabelId = 4771;
  static constexpr uint32_t kSliderId = 4772;
  static constexpr uint32_t kValueId = 4773;

  FreeHandPathProp(IWindow* owner, Tool* tool);
  ~FreeHandPathProp() override;

  // For the slider: the tool's interval := the arm's pixel offset, shown in
  // the value text; handled. Any other control: not handled.
  bool sliderMoving(IControlEvent& event);
  bool sliderChanged(IControlEvent& event);

  IStaticText label;
  ISlider slider;
  IStaticText value;

private:
  bool takeInterval(IControlEvent& event);
  FreeHandPath& owningTool() const;

  FreeHandPathEditHandler editHandler_;
  FreeHandPathSliderArmHandler armHandler_;
};

class PathSheet;

class FreeHandPath : public PathTool {
public:
  static constexpr uint32_t kToolId = 6170;
  // The sampling period and distance (10 picture pixels, 16.16).
  static constexpr uint32_t kSampleMs = 100;
  static constexpr int64_t kSampleDistance = 0xA0000;

  FreeHandPath();
  ~FreeHandPath() override;

  int32_t buttonDown(const FixedLocation& location, Picture& picture) override;
  int32_t buttonUp(const FixedLocation& location, Picture& picture) override;
  int32_t mouseMove(const FixedLocation& location, Picture& picture) override;
  int32_t buttonRepeat(const FixedLocation&, Picture&) override { return 0; }
  bool isSelectTool() const override { return false; }
  bool isPathTool() const override { return true; }
  void activate() override { brush_.makeCurrent(); }
  void openToolProp(IWindow* owner, bool show) override { openPanel<FreeHandPathProp>(owner, show); }
  void setBrush(BrushType type, uint32_t index, bool) override {
    brush_.type = type;
    brush_.index = index;
  }
  SheetType sheetType() const override { return kPathSheet; }

  int32_t drawInterval = 20;
  const PathToolBrush& brush() const { return brush_; }

private:
  // The sheet of the stroke under way when it still holds the stroke's
  // path; null otherwise.
  PathSheet* strokeSheet(Picture& picture) const;
  // Truncated distance from the last sample, 16.16.
  int64_t distanceFromLastSample(const FixedLocation& location) const;

  IPoint lastSample_;
  uint32_t lastSampleTime_ = 0;
  PathToolBrush brush_;
  PathSheet* strokeSheet_ = nullptr;
  const Path* strokePath_ = nullptr;
};
