/*
 * Rebuilds a two-column grid of tool buttons to suit the active picture's current sheet, and runs
 * three small painted windows below it. A sheet notification or a direct call ends in
 * updateForPicture, which empties the grid, adds the matching tools, resizes and then selects the
 * first tool. requiredSize_ links these steps: removeButtons and addButton set it, and
 * resizeToRequired applies it, so that must run after them. Clicks write to the application model,
 * and painting reads the colours and the interpolation option back from it, while the mask switch
 * keeps its position here.
 */
#include "panels/ToolBar.h"

#include "app/AppModel.h"
#include "app/MainWindow.h"
#include "imagestore/Sheet.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "picture/PictureNotifications.h"
#include "platform/base/Clock.h"
#include "platform/base/IException.h"
#include "platform/gfx/BitmapResource.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/ui/GuiThread.h"
#include "tools/Tool.h"

namespace {
const IColor kPaleGrey(204, 204, 204);
const IColor kWhite(255, 255, 255);
// The pad between two decks: three of them make the 24 pixels that the
// required height holds beyond the four children.
constexpr int32_t kDeckPad = 8;
// The swatches of the colour window's lower half, and its upper half.
constexpr int32_t kSwatchWidth = 16;
constexpr int32_t kHalfHeight = 24;
constexpr int32_t kStripHeight = 16;

// Narrows each channel to eight bits, so values from 0 to 255 pass unchanged.
IColor screenColor(const PixelColor& color) {
  return IColor(static_cast<uint8_t>(color.red), static_cast<uint8_t>(color.green), static_cast<uint8_t>(color.blue));
}

// Both ends count: within(23, 12, 23) is true.
bool within(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }
}  // namespace

ToolBar::ToolBar(IWindow* parent, IWindow* owner)
    : ISetCanvas(kId, parent, owner, IRectangle(0, 0, kWidth, 88)),
      grid_(kGridId, this, this),
      maskSwitchWindow_(kMaskSwitchId, this, this),
      colorWindow_(kColorWindowId, this, this),
      interpolationWindow_(kInterpolationId, this, this),
      maskSwitchBubble_(kMaskSwitchId, &maskSwitchWindow_),
      colorBubble_(kColorWindowId, &colorWindow_),
      interpolationBubble_(kInterpolationId, &interpolationWindow_),
      mouseHandler_(this),
      paintHandler_(this) {
  // With no margin and three gaps of 8 between the four decks, the height is 24 + 48 + 16 for the
  // small windows, 24 for the gaps and the grid's rows on top.
  setMargin(ISize(0, 0));
  setPad(ISize(0, kDeckPad));
  setDeckCount(4);
  setBackgroundColor(kPaleGrey);
  grid_.setBackgroundColor(kPaleGrey);
  grid_.setColumnWidth(1, ToolButton::kSize, false);
  grid_.setColumnWidth(2, ToolButton::kSize, false);
  // Entry i belongs to window i of the next array, so the two must stay in the same order.
  const ISize sizes[3] = {{kWidth, 24}, {kWidth, 48}, {kWidth, kStripHeight}};
  ICanvas* small[3] = {&maskSwitchWindow_, &colorWindow_, &interpolationWindow_};
  for (int i = 0; i < 3; ++i) {
    small[i]->setBackgroundColor(kWhite);
    small[i]->setMinimumSize(sizes[i]);
    small[i]->sizeTo(sizes[i]);
    mouseHandler_.handleEventsFor(small[i]);
    paintHandler_.handleEventsFor(small[i]);
  }
  layoutChildren();
}

// Buttons go while their grid still exists, and the handlers are detached before they and the
// windows are destroyed as members. A hover may still hold the pointer, so the capture is given up
// too.
ToolBar::~ToolBar() {
  removeButtons();
  for (ICanvas* small : {&maskSwitchWindow_, &colorWindow_, &interpolationWindow_}) {
    mouseHandler_.stopHandlingEventsFor(small);
    paintHandler_.stopHandlingEventsFor(small);
    if (small->hasPointerCaptured()) small->releasePointer();
  }
}

