/*
 * Implements the text and selected state of setting buttons through QAbstractButton, the Qt base
 * of check boxes and radio buttons, so one set of methods serves both. Notices are not sent from
 * here.
 */
#include "platform/ui/ISettingButton.h"

#include <QAbstractButton>

#include "platform/ui/ControlSupport.h"

IWindow& ISettingButton::setText(const IString& text) {
  withControl<QAbstractButton>(*this, [&](QAbstractButton* b) { b->setText(toQString(text)); });
  return *this;
}

IString ISettingButton::text() const {
  return askControl<QAbstractButton>(*this, IString(), [](QAbstractButton* b) { return fromQString(b->text()); });
}

ISettingButton& ISettingButton::select(bool select) {
  // Qt emits toggled only if the state really changes.
  withControl<QAbstractButton>(*this, [&](QAbstractButton* b) { b->setChecked(select); });
  return *this;
}

bool ISettingButton::isSelected() const {
  return askControl<QAbstractButton>(*this, false, [](QAbstractButton* b) { return b->isChecked(); });
}

ISettingButton& ISettingButton::click() {
  // Runs Qt's own click, with the same signals as a user's; a disabled button ignores it.
  withControl<QAbstractButton>(*this, [](QAbstractButton* b) { b->click(); });
  return *this;
}
