#pragma once
// The tool base as the picture calls it: the current tool, set by the main
// window's tool selection and the tablet's eraser switch. The picture reads
// it and never changes it.
//
// Threads: set on the main thread while no picture job runs; the picture
// calls the tool on the thread that handles the pointer input.
#include <cstdint>

#include "imagestore/BrushType.h"
#include "tools/FixedLocation.h"

class Picture;

class Tool {
public:
  // The virtual operations in their slot order.
  virtual ~Tool() = default;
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
  // The brush chosen in the brush window or by a tool's activation; a pen
  // tool takes it, or with `toEraser` hands it to the eraser. Tools without
  // a brush ignore it.
  virtual void setBrush(BrushType type, uint32_t index, bool toEraser) {
    (void)type;
    (void)index;
    (void)toEraser;
  }
};

extern Tool* currentTool;
