/*
 * Turns mouse and tablet input over the image window into picture positions in 16.16 and drives
 * the picture's tool strokes and selection drags with them. Clicks, moves and ticks read the pen
 * first: while it is in use, clicks are left alone and moves go to the pen's own path, which works
 * out press, drag and lift from whether the pen touches. Pointer capture marks an action in
 * progress, and dragButton_ tells a tool stroke (0) from a selection drag (1). Whatever starts an
 * action captures the pointer, and its end or a cancel releases it.
 */
#include "app/ImageInput.h"

#include <cstdio>

#include "app/MainWindow.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/ui/IWindow.h"
#include "tools/BrushContainer.h"
#include "tools/EraserSwitch.h"
#include "tools/Tool.h"

namespace {
// Positions the picture cannot hold wrap as the 32-bit field does.
int32_t scaled(int64_t fixed, const ImageView& view) {
  return static_cast<int32_t>(fixed * view.den / view.num);
}

bool isTabletKind(uint32_t kind) { return kind == 1 || kind == 4 || kind == 8; }

void showPosition(const FixedLocation& location) {
  if (theMainWindow) theMainWindow->showPosition(location);
}
}  // namespace

// Adding the scroll offset gives a zoomed picture position, and the zoom is divided out last. At
// num 2, den 1, position 100 with scroll 20 gives 60 in 16.16.
int32_t windowToPicture(int32_t position, int32_t scroll, const ImageView& view) {
  return scaled((int64_t{position} + scroll) * 65536, view);
}

// For positions already in 16.16 with the scroll offset accounted for, so only the zoom remains.
int32_t zoomedToPicture(int32_t zoomed, const ImageView& view) { return scaled(zoomed, view); }

FixedLocation mouseLocation(const IPoint& windowPoint, int32_t flags, const ImageView& view) {
  FixedLocation location;
  location.x = windowToPicture(windowPoint.x(), view.scrollX, view);
  location.y = windowToPicture(windowPoint.y(), view.scrollY, view);
  // A mouse reports no pressure, so its strokes run at the full value.
  location.pressure = BrushContainer::kFullPressure;
  location.flags = flags;
  location.zoom = view.zoom16;
  return location;
}

FixedLocation penLocation(const TabletPacket& packet, const IPoint& imageOrigin, int32_t flags,
                          const ImageView& view) {
  FixedLocation location;
  // The scroll offset is folded into the origin: a window at 300 scrolled by 50 passes 250. The
  // result then counts from the zoomed picture's corner and needs only the zoom divided out.
  tabletSource().toFixedLocation(location, packet,
                                 IPoint(imageOrigin.x() - view.scrollX, imageOrigin.y() - view.scrollY));
  location.x = zoomedToPicture(location.x, view);
  location.y = zoomedToPicture(location.y, view);
  if (theBrushContainer) location.pressure = theBrushContainer->correctPressure(location.pressure);
  location.flags = flags;
  location.zoom = view.zoom16;
  return location;
}

IString positionText(const FixedLocation& location) {
  // The arithmetic shift floors: -0.5 shows as -1.
  const int16_t x = static_cast<int16_t>(location.x >> 16);
  const int16_t y = static_cast<int16_t>(location.y >> 16);
  // The longest text, "-32768 x -32768", takes 15 characters and the terminator.
  char text[32];
  std::snprintf(text, sizeof text, "%d x %d", x, y);
  return IString(text);
}

// The top left corner stays put while delta moves the right and bottom edges, y growing upward.
// From (10, 10)-(110, 90), a delta of (20, -5) gives (10, 5)-(130, 90), which is then cut to the
// work area.
IRectangle sizeGripRect(const IRectangle& start, const IPoint& delta, const ISize& workArea) {
  const IRectangle dragged(IPoint(start.minX(), start.minY() + delta.y()), IPoint(start.maxX() + delta.x(), start.maxY()));
  return dragged & IRectangle(workArea);
}

void chooseFramePointer(IMousePointerEvent& event, HPOINTER& toolPointer) {
  const uint32_t id = event.windowId();
  const IWindow* via = event.dispatchingWindow();
  bool showsTool = false;
  if (currentTool) {
    if (id == kSizeGripId) {
      event.setMousePointer(IPointer::sizeDiagonal);
      return;
    }
    // The image window's own dispatch does not count; its event has to arrive by way of another
    // window.
    showsTool = id == kFrameClientId || (id == kImageWindowId && via && via->id() != kImageWindowId);
  }
  if (!showsTool) {
    event.setMousePointer(IPointer::arrow);
    return;
  }
  // Written only when the tool's pointer is shown; with the arrow or the size pointer the caller's
  // value stays.
  toolPointer = currentTool->pointer;
  event.setMousePointer(toolPointer);
}

bool PenReading::inUse() const { return answer == 0 && packet.proximity == 1 && isTabletKind(packet.cursorKind); }

// For cursor kind 8 the button bit is not enough: with value 0 it counts as not touching.
bool PenReading::touching() const { return (packet.buttons & 1) && (packet.cursorKind != 8 || packet.value > 0); }

bool PenReading::ignoresMouse() const {
  return answer == 1 && (packet.cursorKind == 1 || packet.cursorKind == 8);
}

// Answer and packet are kept together, so a caller's tests all judge the same reading.
PenReading readPen() {
  PenReading reading;
  reading.answer = tabletSource().query(&reading.packet);
  return reading;
}

bool ImageInput::hasSheet(const Picture& picture) const {
  return picture.currentSheet() && picture.editTarget() == 0;
}

IPoint ImageInput::imageOrigin() const { return IWindow::mapPoint(IPoint(0, 0), &image_, nullptr); }

