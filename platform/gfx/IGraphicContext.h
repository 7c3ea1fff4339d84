#pragma once
// The framework's graphic context: pen, fill, mix mode, font and drawing
// primitives over a presentation space, in lower-left coordinates.
//
// A context draws into whatever surface its presentation space holds: the
// bitmap selected into a memory presentation space, or a window's backing
// image (the window's own presentation space, or a paint event's, which is
// clipped to the rectangle to paint). A context belongs to the thread that
// made it; any thread may draw on a window, each call under the surface's
// lock, and the screen follows on the GUI thread without the caller waiting.
#include <cstdint>

#include "platform/base/IPoint.h"
#include "platform/base/IRectangle.h"
#include "platform/base/IString.h"
#include "platform/gfx/Gpi.h"
#include "platform/gfx/IColor.h"
#include "platform/gfx/IFont.h"
#include "platform/gfx/IGraphicBundle.h"

class IWindowHandle;

// A model transform as the context applies it to every point it is given:
// x' = m11 x + m21 y + m31, y' = m12 x + m22 y + m32, the four factors in
// 16.16 fixed point, the translation in pixels.
struct IGraphicTransform {
  int32_t m11 = 0x10000;
  int32_t m12 = 0;
  int32_t m21 = 0;
  int32_t m22 = 0x10000;
  int32_t m31 = 0;
  int32_t m32 = 0;

  static IGraphicTransform translation(int32_t dx, int32_t dy) { return {0x10000, 0, 0, 0x10000, dx, dy}; }
  static IGraphicTransform scaling(int32_t fx, int32_t fy) { return {fx, 0, 0, fy, 0, 0}; }
  // Counter-clockwise by `radians` (y grows upwards).
  static IGraphicTransform rotation(double radians);
  friend bool operator==(const IGraphicTransform&, const IGraphicTransform&) = default;
};

class IGraphicContext {
public:
  // overPaint replaces pixels; exclusiveOr and invert restore them when the
  // same figure is drawn twice.
  enum MixMode { overPaint, exclusiveOr, invert };
  enum DrawOperation { fill, frame, fillAndFrame };
  // How a polygon whose outline crosses itself is filled: alternate fills
  // where the outline winds an odd number of times, winding wherever it
  // winds at all (every loop).
  enum FillRule { alternate, winding };

  // The markers' own attributes: the colour and mix (a foreground mix,
  // FM_...) the symbol is drawn with, the background colour (its
  // background mix stays leave-alone, so nothing is drawn with it) and the
  // symbol (MARKSYM_...).
  struct MarkerAttributes {
    IColor color = IColor::black;
    IColor background = IColor::white;
    uint32_t mix = FM_DEFAULT;
    uint8_t symbol = MARKSYM_DEFAULT;
    friend bool operator==(const MarkerAttributes&, const MarkerAttributes&) = default;
  };

  // Everything the context draws with, as saveState keeps it: the line,
  // area, text and marker attributes and the model transform. The clip
  // region belongs to the presentation space and is not part of it.
  struct State {
    IColor pen = IColor::black;
    IColor fill = IColor::black;
    MixMode mix = overPaint;
    DrawOperation operation = frame;
    uint32_t penWidth = 1;
    IFont font;
    // Added to every character's advance, in 1/65536 pixel.
    int32_t characterExtra = 0;
    MarkerAttributes marker;
    // x' = m[0] x + m[2] y + m[4], y' = m[1] x + m[3] y + m[5].
    double model[6] = {1, 0, 0, 1, 0, 0};
    bool identity = true;
    friend bool operator==(const State&, const State&) = default;
  };

  explicit IGraphicContext(HPS ps);
  // Draws into the window's backing image, outside paint events as well;
  // valid while the window lives. Raises IAccessError naming "WinGetPS" for
  // a handle without a live custom-painted window.
  explicit IGraphicContext(const IWindowHandle& window);
  IGraphicContext(const IGraphicContext&) = delete;
  IGraphicContext& operator=(const IGraphicContext&) = delete;

  HPS handle() const { return ps_; }

