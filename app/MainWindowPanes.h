#pragma once
// The panes the main window builds of classes outside the application
// folder: the split window of the client canvas, the side window with its
// three panes, the print preview and its tool bar, the tool bar and its
// own frame. The program's panes are made by programPanes(); tests hand
// the construction doubles of them. A pane whose class the program does
// not have yet is not made (null): the main window then goes without it,
// without a split window the work area fills the client canvas, and
// without a tool bar the tool-bar commands find nothing to move.
//
// Threads: main thread, during the main window's construction and its
// layout commands.
#include <cstdint>
#include <memory>

#include "picture/PrinterInterface.h"
#include "platform/base/IRectangle.h"
#include "platform/base/IString.h"

class BrushContainer;
class IWindow;
class Picture;
class Sheet;

// The splitter canvas: the work area left of the split position, the side
// window right of it.
class SplitWindowPane {
public:
  virtual ~SplitWindowPane() = default;
  virtual IWindow& window() = 0;
  // x in pixels from the left.
  virtual void setSplitPosition(int32_t x) = 0;
  // The work area left of the split position and the side window right of
  // it; the work area alone over the whole split window.
  virtual void layoutDocked() = 0;
  virtual void layoutUndocked() = 0;
  // True while the side pane is open; collapse moves it out at the right
  // edge and remembers where it was, expand brings it back there. Each
  // does nothing in the state it would lead to.
  virtual bool isSplit() const = 0;
  virtual void collapse() = 0;
  virtual void expand() = 0;
};

// The side pane with its three rows: brush window, palette, layer list.
class SideWindowPane {
public:
  // Which of the three panes are shown.
  struct PaneFlags {
    int32_t brushWindow = 0;
    int32_t palette = 0;
    int32_t layerList = 0;
    friend bool operator==(const PaneFlags&, const PaneFlags&) = default;
  };

  virtual ~SideWindowPane() = default;
  virtual IWindow& window() = 0;
  // The height by which the side window hides and shows its panes.
  virtual void setHeight(int32_t height) = 0;
  virtual void setSheetSel(IWindow* pane, bool shown) = 0;
  virtual void setColorPallete(IWindow* pane, bool shown) = 0;
  virtual void setBrushWindow(IWindow* pane, bool shown) = 0;
  virtual PaneFlags paneFlags() const = 0;
  virtual void setPaneFlags(const PaneFlags& flags) = 0;
  // False while the side window sits in a frame of its own.
  virtual void setDocked(bool docked) = 0;
};

// The layer list: it observes the picture it shows, and no other.
class SheetSelPane {
public:
  virtual ~SheetSelPane() = default;
  virtual IWindow& window() = 0;
  // Shows the rows of `picture` and observes it in place of the picture
  // shown before; null is clear().
  virtual void setPicture(Picture* picture) = 0;
  // The picture shown, or null.
  virtual Picture* shownPicture() const = 0;
  // Redraws the name plate of the sheet's row, with the current item's
  // mark when `highlight` is set; nothing for null.
  virtual void drawSheetRow(Sheet* sheet, bool highlight) = 0;
  // Shows no picture, and so observes none.
  virtual void clear() = 0;
};

// The tool bar: an extension left of the main frame's client, or the
// client of its own frame.
class ToolBarPane {
public:
  virtual ~ToolBarPane() = default;
  virtual IWindow& window() = 0;
  // The size the tool bar keeps for itself in a frame of its own.
  virtual ISize ownSize() const = 0;
  // Its buttons follow the kind of the picture's current sheet (none
  // without a picture).
  virtual void updateForPicture(Picture* picture) = 0;
  // The current colours are shown again.
  virtual void refreshColor() = 0;
  // The tool bar hears of the picture's sheet changes from now on.
  virtual void observe(Picture& picture) = 0;
};

// The tool bar's own frame; it places itself where the settings say.
class ToolBarFramePane {
public:
  virtual ~ToolBarFramePane() = default;
  virtual IWindow& window() = 0;
  // Makes the tool bar its client and takes its size.
  virtual void setToolBar(ToolBarPane& toolBar) = 0;
  // Gives the tool bar back; the frame stays for the next time.
  virtual void releaseToolBar() = 0;
};

// The print preview in the main window's view port: the page of the
// default printer's current form with a picture laid out on it as it would
// print, by the main window's margins, orientation, preview print type and
// zoom.
class PrintPreviewPane {
public:
  virtual ~PrintPreviewPane() = default;
  virtual IWindow& window() = 0;
  // The page for `picture` (null: none) worked out again; the preview
  // shows that picture until the next call or until it is closed.
  virtual void calcPageSize(Picture* picture) = 0;
  virtual Picture* picture() const = 0;
  // Shows no picture, and so observes none.
  virtual void clear() = 0;
};

// The print preview's tool bar above the main frame's client.
class PrintPreviewToolBarPane {
public:
  virtual ~PrintPreviewToolBarPane() = default;
  virtual IWindow& window() = 0;
  // Presses the print type's button.
  virtual void setPrintType(PrintType type) = 0;
  // Chooses zoom entry `index` (0 to 8) without a command.
  virtual void setZoom(uint32_t index) = 0;
  virtual void setFormName(const IString& name) = 0;
};

class MainWindowPanes {
public:
  virtual ~MainWindowPanes() = default;
  // The desktop the frame's default rectangle is taken from.
  virtual ISize desktopSize() const;
  virtual std::unique_ptr<SplitWindowPane> makeSplitWindow(uint32_t id, IWindow* parent, IWindow* owner);
  virtual std::unique_ptr<SideWindowPane> makeSideWindow(uint32_t id, IWindow* parent, IWindow* owner);
  virtual std::unique_ptr<PrintPreviewPane> makePrintPreview(uint32_t id, IWindow* parent, IWindow* owner);
  virtual std::unique_ptr<PrintPreviewToolBarPane> makePrintPreviewToolBar(uint32_t id, IWindow* parent,
                                                                           IWindow* owner);
  // The side window's panes, in the side window.
  virtual std::unique_ptr<SheetSelPane> makeSheetSel(IWindow* parent, IWindow* owner, int32_t height);
  virtual std::unique_ptr<IWindow> makeColorPallete(IWindow* parent, IWindow* owner);
  virtual std::unique_ptr<IWindow> makeBrushWindow(IWindow* parent, IWindow* owner, BrushContainer* brushes);
  // The tool bar, in the main frame; its frame, owned by the main window.
  virtual std::unique_ptr<ToolBarPane> makeToolBar(IWindow* parent, IWindow* owner);
  virtual std::unique_ptr<ToolBarFramePane> makeToolBarFrame(IWindow* mainWindow);
};

// The program's panes: the split window, the side window with the layer
// list, the palette and the brush window, the tool bar and its frame, the
// print preview and its tool bar.
MainWindowPanes& programPanes();
