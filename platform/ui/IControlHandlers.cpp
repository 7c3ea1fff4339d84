// The handlers of the standard controls' notices (IHandler.h).
#include "platform/ui/IHandler.h"

// Sorts events into the virtual calls of the handler classes. Each dispatchHandlerEvent first
// checks the kind of event, since the cast that follows is valid only for that kind, then picks a
// call by the notification or the scroll code. The answer of that call is returned as it is, and
// false stands for an event the handler has no call for.
bool ISelectHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::control) return false;
  auto& notice = static_cast<IControlEvent&>(event);
  if (notice.notification() == IControlEvent::selected) return selected(notice);
  if (notice.notification() == IControlEvent::enter) return enter(notice);
  return false;
}

bool IEditHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::control) return false;
  auto& notice = static_cast<IControlEvent&>(event);
  // A slider's arm coming to rest is its value changing.
  const bool changed = notice.notification() == IControlEvent::changed ||
                       notice.notification() == IControlEvent::armPositionChanged;
  // The && keeps edit from being called for other notices.
  return changed && edit(notice);
}

bool ISliderArmHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::control) return false;
  auto& notice = static_cast<IControlEvent&>(event);
  if (notice.notification() == IControlEvent::armMoving) return moving(notice);
  if (notice.notification() == IControlEvent::armPositionChanged) return positionChanged(notice);
  return false;
}

bool IListBoxDrawItemHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::control) return false;
  auto& notice = static_cast<IControlEvent&>(event);
  // The notification decides the cast: a measure notice is a size event, a draw notice a draw
  // event, and the state is read only from the latter.
  if (notice.notification() == IControlEvent::measureItem)
    return setItemSize(static_cast<IListBoxSizeItemEvent&>(notice));
  if (notice.notification() != IControlEvent::drawItem) return false;
  auto& item = static_cast<IListBoxDrawItemEvent&>(notice);
  switch (item.state()) {
    case IListBoxDrawItemEvent::select: return selectItem(item);
    case IListBoxDrawItemEvent::deselect: return deselectItem(item);
    default: return drawItem(item);
  }
}

bool IScrollHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::scroll) return false;
  auto& scroll = static_cast<IScrollEvent&>(event);
  // Codes 1 to 4 split by direction: code 3 is pageUp on a vertical bar and pageLeft on a
  // horizontal one. Codes 5 to 7 ignore the direction.
  bool vertical = scroll.isVertical();
  switch (scroll.scrollCode()) {
    case 1: return vertical ? lineUp(scroll) : lineLeft(scroll);
    case 2: return vertical ? lineDown(scroll) : lineRight(scroll);
    case 3: return vertical ? pageUp(scroll) : pageLeft(scroll);
    case 4: return vertical ? pageDown(scroll) : pageRight(scroll);
    case 5: return scrollBoxTrack(scroll);
    case 6: return scrollBoxPosition(scroll);
    case 7: return endScroll(scroll);
    default: return false;
  }
}
