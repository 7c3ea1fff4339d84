/*
 * Sizes the preview page, paints the picture on it and moves the view. calcPageSize comes first:
 * it gathers the printer's form, the screen's resolution and the main window's settings, has
 * pageLayout turn them into pixels, and leaves the page size, resolution_ and picture_ for later
 * paints. Painting reads the margins, orientation and print type afresh but relies on that stored
 * layout, so a change of zoom, form or orientation needs another calcPageSize. Input reaches this
 * object through the handler members, and arrow keys and scroll bars end in the same scrollLine.
 */
#include "printing/PrintPreview.h"

#include <algorithm>
#include <cmath>

#include "app/AppModel.h"
#include "app/MainWindow.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "picture/PictureNotifications.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/print/PrinterDC.h"
#include "platform/ui/IViewPort.h"
#include "plugins/WinCalls.h"
#include "printing/Printer.h"

namespace {
constexpr IColor kDarkGrey(128, 128, 128);
constexpr IColor kWhite(255, 255, 255);
// The zoom factors of indices 0 to 6.
constexpr double kZoomFactors[] = {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
// The seven factors, then actual size (7) and fit (8).
constexpr uint32_t kZoomItems = 9;

// What the preview lays out by: the main window's values, or those a
// main window starts with.
struct PreviewSettings {
  Margin margin;
  PageOrientation orientation = 0;
  PrintType printType = 0;
  uint32_t zoom = PrintPreview::kFitZoom;
};
// Without a main window the initial values above stand, so the page is fitted to the view.
PreviewSettings settings() {
  PreviewSettings s;
  if (!theMainWindow) return s;
  s.margin = theMainWindow->printMargin();
  s.orientation = theMainWindow->printOrientation();
  s.printType = PrintType(theMainWindow->previewPrintType());
  s.zoom = theMainWindow->previewZoom();
  return s;
}

// Clamps before the cast, because converting a double outside the int32_t range is undefined; the
// fraction is dropped.
int32_t truncated(double value) { return int32_t(std::clamp(value, 0.0, double(INT32_MAX))); }
}  // namespace

// ---------------------------------------------------------------- the page

PrintPreview::Layout PrintPreview::pageLayout(const ISize& form, const ISize& screen, PageOrientation orientation,
                                              uint32_t zoom, const ISize& area) {
  // The empty layout returned here is what calcPageSize recognises as no page.
  if (form.width() < 1 || form.height() < 1 || screen.width() < 1 || screen.height() < 1) return {};
  // Straight means the form already lies the way the orientation asks; a square form does so for
  // both. A 210 x 297 form with orientation 1 is not straight, so its sides swap below.
  const bool straight =
      (form.height() >= form.width() && orientation == 0) || (form.width() >= form.height() && orientation == 1);
  // 25.4 millimetres an inch, in the layout's own arithmetic.
  auto pixels = [](int32_t resolution, int32_t millimetres) {
    // Multiplies in 64 bits before dividing, to avoid overflow and keep precision: 210 mm at 96
    // pixels an inch is 2016000 / 2540, or 793 pixels.
    return int64_t{resolution} * millimetres * 100 / 2540;
  };
  double width = double(straight ? pixels(screen.width(), form.width()) : pixels(screen.height(), form.height()));
  double height = double(straight ? pixels(screen.height(), form.height()) : pixels(screen.width(), form.width()));
  double xResolution = screen.width(), yResolution = screen.height();
  // The resolution shrinks with the page, so that a millimetre keeps its share of the page. At
  // index 2 (0.5) a width of 793 becomes 396 after truncation and a resolution of 96 becomes 48.
  // Index 7 matches neither branch and leaves the lengths as they are.
  if (zoom < kActualSizeZoom) {
    const double factor = kZoomFactors[zoom];
    width *= factor, height *= factor, xResolution *= factor, yResolution *= factor;
  } else if (zoom == kFitZoom && width >= 1 && height >= 1) {
    // The page fills the area in one direction and keeps its proportions:
    // every length times the area's side over the page's, multiplied
    // first, so that the side that fits comes out exact.
    const double areaWidth = std::max(area.width(), 1), areaHeight = std::max(area.height(), 1);
    // The narrower shape decides which side limits the fit. A page of 793 x 1122 in an area of 600
    // x 561 has ratio 0.71 against 1.07, so the height fits: the page becomes 396 x 561 and a
    // resolution of 96 becomes 48.
    const bool byHeight = width / height <= areaWidth / areaHeight;
    const double to = byHeight ? areaHeight : areaWidth, from = byHeight ? height : width;
    width = width * to / from, height = height * to / from;
    xResolution = xResolution * to / from, yResolution = yResolution * to / from;
  }
  return {ISize(truncated(width), truncated(height)), ISize(truncated(xResolution), truncated(yResolution))};
}

ISize PrintPreview::screenResolution() {
  const DEVOPENSTRUC data{nullptr, "DISPLAY", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  HDC dc = DevOpenDC(OD_MEMORY, "*", 5, &data, nullptr);
  if (!dc) return ISize();
  int32_t resolution[2] = {0, 0};
  // Asks for two consecutive capabilities, the horizontal and then the vertical font resolution.
  // The device context is closed whether or not the query succeeds.
  const bool read = DevQueryCaps(dc, CAPS_HORIZONTAL_FONT_RES, 2, resolution);
  DevCloseDC(dc);
  return read ? ISize(resolution[0], resolution[1]) : ISize();
}

// When the parent is not a view port the cast gives null: calcPageSize then measures the preview
// itself and scrollLine does nothing.
PrintPreview::PrintPreview(uint32_t id, IWindow* parent, IWindow* owner)
    : ICanvas(id, parent, owner),
      page_(kPageId, this, this, IRectangle(), IWindow::visible),
      menu_(kPopUpMenuId, &page_),
      paintHandler_(this),
      scrollHandler_(this),
      keyboardHandler_(this),
      mouseHandler_(this),
      popUpMenuHandler_(this),
      commandHandler_(this),
      viewPort_(dynamic_cast<IViewPort*>(parent)) {
  setBackgroundColor(kDarkGrey);
  page_.setBackgroundColor(kWhite);
  paintHandler_.handleEventsFor(this);
  paintHandler_.handleEventsFor(&page_);
  // The view port hands its scroll bars' actions to its view window.
  scrollHandler_.handleEventsFor(this);
  // Keys, clicks, the menu and its commands are handled on the page, which takes the focus and
  // owns the menu, not on the canvas around it.
  keyboardHandler_.handleEventsFor(&page_);
  mouseHandler_.handleEventsFor(&page_);
  popUpMenuHandler_.handleEventsFor(&page_);
  commandHandler_.handleEventsFor(&page_);
}

PrintPreview::~PrintPreview() {
  // Stops observing the picture first, so that it no longer notifies a preview being taken apart;
  // the handlers then detach in the reverse order of the constructor.
  clear();
  commandHandler_.stopHandlingEventsFor(&page_);
  popUpMenuHandler_.stopHandlingEventsFor(&page_);
  mouseHandler_.stopHandlingEventsFor(&page_);
  keyboardHandler_.stopHandlingEventsFor(&page_);
  scrollHandler_.stopHandlingEventsFor(this);
  paintHandler_.stopHandlingEventsFor(&page_);
  paintHandler_.stopHandlingEventsFor(this);
}

void PrintPreview::observe(Picture* picture) {
  // Returning early for the same picture keeps it from being registered twice; otherwise the old
  // picture is let go before the new one is taken.
  if (picture == picture_) return;
  if (picture_) stopHandlingNotificationsFor(*picture_);
  picture_ = picture;
  if (picture_) handleNotificationsFor(*picture_);
}

void PrintPreview::clear() { observe(nullptr); }

// The printer query comes before any change, so if it raises, the previous page, resolution and
// picture remain.
void PrintPreview::calcPageSize(Picture* picture) {
  int32_t formWidth = 0, formHeight = 0, left, bottom, right, top, pixelsWide, pixelsHigh;
  const IString form =
      Printer::queryCurrentHardcopy(formWidth, formHeight, left, bottom, right, top, pixelsWide, pixelsHigh);
  const PreviewSettings s = settings();
  const ISize port = viewPort_ ? viewPort_->size() : size();
  // Leaves out the width of both scroll bars, so a fitted page still has room when they show; a
  // tiny port gives 0, not a negative size.
  const ISize area(std::max(port.width() - WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL), 0),
                   std::max(port.height() - WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL), 0));
  const Layout layout = pageLayout(ISize(formWidth, formHeight), screenResolution(), s.orientation, s.zoom, area);
  const bool empty = layout.page.width() < 1 || layout.page.height() < 1;
  if (theMainWindow) theMainWindow->setPreviewText(empty ? IString() : form);
  resolution_ = layout.resolution;
  page_.sizeTo(layout.page);
  // The canvas is at least as large as the area, which leaves grey around a small page, and grows
  // with a larger page so that it can be scrolled. A page of 396 x 561 in an area of 600 x 561
  // lands at x 102, y 0.
  const ISize canvas(std::max(layout.page.width(), area.width()), std::max(layout.page.height(), area.height()));
  setMinimumSize(canvas);
  sizeTo(canvas);
  page_.moveTo(IPoint((canvas.width() - layout.page.width()) / 2, (canvas.height() - layout.page.height()) / 2));
  // The picture is set before the refresh, so the repaint draws the new one.
  observe(picture);
  page_.refresh();
}

