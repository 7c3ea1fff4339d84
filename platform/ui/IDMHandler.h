#pragma once
// Drag and drop over the window system's: a drop target accepts local
// files (file:// URLs of text/uri-list) and nothing else; what it does
// with them is its item provider's (IDMItemProvider.h); a drop acts
// through the first item of the drag. A drag out of a
// container carries the files its items name as local URLs, with the
// first item's image as the drag image.
class IContainerControl;
class IWindow;

class IDMHandler {
public:
  // Makes the window a drop target served by its item provider.
  static void enableDropOn(IWindow* window);
  // Lets objects be dragged out of the container.
  static void enableDragFrom(IContainerControl* container);
  static void enableDragDropFor(IContainerControl* container);
};
