/*
 * Wraps a Qt line edit as a single-line field of the framework. The constructor builds the widget
 * on the GUI thread, turns style bits into widget settings, adopts it and then connects its change
 * signal. The other methods keep no copy of text, limit or selection; they reach the widget
 * through withControl to change it and askControl to read it.
 */
#include "platform/ui/IEntryField.h"

#include <QLineEdit>
#include <QValidator>

#include "platform/ui/ControlSupport.h"

namespace {
// Rejects characters that take more than one byte in the process code page
// (UTF-8: everything beyond ASCII).
class SingleByteValidator : public QValidator {
public:
  using QValidator::QValidator;
  // The line edit undoes an edit judged Invalid, so pasting "abé" into an ASCII text inserts
  // nothing, not even "ab".
  State validate(QString& input, int&) const override {
    for (QChar c : input)
      if (c.unicode() > 0x7f) return Invalid;
    return Acceptable;
  }
};
}  // namespace

IEntryField::IEntryField(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const Style& style) {
  // The lambda holds the arguments by reference, so it must finish before the constructor returns.
  runOnGuiThread([&] {
    auto* edit = new QLineEdit(parentWidgetOf(parent));
    edit->setReadOnly(style.has(readOnly));
    edit->setFrame(style.has(margin));
    edit->setAlignment(fieldAlignment(style.has(rightAlign), style.has(centerAlign)));
    // setValidator takes no ownership; the edit as parent deletes the validator.
    if (style.has(singleByte)) edit->setValidator(new SingleByteValidator(edit));
    adopt(edit, "IEntryField", id, parent, owner, rect, style);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { notifyControl(this, IControlEvent::changed); });
  });
}

IWindow& IEntryField::setText(const IString& text) {
  withControl<QLineEdit>(*this, [&](QLineEdit* e) { e->setText(toQString(text)); });
  return *this;
}

IString IEntryField::text() const {
  return askControl<QLineEdit>(*this, IString(), [](QLineEdit* e) { return fromQString(e->text()); });
}

IEntryField& IEntryField::setLimit(uint32_t characters) {
  // Text already longer than the new limit is cut to it.
  withControl<QLineEdit>(*this, [&](QLineEdit* e) { e->setMaxLength(static_cast<int>(characters)); });
  return *this;
}

uint32_t IEntryField::limit() const {
  return askControl<QLineEdit>(*this, 0u, [](QLineEdit* e) { return e->maxLength(); });
}

IEntryField& IEntryField::enableDataUpdate(bool enable) {
  withControl<QLineEdit>(*this, [&](QLineEdit* e) { e->setReadOnly(!enable); });
  return *this;
}

bool IEntryField::isWriteable() const {
  return askControl<QLineEdit>(*this, false, [](QLineEdit* e) { return !e->isReadOnly(); });
}

IEntryField& IEntryField::selectRange(uint32_t first, uint32_t last) {
  withControl<QLineEdit>(*this, [&](QLineEdit* e) {
    // Qt wants a length, hence the + 1: 2 to 4 gives 3 characters, 2 to 2 gives one.
    e->setSelection(static_cast<int>(first), static_cast<int>(last) - static_cast<int>(first) + 1);
  });
  return *this;
}

IEntryField& IEntryField::selectAll() {
  withControl<QLineEdit>(*this, [](QLineEdit* e) { e->selectAll(); });
  return *this;
}

bool IEntryField::hasSelectedText() const {
  return askControl<QLineEdit>(*this, false, [](QLineEdit* e) { return e->hasSelectedText(); });
}

IString IEntryField::selectedText() const {
  return askControl<QLineEdit>(*this, IString(), [](QLineEdit* e) { return fromQString(e->selectedText()); });
}
