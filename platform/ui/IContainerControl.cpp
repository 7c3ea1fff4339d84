/*
 * Lays out, draws and edits a list of objects with icons and texts, as flowed columns, as one
 * plain list or as a table of columns. Changes to the objects or the view go into the shared Data
 * on the GUI thread and then through contentsChanged, which makes the kept arrangement stale, sets
 * the scroll bars and repaints. Painting, hit testing, scrolling and in-place editing read the
 * rectangles of that one arrangement, so they agree with each other. Inside, rectangles are Qt's
 * top-down ones; fromQt and toQt convert with the window height where points and rectangles come
 * in or go out. An object that leaves the list must pass through Data::forget, or the selection,
 * the cursor or the editor would keep pointing to it.
 */
#include "platform/ui/IContainerControl.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>

#include "platform/base/ParallelBatch.h"
#include "platform/gfx/Surface.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/DragSupport.h"
#include "platform/ui/ICnrEvent.h"
#include "platform/ui/IContainerColumn.h"
#include "platform/ui/IContainerObject.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/WinClass.h"

namespace {
// The bar takes the last pixels of the left half, not space between the halves: with a split
// position of 200 the left half is 203 wide and the bar covers x 200 to 202.
constexpr int kSplitBarWidth = 3;
constexpr int kMinimumEditorWidth = 100;
// Texts measured on several threads once there are this many new ones, in
// blocks of kMeasureBlock on at most kMeasureThreads threads (more gain
// little: the font machinery shares locks).
constexpr std::size_t kParallelMeasureFrom = 512;
constexpr std::size_t kMeasureBlock = 256;
constexpr uint32_t kMeasureThreads = 4;

// Where one object lies, in Qt's top-down window coordinates.
struct Place {
  // In the details view this stays a null rectangle unless there is an icon column; with several
  // of them the last one counts.
  QRect icon;
  // In the name views this is 6 pixels wider than the measured text, for the margins paintText
  // leaves. In the details view it is the whole cell of the text column.
  QRect text;
  // The union of icon and text, or of the row's cells in the details view.
  QRect item;
  // The details view: one rectangle a column.
  std::vector<QRect> cells;
};

// The whole arrangement for the current size, view and objects.
struct Layout {
  int lineHeight = 0;
  int itemHeight = 0;
  int titleHeight = 0;
  int headingHeight = 0;
  QRect data;        // the data area
  QRect left;        // details view: the left half (empty without a split)
  QRect right;       // details view: the right half, else the data area
  QSize content;     // the scrolled contents (details view: the right half's)
  int leftWidth = 0;  // details view: the left half's contents
  bool horizontalBar = false;
  bool verticalBar = false;
  // Runs parallel to Data::objects, index for index; empty when the arrangement was asked for
  // without places.
  std::vector<Place> places;
  std::vector<QRect> headings;
};

// Forwards wheel turns over the container to its scroll bars.
class WheelForwarder : public QObject {
public:
  // The forwarder belongs to the container's widget, as the bars do. QPointer turns null when a
  // bar is destroyed first, so an event during teardown finds no dangling bar.
  WheelForwarder(QObject* parent, QScrollBar* vertical, QScrollBar* horizontal)
      : QObject(parent), vertical_(vertical), horizontal_(horizontal) {}

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    // The vertical bar has precedence; the horizontal one gets the wheel while the vertical one is
    // hidden, as in the flowed view.
    QScrollBar* bar = vertical_ && vertical_->isVisible() ? vertical_.data() : horizontal_.data();
    if (bar && bar->isVisible()) QApplication::sendEvent(bar, event);
    // The wheel event is consumed even when no bar is visible, so the container's own widget does
    // not get it.
    return true;
  }

private:
  QPointer<QScrollBar> vertical_;
  QPointer<QScrollBar> horizontal_;
};

QColor qtColor(const IColor& c) { return QColor(c.redMix(), c.greenMix(), c.blueMix()); }
}  // namespace

// The editor's own reactions: Esc cancels, Enter ends, leaving it ends; its
// change notices stay with it.
class ContainerEditorHandler : public IHandler {
public:
  explicit ContainerEditorHandler(IContainerControl* container) : container_(container) {}
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.kind() == IEvent::control) return true;
    if (event.kind() == IEvent::focus && !static_cast<IFocusEvent&>(event).isGainingFocus()) {
      // Losing the focus accepts the text. Returning false lets the event go on to the editor's
      // further processing.
      container_->endEdit(true);
      return false;
    }
    if (event.kind() != IEvent::key) return false;
    auto& key = static_cast<IKeyboardEvent&>(event);
    // One key stroke gives a press and a release; acting on the press alone keeps it to one
    // reaction.
    if (key.isUpTransition()) return false;
    switch (key.virtualKey()) {
      case IKeyboardEvent::esc: container_->endEdit(false); return true;
      case IKeyboardEvent::enter:
      case IKeyboardEvent::newLine: container_->endEdit(true); return true;
      default: return false;
    }
  }

private:
  IContainerControl* container_;
};

// The container's state behind d_. The object and column pointers here are borrowed unless the
// matching delete flag is set, and the flags are looked at when the container is destroyed.
struct IContainerControl::Data {
  explicit Data(IContainerControl* c) : self(c), editorHandler(c) {}
  IContainerControl* self;
  std::vector<IContainerObject*> objects;
  std::vector<IContainerColumn*> columns;
  bool deleteObjects = false;
  bool deleteColumns = false;
  View view = flowedNameView;
  bool mini = false;
  // The last column of the left half; null means that the details view is not split.
  IContainerColumn* split = nullptr;
  int32_t splitPosition = 0;
  IString title;
  bool titleShown = false;
  bool titleSeparator = false;
  bool drawItem = false;
  bool drawBackground = false;
  // This and the next two are null or point to an object in the list: the setters check membership
  // and forget clears them on removal.
  IContainerObject* selected = nullptr;
  IContainerObject* cursored = nullptr;
  IContainerObject* emphasised = nullptr;
  bool refreshOn = true;
  // Zero stands for no limit of the program's own; editObject then sets 32767.
  uint32_t editLimit = 0;
  std::unique_ptr<IEntryField> editor;
  // Meaningful while there is an editor. The column beside it is null for an edit in the name
  // views.
  IContainerObject* edited = nullptr;
  IContainerColumn* editedColumn = nullptr;
  ContainerEditorHandler editorHandler;
  // The object under a held button 1, a candidate for dragging. The release, a double click, the
  // start of the drag and the object's removal clear it.
  IContainerObject* pressed = nullptr;
  IPoint pressedAt;
  bool dragSource = false;
  // The bars are children of the Qt widget and go with it, hence the guarded pointers.
  QPointer<QScrollBar> horizontal;
  QPointer<QScrollBar> vertical;
  // Text widths are kept with the objects, stamped with the font they
  // were measured in; a new font gets a new stamp.
  mutable QFont measuredFont;
  // Zero means that nothing was measured yet. Stamps are handed out from 1, so an object whose
  // stamp was reset to 0 is always measured again.
  mutable uint64_t fontStamp = 0;
  // The last arrangement and what it was worked out for; every change of
  // the objects or the settings (contentsChanged) counts a new generation.
  struct LayoutInputs {
    uint64_t generation = 0;
    QSize size;
    int scrollX = 0, scrollY = 0;
    QFont font;
    // Columns do not tell the container when their width is set, so the widths are compared here
    // instead of relying on the generation.
    std::vector<int> columnWidths;
    bool withPlaces = false;
    // The defaulted comparison covers new members by itself: whatever arrange comes to depend on
    // belongs in this struct, or a stale arrangement would be reused.
    bool operator==(const LayoutInputs&) const = default;
  };
  uint64_t generation = 1;
  mutable std::shared_ptr<const Layout> lastLayout;
  mutable LayoutInputs lastInputs;

