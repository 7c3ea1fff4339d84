/*
 * Builds a combo box from a host widget that covers the whole rectangle and a QComboBox at its
 * top. Public methods reach the inner box through askBox and withBox, which run on the GUI thread
 * and do nothing, or give a default, when there is no box. Qt's signals become the window's
 * notices through the connections made in the constructor, so a program's change notifies too
 * unless signals are blocked.
 */
#include "platform/ui/IComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "platform/ui/ControlSupport.h"

namespace {
constexpr int kHandleRole = Qt::UserRole;

// The window's widget spans the rectangle with its dropped list; only the
// entry at its top is the window's own, the rest lets input through to what
// lies below.
class ComboHost : public QWidget {
public:
  // With NoInsert, Enter in an editable entry does not add the typed text to the list.
  ComboHost(QWidget* parent, bool editable) : QWidget(parent), box(new QComboBox(this)) {
    box->setObjectName("vlInput");
    box->setEditable(editable);
    box->setInsertPolicy(QComboBox::NoInsert);
  }

  // For a height of 200, an entry hint of 24 and rows of 16, the entry gets 24 and the list (200 -
  // 24) / 16 = 11 rows. A rectangle lower than the hint shrinks the entry and still allows one
  // row. The inner max keeps the divisor positive, as an empty list reports a row height of -1.
  void place() {
    int entry = std::min(height(), box->sizeHint().height());
    box->setGeometry(0, 0, width(), entry);
    setMask(QRegion(0, 0, width(), std::max(entry, 1)));
    // The list opens below the entry down to the rectangle's bottom.
    int rows = std::max(1, (height() - entry) / std::max(1, box->view()->sizeHintForRow(0)));
    box->setMaxVisibleItems(rows);
  }

  QComboBox* box;

protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    place();
  }
};

QComboBox* boxOf(const IComboBox& combo) {
  auto* host = controlWidget<ComboHost>(combo);
  return host ? host->box : nullptr;
}

// The question's result is cast to R, so Qt's int counts and rows come back as the caller's type.
template <class R, class F>
R askBox(const IComboBox& combo, R none, F&& question) {
  return callOnGuiThread([&]() -> R {
    QComboBox* box = boxOf(combo);
    return box ? static_cast<R>(question(box)) : none;
  });
}

template <class F>
void withBox(const IComboBox& combo, F&& work) {
  callOnGuiThread([&] {
    if (QComboBox* box = boxOf(combo)) work(box);
  });
}
}  // namespace

IComboBox::IComboBox(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const Style& style) {
  runOnGuiThread([&] {
    auto* host = new ComboHost(parentWidgetOf(parent), style.has(dropDownType));
    adopt(host, "IComboBox", id, parent, owner, rect, style);
    // Qt holds back a hidden widget's resize event until it is shown, so the first layout is done
    // here.
    host->place();
    QComboBox* box = host->box;
    host->setFocusProxy(box);
    // The combo box's own clicks go to the window's mouse handlers first.
    watchMouseOf(box);
    // Only an editable box has a line edit, which receives its own mouse events and needs its own
    // watch.
    if (box->lineEdit()) watchMouseOf(box->lineEdit());
    // Fires for changes by the program as well; activated, below, comes only from the user's
    // choice, even of the item already selected.
    QObject::connect(box, &QComboBox::currentIndexChanged, box,
                     [this] { notifyControl(this, IControlEvent::selected); });
    QObject::connect(box, &QComboBox::activated, box, [this] { notifyControl(this, IControlEvent::enter); });
    QObject::connect(box, &QComboBox::editTextChanged, box, [this] { notifyControl(this, IControlEvent::changed); });
  });
}

void IComboBox::layoutChildren() {
  if (auto* host = controlWidget<ComboHost>(*this)) host->place();
}

