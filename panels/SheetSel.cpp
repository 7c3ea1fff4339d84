#include "panels/SheetSel.h"

#include <algorithm>

#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "picture/PictureNotifications.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/GuiError.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/ui/GuiThread.h"

namespace {
constexpr IColor kPaleGrey(204, 204, 204);
constexpr IColor kWhite(255, 255, 255);
constexpr IColor kBlack(0, 0, 0);
constexpr ISize kCaptionSize(100, SheetSel::kCaptionHeight);
constexpr ISize kButtonSize(40, 20);
// Each icon state and the plate's pieces are 40 pixels high.
constexpr int32_t kIconHeight = 40;
constexpr int32_t kVisibleWidth = 40;
constexpr int32_t kFlagWidth = 10;
constexpr int32_t kPlateEndWidth = 16;
constexpr int32_t kPlatePieceWidth = 8;
// The name's baseline above the plate's bottom and its start right of the
// plate's left edge.
constexpr IPoint kNameOffset(18, 13);
// The tabs' polygons reach one row below the strip, so that their bottom
// edge is not drawn.
constexpr int32_t kTabTop = 18;
constexpr IPoint kTabTextOffset(4, 4);

// Draws the source columns sourceX to sourceX + width - 1 of `bitmap` into
// the pixels from `low` to `high`, both included, stretched to fit.
void drawBitmap(IGraphicContext& context, const LoadedBitmap& bitmap, const IPoint& low, const IPoint& high,
                int32_t sourceX, int32_t width) {
  const POINTL points[4] = {{low.x(), low.y()}, {high.x(), high.y()}, {sourceX, 0}, {sourceX + width, kIconHeight}};
  if (GpiWCBitBlt(context.handle(), bitmap.get(), 4, points, ROP_SRCCOPY, BBO_IGNORE) != GPI_OK)
    throwGuiError("GpiWCBitBlt", ILOCATION("SheetSel", "drawBitmap(IGraphicContext&, HBITMAP)"));
}
}  // namespace

uint32_t SheetSel::rowCount(const Picture& picture) {
  switch (rowMode(picture.editTarget())) {
    case channelMode: return picture.channelCount();
    case groupMode: return picture.groupCount();
    default: return picture.sheetCount();
  }
}

int32_t SheetSel::tabAt(int32_t x) {
  for (uint32_t mode = 0; mode < kModes; ++mode) {
    const int32_t left = tabLeft(Mode(mode));
    if (x >= left && x <= left + kTabWidth) return int32_t(mode);
  }
  return -1;
}

const char* SheetSel::tabText(Mode mode) {
  switch (mode) {
    case channelMode: return "Channel";
    case groupMode: return "Group";
    default: return "Layer";
  }
}

SheetSel::SheetSel(IWindow* parent, IWindow* owner, int32_t height)
    : IMultiCellCanvas(kPaneId, parent, owner),
      caption_(kCaptionId, this, this),
      up_(kUpId, this, this),
      down_(kDownId, this, this),
      // The rows are as wide as the port; they only scroll up and down.
      viewPort_(kViewPortId, this, this, IRectangle(), IViewPort::defaultStyle | IViewPort::noHorizontalScrollBar),
      rows_(kRowCanvasId, &viewPort_, &viewPort_, IRectangle(), IWindow::visible),
      renameField_(kRenameId, &rows_, &rows_, IRectangle(), IEntryField::margin),
      paintHandler_(this),
      visibleBitmap_(kVisibleBitmap),
      currentPlateBitmap_(kCurrentPlateBitmap),
      plateBitmap_(kPlateBitmap),
      plateMiddleBitmap_(kPlateMiddleBitmap),
      plateRightBitmap_(kPlateRightBitmap),
      keepAlphaBitmap_(kKeepAlphaBitmap),
      linkBitmap_(kLinkBitmap) {
  setProgramFont(*this);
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
  addToCell(&caption_, 1, 1);
  addToCell(&up_, 2, 1);
  addToCell(&down_, 3, 1);
  addToCell(&viewPort_, 1, 2, 3, 1);
  viewPort_.setBackgroundColor(kPaleGrey);

  paintHandler_.handleEventsFor(&rows_);
  paintHandler_.handleEventsFor(&caption_);
}

SheetSel::~SheetSel() {
  discardRename();
  observe(nullptr);
  paintHandler_.stopHandlingEventsFor(&caption_);
  paintHandler_.stopHandlingEventsFor(&rows_);
}

// ---------------------------------------------------------------- the picture shown

void SheetSel::observe(Picture* picture) {
  if (picture == shownPicture_) return;
  if (shownPicture_) stopHandlingNotificationsFor(*shownPicture_);
  if (picture) handleNotificationsFor(*picture);
}

void SheetSel::setPicture(Picture* picture) {
  if (!picture) {
    clear();
    return;
  }
  checkGuiThread("SheetSel::setPicture");
  discardRename();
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
  observe(nullptr);
  shownPicture_ = nullptr;
  rows_.setMinimumSize(ISize(0, 0));
  sheetCount_ = 0;
  rows_.refresh();
  caption_.refresh();
  discardRename();
}

void SheetSel::discardRename() {
  if (!renaming_) return;
  renameField_.hide();
  renaming_ = false;
}

