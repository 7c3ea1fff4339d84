// The file container's owner drawing: selection emphasis, red names of
// items reached through a shadow, the details cells, and the background
// bitmaps tiled behind the items and the column titles.
//
// Threads: the GUI thread, inside the container's paint; the background
// bitmaps change only by commands on the same thread.
#include <monetary.h>

#include <algorithm>
#include <cctype>

#include "app/AppModel.h"
#include "filedialog/FileDialog.h"
#include "imagestore/Bitmap.h"
#include "imagestore/MemPS.h"
#include "platform/gfx/BitmapResource.h"
#include "platform/gfx/GuiError.h"
#include "platform/shell/WinShell.h"
#include "platform/system/DosFind.h"
#include "platform/system/WinError.h"
#include "platform/ui/IContainerColumn.h"
#include "platform/ui/IContainerObject.h"

namespace {
const IColor kSelected(127, 191, 255);
// A tint counts for only two thirds of each pixel, so this colour is paler than kSelected, which
// is painted solid.
const IColor kSelectedTint(191, 223, 255);
const IColor kWhite(255, 255, 255);
const IColor kShadowText(255, 0, 0);
const IColor kNeutral(IColor::black);

// Zero names the item background and any other value the title background; setBackground and
// clearBackground choose the bitmap member by the same rule.
const char* backgroundKey(uint8_t which) { return which == 0 ? "BackgroundBmp" : "BackgroundTitleBmp"; }

// Pen and fill get the same colour, so the block shows no outline. Only the pen is put back to
// neutral afterwards; the fill colour and the draw operation stay changed in the context.
void fillAndFrame(IGraphicContext& context, const IRectangle& rect, const IColor& colour) {
  context.setFillColor(colour).setPenColor(colour).setDrawOperation(IGraphicContext::fillAndFrame);
  context.drawRectangle(rect);
  context.setPenColor(kNeutral);
}

// The tint of a whole rectangle: the block of its own pixels.
void tint(IGraphicContext& context, const IRectangle& rect, const IColor& colour) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  // tintRectangle takes the offset of the last pixel and adds one again. A rectangle 20 wide and
  // 16 high is passed as 19 by 15 and becomes a block of 20 by 16.
  FileDialog::tintRectangle(context, rect.minXMinY(), ISize(rect.width() - 1, rect.height() - 1), colour);
}

IRectangle grown(const IRectangle& r, int32_t by) {
  return IRectangle(r.minX() - by, r.minY() - by, r.maxX() + by, r.maxY() + by);
}

// The C remainder, on 64 bits so that no origin overflows.
int64_t remainder(int64_t value, int64_t divisor) { return value % divisor; }

// Null for a null object and for one that is not a FileItem, so callers test the result before
// they use it.
const FileItem* fileItemOf(const IContainerObject* object) { return dynamic_cast<const FileItem*>(object); }
}  // namespace

// ---------------------------------------------------------------- handler

bool FileDialogCnrDrawHandler::drawIcon(ICnrDrawItemEvent& event) {
  return guardHandler("FileDialogCnrDrawHandler::drawIcon(ICnrDrawItemEvent&)", true,
                      [&] { return dialog_->drawIcon(event); });
}

bool FileDialogCnrDrawHandler::drawText(ICnrDrawItemEvent& event) {
  return guardHandler("FileDialogCnrDrawHandler::drawText(ICnrDrawItemEvent&)", true,
                      [&] { return dialog_->drawText(event); });
}

bool FileDialogCnrDrawHandler::drawDetailsItem(ICnrDrawItemEvent& event) {
  return guardHandler("FileDialogCnrDrawHandler::drawDetailsItem(ICnrDrawItemEvent&)", true,
                      [&] { return dialog_->drawDetailsItem(event); });
}

bool FileDialogCnrDrawHandler::drawBackground(ICnrDrawBackgroundEvent& event) {
  return guardHandler("FileDialogCnrDrawHandler::drawBackground(ICnrDrawBackgroundEvent&)", true,
                      [&] { return dialog_->drawBackground(event); });
}

