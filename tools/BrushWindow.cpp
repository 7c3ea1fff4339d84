/*
 * Builds and runs the pane where the user picks a brush, the pressure gamma and a texture map. The
 * constructor lays out the notebook, fills the map list and only then attaches the handlers, whose
 * events come back to this class. Clicks and slider moves go straight into the BrushContainer, and
 * painting reads the current brush back from it; the pane itself records only the corner of the
 * framed cell. cellBrush is the one mapping from cell to brush, used by painting, clicking and the
 * pop-up, so a cell selects the brush it shows.
 */
#include "tools/BrushWindow.h"

#include <algorithm>
#include <cmath>

#include "app/AppModel.h"
#include "imagestore/Vore.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/system/DosFind.h"
#include "tools/BrushContainer.h"
#include "tools/TabletSource.h"

BrushWindow* theBrushWindow = nullptr;
IPoint highlightedCell(-1, -1);
// These are indexes for getBrush, not widths in pixels. The first eight fill the lower of the two
// rows each brush type has, the last eight the upper.
const uint32_t roundBrushSizes[16] = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 24, 36, 48, 72, 98};

namespace {
constexpr IColor kPaleGrey(204, 204, 204);
constexpr IColor kWhite(255, 255, 255);
constexpr IColor kBlack(0, 0, 0);
constexpr int32_t kGridWidth = BrushWindow::kCell * BrushWindow::kColumns;
constexpr int32_t kGridHeight = BrushWindow::kCell * BrushWindow::kRows;
// Masks this wide or wider show as a circle with their width.
constexpr int32_t kLargeMask = 33;
// The arm offset for gamma 1.0, halfway along the slider's 201 positions.
constexpr uint32_t kCentreOffset = 100;
// Arm pixels for each 1.0 added to gamma above the centre, or to its reciprocal below it.
constexpr double kOffsetsPerGammaStep = 20.0;
constexpr uint32_t kTextureFolderString = 6665;
constexpr uint32_t kTextureMaskString = 6666;
constexpr uint32_t kNoMapMessage = 14;
constexpr uint32_t kEraserKind = 4;

IString resourceText(uint32_t id) { return userResourceLibrary().loadString(id); }

// Joins the parts as they are, so the resource text has to bring the path separators, including
// the one before a file name.
IString textureFolder() {
  return (theAppModel ? theAppModel->programDirectory() : IString()) + resourceText(kTextureFolderString);
}

// Does not return, so a caller must release its search handle first.
[[noreturn]] void raiseNoMap() {
  throwMessage<IAccessError>(kNoMapMessage, ILOCATION("BrushWindow", "BrushWindow::loadMapList()"));
}
}  // namespace