// A negative index, such as `last`, or one beyond the count appends: with 3 items, -1 and 7 both
// give row 3. Returns the row used.
uint32_t IComboBox::add(int32_t index, const IString& text, uintptr_t handle) {
  return askBox(*this, 0u, [&](QComboBox* box) {
    int row = index < 0 || index > box->count() ? box->count() : index;
    int selected = box->currentIndex();
    {
      // Qt selects the first item put into an empty box; an added item
      // changes no selection here.
      QSignalBlocker quiet(box);
      // The handle lands in Qt::UserRole, the role that kHandleRole names, so itemHandle finds it.
      box->insertItem(row, toQString(text), QVariant::fromValue<quintptr>(handle));
      // Keeps the same item selected: with item 2 selected, inserting at row 1 moves the selection
      // to 3, and inserting at row 3 leaves it at 2.
      box->setCurrentIndex(selected < 0 ? -1 : selected + (row <= selected ? 1 : 0));
    }
    return row;
  });
}

// Signals are not blocked here as they are in add, so a removal that changes the current index
// sends a selected notice.
IComboBox& IComboBox::remove(uint32_t index) {
  withBox(*this, [&](QComboBox* box) { box->removeItem(static_cast<int>(index)); });
  return *this;
}

IComboBox& IComboBox::removeAll() {
  withBox(*this, [](QComboBox* box) { box->clear(); });
  return *this;
}

uint32_t IComboBox::count() const {
  return askBox(*this, 0u, [](QComboBox* box) { return box->count(); });
}

IString IComboBox::itemText(uint32_t index) const {
  return askBox(*this, IString(), [&](QComboBox* box) { return fromQString(box->itemText(static_cast<int>(index))); });
}

// An index without an item yields an invalid QVariant, which converts to 0, the same answer as for
// an item added without a handle.
uintptr_t IComboBox::itemHandle(uint32_t index) const {
  return askBox(*this, uintptr_t{0}, [&](QComboBox* box) {
    return box->itemData(static_cast<int>(index), kHandleRole).value<quintptr>();
  });
}

IComboBox& IComboBox::setItemHandle(uint32_t index, uintptr_t handle) {
  withBox(*this, [&](QComboBox* box) {
    box->setItemData(static_cast<int>(index), QVariant::fromValue<quintptr>(handle), kHandleRole);
  });
  return *this;
}

// An index at or past the count clears the selection: with 3 items, select(3) becomes -1.
IComboBox& IComboBox::select(int32_t index) {
  withBox(*this, [&](QComboBox* box) { box->setCurrentIndex(index < box->count() ? index : -1); });
  return *this;
}

// Qt's -1 for no current item equals notFound, so it passes through unchanged.
int32_t IComboBox::selection() const {
  return askBox(*this, notFound, [](QComboBox* box) { return box->currentIndex(); });
}

// Qt's default match compares the whole text and case, and the first matching row wins.
int32_t IComboBox::locateText(const IString& text) const {
  return askBox(*this, notFound, [&](QComboBox* box) { return box->findText(toQString(text)); });
}

// Ignored for the choice-only type, whose text follows from its selection.
IWindow& IComboBox::setText(const IString& text) {
  withBox(*this, [&](QComboBox* box) {
    if (box->isEditable()) box->setEditText(toQString(text));
  });
  return *this;
}

IString IComboBox::text() const {
  return askBox(*this, IString(), [](QComboBox* box) { return fromQString(box->currentText()); });
}

IComboBox& IComboBox::setLimit(uint32_t characters) {
  withBox(*this, [&](QComboBox* box) {
    if (box->lineEdit()) box->lineEdit()->setMaxLength(static_cast<int>(characters));
  });
  return *this;
}

IComboBox& IComboBox::showList(bool show) {
  withBox(*this, [&](QComboBox* box) {
    if (show) box->showPopup();
    else box->hidePopup();
  });
  return *this;
}

bool IComboBox::isListShowing() const {
  return askBox(*this, false, [](QComboBox* box) { return box->view()->isVisible(); });
}
