#pragma once
// The print preview: a dark grey canvas in the main window's view port
// holding a white page, the default printer's current form at the
// screen's pixels an inch and the zoom (0.3 to 0.9, 1.0, or the fit into
// the view port), on which the print layout draws the picture as it would
// print, by the main window's margins, orientation and preview print
// type, without smoothing and through the display gamma. A picture that
// does not fit at actual size leaves the page white and message 15 in the
// main window's status line.
//
// The preview observes the picture it shows: once that picture is closed
// the page stays empty until the next calcPageSize. Without a current form
// (or when the screen's resolution cannot be read) there is no page and no
// form name.
//
// The arrow keys on the page and the scroll bars' line steps move the view
// by 8 pixels; a click gives the page the keys; its pop-up menu chooses the
// zoom, each item a command of the main window's.
//
// Threads: the GUI thread; the picture's notifications may come on any.
#include <cstdint>

#include "app/MainWindowPanes.h"
#include "imagestore/Handlers.h"
#include "imagestore/Window.h"
#include "platform/base/INotifier.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IPopUpMenu.h"

class IViewPort;
class PrintPreview;

class PrintPreviewPopUpMenuHandler : public IMenuHandler {
public:
  explicit PrintPreviewPopUpMenuHandler(PrintPreview* preview) : preview_(preview) {}

protected:
  bool makePopUpMenu(IMenuEvent& event) override;
  bool menuShowing(IMenuEvent& event, ISubmenu& submenu) override;

private:
  PrintPreview* preview_;
};

class PrintPreview : public ICanvas, public PrintPreviewPane, public IObserver {
public:
  static constexpr uint32_t kPageId = 5205;
  static constexpr uint32_t kPopUpMenuId = 8064;
  // The zoom items and commands: 8032 + the zoom index.
  static constexpr uint32_t kFirstZoomItem = 8032;
  // Zoom indices 0 to 6 are the factors 0.3 to 0.9.
  static constexpr uint32_t kActualSizeZoom = 7, kFitZoom = 8;
  static constexpr int32_t kLineStep = 8;

  // A page in pixels and the resolution the layout draws it at.
  struct Layout {
    ISize page;
    ISize resolution;
  };
  // A form of `form` millimetres at `screen` pixels an inch, turned when
  // the form and the orientation disagree, at zoom index `zoom` for the
  // view area `area`. A form or a screen resolution below 1: no page.
  static Layout pageLayout(const ISize& form, const ISize& screen, PageOrientation orientation, uint32_t zoom,
                           const ISize& area);
  // The screen's pixels an inch, from a memory device context; 0 x 0 when
  // it cannot be read.
  static ISize screenResolution();

  // `parent` is the view port; the preview is its view window.
  PrintPreview(uint32_t id, IWindow* parent, IWindow* owner);
  ~PrintPreview() override;

  // PrintPreviewPane.
  IWindow& window() override { return *this; }
  // Raises what Printer::queryCurrentHardcopy raises.
  void calcPageSize(Picture* picture) override;
  Picture* picture() const override { return picture_; }
  void clear() override;

  Window& page() { return page_; }
  IPopUpMenu& popUpMenu() { return menu_; }
  const ISize& resolution() const { return resolution_; }

  // Handler entries.
  bool paintWindow(IPaintEvent& event);
  bool mouseClicked(IMouseClickEvent& event);
  bool virtualKeyPress(IKeyboardEvent& event);
  bool lineUp(IScrollEvent& event);
  bool lineDown(IScrollEvent& event);
  bool lineLeft(IScrollEvent& event);
  bool lineRight(IScrollEvent& event);
  bool command(ICommandEvent& event);
  bool makePopUpMenu(IMenuEvent& event);
  bool menuShowing(ISubmenu& submenu);

  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

private:
  // Shows `picture` and observes it alone.
  void observe(Picture* picture);
  // One line step: dx -1 left, 1 right; dy -1 up, 1 down.
  void scrollLine(int32_t dx, int32_t dy);

  Window page_;
  IPopUpMenu menu_;
  PaintHandler<PrintPreview> paintHandler_;
  ScrollHandler<PrintPreview> scrollHandler_;
  KeyboardHandler<PrintPreview> keyboardHandler_;
  MouseHandler<PrintPreview> mouseHandler_;
  PrintPreviewPopUpMenuHandler popUpMenuHandler_;
  CommandHandler<PrintPreview> commandHandler_;
  IViewPort* viewPort_;
  Picture* picture_ = nullptr;
  ISize resolution_;
};
