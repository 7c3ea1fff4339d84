#pragma once
// The bases of the tools that draw and edit vector paths and of their
// panels, and what the drawing tools share: a brush of their own, kept in
// two settings keys, and the dirty rectangle of a path being drawn.
//
// Path tools work on path sheets, are no selection tools and get no repeat
// ticks; unless a tool overrides setBrush, brush changes pass it by.
//
// Threads: main thread only.
#include <cstdint>

#include "platform/base/IRectangle.h"
#include "tools/Tool.h"
#include "tools/ToolProp.h"

class Path;
class PathSheet;

class PathTool : public Tool {
public:
  // The pointer every path tool shows.
  static constexpr uint32_t kPointerId = 6404;

  PathTool(uint32_t toolId, uint32_t pointerId) : Tool(toolId, pointerId) {}
  ~PathTool() override = default;

  bool isSelectTool() const override { return false; }
  bool isPathTool() const override { return true; }
  void setBrush(BrushType, uint32_t, bool) override {}
  SheetType sheetType() const override { return kPathSheet; }
};

class PathToolProp : public ToolProp {
public:
  PathToolProp(uint32_t panelId, IWindow* owner, Tool* tool) : ToolProp(panelId, owner, tool) {}
  ~PathToolProp() override = default;
};

// The brush a drawing path tool makes current when it becomes current.
// The constructor reads the two keys where they exist; a pair outside the
// brush set's ranges keeps type 0, index 0. write stores both keys.
class PathToolBrush {
public:
  PathToolBrush(const char* typeKey, const char* indexKey);
  // Failures go to AppModel::noteDestructionFailure: it runs at exit.
  void write() const;
  // The brush set's current brush := this one, and the brush pane redrawn.
  void makeCurrent() const;

  BrushType type = hardRound;
  uint32_t index = 0;

private:
  const char* typeKey_;
  const char* indexKey_;
};

// The picture's current sheet when it is a path sheet, else null.
PathSheet* currentPathSheet(Picture& picture);
// A new path on `sheet` with the current brush and the application's fore,
// back and third colours; any unfinished path of the sheet is discarded.
void beginToolPath(PathSheet& sheet);
// The path's bounds in whole pixels grown by 16 on every side, or the empty
// rectangle at (0, 0) when that comes out inside-out.
IRectangle pathStepRect(const Path& path);
// The picture's dirty rectangle := pathStepRect of the path, and its
// changed flag set.
void markPathStep(Picture& picture, const Path& path);
