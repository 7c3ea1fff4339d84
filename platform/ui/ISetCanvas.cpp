/*
 * Arranges child windows in a grid of rows and columns and draws a titled frame when there is a
 * text. grid() measures the children and assigns their cells; calcMinimumSize adds those measures
 * up, and layoutChildren turns them into rectangles. The grid is built afresh at each use, so it
 * holds no state to keep in step with the children. Setters change a value and then lay out again
 * at once.
 */
#include "platform/ui/ISetCanvas.h"

#include <algorithm>
#include <vector>

#include <QFontMetrics>

#include "platform/gfx/IGraphicContext.h"
#include "platform/ui/ControlSupport.h"

// A snapshot for one calculation: the child pointers are borrowed, and widths and heights hold the
// largest child of each column and row.
struct ISetCanvas::Grid {
  // Per child: its column and row (row 0 at the top) and size.
  struct Place {
    IWindow* child;
    uint32_t column;
    uint32_t row;
    ISize size;
  };
  std::vector<Place> places;
  std::vector<int32_t> widths;
  std::vector<int32_t> heights;
};

ISetCanvas::ISetCanvas(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const Style& style)
    : ICanvas(id, parent, owner, rect, style) {}

// Children are dealt to the decks in turn. With two horizontal decks, child 3 has deck 1 and along
// 1, so it lands in row 1, column 1; child 4 starts column 2 in row 0.
ISetCanvas::Grid ISetCanvas::grid() const {
  Grid g;
  uint32_t i = 0;
  for (IWindow* child : children()) {
    ISize size = child->size();
    // A child without a usable size yet is measured by its minimum size, so it still gets a cell.
    if (size.width() <= 0 || size.height() <= 0) size = child->minimumSize();
    uint32_t deck = i % decks_;
    uint32_t along = i / decks_;
    ++i;
    uint32_t column = orientation_ == horizontalDecks ? along : deck;
    uint32_t row = orientation_ == horizontalDecks ? deck : along;
    g.places.push_back({child, column, row, size});
    if (g.widths.size() <= column) g.widths.resize(column + 1, 0);
    if (g.heights.size() <= row) g.heights.resize(row + 1, 0);
    g.widths[column] = std::max(g.widths[column], size.width());
    g.heights[row] = std::max(g.heights[row], size.height());
  }
  return g;
}

// Zero without a title, so the layout then reserves no line for one.
int32_t ISetCanvas::titleHeight() const {
  if (title_.isEmpty()) return 0;
  QWidget* w = widget();
  return w ? QFontMetrics(w->font()).height() : 0;
}

ISize ISetCanvas::calcMinimumSize() const {
  Grid g = grid();
  int32_t width = 2 * margin_.width(), height = 2 * margin_.height() + titleHeight();
  for (int32_t w : g.widths) width += w;
  for (int32_t h : g.heights) height += h;
  // Pads lie only between columns: widths 50 and 30 with margin 6 and pad 6 need 12 + 80 + 6 = 98.
  // The test for empty keeps size() - 1 from wrapping when there are no children.
  if (!g.widths.empty()) width += pad_.width() * static_cast<int32_t>(g.widths.size() - 1);
  if (!g.heights.empty()) height += pad_.height() * static_cast<int32_t>(g.heights.size() - 1);
  return ISize(width, height);
}

void ISetCanvas::layoutChildren() {
  // A child whose rectangle stays is still placed again: its place on the
  // screen counts from the canvas's top.
  ICanvas::layoutChildren();
  Grid g = grid();
  // y grows upwards, so rows are placed from the top by subtracting. With height 100, margin 6 and
  // no title, row 0 has its top at 94; if it is 20 high and the pad is 6, row 1 has its top at 68.
  int32_t top = size().height() - margin_.height() - titleHeight();
  for (const Grid::Place& place : g.places) {
    int32_t x = margin_.width(), y = top;
    for (uint32_t c = 0; c < place.column; ++c) x += g.widths[c] + pad_.width();
    for (uint32_t r = 0; r < place.row; ++r) y -= g.heights[r] + pad_.height();
    IRectangle rect(x, y - place.size.height(), x + place.size.width(), y);
    if (place.child->rect() != rect) place.child->moveSizeTo(rect);
  }
}

ISetCanvas& ISetCanvas::setDeckOrientation(DeckOrientation orientation) {
  runOnGuiThread([&] {
    orientation_ = orientation;
    layoutChildren();
  });
  return *this;
}

ISetCanvas& ISetCanvas::setDeckCount(uint32_t count) {
  runOnGuiThread([&] {
    // At least one deck, because grid() divides by this number.
    decks_ = std::max<uint32_t>(count, 1);
    layoutChildren();
  });
  return *this;
}

ISetCanvas& ISetCanvas::setMargin(const ISize& margin) {
  runOnGuiThread([&] {
    margin_ = margin;
    layoutChildren();
  });
  return *this;
}

ISetCanvas& ISetCanvas::setPad(const ISize& pad) {
  runOnGuiThread([&] {
    pad_ = pad;
    layoutChildren();
  });
  return *this;
}

IWindow& ISetCanvas::setText(const IString& text) {
  runOnGuiThread([&] {
    // The title changes the height left for the children, hence the new layout; the refresh is for
    // the frame and title, which are painted and not child windows.
    title_ = text;
    layoutChildren();
    refresh();
  });
  return *this;
}

bool ISetCanvas::defaultProcessing(IEvent& event) {
  // The base class goes first so that the frame and title are drawn over what it paints.
  bool answer = ICanvas::defaultProcessing(event);
  if (event.kind() != IEvent::paint || title_.isEmpty()) return answer;
  auto& paint = static_cast<IPaintEvent&>(event);
  if (!paint.presSpaceHandle()) return answer;
  // The group frame runs through the middle of the title line.
  int32_t line = titleHeight();
  ISize area = size();
  IGraphicContext context(paint.presSpaceHandle());
  context.setPenColor(IColor(128, 128, 128)).setDrawOperation(IGraphicContext::frame);
  context.drawRectangle(IRectangle(1, 1, area.width() - 1, area.height() - line / 2));
  QFontMetrics metrics(widget()->font());
  int32_t textWidth = metrics.horizontalAdvance(toQString(title_));
  // Clears a gap in the frame line for the title, from 2 pixels before the text, which starts at
  // 8, to 2 pixels after it.
  context.setFillColor(backgroundColor()).setDrawOperation(IGraphicContext::fill);
  context.drawRectangle(IRectangle(6, area.height() - line, 10 + textWidth, area.height()));
  context.setPenColor(IColor(IColor::black));
  IFont font = this->font();
  context.setCurrentFont(font);
  // The text is placed by its baseline, which lies one ascent below the top edge.
  context.drawString(title_, IPoint(8, area.height() - metrics.ascent()));
  return answer;
}