  IGraphicContext& setPenColor(const IColor& color) { state_.pen = color; return *this; }
  IColor penColor() const { return state_.pen; }
  IGraphicContext& setFillColor(const IColor& color) { state_.fill = color; return *this; }
  IColor fillColor() const { return state_.fill; }
  IGraphicContext& setMixMode(MixMode mode) { state_.mix = mode; return *this; }
  MixMode mixMode() const { return state_.mix; }
  IGraphicContext& setDrawOperation(DrawOperation operation) { state_.operation = operation; return *this; }
  DrawOperation drawOperation() const { return state_.operation; }
  // 1 and 0 both draw one-pixel lines.
  IGraphicContext& setPenWidth(uint32_t width) { state_.penWidth = width; return *this; }
  uint32_t penWidth() const { return state_.penWidth; }
  IGraphicContext& setCurrentFont(const IFont& font) { state_.font = font; return *this; }
  const IFont& currentFont() const { return state_.font; }
  // Space added after each character that drawString draws, in 1/65536
  // pixel; 0 draws the font's own spacing.
  IGraphicContext& setCharacterExtra(int32_t extra) { state_.characterExtra = extra; return *this; }
  int32_t characterExtra() const { return state_.characterExtra; }
  IGraphicContext& setMarkerAttributes(const MarkerAttributes& attributes) {
    state_.marker = attributes;
    return *this;
  }
  const MarkerAttributes& markerAttributes() const { return state_.marker; }
  // The pen colour and mix mode as a graphic's bundle, in the framework's
  // mixes (no background colour: the context has none).
  IGraphicBundle graphicBundle() const;

  // The attributes to put back later; restoreState puts them back.
  const State& saveState() const { return state_; }
  IGraphicContext& restoreState(const State& state) {
    state_ = state;
    return *this;
  }

  // The model transform: set replaces it, add applies `transform` after the
  // one in place. Every figure's points go through it; a rectangle whose
  // sides do not stay upright is drawn as the polygon of its corners.
  // The products are kept unrounded; a transformed point is rounded to the
  // nearest pixel.
  IGraphicContext& setModelTransform(const IGraphicTransform& transform);
  IGraphicContext& addModelTransform(const IGraphicTransform& transform);
  IGraphicContext& resetModelTransform() { return setModelTransform(IGraphicTransform()); }
  bool hasModelTransform() const { return !state_.identity; }
  // `p` through the model transform.
  IPoint transformed(const IPoint& p) const;

  // Narrows every later drawing into the presentation space, of this and
  // any other context on it, to `rectangle` (minimum included, maximum
  // excluded) within what the space clips to already; clearClipRegion
  // lifts it again.
  IGraphicContext& setClipRegion(const IRectangle& rectangle);
  IGraphicContext& clearClipRegion();

  // A line through both end points.
  IGraphicContext& drawLine(const IPoint& from, const IPoint& to);
  // The pixels from the rectangle's minimum corner (included) to its maximum
  // (excluded), filled and/or framed by the draw operation.
  IGraphicContext& drawRectangle(const IRectangle& rectangle);
  // The closed polygon through the points (pixels), filled by `rule` and/or
  // framed by the draw operation; the frame passes through every point.
  IGraphicContext& drawPolygon(const IPointArray& points, FillRule rule = alternate);
  // The open line through the points, a one-pixel line in the pen colour
  // whatever the pen width, every pixel mixed once: exclusive-or twice
  // restores the surface.
  IGraphicContext& drawPolyline(const IPointArray& points);
  // The ellipse inscribed in the rectangle's pixels (minimum included,
  // maximum excluded): the pixels whose centres lie inside or on it, filled
  // and/or framed by the draw operation. The frame is the pen width's
  // pixels along the edge, inside the ellipse; every pixel is mixed once,
  // so exclusive-or twice restores the surface. A model transform moves the
  // rectangle's corners, and the ellipse fills the box they span.
  IGraphicContext& drawEllipse(const IRectangle& rectangle);
  // Cubic Bézier segments from points[0]: each three further points are the
  // two control points and the end of one segment; a trailing incomplete
  // group is left out. Drawn as a one-pixel line in the pen colour, every
  // pixel mixed once, so exclusive-or twice restores the surface.
  IGraphicContext& drawPolyBezier(const IPointArray& points);
  // The text (process code page) in the pen colour and the current font,
  // its baseline on the row of `at`, starting at its column, each
  // character followed by the character extra. On a one-bit surface the
  // glyphs' edges are not blended: a pixel is set or it is not.
  IGraphicContext& drawString(const IString& text, const IPoint& at);
  // The marker symbol centred on the point, or on each point in turn, in
  // the marker colour and mix. The square is 7 x 7 pixels, its outline one
  // pixel wide; every pixel of one marker is mixed once, so exclusive-or
  // twice restores the surface.
  IGraphicContext& drawMarker(const IPoint& at);
  IGraphicContext& drawMarkers(const IPointArray& points);

private:
  HPS ps_;
  State state_;
};
