#pragma once
// Inside the layer: the widget of the spin buttons. An arrow step notifies
// arrowUp or arrowDown, the release of a held arrow (or arrow key)
// spinEnded.
#include <QKeyEvent>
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
    endSpin();
  }
  // An arrow key let go ends its steps as a released arrow does.
  void keyReleaseEvent(QKeyEvent* event) override {
    QSpinBox::keyReleaseEvent(event);
    if (!event->isAutoRepeat()) endSpin();
  }

private:
  void endSpin() {
    if (stepped_) {
      stepped_ = false;
      notify(IControlEvent::spinEnded);
    }
  }

  IWindow* window_;
  bool stepped_ = false;
};