ToolButton* ToolBar::buttonAt(uint32_t index) const {
  return index < buttons_.size() ? buttons_[index].get() : nullptr;
}

// The null for other ids lets endHover take any window; handleMouseMoved dereferences the result
// unchecked because isSmallWindow has already limited the id to these three.
BubbleHelp* ToolBar::bubbleOf(uint32_t windowId) {
  switch (windowId) {
    case kMaskSwitchId: return &maskSwitchBubble_;
    case kColorWindowId: return &colorBubble_;
    case kInterpolationId: return &interpolationBubble_;
    default: return nullptr;
  }
}

// ---------------------------------------------------------------- buttons

void ToolBar::removeButtons() {
  for (std::size_t n = 0; n < buttons_.size(); ++n) {
    buttons_[n].reset();
    // Rows keep their height when their buttons go, so each is set to 0; otherwise a shorter set
    // of tools would leave blank rows. Two buttons share a row, so a full row is set twice,
    // without effect.
    grid_.setRowHeight(static_cast<uint32_t>(n / 2 + 1), 0, false);
  }
  buttons_.clear();
  requiredSize_ = ISize(kWidth, kBaseHeight);
}

// Cells count from 1 and fill left to right: button 0 goes to column 1 of row 1, button 1 to
// column 2 of row 1, button 2 to column 1 of row 2. The caller must call resizeToRequired after
// the last button.
void ToolBar::addButton(uint32_t toolId) {
  const uint32_t n = buttonCount();
  // The first button of a rebuild is the pressed one.
  buttons_.push_back(std::make_unique<ToolButton>(toolId, &grid_, &grid_, n == 0));
  grid_.addToCell(buttons_.back().get(), n % 2 + 1, n / 2 + 1);
  grid_.setRowHeight(n / 2 + 1, ToolButton::kSize, false);
  // Rounds up for a half-filled row: 3 buttons need 2 rows, so the height becomes 112 + 48 = 160.
  const int32_t rows = static_cast<int32_t>((buttonCount() + 1) / 2);
  requiredSize_ = ISize(kWidth, kBaseHeight + kRowHeight * rows);
}

void ToolBar::resizeToRequired() {
  // The grid gets only the part above the base height, 0 without buttons, and is sized before
  // layoutChildren places the decks around it.
  grid_.sizeTo(ISize(kWidth, requiredSize_.height() - kBaseHeight));
  sizeTo(requiredSize_);
  layoutChildren();
  if (theMainWindow) theMainWindow->toolBarResized();
}

void ToolBar::updateForPicture(Picture* picture) {
  if (!picture) {
    // Forgetting the kind makes the next raster or path sheet count as a change and rebuild the
    // buttons.
    sheetKind_ = 0;
    removeButtons();
    resizeToRequired();
    return;
  }
  const Sheet* sheet = picture->currentSheet();
  const SheetType type = sheet ? sheet->getType() : kRasterSheet;
  // Sheets of other types share kind 0, which has no buttons.
  const SheetType kind = type == kRasterSheet || type == kPathSheet ? type : 0;
  // Changing between sheets of one kind stops here, so the user's current tool stays selected.
  if (kind == sheetKind_) return;
  removeButtons();
  if (kind != 0 && theMainWindow) {
    for (uint32_t i = 0; i < theMainWindow->toolCount(); ++i) {
      const Tool* tool = theMainWindow->toolAt(i);
      const SheetType works = tool->sheetType();
      if (works == kAnySheet || works == type) addButton(tool->id);
    }
  }
  resizeToRequired();
  // The first tool of each set (brush, arrow) becomes current, as its
  // button is drawn pressed.
  if (!buttons_.empty() && theMainWindow) theMainWindow->selectTool(buttons_.front()->id());
  // Stored last, so a rebuild that raises is tried again at the next call for the same kind.
  sheetKind_ = kind;
}

void ToolBar::refreshColor() { colorWindow_.refresh(); }

void ToolBar::observe(Picture& picture) { handleNotificationsFor(picture); }

