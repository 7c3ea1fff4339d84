#pragma once
// The framework's graphic context: pen, fill, mix mode and drawing
// primitives over a presentation space, in lower-left coordinates.
//
// A context belongs to the thread that made it. It draws into whatever
// surface its presentation space holds (the bitmap selected into a memory
// presentation space, a window's backing image); a surface that another
// thread may show is guarded by its presentation space's lock for each call.
#include <cstdint>

#include "platform/base/IPoint.h"
#include "platform/base/IRectangle.h"
#include "platform/gfx/Gpi.h"
#include "platform/gfx/IColor.h"

class IGraphicContext {
public:
  // overPaint replaces pixels; exclusiveOr and invert restore them when the
  // same figure is drawn twice.
  enum MixMode { overPaint, exclusiveOr, invert };
  enum DrawOperation { fill, frame, fillAndFrame };

  explicit IGraphicContext(HPS ps);
  IGraphicContext(const IGraphicContext&) = delete;
  IGraphicContext& operator=(const IGraphicContext&) = delete;

  HPS handle() const { return ps_; }

  IGraphicContext& setPenColor(const IColor& color) { pen_ = color; return *this; }
  IColor penColor() const { return pen_; }
  IGraphicContext& setFillColor(const IColor& color) { fill_ = color; return *this; }
  IColor fillColor() const { return fill_; }
  IGraphicContext& setMixMode(MixMode mode) { mix_ = mode; return *this; }
  MixMode mixMode() const { return mix_; }
  IGraphicContext& setDrawOperation(DrawOperation operation) { operation_ = operation; return *this; }
  DrawOperation drawOperation() const { return operation_; }
  // 1 and 0 both draw one-pixel lines.
  IGraphicContext& setPenWidth(uint32_t width) { penWidth_ = width; return *this; }
  uint32_t penWidth() const { return penWidth_; }

  // A line through both end points.
  IGraphicContext& drawLine(const IPoint& from, const IPoint& to);
  // The pixels from the rectangle's minimum corner (included) to its maximum
  // (excluded), filled and/or framed by the draw operation.
  IGraphicContext& drawRectangle(const IRectangle& rectangle);

private:
  HPS ps_;
  IColor pen_ = IColor::black;
  IColor fill_ = IColor::black;
  MixMode mix_ = overPaint;
  DrawOperation operation_ = frame;
  uint32_t penWidth_ = 1;
};
