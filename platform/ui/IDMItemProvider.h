#pragma once
// What a window does in drag and drop: an item provider set on the window
// (IWindow::setItemProvider) decides whether a drag may drop, makes the
// item a drop acts through, and supplies the items of a drag that starts
// there. Its calls run on the GUI thread; an exception raised in them goes
// to the handler exception reporter and counts as a refusal.
#include <memory>

#include "platform/ui/IDMEvent.h"

class IDMItemProvider {
public:
  virtual ~IDMItemProvider() = default;
  // A drag starts in the window; false (or no item added) starts none. The
  // default drags a container's object as an IDMCnrItem.
  virtual bool provideSourceItems(IDMSourceOperation& operation);
  // The pointer entered or moves over the window: true when a drop is
  // allowed here (the indicator stays ok).
  virtual bool acceptItem(IDMTargetEnterEvent&) { return true; }
  // The drag left the window without a drop, or ended on it with a drop
  // that was not allowed there.
  virtual bool leaveTarget(IDMTargetLeaveEvent&) { return true; }
  // The item a drop acts through, made for the first dragged item.
  virtual IDMItem::Handle makeItem(const IDMItem::Handle& dragged) { return dragged; }
  // Shows or hides the target emphasis; the providers call it themselves.
  virtual void drawEmphasis(IWindow*, IDMTargetEvent&, bool) {}
};

// A provider whose drops act through items of class T (made from the
// dragged item's handle).
template <class T>
class IDMItemProviderFor : public IDMItemProvider {
public:
  IDMItem::Handle makeItem(const IDMItem::Handle& dragged) override { return std::make_shared<T>(dragged); }
};
