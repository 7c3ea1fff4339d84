/*
 * Runs one document window: it lays out the picture, rulers, scroll bars and progress bar, turns
 * zoom and scroll state into coordinates, and answers the window's events. The nested handlers
 * pass events to methods of the frame, while the picture reports its changes through
 * dispatchNotificationEvent. Most geometry starts from zoomIndex_ and the two scroll fractions,
 * from which layout derives the pixel offsets that painting and imageToWindow use. Y grows
 * upwards. A mutex with a busy flag keeps window painting away from a picture that a job is
 * writing. Commands the frame does not handle go on to the main window.
 */
#include "app/ImageFrame.h"

#include <algorithm>
#include <utility>

#include "app/AppModel.h"
#include "app/ImageInput.h"
#include "app/MainWindow.h"
#include "app/MenuTerms.h"
#include "app/WorkArea.h"
#include "imagestore/PathSheet.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/base/IResourceLibrary.h"
#include "tools/Tool.h"

// The switch and the distance are static, so setSnap changes them for all frames at once, while
// snapEdges_ belongs to the single frame.
bool ImageFrame::snapOn_ = true;
uint32_t ImageFrame::snapAmount_ = 5;

namespace {
constexpr IColor kDarkGrey(131, 131, 131);
constexpr IColor kPaleGrey(204, 204, 204);
constexpr int32_t kBar = 16;
constexpr int32_t kProgressWidth = 100;
constexpr uint32_t kProgressTicks = 10;
constexpr uint32_t kShaftBreadth = 14;
constexpr uint32_t kMinScrollIncrement = 8;
// The system menu's texts: close, restore, maximize, minimize, move, size.
constexpr struct {
  uint32_t item;
  uint32_t text;
} kSystemMenuTexts[] = {{SC_CLOSE, 8113}, {SC_RESTORE, 8114}, {SC_MAXIMIZE, 8115},
                        {SC_MINIMIZE, 8116}, {SC_MOVE, 8117},   {SC_SIZE, 8118}};
// The maximized-frame button reasons.
enum : uint32_t { kMaximized = 0, kMinimized = 1, kRestored = 2, kClosed = 3 };

// An index outside the zoom tables reads as the one-to-one step, so these two helpers never read
// past the arrays.
uint32_t numeratorOf(uint8_t index) { return zoomNumerator[index < kZoomSteps ? index : kZoomOneToOne]; }
uint32_t denominatorOf(uint8_t index) { return zoomDenominator[index < kZoomSteps ? index : kZoomOneToOne]; }

IString loadText(uint32_t id) { return userResourceLibrary().loadString(id); }

}  // namespace

// ---------------------------------------------------------------- construction

ImageFrame::ImageFrame(Picture* picture, WorkArea* workArea, const ISize& initialSize, uint32_t frameNumber)
    : IFrameWindow(kResourceId, workArea, workArea, IFrameWindow::defaultStyle),
      title_(this, kResourceId),
      client_(kClientId, this, this),
      imageWindow_(kImageWindowId, &client_, &client_, IRectangle(), IWindow::visible),
      sizeGrip_(kSizeGripId, &client_, &client_, kSizeGripId, IRectangle(0, 0, kBar, kBar)),
      horizontalScrollBar_(kHorizontalScrollBarId, &client_, this, IRectangle(),
                           IScrollBar::defaultStyle | IScrollBar::horizontal),
      verticalScrollBar_(kVerticalScrollBarId, &client_, this, IRectangle(),
                         IScrollBar::defaultStyle | IScrollBar::vertical),
      horizontalRuler_(kHorizontalRulerId, &client_, this),
      verticalRuler_(kVerticalRulerId, &client_, this),
      progressBar_(kProgressBarId, &client_, this, IRectangle(0, 0, kProgressWidth, kBar), kProgressTicks),
      rasterMenu_(kRasterMenuId, &imageWindow_),
      pathMenu_(kPathMenuId, &imageWindow_),
      systemMenu_(this),
      scrollHandler_(this),
      frameHandler_(this),
      mouseHandler_(this),
      paintHandler_(this),
      commandHandler_(this),
      keyboardHandler_(this),
      resizeHandler_(this),
      popUpMenuHandler_(this),
      adjustWindowPosHandler_(this),
      timerHandler_(this),
      input_(imageWindow_),
      frameNumber_(frameNumber),
      picture_(picture),
      workArea_(workArea) {
  moveSizeTo(IRectangle(initialSize));
  setClient(&client_);
  setIcon(kResourceId);
  client_.setBackgroundColor(kDarkGrey);
  if (picture_->hasFileName()) updateTitle(getLongName(picture_->name()));
  else updateTitle(IString(picture_->name()));
  horizontalRuler_.setBackgroundColor(IColor(IColor::white));
  verticalRuler_.setBackgroundColor(IColor(IColor::white));
  progressBar_.sizeTo(ISize(kProgressWidth, kBar));
  progressBar_.setShaftBreadth(kShaftBreadth);
  progressBar_.setShaftPosition(IPoint(0, 0));
  progressBar_.setBackgroundColor(kPaleGrey);
  for (const auto& entry : kSystemMenuTexts) systemMenu_.setText(entry.item, loadText(entry.text));
  systemMenu_.deleteItem(SC_HIDE);
  systemMenu_.addText(kTopmostItem, loadText(kTopmostOffString));
  // Handlers are attached only after the parts are sized, coloured and titled, so the set-up above
  // does not come back through the frame's own event methods.
  attachHandlers();
  handleNotificationsFor(*picture_);
  // Remembers the registration, because close may end it long before the destructor runs; each of
  // them stops observing only while this is set.
  observing_ = true;
  imageWindow_.setFocus();
}