// ---------------------------------------------------------------- tiles and tints

ISize FileDialog::tileSize(const ISize& bitmap, const ISize& area) {
  // Shrinks an oversized bitmap to fit the area with its proportions kept; a bitmap that already
  // fits is never enlarged. The area must not be empty, because its sides are divisors;
  // tileRectangles checks that first.
  const int32_t bw = bitmap.width(), bh = bitmap.height();
  const int32_t w = area.width(), h = area.height();
  int32_t tw = bw, th = bh;
  if (bw > w || bh > h) {
    const double rx = double(bw) / w;
    const double ry = double(bh) / h;
    // The direction with the larger excess sets the scale. A bitmap of 800 by 300 in an area of
    // 400 by 200 has the ratios 2 and 1.5, so the width becomes 400 and the height 300 / 2 = 150.
    if (ry < rx) {
      tw = w;
      th = static_cast<int32_t>(bh / rx);
    } else {
      th = h;
      tw = static_cast<int32_t>(bw / ry);
    }
  }
  // A bitmap far more oversized in one direction would truncate the other
  // to nothing, and a zero tile never advances.
  return ISize(std::max(tw, 1), std::max(th, 1));
}

std::vector<IRectangle> FileDialog::tileRectangles(const ISize& bitmap, const IRectangle& area, const IRectangle& clip,
                                                   const IPoint& origin) {
  // The result is empty when the area, the bitmap or the part of the area inside the clip is
  // empty. Otherwise the tiles cover that part completely and may reach beyond it, so the caller
  // must clip while drawing.
  std::vector<IRectangle> tiles;
  const IRectangle target = area & clip;
  if (area.width() <= 0 || area.height() <= 0 || target.width() <= 0 || target.height() <= 0) return tiles;
  if (bitmap.width() <= 0 || bitmap.height() <= 0) return tiles;
  const ISize tile = tileSize(bitmap, area.size());
  const int64_t tw = tile.width(), th = tile.height();
  // The pattern moves with the scroll origin. The remainder takes the sign of the origin, so the
  // extra tile width is subtracted to start left of the area in both cases. With tiles 100 wide
  // and an area from 0, origin 250 gives -50 - 100 = -150, and origin -30 gives 30 - 100 = -70.
  int64_t x0 = area.minX() - remainder(origin.x(), tw) - tw;
  int64_t y0 = area.minY() - remainder(origin.y(), th) - th;
  // Straight to the first column and row that reach the clip: the lattice
  // is the same, the tiles left of or below it would draw nothing.
  if (x0 + tw <= target.minX()) x0 += (target.minX() - x0) / tw * tw;
  // Only whole tiles are skipped, so the pattern keeps its phase. From -150 with tiles 100 high
  // and a target from 320, the step is 470 / 100 * 100 = 400, and the first row is 250 to 350.
  if (y0 + th <= target.minY()) y0 += (target.minY() - y0) / th * th;
  // The upper bounds are exclusive: a tile that would start exactly at the target's upper or right
  // edge is not made.
  for (int64_t y = y0; y < target.maxY(); y += th)
    for (int64_t x = x0; x < target.maxX(); x += tw)
      if (x + tw > target.minX() && y + th > target.minY())
        tiles.emplace_back(int32_t(x), int32_t(y), int32_t(x + tw), int32_t(y + th));
  return tiles;
}

