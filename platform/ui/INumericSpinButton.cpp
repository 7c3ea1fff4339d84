/*
 * Keeps two things that may differ: the text in the field and the value stored in the spin box.
 * Typing changes only the text, which may be a number outside the range, while arrows and spinTo
 * change both. The queries therefore read the text first, and value falls back on the stored
 * number when the text does not qualify. Qt's signals are passed on as changed and spinEnded
 * notices.
 */
#include "platform/ui/INumericSpinButton.h"

#include <algorithm>

#include "platform/ui/SpinBox.h"

namespace {
class NumericSpinBox : public SpinBox {
public:
  using SpinBox::SpinBox;

  // Any number may be typed; the range is checked by isValid.
  QValidator::State validate(QString& text, int&) const override {
    // These are the beginnings of a number; refusing them would keep the user from clearing the
    // field or typing a minus sign.
    if (text.isEmpty() || text == "-") return QValidator::Intermediate;
    bool ok = false;
    text.toLongLong(&ok);
    // Accepts 250 in a range of 0 to 100, and refuses only what is no 64-bit whole number.
    return ok ? QValidator::Acceptable : QValidator::Invalid;
  }
  int valueFromText(const QString& text) const override {
    bool ok = false;
    qlonglong v = text.toLongLong(&ok);
    if (!ok) return value();
    // When an entry is committed it is pulled into the range, so 250 becomes 100.
    return static_cast<int>(std::clamp<qlonglong>(v, minimum(), maximum()));
  }
};

SpinBox* spin(QWidget* w) { return static_cast<SpinBox*>(w); }
}  // namespace

INumericSpinButton::INumericSpinButton(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                                       const Style& style) {
  runOnGuiThread([&] {
    auto* box = new NumericSpinBox(parentWidgetOf(parent), this);
    box->setRange(0, 100);
    // The stored value stays as it was while the user types, which gives value its last valid
    // number.
    box->setKeyboardTracking(false);
    applyStyle(box, style);
    adopt(box, "INumericSpinButton", id, parent, owner, rect, style);
    // Every change of the field's text notifies: typed, spun or set.
    QObject::connect(box, &QSpinBox::textChanged, box, [box] { box->notify(IControlEvent::changed); });
    // With keyboard tracking off the box's own textChanged stays silent during typing, so the line
    // edit reports it.
    QObject::connect(box->edit(), &QLineEdit::textEdited, box, [box] { box->notify(IControlEvent::changed); });
    QObject::connect(box, &QSpinBox::editingFinished, box, [box] { box->notify(IControlEvent::spinEnded); });
  });
}

INumericSpinButton& INumericSpinButton::setRange(int32_t lower, int32_t upper) {
  runOnGuiThread([&] {
    // Qt moves the stored value into the new range; if upper is below lower, lower becomes the
    // only value.
    if (QWidget* w = widget()) spin(w)->setRange(lower, upper);
  });
  return *this;
}

int32_t INumericSpinButton::lowerLimit() const {
  return callOnGuiThread([&] { return widget() ? spin(widget())->minimum() : 0; });
}

int32_t INumericSpinButton::upperLimit() const {
  return callOnGuiThread([&] { return widget() ? spin(widget())->maximum() : 0; });
}

INumericSpinButton& INumericSpinButton::spinTo(int32_t value) {
  runOnGuiThread([&] {
    if (QWidget* w = widget()) {
      // Clamps first, and the text is then written from the stored value: spinTo(150) in 0 to 100
      // shows 100.
      spin(w)->setValue(value);
      // setValue leaves an invalid text alone when the value is unchanged.
      spin(w)->edit()->setText(QString::number(spin(w)->value()));
    }
  });
  return *this;
}

int32_t INumericSpinButton::value() const {
  return callOnGuiThread([&]() -> int32_t {
    QWidget* w = widget();
    if (!w) return 0;
    bool ok = false;
    qlonglong typed = spin(w)->edit()->text().toLongLong(&ok);
    // With 40 stored and a range of 0 to 100, a typed 75 gives 75 before it is committed, and a
    // typed 250 gives 40.
    if (ok && typed >= spin(w)->minimum() && typed <= spin(w)->maximum()) return static_cast<int32_t>(typed);
    return spin(w)->value();
  });
}

bool INumericSpinButton::isValid() const {
  return callOnGuiThread([&] {
    QWidget* w = widget();
    if (!w) return false;
    bool ok = false;
    qlonglong v = spin(w)->edit()->text().toLongLong(&ok);
    return ok && v >= spin(w)->minimum() && v <= spin(w)->maximum();
  });
}

int32_t INumericSpinButton::enteredValue() const {
  return callOnGuiThread([&]() -> int32_t {
    QWidget* w = widget();
    if (!w) return 0;
    bool ok = false;
    qlonglong v = spin(w)->edit()->text().toLongLong(&ok);
    if (!ok) return 0;
    // The text may exceed 32 bits: 3000000000 gives 2147483647.
    return static_cast<int32_t>(std::clamp<qlonglong>(v, INT32_MIN, INT32_MAX));
  });
}

