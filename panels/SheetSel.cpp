/*
 * Lists a picture's sheets, channels or groups as rows under three tabs, and turns clicks, drags,
 * keys and menu commands on them into changes of the picture. The picture's edit target decides
 * what a row number stands for; rows count from the bottom, with y growing upwards. Sheet moves
 * and sheet selection go through launch as jobs, while names, flags and the chosen tab are written
 * straight into the picture. Notices from the picture return through dispatchNotificationEvent,
 * which rebuilds the list by setPicture or redraws one thumbnail on the GUI thread. A rebuild
 * discards an open rename, so code that wants the typed name kept calls endRename(true) first.
 */
#include "panels/SheetSel.h"

#include <algorithm>
#include <utility>

#include "app/MainWindow.h"
#include "imagestore/Vore.h"
#include "panels/GroupProp.h"
#include "panels/SheetProp.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"
#include "picture/PictureNotifications.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/GuiError.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/ui/GuiThread.h"

namespace {
constexpr IColor kPaleGrey(204, 204, 204);
constexpr IColor kWhite(255, 255, 255);
constexpr IColor kBlack(0, 0, 0);
// The width is only a minimum: the constructor lets this column expand to take what the two
// buttons leave.
constexpr ISize kCaptionSize(100, SheetSel::kCaptionHeight);
constexpr ISize kButtonSize(40, 20);
// Each icon state and the plate's pieces are 40 pixels high.
constexpr int32_t kIconHeight = 40;
// Source widths in the bitmaps, not widths on the screen. A two-state icon holds its states side
// by side, so the second state starts one width to the right, at column 40 here and at column 10
// for the flags.
constexpr int32_t kVisibleWidth = 40;
constexpr int32_t kFlagWidth = 10;
constexpr int32_t kPlateEndWidth = 16;
// Used for the stretched middle as well as for the right end.
constexpr int32_t kPlatePieceWidth = 8;
// The name's baseline above the plate's bottom and its start right of the
// plate's left edge.
constexpr IPoint kNameOffset(18, 13);
// The tabs' polygons reach one row below the strip, so that their bottom
// edge is not drawn.
constexpr int32_t kTabTop = 18;
// Counted from the tab's left edge and the strip's bottom.
constexpr IPoint kTabTextOffset(4, 4);

// Draws the source columns sourceX to sourceX + width - 1 of `bitmap` into
// the pixels from `low` to `high`, both included, stretched to fit.
void drawBitmap(IGraphicContext& context, const LoadedBitmap& bitmap, const IPoint& low, const IPoint& high,
                int32_t sourceX, int32_t width) {
  // GpiWCBitBlt takes the target corners as included but the source's upper corner as excluded,
  // which is why only the source adds a full width. With sourceX 40 and width 40 the source
  // corners are 40 and 80, which reads columns 40 to 79.
  const POINTL points[4] = {{low.x(), low.y()}, {high.x(), high.y()}, {sourceX, 0}, {sourceX + width, kIconHeight}};
  // BBO_IGNORE drops surplus columns where the target is narrower than the source, instead of
  // combining their colours.
  if (GpiWCBitBlt(context.handle(), bitmap.get(), 4, points, ROP_SRCCOPY, BBO_IGNORE) != GPI_OK)
    throwGuiError("GpiWCBitBlt", ILOCATION("SheetSel", "drawBitmap(IGraphicContext&, HBITMAP)"));
}
}  // namespace

// The count must follow the same mode as the drawing and the hit tests, since setPicture sizes the
// canvas from it and paintRows fetches an item for each row below it.
uint32_t SheetSel::rowCount(const Picture& picture) {
  switch (rowMode(picture.editTarget())) {
    case channelMode: return picture.channelCount();
    case groupMode: return picture.groupCount();
    default: return picture.sheetCount();
  }
}

// Both edges belong to the tab, matching the outline paintCaption draws from x0 to x0 + kTabWidth.
// Should two tabs share an edge pixel, the lower mode gets it, as the search stops at the first
// hit.
int32_t SheetSel::tabAt(int32_t x) {
  for (uint32_t mode = 0; mode < kModes; ++mode) {
    const int32_t left = tabLeft(Mode(mode));
    if (x >= left && x <= left + kTabWidth) return int32_t(mode);
  }
  // No tab lies there; captionClicked then keeps the edit target as it is.
  return -1;
}

const char* SheetSel::tabText(Mode mode) {
  switch (mode) {
    case channelMode: return "Channel";
    case groupMode: return "Group";
    default: return "Layer";
  }
}

