#pragma once
// What a document window's image window does with the pointer, the pen and
// the timer: window and tablet positions become picture positions, button 1
// strokes go to the current tool, button 2 (or the pen's second button)
// drags the floating selection, and the pen's eraser end switches to the
// eraser for its stroke. The pen is read on every click, move and tick; a
// pen in proximity takes the place of the mouse.
//
// Threads: main thread only, in the handlers of the image window.
#include <cstdint>

#include "platform/base/IString.h"
#include "platform/ui/IEvent.h"
#include "tools/FixedLocation.h"
#include "tools/TabletSource.h"

class IWindow;
class Picture;

// The view of the picture that the image window shows: the zoom ratio
// num:den, its 16.16 form and the zoomed picture's offsets.
struct ImageView {
  int32_t num = 1;
  int32_t den = 1;
  int32_t zoom16 = 0x10000;
  int32_t scrollX = 0;
  int32_t scrollY = 0;
};

// ((position + scroll) * 65536 * den) / num, truncated toward zero. The
// product is formed in 64 bits; the result keeps its low 32 bits.
int32_t windowToPicture(int32_t position, int32_t scroll, const ImageView& view);
// A 16.16 position in the zoomed picture scaled by den / num the same way.
int32_t zoomedToPicture(int32_t zoomed, const ImageView& view);

// The location of a window point of the mouse: pressure 16711680.
FixedLocation mouseLocation(const IPoint& windowPoint, int32_t flags, const ImageView& view);
// The location of a pen packet; `imageOrigin` is the image window's
// lower-left corner on the desktop. The pressure goes through the brush
// set's gamma.
FixedLocation penLocation(const TabletPacket& packet, const IPoint& imageOrigin, int32_t flags,
                          const ImageView& view);

// "x x y" with the integer parts as signed 16-bit numbers.
IString positionText(const FixedLocation& location);

// The frame's rectangle while its size grip is dragged `delta` away from
// where it was pressed: the left and top edges stay, the lower-right corner
// follows the pointer (crossing an edge turns the frame over), the result is
// clipped to the work area (empty at (0, 0) outside it) and has no minimum.
IRectangle sizeGripRect(const IRectangle& start, const IPoint& delta, const ISize& workArea);

// The ids of a document window's parts that the pointer shapes tell apart.
inline constexpr uint32_t kImageWindowId = 4135;
inline constexpr uint32_t kSizeGripId = 4134;
inline constexpr uint32_t kFrameClientId = 0x8008;
// Sets the pointer shown over a part of a document window: the current
// tool's over the image window (asked by way of its owner) and the client
// canvas, the diagonal sizing pointer over the size grip, the arrow
// elsewhere and before any tool is current. The tool's pointer, when it is
// chosen, is also stored in `toolPointer`.
void chooseFramePointer(IMousePointerEvent& event, HPOINTER& toolPointer);

// One reading of the tablet.
struct PenReading {
  int32_t answer = 10;
  TabletPacket packet;

  // A pen, its eraser end or a cursor of kind 8 in proximity.
  bool inUse() const;
  bool touching() const;
  bool secondButton() const { return (packet.buttons & 4) != 0; }
  bool isEraserEnd() const { return packet.cursorKind == 4; }
  // The library's answer 1 for a pen or cursor of kind 8: the mouse is then
  // left alone on moves and ticks.
  bool ignoresMouse() const;
};
PenReading readPen();

class ImageInput {
public:
  explicit ImageInput(IWindow& imageWindow) : image_(imageWindow) {}

  // A button event on the image window; answers whether it was handled.
  bool clicked(const IMouseClickEvent& event, Picture& picture, const ImageView& view);
  // A pointer move on the image window.
  void moved(const IMouseEvent& event, Picture& picture, const ImageView& view);
  // A tick of the 100 ms timer; handled only during a gesture.
  bool tick(Picture& picture, const ImageView& view);
  // Esc: ends the gesture and cancels the tool's action.
  void cancel(Picture& picture);

  // The button of the gesture: 0 a tool stroke, 1 a selection drag, 2 the
  // third button.
  uint32_t dragButton() const { return dragButton_; }

private:
  bool hasSheet(const Picture& picture) const;
  IPoint imageOrigin() const;
  void penMoved(const PenReading& pen, const IMouseEvent& event, Picture& picture, const ImageView& view);

  IWindow& image_;
  uint32_t dragButton_ = 0;
};
