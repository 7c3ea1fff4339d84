/*
 * Ties the main window's pane interfaces to the concrete window classes behind them. Each make
 * method passes its arguments on to one constructor and returns the new object as a unique_ptr to
 * the interface or to IWindow, so the caller owns the pane and sees no concrete type. The methods
 * are virtual, which lets a derived class put another pane, or null, in place of any of them.
 */
#include "app/MainWindowPanes.h"

#include "panels/ColorPallete.h"
#include "panels/SheetSel.h"
#include "panels/SideWindow.h"
#include "panels/SplitWindow.h"
#include "panels/ToolBar.h"
#include "panels/ToolBarFrame.h"
#include "platform/ui/IWindow.h"
#include "printing/PrintPreview.h"
#include "printing/PrintPreviewToolBar.h"
#include "tools/BrushWindow.h"

ISize MainWindowPanes::desktopSize() const { return IWindow::desktopSize(); }

std::unique_ptr<SplitWindowPane> MainWindowPanes::makeSplitWindow(uint32_t id, IWindow* parent, IWindow* owner) {
  return std::make_unique<SplitWindow>(id, parent, owner);
}

std::unique_ptr<SideWindowPane> MainWindowPanes::makeSideWindow(uint32_t id, IWindow* parent, IWindow* owner) {
  return std::make_unique<SideWindow>(id, parent, owner);
}

std::unique_ptr<PrintPreviewPane> MainWindowPanes::makePrintPreview(uint32_t id, IWindow* parent, IWindow* owner) {
  return std::make_unique<PrintPreview>(id, parent, owner);
}

std::unique_ptr<PrintPreviewToolBarPane> MainWindowPanes::makePrintPreviewToolBar(uint32_t id, IWindow* parent,
                                                                                  IWindow* owner) {
  return std::make_unique<PrintPreviewToolBar>(id, parent, owner);
}

std::unique_ptr<SheetSelPane> MainWindowPanes::makeSheetSel(IWindow* parent, IWindow* owner, int32_t height) {
  return std::make_unique<SheetSel>(parent, owner, height);
}

std::unique_ptr<IWindow> MainWindowPanes::makeColorPallete(IWindow* parent, IWindow* owner) {
  return std::make_unique<ColorPallete>(parent, owner);
}

std::unique_ptr<IWindow> MainWindowPanes::makeBrushWindow(IWindow* parent, IWindow* owner, BrushContainer* brushes) {
  return std::make_unique<BrushWindow>(parent, owner, brushes);
}

std::unique_ptr<ToolBarPane> MainWindowPanes::makeToolBar(IWindow* parent, IWindow* owner) {
  return std::make_unique<ToolBar>(parent, owner);
}

std::unique_ptr<ToolBarFramePane> MainWindowPanes::makeToolBarFrame(IWindow* mainWindow) {
  return std::make_unique<ToolBarFrame>(mainWindow);
}

// The one object is built on the first call and shared by later callers. It has no data members,
// so the panes made through it share nothing by way of it.
MainWindowPanes& programPanes() {
  static MainWindowPanes panes;
  return panes;
}