  int iconSide() const { return mini ? kMiniIconSize : kIconSize; }
  QWidget* widget() const { return self->widget(); }
  int height() const { return widget() ? widget()->height() : 0; }
  // A hidden bar may keep an old value; it counts as 0 so that contents which fit are drawn from
  // their start.
  int scrollX() const { return horizontal && horizontal->isVisible() ? horizontal->value() : 0; }
  int scrollY() const { return vertical && vertical->isVisible() ? vertical->value() : 0; }
  // Searches by address from the start and gives -1 for null or an object that is not in the list.
  // Callers use that as their membership test.
  int indexOf(const IContainerObject* object) const {
    auto it = std::find(objects.begin(), objects.end(), object);
    return it == objects.end() ? -1 : static_cast<int>(it - objects.begin());
  }
  // The columns left of the split bar (all of them up to the split column).
  std::size_t leftColumnCount() const {
    // With columns A, B, C and the split at B this gives 2. Without a split, or with a split
    // column that is not in the list, it gives 0 and every column belongs to the right half.
    if (!split) return 0;
    auto it = std::find(columns.begin(), columns.end(), split);
    return it == columns.end() ? 0 : static_cast<std::size_t>(it - columns.begin()) + 1;
  }
  // Without `withPlaces` only the sizes, the bars and the contents are
  // worked out, not where each object lies. The arrangement is kept until
  // an input changes; a caller holds on to the one it got.
  std::shared_ptr<const Layout> layout(bool withPlaces = true) const;
  // Works everything out anew from the widget, the bars and the settings and keeps nothing itself;
  // callers go through layout to profit from the kept result.
  Layout arrange(bool withPlaces) const;
  // The width of each object's text, measured once per text and font.
  std::vector<int> textWidths(const QFontMetrics& metrics) const;
  void placeScrollBars();
  void forget(IContainerObject* object);
  // The member pointer picks icon, text or item. The widget test must come before the indexing,
  // since without a widget layout returns no places at all.
  IRectangle placeRect(const IContainerObject* object, QRect Place::*part) const {
    int at = indexOf(object);
    if (at < 0 || !widget()) return IRectangle();
    return fromQt(layout()->places[static_cast<std::size_t>(at)].*part, height());
  }
};

// Measures the objects whose stamp differs from the current font's and returns the widths in the
// order of the list. After one object is added to thousands, one text is measured.
std::vector<int> IContainerControl::Data::textWidths(const QFontMetrics& metrics) const {
  // The counter is shared by all containers, so two of them never use the same stamp. An object
  // moved to a container with another font is therefore measured again there.
  static std::atomic<uint64_t> nextStamp{1};
  const QFont& font = widget()->font();
  if (fontStamp == 0 || font != measuredFont) {
    measuredFont = font;
    fontStamp = nextStamp.fetch_add(1);
  }
  std::vector<IContainerObject*> unmeasured;
  for (IContainerObject* object : objects)
    if (object->widthStamp_ != fontStamp) unmeasured.push_back(object);
  if (unmeasured.size() < kParallelMeasureFrom) {
    for (IContainerObject* object : unmeasured) object->textWidth_ = metrics.horizontalAdvance(toQString(object->text_));
  } else {
    // Shaping a text costs microseconds: thousands of new texts are
    // measured on several threads, this one among them, each block with a
    // font of its own (a font's shaping caches are not shared by threads).
    const QString fontText = font.toString();
    // Rounds up to whole blocks: 600 texts give (600 + 255) / 256 = 3 blocks, the last one
    // covering 512 to 599.
    const auto count = static_cast<uint32_t>((unmeasured.size() + kMeasureBlock - 1) / kMeasureBlock);
    auto measure = [&](uint32_t block) {
      QFont own;
      own.fromString(fontText);
      const QFontMetrics ownMetrics(own);
      // The last block may be short. No two blocks share an object, so the threads write their
      // widths without a lock.
      const std::size_t end = std::min(unmeasured.size(), std::size_t{block + 1} * kMeasureBlock);
      for (std::size_t i = std::size_t{block} * kMeasureBlock; i < end; ++i)
        unmeasured[i]->textWidth_ = ownMetrics.horizontalAdvance(toQString(unmeasured[i]->text_));
    };
    // The job refers to locals of this function, so the batch has to be over before they go out of
    // scope; the widths are read right after it.
    ParallelBatch(count, IndexJob(measure), kMeasureThreads).finish();
  }
  // Stamped on this thread after the measuring, so a stamp stands for a finished width.
  for (IContainerObject* object : unmeasured) object->widthStamp_ = fontStamp;
  std::vector<int> widths(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) widths[i] = objects[i]->textWidth_;
  return widths;
}

// Returns the kept arrangement if its inputs still match, else works out and keeps a new one.
// Without a widget the result is empty, with zero sizes and no places.
std::shared_ptr<const Layout> IContainerControl::Data::layout(bool withPlaces) const {
  QWidget* w = widget();
  if (!w) return std::make_shared<const Layout>();
  // The values follow the order of the fields in LayoutInputs; the empty braces are the column
  // widths, filled in by the next line.
  LayoutInputs inputs{generation, w->size(), scrollX(), scrollY(), w->font(), {}, withPlaces};
  for (const IContainerColumn* column : columns) inputs.columnWidths.push_back(column->displayWidth());
  // An arrangement with places serves a caller that needs none as well.
  LayoutInputs withPlacesToo = inputs;
  withPlacesToo.withPlaces = true;
  if (lastLayout && (lastInputs == inputs || (!withPlaces && lastInputs == withPlacesToo))) return lastLayout;
  // The old arrangement is replaced, not changed. A caller in the middle of a paint keeps its own
  // through the shared pointer even if a handler causes a new one.
  lastLayout = std::make_shared<const Layout>(arrange(withPlaces));
  lastInputs = std::move(inputs);
  return lastLayout;
}