// Paints the background of an area, limited to the clip. The area and the origin fix where the
// pattern lies, the clip only what is touched, so a small repaint joins the surrounding tiles as
// long as area and origin are the same as in the full paint.
void FileDialog::tileBitmap(IGraphicContext& context, HBITMAP bitmap, const IRectangle& area, const IRectangle& clip,
                            const IPoint& origin) {
  if (area.width() <= 0 || area.height() <= 0) return;
  context.setClipRegion(clip);
  // Without a bitmap the area becomes plain white, so callers can pass a null handle and need no
  // case of their own.
  if (!bitmap) {
    fillAndFrame(context, area, kWhite);
  } else {
    BITMAPINFOHEADER2 header{};
    // The query reads this length to learn how much of the structure it may fill, so it must be
    // set before the call.
    header.cbFix = sizeof header;
    if (GpiQueryBitmapInfoHeader(bitmap, &header)) {
      const ISize size(int32_t(header.cx), int32_t(header.cy));
      for (const IRectangle& tile : tileRectangles(size, area, clip, origin)) {
        // The target corners are inclusive and the source corners exclusive, hence the - 1 on the
        // tile only. The blit stretches the whole bitmap into the tile, which is how the reduced
        // size from tileSize takes effect.
        const POINTL points[4] = {{tile.minX(), tile.minY()},
                                  {tile.maxX() - 1, tile.maxY() - 1},
                                  {0, 0},
                                  {size.width(), size.height()}};
        GpiWCBitBlt(context.handle(), bitmap, 4, points, ROP_SRCCOPY, BBO_IGNORE);
      }
    }
  }
  // Reached on the failed query too. A clip region left behind would cut off the emphasis and text
  // that callers draw next in the same context.
  context.clearClipRegion();
}

// Reads the pixels already on the target, mixes them with the colour in memory and writes them
// back with a one-pixel bevel. The background must therefore be painted before the call, and a
// second call on the same pixels strengthens the tint.
void FileDialog::tintRectangle(IGraphicContext& context, const IPoint& point, const ISize& size, const IColor& colour) {
  // The size counts to the last pixel, so 0 by 0 still means one pixel; -1 in either direction
  // gives an empty block and draws nothing.
  const ISize block(size.width() + 1, size.height() + 1);
  if (block.width() <= 0 || block.height() <= 0) return;
  // The loop below steps three bytes per pixel, which needs a 24-bit format whatever the screen
  // uses.
  MemPS memory(block, MemPS::color24);
  const POINTL copy[3] = {{0, 0}, {block.width(), block.height()}, {point.x(), point.y()}};
  GpiBitBlt(memory.hps(), context.handle(), 3, copy, ROP_SRCCOPY, BBO_IGNORE);
  ColorBitmap bitmap(block);
  IGraphicContext memoryContext(memory.hps());
  bitmap.queryBitmapBits(memoryContext, 0, block.height());

  const int32_t w = block.width(), h = block.height();
  // The bytes of a 24-bit pixel lie in the order blue, green, red, so the mix is stored in that
  // order as well.
  const uint8_t mix[3] = {colour.blueMix(), colour.greenMix(), colour.redMix()};
  for (int32_t y = 0; y < h; ++y) {
    // Rows are found through the stride, because a row can be longer in memory than its 3 * w
    // bytes of pixels.
    unsigned char* row = bitmap.bits() + std::size_t(y) * bitmap.stride();
    for (int32_t x = 0; x < w; ++x) {
      unsigned char* pixel = row + 3 * std::size_t(x);
      int32_t edge = -1;  // 0 black, 255 white
      // Rows count from the bottom, so the bottom and right edges turn black and the top and left
      // edges white, like a raised button. The rows are tested first and so own the corners; a
      // block one pixel high is all black.
      if (y == 0) edge = 0;
      else if (y == h - 1) edge = 255;
      else if (x == 0) edge = 255;
      else if (x == w - 1) edge = 0;
      // One third of the old pixel and two thirds of the colour. An old value of 100 under a mix
      // of 191 gives (100 + 382) / 3 = 160. The largest result is (255 + 510) / 3 = 255, so the
      // byte cannot overflow.
      for (int c = 0; c < 3; ++c)
        pixel[c] = edge >= 0 ? uint8_t(edge) : uint8_t((uint32_t(pixel[c]) + 2u * mix[c]) / 3u);
    }
  }
  bitmap.setDrawArea(IPoint(0, 0), IPoint(w - 1, h - 1), point);
  bitmap.drawOn(context, ROP_SRCCOPY);
}

// ---------------------------------------------------------------- texts

