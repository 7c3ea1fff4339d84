/*
 * Runs a one-column grid in which header n sits in row 2n - 1 and its pane in row 2n; a hidden
 * pane's row has height 0. A header click ends in showPane or hidePane, which change the grid and
 * the slot's flag together, while a resize goes through fitToHeight, which may hide panes.
 * fitLayerList then gives the layer list the height left over, so it has to run after the other
 * panes have changed. fitToHeight stores lastHeight_, and makeRoomFor judges a click by it.
 */
#include "panels/SideWindow.h"

#include <algorithm>

#include "imagestore/Vore.h"
#include "panels/SheetSel.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/IGraphicContext.h"

namespace {
constexpr IColor kPaleGrey(204, 204, 204);
constexpr IColor kBlack(0, 0, 0);
constexpr ISize kHeaderSize(SideWindow::kHeaderWidth, SideWindow::kHeaderHeight);
constexpr int32_t kPiece = 20;
// The clicks left of this x on a header toggle nothing.
constexpr int32_t kLeftPieceWidth = 20;
constexpr IPoint kTitleOrigin(45, 5);
}  // namespace

SideWindow::SideWindow(uint32_t id, IWindow* parent, IWindow* owner)
    : IMultiCellCanvas(id, parent, owner),
      brushHeader_(kBrushHeaderId, this, this, IRectangle(kHeaderSize)),
      paletteHeader_(kPaletteHeaderId, this, this, IRectangle(kHeaderSize)),
      layerListHeader_(kLayerListHeaderId, this, this, IRectangle(kHeaderSize)),
      slots_{{&brushHeader_}, {&paletteHeader_}, {&layerListHeader_}},
      leftShown_(kLeftShownBitmap),
      leftHidden_(kLeftHiddenBitmap),
      secondShown_(kSecondShownBitmap),
      secondHidden_(kSecondHiddenBitmap),
      restShown_(kRestShownBitmap),
      restHidden_(kRestHiddenBitmap),
      mouseHandler_(this),
      paintHandler_(this),
      resizeHandler_(this) {
  setBackgroundColor(kPaleGrey);
  // The panes take the width of a frame of its own.
  setColumnWidth(1, kHeaderWidth, true);
  for (uint32_t n = 1; n <= kPanes; ++n) {
    ICanvas& bar = header(n);
    bar.setMinimumSize(kHeaderSize);
    setProgramFont(bar);
    addToCell(&bar, 1, paneRow(n) - 1);
    // The pane rows start closed, as no pane has been handed over yet; showPane opens them.
    setRowHeight(paneRow(n), 0);
  }
  for (uint32_t n = 1; n <= kPanes; ++n) {
    mouseHandler_.handleEventsFor(&header(n));
    paintHandler_.handleEventsFor(&header(n));
  }
  resizeHandler_.handleEventsFor(this);
}

// The handlers are members and are destroyed before the window base class, so they are detached
// first. While undocked, the holder is looked up by its handle because it may be gone already.
SideWindow::~SideWindow() {
  if (!docked_)
    if (IWindow* parent = IWindow::windowWithHandle(undockedParent_)) resizeHandler_.stopHandlingEventsFor(parent);
  resizeHandler_.stopHandlingEventsFor(this);
  for (uint32_t n = 1; n <= kPanes; ++n) {
    paintHandler_.stopHandlingEventsFor(&header(n));
    mouseHandler_.stopHandlingEventsFor(&header(n));
  }
}

// Clears the raw pointers to the removed child, which fitLayerList and the header clicks would
// otherwise still use. The slot's shown flag may stay set, as isShown also asks for a pane.
void SideWindow::childRemoved(IWindow* child) {
  IMultiCellCanvas::childRemoved(child);
  for (uint32_t n = 1; n <= kPanes; ++n) {
    if (slots_[n - 1].pane != child) continue;
    slots_[n - 1].pane = nullptr;
    if (n == layerListPane) sheetSel_ = nullptr;
    setRowHeight(paneRow(n), 0);
  }
}

// ---------------------------------------------------------------- panes

bool SideWindow::isShown(uint32_t n) const { return slots_[n - 1].pane && slots_[n - 1].shown; }