void SheetSel::setSize(const ISize& size) {
  const ISize pane(this->size().width(), size.height());
  setMinimumSize(pane);
  sizeTo(pane);
  const ISize port(pane.width(), std::max(pane.height() - kCaptionHeight, 0));
  viewPort_.setMinimumSize(port);
  viewPort_.sizeTo(port);
  rows_.setMinimumSize(ISize(rowWidth(), rows_.minimumSize().height()));
}

int32_t SheetSel::rowWidth() const { return viewPort_.visibleSize().width(); }

// ---------------------------------------------------------------- notifications

SheetSel::Answer SheetSel::answerTo(const INotificationEvent& event) {
  if (event.is(NotifyChangeSheet) || event.is(NotifySetupSheet)) return Answer::rebuild;
  if (event.is(NotifyRefresh) || event.is(NotifyChangeSize) || event.is(NotifyDrawComp))
    return Answer::redrawThumbnail;
  return Answer::nothing;
}

IObserver& SheetSel::dispatchNotificationEvent(const INotificationEvent& event) {
  const Answer answer = answerTo(event);
  if (answer == Answer::nothing) return *this;
  // The thread that changed the picture waits meanwhile, so the picture
  // is read while nothing changes it.
  runOnGuiThread([this, answer] {
    if (!shownPicture_) return;
    if (answer == Answer::rebuild) setPicture(shownPicture_);
    else redrawCurrentThumbnail();
  });
  return *this;
}

void SheetSel::redrawCurrentThumbnail() {
  checkGuiThread("SheetSel::redrawCurrentThumbnail");
  Picture& picture = *shownPicture_;
  IGraphicContext context(rows_.handle());
  switch (rowMode(picture.editTarget())) {
    case sheetMode:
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
  context.setPenWidth(1).setCurrentFont(font());
  const int32_t width = rowWidth();
  const Picture& picture = *shownPicture_;
  const bool sheets = rowMode(picture.editTarget()) == sheetMode;
  for (uint32_t row = 0; row < rowCount(picture); ++row) {
    if (sheets) drawSheetRowCells(context, row, width);
    else drawItemRow(context, row, width);
  }
}

void SheetSel::drawSheetRowCells(IGraphicContext& context, uint32_t row, int32_t width) {
  const Picture& picture = *shownPicture_;
  Sheet* sheet = picture.getSheetAtIndex(row);
  const int32_t y = rowBase(row) + 1;
  const int32_t top = y + kIconHeight - 1;
  picture.drawSheetThumbnail(sheet, context, IPoint(0, y));
  drawBitmap(context, visibleBitmap_, IPoint(kVisibleX, y), IPoint(kKeepAlphaX - 1, top),
             sheet->isVisible() ? 0 : kVisibleWidth, kVisibleWidth);
  drawBitmap(context, keepAlphaBitmap_, IPoint(kKeepAlphaX, y), IPoint(kLinkX - 1, top),
             sheet->preservesTransparency() ? kFlagWidth : 0, kFlagWidth);
  drawBitmap(context, linkBitmap_, IPoint(kLinkX, y), IPoint(kSheetPlateX - 1, top),
             picture.isLinked(sheet) ? kFlagWidth : 0, kFlagWidth);
  IString name;
  sheet->getName(name, false);
  drawNamePlate(context, name, IPoint(kSheetPlateX, y), sheet == picture.currentSheet(), width);
  context.setPenColor(kBlack).drawLine(IPoint(0, rowBase(row)), IPoint(width - 1, rowBase(row)));
}

void SheetSel::drawItemRow(IGraphicContext& context, uint32_t row, int32_t width) {
  const Picture& picture = *shownPicture_;
  const IPoint at(0, rowBase(row) + 1);
  IString name;
  bool current = false;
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
  if (rightEnd - 1 >= x + kPlateEndWidth)
    drawBitmap(context, plateMiddleBitmap_, IPoint(x + kPlateEndWidth, y), IPoint(rightEnd - 1, top), 0,
               kPlatePieceWidth);
  drawBitmap(context, plateRightBitmap_, IPoint(rightEnd, y), IPoint(width - 1, top), 0, kPlatePieceWidth);
  context.setPenColor(kBlack).drawString(text, IPoint(x + kNameOffset.x(), y + kNameOffset.y()));
}

void SheetSel::drawSheetRow(Sheet* sheet, bool highlight) {
  if (!sheet || !shownPicture_ || rowMode(shownPicture_->editTarget()) != sheetMode) return;
  checkGuiThread("SheetSel::drawSheetRow");
  const uint32_t row = shownPicture_->getSheetIndex(sheet);
  IGraphicContext context(rows_.handle());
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
    const bool chosen = shownPicture_ && shownPicture_->editTarget() == mode;
    context.setFillColor(chosen ? kWhite : kPaleGrey);
    context.drawPolygon({IPoint(x0, -1), IPoint(x0, kTabTop), IPoint(x0 + kTabWidth, kTabTop),
                         IPoint(x0 + kTabWidth, -1)});
    context.drawString(tabText(mode), IPoint(x0 + kTabTextOffset.x(), kTabTextOffset.y()));
  }
}
