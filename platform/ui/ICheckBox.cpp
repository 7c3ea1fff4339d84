#include "platform/ui/ICheckBox.h"

#include <QCheckBox>

#include "platform/ui/ControlSupport.h"

namespace {
class CheckBox : public QCheckBox {
public:
  CheckBox(QWidget* parent, bool autoSelect) : QCheckBox(parent), autoSelect_(autoSelect) {}

protected:
  void nextCheckState() override {
    if (autoSelect_) QCheckBox::nextCheckState();
  }

private:
  bool autoSelect_;
};
}  // namespace

ICheckBox::ICheckBox(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const Style& style) {
  runOnGuiThread([&] {
    auto* box = new CheckBox(parentWidgetOf(parent), style.has(autoSelect));
    adopt(box, "ICheckBox", id, parent, owner, rect, style);
    // A change of state notifies, the program's too; a click on a box that
    // does not toggle itself notifies without one.
    QObject::connect(box, &QCheckBox::toggled, box, [this] { notifyControl(this, IControlEvent::selected); });
    if (!style.has(autoSelect))
      QObject::connect(box, &QCheckBox::clicked, box, [this] { notifyControl(this, IControlEvent::selected); });
  });
}