void SideWindow::setPane(uint32_t n, IWindow* pane, bool shown) {
  slots_[n - 1].pane = pane;
  // Null when the pane is another kind of window; fitLayerList then sizes it through the plain
  // window calls.
  if (n == layerListPane) sheetSel_ = dynamic_cast<SheetSel*>(pane);
  if (!pane) return;
  if (shown) showPane(n);
  else hidePane(n);
  fitLayerList(size());
}

void SideWindow::showPane(uint32_t n) {
  Slot& slot = slots_[n - 1];
  if (!slot.pane) return;
  addToCell(slot.pane, 1, paneRow(n));
  // Provisional for the layer list: setPane, setPaneFlags and the header click call fitLayerList
  // afterwards, which sets this row to the height left over.
  setRowHeight(paneRow(n), slot.pane->minimumSize().height());
  slot.pane->show();
  slot.shown = true;
  slot.header->refresh();
}

void SideWindow::hidePane(uint32_t n) {
  Slot& slot = slots_[n - 1];
  if (!slot.pane) return;
  removeFromCell(slot.pane);
  setRowHeight(paneRow(n), 0);
  slot.pane->hide();
  slot.shown = false;
  slot.header->refresh();
}

SideWindowPane::PaneFlags SideWindow::paneFlags() const {
  return PaneFlags{isShown(brushPane) ? 1 : 0, isShown(palettePane) ? 1 : 0, isShown(layerListPane) ? 1 : 0};
}

void SideWindow::setPaneFlags(const PaneFlags& flags) {
  const int32_t wanted[kPanes] = {flags.brushWindow, flags.palette, flags.layerList};
  for (uint32_t n = 1; n <= kPanes; ++n) {
    if (!pane(n) || (wanted[n - 1] != 0) == isShown(n)) continue;
    if (wanted[n - 1] != 0) showPane(n);
    else hidePane(n);
  }
  fitLayerList(size());
}

void SideWindow::setDocked(bool docked) {
  if (docked == docked_) return;
  if (docked) {
    // The frame that held the side window may be gone already.
    if (IWindow* parent = IWindow::windowWithHandle(undockedParent_)) resizeHandler_.stopHandlingEventsFor(parent);
    undockedParent_ = IWindowHandle();
  } else if (IWindow* holder = parent()) {
    // The holder is the parent at this moment, so the side window must already be in its new frame
    // when undocking is announced.
    resizeHandler_.handleEventsFor(holder);
    undockedParent_ = holder->handle();
  }
  docked_ = docked;
}

int32_t SideWindow::layerListHeight(int32_t height) const {
  // At height 900 the headers take 60; with a brush pane of 200 and a palette of 250 shown, 390 is
  // left. When the others need more than there is, the result is 0, not a negative height.
  int32_t left = height - int32_t(kPanes) * kHeaderHeight;
  for (uint32_t n : {brushPane, palettePane})
    if (isShown(n)) left -= pane(n)->minimumSize().height();
  return std::max(left, 0);
}

void SideWindow::fitLayerList(const ISize& size) {
  if (!isShown(layerListPane) || size.height() <= 0) return;
  const int32_t height = layerListHeight(size.height());
  if (sheetSel_) {
    sheetSel_->setSize(ISize(size.width(), height));
  } else {
    IWindow* list = pane(layerListPane);
    list->setMinimumSize(ISize(size.width(), height));
    list->sizeTo(ISize(size.width(), height));
  }
  setRowHeight(paneRow(layerListPane), height);
  refresh();
}

// ---------------------------------------------------------------- rules

void SideWindow::fitToHeight(int32_t height) {
  lastHeight_ = height;
  if (height >= kThreePanesHeight) return;
  if (height >= kTwoPanesHeight) {
    if (isShown(brushPane) && isShown(palettePane) && isShown(layerListPane)) hidePane(brushPane);
    return;
  }
  uint32_t shown = 0;
  for (uint32_t n = 1; n <= kPanes; ++n) shown += isShown(n) ? 1 : 0;
  // A single pane stays, even the palette. Past this test at least two are shown, so without the
  // layer list they are the brush pane and the palette, and the brush pane kept below is really
  // showing.
  if (shown < 2) return;
  // One pane is left: the layer list when it shows, else the brush pane.
  const uint32_t kept = isShown(layerListPane) ? uint32_t(layerListPane) : uint32_t(brushPane);
  for (uint32_t n = 1; n <= kPanes; ++n)
    if (n != kept && isShown(n)) hidePane(n);
}