IObserver& PrintPreview::dispatchNotificationEvent(const INotificationEvent& event) {
  // A closed picture is no longer drawn: the page stays white.
  if (event.is(NotifyClosePicture) && &event.notifier() == picture_) {
    observe(nullptr);
    page_.refresh();
  }
  return *this;
}

// ---------------------------------------------------------------- painting

bool PrintPreview::paintWindow(IPaintEvent& event) {
  if (event.window() == this) {
    event.clearBackground(kDarkGrey);
    return true;
  }
  if (event.window() != &page_) return false;
  event.clearBackground(kWhite);
  // With nothing to draw the page stays white and the status line keeps its text.
  if (!picture_ || resolution_.width() < 1 || resolution_.height() < 1) return true;
  const PreviewSettings s = settings();
  // An exponent of 1.0 changes nothing, so it serves when gamma is off or there is no application
  // model.
  double exponent = 1.0;
  if (theAppModel && theAppModel->gammaEnable()) exponent = theAppModel->displayGamma();
  const RGBGammaValue gamma{exponent, exponent, exponent};
  IGraphicContext context(event.presSpaceHandle());
  bool drawn = false;
  switch (s.printType) {
    case 0:
      drawn = Printer::drawActualSize(context, page_.size(), resolution_, picture_, s.margin, s.orientation, false,
                                      gamma);
      break;
    case 1:
      drawn = Printer::drawFitToArea(context, page_.size(), resolution_, picture_, s.margin, s.orientation, false,
                                     gamma);
      break;
    case 2:
      drawn = Printer::drawFitIfLarger(context, page_.size(), resolution_, picture_, s.margin, s.orientation, false,
                                       gamma);
      break;
    default: return true;
  }
  // A draw that succeeds empties the status line, which also removes the message left by an
  // earlier paint that did not fit.
  if (theMainWindow) theMainWindow->setStatusText(drawn ? IString() : buildMessageText(MainWindow::kNoFitMessage));
  return true;
}