ImageFrame::~ImageFrame() {
  if (observing_) stopHandlingNotificationsFor(*picture_);
  detachHandlers();
  // The work area and the main window hold references to this frame, so both must drop it before
  // its members are destroyed.
  if (workArea_) workArea_->forgetFrame(this);
  if (theMainWindow) theMainWindow->removeFrame(this);
  // The members go before the frame: it must not lay them out.
  setClient(nullptr);
}

void ImageFrame::attachHandlers() {
  // Each pair attached here has its counterpart in detachHandlers, which runs in the reverse
  // order; a handler added to one must be added to the other.
  scrollHandler_.handleEventsFor(&imageWindow_);
  scrollHandler_.handleEventsFor(&horizontalScrollBar_);
  scrollHandler_.handleEventsFor(&verticalScrollBar_);
  scrollHandler_.handleEventsFor(this);
  frameHandler_.handleEventsFor(this);
  if (IWindow* bar = titleBarWindow()) mouseHandler_.handleEventsFor(bar);
  mouseHandler_.handleEventsFor(&imageWindow_);
  mouseHandler_.handleEventsFor(&sizeGrip_);
  paintHandler_.handleEventsFor(&imageWindow_);
  paintHandler_.handleEventsFor(&client_);
  paintHandler_.handleEventsFor(&horizontalRuler_);
  paintHandler_.handleEventsFor(&verticalRuler_);
  commandHandler_.handleEventsFor(this);
  commandHandler_.handleEventsFor(&imageWindow_);
  keyboardHandler_.handleEventsFor(this);
  keyboardHandler_.handleEventsFor(&imageWindow_);
  resizeHandler_.handleEventsFor(&client_);
  popUpMenuHandler_.handleEventsFor(&imageWindow_);
  adjustWindowPosHandler_.handleEventsFor(this);
  timerHandler_.handleEventsFor(&imageWindow_);
  // The client canvas shows the tool's pointer around the image too.
  mouseHandler_.handleEventsFor(&client_);
}

void ImageFrame::detachHandlers() {
  // Detaching comes before the members are destroyed, so that no event reaches a handler whose
  // frame is already half gone.
  mouseHandler_.stopHandlingEventsFor(&client_);
  timerHandler_.stopHandlingEventsFor(&imageWindow_);
  adjustWindowPosHandler_.stopHandlingEventsFor(this);
  popUpMenuHandler_.stopHandlingEventsFor(&imageWindow_);
  resizeHandler_.stopHandlingEventsFor(&client_);
  keyboardHandler_.stopHandlingEventsFor(&imageWindow_);
  keyboardHandler_.stopHandlingEventsFor(this);
  commandHandler_.stopHandlingEventsFor(&imageWindow_);
  commandHandler_.stopHandlingEventsFor(this);
  paintHandler_.stopHandlingEventsFor(&verticalRuler_);
  paintHandler_.stopHandlingEventsFor(&horizontalRuler_);
  paintHandler_.stopHandlingEventsFor(&client_);
  paintHandler_.stopHandlingEventsFor(&imageWindow_);
  mouseHandler_.stopHandlingEventsFor(&sizeGrip_);
  mouseHandler_.stopHandlingEventsFor(&imageWindow_);
  if (IWindow* bar = titleBarWindow()) mouseHandler_.stopHandlingEventsFor(bar);
  frameHandler_.stopHandlingEventsFor(this);
  scrollHandler_.stopHandlingEventsFor(this);
  scrollHandler_.stopHandlingEventsFor(&verticalScrollBar_);
  scrollHandler_.stopHandlingEventsFor(&horizontalScrollBar_);
  scrollHandler_.stopHandlingEventsFor(&imageWindow_);
}

// ---------------------------------------------------------------- zoom