IString FileDialog::sizeText(uint64_t size) {
  // A size of zero leaves the cell blank instead of showing a 0.
  if (size == 0) return IString();
  char text[33];
  // The money format is used for the digit grouping of the locale: no currency sign, no decimals,
  // and padding on the left to 13 digits. Where the locale groups by thousands with commas,
  // 1234567 comes out as 1,234,567.
  const ssize_t length = strfmon(text, sizeof text, "%+!#13.0i", double(size));
  if (length < 0) return IString();
  // Skips the padding. drawDetailsItem aligns by the measured width, which leading blanks would
  // falsify.
  const char* start = text;
  while (*start && std::isspace(static_cast<unsigned char>(*start))) ++start;
  return IString(start);
}

IString FileDialog::detailsText(const IContainerObject& object, const IContainerColumn& column) {
  if (column.data() != IContainerColumn::numberData) return column.stringOf(object);
  // The item's own 64-bit size: the column's number stops at 4 GiB.
  const FileItem* item = fileItemOf(&object);
  // The column's own number serves only objects that are not a FileItem.
  return sizeText(item ? item->size() : column.numberOf(object));
}

// ---------------------------------------------------------------- drawing

void FileDialog::fillOrTint(IGraphicContext& context, const IRectangle& rect, bool selected, bool overBackground) {
  if (selected) {
    if (overBackground) tint(context, rect, kSelectedTint);
    else fillAndFrame(context, rect, kSelected);
  } else {
    if (overBackground) tint(context, rect, kWhite);
    else fillAndFrame(context, rect, kWhite);
  }
}

int32_t FileDialog::iconSide(const IRectangle& itemRect) const {
  // Mini icons follow the row height: 16 pixels in rows up to 16 high, 20 in higher ones. In the
  // other views the rectangle plays no part.
  if (fileContainer_.isMiniIconView()) return itemRect.height() <= 16 ? 16 : 20;
  return fileContainer_.iconSize();
}

void FileDialog::drawItemIcon(HPS ps, const IContainerObject& object, const IPoint& at) {
  if (HPOINTER icon = object.icon())
    WinDrawPointer(ps, at.x(), at.y(), icon, fileContainer_.isMiniIconView() ? DP_MINI : DP_NORMAL);
}

// Compares positions in the container's column list. The split column itself belongs to the left
// half, and without a split column there is no right half.
bool FileDialog::inRightHalf(const IContainerColumn* column) const {
  const std::vector<IContainerColumn*> columns = fileContainer_.columns();
  const auto split = std::find(columns.begin(), columns.end(), fileContainer_.splitColumn());
  const auto at = std::find(columns.begin(), columns.end(), column);
  return split != columns.end() && at > split;
}

IRectangle FileDialog::detailsPartArea(bool rightHalf, bool titles) const {
  // Both halves together, starting where the half being drawn starts: the
  // pattern of each half (and of its titles) begins at its own left edge.
  const IRectangle whole = titles ? fileContainer_.detailsTitleArea() : fileContainer_.dataArea();
  const int32_t x = whole.minX() + (rightHalf ? fileContainer_.visibleArea(false).width() : 0);
  // The size stays that of both halves, so tileSize scales the bitmap alike for each. With a whole
  // area from 0 to 600 and a left half 200 wide, the right part runs from 200 to 800; the caller's
  // clip cuts off the excess.
  return IRectangle(IPoint(x, whole.minY()), whole.size());
}

bool FileDialog::drawIcon(ICnrDrawItemEvent& event) {
  if (event.container() != &fileContainer_ || !event.object()) return false;
  IGraphicContext context(event.itemPresSpaceHandle());
  const IRectangle r = fileContainer_.iconRectangle(event.object());
  // An unselected icon over a bitmap gets no ground of its own, so the tiles stay visible around
  // it.
  if (event.isSelected()) fillOrTint(context, r, true, backgroundBitmap_ != nullptr);
  else if (!backgroundBitmap_) fillAndFrame(context, r, kWhite);
  const IRectangle item = event.itemRect();
  const int32_t s = iconSide(item);
  // Centres the icon with the odd pixel going to the left and below: an icon of 32 in a width of
  // 41 starts (41 - 32 + 1) / 2 = 5 pixels in.
  drawItemIcon(context.handle(), *event.object(),
               IPoint(item.minX() + (item.width() - s + 1) / 2, item.minY() + (item.height() - s + 1) / 2));
  return true;
}

