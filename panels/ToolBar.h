#pragma once
// The tool bar: a set canvas of four decks, top to bottom the grid of the
// tool buttons (two 24-pixel columns), the selection-mask switch, the
// colour window with the fore, back and third colours and the
// interpolation window. It offers the tools of the main window's tool list
// that work on the kind of the active picture's current sheet, in list
// order, and rebuilds its buttons when that kind changes. The small
// windows write to the application model: colour swaps, the colour picker,
// the interpolation option and the selection-mask switch (which sets the
// selection mode of every open picture). A pointer resting on a small
// window shows its bubble at a move after the bubble-help delay.
// It reaches the main window and the application model through
// theMainWindow and theAppModel.
//
// Threads: the GUI thread, except dispatchNotificationEvent, which the
// pictures it observes call on the thread that changed them (a job thread
// during a job): it hands the work to the GUI thread and waits, and the
// picture is read there.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/MainWindowPanes.h"
#include "imagestore/Handlers.h"
#include "imagestore/PixelColor.h"
#include "panels/BubbleHelp.h"
#include "panels/ToolButton.h"
#include "platform/base/IException.h"
#include "platform/base/INotifier.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IMultiCellCanvas.h"
#include "platform/ui/ISetCanvas.h"

class Picture;

class ToolBar : public ISetCanvas, public IObserver, public ToolBarPane {
public:
  static constexpr uint32_t kId = 4380;
  static constexpr uint32_t kGridId = 4638;
  static constexpr uint32_t kMaskSwitchId = 4639;
  static constexpr uint32_t kColorWindowId = 4640;
  static constexpr uint32_t kInterpolationId = 4641;
  static constexpr uint32_t kColorBitmap = 6281;
  static constexpr uint32_t kMaskOffBitmap = 6282;
  static constexpr uint32_t kMaskOnBitmap = 6283;
  static constexpr uint32_t kInterpolationBitmap = 6286;
  static constexpr int32_t kWidth = 48;
  // The heights of the small windows and the gaps between the four decks
  // come to 112; each row of buttons adds 24.
  static constexpr int32_t kBaseHeight = 112;
  static constexpr int32_t kRowHeight = 24;

  // Without buttons until the first updateForPicture. Raises what the
  // resource library raises for the bubble texts.
  ToolBar(IWindow* parent, IWindow* owner);
  ~ToolBar() override;

  // ToolBarPane.
  IWindow& window() override { return *this; }
  // The size the tool bar needs: 48 x 88 until the first rebuild, then
  // 48 x (112 + 24 x rows).
  ISize ownSize() const override { return requiredSize_; }
  // Rebuilds the buttons when the kind of the picture's current sheet
  // differs from the one they were built for (none without a picture),
  // presses the first and makes its tool current. A picture without a
  // current sheet yet counts as raster.
  void updateForPicture(Picture* picture) override;
  void refreshColor() override;
  void observe(Picture& picture) override;

  // "NotifySetupSheet" and "NotifyChangeSheet" of the active picture
  // rebuild the buttons; those of other pictures and other notifications
  // change nothing.
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

  // 0 without buttons, else kRasterSheet or kPathSheet.
  SheetType sheetKind() const { return sheetKind_; }
  uint32_t buttonCount() const { return static_cast<uint32_t>(buttons_.size()); }
  // The button at `index` in grid order, null from the count on.
  ToolButton* buttonAt(uint32_t index) const;
  int32_t maskSwitch() const { return maskSwitch_; }
  IMultiCellCanvas& buttonGrid() { return grid_; }
  ICanvas& maskSwitchWindow() { return maskSwitchWindow_; }
  ICanvas& colorWindow() { return colorWindow_; }
  ICanvas& interpolationWindow() { return interpolationWindow_; }
  // The bubble of a small window, by the window's id; null for other ids.
  BubbleHelp* bubbleOf(uint32_t windowId);

  // Handler entries of the three small windows.
  bool mouseClicked(IMouseClickEvent& event);
  bool mouseMoved(IMouseEvent& event);
  bool paintWindow(IPaintEvent& event);
  // The click rules of the small windows; answers false.
  bool handleColorClick(IMouseClickEvent& event);

private:
  bool handleMouseClicked(IMouseClickEvent& event);
  bool handleMouseMoved(IMouseEvent& event);
  bool paint(IPaintEvent& event);
  void paintColors(HPS ps, const IExceptionLocation& location);
  void removeButtons();
  void addButton(uint32_t toolId);
  // Fits the grid and the tool bar to requiredSize and tells the main
  // window, whose frame (or the tool bar's own) follows.
  void resizeToRequired();
  void endHover(IWindow& window);
  static bool isSmallWindow(uint32_t id) { return id >= kMaskSwitchId && id <= kInterpolationId; }

  IMultiCellCanvas grid_;
  ICanvas maskSwitchWindow_;
  ICanvas colorWindow_;
  ICanvas interpolationWindow_;
  BubbleHelp maskSwitchBubble_;
  BubbleHelp colorBubble_;
  BubbleHelp interpolationBubble_;
  MouseHandler<ToolBar> mouseHandler_;
  PaintHandler<ToolBar> paintHandler_;
  // In grid order; owned.
  std::vector<std::unique_ptr<ToolButton>> buttons_;
  int32_t maskSwitch_ = 0;
  ISize requiredSize_{kWidth, 88};
  SheetType sheetKind_ = 0;
  int32_t bubbleShown_ = 0;
  uint32_t hoverStart_ = 0;
  // Work handed to the GUI thread finds the tool bar gone by this.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
