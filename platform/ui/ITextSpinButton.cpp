/*
 * Lets the user spin through a list of texts by treating the spin box value as an index into that
 * list. TextSpinBox translates between index and text for Qt, and the public methods reach it on
 * the GUI thread through withControl and askControl. Changing the list also resets the range.
 */
#include "platform/ui/ITextSpinButton.h"

#include <QStringList>

#include "platform/ui/SpinBox.h"

namespace {
class TextSpinBox : public SpinBox {
public:
  using SpinBox::SpinBox;
  QStringList items;

  void setItems(QStringList list) {
    items = std::move(list);
    // Three items give the range 0 to 2. An empty list gives 0 to 0, where textFromValue yields an
    // empty text.
    setRange(0, std::max<int>(0, static_cast<int>(items.size()) - 1));
    // The text of the value shown may have changed with the list.
    edit()->setText(textFromValue(value()));
  }
  // Duplicates resolve to the first match.
  int find(const QString& text) const {
    for (int i = 0; i < items.size(); ++i)
      if (items[i].compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }

protected:
  QString textFromValue(int value) const override { return items.value(value); }
  int valueFromText(const QString& text) const override {
    int i = find(text);
    // Text that names no item leaves the current index standing.
    return i < 0 ? value() : i;
  }
  QValidator::State validate(QString& text, int&) const override {
    // Intermediate lets a half-typed item stand in the field; Qt would refuse the keystroke for
    // Invalid.
    return find(text) >= 0 ? QValidator::Acceptable : QValidator::Intermediate;
  }
};
}  // namespace

ITextSpinButton::ITextSpinButton(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                                 const Style& style) {
  runOnGuiThread([&] {
    auto* box = new TextSpinBox(parentWidgetOf(parent), this);
    box->setRange(0, 0);
    box->setWrapping(true);
    box->setKeyboardTracking(false);
    applyStyle(box, style);
    adopt(box, "ITextSpinButton", id, parent, owner, rect, style);
    // Every change of the field's text notifies: typed, spun or set.
    QObject::connect(box, &QSpinBox::textChanged, box, [box] { box->notify(IControlEvent::changed); });
    // With keyboard tracking off, textChanged stays silent during typing, so the line edit reports
    // each keystroke.
    QObject::connect(box->edit(), &QLineEdit::textEdited, box, [box] { box->notify(IControlEvent::changed); });
    QObject::connect(box, &QSpinBox::editingFinished, box, [box] { box->notify(IControlEvent::spinEnded); });
  });
}

ITextSpinButton& ITextSpinButton::setItems(const std::vector<IString>& items) {
  withControl<TextSpinBox>(*this, [&](TextSpinBox* box) {
    QStringList list;
    for (const IString& item : items) list.append(toQString(item));
    box->setItems(list);
  });
  return *this;
}

ITextSpinButton& ITextSpinButton::addAsLast(const IString& item) {
  withControl<TextSpinBox>(*this, [&](TextSpinBox* box) { box->setItems(box->items + QStringList{toQString(item)}); });
  return *this;
}

uint32_t ITextSpinButton::count() const {
  return askControl<TextSpinBox>(*this, 0u, [](TextSpinBox* box) { return box->items.size(); });
}

bool ITextSpinButton::spinTo(const IString& text) {
  return askControl<TextSpinBox>(*this, false, [&](TextSpinBox* box) {
    int i = box->find(toQString(text));
    if (i < 0) return false;
    box->setValue(i);
    return true;
  });
}

ITextSpinButton& ITextSpinButton::spinTo(uint32_t index) {
  // The range clamps the index: 7 among three items shows index 2.
  withControl<TextSpinBox>(*this, [&](TextSpinBox* box) { box->setValue(static_cast<int>(index)); });
  return *this;
}

uint32_t ITextSpinButton::value() const {
  return askControl<TextSpinBox>(*this, 0u, [](TextSpinBox* box) { return box->value(); });
}
