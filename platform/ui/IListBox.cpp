/*
 * Wraps a QListWidget as a list box whose items are rows with a text and a handle, and turns its
 * signals into control notices. Calls go to the GUI thread through the control helpers and answer
 * a default when the widget is gone. Drawing always runs through one delegate, installed on
 * construction, whose flag decides between Qt's own painting and the draw-item handlers. Row
 * numbers are the only key to an item, so an insertion or removal shifts the indices after it.
 */
#include "platform/ui/IListBox.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/gfx/Surface.h"
#include "platform/ui/ControlSupport.h"

namespace {
constexpr int kHandleRole = Qt::UserRole;
// Holds the selection state an item had when the delegate last painted it, so that paint can tell
// a deselection from a plain redraw.
constexpr int kPaintedSelectedRole = Qt::UserRole + 1;

// Asks the list box's draw-item handlers for the size and the drawing of
// its items; what they leave alone Qt draws.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
  OwnerDrawDelegate(QObject* parent, IListBox* list) : QStyledItemDelegate(parent), list_(list) {}
  bool enabled = false;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize natural = QStyledItemDelegate::sizeHint(option, index);
    if (!enabled) return natural;
    IListBoxSizeItemEvent event(list_, list_->id(), index.row());
    // The handler starts from Qt's natural size, so one that sets nothing keeps it; a size of zero
    // is raised to one pixel below.
    event.setItemSize(ISize(natural.width(), natural.height()));
    notifyControl(event);
    ISize size = event.itemSize();
    return QSize(size.width(), size.height()).expandedTo(QSize(1, 1));
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!enabled) return QStyledItemDelegate::paint(painter, option, index);
    bool isSelected = (option.state & QStyle::State_Selected) != 0;
    bool wasSelected = index.data(kPaintedSelectedRole).toBool();
    // A selected item reports select on each repaint, not just the first. One painted selected
    // before and unselected now reports deselect once, then draw, because the role is updated
    // below. An item never painted has no value there and counts as unselected.
    IListBoxDrawItemEvent::State state = isSelected ? IListBoxDrawItemEvent::select
                                         : wasSelected ? IListBoxDrawItemEvent::deselect
                                                       : IListBoxDrawItemEvent::draw;
    const_cast<QAbstractItemModel*>(index.model())->setData(index, isSelected, kPaintedSelectedRole);
    // The handler draws the item into an image of its own size, with the
    // list's background, in lower-left coordinates.
    IGraphicSurface surface;
    // At least one pixel each way, since a QImage of zero width or height is null and cannot be
    // drawn on.
    surface.image = QImage(option.rect.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    surface.image.fill(option.palette.color(QPalette::Base));
    PresSpace space;
    space.surface = &surface;
    space.quiet = true;
    IListBoxDrawItemEvent event(list_, list_->id(), index.row(),
                                IRectangle(0, 0, option.rect.width(), option.rect.height()), &space, isSelected, state);
    try {
      // When no handler takes the event the image is dropped and Qt paints the item instead.
      if (!list_->dispatch(event)) return QStyledItemDelegate::paint(painter, option, index);
    } catch (...) {
      // An exception must not travel through Qt's paint code, so the item stays unpainted this
      // time.
      return;
    }
    painter->drawImage(option.rect.topLeft(), surface.image);
  }

private:
  IListBox* list_;
};

QListWidget* listOf(const IListBox& list) { return controlWidget<QListWidget>(list); }

// The cast is unchecked and holds because the constructor installs this delegate on the widget;
// setting another one would break it.
OwnerDrawDelegate* delegateOf(QListWidget* w) { return static_cast<OwnerDrawDelegate*>(w->itemDelegate()); }
}  // namespace

IListBox::IListBox(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const Style& style) {
  runOnGuiThread([&] {
    auto* list = new QListWidget(parentWidgetOf(parent));
    // With both style bits set, multipleSelect wins over extendedSelect.
    list->setSelectionMode(style.has(multipleSelect)   ? QAbstractItemView::MultiSelection
                           : style.has(extendedSelect) ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::SingleSelection);
    // Installed even without the drawItem style, so that enableDrawItem only has to flip the flag.
    // The list is its parent and deletes it.
    auto* delegate = new OwnerDrawDelegate(list, this);
    delegate->enabled = style.has(drawItem);
    list->setItemDelegate(delegate);
    adopt(list, "IListBox", id, parent, owner, rect, style);
    // Connected after adopt, and with the list as context, so the connections end with the widget.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                     [this] { notifyControl(this, IControlEvent::selected); });
    QObject::connect(list, &QListWidget::itemActivated, list, [this] { notifyControl(this, IControlEvent::enter); });
  });
}

uint32_t IListBox::add(int32_t index, const IString& text, uintptr_t handle) {
  return callOnGuiThread([&]() -> uint32_t {
    QListWidget* w = listOf(*this);
    if (!w) return 0;
    // A negative index (`last`) or one past the end appends: with 3 items, -1 and 7 both become
    // row 3, while 1 inserts before the second item.
    int row = index < 0 || index > w->count() ? w->count() : index;
    auto* item = new QListWidgetItem(toQString(text));
    item->setData(kHandleRole, QVariant::fromValue<quintptr>(handle));
    w->insertItem(row, item);
    return static_cast<uint32_t>(row);
  });
}