// Builds the children, sizes them, places them in the cells and attaches the handlers last. The
// rename field is a child of the row canvas, so it scrolls with the rows. No picture is shown
// until setPicture is called.
SheetSel::SheetSel(IWindow* parent, IWindow* owner, int32_t height)
    : IMultiCellCanvas(kPaneId, parent, owner),
      caption_(kCaptionId, this, this),
      up_(kUpId, this, this),
      down_(kDownId, this, this),
      // The rows are as wide as the port; they only scroll up and down.
      viewPort_(kViewPortId, this, this, IRectangle(), IViewPort::defaultStyle | IViewPort::noHorizontalScrollBar),
      rows_(kRowCanvasId, &viewPort_, &viewPort_, IRectangle(), IWindow::visible),
      renameField_(kRenameId, &rows_, &rows_, IRectangle(), IEntryField::margin),
      // On the desktop; their commands go to the row canvas.
      sheetMenu_(kSheetMenuId, &rows_),
      channelMenu_(kChannelMenuId, &rows_),
      groupMenu_(kGroupMenuId, &rows_),
      visibleBitmap_(kVisibleBitmap),
      currentPlateBitmap_(kCurrentPlateBitmap),
      plateBitmap_(kPlateBitmap),
      plateMiddleBitmap_(kPlateMiddleBitmap),
      plateRightBitmap_(kPlateRightBitmap),
      keepAlphaBitmap_(kKeepAlphaBitmap),
      linkBitmap_(kLinkBitmap),
      mouseHandler_(this),
      paintHandler_(this),
      popUpHandler_(this),
      commandHandler_(this),
      keyboardHandler_(this),
      scrollHandler_(this) {
  setProgramFont(*this);
  const IFont lineFont = theMainWindow ? theMainWindow->font() : font();
  // The height of one text line, from which beginRename sizes the field and endRename the strip it
  // repaints.
  lineHeight_ = lineFont.maxAscender() + lineFont.maxDescender();
  // A smaller requested height is raised, so the port's height below is worked out from the height
  // really used.
  const int32_t h = std::max(height, kMinimumHeight);
  setMinimumSize(ISize(kWidth, h));
  sizeTo(ISize(kWidth, h));
  caption_.setMinimumSize(kCaptionSize);
  caption_.sizeTo(kCaptionSize);
  up_.setMinimumSize(kButtonSize);
  up_.sizeTo(kButtonSize);
  up_.setText(userResourceLibrary().loadString(kUpId));
  down_.setMinimumSize(kButtonSize);
  down_.setText(userResourceLibrary().loadString(kDownId));
  const ISize port(kWidth, h - kCaptionHeight);
  viewPort_.setMinimumSize(port);
  viewPort_.sizeTo(port);

  setBackgroundColor(kPaleGrey);
  // The strip takes what the buttons leave: its tabs reach x = 250.
  setColumnWidth(1, kCaptionSize.width(), true);
  // Cells are given as column, row: the strip and the two buttons share the first row, and the
  // port spans all three columns of the second.
  addToCell(&caption_, 1, 1);
  addToCell(&up_, 2, 1);
  addToCell(&down_, 3, 1);
  addToCell(&viewPort_, 1, 2, 3, 1);
  viewPort_.setBackgroundColor(kPaleGrey);

  mouseHandler_.handleEventsFor(&rows_);
  mouseHandler_.handleEventsFor(&caption_);
  paintHandler_.handleEventsFor(&rows_);
  paintHandler_.handleEventsFor(&caption_);
  popUpHandler_.handleEventsFor(&rows_);
  // Attached twice because commands arrive at two windows: the buttons send theirs to the pane,
  // the pop-up menus to the row canvas that owns them.
  commandHandler_.handleEventsFor(this);
  commandHandler_.handleEventsFor(&rows_);
  keyboardHandler_.handleEventsFor(&renameField_);
  scrollHandler_.handleEventsFor(&rows_);
}

// Typed text is dropped and the picture let go while the handlers are still attached; these are
// then detached in the reverse of the order in which they were attached.
SheetSel::~SheetSel() {
  endRename(false);
  observe(nullptr);
  scrollHandler_.stopHandlingEventsFor(&rows_);
  keyboardHandler_.stopHandlingEventsFor(&renameField_);
  commandHandler_.stopHandlingEventsFor(&rows_);
  commandHandler_.stopHandlingEventsFor(this);
  popUpHandler_.stopHandlingEventsFor(&rows_);
  paintHandler_.stopHandlingEventsFor(&caption_);
  paintHandler_.stopHandlingEventsFor(&rows_);
  mouseHandler_.stopHandlingEventsFor(&caption_);
  mouseHandler_.stopHandlingEventsFor(&rows_);
}

// ---------------------------------------------------------------- the picture shown

void SheetSel::observe(Picture* picture) {
  // Compares with the picture shown so far, so callers must change shownPicture_ only after this
  // call. Set earlier, the two would be equal and the registration would stay with the old
  // picture. For a rebuild of the same picture nothing is registered twice.
  if (picture == shownPicture_) return;
  if (shownPicture_) stopHandlingNotificationsFor(*shownPicture_);
  if (picture) handleNotificationsFor(*picture);
}

// Serves both to show another picture and to rebuild the list for the present one after its sheets
// or its edit target changed. A null picture empties the list.
void SheetSel::setPicture(Picture* picture) {
  if (!picture) {
    clear();
    return;
  }
  checkGuiThread("SheetSel::setPicture");
  // The row and item being renamed may no longer exist after the change that led here, so the text
  // is dropped and not stored.
  endRename(false);
  observe(picture);
  sheetCount_ = picture->sheetCount();
  channelCount_ = picture->channelCount();
  groupCount_ = picture->groupCount();
  // The view port scrolls over the rows' height.
  rows_.setMinimumSize(ISize(rowWidth(), int32_t(rowCount(*picture)) * kRowHeight));
  shownPicture_ = picture;
  rows_.refresh();
  caption_.refresh();
}

