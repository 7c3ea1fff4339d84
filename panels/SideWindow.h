#pragma once
// The right pane of the split window, or the client of a frame of its own:
// three panes stacked in one column, each under a header bar 20 pixels high
// whose click shows or hides it: the brush pane, the palette and the layer
// list. It never shows more panes than its height holds: below 500 pixels
// one, below 720 two, from 720 all three; the layer list takes the height
// the others leave. Growing never shows a pane again. A pane the main
// window has not handed over counts as hidden.
//
// It is the main window's SideWindowPane (app/MainWindowPanes.h), made by
// the program's pane factory; it does not own the panes.
//
// Threads: main thread.
#include <cstdint>

#include "app/MainWindowPanes.h"
#include "imagestore/Handlers.h"
#include "platform/gfx/BitmapResource.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IMultiCellCanvas.h"

class SheetSel;

class SideWindow : public IMultiCellCanvas, public SideWindowPane {
public:
  static constexpr uint32_t kWindowId = 4117;
  // The headers; their titles are the strings of the same ids.
  static constexpr uint32_t kBrushHeaderId = 5056;
  static constexpr uint32_t kPaletteHeaderId = 5057;
  static constexpr uint32_t kLayerListHeaderId = 5058;
  // The header's pieces (20 x 20), each while its pane is shown and hidden:
  // the left piece, the second, and the rest of the bar (stretched).
  static constexpr uint32_t kLeftShownBitmap = 6327, kLeftHiddenBitmap = 6326;
  static constexpr uint32_t kSecondShownBitmap = 6321, kSecondHiddenBitmap = 6320;
  static constexpr uint32_t kRestShownBitmap = 6323, kRestHiddenBitmap = 6322;
  static constexpr int32_t kHeaderWidth = 350;
  static constexpr int32_t kHeaderHeight = 20;
  // From these heights two panes, and all three, fit.
  static constexpr int32_t kTwoPanesHeight = 500;
  static constexpr int32_t kThreePanesHeight = 720;

  // The panes by number, top first.
  enum Pane : uint32_t { brushPane = 1, palettePane = 2, layerListPane = 3 };
  static constexpr uint32_t kPanes = 3;

  SideWindow(uint32_t id, IWindow* parent, IWindow* owner);
  ~SideWindow() override;

  IWindow& window() override { return *this; }
  // The height rule for `height`.
  void setHeight(int32_t height) override { fitToHeight(height); }
  void setSheetSel(IWindow* pane, bool shown) override { setPane(layerListPane, pane, shown); }
  void setColorPallete(IWindow* pane, bool shown) override { setPane(palettePane, pane, shown); }
  void setBrushWindow(IWindow* pane, bool shown) override { setPane(brushPane, pane, shown); }
  PaneFlags paneFlags() const override;
  // Shows and hides the panes to match.
  void setPaneFlags(const PaneFlags& flags) override;
  void setDocked(bool docked) override;
  bool isDocked() const { return docked_; }

  // Hides panes until those shown fit `height`; never shows one.
  void fitToHeight(int32_t height);
  // Hides panes so that pane `n`, about to be shown, fits the last height.
  void makeRoomFor(uint32_t n);
  int32_t lastHeight() const { return lastHeight_; }
  bool isShown(uint32_t n) const;
  IWindow* pane(uint32_t n) const { return slots_[n - 1].pane; }
  ICanvas& header(uint32_t n) { return *slots_[n - 1].header; }
  // The layer list's height in a side window `height` high: what the
  // headers and the other panes shown leave.
  int32_t layerListHeight(int32_t height) const;

  // What the handlers call.
  bool mouseClicked(IMouseClickEvent& event) { return handleMouseClicked(event); }
  bool windowResize(IResizeEvent& event) { return handleResize(event); }
  bool handleMouseClicked(IMouseClickEvent& event);
  bool handleResize(IResizeEvent& event);
  bool paintWindow(IPaintEvent& event);

protected:
  // A pane destroyed while it is in the side window is forgotten.
  void childRemoved(IWindow* child) override;

private:
  struct Slot {
    ICanvas* header;
    IWindow* pane = nullptr;
    // Set while the pane is in the grid and visible.
    bool shown = true;
  };
  void setPane(uint32_t n, IWindow* pane, bool shown);
  void showPane(uint32_t n);
  void hidePane(uint32_t n);
  // The layer list sized for a side window `size` large, when it shows.
  void fitLayerList(const ISize& size);
  static uint32_t paneRow(uint32_t n) { return 2 * n; }
  // The pane whose header is `window`, or 0.
  uint32_t paneOfHeader(const IWindow* window) const;

  ICanvas brushHeader_;
  ICanvas paletteHeader_;
  ICanvas layerListHeader_;
  Slot slots_[kPanes];
  SheetSel* sheetSel_ = nullptr;
  LoadedBitmap leftShown_, leftHidden_, secondShown_, secondHidden_, restShown_, restHidden_;
  MouseHandler<SideWindow> mouseHandler_;
  PaintHandler<SideWindow> paintHandler_;
  ResizeHandler<SideWindow> resizeHandler_;
  bool docked_ = true;
  // The parent whose resizes the side window follows while undocked.
  IWindowHandle undockedParent_;
  int32_t lastHeight_ = 0;
};