int32_t ImageFrame::zoomStep16(uint32_t index) {
  // The result is a 16.16 fraction: a ratio of 1:2 gives 0x8000 and 2:1 gives 0x20000. An index
  // outside the table gives 0x10000, which is 1.0.
  if (index >= uint32_t(kZoomSteps)) return 0x10000;
  return int32_t((uint64_t(zoomNumerator[index]) << 16) / zoomDenominator[index]);
}

uint32_t ImageFrame::zoomPercent(uint32_t index) {
  const uint8_t i = index < uint32_t(kZoomSteps) ? uint8_t(index) : uint8_t(kZoomOneToOne);
  // Multiplying first keeps the fraction until the division, which then truncates: a ratio of 1:3
  // gives 100 / 3 = 33.
  return numeratorOf(i) * 100 / denominatorOf(i);
}

ISize ImageFrame::zoomedSize() const {
  const ISize size = picture_->size();
  // The 64-bit factors widen the product before the division, which truncates: 101 pixels at 1:2
  // give 50.
  const int64_t num = numeratorOf(zoomIndex_), den = denominatorOf(zoomIndex_);
  return ISize(int32_t(size.width() * num / den), int32_t(size.height() * num / den));
}

void ImageFrame::setZoom(uint8_t index, bool force) {
  if (index >= kZoomSteps) return;
  // force is for a picture whose size changed while the zoom did not: the index is the same, yet
  // the frame and its layout must be worked out anew.
  if (!force && index == zoomIndex_) return;
  // The index is set before the title and the layout, since updateTitle, fitFrameToZoom and layout
  // all read it.
  zoomIndex_ = index;
  zoomFactor_ = double(numeratorOf(index)) / denominatorOf(index);
  inverseZoomFactor_ = double(denominatorOf(index)) / numeratorOf(index);
  IString text;
  picture_->getTitle(text);
  updateTitle(text);
  if (!maximized_) fitFrameToZoom();
  // Needed even when the frame kept its size, as a maximized one does: without a resize event
  // nothing else would place the image and scroll bars for the new zoom.
  layout(client_.size());
}

void ImageFrame::fitFrameToZoom() {
  // One bar's breadth goes to the scroll bars and a second to the rulers if they show. This
  // matches what layout takes off the client area, so a frame that fits shows the whole zoomed
  // picture.
  const int32_t k = rulersShown_ ? 2 * kBar : kBar;
  const ISize zoomed = zoomedSize();
  const IRectangle wanted = frameRectFor(IRectangle(0, 0, zoomed.width() + k, zoomed.height() + k));
  const int32_t fw = wanted.width(), fh = wanted.height();
  const int32_t aw = workArea_->size().width();
  const IRectangle now = rect();
  const int32_t px = now.minX(), py = now.minY(), sw = now.width(), sh = now.height();
  // The left and top edges stay put; a new width is taken only if it fits right of px, and a new
  // height only if it fits below the top edge. With px 100, py 200, a height of 400 and a work
  // area 1000 wide, a wanted 500 by 450 fits both ways and gives (100, 150) to (600, 600). If
  // neither fits, the frame stays as it is.
  if (aw - px > fw && fh < py + sh) {
    moveSizeTo(IRectangle(px, py + sh - fh, px + fw, py + sh));
  } else if (aw - px > fw) {
    moveSizeTo(IRectangle(px, py, px + fw, py + sh));
  } else if (fh < py + sh) {
    moveSizeTo(IRectangle(px, py + sh - fh, px + sw, py + sh));
  }
}

IRectangle ImageFrame::frameRectForZoom() const {
  const ISize size = picture_->size();
  const int32_t num = int32_t(numeratorOf(zoomIndex_)), den = int32_t(denominatorOf(zoomIndex_));
  // Room for the rulers is counted here whether or not they show, unlike in fitFrameToZoom.
  return frameRectFor(IRectangle(0, 0, num * size.width() / den + 2 * kBar, num * size.height() / den + 2 * kBar));
}