void SheetSel::clear() {
  // Must come before shownPicture_ is set to null, as observe finds the picture to detach from
  // there.
  observe(nullptr);
  shownPicture_ = nullptr;
  rows_.setMinimumSize(ISize(0, 0));
  sheetCount_ = 0;
  rows_.refresh();
  caption_.refresh();
  endRename(false);
}

// Takes only the height; the pane keeps its present width.
void SheetSel::setSize(const ISize& size) {
  const ISize pane(this->size().width(), size.height());
  setMinimumSize(pane);
  sizeTo(pane);
  // A pane lower than the strip would give the port a negative height, so it is held at 0.
  const ISize port(pane.width(), std::max(pane.height() - kCaptionHeight, 0));
  viewPort_.setMinimumSize(port);
  viewPort_.sizeTo(port);
  // Read again after the port has its new size, because the rows are as wide as its visible part.
  // Their height depends on the row count alone and stays.
  rows_.setMinimumSize(ISize(rowWidth(), rows_.minimumSize().height()));
}

int32_t SheetSel::rowWidth() const { return viewPort_.visibleSize().width(); }

// ---------------------------------------------------------------- notifications

SheetSel::Answer SheetSel::answerTo(const INotificationEvent& event) {
  // A changed or newly set up sheet can alter the number or order of rows, so the whole list is
  // built again. The notices below leave the rows in place and cost one thumbnail only.
  if (event.is(NotifyChangeSheet) || event.is(NotifySetupSheet)) return Answer::rebuild;
  if (event.is(NotifyRefresh) || event.is(NotifyChangeSize) || event.is(NotifyDrawComp))
    return Answer::redrawThumbnail;
  return Answer::nothing;
}

// Called on whichever thread changed the picture. The event is sorted out here and only the answer
// is handed over; the windows are touched on the GUI thread.
IObserver& SheetSel::dispatchNotificationEvent(const INotificationEvent& event) {
  const Answer answer = answerTo(event);
  if (answer == Answer::nothing) return *this;
  // The thread that changed the picture waits meanwhile, so the picture
  // is read while nothing changes it.
  runOnGuiThread([this, answer] {
    // Tested on the GUI thread and not before the hand-over, as the panel may have been cleared by
    // the time this runs.
    if (!shownPicture_) return;
    if (answer == Answer::rebuild) setPicture(shownPicture_);
    else redrawCurrentThumbnail();
  });
  return *this;
}

void SheetSel::redrawCurrentThumbnail() {
  checkGuiThread("SheetSel::redrawCurrentThumbnail");
  Picture& picture = *shownPicture_;
  // Draws straight into the window without waiting for a paint event, so the other rows are
  // neither invalidated nor drawn again.
  IGraphicContext context(rows_.handle());
  switch (rowMode(picture.editTarget())) {
    case sheetMode:
      // Without a current item there is no row to draw. The thumbnail starts one pixel above the
      // row's base, which holds the separator line.
      if (Sheet* sheet = picture.currentSheet())
        picture.drawSheetThumbnail(sheet, context, IPoint(0, rowBase(picture.getSheetIndex(sheet)) + 1));
      break;
    case channelMode:
      if (Channel* channel = picture.currentChannel())
        picture.drawChannelThumbnail(channel, context, IPoint(0, rowBase(picture.getChannelIndex(channel)) + 1));
      break;
    case groupMode:
      if (Group* group = picture.currentGroup())
        picture.drawGroupThumbnail(group, context, IPoint(0, rowBase(picture.getGroupIndex(group)) + 1));
      break;
  }
}

// ---------------------------------------------------------------- drawing

bool SheetSel::paintWindow(IPaintEvent& event) {
  // The strip is painted even without a picture, with no tab chosen; the rows are then plain grey.
  if (event.window() == &caption_) {
    paintCaption(event);
    return true;
  }
  if (event.window() != &rows_) return false;
  if (!shownPicture_) {
    event.clearBackground(kPaleGrey);
    return true;
  }
  IGraphicContext context(event.presSpaceHandle());
  paintRows(context);
  return true;
}

void SheetSel::paintRows(IGraphicContext& context) {
  // The font set here serves the name plates of all rows; drawNamePlate sets none itself, so
  // whoever calls it must have done so.
  context.setPenWidth(1).setCurrentFont(font());
  const int32_t width = rowWidth();
  const Picture& picture = *shownPicture_;
  const bool sheets = rowMode(picture.editTarget()) == sheetMode;
  // Draws all rows at each paint, not just those in the part to be repainted.
  for (uint32_t row = 0; row < rowCount(picture); ++row) {
    if (sheets) drawSheetRowCells(context, row, width);
    else drawItemRow(context, row, width);
  }
}