// First settles the sizes and the scroll bars, then, if asked, gives each object its rectangles
// with the scroll position already subtracted.
Layout IContainerControl::Data::arrange(bool withPlaces) const {
  Layout l;
  QWidget* w = widget();
  if (!w) return l;
  QFontMetrics metrics(w->font());
  l.lineHeight = metrics.height();
  const int side = iconSide();
  // Two pixels of air above and below the taller of icon and text: a side of 16 and a line height
  // of 13 give rows of 20.
  l.itemHeight = std::max(side, l.lineHeight) + 4;
  // The title takes one more pixel with a separator: a line height of 13 gives 19 without it and
  // 20 with it.
  l.titleHeight = titleShown ? l.lineHeight + 6 + (titleSeparator ? 1 : 0) : 0;
  l.headingHeight = view == detailsView ? l.lineHeight + 6 : 0;
  const int bar = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int top = l.titleHeight + l.headingHeight;
  const std::size_t n = objects.size();

  // The columns of the flowed view depend on the data area, which depends
  // on the scroll bars: two rounds settle it.
  // The details view lays its texts out in its columns: none is measured.
  const std::vector<int> textWidths = view == detailsView ? std::vector<int>(n) : this->textWidths(metrics);
  // The left half includes the split bar. It stays zero in the other views, so the later formulas
  // hold there without a special case.
  const int leftWidth = view == detailsView && split ? splitPosition + kSplitBarWidth : 0;
  int rightWidth = 0;
  if (view == detailsView)
    for (std::size_t c = leftColumnCount(); c < columns.size(); ++c) rightWidth += columns[c]->displayWidth();
  // The first round starts without bars. The bars it finds necessary narrow the data area of the
  // second, which can change the rows and with them the columns of the flowed view.
  for (int round = 0; round < 2; ++round) {
    l.data = QRect(0, top, std::max(0, w->width() - (l.verticalBar ? bar : 0)),
                   std::max(0, w->height() - top - (l.horizontalBar ? bar : 0)));
    // At least one row, even when the window is lower than an item, because the code below takes
    // the remainder by this number.
    const int rows = std::max(1, l.data.height() / l.itemHeight);
    int width = 0, height = 0;
    if (view == flowedNameView) {
      int columnWidth = 0;
      for (std::size_t i = 0; i < n; ++i) {
        // Each first row closes the column before it: 7 objects in 3 rows make columns of 3, 3 and
        // 1. The last column has no successor and is added after the loop.
        if (i % rows == 0) {
          width += columnWidth;
          columnWidth = 0;
        }
        // The 12 matches the places given below: the text rectangle starts at side + 6 and is 6
        // wider than its text, so it ends at side + 12 + the text width.
        columnWidth = std::max(columnWidth, side + 12 + textWidths[i]);
      }
      width += columnWidth;
      // The fullest column decides: 7 objects in 3 rows are 3 items high, 2 objects are 2 items
      // high.
      height = static_cast<int>(std::min<std::size_t>(n, rows)) * l.itemHeight;
    } else if (view == nameView) {
      for (int t : textWidths) width = std::max(width, side + 12 + t);
      height = static_cast<int>(n) * l.itemHeight;
    } else {
      width = rightWidth;
      height = static_cast<int>(n) * l.itemHeight;
    }
    l.content = QSize(width, height);
    // The left half stays put, so the scrolled columns have just the rest of the width.
    const int visibleWidth = l.data.width() - leftWidth;
    // The flowed view grows sideways and has no vertical bar, the name view has no horizontal one,
    // and the details view can have both.
    l.horizontalBar = width > visibleWidth && view != nameView;
    l.verticalBar = view != flowedNameView && height > l.data.height();
  }
  l.leftWidth = leftWidth;
  // A split position beyond the window is cut to the data area, which leaves the right half a
  // width of zero, not a negative one.
  l.left = QRect(l.data.left(), l.data.top(), std::min(leftWidth, l.data.width()), l.data.height());
  l.right = QRect(l.data.left() + l.left.width(), l.data.top(), l.data.width() - l.left.width(), l.data.height());
  // Leaves before the headings too, so a caller that reads places or headings must ask for places.
  if (!withPlaces) return l;
  l.places.resize(n);

  const int dx = scrollX(), dy = scrollY();
  const int rows = std::max(1, l.data.height() / l.itemHeight);
  if (view == detailsView) {
    std::vector<int> xs(columns.size());
    int x = 0;
    const std::size_t leftCount = leftColumnCount();
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // At the first column of the right half x starts again at that half's edge, less the
      // horizontal scroll. Without a split this happens at column 0, so all columns scroll.
      if (c == leftCount) x = l.right.left() - dx;
      xs[c] = x;
      x += columns[c]->displayWidth();
      // Headings move sideways with their columns, but the vertical scroll is left out so that
      // they stay above the data.
      l.headings.push_back(QRect(xs[c], l.titleHeight, columns[c]->displayWidth(), l.headingHeight));
    }
    for (std::size_t i = 0; i < n; ++i) {
      // With top at 40, rows of 20 and a scroll of 30, object 3 lies at 40 + 60 - 30 = 70. Rows
      // scrolled out get places above or below the data area.
      const int y = top + static_cast<int>(i) * l.itemHeight - dy;
      Place& p = l.places[i];
      for (std::size_t c = 0; c < columns.size(); ++c) {
        QRect cell(xs[c], y, columns[c]->displayWidth(), l.itemHeight);
        p.cells.push_back(cell);
        // Uniting with the initial null rectangle gives the first cell itself, so the row needs no
        // special start.
        p.item |= cell;
        if (columns[c]->data() == IContainerColumn::iconData)
          p.icon = QRect(cell.left() + (cell.width() - side) / 2, y + (l.itemHeight - side) / 2, side, side);
        if (columns[c]->data() == IContainerColumn::textData) p.text = cell;
      }
    }
    return l;
  }
  int x = l.data.left() - dx, columnWidth = 0;
  for (std::size_t i = 0; i < n; ++i) {
    int row = static_cast<int>(i);
    if (view == flowedNameView) {
      row = static_cast<int>(i % rows);
      if (row == 0) {
        x += columnWidth;
        columnWidth = 0;
        // Looks ahead over the whole column, as its width is needed to place the next one. The
        // rule must stay the same as in the sizing rounds, or the scroll range would not fit what
        // is drawn.
        for (std::size_t j = i; j < n && j < i + rows; ++j) columnWidth = std::max(columnWidth, side + 12 + textWidths[j]);
      }
    }
    const int y = top + row * l.itemHeight - dy;
    Place& p = l.places[i];
    p.icon = QRect(x + 2, y + (l.itemHeight - side) / 2, side, side);
    // Centres the text box, one line plus 2 pixels high, in the item. Its 6 extra pixels of width
    // are the 3 on either side that paintText keeps free.
    p.text = QRect(x + side + 6, y + (l.itemHeight - l.lineHeight - 2) / 2, textWidths[i] + 6, l.lineHeight + 2);
    p.item = p.icon.united(p.text);
  }
  return l;
}

// Applies the arrangement to the two bars. It must run after a change of size or contents, because
// the scroll positions that go into the next arrangement come from these bars.
void IContainerControl::Data::placeScrollBars() {
  QWidget* w = widget();
  if (!w || !horizontal || !vertical) return;
  const auto arranged = layout(false);
  const Layout& l = *arranged;
  const int bar = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int visibleWidth = view == detailsView ? l.right.width() : l.data.width();
  horizontal->setVisible(l.horizontalBar);
  // In the details view the bar lies under the right half, the part it scrolls. Elsewhere the left
  // half is empty and the bar starts at the window's edge.
  horizontal->setGeometry(l.right.left(), w->height() - bar, visibleWidth, bar);
  // The largest value shows the end of the contents: 1000 pixels in a width of 300 scroll from 0
  // to 700. QScrollBar pulls a value beyond a reduced range back into it, and the signal for that
  // repaints.
  horizontal->setRange(0, std::max(0, l.content.width() - visibleWidth));
  horizontal->setPageStep(std::max(1, visibleWidth));
  horizontal->setSingleStep(std::max(1, l.itemHeight));
  vertical->setVisible(l.verticalBar);
  vertical->setGeometry(w->width() - bar, l.data.top(), bar, l.data.height());
  vertical->setRange(0, std::max(0, l.content.height() - l.data.height()));
  vertical->setPageStep(std::max(1, l.data.height()));
  vertical->setSingleStep(std::max(1, l.itemHeight));
}

