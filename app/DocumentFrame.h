#pragma once
// What the main window asks of a document window in its frame list: whether
// it is the active one, which window shows its image and whether it shows
// maximized.
class IWindow;

class DocumentFrame {
public:
  virtual ~DocumentFrame() = default;
  virtual bool isActiveFrame() const = 0;
  // The window that receives the 100 ms ticks; null while there is none.
  virtual IWindow* imageWindow() const = 0;
  // Maximized and not minimized: the work area shows it alone.
  virtual bool showsMaximized() const { return false; }
};
