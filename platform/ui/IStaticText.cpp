/*
 * Wraps a QLabel as a framework window. The constructor builds the label and hands it to adopt,
 * which places, parents and shows it, so window flags and alignment are set before that call. The
 * other methods fetch the widget again on the GUI thread and do nothing, or answer with an empty
 * text, once it is gone.
 */
#include "platform/ui/IStaticText.h"

#include <QLabel>

#include "platform/ui/ControlSupport.h"

IStaticText::IStaticText(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const Style& style) {
  // With a null parent, adopt ties the label to its owner instead of listing it among the
  // desktop's children.
  if (parent == desktopWindow()) parent = nullptr;
  runOnGuiThread([&] {
    auto* label = new QLabel(parent ? parent->widget() : nullptr);
    if (!parent) {
      // On the desktop: a bare window above the others that never takes the focus.
      label->setWindowFlags(Qt::ToolTip | Qt::WindowDoesNotAcceptFocus);
      label->setAttribute(Qt::WA_ShowWithoutActivating);
      label->setFocusPolicy(Qt::NoFocus);
    }
    label->setAlignment(Qt::AlignLeft | (style.has(bottomAlign) ? Qt::AlignBottom : Qt::AlignVCenter));
    adopt(label, "IStaticText", id, parent, owner, rect, style);
  });
}

IWindow& IStaticText::setText(const IString& text) {
  runOnGuiThread([&] {
    if (auto* label = static_cast<QLabel*>(widget())) label->setText(QString::fromUtf8(text.c_str()));
  });
  return *this;
}

IString IStaticText::text() const {
  return callOnGuiThread([&] {
    auto* label = static_cast<QLabel*>(widget());
    return label ? IString(label->text().toStdString()) : IString();
  });
}

IStaticText& IStaticText::setAlignment(Alignment alignment) {
  runOnGuiThread([&] {
    auto* label = static_cast<QLabel*>(widget());
    if (!label) return;
    label->setAlignment(fieldAlignment(alignment == right, alignment == center));
  });
  return *this;
}