bool FileDialog::drawText(ICnrDrawItemEvent& event) {
  if (event.container() != &fileContainer_ || !event.object()) return false;
  const IContainerObject& object = *event.object();
  const IString text = object.text();
  if (text.isEmpty()) return true;
  IGraphicContext context(event.itemPresSpaceHandle());
  const IFont font = fileContainer_.font();
  context.setCurrentFont(font);
  const IRectangle t = event.itemRect();
  // Text is placed by its baseline, so it is lifted by the descender to keep letters such as g
  // inside the rectangle.
  const IPoint origin(t.minX(), t.minY() + font.maxDescender());
  const IRectangle e(t.minX(), t.minY(), t.maxX(), t.minY() + fileContainer_.textRectangle(&object).height());

  const IRectangle visible = fileContainer_.visibleArea();
  // Restores the untinted background first. Otherwise repeated painting would tint the same pixels
  // again: a black pixel under white goes to 170, then to 226. Area and origin match those in
  // drawBackground, so the tiles join without a seam.
  tileBitmap(context, backgroundBitmap_, fileContainer_.dataArea(), grown(e, 1), visible.minXMinY());
  const bool over = backgroundBitmap_ != nullptr;
  if (event.isSelected()) fillOrTint(context, e, true, over);
  else fillOrTint(context, t, false, over);

  const FileItem* item = fileItemOf(&object);
  context.setPenColor(item && item->viaObject() ? kShadowText : kNeutral);
  context.drawString(text, origin);
  context.setPenColor(kNeutral);
  return true;
}

bool FileDialog::drawDetailsItem(ICnrDrawItemEvent& event) {
  if (event.container() != &fileContainer_ || !event.object() || !event.column()) return false;
  const IContainerObject& object = *event.object();
  const IContainerColumn& column = *event.column();
  IGraphicContext context(event.itemPresSpaceHandle());
  const IRectangle c = event.itemRect();
  const bool over = backgroundBitmap_ != nullptr;

  // The icon column has no text, so it is finished here; its cell is filled or tinted as a whole.
  if (column.data() == IContainerColumn::iconData) {
    if (event.isSelected()) fillOrTint(context, c, true, over);
    else if (!over) fillAndFrame(context, c, kWhite);
    const int32_t s = iconSide(c);
    drawItemIcon(context.handle(), object, IPoint(c.minX() + (c.width() - s) / 2, c.minY() + (c.height() - s) / 2));
    return true;
  }

  const IString text = detailsText(object, column);
  const IFont font = fileContainer_.font();
  context.setCurrentFont(font);
  const int32_t textWidth = text.isEmpty() ? 0 : font.textWidth(text);
  const int32_t average = font.avgCharWidth();
  // Centres the ascender height only; descenders hang below. In a cell 20 high with an ascender of
  // 12 the baseline lies 4 above the bottom.
  const int32_t baseline = c.minY() + (c.height() - font.maxAscender()) / 2;
  int32_t x = c.minX() + average;
  // In a cell from 100 to 200 with an average character of 6 and a text 40 wide, the text starts
  // at 106 when left-aligned, at 154 when right-aligned and at 130 when centred.
  if (column.justification() == IContainerColumn::right) x = c.maxX() - average - textWidth;
  else if (column.justification() == IContainerColumn::center) x = c.minX() + (c.width() - textWidth) / 2;

  if (event.isSelected()) {
    const bool right = inRightHalf(&column);
    // As in drawText, the tiles are laid again before the tint. Each half scrolls by itself, so
    // the column decides which area and origin match those used by drawBackground.
    tileBitmap(context, backgroundBitmap_, detailsPartArea(right, false), c,
               fileContainer_.visibleArea(right).minXMinY());
    fillOrTint(context, c, true, over);
  } else if (!over) {
    fillAndFrame(context, c, kWhite);
  } else if (!text.isEmpty()) {
    // An unselected cell over a bitmap is lightened only behind its text, from the lowest
    // descender to the highest ascender; an empty cell is left as it is.
    const int32_t bottom = baseline - font.maxDescender();
    tint(context, IRectangle(x, bottom, x + textWidth, baseline + font.maxAscender()), kWhite);
  }
  if (!text.isEmpty()) {
    const FileItem* item = fileItemOf(&object);
    context.setPenColor(item && item->viaObject() ? kShadowText : kNeutral);
    context.drawString(text, IPoint(x, baseline));
    context.setPenColor(kNeutral);
  }
  return true;
}