// Members are built in the order the class declares them, and that order matters: the notebook is
// the parent of the pages, and the pages are the parents of the controls. brushes is kept as a
// plain pointer and not deleted here, so it must outlive the pane. With null the pane opens at
// gamma 1.0 with empty grids.
BrushWindow::BrushWindow(IWindow* parent, IWindow* owner, BrushContainer* brushes)
    : ICanvas(kWindowId, parent, owner, IRectangle(0, 0, kWidth, kHeight)),
      brushes_(brushes),
      notebook_(static_cast<INotebook*>(
          IWindow::windowWithHandle(createTabbedNotebook(kNotebookId, this, this, IRectangle(0, 0, kWidth, kHeight))))),
      roundPage_(kRoundPageId, notebook_, notebook_),
      bitmapPage_(kBitmapPageId, notebook_, notebook_),
      secondSetPage_(kSecondSetPageId, notebook_, notebook_),
      pressurePage_(kPressurePageId, notebook_, notebook_),
      mapPage_(kMapPageId, notebook_, notebook_),
      softText_(kSoftTextId, &pressurePage_, &pressurePage_, placedRect(10, 105, 80, 30)),
      hardText_(kHardTextId, &pressurePage_, &pressurePage_, placedRect(190, 105, 80, 30)),
      gammaSlider_(kGammaSliderId, &pressurePage_, &pressurePage_, placedRect(10, 60, 260, 40), kGammaTicks),
      reset_(kResetId, &pressurePage_, &pressurePage_, placedRect(85, 10, 80, 30)),
      mapCheck_(kMapCheckId, &mapPage_, &mapPage_, placedRect(10, 115, 150, 30)),
      mapList_(kMapListId, &mapPage_, &mapPage_, placedRect(10, 10, 150, 100)),
      commandHandler_(this),
      paintHandler_(this),
      mouseHandler_(this),
      selectHandler_(this),
      sliderMonitor_(this) {
  notebook_->setBackgroundColor(kPaleGrey);
  setProgramFont(*this);
  for (ICanvas* page : {&roundPage_, &bitmapPage_, &secondSetPage_, &pressurePage_, &mapPage_}) {
    page->setBackgroundColor(kPaleGrey);
    // A page's window id is also the id of its tab text in the resources.
    notebook_->addPage(page, resourceText(page->id()));
  }
  softText_.setText(resourceText(kSoftTextId));
  hardText_.setText(resourceText(kHardTextId));
  gammaSlider_.setBackgroundColor(kPaleGrey);
  // The slider monitor is not attached yet, so placing the arm does not write a rounded gamma back
  // into the brush set.
  gammaSlider_.moveArmToPixel(armOffsetFor(brushes_ ? brushes_->gamma() : 1.0));
  reset_.setText(resourceText(kResetId));
  mapCheck_.select(false);
  mapCheck_.setText(resourceText(kMapCheckId));
  // May raise. It runs before the handlers are attached and before theBrushWindow is set, so a
  // failure leaves no global pointer to a half-built pane.
  loadMapList();

  commandHandler_.handleEventsFor(this);
  commandHandler_.handleEventsFor(notebook_);
  // The pressure page is left out because it holds only controls. The map page paints its preview
  // but needs no mouse handling.
  for (ICanvas* page : {&roundPage_, &bitmapPage_, &secondSetPage_, &mapPage_}) paintHandler_.handleEventsFor(page);
  for (ICanvas* page : {&roundPage_, &bitmapPage_, &secondSetPage_}) mouseHandler_.handleEventsFor(page);
  selectHandler_.handleEventsFor(&mapCheck_);
  selectHandler_.handleEventsFor(&mapList_);
  sliderMonitor_.handleEventsFor(&gammaSlider_);
  setMinimumSize(ISize(kWidth, kHeight));
  setBackgroundColor(kPaleGrey);
  theBrushWindow = this;
}

BrushWindow::~BrushWindow() {
  // Cleared only if it still names this pane, so that a pane created later stays registered.
  if (theBrushWindow == this) theBrushWindow = nullptr;
  // Mirrors the attachments made in the constructor; a handler or page added there must be
  // detached here as well.
  commandHandler_.stopHandlingEventsFor(this);
  commandHandler_.stopHandlingEventsFor(notebook_);
  for (ICanvas* page : {&roundPage_, &bitmapPage_, &secondSetPage_, &mapPage_})
    paintHandler_.stopHandlingEventsFor(page);
  for (ICanvas* page : {&roundPage_, &bitmapPage_, &secondSetPage_}) mouseHandler_.stopHandlingEventsFor(page);
  selectHandler_.stopHandlingEventsFor(&mapCheck_);
  selectHandler_.stopHandlingEventsFor(&mapList_);
  sliderMonitor_.stopHandlingEventsFor(&gammaSlider_);
  // The pop-up is the desktop's child: it goes with its owner's pane.
  popUp_.reset();
}

void BrushWindow::refreshAll() {
  refresh();
  // The pressure page is not in the list, as nothing on it depends on the current brush.
  for (IWindow* window : {static_cast<IWindow*>(notebook_), static_cast<IWindow*>(&roundPage_),
                          static_cast<IWindow*>(&bitmapPage_), static_cast<IWindow*>(&secondSetPage_),
                          static_cast<IWindow*>(&mapPage_)})
    window->refresh();
}

// Gamma 2.0 gives 1.0 x 20 + 100 = 120, and gamma 0.5 gives 100 - (2 - 1) x 20 = 80. Gammas above
// 6 or below 1/6 are held at the ends, 200 and 0. Fractions of a pixel are cut off.
uint32_t BrushWindow::armOffsetFor(double gamma) {
  if (gamma == 1.0) return kCentreOffset;
  if (gamma > 1.0) return uint32_t(std::min((gamma - 1.0) * kOffsetsPerGammaStep + kCentreOffset, 200.0));
  return uint32_t(std::max(kCentreOffset - (1.0 / gamma - 1.0) * kOffsetsPerGammaStep, 0.0));
}