// Drops the references to an object that leaves the list; the list itself is the caller's
// business. The pointer is only compared, not followed.
void IContainerControl::Data::forget(IContainerObject* object) {
  if (selected == object) selected = nullptr;
  if (cursored == object) cursored = nullptr;
  if (emphasised == object) emphasised = nullptr;
  if (pressed == object) pressed = nullptr;
  if (edited == object && editor) {
    // The edit ends without a notice: its object is gone.
    IEntryField* raw = editor.release();
    // The editor was released before it is hidden, so a loss of focus that the hiding causes finds
    // no edit to end.
    edited = nullptr;
    raw->hide();
    // The removal may come from a handler that the editor is still calling, so the deletion waits
    // for the GUI thread's queue.
    postToGuiThread([raw] { delete raw; });
  }
}

// ---------------------------------------------------------------- making

IContainerControl::IContainerControl(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                                     const Style& style)
    : d_(std::make_unique<Data>(this)) {
  // A function-local static registers the window class once, before the first container is
  // created, however many follow.
  static const bool registered = WinRegisterClass("IContainerControl", 0, 0);
  (void)registered;
  create(id, "IContainerControl", parent, owner, rect, style);
  runOnGuiThread([&] {
    QWidget* w = widget();
    d_->horizontal = new QScrollBar(Qt::Horizontal, w);
    d_->vertical = new QScrollBar(Qt::Vertical, w);
    d_->horizontal->hide();
    d_->vertical->hide();
    // With the bar as the connection's context, the connection ends when the bar is destroyed.
    for (QScrollBar* bar : {d_->horizontal.data(), d_->vertical.data()})
      QObject::connect(bar, &QScrollBar::valueChanged, bar, [this] {
        // While refresh is off the bar still moves and the new position counts for the
        // arrangement; just the repaint waits.
        if (d_->refreshOn) refresh();
      });
    w->installEventFilter(new WheelForwarder(w, d_->vertical, d_->horizontal));
    d_->placeScrollBars();
  });
  setBackgroundColor(IColor(IColor::white));
}

IContainerControl::~IContainerControl() {
  runOnGuiThread([&] {
    // Takes away an open editor without a notice to handlers, before the objects go.
    d_->forget(d_->edited);
    // The list is moved out and the objects are detached before the first is deleted, so none of
    // them still refers to this container while it is destroyed.
    std::vector<IContainerObject*> objects = std::move(d_->objects);
    d_->objects.clear();
    for (IContainerObject* object : objects) object->container_ = nullptr;
    // Without this flag the objects outlive the container, detached, and stay with the program.
    if (d_->deleteObjects)
      for (IContainerObject* object : objects) delete object;
    if (d_->deleteColumns)
      for (IContainerColumn* column : d_->columns) delete column;
    d_->columns.clear();
  });
}

void IContainerControl::contentsChanged() {
  runOnGuiThread([&] {
    // Counted before the bars are placed: placeScrollBars asks for the arrangement and would
    // otherwise get the stale one.
    ++d_->generation;
    d_->placeScrollBars();
    if (d_->refreshOn) refresh();
  });
}

void IContainerControl::layoutChildren() {
  IWindow::layoutChildren();
  // The size is part of the arrangement's inputs, so a resize needs no new generation, just new
  // bars.
  d_->placeScrollBars();
}

// ---------------------------------------------------------------- objects

IContainerControl& IContainerControl::addObject(IContainerObject* object, IContainerObject* after) {
  if (!object) return *this;
  runOnGuiThread([&] {
    // Removal from the other container clears container_ and its references there, so an object is
    // in one list at most and the test below lets it pass.
    if (object->container_ && object->container_ != this) object->container_->removeObject(object);
    // An object that is already here keeps its position; adding it again does not move it.
    if (object->container_ == this) return;
    int at = d_->indexOf(after);
    // Inserts behind the given object, so after index 2 the new one is at 3. Null or an object
    // that is not in this list appends.
    d_->objects.insert(at < 0 ? d_->objects.end() : d_->objects.begin() + at + 1, object);
    object->container_ = this;
  });
  contentsChanged();
  return *this;
}

// Appends a batch with one new arrangement at the end instead of one for each object, which counts
// when there are thousands.
IContainerControl& IContainerControl::addObjects(const std::vector<IContainerObject*>& objects) {
  runOnGuiThread([&] {
    for (IContainerObject* object : objects) {
      if (!object) continue;
      if (object->container_ && object->container_ != this) object->container_->removeObject(object);
      // Also catches an object given twice in the same batch, as container_ is set when it is
      // first met.
      if (object->container_ == this) continue;
      d_->objects.push_back(object);
      object->container_ = this;
    }
  });
  contentsChanged();
  return *this;
}

// Detaches the object without deleting it, whatever the delete flag says; from then on the caller
// has to look after it.
IContainerControl& IContainerControl::removeObject(IContainerObject* object) {
  runOnGuiThread([&] {
    int at = d_->indexOf(object);
    if (at < 0) return;
    d_->objects.erase(d_->objects.begin() + at);
    object->container_ = nullptr;
    // Forgetting clears a selection without an emphasis notice and drops an open editor without an
    // end notice.
    d_->forget(object);
  });
  contentsChanged();
  return *this;
}

IContainerControl& IContainerControl::removeAllObjects() {
  runOnGuiThread([&] {
    for (IContainerObject* object : d_->objects) {
      object->container_ = nullptr;
      d_->forget(object);
    }
    d_->objects.clear();
  });
  contentsChanged();
  return *this;
}

IContainerControl& IContainerControl::deleteAllObjects() {
  runOnGuiThread([&] {
    // The copy survives removeAllObjects, which empties the list. The objects are deleted after
    // they are detached and the view no longer refers to them.
    std::vector<IContainerObject*> objects = d_->objects;
    removeAllObjects();
    for (IContainerObject* object : objects) delete object;
  });
  return *this;
}

// Hands out a copy taken on the GUI thread, so the caller can add or remove objects while going
// through it.
std::vector<IContainerObject*> IContainerControl::objects() const {
  return callOnGuiThread([&] { return d_->objects; });
}

uint32_t IContainerControl::objectCount() const {
  return callOnGuiThread([&] { return static_cast<uint32_t>(d_->objects.size()); });
}

bool IContainerControl::containsObject(const IContainerObject* object) const {
  return callOnGuiThread([&] { return d_->indexOf(object) >= 0; });
}

IContainerControl& IContainerControl::setDeleteObjectsOnClose(bool enable) {
  runOnGuiThread([&] { d_->deleteObjects = enable; });
  return *this;
}

IContainerControl& IContainerControl::setDeleteColumnsOnClose(bool enable) {
  runOnGuiThread([&] { d_->deleteColumns = enable; });
  return *this;
}

IContainerControl& IContainerControl::sortObjects(const Comparator& compare) {
  runOnGuiThread([&] {
    // A negative result puts the first object before the second, and equal ones keep their order.
    // Selection and cursor are pointers, not indexes, and so stay with their objects.
    std::stable_sort(d_->objects.begin(), d_->objects.end(),
                     [&](const IContainerObject* a, const IContainerObject* b) { return compare(*a, *b) < 0; });
  });
  contentsChanged();
  return *this;
}

// ---------------------------------------------------------------- views

IContainerControl& IContainerControl::showFlowedNameView() {
  runOnGuiThread([&] { d_->view = flowedNameView; });
  contentsChanged();
  return *this;
}

