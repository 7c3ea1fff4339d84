#pragma once
// The state of a picture and of the program that menu item states are
// computed from, read each time a menu is about to show. Main thread.
class Picture;

struct MenuTerms {
  // The selection-present flag.
  bool selection = false;
  // The selection-mask mode.
  bool maskEdit = false;
  // A selection that keeps its copy from before a transform.
  bool transformPending = false;
  // The program's clipboard holds something.
  bool clipboardFull = false;
  // The current tool is a path tool.
  bool pathTool = false;

  static MenuTerms of(const Picture& picture);
};
