/*
 * Paint events draw the cell that pressed_ calls for, while a hover draws the highlighted cell
 * straight to the screen and records nothing about it, so a repaint in mid-hover shows the normal
 * cell again. Holding the pointer capture doubles as the record that a hover is under way: the
 * first move takes it, and a move found outside the window gives it up. The static pressedButton
 * is shared by the buttons, so a click on one can release another without knowing its siblings.
 */
#include "panels/ToolButton.h"

#include "app/MainWindow.h"
#include "imagestore/Vore.h"
#include "platform/base/Clock.h"
#include "platform/gfx/BitmapResource.h"
#include "platform/ui/ScreenDrawing.h"
#include "tools/Tool.h"

ToolButton* ToolButton::pressedButton = nullptr;

bool ToolButtonPaintHandler::paintWindow(IPaintEvent& event) {
  return guardHandler("ToolButtonPaintHandler::paintWindow(IPaintEvent&)", false, [&] {
    if (!event.window()) return false;
    button_->drawCell(event.presSpaceHandle(), button_->isPressed() ? ToolButton::pressedCell : ToolButton::normalCell);
    return true;
  });
}

ToolButton::ToolButton(uint32_t toolId, IWindow* parent, IWindow* owner, bool pressed)
    : ICanvas(toolId, parent, owner, IRectangle(0, 0, kSize, kSize)),
      pressed_(pressed ? 1 : 0),
      paintHandler_(this),
      mouseHandler_(this) {
  setMinimumSize(ISize(kSize, kSize));
  if (pressed) pressedButton = this;
  paintHandler_.handleEventsFor(this);
  mouseHandler_.handleEventsFor(this);
}

ToolButton::~ToolButton() {
  // The paint handler keeps a raw pointer to this button, so the handlers are detached before the
  // members go.
  mouseHandler_.stopHandlingEventsFor(this);
  paintHandler_.stopHandlingEventsFor(this);
  if (hasPointerCaptured()) releasePointer();
  bubble_.reset();
  // The static outlives the button; left set, the next click would write pressed_ through a
  // dangling pointer.
  if (pressedButton == this) pressedButton = nullptr;
}

void ToolButton::drawCell(HPS ps, Cell cell) const {
  // Cell 2, for example, is cut from x 48 to 72 of the strip.
  drawBitmapResource(ps, id(), IPoint(0, 0), IRectangle(cell * kSize, 0, (cell + 1) * kSize, kSize), ROP_SRCCOPY,
                     ILOCATION("ToolButton", "ToolButton::drawCell(HPS, Cell)"));
}

void ToolButton::drawCellNow(Cell cell) {
  if (HPS ps = screenPresSpace(*this)) drawCell(ps, cell);
}

// ---------------------------------------------------------------- clicks

bool ToolButton::mouseClicked(IMouseClickEvent& event) { return handleMouseClicked(event); }

bool ToolButton::handleMouseClicked(IMouseClickEvent& event) {
  guardHandler("ToolButton::handleMouseClicked(IMouseClickEvent&)", false, [&] {
    if (!event.window() || !theMainWindow || event.mouseAction() != IMouseClickEvent::click) return false;
    if (event.mouseButton() == IMouseClickEvent::button1) {
      theMainWindow->selectTool(id());
      // The old button is released before this one is set. When both are the same button, pressed_
      // goes to 0 and then back to 1; the other order would leave it released.
      if (pressedButton) {
        pressedButton->pressed_ = 0;
        pressedButton->refresh();
      }
      pressed_ = 1;
      pressedButton = this;
      refresh();
    } else if (event.mouseButton() == IMouseClickEvent::button2) {
      if (Tool* tool = theMainWindow->findTool(id())) tool->openToolProp(theMainWindow, !tool->isToolPropVisible());
    }
    return false;
  });
  return false;
}

// ---------------------------------------------------------------- hover

bool ToolButton::mouseMoved(IMouseEvent& event) { return handleMouseMoved(event); }

bool ToolButton::handleMouseMoved(IMouseEvent& event) {
  guardHandler("MouseHandler<ToolButton>::mouseMoved(IMouseEvent&)", false, [&] {
    if (!event.window()) return false;
    if (!hasPointerCaptured()) {
      // The capture keeps the moves coming once the pointer has left.
      capturePointer();
      // A pressed button keeps its pressed cell through the whole hover.
      if (!pressed_) drawCellNow(highlightedCell);
      bubbleShown_ = 0;
      hoverStart_ = msCount();
      return false;
    }
    if (!isPointerOverWindow(handle())) {
      releasePointer();
      removeBubble();
      if (!pressed_) drawCellNow(normalCell);
      bubbleShown_ = 0;
      return false;
    }
    if (bubbleShown_ == 0 && BubbleHelp::isDue(hoverStart_)) {
      // Set before the bubble is made, so later moves of this hover do not build another.
      bubbleShown_ = 1;
      showBubble();
    }
    return false;
  });
  return false;
}

// The y axis points up, so (kSize, kSize) is the upper-right corner.
void ToolButton::showBubble() {
  // Its lower-left corner at the button's upper-right one.
  const IPoint corner = mapPoint(IPoint(kSize, kSize), this, nullptr);
  bubble_ = std::make_unique<BubbleHelp>(id(), this);
  bubble_->raise();
  bubble_->moveTo(corner);
  bubble_->show();
}

void ToolButton::removeBubble() {
  if (!bubble_) return;
  bubble_->hide();
  bubble_.reset();
}
