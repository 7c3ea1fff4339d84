#pragma once
// The handlers of a container's notices (ICnrEvent.h), attached to the
// container or its owner.
#include "platform/ui/ICnrEvent.h"
#include "platform/ui/IHandler.h"

// Selection changes and enter.
class ICnrHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool selectedChanged(ICnrEmphasisEvent&) { return false; }
  virtual bool enter(ICnrEnterEvent&) { return false; }
};

// Owner drawing: true when the part was drawn, false to let the container
// draw it.
class ICnrDrawHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool drawIcon(ICnrDrawItemEvent&) { return false; }
  virtual bool drawText(ICnrDrawItemEvent&) { return false; }
  virtual bool drawDetailsItem(ICnrDrawItemEvent&) { return false; }
  virtual bool drawTitle(ICnrDrawItemEvent&) { return false; }
  virtual bool drawBackground(ICnrDrawBackgroundEvent&) { return false; }
};

// In-place editing. The editor handler (a key handler, say) is attached to
// each in-place editor when editing begins, so it sees the editor's keys
// before the editor does: Esc cancels the edit and Enter ends it unless
// that handler takes the key.
class ICnrEditHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;
  ICnrEditHandler& setEditorHandler(IHandler* handler) { editorHandler_ = handler; return *this; }
  IHandler* editorHandler() const { return editorHandler_; }

protected:
  virtual bool beginEdit(ICnrBeginEditEvent&) { return false; }
  virtual bool endEdit(ICnrEndEditEvent&) { return false; }

private:
  IHandler* editorHandler_ = nullptr;
};

class IContainerObject;

// Pop-up menus of a container: makePopUpMenu knows the object under the
// pointer (popupMenuObject, null over the background). While a menu opened
// by it is showing, that object is drawn with source emphasis.
class ICnrMenuHandler : public IMenuHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  IContainerObject* popupMenuObject() const { return popUpObject_; }

private:
  IContainerObject* popUpObject_ = nullptr;
};