void SheetSel::drawSheetRowCells(IGraphicContext& context, uint32_t row, int32_t width) {
  const Picture& picture = *shownPicture_;
  Sheet* sheet = picture.getSheetAtIndex(row);
  // The row's lowest pixel line is the separator, so everything else in the row starts one pixel
  // higher.
  const int32_t y = rowBase(row) + 1;
  picture.drawSheetThumbnail(sheet, context, IPoint(0, y));
  drawVisibleIcon(context, row, sheet->isVisible());
  drawKeepAlphaIcon(context, row, sheet->preservesTransparency());
  drawLinkIcon(context, row, picture.isLinked(sheet));
  IString name;
  sheet->getName(name, false);
  drawNamePlate(context, name, IPoint(kSheetPlateX, y), sheet == picture.currentSheet(), width);
  context.setPenColor(kBlack).drawLine(IPoint(0, rowBase(row)), IPoint(width - 1, rowBase(row)));
}

void SheetSel::drawVisibleIcon(IGraphicContext& context, uint32_t row, bool visible) {
  // The target reaches up to the next cell's left edge less one. The visible state comes first in
  // this bitmap: columns 0 to 39 for visible, 40 to 79 for hidden.
  const int32_t y = rowBase(row) + 1;
  drawBitmap(context, visibleBitmap_, IPoint(kVisibleX, y), IPoint(kKeepAlphaX - 1, y + kIconHeight - 1),
             visible ? 0 : kVisibleWidth, kVisibleWidth);
}

void SheetSel::drawKeepAlphaIcon(IGraphicContext& context, uint32_t row, bool on) {
  // Here the off state comes first, unlike in the visible icon: columns 0 to 9 are off, 10 to 19
  // are on. The link icon is laid out the same way.
  const int32_t y = rowBase(row) + 1;
  drawBitmap(context, keepAlphaBitmap_, IPoint(kKeepAlphaX, y), IPoint(kLinkX - 1, y + kIconHeight - 1),
             on ? kFlagWidth : 0, kFlagWidth);
}

void SheetSel::drawLinkIcon(IGraphicContext& context, uint32_t row, bool on) {
  const int32_t y = rowBase(row) + 1;
  drawBitmap(context, linkBitmap_, IPoint(kLinkX, y), IPoint(kSheetPlateX - 1, y + kIconHeight - 1),
             on ? kFlagWidth : 0, kFlagWidth);
}

void SheetSel::drawItemRow(IGraphicContext& context, uint32_t row, int32_t width) {
  const Picture& picture = *shownPicture_;
  const IPoint at(0, rowBase(row) + 1);
  IString name;
  bool current = false;
  // Reached only for rows that are not sheets, so a target other than the channels means the
  // groups.
  if (picture.editTarget() == channelMode) {
    Channel* channel = picture.getChannelAtIndex(row);
    picture.drawChannelThumbnail(channel, context, at);
    channel->getName(name, false);
    current = channel == picture.currentChannel();
  } else {
    Group* group = picture.getGroupAtIndex(row);
    picture.drawGroupThumbnail(group, context, at);
    group->getName(name, false);
    current = group == picture.currentGroup();
  }
  drawNamePlate(context, name, IPoint(kItemPlateX, at.y()), current, width);
  context.setPenColor(kBlack).drawLine(IPoint(0, rowBase(row)), IPoint(width - 1, rowBase(row)));
}

void SheetSel::drawNamePlate(IGraphicContext& context, const IString& text, const IPoint& at, bool highlight,
                             int32_t width) {
  const int32_t x = at.x(), y = at.y();
  const int32_t top = y + kIconHeight - 1;
  drawBitmap(context, highlight ? currentPlateBitmap_ : plateBitmap_, IPoint(x, y),
             IPoint(x + kPlateEndWidth - 1, top), 0, kPlateEndWidth);
  // The middle stretches between the two ends; a plate narrower than its
  // ends has none.
  const int32_t rightEnd = width - kPlatePieceWidth;
  // With x = 100 and width = 250 the left end covers 100 to 115, the middle 116 to 241 and the
  // right end 242 to 249. At width 125 the middle is the single column 116, at 124 it is left out.
  if (rightEnd - 1 >= x + kPlateEndWidth)
    drawBitmap(context, plateMiddleBitmap_, IPoint(x + kPlateEndWidth, y), IPoint(rightEnd - 1, top), 0,
               kPlatePieceWidth);
  drawBitmap(context, plateRightBitmap_, IPoint(rightEnd, y), IPoint(width - 1, top), 0, kPlatePieceWidth);
  context.setPenColor(kBlack).drawString(text, IPoint(x + kNameOffset.x(), y + kNameOffset.y()));
}

void SheetSel::drawSheetRow(Sheet* sheet, bool highlight) {
  // Repaints only the name plate of one sheet, outside a paint event. In the other modes that row
  // number would belong to a channel or group, so nothing is drawn.
  if (!sheet || !shownPicture_ || rowMode(shownPicture_->editTarget()) != sheetMode) return;
  checkGuiThread("SheetSel::drawSheetRow");
  const uint32_t row = shownPicture_->getSheetIndex(sheet);
  IGraphicContext context(rows_.handle());
  // A fresh context does not have the font that paintRows sets, so it is chosen again here.
  context.setCurrentFont(font());
  IString name;
  sheet->getName(name, false);
  drawNamePlate(context, name, IPoint(kSheetPlateX, rowBase(row) + 1), highlight, rowWidth());
}