IObserver& ToolBar::dispatchNotificationEvent(const INotificationEvent& event) {
  if (!event.is(NotifySetupSheet) && !event.is(NotifyChangeSheet)) return *this;
  Picture* picture = dynamic_cast<Picture*>(&event.notifier());
  if (!picture) return *this;
  // The sender waits while the GUI thread reads the picture.
  const std::weak_ptr<int> alive = alive_;
  // The tool bar may be gone or another picture active by the time this runs, so alive is tested
  // before any member is touched, and picture is only compared until it proves to be the active
  // one. An IException is shown here and does not travel back to the notifying thread.
  runOnGuiThread([this, alive, picture] {
    if (alive.expired() || !theMainWindow || theMainWindow->activePicture() != picture) return;
    try {
      updateForPicture(picture);
    } catch (IException& e) {
      e.addLocation(ILOCATION("ToolBar", "ToolBar::dispatchNotificationEvent(const INotificationEvent&)"));
      showProductMessage(e);
    }
  });
  return *this;
}

// ---------------------------------------------------------------- clicks

bool ToolBar::mouseClicked(IMouseClickEvent& event) { return handleMouseClicked(event); }

bool ToolBar::handleMouseClicked(IMouseClickEvent& event) {
  return guardHandler("ToolBar::handleMouseClicked(IMouseClickEvent&)", false, [&] {
    IWindow* window = event.window();
    if (!window || !isSmallWindow(window->id()) || event.mouseButton() != IMouseClickEvent::button1 ||
        event.mouseAction() != IMouseClickEvent::click)
      return false;
    return handleColorClick(event);
  });
}