void ImageFrame::layout(const ISize& clientSize) {
  const int32_t w = clientSize.width(), h = clientSize.height();
  progressBar_.moveTo(IPoint(0, 0));
  const int32_t r = rulersShown_ ? kBar : 0;
  // The bar fills the bottom strip between the progress bar and the size grip; std::max keeps its
  // width from turning negative in a narrow frame.
  horizontalScrollBar_.moveSizeTo(IRectangle(kProgressWidth, 0, std::max(kProgressWidth, w - kBar), kBar));
  verticalScrollBar_.moveSizeTo(IRectangle(w - kBar, kBar, w, std::max(kBar, h)));
  // The space left for the image, after a scroll bar and perhaps a ruler on each axis. It is
  // negative in a very small client area, which the clamps below allow for.
  const int32_t visW = w - kBar - r, visH = h - kBar - r;
  const ISize zoomed = zoomedSize();
  const int32_t zw = zoomed.width(), zh = zoomed.height();
  // The box positions and offsets are products of a zoomed size and a
  // 16.16 fraction: 64 bits, since a zoomed side may exceed 32767.
  const auto setBar = [](IScrollBar& bar, int32_t range, int32_t visible, uint32_t fraction) {
    // Counts one more than the visible pixels, but no more than the range plus one and never below
    // zero: a range of 1000 with 400 visible gives 401.
    const uint32_t shown = uint32_t(std::max(0, std::min(range + 1, visible + 1)));
    bar.setScrollableRange(0, range);
    bar.setVisibleCount(shown);
    bar.setMinScrollIncrement(kMinScrollIncrement);
    bar.setPageScrollIncrement(shown);
    // The fraction is of the whole range: 1000 at 0x8000 puts the box at 500.
    bar.moveScrollBoxTo(int32_t((int64_t(range) * fraction) >> 16));
  };
  setBar(horizontalScrollBar_, zw, visW, scrollFractionX_);
  setBar(verticalScrollBar_, zh, visH, scrollFractionY_);
  const int32_t iw = std::min(zw, visW), ih = std::min(zh, visH);
  // A picture smaller than the space is centred: 300 in 400 with a 16-pixel ruler starts at 50 +
  // 16 = 66. A larger one starts right beside the ruler.
  const int32_t x = visW >= zw ? (visW - zw) / 2 + r : r;
  const int32_t y = visH >= zh ? (visH - zh) / 2 + kBar : kBar;
  if (rulersShown_) {
    horizontalRuler_.moveSizeTo(IRectangle(x, y + ih, x + iw, y + ih + kBar));
    verticalRuler_.moveSizeTo(IRectangle(x - kBar, y, x, y + ih));
  }
  // The offset is the hidden part times the fraction: 1000 zoomed, 400 visible and 0x8000 give
  // 300. The shift acts on a negative product, so a part of a pixel rounds the offset up.
  scrollX_ = zw > visW ? int32_t(-((int64_t(visW - zw) * scrollFractionX_) >> 16)) : 0;
  // The vertical fraction runs from the top while y grows upwards, hence the complement: with 600
  // hidden rows, fraction 0 gives offset 600 and shows the highest rows, and 0x4000 gives 450.
  scrollY_ = zh > visH ? int32_t(-((int64_t(visH - zh) * (int64_t(65536) - scrollFractionY_)) >> 16)) : 0;
  sizeGrip_.moveTo(IPoint(w - kBar, 0));
  if (rulersShown_) redrawRulers();
  imageWindow_.refresh();
  imageWindow_.moveSizeTo(IRectangle(x, y, x + std::max(0, iw), y + std::max(0, ih)));
}

IPoint ImageFrame::imageToWindow(const IPoint& p) const {
  const int64_t num = numeratorOf(zoomIndex_), den = denominatorOf(zoomIndex_);
  // Scales first and then takes off the scroll offset, which is in zoomed pixels: x 50 at 2:1 with
  // scrollX_ 30 gives 70.
  return IPoint(int32_t(p.x() * num / den) - scrollX_, int32_t(p.y() * num / den) - scrollY_);
}

void ImageFrame::focusImage() { imageWindow_.setFocus(); }

void ImageFrame::toggleRulers() {
  // The flag changes before layout runs, because layout reads it to give the rulers room or to
  // take that room back.
  rulersShown_ = !rulersShown_;
  horizontalRuler_.show(rulersShown_);
  verticalRuler_.show(rulersShown_);
  layout(client_.size());
}

void ImageFrame::updateTitle(const IString& text) {
  // frameNumber_ counts from 0 but shows from 1: the first frame at one-to-one ends in "
  // [100%]:1".
  titleText_ = text + " [" + IString(zoomPercent(zoomIndex_)) + "%]:" + IString(frameNumber_ + 1);
  title_.setObjectText(titleText_);
  // Only the active maximized frame may write the main window's title; the whole text is kept in
  // titleText_ so that later activation or maximizing can show it.
  if (maximized_ && active_) setMainTitle(titleText_);
}

void ImageFrame::setMainTitle(const IString& text) const {
  if (theMainWindow) theMainWindow->setTitle(text);
}

void ImageFrame::updateMaximizedButtons(uint32_t reason) const {
  if (theMainWindow) theMainWindow->updateMaximizedButtons(reason);
}

// ---------------------------------------------------------------- window states

void ImageFrame::activate() {
  // The activation event comes back through ImageFrameHandler::activated, which calls becameActive
  // and so sets active_.
  IFrameWindow::activate();
  // A frame the layer still counts as active gets no second event.
  if (!active_) becameActive();
}