void SheetSel::paintCaption(IPaintEvent& event) {
  event.clearBackground(kPaleGrey);
  IGraphicContext context(event.presSpaceHandle());
  context.setCurrentFont(font())
      .setDrawOperation(IGraphicContext::fillAndFrame)
      .setPenColor(kBlack)
      .setPenWidth(1);
  for (uint32_t tab = 0; tab < kModes; ++tab) {
    const Mode mode = Mode(tab);
    const int32_t x0 = tabLeft(mode);
    // Compares with the edit target itself and not with rowMode, so a target that is none of the
    // three leaves all tabs grey.
    const bool chosen = shownPicture_ && shownPicture_->editTarget() == mode;
    context.setFillColor(chosen ? kWhite : kPaleGrey);
    context.drawPolygon({IPoint(x0, -1), IPoint(x0, kTabTop), IPoint(x0 + kTabWidth, kTabTop),
                         IPoint(x0 + kTabWidth, -1)});
    context.drawString(tabText(mode), IPoint(x0 + kTabTextOffset.x(), kTabTextOffset.y()));
  }
}

// ---------------------------------------------------------------- input

template <class Job>
void SheetSel::launch(Job* job) {
  // Without a main window to take the job it runs right here, before launch returns.
  if (theMainWindow) theMainWindow->launch(job);
  else job->run();
}

bool SheetSel::mouseClicked(IMouseClickEvent& event) {
  // True ends the handling, so without a picture a click does nothing at all.
  Picture* picture = shownPicture_;
  // A floating selection being transformed keeps the picture as it is.
  if (!picture || (picture->isSelectionFloating() && picture->transforming() != 0)) return true;
  if (event.window() == &caption_) return captionClicked(event);
  if (event.window() != &rows_) return false;
  const Mode mode = rowMode(picture->editTarget());
  if (event.mouseButton() == IMouseClickEvent::button1 && event.mouseAction() == IMouseClickEvent::click) {
    // Takes the keyboard focus away from the rename field, but does not close it; the functions
    // called below decide whether the text is stored.
    rows_.setFocus();
    switch (mode) {
      case sheetMode: return sheetRowClicked(event);
      case groupMode: return groupRowClicked(event);
      case channelMode: endRename(true); return true;
    }
  }
  // Button 2 drags in sheet mode only. Presses and releases alike go to sheetDragged, which tells
  // them apart by the mouse action.
  if (mode == sheetMode && event.mouseButton() == IMouseClickEvent::button2) return sheetDragged(event);
  return false;
}

bool SheetSel::captionClicked(const IMouseClickEvent& event) {
  // Before the target changes and setPicture runs, since the rebuild would drop the text. It
  // happens for any button on the strip, even when the click itself is then passed on.
  endRename(true);
  if (event.mouseButton() != IMouseClickEvent::button1 || event.mouseAction() != IMouseClickEvent::click)
    return false;
  // Written straight into the picture: no job, no undo step, no notice.
  const int32_t tab = tabAt(event.mousePosition().x());
  if (tab >= 0) {
    shownPicture_->setEditTarget(uint8_t(tab));
    if (theMainWindow) theMainWindow->setSheetSubmenu(uint8_t(tab));
  }
  caption_.refresh();
  // The picture sends no notice for this change, so the row count, canvas height and rows are
  // brought in line with the new mode here.
  setPicture(shownPicture_);
  return true;
}

bool SheetSel::sheetRowClicked(const IMouseClickEvent& event) {
  Picture& picture = *shownPicture_;
  const int32_t row = rowAt(event.mousePosition().y());
  // The signed test comes first: a negative row cast to unsigned would be a huge number.
  if (row < 0 || uint32_t(row) >= picture.sheetCount()) return false;
  Sheet* sheet = picture.getSheetAtIndex(uint32_t(row));
  const int32_t x = event.mousePosition().x();
  // From the left come thumbnail, visibility, transparency flag and link, each zone ending where
  // the next begins; from kPlateZone on lies the name plate. A click left of the plate stores an
  // open rename.
  if (x < kPlateZone) {
    endRename(true);
    if (x < kVisibleZone) return true;
    if (x < kKeepAlphaZone) {
      toggleVisible(sheet, uint32_t(row));
      // toggleVisible only changes the sheet and its icon; this brings the picture's own display
      // up to date.
      picture.refreshAll(nullptr);
      return true;
    }
    IGraphicContext context(rows_.handle());
    if (x < kLinkZone) {
      const bool on = !sheet->preservesTransparency();
      // The new state is worked out once and used for both the picture and the icon, which is
      // drawn directly instead of through a repaint of the rows.
      picture.setSheetKeepAlpha(sheet, on);
      drawKeepAlphaIcon(context, uint32_t(row), on);
    } else {
      const bool on = !picture.isLinked(sheet);
      picture.setLinked(sheet, on);
      drawLinkIcon(context, uint32_t(row), on);
    }
    return true;
  }
  const bool alt = event.isAltKeyDown();
  if (sheet == picture.currentSheet()) {
    // A second Alt click must not start again, as beginRename would put the old name over what was
    // typed.
    if (alt && !renaming_) beginRename(uint32_t(row));
    return true;
  }
  // The selection's rebuild closes a field opened on another sheet again.
  if (alt) {
    endRename(true);
    beginRename(uint32_t(row));
  }
  launch(new SelectSheetJob(&picture, sheet));
  return true;
}

