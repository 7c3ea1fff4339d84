#pragma once
// Inside the layer: what the standard controls share.
#include <QString>
#include <QWidget>

#include "platform/base/IString.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IWindow.h"

// The Qt parent of a control made in `parent`.
inline QWidget* parentWidgetOf(IWindow* parent) { return parent ? parent->widget() : nullptr; }

// The control's widget as its Qt class (null without one); GUI thread only.
template <class W>
W* controlWidget(const IWindow& control) {
  return static_cast<W*>(control.widget());
}

// The text alignment of a field with the right- or centre-aligned style.
inline Qt::Alignment fieldAlignment(bool right, bool center) {
  return (right ? Qt::AlignRight : center ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}

inline QString toQString(const IString& text) { return QString::fromUtf8(text.c_str()); }
inline IString fromQString(const QString& text) { return IString(text.toStdString()); }

// Offers a notice to the control's handlers and then, as their default, to
// its owner's. Called from Qt slots and event overrides, so nothing escapes.
void notifyControl(IWindow* control, IControlEvent::Notification notification);
void notifyControl(IControlEvent& event);

// Runs `work` with the control's widget on the GUI thread, when it has one.
template <class W, class F>
void withControl(const IWindow& control, F&& work) {
  callOnGuiThread([&] {
    if (W* w = controlWidget<W>(control)) work(w);
  });
}

// Asks the control's widget on the GUI thread; `none` without a widget.
template <class W, class R, class F>
R askControl(const IWindow& control, R none, F&& question) {
  return callOnGuiThread([&]() -> R {
    W* w = controlWidget<W>(control);
    return w ? static_cast<R>(question(w)) : none;
  });
}