bool FileDialog::drawBackground(ICnrDrawBackgroundEvent& event) {
  if (event.container() != &fileContainer_) return false;
  IGraphicContext context(event.presSpaceHandle());
  const IRectangle clip = event.rect();
  if (fileContainer_.view() != IContainerControl::detailsView) {
    // Outside the details view there is one undivided area. True is returned even without a
    // bitmap, since tileBitmap then paints white.
    tileBitmap(context, backgroundBitmap_, fileContainer_.dataArea(), clip, fileContainer_.visibleArea().minXMinY());
    return true;
  }
  switch (event.windowPart()) {
    case ICnrDrawBackgroundEvent::leftDataHalf:
    case ICnrDrawBackgroundEvent::rightDataHalf: {
      const bool right = event.windowPart() == ICnrDrawBackgroundEvent::rightDataHalf;
      tileBitmap(context, backgroundBitmap_, detailsPartArea(right, false), clip,
                 fileContainer_.visibleArea(right).minXMinY());
      return true;
    }
    case ICnrDrawBackgroundEvent::leftTitles:
    case ICnrDrawBackgroundEvent::rightTitles: {
      const bool right = event.windowPart() == ICnrDrawBackgroundEvent::rightTitles;
      // The titles use a fixed origin, so their pattern stays put while the items scroll.
      tileBitmap(context, titleBackgroundBitmap_, detailsPartArea(right, true), clip, IPoint(0, 0));
      return true;
    }
    default: return false;
  }
}

// ---------------------------------------------------------------- background commands

void FileDialog::setBackground(const IString& path, uint8_t which) {
  // The lower-case copy serves only the mask test; the path is loaded and stored with its own
  // spelling. Any other kind of file changes nothing and just causes a repaint.
  const IString lower = IString(path).lowerCase();
  if (matchesFileMask("*.bmp", lower)) {
    // Loading comes before any change, so a file that fails leaves the old bitmap and the stored
    // path in force.
    HBITMAP loaded = loadBitmapFile(path);
    if (!loaded) {
      fileContainer_.refresh();
      WinSetLastError(PMERR_INV_INFO_TABLE);
      throwGuiError("GpiLoadBitmap", ILOCATION("FileDialog", "FileDialog::setBackground(const IString&,unsigned char)"));
    }
    IProfile settings = theAppModel->openSettings();
    try {
      settings.addOrReplaceElementWithKey(backgroundKey(which), path);
    } catch (...) {
      // The new bitmap is not yet held by the dialog here, so it must be freed before the
      // exception goes on. The old one stays in use.
      GpiDeleteBitmap(loaded);
      throw;
    }
    HBITMAP& kept = which == 0 ? backgroundBitmap_ : titleBackgroundBitmap_;
    // The dialog owns the bitmaps it keeps, so the old handle is freed before the new one takes
    // its place.
    if (kept) GpiDeleteBitmap(kept);
    kept = loaded;
  }
  fileContainer_.refresh();
}

void FileDialog::clearBackground(uint8_t which) {
  IProfile settings = theAppModel->openSettings();
  if (settings.containsKeyName(backgroundKey(which))) settings.deleteElementWithKey(backgroundKey(which));
  HBITMAP& kept = which == 0 ? backgroundBitmap_ : titleBackgroundBitmap_;
  if (kept) GpiDeleteBitmap(kept);
  // Null makes the drawing code fall back to plain white, and keeps a later change from freeing
  // the same handle twice.
  kept = nullptr;
  fileContainer_.refresh();
}