bool SheetSel::groupRowClicked(const IMouseClickEvent& event) {
  Picture& picture = *shownPicture_;
  const int32_t row = rowAt(event.mousePosition().y());
  if (row < 0 || uint32_t(row) >= picture.groupCount()) return false;
  Group* group = picture.getGroupAtIndex(uint32_t(row));
  // Left of the plate a click selects the group even if it is the current one; on the plate the
  // current group is only renamed, with Alt.
  if (event.mousePosition().x() > kGroupSelectZone) {
    const bool alt = event.isAltKeyDown();
    if (group == picture.currentGroup()) {
      if (alt && !renaming_) beginRename(uint32_t(row));
      return true;
    }
    if (alt) {
      endRename(true);
      beginRename(uint32_t(row));
    }
  }
  // Called directly; its rebuild closes an open field without storing it.
  picture.selectGroup(group);
  return true;
}

bool SheetSel::sheetDragged(const IMouseClickEvent& event) {
  endRename(true);
  Picture& picture = *shownPicture_;
  const IPoint at = event.mousePosition();
  const int32_t count = int32_t(picture.sheetCount());
  // A pointer above the top row counts as the top row, one below the canvas as row 0. With no
  // sheets count - 1 is -1, so row becomes -1 and sheet stays null.
  const int32_t row = std::min(std::max(rowAt(at.y()), 0), count - 1);
  Sheet* const sheet = row >= 0 ? picture.getSheetAtIndex(uint32_t(row)) : nullptr;
  switch (event.mouseAction()) {
    case IMouseClickEvent::down:
      // With the pointer captured, moves and the release still arrive when the mouse leaves the
      // canvas, which a drop below the bottom row depends on.
      if (!rows_.hasPointerCaptured()) rows_.capturePointer();
      if (!sheet) {
        rows_.releasePointer();
        return true;
      }
      // The start of a drag: mouseMoved and the release work from these fields. A menu left
      // waiting by an earlier press is forgotten.
      dragSheet_ = sheet;
      dragRow_ = row;
      pressPoint_ = at;
      dragFrameShown_ = false;
      popUpShown_ = false;
      pendingMenu_ = nullptr;
      return true;
    case IMouseClickEvent::up: {
      popUpShown_ = false;
      if (!rows_.hasPointerCaptured()) return false;
      // Must be read before eraseDragMarks, which resets the flag; it tells a drag from a press in
      // place.
      const bool dragged = dragFrameShown_;
      // Before the job starts, while the rows still look as they did when the marks were drawn.
      eraseDragMarks();
      rows_.releasePointer();
      Sheet* const sheetDragged = dragSheet_;
      dragSheet_ = nullptr;
      // A press and release in place moves nothing: the menu asked for at
      // the press opens now.
      if (IPopUpMenu* menu = std::exchange(pendingMenu_, nullptr); menu && !dragged) {
        menu->show(pendingMenuAt_);
        popUpShown_ = true;
        return true;
      }
      if (!sheetDragged) return true;
      // Below the canvas the sheet goes to the bottom; on a row directly
      // above that row's sheet, unless it lies there already.
      if (at.y() < 0) launch(new MoveSheetJob(&picture, sheetDragged, nullptr));
      else if (sheet && sheet != sheetDragged && dragRow_ != row + 1)
        launch(new MoveSheetJob(&picture, sheetDragged, sheet));
      return true;
    }
    default:
      return true;
  }
}

bool SheetSel::mouseMoved(IMouseEvent& event) {
  if (event.window() != &rows_ || !rows_.hasPointerCaptured()) return false;
  const IPoint at = event.mousePosition();
  // The frame appears at the first real movement. A move event at the press point is no drag, so a
  // waiting menu can still open at the release.
  if (!dragFrameShown_ && at != pressPoint_ && !popUpShown_) {
    toggleDragFrame(dragRow_);
    dragFrameShown_ = true;
  } else {
    pressPoint_ = at;
  }
  // Above the top row the line lies outside the canvas; a release there
  // still puts the sheet on top.
  moveDropLine(at.y() < 0 ? -1 : rowAt(at.y()));
  return true;
}

namespace {
// Inverting makes the marks their own eraser: the same shape drawn twice restores the pixels. A
// mark must therefore be erased with exactly the position it was drawn with.
IGraphicContext& invertingDragPen(IGraphicContext& context) {
  return context.setMixMode(IGraphicContext::invert)
      .setDrawOperation(IGraphicContext::frame)
      .setPenWidth(SheetSel::kDragPenWidth);
}
}  // namespace

void SheetSel::drawDropLine(IGraphicContext& context, int32_t boundary) {
  // Boundary n is the lower edge of row n; the number of rows itself gives the upper edge of the
  // top row.
  const int32_t y = rowBase(uint32_t(boundary));
  invertingDragPen(context).drawLine(IPoint(0, y), IPoint(rows_.size().width() - 1, y));
}

