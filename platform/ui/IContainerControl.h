#pragma once
// A container: objects (IContainerObject) shown in one of three views, the
// flowed name view (icon and name, in columns that flow from left to
// right), the name view (one column) and the details view (columns with
// headings, IContainerColumn, and an optional split bar). It paints itself
// into a backing image like the program's canvases, so that a drag can draw
// its target emphasis there. Single selection with a cursored object;
// pointer and keys: a click selects, a double click or Enter is an enter
// notice, F2 or Alt with a click on the text edits the text in place, the
// right button asks for a pop-up menu, and with IDMHandler::enableDragFrom
// dragging an object with the first button starts a drag.
//
// Owner drawing (enableDrawItem, enableDrawBackground) asks the handlers
// (ICnrDrawHandler) for each part; what they leave alone the container
// draws. Rectangles are in the container's lower-left window coordinates;
// the workspace is the whole scrolled contents, with its origin at its
// lower left.
//
// Threads: every call may come from any thread (the hand-over); notices
// and drawing run on the GUI thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/IWindow.h"

class IContainerColumn;
class IContainerObject;

class IContainerControl : public IWindow {
public:
  static constexpr Style singleSelection{0x0001};
  static constexpr Style defaultStyle{WS_VISIBLE | 0x0001};
  enum View { flowedNameView, nameView, detailsView };
  // Answers < 0 when `a` goes before `b`.
  using Comparator = std::function<int32_t(const IContainerObject& a, const IContainerObject& b)>;

  IContainerControl(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
                    const Style& style = defaultStyle);
  ~IContainerControl() override;

  // ---------------------------------------------------------- objects
  // Adds at the end, or right after `after`.
  IContainerControl& addObject(IContainerObject* object, IContainerObject* after = nullptr);
  // Adds each at the end, in order, laying the container out once.
  IContainerControl& addObjects(const std::vector<IContainerObject*>& objects);
  IContainerControl& removeObject(IContainerObject* object);
  IContainerControl& removeAllObjects();
  // Removes and deletes every object.
  IContainerControl& deleteAllObjects();
  std::vector<IContainerObject*> objects() const;
  uint32_t objectCount() const;
  bool containsObject(const IContainerObject* object) const;
  // The container deletes its objects (and its columns) when destroyed.
  IContainerControl& setDeleteObjectsOnClose(bool enable = true);
  IContainerControl& setDeleteColumnsOnClose(bool enable = true);
  // Stable: objects the comparator calls equal keep their order.
  IContainerControl& sortObjects(const Comparator& compare);

  // ---------------------------------------------------------- views
  IContainerControl& showFlowedNameView();
  IContainerControl& showNameView();
  IContainerControl& showDetailsView();
  View view() const;
  IContainerControl& showMiniIcons(bool mini = true);
  bool isMiniIconView() const;
  // The icon side in pixels: the system's, or the small one.
  int32_t iconSize() const;
  IContainerControl& addColumn(IContainerColumn* column);
  IContainerControl& removeColumn(IContainerColumn* column);
  std::vector<IContainerColumn*> columns() const;
  // The details view's split bar: after `column`, `position` pixels from
  // the left; the columns right of it scroll on their own.
  IContainerControl& setDetailsViewSplit(IContainerColumn* column, int32_t position);
  IContainerColumn* splitColumn() const;
  // A title above the objects, with a line below it when asked.
  IContainerControl& setTitle(const IString& title);
  IString title() const;
  IContainerControl& showTitle(bool show = true);
  IContainerControl& showTitleSeparator(bool show = true);
  IContainerControl& enableDrawItem(bool enable = true);
  bool isDrawItem() const;
  IContainerControl& enableDrawBackground(bool enable = true);
  bool isDrawBackground() const;

  // ---------------------------------------------------------- state
  IContainerControl& setSelected(IContainerObject* object, bool select = true);
  bool isSelected(const IContainerObject* object) const;
  // The selected object, or null.
  IContainerObject* selectedObject() const;
  IContainerControl& setCursor(IContainerObject* object);
  IContainerObject* cursoredObject() const;
  bool isSourceEmphasis(const IContainerObject* object) const;
  // Source emphasis on one object (or none); pop-up menus set it.
  IContainerControl& setSourceEmphasis(IContainerObject* object);
  IContainerControl& scrollToObject(const IContainerObject* object);
  // While refresh is off, changes are not painted; switching it on again
  // repaints the whole container.
  IContainerControl& setRefreshOn(bool on = true);
  bool isRefreshOn() const;
  // Repaints now, without waiting for the event loop.
  IContainerControl& refreshNow();

  // ---------------------------------------------------------- editing
  // Opens the in-place editor on the object's text (in the details view:
  // its writeable text column); false for a read-only object.
  bool editObject(IContainerObject* object);
  bool isEditing() const;
  // Ends an open edit: accepted, or cancelled.
  IContainerControl& endEdit(bool accept = true);
  // Characters the editor takes; 0 for no limit.
  IContainerControl& setEditTextLimit(uint32_t characters);

  // ---------------------------------------------------------- geometry
  // The object at a window point, or null.
  IContainerObject* objectAt(const IPoint& point) const;
  // The object's icon, text and whole item rectangles (empty when the
  // object is not laid out).
  IRectangle iconRectangle(const IContainerObject* object) const;
  IRectangle textRectangle(const IContainerObject* object) const;
  IRectangle itemRectangle(const IContainerObject* object) const;
  // The data area in window coordinates (the details view: both halves).
  IRectangle dataArea() const;
  // The visible part of the workspace, in workspace coordinates; in the
  // details view of the left or the right half.
  IRectangle visibleArea(bool rightHalf = false) const;
  // The details view's column titles of both halves together, in window
  // coordinates; empty in the other views.
  IRectangle detailsTitleArea() const;

protected:
  bool defaultProcessing(IEvent& event) override;
  void layoutChildren() override;

private:
  // Lays the objects out again and repaints while refresh is on.
  void contentsChanged();
  void notifyEmphasis(IContainerObject* object, bool selected);
  void setDragSource(bool enable);
  struct Data;
  std::unique_ptr<Data> d_;
  friend struct Data;
  friend class IContainerObject;
  friend class IDMHandler;
};
