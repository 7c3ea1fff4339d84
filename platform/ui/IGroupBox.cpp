/*
 * Wraps a QGroupBox as a window: the constructor creates and adopts it on the GUI thread, and the
 * title is set and read through the control helpers.
 */
#include "platform/ui/IGroupBox.h"

#include <QGroupBox>

#include "platform/ui/ControlSupport.h"

IGroupBox::IGroupBox(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const Style& style) {
  runOnGuiThread([&] {
    auto* box = new QGroupBox(parentWidgetOf(parent));
    // Controls are siblings drawn over the frame, not its children.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    adopt(box, "IGroupBox", id, parent, owner, rect, style);
    // Goes beneath its siblings, so that controls created earlier stay in front.
    box->lower();
  });
}

IWindow& IGroupBox::setText(const IString& text) {
  withControl<QGroupBox>(*this, [&](QGroupBox* b) { b->setTitle(toQString(text)); });
  return *this;
}

IString IGroupBox::text() const {
  return askControl<QGroupBox>(*this, IString(), [](QGroupBox* b) { return fromQString(b->title()); });
}
