#pragma once
// The notices of a container (IContainerControl.h): to its handlers and
// then, as their default, to its owner's. Rectangles are in the
// container's lower-left window coordinates.
#include "platform/base/IString.h"
#include "platform/ui/IEvent.h"

class IContainerColumn;
class IContainerControl;
class IContainerObject;

class ICnrEvent : public IControlEvent {
public:
  ICnrEvent(IContainerControl* container, Notification notification, IContainerObject* object);
  IContainerControl* container() const { return container_; }
  // The object concerned, or null (the container's background, a title).
  IContainerObject* object() const { return object_; }

private:
  IContainerControl* container_;
  IContainerObject* object_;
};

// The object was selected or deselected (by the user or the program).
class ICnrEmphasisEvent : public ICnrEvent {
public:
  ICnrEmphasisEvent(IContainerControl* container, IContainerObject* object, bool selected)
      : ICnrEvent(container, cnrEmphasis, object), selected_(selected) {}
  bool isSelected() const { return selected_; }

private:
  bool selected_;
};

// A double click or Enter on an object.
class ICnrEnterEvent : public ICnrEvent {
public:
  enum Source { mouse, keyboard };
  ICnrEnterEvent(IContainerControl* container, IContainerObject* object, Source source)
      : ICnrEvent(container, cnrEnter, object), source_(source) {}
  Source source() const { return source_; }

private:
  Source source_;
};

// In-place editing of an object's text began; `editor` is the entry field,
// which lives until the edit ends.
class ICnrBeginEditEvent : public ICnrEvent {
public:
  ICnrBeginEditEvent(IContainerControl* container, IContainerObject* object, IContainerColumn* column,
                     IWindow* editor)
      : ICnrEvent(container, cnrBeginEdit, object), column_(column), editor_(editor) {}
  IContainerColumn* column() const { return column_; }
  IWindow* editor() const { return editor_; }

private:
  IContainerColumn* column_;
  IWindow* editor_;
};

// In-place editing ended. Accepted (Enter, or the editor lost the focus):
// the object already shows `newText`. Cancelled (Esc): its text is as it was.
class ICnrEndEditEvent : public ICnrEvent {
public:
  ICnrEndEditEvent(IContainerControl* container, IContainerObject* object, IContainerColumn* column,
                   const IString& newText, bool cancelled)
      : ICnrEvent(container, cnrEndEdit, object), column_(column), text_(newText), cancelled_(cancelled) {}
  IContainerColumn* column() const { return column_; }
  const IString& newText() const { return text_; }
  bool isCancelled() const { return cancelled_; }

private:
  IContainerColumn* column_;
  IString text_;
  bool cancelled_;
};

// One part of an owner-drawn container to draw: an object's icon or text in
// the name views, a cell of the details view (column set), or a title (the
// container's, object and column null, or a column heading). The
// presentation space draws into the container's window, clipped to what is
// being painted. A notice nobody handles is drawn by the container.
class ICnrDrawItemEvent : public ICnrEvent {
public:
  enum Part { icon, text, detailsCell, title };
  struct State {
    bool selected = false;
    bool cursored = false;
    // Source emphasis: the object a pop-up menu was opened on.
    bool emphasised = false;
  };
  ICnrDrawItemEvent(IContainerControl* container, IContainerObject* object, IContainerColumn* column, Part part,
                    const IRectangle& rect, HPS ps, State state)
      : ICnrEvent(container, cnrDrawItem, object), column_(column), part_(part), rect_(rect), ps_(ps),
        state_(state) {}
  IContainerColumn* column() const { return column_; }
  Part part() const { return part_; }
  const IRectangle& itemRect() const { return rect_; }
  HPS itemPresSpaceHandle() const { return ps_; }
  bool isSelected() const { return state_.selected; }
  bool hasCursor() const { return state_.cursored; }
  bool isEmphasised() const { return state_.emphasised; }

private:
  IContainerColumn* column_;
  Part part_;
  IRectangle rect_;
  HPS ps_;
  State state_;
};

// The background of a window part of an owner-painted container: the data
// area of the name views, or one of the details view's halves and their
// column titles. `rect` is what is to be painted.
class ICnrDrawBackgroundEvent : public ICnrEvent {
public:
  enum WindowPart {
    containerArea = 0,
    leftTitles = 0x7FF0,
    rightTitles = 0x7FF1,
    leftDataHalf = 0x7FF7,
    rightDataHalf = 0x7FF8
  };
  ICnrDrawBackgroundEvent(IContainerControl* container, WindowPart part, const IRectangle& rect, HPS ps)
      : ICnrEvent(container, cnrDrawBackground, nullptr), part_(part), rect_(rect), ps_(ps) {}
  WindowPart windowPart() const { return part_; }
  const IRectangle& rect() const { return rect_; }
  HPS presSpaceHandle() const { return ps_; }

private:
  WindowPart part_;
  IRectangle rect_;
  HPS ps_;
};