IContainerControl& IContainerControl::showNameView() {
  runOnGuiThread([&] { d_->view = nameView; });
  contentsChanged();
  return *this;
}

IContainerControl& IContainerControl::showDetailsView() {
  runOnGuiThread([&] { d_->view = detailsView; });
  contentsChanged();
  return *this;
}

IContainerControl::View IContainerControl::view() const {
  return callOnGuiThread([&] { return d_->view; });
}

IContainerControl& IContainerControl::showMiniIcons(bool mini) {
  runOnGuiThread([&] { d_->mini = mini; });
  contentsChanged();
  return *this;
}

bool IContainerControl::isMiniIconView() const {
  return callOnGuiThread([&] { return d_->mini; });
}

int32_t IContainerControl::iconSize() const {
  return callOnGuiThread([&] { return static_cast<int32_t>(d_->iconSide()); });
}

IContainerControl& IContainerControl::addColumn(IContainerColumn* column) {
  runOnGuiThread([&] {
    // Null and a column that is already present are ignored, since the columns are looked up by
    // address and a second entry would not be found.
    if (column && std::find(d_->columns.begin(), d_->columns.end(), column) == d_->columns.end())
      d_->columns.push_back(column);
  });
  contentsChanged();
  return *this;
}

IContainerControl& IContainerControl::removeColumn(IContainerColumn* column) {
  runOnGuiThread([&] {
    std::erase(d_->columns, column);
    // The split goes with its column, or the pointer would remain after the program deletes the
    // column. The column itself is not deleted here.
    if (d_->split == column) d_->split = nullptr;
  });
  contentsChanged();
  return *this;
}

std::vector<IContainerColumn*> IContainerControl::columns() const {
  return callOnGuiThread([&] { return d_->columns; });
}

IContainerControl& IContainerControl::setDetailsViewSplit(IContainerColumn* column, int32_t position) {
  runOnGuiThread([&] {
    d_->split = column;
    // A negative position counts as 0. Passing a null column ends the split, and the position is
    // then not used.
    d_->splitPosition = std::max(0, position);
  });
  contentsChanged();
  return *this;
}

IContainerColumn* IContainerControl::splitColumn() const {
  return callOnGuiThread([&] { return d_->split; });
}

IContainerControl& IContainerControl::setTitle(const IString& title) {
  runOnGuiThread([&] { d_->title = title; });
  contentsChanged();
  return *this;
}

IString IContainerControl::title() const {
  return callOnGuiThread([&] { return d_->title; });
}

IContainerControl& IContainerControl::showTitle(bool show) {
  runOnGuiThread([&] { d_->titleShown = show; });
  contentsChanged();
  return *this;
}

IContainerControl& IContainerControl::showTitleSeparator(bool show) {
  runOnGuiThread([&] { d_->titleSeparator = show; });
  contentsChanged();
  return *this;
}

IContainerControl& IContainerControl::enableDrawItem(bool enable) {
  // While this is off no draw events for items are sent. When it is on, a handler that returns
  // true replaces the default drawing of that one part.
  runOnGuiThread([&] { d_->drawItem = enable; });
  contentsChanged();
  return *this;
}

bool IContainerControl::isDrawItem() const {
  return callOnGuiThread([&] { return d_->drawItem; });
}

IContainerControl& IContainerControl::enableDrawBackground(bool enable) {
  runOnGuiThread([&] { d_->drawBackground = enable; });
  contentsChanged();
  return *this;
}

bool IContainerControl::isDrawBackground() const {
  return callOnGuiThread([&] { return d_->drawBackground; });
}

// ---------------------------------------------------------------- state

void IContainerControl::notifyEmphasis(IContainerObject* object, bool selected) {
  ICnrEmphasisEvent event(this, object, selected);
  dispatch(event);
}

// At most one object is selected. Selecting B while A is selected reports A as off and then B as
// on; selecting B again reports nothing.
IContainerControl& IContainerControl::setSelected(IContainerObject* object, bool select) {
  runOnGuiThread([&] {
    if (d_->indexOf(object) < 0) return;
    if (!select) {
      if (d_->selected != object) return;
      // The state changes before the notice goes out, so a handler that asks for the selection
      // gets the new one.
      d_->selected = nullptr;
      if (d_->refreshOn) refresh();
      notifyEmphasis(object, false);
      return;
    }
    if (d_->selected == object) return;
    IContainerObject* old = d_->selected;
    d_->selected = object;
    if (d_->refreshOn) refresh();
    if (old) notifyEmphasis(old, false);
    notifyEmphasis(object, true);
  });
  return *this;
}

void IContainerControl::setDragSource(bool enable) {
  runOnGuiThread([&] { d_->dragSource = enable; });
}

bool IContainerControl::isSelected(const IContainerObject* object) const {
  // The test for null matters: without it a null object would count as selected when nothing is.
  return callOnGuiThread([&] { return object && d_->selected == object; });
}

IContainerObject* IContainerControl::selectedObject() const {
  return callOnGuiThread([&] { return d_->selected; });
}

IContainerControl& IContainerControl::setCursor(IContainerObject* object) {
  runOnGuiThread([&] {
    // Null takes the cursor away; an object of another container changes nothing.
    if (object && d_->indexOf(object) < 0) return;
    d_->cursored = object;
    if (d_->refreshOn) refresh();
  });
  return *this;
}

IContainerObject* IContainerControl::cursoredObject() const {
  return callOnGuiThread([&] { return d_->cursored; });
}

bool IContainerControl::isSourceEmphasis(const IContainerObject* object) const {
  return callOnGuiThread([&] { return object && d_->emphasised == object; });
}

IContainerControl& IContainerControl::setSourceEmphasis(IContainerObject* object) {
  runOnGuiThread([&] {
    // Differs from setCursor: an object that is not in the list clears the emphasis.
    d_->emphasised = d_->indexOf(object) >= 0 ? object : nullptr;
    if (d_->refreshOn) refresh();
  });
  return *this;
}

// Scrolls by the least amount that brings the object into view and does nothing if it is there
// already.
IContainerControl& IContainerControl::scrollToObject(const IContainerObject* object) {
  runOnGuiThread([&] {
    int at = d_->indexOf(object);
    if (at < 0 || !widget()) return;
    const auto arranged = d_->layout();
    const Layout& l = *arranged;
    const QRect item = l.places[static_cast<std::size_t>(at)].item;
    const QRect area = d_->view == detailsView ? l.right : l.data;
    if (d_->view == flowedNameView) {
      QScrollBar* bar = d_->horizontal;
      if (bar && bar->isVisible()) {
        // Item rectangles already contain the scroll: with the bar at 100 and the item 40 pixels
        // left of the area, the bar goes to 60.
        if (item.left() < area.left()) bar->setValue(bar->value() - (area.left() - item.left()));
        else if (item.right() > area.right()) bar->setValue(bar->value() + (item.right() - area.right()));
      }
      return;
    }
    QScrollBar* bar = d_->vertical;
    if (bar && bar->isVisible()) {
      if (item.top() < area.top()) bar->setValue(bar->value() - (area.top() - item.top()));
      else if (item.bottom() > area.bottom()) bar->setValue(bar->value() + (item.bottom() - area.bottom()));
    }
  });
  return *this;
}