bool ImageInput::clicked(const IMouseClickEvent& event, Picture& picture, const ImageView& view) {
  if (readPen().inUse() || !hasSheet(picture)) return false;
  const IMouseClickEvent::MouseButton button = event.mouseButton();
  // Button 1 becomes 0 and button 2 becomes 1, the values that moved() tests.
  dragButton_ = static_cast<uint32_t>(button) - 1;
  const IMouseClickEvent::MouseAction action = event.mouseAction();
  const bool captured = image_.hasPointerCaptured();
  auto location = [&] {
    return mouseLocation(event.mousePosition(), static_cast<int32_t>(queryModifierKeys(event)), view);
  };
  switch (button) {
    case IMouseClickEvent::button1:
      if (action == IMouseClickEvent::down) {
        // One stroke at a time: a second press reaches no tool.
        if (captured) return false;
        image_.setFocus();
        // Captured before the tool hears of the press, so that the release arrives even when it
        // happens outside the window.
        image_.capturePointer();
        picture.toolButtonDown(location());
        return true;
      }
      if (action == IMouseClickEvent::up) {
        // Without capture the press did not start a stroke here, so the tool gets no release.
        if (!captured) return false;
        picture.toolButtonUp(location());
        image_.releasePointer();
        return true;
      }
      return true;
    case IMouseClickEvent::button2:
      image_.setFocus();
      // The second button only drags a floating selection.
      if (!picture.isSelectionFloating()) return false;
      if (action == IMouseClickEvent::down) {
        if (!captured) image_.capturePointer();
        picture.beginSelectionDrag(location());
        return true;
      }
      if (action == IMouseClickEvent::up) {
        if (!captured) return false;
        picture.endSelectionDrag(location());
        dragButton_ = 0;
        image_.releasePointer();
        return true;
      }
      return true;
    default:
      return false;
  }
}

void ImageInput::moved(const IMouseEvent& event, Picture& picture, const ImageView& view) {
  if (!hasSheet(picture)) return;
  const PenReading pen = readPen();
  if (pen.inUse()) {
    penMoved(pen, event, picture, view);
    return;
  }
  if (pen.ignoresMouse()) return;
  const FixedLocation location =
      mouseLocation(event.mousePosition(), static_cast<int32_t>(queryModifierKeys(event)), view);
  // The position display follows the mouse even when nothing is being dragged.
  showPosition(location);
  if (!image_.hasPointerCaptured()) return;
  if (dragButton_ == 0) picture.toolMouseMove(location);
  else if (dragButton_ == 1 && picture.isSelectionFloating()) picture.moveSelectionDrag(location);
}

void ImageInput::penMoved(const PenReading& pen, const IMouseEvent& event, Picture& picture, const ImageView& view) {
  const int32_t flags = static_cast<int32_t>(queryModifierKeys(event));
  const FixedLocation location = penLocation(pen.packet, imageOrigin(), flags, view);
  const bool captured = image_.hasPointerCaptured();
  // A lift ends whatever was running. The tool receives its button-up before the eraser switch
  // ends, and clearing dragButton_ lets the next touch start afresh.
  if (!pen.touching()) {
    if (captured) {
      if (pen.packet.buttons == 4 || dragButton_ == 1) {
        picture.endSelectionDrag(location);
      } else {
        showPosition(location);
        picture.toolButtonUp(location);
      }
      endEraserSwitch();
      image_.releasePointer();
    } else {
      showPosition(location);
    }
    dragButton_ = 0;
    return;
  }
  showPosition(location);
  image_.setFocus();
  if (!captured) {
    // A selection drag that ended with the pen still down waits for the lift.
    if (dragButton_ == 1) return;
    if (pen.secondButton()) {
      if (picture.isSelectionFloating()) {
        image_.capturePointer();
        picture.beginSelectionDrag(location);
      }
      // Set even without a floating selection: the rest of this touch then does nothing until the
      // pen lifts.
      dragButton_ = 1;
      return;
    }
    image_.capturePointer();
    dragButton_ = 0;
    // Switched before the press, so the whole stroke falls within the switch.
    if (pen.isEraserEnd()) beginEraserSwitch();
    picture.toolButtonDown(location);
    return;
  }
  if (pen.secondButton() && dragButton_ == 1) {
    if (!picture.isSelectionFloating()) return;
    // The drag follows the mouse pointer's position here, not the one in the tablet packet.
    const FixedLocation handle = mouseLocation(event.mousePosition(), flags, view);
    showPosition(handle);
    picture.moveSelectionDrag(handle);
  } else if (dragButton_ == 1) {
    // The second button was let go with the pen still touching. dragButton_ stays 1, so no tool
    // stroke starts before the lift.
    picture.endSelectionDrag(location);
    image_.releasePointer();
  } else {
    picture.toolMouseMove(location);
  }
}

// Repeats the held tool at the current position, with no modifier flags. False means there was
// nothing to repeat.
bool ImageInput::tick(Picture& picture, const ImageView& view) {
  if (!image_.hasPointerCaptured() || !hasSheet(picture)) return false;
  const PenReading pen = readPen();
  if (pen.inUse()) {
    picture.toolButtonRepeat(penLocation(pen.packet, imageOrigin(), 0, view));
  } else if (!pen.ignoresMouse()) {
    // No event brings a position here, so the pointer is asked for and mapped from the screen to
    // the image window.
    const IPoint at = IWindow::mapPoint(IWindow::pointerPosition(), nullptr, &image_);
    picture.toolButtonRepeat(mouseLocation(at, 0, view));
  }
  return true;
}

void ImageInput::cancel(Picture& picture) {
  if (image_.hasPointerCaptured()) {
    image_.releasePointer();
    // The eraser switch begins only after a capture, so it is ended only where one was held. The
    // picture's cancel runs either way.
    endEraserSwitch();
  }
  picture.cancelToolAction();
}
