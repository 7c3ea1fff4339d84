#include "tools/EraserSwitch.h"

#include "tools/Tool.h"

Tool* theEraserTool = nullptr;
Tool* savedTool = nullptr;
bool eraserSwapActive = false;

void beginEraserSwitch() {
  // A second eraser-end stroke of one switch keeps the first kept tool.
  if (!theEraserTool || eraserSwapActive) return;
  savedTool = currentTool;
  currentTool = theEraserTool;
  eraserSwapActive = true;
  if (savedTool) savedTool->deactivate();
  theEraserTool->activate();
}

void endEraserSwitch() {
  if (!eraserSwapActive) return;
  if (currentTool) currentTool->deactivate();
  currentTool = savedTool;
  eraserSwapActive = false;
  if (currentTool) currentTool->activate();
}