void ImageFrame::becameActive() {
  active_ = true;
  workArea_->setActiveFrame(this);
  if (maximized_) setMainTitle(titleText_);
  // The menu bar, and the channel submenu, follow this frame's picture.
  if (theMainWindow) {
    theMainWindow->frameActivated(*this);
    theMainWindow->rebuildChannelMenu();
  }
}

void ImageFrame::deactivate() {
  // The title is cleared before active_ is, since the test needs the old state.
  if (active_ && maximized_) setMainTitle(IString());
  active_ = false;
}

IRectangle ImageFrame::maximizeRect(const ISize& area) const {
  const ISize border = borderSize();
  const int32_t t = titleBarHeight();
  // The borders and the title bar are pushed outside the work area so that the client fills it.
  // For an area of 800 by 600, a border of 4 and a title bar of 20, the result is (-4, -4) to
  // (804, 624).
  return IRectangle(-border.width(), -border.height(), area.width() + border.width(),
                    area.height() + t + border.height());
}

void ImageFrame::maximize() {
  // A second call must stop here, or restoreRect_ would be overwritten with the maximized
  // rectangle and the former place lost.
  if (maximized_) return;
  maximized_ = true;
  restoreRect_ = rect();
  moveSizeTo(maximizeRect(workArea_->size()));
  if (active_) setMainTitle(titleText_);
  updateMaximizedButtons(kMaximized);
}

void ImageFrame::minimize() {
  // maximized_ is left alone, so a frame minimized while maximized comes back maximized.
  minimized_ = true;
  hide();
  updateMaximizedButtons(kMinimized);
}

void ImageFrame::restore() {
  // Each call undoes one state, minimized first: a frame in both states needs a second restore to
  // return to restoreRect_.
  if (minimized_) {
    if (!isVisible()) show();
    minimized_ = false;
  } else if (maximized_) {
    if (!isVisible()) show();
    maximized_ = false;
    moveSizeTo(restoreRect_);
    if (active_) setMainTitle(IString());
  }
  updateMaximizedButtons(kRestored);
}

void ImageFrame::requestClose() {
  // closing_ swallows repeated requests while one is under way; NotifyCancelClose clears it so
  // that the user can try again.
  if (closing_) return;
  closing_ = true;
  if (workArea_->activeFrame() == this) workArea_->setActiveFrame(nullptr);
  // The frame may be gone after the main window has closed it, so what
  // follows uses no member.
  MainWindow* main = theMainWindow;
  if (!main) return;
  main->closeImageFrame(this);
  main->updateMaximizedButtons(kClosed);
}

void ImageFrame::close() {
  if (observing_) stopHandlingNotificationsFor(*picture_);
  // Clearing the flag keeps the destructor from ending the same registration twice.
  observing_ = false;
  hide();
}

void ImageFrame::refitMaximized(const ISize& workAreaSize) {
  if (maximized_) moveSizeTo(maximizeRect(workAreaSize));
}

void ImageFrame::followWorkArea(const ISize& workAreaSize) {
  // snapEdges_ holds one bit for each work area edge the frame sticks to: 1 left, 2 right, 4
  // bottom, 8 top.
  if (!snapEdges_ || !snapOn_) return;
  const IRectangle now = rect();
  IPoint delta;
  // Only the top and right edges of the work area move when it is resized, as left and bottom stay
  // at 0. A frame stuck to the right at 800 moves by 200 when the area widens to 1000.
  if (snapEdges_ & 8) delta = IPoint(delta.x(), workAreaSize.height() - now.maxY());
  if (snapEdges_ & 2) delta = IPoint(workAreaSize.width() - now.maxX(), delta.y());
  if (delta != IPoint()) moveTo(now.bottomLeft() + delta);
}

void ImageFrame::setSnap(bool on, uint32_t amount) {
  snapOn_ = on;
  // An amount of 0 keeps the present distance, so a caller can change the switch alone.
  if (amount) snapAmount_ = amount;
}

