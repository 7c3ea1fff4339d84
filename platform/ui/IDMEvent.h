#pragma once
// Drag and drop events at a target (enter, leave, drop) and at a source
// (the end of an item's conversation). Positions are on the desktop, in
// lower-left coordinates.
#include "platform/gfx/Gpi.h"
#include "platform/ui/IDMItem.h"

class IDMTargetEvent {
public:
  IDMTargetEvent(IWindow* window, IDMTargetOperation& operation, const IPoint& position)
      : window_(window), operation_(operation), position_(position) {}
  virtual ~IDMTargetEvent() = default;
  IWindow* window() const { return window_; }
  IDMTargetOperation& targetOperation() const { return operation_; }
  const IPoint& position() const { return position_; }
  // The target window's drawing surface, lent for target emphasis: drawn
  // into its backing image with the invert mix, drawing twice removes it.
  // Null for a window without a backing image.
  HPS presSpace() const;
  void releasePresSpace(HPS) const {}

private:
  IWindow* window_;
  IDMTargetOperation& operation_;
  IPoint position_;
};

// The pointer entered the target or moves over it.
class IDMTargetEnterEvent : public IDMTargetEvent {
public:
  using IDMTargetEvent::IDMTargetEvent;
  IDM::DropIndicator dropIndicator() const { return indicator_; }
  IDMTargetEnterEvent& setDropIndicator(IDM::DropIndicator indicator) { indicator_ = indicator; return *this; }
  IDM::Operation defaultOperation() const { return defaultOperation_; }
  IDMTargetEnterEvent& setDefaultOperation(IDM::Operation operation) { defaultOperation_ = operation; return *this; }

private:
  IDM::DropIndicator indicator_ = IDM::ok;
  IDM::Operation defaultOperation_ = IDM::noOperation;
};

class IDMTargetLeaveEvent : public IDMTargetEvent {
public:
  using IDMTargetEvent::IDMTargetEvent;
};

class IDMTargetDropEvent : public IDMTargetEvent {
public:
  using IDMTargetEvent::IDMTargetEvent;
};

// The target is done with a dragged item: the operation it did (none when
// the drag was refused or cancelled) and whether it succeeded.
class IDMSourceEndEvent {
public:
  IDMSourceEndEvent(IWindow* source, IDM::Operation operation, bool succeeded)
      : source_(source), operation_(operation), succeeded_(succeeded) {}
  IWindow* sourceWindow() const { return source_; }
  IDM::Operation operation() const { return operation_; }
  bool isTargetSuccessful() const { return succeeded_; }

private:
  IWindow* source_;
  IDM::Operation operation_;
  bool succeeded_;
};
