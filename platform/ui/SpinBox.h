#pragma once
// Inside the layer: the widget of the spin buttons. An arrow step notifies
// arrowUp or arrowDown, the release of a held arrow spinEnded.
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>

#include "platform/ui/ControlSupport.h"

class SpinBox : public QSpinBox {
public:
  SpinBox(QWidget* parent, IWindow* window) : QSpinBox(parent), window_(window) {}

  void stepBy(int steps) override {
    QSpinBox::stepBy(steps);
    notify(steps > 0 ? IControlEvent::arrowUp : IControlEvent::arrowDown);
    stepped_ = true;
  }
  QLineEdit* edit() const { return lineEdit(); }
  void notify(IControlEvent::Notification notification) { notifyControl(window_, notification); }

protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QSpinBox::mouseReleaseEvent(event);
    if (stepped_) {
      stepped_ = false;
      notify(IControlEvent::spinEnded);
    }
  }

private:
  IWindow* window_;
  bool stepped_ = false;
};
