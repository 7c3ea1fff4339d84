#pragma once
// The line tool: between press and release a rubber-band line follows the
// pointer on the active document window, drawn in exclusive-or so that
// drawing it again takes it away; Ctrl makes the press point the line's
// middle and Shift snaps the line to the nearest of eight directions. The
// release paints the line last shown, from its start as one stroke of the
// brush's plain dabs, wherever the pointer is let go. The pressure dabs
// paint nothing, and the tool hands no stroke to another tool.
//
// It reaches the active document window through app/MainWindow.h
// (theMainWindow).
//
// Threads: main thread only.
#include "platform/base/IPoint.h"
#include "tools/BrushTool.h"

class LineDrawTool : public BrushTool {
public:
  static constexpr uint32_t kId = 6148;

  // Plain dabs a tenth of the mask's width apart.
  LineDrawTool();
  // Writes its settings.
  ~LineDrawTool() override;

  void openToolProp(IWindow* owner, bool show) override;

  int32_t buttonDown(const FixedLocation& location, Picture& picture) override;
  int32_t buttonUp(const FixedLocation& location, Picture& picture) override;
  int32_t mouseMove(const FixedLocation& location, Picture& picture) override;

  // The ends of the line from the press point `anchor` to the pointer's
  // pixel `end` under the modifier `flags` (Ctrl mirrors the line through
  // the anchor, Shift snaps it to the nearest of eight directions; other
  // keys are ignored).
  static void constrain(const IPoint& anchor, int32_t flags, IPoint& start, IPoint& end);
  // The band between two picture pixels, a white line one pixel wide in
  // exclusive-or on the active document window's image: drawn twice, the
  // window is as it was. Nothing without an active document window.
  static void drawRubberBand(const IPoint& from, const IPoint& to);

  // The press point and the ends of the line last shown, in pixels.
  IPoint anchor;
  IPoint lineStart;
  IPoint lineEnd;

protected:
  // The plain dab; the pressure dabs paint nothing.
  bool dabOfKind(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind) override;
};