IContainerControl& IContainerControl::setRefreshOn(bool on) {
  runOnGuiThread([&] {
    d_->refreshOn = on;
    if (on) {
      // Catches up on what was held back while refresh was off. Changes made then did count as new
      // generations, so the arrangement is right and the repaint is what was missing.
      d_->placeScrollBars();
      refresh();
    }
  });
  return *this;
}

bool IContainerControl::isRefreshOn() const {
  return callOnGuiThread([&] { return d_->refreshOn; });
}

IContainerControl& IContainerControl::refreshNow() {
  // Repaints regardless of refreshOn, which holds back the automatic repaints alone.
  refresh();
  flushPaint();
  return *this;
}

// ---------------------------------------------------------------- editing

bool IContainerControl::editObject(IContainerObject* object) {
  return callOnGuiThread([&] {
    // The membership test comes first: it keeps a null pointer from being followed for the
    // writeable flag.
    if (d_->indexOf(object) < 0 || !object->writeable_ || !widget()) return false;
    IContainerColumn* column = nullptr;
    if (d_->view == detailsView) {
      // The first writeable text column gets the editor; without one the details view has nothing
      // to edit.
      for (IContainerColumn* c : d_->columns)
        if (c->isWriteable()) {
          column = c;
          break;
        }
      if (!column) return false;
    }
    // An earlier edit is accepted, and the object scrolled into view, before the arrangement is
    // fetched. Both can move the rectangles that the editor is placed by.
    endEdit(true);
    scrollToObject(object);
    const auto arranged = d_->layout();
    const Layout& l = *arranged;
    const Place& place = l.places[static_cast<std::size_t>(d_->indexOf(object))];
    QRect area = place.text;
    if (column) {
      auto it = std::find(d_->columns.begin(), d_->columns.end(), column);
      area = place.cells[static_cast<std::size_t>(it - d_->columns.begin())];
    }
    // The editor gets room for its frame but is not narrower than the minimum: a text of 60 pixels
    // gives 100, one of 150 gives 158.
    area.setWidth(std::max(area.width() + 8, kMinimumEditorWidth));
    area.setHeight(std::max(area.height(), l.lineHeight + 8));
    d_->editor = std::make_unique<IEntryField>(0, this, this, fromQt(area, d_->height()),
                                               IEntryField::defaultStyle);
    d_->edited = object;
    d_->editedColumn = column;
    // Attached before the text is set, so the change notices of the first filling are already held
    // back.
    d_->editorHandler.handleEventsFor(d_->editor.get());
    d_->editor->setLimit(d_->editLimit ? d_->editLimit : 32767);
    d_->editor->setText(object->text_);
    d_->editor->selectAll();
    IWindow* editor = d_->editor.get();
    ICnrBeginEditEvent event(this, object, column, editor);
    dispatch(event);
    // The begin handler may have ended the edit or started another, so the focus goes to this
    // editor just if it is still the current one.
    if (d_->editor.get() == editor) editor->setFocus();
    return true;
  });
}

bool IContainerControl::isEditing() const {
  return callOnGuiThread([&] { return d_->editor != nullptr; });
}

IContainerControl& IContainerControl::endEdit(bool accept) {
  runOnGuiThread([&] {
    if (!d_->editor) return;
    // The editor may be delivering the key that ended the edit: it goes
    // once that delivery is over.
    IEntryField* editor = d_->editor.release();
    // The editor has been released by now, so a loss of focus from hiding it or from setFocus
    // below comes back here, finds none and returns. The edit ends once, with one notice.
    IContainerObject* object = d_->edited;
    IContainerColumn* column = d_->editedColumn;
    d_->edited = nullptr;
    // Read while the editor still exists. A cancelled edit passes this text to the end event as
    // well, though the object keeps its old one.
    const IString text = editor->text();
    editor->hide();
    postToGuiThread([editor] { delete editor; });
    if (accept) {
      object->text_ = text;
      // Zero matches no font stamp, so the new text is measured when contentsChanged works out the
      // arrangement.
      object->widthStamp_ = 0;
    }
    contentsChanged();
    setFocus();
    // Sent last, when the text, the arrangement and the focus are settled, so a handler can start
    // the next edit from here.
    ICnrEndEditEvent event(this, object, column, text, !accept);
    dispatch(event);
  });
  return *this;
}

IContainerControl& IContainerControl::setEditTextLimit(uint32_t characters) {
  // Takes effect with the next edit; an editor that is already open keeps its limit.
  runOnGuiThread([&] { d_->editLimit = characters; });
  return *this;
}

// ---------------------------------------------------------------- geometry

IContainerObject* IContainerControl::objectAt(const IPoint& point) const {
  return callOnGuiThread([&]() -> IContainerObject* {
    const auto arranged = d_->layout();
    const Layout& l = *arranged;
    const QPoint p = toQt(point, d_->height());
    // Keeps out the title, the headings and the scroll bars: rows scrolled upwards have places
    // behind them that must not be hit.
    if (!l.data.contains(p)) return nullptr;
    for (std::size_t i = 0; i < l.places.size(); ++i) {
      const Place& place = l.places[i];
      // In the details view the whole row counts. Elsewhere the 4 pixels between icon and text
      // belong to no object, although they are inside the item rectangle.
      bool hit = d_->view == detailsView ? place.item.contains(p) : place.icon.contains(p) || place.text.contains(p);
      if (hit) return d_->objects[i];
    }
    return nullptr;
  });
}

IRectangle IContainerControl::iconRectangle(const IContainerObject* object) const {
  return callOnGuiThread([&] { return d_->placeRect(object, &Place::icon); });
}

IRectangle IContainerControl::textRectangle(const IContainerObject* object) const {
  return callOnGuiThread([&] { return d_->placeRect(object, &Place::text); });
}

IRectangle IContainerControl::itemRectangle(const IContainerObject* object) const {
  return callOnGuiThread([&] { return d_->placeRect(object, &Place::item); });
}

IRectangle IContainerControl::dataArea() const {
  return callOnGuiThread([&] { return fromQt(d_->layout(false)->data, d_->height()); });
}

// Gives the part of the contents on show, in coordinates of the contents with the origin at the
// bottom left, not of the window.
IRectangle IContainerControl::visibleArea(bool rightHalf) const {
  return callOnGuiThread([&] {
    const auto arranged = d_->layout(false);
    const Layout& l = *arranged;
    if (d_->view == detailsView && !rightHalf) {
      const int height = std::max(l.content.height(), l.left.height());
      // Turns the scroll from the top into a height from the bottom: contents of 1000 in an area
      // of 300 give y 700 at a scroll of 0 and y 0 at 700. The left half has no horizontal scroll,
      // so its x starts at 0.
      const int y = height - d_->scrollY() - l.left.height();
      return IRectangle(0, y, l.left.width(), y + l.left.height());
    }
    const QRect area = d_->view == detailsView ? l.right : l.data;
    const int height = std::max(l.content.height(), area.height());
    const int y = height - d_->scrollY() - area.height();
    return IRectangle(d_->scrollX(), y, d_->scrollX() + area.width(), y + area.height());
  });
}

IRectangle IContainerControl::detailsTitleArea() const {
  return callOnGuiThread([&] {
    const auto arranged = d_->layout(false);
    const Layout& l = *arranged;
    if (d_->view != detailsView) return IRectangle();
    return fromQt(QRect(0, l.titleHeight, l.data.width(), l.headingHeight), d_->height());
  });
}

// ---------------------------------------------------------------- painting

