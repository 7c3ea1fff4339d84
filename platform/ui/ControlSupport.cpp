/*
 * Sends a control's notices through its window's dispatch(); the two-argument form builds the
 * event with the control's own id.
 */
#include "platform/ui/ControlSupport.h"

void notifyControl(IControlEvent& event) {
  try {
    event.controlWindow()->dispatch(event);
  } catch (...) {
    // Nothing may cross Qt's signal delivery.
  }
}

void notifyControl(IWindow* control, IControlEvent::Notification notification) {
  IControlEvent event(control, control, control->id(), notification);
  notifyControl(event);
}