bool ToolBar::handleColorClick(IMouseClickEvent& event) {
  IWindow& window = *event.window();
  const IPoint at = event.mousePosition();
  // A window holding the pointer capture hears of clicks beside it too.
  if (!window.clientRect().contains(at)) return false;
  const int32_t x = at.x(), y = at.y();
  switch (window.id()) {
    case kColorWindowId:
      // The upper half has two squares of 12 pixels along its lower edge, and the rest of it is
      // one area: (15, 30) gives swapColors(0), (30, 30) gives swapColors(2) and (30, 40) gives
      // swapColors(1).
      if (y >= kHalfHeight) {
        if (!theAppModel) return false;
        if (within(x, 12, 23) && within(y, 24, 35)) theAppModel->swapColors(0);
        else if (within(x, 24, 35) && within(y, 24, 35)) theAppModel->swapColors(2);
        else theAppModel->swapColors(1);
      } else if (theMainWindow) {
        // The picker runs modally: the pointer must be free for it.
        endHover(window);
        // Uses the swatch borders that paintColors draws: x = 20 lies in the second swatch and
        // gives 1.
        theMainWindow->showColorPicker(x < kSwatchWidth ? 0 : x < 2 * kSwatchWidth ? 1 : 2);
      }
      return false;
    case kInterpolationId:
      // Three fields of 16 pixels. The model is set before the refresh because paint reads the
      // option from it.
      if (theAppModel) theAppModel->setInterpolation(x < 16 ? 0 : x < 32 ? 1 : 2);
      window.refresh();
      return false;
    case kMaskSwitchId: {
      const int32_t position = x < 24 ? 0 : 1;
      if (position != maskSwitch_) {
        maskSwitch_ = position;
        window.refresh();
      }
      // Also when it stays: every open picture takes the switch again.
      if (theAppModel) theAppModel->setToolLock(maskSwitch_ != 0);
      return false;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------- bubbles

bool ToolBar::mouseMoved(IMouseEvent& event) { return handleMouseMoved(event); }

// The first move over a small window captures the pointer and starts the clock; later moves either
// end the hover or show the bubble once the delay is over. No timer runs, so a pointer that stays
// still brings up no bubble.
bool ToolBar::handleMouseMoved(IMouseEvent& event) {
  guardHandler("MouseHandler<ToolBar>::mouseMoved(IMouseEvent&)", false, [&] {
    IWindow* window = event.window();
    if (!window || !isSmallWindow(window->id())) return false;
    if (!window->hasPointerCaptured()) {
      window->capturePointer();
      bubbleShown_ = 0;
      hoverStart_ = msCount();
      return false;
    }
    // A capturing window also receives moves made outside it, which is how leaving is noticed.
    if (!isPointerOverWindow(window->handle())) {
      endHover(*window);
      return false;
    }
    if (bubbleShown_ == 0 && BubbleHelp::isDue(hoverStart_)) {
      // Set before the bubble is shown, so one hover tries it only once, even if showing it
      // raises.
      bubbleShown_ = 1;
      const IPoint pointer = IWindow::pointerPosition();
      BubbleHelp& bubble = *bubbleOf(window->id());
      bubble.moveTo(IPoint(pointer.x() + 10, pointer.y() + 10));
      bubble.show();
    }
    return false;
  });
  return false;
}

// Clears the whole hover, so the next move over a small window captures again and starts a full
// new delay. The colour picker's click path uses it as well as the move path.
void ToolBar::endHover(IWindow& window) {
  if (window.hasPointerCaptured()) window.releasePointer();
  if (BubbleHelp* bubble = bubbleOf(window.id())) bubble->hide();
  bubbleShown_ = 0;
}

// ---------------------------------------------------------------- painting

bool ToolBar::paintWindow(IPaintEvent& event) {
  return guardHandler("PaintHandler<ToolBar>::paintWindow(IPaintEvent&)", false, [&] { return paint(event); });
}

// Answers true only for the three windows painted here; for others, false leaves the painting to
// the next handler.
bool ToolBar::paint(IPaintEvent& event) {
  IWindow* window = event.window();
  if (!window) return false;
  const HPS ps = event.presSpaceHandle();
  const IExceptionLocation location = ILOCATION("ToolBar", "ToolBar::paintWindow(IPaintEvent&)");
  switch (window->id()) {
    case kColorWindowId:
      event.clearBackground(kPaleGrey);
      paintColors(ps, location);
      return true;
    case kMaskSwitchId:
      drawBitmapResource(ps, maskSwitch_ ? kMaskOnBitmap : kMaskOffBitmap, IPoint(0, 0), IRectangle(0, 0, kWidth, 24),
                         ROP_SRCCOPY, location);
      return true;
    case kInterpolationId: {
      const int32_t option = theAppModel ? theAppModel->interpolation() : 1;
      // The bitmap stacks one strip per option, counted from the bottom: option 2 takes rows 32 to
      // 48. Without a model the middle strip is shown.
      const int32_t bottom = option * kStripHeight;
      drawBitmapResource(ps, kInterpolationBitmap, IPoint(0, 0), IRectangle(0, bottom, kWidth, bottom + kStripHeight),
                         ROP_SRCCOPY, location);
      return true;
    }
    default:
      return false;
  }
}

// The bitmap fills the upper half, from y = 24, and the swatches the lower. Swatch i starts at 16
// * i, so the second spans 16 to 32; handleColorClick relies on the same order and width.
void ToolBar::paintColors(HPS ps, const IExceptionLocation& location) {
  drawBitmapResource(ps, kColorBitmap, IPoint(0, kHalfHeight), IRectangle(0, 0, kWidth, kHalfHeight), ROP_SRCCOPY,
                     location);
  const PixelColor colors[3] = {theAppModel ? theAppModel->foreColor() : PixelColor{},
                                theAppModel ? theAppModel->backColor() : PixelColor{},
                                theAppModel ? theAppModel->thirdColor() : PixelColor{}};
  IGraphicContext context(ps);
  context.setPenColor(IColor(IColor::black)).setDrawOperation(IGraphicContext::fillAndFrame);
  for (int32_t i = 0; i < 3; ++i) {
    context.setFillColor(screenColor(colors[i]));
    context.drawRectangle(IRectangle(i * kSwatchWidth, 0, (i + 1) * kSwatchWidth, kHalfHeight));
  }
}