void SideWindow::makeRoomFor(uint32_t n) {
  // Before the first fitToHeight the last height is 0, which counts as the smallest case: the
  // other panes give way.
  if (lastHeight_ >= kThreePanesHeight || isShown(n)) return;
  if (lastHeight_ >= kTwoPanesHeight) {
    uint32_t others[2];
    uint32_t count = 0;
    for (uint32_t other = 1; other <= kPanes; ++other)
      if (other != n) others[count++] = other;
    // At height 600 with both others shown, opening the palette or the layer list hides the brush
    // pane, and opening the brush pane hides the palette. With just one other shown, two panes fit
    // and nothing is hidden.
    if (isShown(others[0]) && isShown(others[1])) hidePane(n == brushPane ? palettePane : brushPane);
    return;
  }
  for (uint32_t other = 1; other <= kPanes; ++other)
    if (other != n && isShown(other)) hidePane(other);
}

// ---------------------------------------------------------------- events

uint32_t SideWindow::paneOfHeader(const IWindow* window) const {
  for (uint32_t n = 1; n <= kPanes; ++n)
    if (window == slots_[n - 1].header) return n;
  return 0;
}

bool SideWindow::handleMouseClicked(IMouseClickEvent& event) {
  const uint32_t n = paneOfHeader(event.window());
  if (n == 0) return false;
  if (event.mouseButton() != IMouseClickEvent::button1 || event.mouseAction() != IMouseClickEvent::up) return true;
  if (event.mousePosition().x() < kLeftPieceWidth) {
    if (n != brushPane) return false;
    header(n).refresh();
    return true;
  }
  if (!pane(n)) return true;
  // Must come before the toggle, while isShown(n) still tells the old state: for a pane about to
  // be hidden it returns at once.
  makeRoomFor(n);
  if (isShown(n)) hidePane(n);
  else showPane(n);
  fitLayerList(size());
  header(n).refresh();
  return true;
}

bool SideWindow::handleResize(IResizeEvent& event) {
  if (event.window() != this) {
    // The frame's client while the side window is out in a frame of its
    // own: the side window fills it.
    if (docked_ || event.window() != parent()) return false;
    moveSizeTo(IRectangle(event.newSize()));
  }
  // Hiding comes first, as the layer list's height depends on which other panes still show.
  fitToHeight(event.newSize().height());
  fitLayerList(event.newSize());
  return true;
}

bool SideWindow::paintWindow(IPaintEvent& event) {
  const uint32_t n = paneOfHeader(event.window());
  if (n == 0) return false;
  const bool shown = isShown(n);
  ICanvas& bar = header(n);
  const HPS ps = event.presSpaceHandle();
  const IExceptionLocation where = ILOCATION("SideWindow", "SideWindow::paintWindow(IPaintEvent&)");
  const ISize piece(kPiece, kPiece);
  const int32_t top = kHeaderHeight - 1;
  // The corner points are inclusive: the pieces cover x 0 to 19, 20 to 39, and 40 to at least 349.
  drawWholeBitmap(ps, shown ? leftShown_ : leftHidden_, piece, IPoint(0, 0), IPoint(kPiece - 1, top), where);
  drawWholeBitmap(ps, shown ? secondShown_ : secondHidden_, piece, IPoint(kPiece, 0), IPoint(2 * kPiece - 1, top),
                  where);
  // The rest is stretched over the header's width.
  drawWholeBitmap(ps, shown ? restShown_ : restHidden_, piece, IPoint(2 * kPiece, 0),
                  IPoint(std::max(bar.size().width(), kHeaderWidth) - 1, top), where);
  IGraphicContext context(ps);
  context.setCurrentFont(bar.font()).setPenColor(kBlack);
  context.drawString(userResourceLibrary().loadString(bar.id()), kTitleOrigin);
  return true;
}
