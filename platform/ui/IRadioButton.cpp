#include "platform/ui/IRadioButton.h"

#include <memory>

#include <QRadioButton>

#include "platform/ui/ControlSupport.h"

IRadioButton::IRadioButton(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const Style& style) {
  runOnGuiThread([&] {
    auto* button = new QRadioButton(parentWidgetOf(parent));
    adopt(button, "IRadioButton", id, parent, owner, rect, style);
    // A click on the button already selected changes nothing in Qt, but
    // is a selection all the same: it is noticed once the click is done.
    auto toggledByClick = std::make_shared<bool>(false);
    QObject::connect(button, &QRadioButton::toggled, button, [this, toggledByClick](bool on) {
      *toggledByClick = true;
      if (on) notifyControl(this, IControlEvent::selected);
    });
    QObject::connect(button, &QRadioButton::pressed, button, [toggledByClick] { *toggledByClick = false; });
    QObject::connect(button, &QRadioButton::clicked, button, [this, toggledByClick](bool on) {
      if (on && !*toggledByClick) notifyControl(this, IControlEvent::selected);
      *toggledByClick = false;
    });
  });
}

ISettingButton& IRadioButton::select(bool select) {
  withControl<QRadioButton>(*this, [&](QRadioButton* b) {
    if (select || !b->isChecked()) {
      b->setChecked(select);
      return;
    }
    // An exclusive group keeps its last selection; leaving it for the
    // moment lets the group have none.
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
  });
  return *this;
}

int32_t IRadioButton::selectedIndex() const {
  return callOnGuiThread([&]() -> int32_t {
    if (!parent()) return isSelected() ? 0 : -1;
    int32_t index = 0;
    for (IWindow* sibling : parent()->children()) {
      auto* radio = dynamic_cast<IRadioButton*>(sibling);
      if (!radio) continue;
      if (radio->isSelected()) return index;
      ++index;
    }
    return -1;
  });
}