// Undoes armOffsetFor apart from rounding: 120 gives 2.0, 80 gives 0.5, and the ends 200 and 0
// give 6 and 1/6. The offsets are unsigned, so each branch subtracts the smaller from the larger;
// a single difference for both sides would wrap around.
double BrushWindow::gammaAt(uint32_t offset) {
  if (offset == kCentreOffset) return 1.0;
  if (offset > kCentreOffset) return 1.0 + (offset - kCentreOffset) / kOffsetsPerGammaStep;
  return 1.0 / (1.0 + (kCentreOffset - offset) / kOffsetsPerGammaStep);
}

void BrushWindow::loadMapList() {
  const IString spec = textureFolder() + resourceText(kTextureMaskString);
  // HDIR_CREATE asks for a search handle of its own, which must be closed on each way out once the
  // search has started.
  HDIR handle = HDIR_CREATE;
  FILEFINDBUF3 record{};
  uint32_t count = 1;
  // A search without a match fails here too, so past this point record holds a first name.
  if (DosFindFirst(spec.c_str(), &handle, FILE_NORMAL, &record, sizeof record, &count, FIL_STANDARD) != 0)
    raiseNoMap();
  mapList_.addAsFirst(IString(record.achName));
  for (;;) {
    // DosFindNext overwrites count with the number of entries found, so it is set again before
    // each call.
    count = 1;
    const uint32_t rc = DosFindNext(handle, &record, sizeof record, &count);
    if (rc == ERROR_NO_MORE_FILES) break;
    if (rc != 0) {
      DosFindClose(handle);
      raiseNoMap();
    }
    mapList_.addAsLast(IString(record.achName));
  }
  DosFindClose(handle);
}

// Rows count from the bottom. Column 3 of row 3 on the round page is a soft brush, entry 8 x 1 + 3
// = 11 of the table, index 24; on the bitmap page the same cell is 3 + 8 x 3 = 27. On false, type
// and index are left untouched and must not be read.
bool BrushWindow::cellBrush(const IWindow* page, int32_t column, int32_t row, BrushType& type,
                            uint32_t& index) const {
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return false;
  if (page == &roundPage_) {
    type = row < 2 ? hardRound : softRound;
    index = roundBrushSizes[8 * (row % 2) + column];
    return true;
  }
  if (page == &bitmapPage_) {
    type = bitmapSet1;
    index = uint32_t(column + 8 * row);
    return true;
  }
  return false;
}

bool BrushWindow::paintWindow(IPaintEvent& event) {
  IGraphicContext context(event.presSpaceHandle());
  if (event.window() == &mapPage_) {
    event.clearBackground(kPaleGrey);
    paintMap(context);
    return true;
  }
  for (const ICanvas* page : {&roundPage_, &bitmapPage_, &secondSetPage_}) {
    if (event.window() != page) continue;
    event.clearBackground(kPaleGrey);
    paintGrid(*page, context);
    return true;
  }
  return false;
}

void BrushWindow::paintGrid(const ICanvas& page, IGraphicContext& context) {
  context.setFillColor(kWhite).setPenColor(kBlack).setPenWidth(1).setDrawOperation(IGraphicContext::fillAndFrame);
  context.drawRectangle(IRectangle(0, 0, kGridWidth, kGridHeight));
  for (int32_t x = kCell; x < kGridWidth; x += kCell) context.drawLine(IPoint(x, 0), IPoint(x, kGridHeight));
  for (int32_t y = kCell; y < kGridHeight; y += kCell) context.drawLine(IPoint(0, y), IPoint(kGridWidth, y));
  // The second set's page stays an empty grid. This return also limits the loop to pages on which
  // cellBrush succeeds for each cell, which is why its result is not tested there.
  if (&page == &secondSetPage_ || !brushes_) return;
  for (int32_t row = 0; row < kRows; ++row) {
    for (int32_t column = 0; column < kColumns; ++column) {
      BrushType type;
      uint32_t index;
      cellBrush(&page, column, row, type, index);
      const int32_t x = kCell * column;
      const int32_t y = kCell * row;
      drawCell(context, brushes_->getBrush(type, index, 255, false), x, y);
      // Comes after the mask so that the frame lies on top.
      if (brushes_->currentType() == type && brushes_->currentIndex() == index) drawSelectionFrame(context, x, y);
    }
  }
}