bool ImageFrame::adjustWindowPos(SWP& position) {
  if (!snapOn_) return false;
  const ISize area = workArea_->size();
  const int64_t pw = area.width(), ph = area.height(), a = snapAmount_;
  const ISize now = size();
  // Both ends count: with a distance of 5, values from -5 to 5 are near 0. The 64-bit operands
  // keep the sums from overflowing.
  const auto near = [a](int64_t value, int64_t edge) { return edge - a <= value && value <= edge + a; };
  // The bit is cleared as well as set, so a frame dragged away from an edge no longer follows it
  // in followWorkArea.
  const auto mark = [this](uint32_t bit, bool on) { snapEdges_ = on ? snapEdges_ | bit : snapEdges_ & ~bit; };
  const bool sameSize = position.cx == now.width() && position.cy == now.height();
  // A plain move shifts the frame and keeps its size. The tests use the original x and y, so when
  // both opposite edges are near, the later one wins: x 3 and width 795 in an area of 800 end at x
  // 5, against the right edge.
  if ((position.fl & SWP_MOVE) && sameSize) {
    const int32_t x = position.x, y = position.y;
    mark(1, near(x, 0));
    if (near(x, 0)) position.x = 0;
    mark(4, near(y, 0));
    if (near(y, 0)) position.y = 0;
    mark(2, near(int64_t(x) + position.cx, pw));
    if (near(int64_t(x) + position.cx, pw)) position.x = int32_t(pw - position.cx);
    mark(8, near(int64_t(y) + position.cy, ph));
    if (near(int64_t(y) + position.cy, ph)) position.y = int32_t(ph - position.cy);
  } else if ((position.fl & SWP_SIZE) && !sameSize) {
    // When sizing, each near edge moves by itself and the size is worked out again from the edges:
    // left 3 with width 400 becomes left 0 with width 403, and the right edge stays put.
    int64_t left = position.x, bottom = position.y;
    int64_t right = left + position.cx, top = bottom + position.cy;
    mark(1, near(left, 0));
    if (near(left, 0)) left = 0;
    mark(4, near(bottom, 0));
    if (near(bottom, 0)) bottom = 0;
    mark(2, near(right, pw));
    if (near(right, pw)) right = pw;
    mark(8, near(top, ph));
    if (near(top, ph)) top = ph;
    position.x = int32_t(left);
    position.y = int32_t(bottom);
    position.cx = int32_t(right - left);
    position.cy = int32_t(top - bottom);
  }
  // The changes are made in the caller's structure, and false lets the layer go on with them.
  return false;
}

// ---------------------------------------------------------------- commands

bool ImageFrame::systemCommand(ICommandEvent& event) {
  const uint32_t id = event.commandId();
  // A system command from a keyboard accelerator is passed to the main window instead of acting on
  // this frame.
  if (event.source() == ICommandEvent::acceleratorSource) {
    if (theMainWindow) theMainWindow->sendSystemCommand(id);
    return true;
  }
  switch (id) {
    case SC_CLOSE:
      if (!closing_) requestClose();
      return true;
    case SC_MINIMIZE: minimize(); return true;
    case SC_MAXIMIZE: maximize(); return true;
    case SC_RESTORE: restore(); return true;
    case SC_MOVE:
    case SC_SIZE:
      // Refused while maximized, else the layer moves or sizes the frame.
      return maximized_;
    default: return true;
  }
}

bool ImageFrame::command(ICommandEvent& event) {
  if (event.commandId() == kTopmostItem) {
    if (theMainWindow) theMainWindow->toggleTopmost(this);
    // The style is read back after the toggle, so the menu text follows the state the frame really
    // has.
    const bool topmost = (styleBits() & WS_TOPMOST) != 0;
    systemMenu_.setText(kTopmostItem, loadText(topmost ? kTopmostOnString : kTopmostOffString));
    return true;
  }
  // Every other command is the main window's.
  if (!theMainWindow) return false;
  // The event is rebuilt with the main window as its target and keeps the command id and source;
  // the main window's answer is returned as the frame's own.
  ICommandEvent forwarded(theMainWindow, event.commandId(), false, event.source());
  return theMainWindow->dispatch(forwarded);
}

// ---------------------------------------------------------------- context menus

bool ImageFrame::makePopUpMenu(IMenuEvent& event) {
  if (event.window() != &imageWindow_) return false;
  // Kept because menuShowing needs the place of the click to find the path under it.
  popUpPosition_ = event.mousePosition();
  Sheet* sheet = picture_->currentSheet();
  if (sheet && sheet->getType() == kPathSheet) {
    pathMenu_.show(event.mousePosition());
    return true;
  }
  fillChannelMenu();
  rasterMenu_.show(event.mousePosition());
  return true;
}

void ImageFrame::fillChannelMenu() {
  // The old entries go first, since channels are added by index from kFirstChannelItem and the
  // picture's channel list may have changed since the menu last showed.
  for (uint32_t id : rasterMenu_.itemIds(kChannelSubmenu)) rasterMenu_.deleteItem(id);
  for (uint32_t i = 0; i < picture_->channelCount(); ++i) {
    IString name;
    picture_->getChannelName(name, i);
    rasterMenu_.addText(kFirstChannelItem + i, name, kChannelSubmenu);
  }
}