IListBox& IListBox::remove(uint32_t index) {
  // takeItem hands the item over to the caller, hence the delete; for an index out of range it
  // gives null, and deleting that does nothing.
  withControl<QListWidget>(*this, [&](QListWidget* w) { delete w->takeItem(static_cast<int>(index)); });
  return *this;
}

IListBox& IListBox::removeAll() {
  withControl<QListWidget>(*this, [](QListWidget* w) { w->clear(); });
  return *this;
}

uint32_t IListBox::count() const {
  return askControl<QListWidget>(*this, 0u, [](QListWidget* w) { return w->count(); });
}

IString IListBox::itemText(uint32_t index) const {
  return askControl<QListWidget>(*this, IString(), [&](QListWidget* w) {
    QListWidgetItem* item = w->item(static_cast<int>(index));
    return item ? fromQString(item->text()) : IString();
  });
}

IListBox& IListBox::setItemText(uint32_t index, const IString& text) {
  withControl<QListWidget>(*this, [&](QListWidget* w) {
    if (QListWidgetItem* item = w->item(static_cast<int>(index))) item->setText(toQString(text));
  });
  return *this;
}

uintptr_t IListBox::itemHandle(uint32_t index) const {
  return askControl<QListWidget>(*this, uintptr_t{0}, [&](QListWidget* w) -> uintptr_t {
    QListWidgetItem* item = w->item(static_cast<int>(index));
    return item ? item->data(kHandleRole).value<quintptr>() : 0;
  });
}

IListBox& IListBox::setItemHandle(uint32_t index, uintptr_t handle) {
  withControl<QListWidget>(*this, [&](QListWidget* w) {
    if (QListWidgetItem* item = w->item(static_cast<int>(index)))
      item->setData(kHandleRole, QVariant::fromValue<quintptr>(handle));
  });
  return *this;
}

IListBox& IListBox::select(uint32_t index, bool select) {
  withControl<QListWidget>(*this, [&](QListWidget* w) {
    QListWidgetItem* item = w->item(static_cast<int>(index));
    if (!item) return;
    // In single selection the current item moves along, so that the arrow keys go on from the
    // selected row. In the other modes only the selection changes.
    if (select && w->selectionMode() == QAbstractItemView::SingleSelection) w->setCurrentItem(item);
    item->setSelected(select);
  });
  return *this;
}

IListBox& IListBox::deselectAll() {
  withControl<QListWidget>(*this, [](QListWidget* w) { w->clearSelection(); });
  return *this;
}

bool IListBox::isSelected(uint32_t index) const {
  return askControl<QListWidget>(*this, false, [&](QListWidget* w) {
    QListWidgetItem* item = w->item(static_cast<int>(index));
    return item && item->isSelected();
  });
}

std::vector<uint32_t> IListBox::selectedIndices() const {
  return callOnGuiThread([&] {
    // Walking the rows gives ascending order, on which selection() relies when it takes the front:
    // with rows 2 and 5 selected it answers 2.
    std::vector<uint32_t> rows;
    if (QListWidget* w = listOf(*this))
      for (int i = 0; i < w->count(); ++i)
        if (w->item(i)->isSelected()) rows.push_back(static_cast<uint32_t>(i));
    return rows;
  });
}

int32_t IListBox::selection() const {
  std::vector<uint32_t> rows = selectedIndices();
  return rows.empty() ? notFound : static_cast<int32_t>(rows.front());
}

uint32_t IListBox::numberOfSelections() const { return static_cast<uint32_t>(selectedIndices().size()); }

int32_t IListBox::locateText(const IString& text) const {
  return askControl<QListWidget>(*this, notFound, [&](QListWidget* w) {
    for (int i = 0; i < w->count(); ++i)
      if (w->item(i)->text() == toQString(text)) return i;
    return static_cast<int>(notFound);
  });
}

IListBox& IListBox::disableUpdate() {
  // The switch does not count: one enableUpdate ends any number of disableUpdate calls.
  withControl<QListWidget>(*this, [](QListWidget* w) { w->setUpdatesEnabled(false); });
  return *this;
}

IListBox& IListBox::enableUpdate() {
  withControl<QListWidget>(*this, [](QListWidget* w) {
    w->setUpdatesEnabled(true);
    w->viewport()->update();
  });
  return *this;
}

IListBox& IListBox::enableDrawItem(bool enable) {
  withControl<QListWidget>(*this, [&](QListWidget* w) {
    // Must be set before the new layout, which asks sizeHint and would otherwise get the sizes of
    // the old mode.
    delegateOf(w)->enabled = enable;
    // Item sizes are asked again.
    w->doItemsLayout();
    w->viewport()->update();
  });
  return *this;
}

bool IListBox::isDrawItem() const {
  return askControl<QListWidget>(*this, false, [](QListWidget* w) { return delegateOf(w)->enabled; });
}