// A small mask is centred on the point 17 pixels in from the cell's corner: width 5 starts at x +
// 17 - 2 = x + 15. The circle for larger masks spans x + 3 to x + 32 and so stays clear of the
// grid lines.
void BrushWindow::drawCell(IGraphicContext& context, const GrayScaleBitmap* mask, int32_t x, int32_t y) {
  if (!mask) return;
  const int32_t middle = kCell / 2;
  if (mask->width() < kLargeMask) {
    BrushContainer::drawInverted(context, *mask,
                                 IPoint(x + middle - mask->width() / 2, y + middle - mask->height() / 2));
    return;
  }
  context.setPenColor(kBlack).setDrawOperation(IGraphicContext::frame);
  context.drawEllipse(IRectangle(x + middle - 14, y + middle - 14, x + middle + 15, y + middle + 15));
  context.setCurrentFont(font());
  context.drawString(IString(mask->width() - 2), IPoint(x + 8, y + 8));
}

// The corners run from 1 to 33 inside the 34-pixel cell, so erasing in white spares the grid lines
// at 0 and 34. The old frame is erased first: when the same cell is chosen again, the black frame
// is drawn last and remains.
void BrushWindow::drawSelectionFrame(IGraphicContext& context, int32_t x, int32_t y) {
  auto frameAt = [&](const IPoint& at, const IColor& color) {
    IPointArray points;
    for (const IPoint& corner : {IPoint(1, 1), IPoint(33, 1), IPoint(33, 33), IPoint(1, 33), IPoint(1, 1)})
      points.push_back(at + corner);
    context.setPenColor(color).setPenWidth(1);
    context.drawPolyline(points);
  };
  if (highlightedCell != IPoint(-1, -1)) frameAt(highlightedCell, kWhite);
  frameAt(IPoint(x, y), kBlack);
  highlightedCell = IPoint(x, y);
}

void BrushWindow::paintMap(IGraphicContext& context) {
  const IRectangle box(170, 10, 297, 137);
  const GrayScaleBitmap* map = brushes_ ? brushes_->map() : nullptr;
  if (brushes_ && brushes_->mapEnabled() == 1 && map) {
    // The draw points are set on a copy, which leaves the brush set's own map as it is. They
    // stretch the whole map over the box, whose last pixel is one short of its top right corner.
    GrayScaleBitmap shown(*map);
    shown.setDrawPoints(IPoint(0, 0), IPoint(map->width() - 1, map->height() - 1), box.bottomLeft(),
                        box.topRight() - IPoint(1, 1));
    shown.drawOn(context, ROP_SRCCOPY);
    return;
  }
  context.setFillColor(kWhite).setPenColor(kWhite).setDrawOperation(IGraphicContext::fillAndFrame);
  context.drawRectangle(box);
}

bool BrushWindow::mouseClicked(IMouseClickEvent& event) {
  if (event.mouseButton() != IMouseClickEvent::button1 || event.mouseAction() != IMouseClickEvent::up) return false;
  IWindow* page = event.window();
  if (page != &roundPage_ && page != &bitmapPage_) return false;
  TabletPacket packet;
  // The packet is looked at only when the query returns 0; otherwise the click does not count as
  // the eraser's.
  const bool toEraser = tabletSource().query(&packet) == 0 && packet.cursorKind == kEraserKind;
  const IPoint at = event.mousePosition();
  const int32_t column = at.x() / kCell;
  const int32_t row = at.y() / kCell;
  BrushType type;
  uint32_t index;
  // The signs are tested on the position itself because division rounds toward zero: x = -5 would
  // pass as column 0.
  if (at.x() < 0 || at.y() < 0 || !brushes_ || !cellBrush(page, column, row, type, index)) return false;
  brushes_->setCurrentBrush(type, index, toEraser);
  IGraphicContext context(page->handle());
  // Moves the frame at once, without a repaint. A later paint finds the same cell through the
  // brush set.
  drawSelectionFrame(context, kCell * column, kCell * row);
  return true;
}