void SheetSel::eraseDragMarks() {
  if (dragFrameShown_) {
    // Drawing the frame again removes it, so dragRow_ must still be the row it was drawn for.
    toggleDragFrame(dragRow_);
    dragFrameShown_ = false;
  }
  if (dropLineRow_ >= 0) {
    IGraphicContext context(rows_.handle());
    drawDropLine(context, dropLineRow_);
    dropLineRow_ = -1;
  }
}

void SheetSel::moveDropLine(int32_t row) {
  // The boundary where the dragged sheet would land: the row's top edge.
  const int32_t boundary = row + 1;
  // Stopping here while the boundary is the same avoids flicker, and also keeps a second inverted
  // drawing from wiping out the line.
  if (boundary == dropLineRow_) return;
  IGraphicContext context(rows_.handle());
  if (dropLineRow_ >= 0) drawDropLine(context, dropLineRow_);
  // A drop on either edge of the dragged row moves nothing.
  if (boundary == dragRow_ || boundary == dragRow_ + 1) {
    dropLineRow_ = -1;
    return;
  }
  drawDropLine(context, boundary);
  dropLineRow_ = boundary;
}

void SheetSel::toggleDragFrame(int32_t row) {
  IGraphicContext context(rows_.handle());
  // From the row's separator to the next row's, both included.
  const int32_t y = rowBase(uint32_t(row));
  invertingDragPen(context).drawRectangle(IRectangle(0, y, rows_.size().width(), y + kRowHeight + 1));
}

void SheetSel::toggleVisible(Sheet* sheet, uint32_t row) {
  IGraphicContext context(rows_.handle());
  // Drawn before the sheet changes, hence the negated state; with the two lines swapped the icon
  // would show the old one.
  drawVisibleIcon(context, row, !sheet->isVisible());
  sheet->toggleVisible();
  // Not undoable, but saved with the picture.
  shownPicture_->setModified(true);
}

// ---------------------------------------------------------------- renaming

void SheetSel::beginRename(uint32_t row) {
  // An earlier rename has to be ended before this call, since its row and item are overwritten
  // without being stored. The callers either call endRename first or check renaming_.
  const Picture& picture = *shownPicture_;
  SheetItem* item = nullptr;
  int32_t left = 0;
  switch (rowMode(picture.editTarget())) {
    case sheetMode:
      item = picture.getSheetAtIndex(row);
      left = kSheetRenameX;
      break;
    case groupMode:
      item = picture.getGroupAtIndex(row);
      left = kGroupRenameX;
      break;
    // Channels are not renamed in the list; leaving here keeps the rename state untouched.
    case channelMode: return;
  }
  renameRow_ = int32_t(row);
  renaming_ = true;
  renameItem_ = item;
  IString name;
  item->getName(name, false);
  renameField_.setText(name);
  renameField_.show();
  const int32_t y = rowBase(row);
  // The field starts 8 pixels above the row's base and is 10 pixels higher than a text line: with
  // a line height of 16 it runs from y + 8 to y + 34.
  renameField_.moveSizeTo(
      IRectangle(left, y + 8, rows_.size().width() + kRenameOverhang, y + 18 + lineHeight_));
  renameField_.setFocus();
}

void SheetSel::endRename(bool apply) {
  // May be called at any time; without an open rename it changes nothing visible. The text is
  // stored only if asked for and if an item and a picture are there.
  if (renaming_ && apply && renameItem_ && shownPicture_) {
    const IString text = renameField_.text();
    // An empty or overlong name is not stored: the item keeps its old one, and the field closes
    // all the same.
    if (text.length() >= 1 && text.length() <= kMaxNameLength) {
      renameItem_->setName(text.c_str(), false);
      // The whole plate: the new name may be shorter than the old one.
      const int32_t y = rowBase(uint32_t(renameRow_));
      rows_.refresh(IRectangle(0, y + 8, rows_.size().width(), y + 18 + lineHeight_));
      // Not undoable, but saved with the picture.
      shownPicture_->setModified(true);
      // Sent while renaming_ is still set. This panel's own answerTo gives nothing for this
      // notice, so it starts no rebuild in the middle of the rename.
      shownPicture_->notify(NotifyUpdateTitle);
    }
  }
  if (renaming_) renameField_.hide();
  renaming_ = false;
  renameItem_ = nullptr;
}

bool SheetSel::virtualKeyPress(IKeyboardEvent& event) {
  // Acts on the press alone; otherwise the release of an arrow key would scroll a second time.
  if (event.window() != &renameField_ || event.isUpTransition()) return false;
  switch (event.virtualKey()) {
    case IKeyboardEvent::esc: endRename(false); return false;
    // The keypad's Enter; the main one (newLine) leaves the field open.
    case IKeyboardEvent::enter: endRename(true); return false;
    // While a name is being typed the arrow keys scroll the list; true keeps them from the entry
    // field.
    case IKeyboardEvent::up: scrollBy(true); return true;
    case IKeyboardEvent::down: scrollBy(false); return true;
    default: return false;
  }
}

// ---------------------------------------------------------------- scrolling

void SheetSel::scrollBy(bool up) {
  // Moves one step from the present offset. Only the step down needs the height of the rows as its
  // limit.
  const int32_t offset = viewPort_.viewOffset().y();
  viewPort_.scrollViewVerticallyTo(up ? offsetAfterStepUp(offset)
                                      : offsetAfterStepDown(offset, rows_.size().height()));
}

