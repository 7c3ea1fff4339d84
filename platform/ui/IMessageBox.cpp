/*
 * Turns a style word into a modal QMessageBox and its outcome back into a Response. The low four
 * bits choose a table of buttons with their answers, the next four the icon; exec then blocks in
 * its own event loop until the user answers, and the clicked button is looked up in the same
 * table. The default title is shared by all boxes and guarded by a mutex, because it is read and
 * set on the calling thread.
 */
#include "platform/ui/IMessageBox.h"

#include <mutex>

#include <QMessageBox>
#include <QPushButton>

#include "platform/system/DosMessage.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IWindow.h"

namespace {
std::mutex defaultTitleLock;
IString defaultTitleText;  // empty: the product's name
}  // namespace

void IMessageBox::setDefaultTitle(const IString& title) {
  std::lock_guard<std::mutex> guard(defaultTitleLock);
  defaultTitleText = title;
}

IString IMessageBox::defaultTitle() {
  std::lock_guard<std::mutex> guard(defaultTitleLock);
  // Returns a copy made under the lock, so the caller never holds a reference into the shared
  // text.
  return defaultTitleText.isEmpty() ? IString(kErrorGroup) : defaultTitleText;
}

IMessageBox::IMessageBox(IWindow* owner) : owner_(owner) {}

IMessageBox::Response IMessageBox::show(const IString& text, Style style) {
  return callOnGuiThread([&]() -> Response {
    QWidget* parent = owner_ && IWindow::windowWithHandle(owner_->handle()) && owner_->widget()
                          ? owner_->widget()->window()
                          : nullptr;
    QMessageBox box(parent);
    box.setText(QString::fromUtf8(text.c_str()));
    // Without a title the window system would show the executable's name.
    box.setWindowTitle(QString::fromUtf8((title_.isEmpty() ? defaultTitle() : title_).c_str()));
    switch (style.icon()) {
      case 0x10: box.setIcon(QMessageBox::Question); break;
      case 0x20: box.setIcon(QMessageBox::Warning); break;
      case 0x30: box.setIcon(QMessageBox::Information); break;
      case 0x40: box.setIcon(QMessageBox::Critical); break;
      default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Window modality needs a parent to block, so a box without one blocks the whole application,
    // as does a systemModal one.
    box.setWindowModality(parent && !style.has(systemModal) ? Qt::WindowModal : Qt::ApplicationModal);

    struct Answer { QMessageBox::StandardButton button; Response response; };
    std::vector<Answer> answers;
    // The first answer of a row becomes the default button. Style 0x0015, for example, gives the
    // question icon and Yes, No and Cancel, with Yes as default and Escape answering cancel.
    switch (style.buttons()) {
      case 0x1: answers = {{QMessageBox::Ok, ok}, {QMessageBox::Cancel, cancel}}; break;
      case 0x2: answers = {{QMessageBox::Retry, retry}, {QMessageBox::Cancel, cancel}}; break;
      case 0x3: answers = {{QMessageBox::Abort, abort}, {QMessageBox::Retry, retry}, {QMessageBox::Ignore, ignore}}; break;
      case 0x4: answers = {{QMessageBox::Yes, yes}, {QMessageBox::No, no}}; break;
      case 0x5: answers = {{QMessageBox::Yes, yes}, {QMessageBox::No, no}, {QMessageBox::Cancel, cancel}}; break;
      case 0x6: answers = {{QMessageBox::Cancel, cancel}}; break;
      // Looks like an OK box but reports enter, so callers must not test for ok.
      case 0x7: answers = {{QMessageBox::Ok, enter}}; break;
      default: answers = {{QMessageBox::Ok, ok}}; break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Answer& a : answers) buttons |= a.button;
    box.setStandardButtons(buttons);
    box.setDefaultButton(answers.front().button);
    // Escape answers Cancel where there is one, else the only button.
    for (const Answer& a : answers)
      if (a.response == cancel || answers.size() == 1) box.setEscapeButton(a.button);
    box.exec();
    QAbstractButton* pressed = box.clickedButton();
    for (const Answer& a : answers)
      if (pressed && pressed == box.button(a.button)) return a.response;
    // Reached when no listed button was clicked. With several buttons the result is cancel even if
    // the box offers no Cancel, as with Abort, Retry and Ignore.
    return answers.size() == 1 ? answers.front().response : cancel;
  });
}
