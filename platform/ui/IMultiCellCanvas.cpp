/*
 * Lays children out in a grid whose line sizes are worked out afresh for each layout or query. The
 * cells and the lines set by the program are the only stored state; natural derives the sizes from
 * them, laidOut adds the canvas's spare room, and layoutChildren turns the result into rectangles.
 * Columns and rows share this code, told apart by a flag. Each change made through the public
 * setters ends in a new layout.
 */
#include "platform/ui/IMultiCellCanvas.h"

#include <algorithm>

#include "platform/ui/GuiThread.h"

IMultiCellCanvas::IMultiCellCanvas(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                                   const Style& style)
    : ICanvas(id, parent, owner, rect, style) {}

IMultiCellCanvas& IMultiCellCanvas::addToCell(IWindow* child, uint32_t column, uint32_t row, uint32_t columnSpan,
                                              uint32_t rowSpan) {
  runOnGuiThread([&] {
    if (!child || column == 0 || row == 0) return;
    // A child has one cell at most, so adding it again moves it.
    std::erase_if(cells_, [&](const Cell& c) { return c.child == child; });
    // The size is taken before the layout below stretches the child; otherwise its column could
    // never become narrower again. A span of 0 counts as 1.
    cells_.push_back({child, column, row, std::max(columnSpan, 1u), std::max(rowSpan, 1u), child->size()});
    layoutChildren();
  });
  return *this;
}

IMultiCellCanvas& IMultiCellCanvas::removeFromCell(IWindow* child) {
  runOnGuiThread([&] {
    std::erase_if(cells_, [&](const Cell& c) { return c.child == child; });
    layoutChildren();
  });
  return *this;
}

void IMultiCellCanvas::childRemoved(IWindow* child) {
  // The entry must go when the child does, because cells_ holds plain pointers that the next
  // layout would follow.
  std::erase_if(cells_, [&](const Cell& c) { return c.child == child; });
}

IMultiCellCanvas& IMultiCellCanvas::setColumnWidth(uint32_t column, int32_t width, bool expandable) {
  runOnGuiThread([&] {
    // Replaces the whole entry: a later call that leaves out expandable turns expansion off.
    columns_[column] = Line{width, true, expandable};
    layoutChildren();
  });
  return *this;
}

IMultiCellCanvas& IMultiCellCanvas::setRowHeight(uint32_t row, int32_t height, bool expandable) {
  runOnGuiThread([&] {
    rows_[row] = Line{height, true, expandable};
    layoutChildren();
  });
  return *this;
}

bool IMultiCellCanvas::isColumnExpandable(uint32_t column) const {
  return callOnGuiThread([&] { return columns_.count(column) && columns_.at(column).expandable; });
}

bool IMultiCellCanvas::isRowExpandable(uint32_t row) const {
  return callOnGuiThread([&] { return rows_.count(row) && rows_.at(row).expandable; });
}

std::vector<int32_t> IMultiCellCanvas::natural(bool columns) const {
  const std::map<uint32_t, Line>& lines = columns ? columns_ : rows_;
  // The map is ordered, so its last key is the highest line set. Cells can reach further: column 2
  // with a span of 3 makes four columns.
  uint32_t count = lines.empty() ? 0 : lines.rbegin()->first;
  for (const Cell& c : cells_)
    count = std::max(count, columns ? c.column + c.columnSpan - 1 : c.row + c.rowSpan - 1);
  // Index 0 is unused: lines count from 1.
  std::vector<int32_t> sizes(count + 1, 0);
  for (const Cell& c : cells_) {
    // A spanning child widens nothing, so a column that holds only such children has width 0
    // unless it is set.
    if ((columns ? c.columnSpan : c.rowSpan) != 1) continue;
    ISize size = c.child->hasMinimumSize() ? c.child->minimumSize() : c.added;
    uint32_t at = columns ? c.column : c.row;
    sizes[at] = std::max(sizes[at], columns ? size.width() : size.height());
  }
  // A set size replaces the measured one, even where it is smaller than a child.
  for (const auto& [at, line] : lines)
    if (line.isSet) sizes[at] = line.size;
  return sizes;
}

std::vector<int32_t> IMultiCellCanvas::laidOut(bool columns) const {
  std::vector<int32_t> sizes = natural(columns);
  const std::map<uint32_t, Line>& lines = columns ? columns_ : rows_;
  std::vector<uint32_t> expandable;
  for (const auto& [at, line] : lines)
    if (line.expandable && at < sizes.size()) expandable.push_back(at);
  int32_t used = 0;
  for (int32_t s : sizes) used += s;
  int32_t extra = (columns ? size().width() : size().height()) - used;
  // Nothing shrinks when the canvas is too small; the lines keep their natural sizes and run past
  // its edge. For a width of 201 and columns of 50, 40 and 30, the last two expandable, 81 is
  // left: each gets 40 and the last one 1 more, which gives 50, 80 and 71.
  if (extra > 0 && !expandable.empty()) {
    // Shared equally; the remainder goes to the last expandable line.
    int32_t share = extra / static_cast<int32_t>(expandable.size());
    for (uint32_t at : expandable) sizes[at] += share;
    sizes[expandable.back()] += extra - share * static_cast<int32_t>(expandable.size());
  }
  return sizes;
}

int32_t IMultiCellCanvas::columnWidth(uint32_t column) const {
  return callOnGuiThread([&] {
    std::vector<int32_t> sizes = laidOut(true);
    return column < sizes.size() ? sizes[column] : 0;
  });
}

int32_t IMultiCellCanvas::rowHeight(uint32_t row) const {
  return callOnGuiThread([&] {
    std::vector<int32_t> sizes = laidOut(false);
    return row < sizes.size() ? sizes[row] : 0;
  });
}

ISize IMultiCellCanvas::calcMinimumSize() const {
  int32_t width = 0, height = 0;
  // Uses the sizes before expansion; with laidOut the minimum would grow along with the canvas.
  for (int32_t s : natural(true)) width += s;
  for (int32_t s : natural(false)) height += s;
  return ISize(width, height);
}

void IMultiCellCanvas::layoutChildren() {
  // A child whose rectangle stays is still placed again: its place on the
  // screen counts from the canvas's top.
  ICanvas::layoutChildren();
  std::vector<int32_t> widths = laidOut(true);
  std::vector<int32_t> heights = laidOut(false);
  // Coordinates start at the lower left while rows count from the top, so y begins at the canvas's
  // height and moves down. In a canvas 100 high with rows of 30 and 20, a child in row 2 reaches
  // from 50 to 70.
  int32_t top = size().height();
  for (const Cell& c : cells_) {
    int32_t x = 0, y = top, w = 0, h = 0;
    for (uint32_t i = 1; i < c.column; ++i) x += widths[i];
    for (uint32_t i = c.column; i < c.column + c.columnSpan; ++i) w += widths[i];
    for (uint32_t i = 1; i < c.row; ++i) y -= heights[i];
    for (uint32_t i = c.row; i < c.row + c.rowSpan; ++i) h += heights[i];
    IRectangle rect(x, y - h, x + w, y);
    if (c.child->rect() != rect) c.child->moveSizeTo(rect);
  }
}