bool ImageFrame::menuShowing(IMenuEvent&, ISubmenu& submenu) {
  const uint32_t menu = submenu.id();
  if (menu != kRasterMenuId && menu != kPathMenuId) return false;
  Picture& p = *picture_;
  const auto [selection, maskEdit, transformPending, clipboardFull, pathTool] = MenuTerms::of(p);
  submenu.enableItem(7201, p.canUndo());
  if (menu == kPathMenuId) {
    auto* sheet = dynamic_cast<PathSheet*>(p.currentSheet());
    submenu.enableItem(7203, sheet && sheet->hasSelectedPath());
    submenu.enableItem(7204, sheet && sheet->hasSelectedPath());
    submenu.enableItem(7205, clipboardFull && !maskEdit);
    Path* path = nullptr;
    // -1 means that no anchor was hit; it stays so when no path is found, because an anchor is
    // looked up only on a found path.
    int32_t anchor = -1;
    IPoint at;
    if (sheet) {
      // The pointer's position in 16.16 picture units, as a click converts it.
      FixedLocation location = mouseLocation(popUpPosition_, 0, view());
      location.pressure = 0;
      at = IPoint(location.x, location.y);
      path = sheet->findPathAt(location);
      if (path) anchor = sheet->findAnchorAt(location, *path);
    }
    // Called even without a hit, passing null and -1, so that the picture does not keep the path
    // of an earlier click.
    p.setPathContext(path, anchor, at);
    submenu.enableItem(8129, path != nullptr);
    submenu.enableItem(8135, path != nullptr);
    submenu.enableItem(8128, path != nullptr && anchor >= 0);
    submenu.enableItem(8136, path != nullptr && anchor >= 0);
    return true;
  }
  const bool selectionItems = selection && !maskEdit && !transformPending;
  submenu.enableItem(7206, true);
  for (uint32_t id : {7203u, 7204u, 7207u, 7714u, 7716u, 7717u, 7723u, 7724u}) submenu.enableItem(id, selectionItems);
  // These items need a usable selection, or no selection at all outside mask editing and the path
  // tool. A pending transform blocks them only in the first case: with a selection they are off,
  // without one they stay on.
  const bool fromSheet = selectionItems || (!selection && !maskEdit && !pathTool);
  submenu.enableItem(7718, fromSheet);
  submenu.enableItem(kChannelSubmenu, fromSheet);
  submenu.enableItem(7205, clipboardFull && !maskEdit && !transformPending);
  submenu.enableItem(7713, !maskEdit && !transformPending && !pathTool);
  return true;
}

// ---------------------------------------------------------------- notifications

IObserver& ImageFrame::dispatchNotificationEvent(const INotificationEvent& event) {
  if (event.is(NotifyDraw)) {
    redrawDirty();
  } else if (event.is(NotifyRefresh)) {
    redrawAll();
    if (rulersShown_) redrawRulers();
  } else if (event.is(NotifyUpdateTitle)) {
    IString text;
    picture_->getTitle(text);
    updateTitle(text);
  } else if (event.is(NotifyShow)) {
    show();
    activate();
    imageWindow_.setFocus();
  } else if (event.is(NotifyChangeSize)) {
    // The zoom index is unchanged, so only force makes setZoom fit the frame and lay it out for
    // the new picture size.
    setZoom(zoomIndex_, true);
  } else if (event.is(NotifyChangeReso)) {
    redrawRulers();
  } else if (event.is(NotifyCancelClose)) {
    closing_ = false;
    // The close request took the frame out of the work area's slot while
    // the layer kept it active: a cancelled close puts it back.
    if (!active_ && IFrameWindow::isActive()) becameActive();
  } else if (event.is(NotifyDisable)) {
    // paintWindow holds this gate for its whole paint, so taking it here waits for a running paint
    // to end; later paints of the image find the busy flag and draw nothing.
    std::lock_guard<std::mutex> gate(paintGate_);
    pictureBusy_ = true;
    pictureWriter_ = std::this_thread::get_id();
  } else if (event.is(NotifyEnable)) {
    bool deferred;
    {
      // The gate is released before the refresh below: a paint started from there takes the same
      // mutex, which one thread cannot lock twice.
      std::lock_guard<std::mutex> gate(paintGate_);
      pictureBusy_ = false;
      pictureWriter_ = std::thread::id();
      deferred = std::exchange(paintDeferred_, false);
    }
    if (deferred) imageWindow_.refresh();
  } else if (event.is(NotifyScroll)) {
    // The hand tool drags the view of the frame the user works in.
    if (isActive()) {
      // The two distances are packed as signed 16-bit halves, x in the low one: 0xFFFE0003 scrolls
      // by 3 and -2.
      const uint32_t value = event.eventData().asUnsignedLong();
      scrollBy(int16_t(value & 0xFFFF), int16_t(value >> 16));
    }
  } else if (event.is(NotifyUpdateProgress)) {
    const uint32_t value = event.eventData().asUnsignedLong();
    const uint32_t done = value & 0xFFFF, total = value >> 16;
    const uint32_t range = progressBar_.armRange();
    // The low half counts the work done and the high half the total. 50 of 200 on a range of 101
    // gives 50 * 100 / 200 = 25. The tests avoid a division by zero and a wrap of range - 1.
    if (total != 0 && range != 0) progressBar_.moveArmToPixel(done * (range - 1) / total);
  }
  return *this;
}

