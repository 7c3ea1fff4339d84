#pragma once
// The tool base as the picture calls it: the current tool, set by the main
// window's tool selection and the tablet's eraser switch. The picture reads
// it and never changes it.
//
// Threads: set on the main thread while no picture job runs.
class Tool {
public:
  virtual ~Tool() = default;
  // 1 for the selection tools and the text tool: changes then take
  // snapshots of the sheet and the selection.
  virtual bool isSelectTool() const = 0;
};

extern Tool* currentTool;