namespace {
// A presentation space like `ps`, clipped further to `rect` (Qt).
PresSpace clippedTo(HPS ps, const QRect& rect) {
  // The copy draws on the same surface as the original. Its clip is cut from the current drawable
  // region, so nested clipping can only shrink.
  PresSpace sub = *ps;
  sub.clipped = true;
  sub.clip = ps->drawable() & rect;
  return sub;
}

void paintFill(HPS ps, const QRect& rect, const QColor& color) {
  // Held for one drawing step. std::mutex is not recursive, so no caller may hold it when calling
  // these helpers. The painter is declared later and therefore finishes before the lock is
  // released.
  std::lock_guard<std::mutex> lock(ps->surface->lock);
  QPainter painter(&ps->surface->image);
  ps->clipPainter(painter);
  painter.fillRect(rect, color);
}

void paintText(HPS ps, const QRect& rect, const QString& s, Qt::Alignment alignment, const QFont& font,
          const QColor& color) {
  std::lock_guard<std::mutex> lock(ps->surface->lock);
  QPainter painter(&ps->surface->image);
  ps->clipPainter(painter);
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(rect.adjusted(3, 0, -3, 0), alignment | Qt::AlignVCenter | Qt::TextSingleLine, s);
}

void paintLine(HPS ps, const QPoint& from, const QPoint& to, const QColor& color, Qt::PenStyle style = Qt::SolidLine) {
  std::lock_guard<std::mutex> lock(ps->surface->lock);
  QPainter painter(&ps->surface->image);
  ps->clipPainter(painter);
  painter.setPen(QPen(color, 1, style));
  painter.drawLine(from, to);
}

void paintFrame(HPS ps, const QRect& rect, const QColor& color, Qt::PenStyle style) {
  std::lock_guard<std::mutex> lock(ps->surface->lock);
  QPainter painter(&ps->surface->image);
  ps->clipPainter(painter);
  painter.setPen(QPen(color, 1, style));
  painter.setBrush(Qt::NoBrush);
  // With a one pixel pen Qt draws a rectangle one pixel wider and higher than its size; the
  // adjustment keeps the frame inside.
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

Qt::Alignment alignmentOf(IContainerColumn::Alignment a) {
  return a == IContainerColumn::right ? Qt::AlignRight : a == IContainerColumn::center ? Qt::AlignHCenter : Qt::AlignLeft;
}
}  // namespace

// Paints the container and turns mouse and keys into selection, editing, enter notices and drags.
// Cases that break go on to IWindow; those that return have settled the event.
bool IContainerControl::defaultProcessing(IEvent& event) {
  QWidget* w = widget();
  if (!w) return IWindow::defaultProcessing(event);
  const int h = d_->height();
  switch (event.kind()) {
    case IEvent::paint: {
      auto& paint = static_cast<IPaintEvent&>(event);
      HPS ps = paint.presSpaceHandle();
      if (!ps || !ps->surface) return true;
      const auto arranged = d_->layout();
    const Layout& l = *arranged;
      const QPalette palette = w->palette();
      const QColor background = qtColor(backgroundColor());
      // The plain background comes first, so the areas a handler leaves alone are still covered.
      paintFill(ps, QRect(QPoint(0, 0), w->size()), background);
      auto drawBackground = [&](ICnrDrawBackgroundEvent::WindowPart part, const QRect& area) {
        if (!d_->drawBackground || area.isEmpty()) return;
        PresSpace sub = clippedTo(ps, area);
        // Parts outside the region being repainted cause no event.
        if (sub.clip.isEmpty()) return;
        ICnrDrawBackgroundEvent e(this, part, fromQt(sub.clip.boundingRect(), h), &sub);
        dispatch(e);
      };
      // The flag is tested first, so no event is sent while owner drawing is off.
      auto ownerDraws = [&](ICnrDrawItemEvent& e) { return d_->drawItem && dispatch(e); };
      // The title.
      if (d_->titleShown) {
        QRect area(0, 0, w->width(), l.titleHeight);
        PresSpace sub = clippedTo(ps, area);
        // Neither object nor column marks the container's title; a column heading comes with its
        // column and no object.
        ICnrDrawItemEvent e(this, nullptr, nullptr, ICnrDrawItemEvent::title, fromQt(area, h), &sub, {});
        if (!ownerDraws(e)) {
          paintText(&sub, area, toQString(d_->title), Qt::AlignLeft, w->font(), palette.color(QPalette::WindowText));
          if (d_->titleSeparator)
            paintLine(&sub, QPoint(0, area.bottom()), QPoint(area.right(), area.bottom()), palette.color(QPalette::Mid));
        }
      }
      if (d_->view == detailsView) {
        QRect leftTitles(0, l.titleHeight, l.left.width(), l.headingHeight);
        QRect rightTitles(l.right.left(), l.titleHeight, l.right.width(), l.headingHeight);
        drawBackground(ICnrDrawBackgroundEvent::leftTitles, leftTitles);
        drawBackground(ICnrDrawBackgroundEvent::rightTitles, rightTitles);
        drawBackground(ICnrDrawBackgroundEvent::leftDataHalf, l.left);
        drawBackground(ICnrDrawBackgroundEvent::rightDataHalf, l.right);
        const std::size_t leftCount = d_->leftColumnCount();
        for (std::size_t c = 0; c < d_->columns.size(); ++c) {
          IContainerColumn* column = d_->columns[c];
          // Clipped to its half, so a heading scrolled to the left does not run over the fixed
          // ones.
          PresSpace sub = clippedTo(ps, c < leftCount ? leftTitles : rightTitles);
          ICnrDrawItemEvent e(this, nullptr, column, ICnrDrawItemEvent::title, fromQt(l.headings[c], h), &sub, {});
          if (ownerDraws(e)) continue;
          paintText(&sub, l.headings[c], toQString(column->headingText()), alignmentOf(column->justification()), w->font(),
               palette.color(QPalette::WindowText));
          paintLine(&sub, QPoint(l.headings[c].left(), l.headings[c].bottom()),
               QPoint(l.headings[c].right(), l.headings[c].bottom()), palette.color(QPalette::Mid));
        }
        for (std::size_t i = 0; i < d_->objects.size(); ++i) {
          IContainerObject* object = d_->objects[i];
          const Place& place = l.places[i];
          // Rows scrolled out of the data area are skipped before any event or text work, which
          // keeps long lists quick to paint.
          if (!place.item.intersects(l.data)) continue;
          ICnrDrawItemEvent::State state{d_->selected == object, d_->cursored == object, d_->emphasised == object};
          for (std::size_t c = 0; c < d_->columns.size(); ++c) {
            IContainerColumn* column = d_->columns[c];
            const QRect cell = place.cells[c];
            // Cut to the half and to the cell: scrolled cells stay out of the left half, and long
            // texts out of their neighbours.
            PresSpace sub = clippedTo(ps, (c < leftCount ? l.left : l.right) & cell);
            if (sub.clip.isEmpty()) continue;
            ICnrDrawItemEvent e(this, object, column, ICnrDrawItemEvent::detailsCell, fromQt(cell, h), &sub, state);
            if (ownerDraws(e)) continue;
            if (state.selected) paintFill(&sub, cell, palette.color(QPalette::Highlight));
            if (column->data() == IContainerColumn::iconData) {
              // The icon's position is given from the window's bottom: in a window of height 200
              // an icon whose last row is 49 goes to 200 - 1 - 49 = 150.
              if (HPOINTER icon = object->shownIcon())
                WinDrawPointer(&sub, place.icon.left(), h - 1 - place.icon.bottom(), icon,
                               d_->mini ? DP_MINI : DP_NORMAL);
            } else {
              paintText(&sub, cell, toQString(column->stringOf(*object)), alignmentOf(column->justification()), w->font(),
                   palette.color(state.selected ? QPalette::HighlightedText : QPalette::Text));
            }
            // Drawn after the highlight and the text so that these do not cover the lines. A cell
            // drawn by a handler skips this along with the rest.
            const QColor separator = palette.color(QPalette::Midlight);
            if (column->hasVerticalSeparator()) paintLine(&sub, cell.topRight(), cell.bottomRight(), separator);
            if (column->hasHorizontalSeparator()) paintLine(&sub, cell.bottomLeft(), cell.bottomRight(), separator);
          }
          if (state.cursored) {
            // The frame runs around the whole row across both halves, so it is clipped to the data
            // area and not to a cell.
            PresSpace rows = clippedTo(ps, l.data);
            paintFrame(&rows, place.item, palette.color(QPalette::Text), Qt::DotLine);
          }
        }
        if (d_->split) {
          QRect bar(l.left.right() - kSplitBarWidth + 1, l.titleHeight, kSplitBarWidth,
                    l.headingHeight + l.data.height());
          // Painted last, over the cells of the left half that reach under it.
          paintFill(ps, bar, palette.color(QPalette::Mid));
        }
        return true;
      }
      drawBackground(ICnrDrawBackgroundEvent::containerArea, l.data);
      const PresSpace dataSpace = clippedTo(ps, l.data);
      const QRect dataBounds = dataSpace.clip.boundingRect();
      for (std::size_t i = 0; i < d_->objects.size(); ++i) {
        IContainerObject* object = d_->objects[i];
        const Place& place = l.places[i];
        // Somewhat larger than the item, because the emphasis frame lies one pixel outside it.
        const QRect reach = place.item.adjusted(-2, -2, 2, 2);
        // The cheap test against the bounding box comes first and spares most objects of a long
        // list the region test.
        if (!dataBounds.intersects(reach) || (dataSpace.clip & reach).isEmpty()) continue;
        // A fresh copy for each object: the handlers get a pointer to it, and what they change
        // must not reach the next object.
        PresSpace sub = dataSpace;
        ICnrDrawItemEvent::State state{d_->selected == object, d_->cursored == object, d_->emphasised == object};
        ICnrDrawItemEvent iconEvent(this, object, nullptr, ICnrDrawItemEvent::icon, fromQt(place.icon, h), &sub, state);
        if (!ownerDraws(iconEvent))
          if (HPOINTER icon = object->shownIcon())
            WinDrawPointer(&sub, place.icon.left(), h - 1 - place.icon.bottom(), icon,
                         d_->mini ? DP_MINI : DP_NORMAL);
        // Icon and text are separate events, so a handler can draw one and leave the other. The
        // highlight and the cursor frame belong to the text's default drawing.
        ICnrDrawItemEvent textEvent(this, object, nullptr, ICnrDrawItemEvent::text, fromQt(place.text, h), &sub, state);
        if (!ownerDraws(textEvent)) {
          if (state.selected) paintFill(&sub, place.text, palette.color(QPalette::Highlight));
          paintText(&sub, place.text, toQString(object->text_), Qt::AlignLeft, w->font(),
               palette.color(state.selected ? QPalette::HighlightedText : QPalette::Text));
          if (state.cursored) paintFrame(&sub, place.text, palette.color(QPalette::Text), Qt::DotLine);
        }
        if (state.emphasised) paintFrame(&sub, place.item.adjusted(-1, -1, 1, 1), palette.color(QPalette::Text), Qt::DashLine);
      }
      return true;
    }
    case IEvent::mouseClick: {
      auto& click = static_cast<IMouseClickEvent&>(event);
      if (click.mouseButton() != IMouseClickEvent::button1) break;
      IContainerObject* object = objectAt(click.mousePosition());
      switch (click.mouseAction()) {
        case IMouseClickEvent::down:
          // Taking the focus also ends an open edit, through the editor's focus handler, and keeps
          // its text.
          setFocus();
          // A click beside the objects leaves cursor and selection as they are.
          if (!object) return true;
          setCursor(object);
          setSelected(object, true);
          // Alt and a click on the text start an edit, and the object is then not remembered for
          // dragging.
          if (click.isAltKeyDown() && textRectangle(object).contains(click.mousePosition())) {
            editObject(object);
            return true;
          }
          d_->pressed = object;
          d_->pressedAt = click.mousePosition();
          return true;
        case IMouseClickEvent::up: d_->pressed = nullptr; return true;
        case IMouseClickEvent::doubleClick:
          d_->pressed = nullptr;
          if (object) {
            ICnrEnterEvent enter(this, object, ICnrEnterEvent::mouse);
            dispatch(enter);
          }
          return true;
        default: return true;
      }
    }
    case IEvent::mouseMove: {
      if (!d_->pressed || !d_->dragSource) break;
      const IPoint at = static_cast<IMouseEvent&>(event).mousePosition();
      // Adds the horizontal and vertical way: with a start distance of 10, a move by 6 and 4
      // starts the drag, one by 6 and 3 does not.
      if (std::abs(at.x() - d_->pressedAt.x()) + std::abs(at.y() - d_->pressedAt.y()) < QApplication::startDragDistance())
        break;
      IContainerObject* object = d_->pressed;
      // Cleared before the drag starts, so moves that arrive during it do not start another.
      d_->pressed = nullptr;
      startContainerDrag(this, object, d_->pressedAt);
      return true;
    }
    case IEvent::key: {
      auto& key = static_cast<IKeyboardEvent&>(event);
      // While an editor is open the arrow keys must not move the cursor beneath it; an empty list
      // has nowhere to move to.
      if (key.isUpTransition() || d_->editor || d_->objects.empty()) break;
      // Without a cursor this is -1: down then leads to object 0, and up is held at 0 as well.
      int at = d_->indexOf(d_->cursored);
      int next = at;
      switch (key.virtualKey()) {
        case IKeyboardEvent::up:
        // Left and up do the same, one object back in the order of the list, in the flowed view
        // too.
        case IKeyboardEvent::left: next = std::max(0, at - 1); break;
        case IKeyboardEvent::down:
        case IKeyboardEvent::right: next = std::min(static_cast<int>(d_->objects.size()) - 1, at + 1); break;
        case IKeyboardEvent::home: next = 0; break;
        case IKeyboardEvent::end: next = static_cast<int>(d_->objects.size()) - 1; break;
        case IKeyboardEvent::enter:
        case IKeyboardEvent::newLine:
          if (d_->cursored) {
            ICnrEnterEvent enter(this, d_->cursored, ICnrEnterEvent::keyboard);
            dispatch(enter);
          }
          return true;
        case IKeyboardEvent::f2:
          if (d_->cursored) editObject(d_->cursored);
          return true;
        default: return false;
      }
      IContainerObject* object = d_->objects[static_cast<std::size_t>(std::max(0, next))];
      setCursor(object);
      // At either end of the list this is the object already selected, and setSelected then sends
      // no notice.
      setSelected(object, true);
      scrollToObject(object);
      return true;
    }
    default: break;
  }
  return IWindow::defaultProcessing(event);
}
