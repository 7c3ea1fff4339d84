#pragma once
// Drag and drop of the file dialog's two containers. Objects of the file
// container are dragged out as local files and leave it when the target
// moved them; the file container takes no drops. The short-cut pane takes
// folders dropped on its empty part: each becomes a shadow in the program's
// short-cut folder and a new entry.
//
// Threads: the GUI thread. No exception leaves these calls.
#include "platform/ui/IDMItemProvider.h"

class FileDialog;

// An object of the file container on its way out, or whatever is dragged
// over the file container.
class FileDragItem : public IDMCnrItem {
public:
  // The source item of `object`: its folder and file name, its icon.
  FileDragItem(IContainerObject* object, FileDialog* dialog);
  FileDragItem(const Handle& dragged, FileDialog* dialog) : IDMCnrItem(dragged), dialog_(dialog) {}
  bool targetDrop(IDMTargetDropEvent& event) override;
  // A completed move takes the object out of the file container.
  void sourceEnd(IDMSourceEndEvent& event) override;

private:
  FileDialog* dialog_;
};

// A folder dropped on the short-cut pane.
class PlaceDragItem : public IDMCnrItem {
public:
  PlaceDragItem(const Handle& dragged, FileDialog* dialog) : IDMCnrItem(dragged), dialog_(dialog) {}
  // Makes the shadow and the entry (FileDialog::addShortcut); false, with
  // nothing made, over an existing entry or when no shadow could be made,
  // which a message box reports.
  bool targetDrop(IDMTargetDropEvent& event) override;

private:
  FileDialog* dialog_;
};

class FileItemProvider : public IDMItemProvider {
public:
  explicit FileItemProvider(FileDialog* dialog) : dialog_(dialog) {}
  bool provideSourceItems(IDMSourceOperation& operation) override;
  // Never a drop here.
  bool acceptItem(IDMTargetEnterEvent& event) override;
  bool leaveTarget(IDMTargetLeaveEvent& event) override;
  IDMItem::Handle makeItem(const IDMItem::Handle& dragged) override;
  void drawEmphasis(IWindow* window, IDMTargetEvent& event, bool show) override;
  static bool isEmphasisShown() { return emphasisShown_; }

private:
  FileDialog* dialog_;
  static inline bool emphasisShown_ = false;
};

class PlaceItemProvider : public IDMItemProvider {
public:
  explicit PlaceItemProvider(FileDialog* dialog) : dialog_(dialog) {}
  // A link, allowed for a folder that is not over an existing entry.
  bool acceptItem(IDMTargetEnterEvent& event) override;
  bool leaveTarget(IDMTargetLeaveEvent& event) override;
  IDMItem::Handle makeItem(const IDMItem::Handle& dragged) override;
  void drawEmphasis(IWindow* window, IDMTargetEvent& event, bool show) override;
  static bool isEmphasisShown() { return emphasisShown_; }

private:
  FileDialog* dialog_;
  static inline bool emphasisShown_ = false;
};

// Inverts the frame 2 pixels inside the window's edges; twice removes it.
void drawDragEmphasis(IWindow* window, IDMTargetEvent& event);
// Whether the desktop point lies on the icon or the text of an object of
// the container.
bool isOverObject(IContainerControl& container, const IPoint& desktopPoint);
