/*
 * Wraps a QTextEdit subclass that keeps the wrap flag and the character limit next to the text.
 * The public methods reach it on the GUI thread and return a fallback value when there is no
 * control. A change of the text, typed or set, arrives at one textChanged handler, which first
 * enforces the limit and then sends the changed notice. Display lines are not stored: they are
 * read from Qt's text layout on each call, so they follow the current wrap width.
 */
#include "platform/ui/IMultiLineEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include "platform/ui/ControlSupport.h"

namespace {
// Wraps at its own width, shown or not, so that the display lines can be
// read back before the window first appears.
class MultiLineEdit : public QTextEdit {
public:
  explicit MultiLineEdit(QWidget* parent) : QTextEdit(parent) {}
  bool wrap = true;
  // Counted in QString's UTF-16 units, so a character outside the basic plane takes two.
  int limit = 32767;

  void applyWrap() {
    if (!wrap) {
      setLineWrapMode(NoWrap);
      return;
    }
    // Only a bar that is always on takes room from the text. A control 200 wide with a frame of 1
    // and a bar of 16 wraps at 182; the lower bound of 1 covers a control that has no size yet.
    int scrollBar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? verticalScrollBar()->sizeHint().width() : 0;
    // Breaks inside a word only where the word alone is wider than the line.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(FixedPixelWidth);
    setLineWrapColumnOrWidth(std::max(1, width() - 2 * frameWidth() - scrollBar));
  }
  // The lines of the text as laid out now.
  template <class F>
  void forEachLine(F&& visit) {
    // The visitor gets each display line in order and returns false to stop the walk.
    QTextDocument* doc = document();
    doc->documentLayout()->documentSize();  // lays out what is pending
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
      // A line the user ended ends with a carriage return, the last one
      // excepted; a wrapped line keeps the space it broke at.
      QString end = block.next().isValid() ? QString("\r") : QString();
      QTextLayout* layout = block.layout();
      int count = layout ? layout->lineCount() : 0;
      // A paragraph without laid-out lines still counts as one line.
      if (count == 0 && !visit(end)) return;
      for (int i = 0; i < count; ++i) {
        QTextLine line = layout->lineAt(i);
        QString text = block.text().mid(line.textStart(), line.textLength());
        // Only the last piece of a wrapped paragraph carries the user's line end: "ab cd\nef",
        // wrapped after the first space, gives "ab ", "cd\r" and "ef".
        if (i + 1 == count) text += end;
        if (!visit(text)) return;
      }
    }
  }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QTextEdit::resizeEvent(event);
    // The wrap width is a fixed number of pixels and does not follow the widget by itself.
    applyWrap();
  }
};

MultiLineEdit* editOf(const IMultiLineEdit& m) { return controlWidget<MultiLineEdit>(m); }
}  // namespace

IMultiLineEdit::IMultiLineEdit(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                               const Style& style) {
  runOnGuiThread([&] {
    auto* edit = new MultiLineEdit(parentWidgetOf(parent));
    edit->setAcceptRichText(false);
    edit->setReadOnly(style.has(readOnly));
    edit->setFrameShape(style.has(border) ? QFrame::StyledPanel : QFrame::NoFrame);
    edit->setVerticalScrollBarPolicy(style.has(verticalScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the next control, as everywhere in a dialog; the text
    // takes no tab character.
    edit->setTabChangesFocus(true);
    // Set before adopt, because a resize in there would already run applyWrap.
    edit->wrap = style.has(wordWrap);
    adopt(edit, "IMultiLineEdit", id, parent, owner, rect, style);
    // Qt holds back the resize event of a hidden widget, so the wrap is applied here without
    // waiting for it.
    edit->applyWrap();
    QObject::connect(edit, &QTextEdit::textChanged, edit, [this, edit] {
      QString text = edit->toPlainText();
      if (text.size() > edit->limit) {
        // Cutting the text changes it again; that change notifies.
        edit->setPlainText(text.left(edit->limit));
        // setPlainText puts the cursor at the start; without this, someone typing at the limit
        // would go on at the top of the text.
        edit->moveCursor(QTextCursor::End);
        return;
      }
      notifyControl(this, IControlEvent::changed);
    });
  });
}

IWindow& IMultiLineEdit::setText(const IString& text) {
  withControl<MultiLineEdit>(*this, [&](MultiLineEdit* e) { e->setPlainText(toQString(text)); });
  return *this;
}

IString IMultiLineEdit::text() const {
  return askControl<MultiLineEdit>(*this, IString(), [](MultiLineEdit* e) { return fromQString(e->toPlainText()); });
}

IMultiLineEdit& IMultiLineEdit::setLimit(uint32_t characters) {
  withControl<MultiLineEdit>(*this, [&](MultiLineEdit* e) {
    // The limit is kept as an int, so 4000000000 becomes 2147483647. Text that is already too long
    // is cut at once, which sends a changed notice through the handler.
    e->limit = static_cast<int>(std::min<uint32_t>(characters, INT32_MAX));
    if (e->toPlainText().size() > e->limit) e->setPlainText(e->toPlainText().left(e->limit));
  });
  return *this;
}

uint32_t IMultiLineEdit::limit() const {
  return askControl<MultiLineEdit>(*this, 0u, [](MultiLineEdit* e) { return e->limit; });
}

IMultiLineEdit& IMultiLineEdit::enableWordWrap(bool wrap) {
  withControl<MultiLineEdit>(*this, [&](MultiLineEdit* e) {
    e->wrap = wrap;
    e->applyWrap();
  });
  return *this;
}

bool IMultiLineEdit::isWordWrap() const {
  return askControl<MultiLineEdit>(*this, false, [](MultiLineEdit* e) { return e->wrap; });
}

uint32_t IMultiLineEdit::numberOfLines() const {
  return callOnGuiThread([&] {
    uint32_t lines = 0;
    // An empty text has one line; 0 means that there is no control.
    if (MultiLineEdit* e = editOf(*this)) e->forEachLine([&](const QString&) { ++lines; return true; });
    return lines;
  });
}

IString IMultiLineEdit::text(uint32_t index) const {
  return callOnGuiThread([&] {
    IString found;
    uint32_t line = 0;
    if (MultiLineEdit* e = editOf(*this))
      e->forEachLine([&](const QString& text) {
        // Each call walks from the first line, so reading a long text line by line gets slower
        // towards its end. An index past the last line gives an empty string.
        if (line++ != index) return true;
        found = fromQString(text);
        return false;
      });
    return found;
  });
}