// ---------------------------------------------------------------- input

bool PrintPreview::mouseClicked(IMouseClickEvent& event) {
  // Only takes the focus; returning false leaves the click to further handling.
  if (event.window() == &page_ && event.mouseAction() == IMouseClickEvent::down) page_.setFocus();
  return false;
}

void PrintPreview::scrollLine(int32_t dx, int32_t dy) {
  if (!viewPort_) return;
  const IPoint offset = viewPort_->viewOffset();
  const ISize visible = viewPort_->visibleSize();
  // Toward the start: a full step down to 0; toward the end: a full step
  // while more than one lies beyond the visible part, else one pixel.
  auto next = [](int32_t at, int32_t direction, int32_t length, int32_t shown) {
    if (direction < 0) return std::max(0, at - kLineStep);
    const int32_t beyond = length - (at + shown);
    // With a length of 1000 and 600 shown, offset 390 has 10 beyond and steps to 398; offset 398
    // has 2 beyond and steps to 399, and 400 is the end. If the view shows more than the whole
    // length, the outer max holds the offset at 0.
    return std::max(0, std::min(at + (beyond > kLineStep ? kLineStep : 1), length - shown));
  };
  if (dx) viewPort_->scrollViewHorizontallyTo(next(offset.x(), dx, size().width(), visible.width()));
  if (dy) viewPort_->scrollViewVerticallyTo(next(offset.y(), dy, size().height(), visible.height()));
}

bool PrintPreview::virtualKeyPress(IKeyboardEvent& event) {
  // Key releases are passed over, so that one press does not scroll twice.
  if (event.isUpTransition()) return false;
  switch (event.virtualKey()) {
    case IKeyboardEvent::left: scrollLine(-1, 0); return true;
    case IKeyboardEvent::right: scrollLine(1, 0); return true;
    case IKeyboardEvent::up: scrollLine(0, -1); return true;
    case IKeyboardEvent::down: scrollLine(0, 1); return true;
    default: return false;
  }
}

bool PrintPreview::lineUp(IScrollEvent&) {
  scrollLine(0, -1);
  return true;
}

bool PrintPreview::lineDown(IScrollEvent&) {
  scrollLine(0, 1);
  return true;
}

bool PrintPreview::lineLeft(IScrollEvent&) {
  scrollLine(-1, 0);
  return true;
}

bool PrintPreview::lineRight(IScrollEvent&) {
  scrollLine(1, 0);
  return true;
}

bool PrintPreview::command(ICommandEvent& event) {
  // The zoom items arrive here as commands and go on to the main window; without one the command
  // is left unhandled.
  return theMainWindow && theMainWindow->handleCommandEvent(event);
}

bool PrintPreview::makePopUpMenu(IMenuEvent& event) {
  if (event.window() != &page_) return false;
  menu_.show(event.mousePosition());
  return true;
}

bool PrintPreview::menuShowing(ISubmenu& submenu) {
  if (submenu.id() != kPopUpMenuId) return false;
  const uint32_t zoom = settings().zoom;
  // Sets every item, not just the current one, so that the mark of an earlier zoom is cleared each
  // time the menu opens.
  for (uint32_t i = 0; i < kZoomItems; ++i) submenu.checkItem(kFirstZoomItem + i, i == zoom);
  return true;
}

bool PrintPreviewPopUpMenuHandler::makePopUpMenu(IMenuEvent& event) {
  return guardHandler("PrintPreviewPopUpMenuHandler::makePopUpMenu(IMenuEvent&)", true,
                      [&] { return preview_->makePopUpMenu(event); });
}

bool PrintPreviewPopUpMenuHandler::menuShowing(IMenuEvent&, ISubmenu& submenu) {
  return guardHandler("PrintPreviewPopUpMenuHandler::menuShowing(IMenuEvent&,ISubmenu&)", true,
                      [&] { return preview_->menuShowing(submenu); });
}
