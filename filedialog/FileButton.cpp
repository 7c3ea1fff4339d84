/*
 * Paints a small tool button from bitmap cells and turns pointer events into commands posted to
 * its owner. Painting, clicks and hovering share pressed_ and the pointer capture. The first move
 * over the button captures the pointer, so that the move which leaves it is seen as well. On the
 * momentary kinds a release posts the command only while that capture is held. Both mouse entries
 * answer false whatever they did.
 */
#include "filedialog/FileButton.h"

#include "imagestore/Vore.h"
#include "platform/base/Clock.h"
#include "platform/gfx/BitmapResource.h"
#include "platform/ui/ScreenDrawing.h"

namespace {
constexpr int32_t kNormalCell = 0;
constexpr int32_t kPressedCell = 1;
constexpr int32_t kHoverCell = 2;
constexpr int32_t kDisabledCell = 3;

// Copies the source columns from `sourceX`, `width` x 24, to (targetX, 0).
void copyColumns(HPS ps, uint32_t bitmapId, int32_t targetX, int32_t sourceX, int32_t width) {
  drawBitmapResource(ps, bitmapId, IPoint(targetX, 0), IRectangle(sourceX, 0, sourceX + width, FileButton::kCellSize),
                     ROP_SRCCOPY, ILOCATION("FileButton", "FileButton::drawCell(HPS, int32_t)"));
}
}  // namespace

FileButton::FileButton(uint32_t id, IWindow* parent, IWindow* owner, int32_t kind, int32_t arrowBitmapId)
    : ICanvas(id, parent, owner, IRectangle(0, 0, kCellSize, kCellSize)),
      kind_(kind),
      bubble_(id, this),
      arrowBitmapId_(arrowBitmapId),
      paintHandler_(this),
      mouseHandler_(this),
      bubbleWindow_(bubble_.handle()) {
  // The canvas starts as 24 x 24; the drop-down kind grows to 36 x 24 to make room for its arrow.
  if (kindByte() == dropDownButton) {
    const ISize size(kCellSize + kArrowWidth, kCellSize);
    setMinimumSize(size);
    sizeTo(size);
  } else {
    setMinimumSize(ISize(kCellSize, kCellSize));
  }
  paintHandler_.handleEventsFor(this);
  mouseHandler_.handleEventsFor(this);
}

FileButton::~FileButton() {
  mouseHandler_.stopHandlingEventsFor(this);
  paintHandler_.stopHandlingEventsFor(this);
  if (hasPointerCaptured()) releasePointer();
}

FileButton& FileButton::setPressed(bool pressed) {
  pressed_ = pressed ? 1 : 0;
  return *this;
}

// ---------------------------------------------------------------- drawing

void FileButton::drawCell(HPS ps, int32_t cell) const {
  // Cell n starts at column n * 24, so the hover cell 2 covers columns 48 to 71. The arrow has a
  // bitmap of its own, with the enabled picture at column 0 and the disabled one at column 12.
  copyColumns(ps, id(), 0, cell * kCellSize, kCellSize);
  if (kindByte() == dropDownButton)
    copyColumns(ps, static_cast<uint32_t>(arrowBitmapId_), kCellSize, isEnabled() ? 0 : kArrowWidth, kArrowWidth);
}

// Draws at once, outside a paint event. The hover cell appears only this way: paintWindow does not
// know of hovering, so a repaint meanwhile brings back the normal cell.
void FileButton::drawCellNow(int32_t cell) {
  if (HPS ps = screenPresSpace(*this)) drawCell(ps, cell);
}

bool FileButton::paintWindow(IPaintEvent& event) {
  const int32_t cell = !isEnabled() ? kDisabledCell : pressed_ ? kPressedCell : kNormalCell;
  drawCell(event.presSpaceHandle(), cell);
  return true;
}

// ---------------------------------------------------------------- clicks

void FileButton::postCommand(uint32_t command) {
  if (IWindow* target = owner()) target->postCommand(command, ICommandEvent::unknownSource);
}

void FileButton::pushButtonDown() {
  pressed_ = 1;
  refresh();
  if (!hasPointerCaptured()) capturePointer();
}

void FileButton::pushButtonUp() {
  // Leaving the window while pressed gives up the capture, so a release that arrives later stops
  // here and posts nothing.
  if (!hasPointerCaptured()) return;
  pressed_ = 0;
  releasePointer();
  refresh();
  postCommand(id());
}

bool FileButton::mouseClicked(IMouseClickEvent& event) { return handleMouseClicked(event); }

bool FileButton::handleMouseClicked(IMouseClickEvent& event) {
  guardHandler("FileButton::handleMouseClicked(IMouseClickEvent&)", false, [&] {
    if (event.mouseButton() != IMouseClickEvent::button1) return false;
    const bool down = event.mouseAction() == IMouseClickEvent::down;
    if (!down && event.mouseAction() != IMouseClickEvent::up) return false;
    switch (kindByte()) {
      case pushButton:
        down ? pushButtonDown() : pushButtonUp();
        break;
      case dropDownButton:
        if (!down) {
          pushButtonUp();
        } else if (event.mousePosition().x() <= kCellSize) {
          pushButtonDown();
        } else {
          // A press beyond column 24 posts the arrow bitmap's id as the command: the dialog's back
          // button 5015 posts 5016 here.
          postCommand(static_cast<uint32_t>(arrowBitmapId_));
        }
        break;
      case toggle:
        if (down) {
          pressed_ = pressed_ ? 0 : 1;
          refresh();
          postCommand(id());
        }
        break;
      case viewButton:
        // A view button that is already down posts nothing; its owner releases it when another
        // view is chosen.
        if (down && !pressed_) {
          pressed_ = 1;
          refresh();
          postCommand(id());
        }
        break;
      default:
        break;
    }
    return false;
  });
  return false;
}

// ---------------------------------------------------------------- hover

bool FileButton::mouseMoved(IMouseEvent& event) { return handleMouseMoved(event); }

bool FileButton::handleMouseMoved(IMouseEvent&) {
  guardHandler("MouseHandler<FileButton>::mouseMoved(IMouseEvent&)", false, [&] {
    const bool plain = isEnabled() && !pressed_;
    // No capture means that the pointer has just come over the button, or that a click has just
    // released it. Either way the wait for the bubble starts afresh.
    if (!hasPointerCaptured()) {
      capturePointer();
      if (plain) drawCellNow(kHoverCell);
      bubbleShown_ = 0;
      hoverStart_ = msCount();
      return false;
    }
    if (!isPointerOverWindow(handle())) {
      releasePointer();
      const uint8_t k = kindByte();
      if (pressed_ && (k == pushButton || k == dropDownButton)) {
        // The press was abandoned: no command follows, so the button must
        // not stay drawn pressed.
        pressed_ = 0;
        refresh();
      } else if (plain) {
        drawCellNow(kNormalCell);
      }
      bubble_.hide();
      bubbleShown_ = 0;
      return false;
    }
    // The wait is checked on pointer moves, and bubbleShown_ keeps the bubble from being placed
    // and raised again during the same hover.
    if (bubbleShown_ == 0 && BubbleHelp::isDue(hoverStart_)) {
      bubbleShown_ = 1;
      bubble_.moveTo(mapPoint(IPoint(kCellSize, kCellSize), this, nullptr));
      bubble_.raise();
      bubble_.show();
    }
    return false;
  });
  return false;
}