bool SheetSel::lineUp(IScrollEvent& event) {
  if (event.window() != &rows_) return false;
  scrollBy(true);
  return true;
}

bool SheetSel::lineDown(IScrollEvent& event) {
  if (event.window() != &rows_) return false;
  scrollBy(false);
  return true;
}

// ---------------------------------------------------------------- menus and commands

bool SheetSelPopUpMenuHandler::makePopUpMenu(IMenuEvent& event) {
  return guardHandler("SheetSelPopUpMenuHandler::makePopUpMenu(IMenuEvent&)", true,
                      [&] { return owner_->makePopUpMenu(event); });
}

bool SheetSel::makePopUpMenu(IMenuEvent& event) {
  if (event.window() != &rows_ || !shownPicture_) return false;
  // Also where no row lies: the commands then find no item.
  popUpRow_ = rowAt(event.mousePosition().y());
  IPopUpMenu* menu = nullptr;
  // Goes by the edit target itself and not by rowMode: a target that is none of the three gets no
  // menu.
  switch (shownPicture_->editTarget()) {
    case sheetMode: menu = &sheetMenu_; break;
    case channelMode: menu = &channelMenu_; break;
    case groupMode: menu = &groupMenu_; break;
    default: return false;
  }
  // Where the system asks at the second button's press, the menu waits
  // for the release: a press that moves on drags the sheet instead.
  if (rows_.hasPointerCaptured()) {
    pendingMenu_ = menu;
    pendingMenuAt_ = event.mousePosition();
    return true;
  }
  menu->show(event.mousePosition());
  // Keeps mouseMoved from starting a drag frame while the menu is up.
  popUpShown_ = true;
  return true;
}

bool SheetSel::command(ICommandEvent& event) {
  const uint32_t id = event.commandId();
  switch (id) {
    case kUpId:
    case kDownId: {
      if (!shownPicture_) return true;
      // The picture's own count and current sheet, whatever the mode.
      Picture& picture = *shownPicture_;
      Sheet* current = picture.currentSheet();
      const uint32_t index = picture.getCurrentSheetIndex();
      if (id == kUpId) {
        // The job puts a sheet directly above the one it is given, so moving up names the next
        // higher sheet. The top sheet stays where it is.
        if (index < picture.sheetCount() - 1)
          launch(new MoveSheetJob(&picture, current, picture.getSheetAtIndex(index + 1)));
      } else if (index >= 2) {
        // To go down one place the sheet must land above the one two below: from index 3 it goes
        // above index 1 and becomes 2. At index 1 there is no such sheet, and null means the
        // bottom; at index 0 nothing happens.
        launch(new MoveSheetJob(&picture, current, picture.getSheetAtIndex(index - 2)));
      } else if (index == 1) {
        launch(new MoveSheetJob(&picture, current, nullptr));
      }
      return true;
    }
    // The shared commands of the Sheet submenus.
    case 7682: case 7683: case 7684: case 7685: case 7686: case 7687:
    case 7690: case 7691: case 7694: case 7695: case 7756: case 7757:
      // Answered by the main window; without one the command counts as not handled.
      return theMainWindow && theMainWindow->handleCommandEvent(event);
    case kSheetPropCommand: openSheetProp(); return true;
    case kDeleteChannelCommand: deleteChannel(); return true;
    case kChannelSelectCommand: channelToSelection(); return true;
    case kGroupPropCommand: openGroupProp(); return true;
    default: return false;
  }
}

bool SheetSel::systemCommand(ICommandEvent& event) {
  // Only hiding is handled here, by hiding the pane; other system commands are passed on.
  if (event.commandId() != SC_HIDE) return false;
  hide();
  return true;
}

void SheetSel::openSheetProp() {
  if (!shownPicture_) return;
  Picture& picture = *shownPicture_;
  // A row beyond the last raises the picture's access error.
  Sheet* sheet = picture.getSheetAtIndex(uint32_t(popUpRow_));
  SheetProp::edit(theMainWindow, picture, *sheet);
  // SheetProp::apply refreshes the picture only for a change of visibility or opacity, so the list
  // repaints itself here to show a new name, flag or link as well.
  rows_.refresh();
}

void SheetSel::openGroupProp() {
  if (!shownPicture_) return;
  Picture& picture = *shownPicture_;
  Group* group = picture.getGroupAtIndex(uint32_t(popUpRow_));
  GroupProp::edit(theMainWindow, picture, *group);
  rows_.refresh();
}

void SheetSel::deleteChannel() {
  if (!shownPicture_) return;
  // The channel is looked up before the job is made, so the job holds the channel itself and not a
  // row number that might shift before it runs.
  launch(new DeleteChannelJob(shownPicture_, shownPicture_->getChannelAtIndex(uint32_t(popUpRow_))));
}

void SheetSel::channelToSelection() {
  if (!shownPicture_) return;
  Picture& picture = *shownPicture_;
  // The channel becomes the edit target first; a row beyond the last
  // changes nothing here and raises below.
  picture.setCurrentChannel(uint32_t(popUpRow_));
  launch(new ChannelSelectJob(&picture, picture.getChannelAtIndex(uint32_t(popUpRow_))));
}
