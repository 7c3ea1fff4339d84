#pragma once
// The tool base as the picture and the main window call it, and the current
// tool, set by the main window's tool selection and the tablet's eraser
// switch. The picture reads it and never changes it.
//
// A tool owns its property panel (ToolProp.h) while the panel exists: the
// first openToolProp builds it at (propX, propY), closing the panel deletes
// it, and every move of the panel is kept in propX and propY for the next
// one. The position lives in memory only.
//
// Threads: tools, their panels and currentTool belong to the main thread;
// currentTool changes only while no picture job runs.
#include <cstdint>
#include <functional>

#include "imagestore/BrushType.h"
#include "imagestore/PixelColor.h"
#include "platform/base/IException.h"
#include "plugins/WinCalls.h"
#include "tools/FixedLocation.h"

class IWindow;
class Picture;
class ToolProp;

// The answer of sheetType for a tool that works on raster and path sheets.
inline constexpr SheetType kAnySheet = 3;

class Tool {
public:
  // Loads pointer `pointerId` of the user resource library; a missing one
  // raises IAccessError.
  Tool(uint32_t id, uint32_t pointerId);
  Tool(const Tool&) = delete;
  Tool& operator=(const Tool&) = delete;

  // The virtual operations in their slot order. None is defined out of
  // line, so the picture, which never links the tools, gets the class's
  // type information from its own use of it.
  // Deletes the panel, then releases the pointer.
  virtual ~Tool() { release(); }
  // Each answers nonzero when it changed pixels; it then has set the
  // picture's dirty rectangle and flag to the area it changed.
  virtual int32_t buttonDown(const FixedLocation& location, Picture& picture) = 0;
  virtual int32_t buttonUp(const FixedLocation& location, Picture& picture) = 0;
  virtual int32_t mouseMove(const FixedLocation& location, Picture& picture) = 0;
  // A timer tick while the button is held (the air brush lays a dab).
  virtual int32_t buttonRepeat(const FixedLocation& location, Picture& picture) = 0;
  // 1 for the selection tools and the text tool: changes then take
  // snapshots of the sheet and the selection.
  virtual bool isSelectTool() const = 0;
  // Path tools get no repeat ticks and no selection drags.
  virtual bool isPathTool() const { return false; }
  // The tool became current, or stops being current.
  virtual void activate() {}
  virtual void deactivate() {}
  // Builds the panel when there is none (owned by `owner`, the main
  // window), then shows or hides it; openPanel does both for a panel class.
  virtual void openToolProp(IWindow* owner, bool show) = 0;
  // The panel is being deleted.
  virtual void toolPropClosed() { prop = nullptr; }
  // The brush chosen in the brush window or by a tool's activation; a pen
  // tool takes it, or with `toEraser` hands it to the eraser. Tools without
  // a brush ignore it.
  virtual void setBrush(BrushType type, uint32_t index, bool toEraser) {
    (void)type;
    (void)index;
    (void)toEraser;
  }
  // The sheets the tool works on: kRasterSheet, kPathSheet or kAnySheet.
  virtual SheetType sheetType() const = 0;

  // Shows the panel (with the input focus, on top of its siblings) or hides
  // it; without a panel nothing happens.
  void showToolProp(bool show);
  bool isToolPropVisible() const;

  ToolProp* prop = nullptr;
  // Where the next panel's frame has its lower-left corner, on the desktop.
  int32_t propX = 300;
  int32_t propY = 300;
  // Also the id of the tool's tool-bar button and menu command.
  uint32_t id;
  HPOINTER pointer;

protected:
  // The destructor's work.
  void release();
  // The body of openToolProp for a tool whose panel class is `Panel`,
  // constructed from the owner and the tool.
  template <class Panel>
  void openPanel(IWindow* owner, bool show) {
    if (!prop) prop = new Panel(owner, this);
    showToolProp(show);
  }
};

extern Tool* currentTool;

// Runs a tool worker's `work` on `picture`. A failure, with `where` added,
// enables the main window again and is then shown; what was painted stays,
// and undo takes it back. Nothing here raises.
void runToolWorker(Picture& picture, const IExceptionLocation& where, const std::function<void()>& work);
