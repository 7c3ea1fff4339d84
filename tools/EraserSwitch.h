#pragma once
// The temporary switch to the eraser while the pen's eraser end is on the
// tablet: the tool current before it is kept and comes back when the pen
// is lifted or the stroke is cancelled.
//
// Threads: main thread only, like currentTool.
class Tool;

// The eraser while it exists (its tool sets it); null before.
extern Tool* theEraserTool;
// The tool that was current before the switch.
extern Tool* savedTool;
// True while the eraser is current because of the switch.
extern bool eraserSwapActive;

// Makes the eraser current for the stroke: the current tool is kept and
// deactivated, the eraser activated. Nothing without an eraser.
void beginEraserSwitch();
// Gives the kept tool back when the switch is on.
void endEraserSwitch();
