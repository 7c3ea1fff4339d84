#pragma once
// The make-path tool: every click adds an anchor to the path in progress on
// the current path sheet, a Ctrl-click adds the last one and ends the path
// open, an Alt-click adds the last one and closes the path. All the work is
// done at the release; each click is one undo step of the picture. While a
// path is in progress it is the sheet's current path, drawn by the image
// window; ending it renders the sheet again.
//
// Settings: "MakePath_BrushType" and "MakePath_BrushIndex", read at
// construction where present, written at destruction.
//
// Threads: main thread only.
#include "paths/PathTool.h"

// The tool's panel, without controls of its own.
class MakePathProp : public PathToolProp {
public:
  static constexpr uint32_t kPanelId = 4816;
  MakePathProp(IWindow* owner, Tool* tool) : PathToolProp(kPanelId, owner, tool) {}
};

class MakePathTool : public PathTool {
public:
  static constexpr uint32_t kToolId = 6166;

  MakePathTool();
  ~MakePathTool() override;

  int32_t buttonDown(const FixedLocation&, Picture&) override { return 1; }
  int32_t buttonUp(const FixedLocation& location, Picture& picture) override;
  int32_t mouseMove(const FixedLocation&, Picture&) override { return 0; }
  int32_t buttonRepeat(const FixedLocation&, Picture&) override { return 0; }
  bool isSelectTool() const override { return false; }
  bool isPathTool() const override { return true; }
  void activate() override { brush_.makeCurrent(); }
  void openToolProp(IWindow* owner, bool show) override { openPanel<MakePathProp>(owner, show); }
  void setBrush(BrushType type, uint32_t index, bool) override {
    brush_.type = type;
    brush_.index = index;
  }
  SheetType sheetType() const override { return kPathSheet; }

  bool startNewPath() const { return startNewPath_; }
  const PathToolBrush& brush() const { return brush_; }

private:
  bool startNewPath_ = true;
  PathToolBrush brush_;
};