// Shows the pop-up for the cell under the pointer. The page captures the pointer while it is
// inside the grid, so that moves beyond the page still arrive here and can take the pop-up down.
// The result is false on each path, which leaves the event open to further handling.
bool BrushWindow::mouseMoved(IMouseEvent& event) {
  ICanvas* page = nullptr;
  for (ICanvas* p : {&roundPage_, &bitmapPage_, &secondSetPage_})
    if (event.window() == p) page = p;
  if (!page) return false;
  const IPoint at = event.mousePosition();
  const int32_t column = at.x() < 0 ? -1 : at.x() / kCell;
  const int32_t row = at.y() < 0 ? -1 : at.y() / kCell;
  const bool inGrid = column >= 0 && column < kColumns && row >= 0 && row < kRows;
  // Tracking ends here: the capture is released, the pop-up closed and the last cell forgotten, so
  // that the next entry starts afresh.
  if (!inGrid || (page->hasPointerCaptured() && !isPointerOverWindow(handle()))) {
    if (page->hasPointerCaptured()) page->releasePointer();
    hidePopUp();
    lastColumn_ = lastRow_ = -1;
    return false;
  }
  // Once captured, a move within the same cell returns early; otherwise the pop-up would be
  // rebuilt on each move.
  if (!page->hasPointerCaptured()) page->capturePointer();
  else if (column == lastColumn_ && row == lastRow_) return false;
  hidePopUp();
  lastColumn_ = column;
  lastRow_ = row;
  showPopUp(*page, column, row);
  return false;
}

// Uses the same width limit as drawCell, so the masks drawn there as a circle are the ones that
// get a pop-up. The window has the size of the mask, and its corner is the cell's, mapped from the
// page to the desktop.
void BrushWindow::showPopUp(ICanvas& page, int32_t column, int32_t row) {
  BrushType type;
  uint32_t index;
  if (!brushes_ || !cellBrush(&page, column, row, type, index)) return;
  const GrayScaleBitmap* mask = brushes_->getBrush(type, index, 255, false);
  if (!mask || mask->width() < kLargeMask) return;
  const IPoint corner = IWindow::mapPoint(IPoint(kCell * column, kCell * row), &page, nullptr);
  popUp_ = std::make_unique<ICanvas>(kPopUpId, IWindow::desktopWindow(), &page, IRectangle(corner, mask->size()));
  popUp_->raise();
  popUp_->show();
  // Drawn once, over the background of its first paint.
  popUp_->flushPaint();
  // Has to follow flushPaint, since a paint still pending would cover the mask with background.
  IGraphicContext context(popUp_->handle());
  BrushContainer::drawInverted(context, *mask, IPoint(0, 0));
}

void BrushWindow::hidePopUp() {
  if (!popUp_) return;
  popUp_->hide();
  popUp_.reset();
}

bool BrushWindow::selected(IControlEvent& event) {
  if (!brushes_) return false;
  if (event.controlId() == kMapCheckId) {
    brushes_->setMapEnabled(mapCheck_.isSelected() ? 1 : 0);
    mapPage_.refresh();
    return true;
  }
  if (event.controlId() == kMapListId) {
    const int32_t chosen = mapList_.selection();
    // A negative selection means that no line is chosen; cast to unsigned for itemText it would
    // become a huge index.
    if (chosen < 0) return false;
    // The page shows the empty box when the map cannot be read.
    mapPage_.refresh();
    brushes_->loadMap(textureFolder() + mapList_.itemText(uint32_t(chosen)));
    return true;
  }
  return false;
}

// Serves both the drag and its end, so the brush set's gamma follows the arm while it is still
// moving.
bool BrushWindow::gammaMoved(IControlEvent& event) {
  if (event.controlId() != kGammaSliderId || !brushes_) return false;
  brushes_->setGamma(gammaAt(gammaSlider_.armPixelOffset()));
  return true;
}

bool BrushWindow::moving(IControlEvent& event) { return gammaMoved(event); }
bool BrushWindow::positionChanged(IControlEvent& event) { return gammaMoved(event); }

bool BrushWindow::command(ICommandEvent& event) {
  if (event.commandId() != kResetId || !brushes_) return false;
  brushes_->setGamma(1.0);
  // The gamma is already set, so this only brings the slider into line. Should the move be
  // reported to gammaMoved, offset 100 gives 1.0 again.
  gammaSlider_.moveArmToPixel(kCentreOffset);
  return true;
}
