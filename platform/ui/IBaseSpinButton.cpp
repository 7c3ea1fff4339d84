/*
 * Translates the shared spin button operations into calls on the Qt SpinBox behind the window.
 * Each public method hands its work to withControl or askControl as a lambda, and the queries add
 * a default answer such as 0 or an empty string. No state is kept here: text, limit and arrows are
 * read back from the box.
 */
#include "platform/ui/IBaseSpinButton.h"

#include "platform/ui/SpinBox.h"

// The cast is unchecked, so `widget` must be a SpinBox. The master bit is not read: without
// servant the arrows show, and servant wins if both are set.
void IBaseSpinButton::applyStyle(QWidget* widget, const Style& style) {
  auto* box = static_cast<SpinBox*>(widget);
  box->setButtonSymbols(style.has(servant) ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
  box->setAlignment(fieldAlignment(style.has(rightAlign), style.has(centerAlign)));
  box->setReadOnly(style.has(readOnly));
}

IBaseSpinButton& IBaseSpinButton::setLimit(uint32_t characters) {
  withControl<SpinBox>(*this, [&](SpinBox* box) { box->edit()->setMaxLength(static_cast<int>(characters)); });
  return *this;
}

uint32_t IBaseSpinButton::limit() const {
  return askControl<SpinBox>(*this, 0u, [](SpinBox* box) { return box->edit()->maxLength(); });
}

bool IBaseSpinButton::isMaster() const {
  return askControl<SpinBox>(*this, false,
                             [](SpinBox* box) { return box->buttonSymbols() != QAbstractSpinBox::NoButtons; });
}

IWindow& IBaseSpinButton::setText(const IString& text) {
  withControl<SpinBox>(*this, [&](SpinBox* box) {
    // The field's own setText passes the spin box's notice by: a text set
    // by the program is a change like a typed one.
    const QString now = toQString(text);
    // An equal text returns early, so setting "5" twice sends one changed notice.
    if (box->edit()->text() == now) return;
    box->edit()->setText(now);
    box->notify(IControlEvent::changed);
  });
  return *this;
}

IString IBaseSpinButton::text() const {
  return askControl<SpinBox>(*this, IString(), [](SpinBox* box) { return fromQString(box->edit()->text()); });
}

IBaseSpinButton& IBaseSpinButton::spinUp(uint32_t steps) {
  withControl<SpinBox>(*this, [&](SpinBox* box) { box->stepBy(static_cast<int>(steps)); });
  return *this;
}

IBaseSpinButton& IBaseSpinButton::spinDown(uint32_t steps) {
  // Converted before negating, so the minus works on a signed number: 3 steps become stepBy(-3).
  withControl<SpinBox>(*this, [&](SpinBox* box) { box->stepBy(-static_cast<int>(steps)); });
  return *this;
}
