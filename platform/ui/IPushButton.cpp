/*
 * Wraps a QPushButton and turns its clicks into commands carrying the window's id. User clicks and
 * click() both arrive through Qt's clicked signal, so they share one path to sendCommand.
 */
#include "platform/ui/IPushButton.h"

#include <QPushButton>

#include "platform/ui/GuiThread.h"

IPushButton::IPushButton(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const Style& style) {
  runOnGuiThread([&] {
    auto* button = new QPushButton(parent ? parent->widget() : nullptr);
    button->setDefault(style.has(defaultButton));
    // Without this, a button in a dialog could become the default by taking the focus; here the
    // style alone decides.
    button->setAutoDefault(false);
    adopt(button, "IPushButton", id, parent, owner, rect, style);
    QObject::connect(button, &QPushButton::clicked, button, [this] {
      // A slot: sendCommand dispatches inside the handler guard.
      try {
        // The id is read at the time of the click. Exceptions end here because they must not
        // travel through Qt's signal delivery.
        sendCommand(this->id(), ICommandEvent::pushButtonSource);
      } catch (...) {
      }
    });
  });
}

IWindow& IPushButton::setText(const IString& text) {
  runOnGuiThread([&] {
    if (auto* button = static_cast<QPushButton*>(widget())) button->setText(QString::fromUtf8(text.c_str()));
  });
  return *this;
}

IString IPushButton::text() const {
  return callOnGuiThread([&] {
    auto* button = static_cast<QPushButton*>(widget());
    return button ? IString(button->text().toStdString()) : IString();
  });
}

IPushButton& IPushButton::click() {
  runOnGuiThread([&] {
    // Qt ignores click() on a disabled button, so no command is sent then.
    if (auto* button = static_cast<QPushButton*>(widget())) button->click();
  });
  return *this;
}