void ImageFrame::redrawDirty() {
  const IRectangle dirty = picture_->dirtyRect();
  const int32_t num = int32_t(numeratorOf(zoomIndex_)), den = int32_t(denominatorOf(zoomIndex_));
  // The division truncates, so the upper edges get one more pixel to cover a partly touched last
  // one. At 1:3 an extent of 10 to 20 becomes 3 to 7, and after the widening below -5 to 15.
  IRectangle zoomed(num * dirty.minX() / den, num * dirty.minY() / den, num * dirty.maxX() / den + 1,
                    num * dirty.maxY() / den + 1);
  zoomed.expandBy(8);
  IGraphicContext target(imageWindow_.handle());
  // The rectangle is in zoomed picture pixels without the scroll offset, the same coordinates
  // paintWindow passes.
  paintRect(target, zoomed);
}

void ImageFrame::redrawAll() {
  bool writer;
  {
    std::lock_guard<std::mutex> gate(paintGate_);
    // During a job, a refresh would only be put off until NotifyEnable. The thread that is writing
    // the picture therefore draws at once, while other callers ask for an ordinary repaint.
    writer = pictureBusy_ && pictureWriter_ == std::this_thread::get_id();
  }
  if (!writer) {
    imageWindow_.refresh();
    return;
  }
  IGraphicContext target(imageWindow_.handle());
  IRectangle visible(imageWindow_.size());
  paintRect(target, visible.moveBy(IPoint(scrollX_, scrollY_)));
}

// ---------------------------------------------------------------- handler members

bool ImageFrame::paintWindow(IPaintEvent& event) {
  IWindow* window = event.window();
  if (window == &horizontalRuler_ || window == &verticalRuler_) {
    // The rulers are drawn without the gate, so they can be repainted while a job is writing the
    // picture.
    IGraphicContext context(event.presSpaceHandle());
    drawRuler(context, window == &horizontalRuler_ ? 0 : 1);
    return true;
  }
  if (window == &imageWindow_) {
    // Held until the paint is finished, so a job's NotifyDisable cannot get through in the middle
    // of it.
    std::lock_guard<std::mutex> gate(paintGate_);
    if (pictureBusy_) {
      // The backing image keeps what the job's drawings left in it.
      paintDeferred_ = true;
      return true;
    }
    IGraphicContext context(event.presSpaceHandle());
    IRectangle area = event.rect();
    // Adding the scroll offset turns window coordinates into zoomed picture coordinates: window x
    // 70 with scrollX_ 30 is zoomed x 100.
    paintRect(context, area.moveBy(IPoint(scrollX_, scrollY_)));
    return true;
  }
  return false;
}

bool ImageFrame::windowResize(IResizeEvent& event) {
  if (event.window() != &client_) return false;
  layout(event.newSize());
  // False lets the resize go on to its normal handling after the parts have been placed.
  return false;
}

bool ImageFrame::ImageFrameHandler::activated(IFrameEvent& event) {
  if (event.window() != owner_) return false;
  static const char* const name = "ImageFrameHandler::activated(IFrameEvent&)";
  guardHandler(name, false, [&] {
    owner_->becameActive();
    return false;
  });
  // The guarded result is dropped, so the activation always continues to the layer, whatever
  // becameActive did.
  return false;
}

bool ImageFrame::ImagePopUpMenuHandler::makePopUpMenu(IMenuEvent& event) {
  static const char* const name = "ImagePopUpMenuHandler::makePopUpMenu(IMenuEvent&)";
  return guardHandler(name, true, [&] { return owner_->makePopUpMenu(event); });
}

bool ImageFrame::ImagePopUpMenuHandler::menuShowing(IMenuEvent& event, ISubmenu& submenu) {
  static const char* const name = "ImagePopUpMenuHandler::menuShowing(IMenuEvent&,ISubmenu&)";
  return guardHandler(name, true, [&] { return owner_->menuShowing(event, submenu); });
}

bool ImageFrame::ImageFrameAdjustWindowPosHandler::dispatchHandlerEvent(IEvent& event) {
  // Other messages, other windows and a null parameter are passed by, because parameter1 is used
  // below as a pointer to the SWP structure.
  if (event.kind() != IEvent::userMessage || event.eventId() != WM_ADJUSTWINDOWPOS || event.window() != owner_ ||
      !event.parameter1())
    return false;
  static const char* const name = "ImageFrameAdjustWindowPosHandler::adjustWindowPos(IEvent&)";
  guardHandler(name, false, [&] { return owner_->adjustWindowPos(*reinterpret_cast<SWP*>(event.parameter1())); });
  return false;
}
