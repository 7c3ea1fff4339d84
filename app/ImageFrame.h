#pragma once
// The document window of one picture: a child frame of the work area that
// shows the picture at one of the 17 zoom steps in its image window, with
// two scroll bars, two rulers, a progress bar and a size grip around it. It
// owns the zoom, the placement of its child windows, its title, its window
// states (maximized, minimized, closing), its context menus and its
// snapping to the work-area edges, and it observes its picture.
//
// Threads: everything runs on the main thread, except the answers to
// "NotifyDraw" and "NotifyUpdateProgress", which come on the thread that
// changed the picture (a job or tool thread) while the main window is
// disabled. Each drawing uses block buffers of its own and draws into the
// image window's backing image, whose lock the layer takes. Between the
// picture's "NotifyDisable" and "NotifyEnable" the job's thread may rebuild
// the display cache, so the paint handler does not read it then: paintGate_
// orders the two, and a paint left out meanwhile is asked for again at
// "NotifyEnable". A "NotifyRefresh" from the job's own thread comes at a
// point where the cache is whole (a filter's Apply while its dialog stays
// open): the frame is drawn then, on that thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "app/DocumentFrame.h"
#include "app/ImageInput.h"
#include "imagestore/Handlers.h"
#include "imagestore/Window.h"
#include "platform/base/INotifier.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/ui/IBitmapControl.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IPopUpMenu.h"
#include "platform/ui/IProgressIndicator.h"
#include "platform/ui/IScrollBar.h"
#include "platform/ui/ISystemMenu.h"
#include "platform/ui/ITitle.h"

class ColorBitmap;
class Picture;
class WorkArea;

class ImageFrame : public IFrameWindow, public IObserver, public DocumentFrame {
public:
  static constexpr uint32_t kResourceId = 4128;
  static constexpr uint32_t kClientId = 0x8008;
  static constexpr uint32_t kImageWindowId = 4135;
  static constexpr uint32_t kSizeGripId = 4134;
  static constexpr uint32_t kHorizontalScrollBarId = 4130;
  static constexpr uint32_t kVerticalScrollBarId = 4131;
  static constexpr uint32_t kHorizontalRulerId = 4132;
  static constexpr uint32_t kVerticalRulerId = 4133;
  static constexpr uint32_t kProgressBarId = 4137;
  static constexpr uint32_t kRasterMenuId = 7842;
  static constexpr uint32_t kPathMenuId = 7850;
  static constexpr uint32_t kTopmostItem = 7817;
  static constexpr uint32_t kTopmostOffString = 12299;
  static constexpr uint32_t kTopmostOnString = 12300;
  // The channel submenu of the raster menu; item 7727 + index a channel.
  static constexpr uint32_t kChannelSubmenu = 7725;
  static constexpr uint32_t kFirstChannelItem = 7727;
  // Zoomed pixels along each side of a drawing block at the ratios whose
  // numerator divides 64; the others use the largest multiple below.
  static constexpr uint32_t kBlockSize = 64;

  ImageFrame(Picture* picture, WorkArea* workArea, const ISize& initialSize, uint32_t frameNumber);
  ~ImageFrame() override;

  // ------------------------------------------------ zoom and placement
  // numerator * 65536 / denominator of a zoom step; 0x10000 outside 0..16.
  static int32_t zoomStep16(uint32_t index);
  // The zoom step in per cent, as the title shows it.
  static uint32_t zoomPercent(uint32_t index);
  // The picture's width and height at the current zoom.
  ISize zoomedSize() const;
  void setZoom(uint8_t index, bool force);
  // The frame rectangle whose client holds the zoomed picture with a
  // 32-pixel margin, at (0, 0).
  IRectangle frameRectForZoom() const;
  void layout(const ISize& clientSize);
  // A picture point (whole pixels) as an image-window point.
  IPoint imageToWindow(const IPoint& picturePoint) const;
  IWindowHandle imageWindowHandle() const { return imageWindow_.handle(); }
  void focusImage();
  void toggleRulers();
  void updateTitle(const IString& text);
  // The frame title: the text last given to updateTitle with the zoom in
  // per cent and the frame number.
  const IString& titleText() const { return titleText_; }

  // ------------------------------------------------ window states
  void activate();
  void deactivate();
  void maximize();
  void minimize();
  void restore();
  void requestClose();
  // Stops observing the picture, then closes the frame window.
  void close();
  void refitMaximized(const ISize& workAreaSize);
  void followWorkArea(const ISize& workAreaSize);
  static void setSnap(bool on, uint32_t amount);
  static bool snapOn() { return snapOn_; }
  static uint32_t snapAmount() { return snapAmount_; }

  // ------------------------------------------------ scrolling
  // Each answers false, doing nothing, when the whole zoomed picture is
  // visible in that direction, else true.
  bool lineUp();
  bool lineDown();
  bool lineLeft();
  bool lineRight();
  bool pageUp();
  bool pageDown();
  bool pageLeft();
  bool pageRight();
  // The view to scroll-box position `position` of the bar.
  bool trackHorizontal(int32_t position);
  bool trackVertical(int32_t position);
  // Moves the view as a pointer dragging the picture by (dx, dy) would.
  void scrollBy(int32_t dx, int32_t dy);
  // Line scrolls in eight steps of 2 pixels a speed unit when on, in one
  // step of 16 when off; for every frame.
  static void setSmoothScroll(bool on);
  static bool smoothScroll() { return smoothScroll_; }
  static uint32_t lineSteps() { return lineSteps_; }
  static uint32_t linePixels() { return linePixels_; }
  static constexpr uint32_t kPageSteps = 40;
  // The line-scroll messages the last line scroll took together (1 after).
  int32_t scrollRepeat() const { return scrollRepeat_; }

  // ------------------------------------------------ painting
  // Draws `rect` (zoomed-picture coordinates) of the image window into
  // `target`, the image window's context, in one transfer.
  void paintRect(IGraphicContext& target, const IRectangle& rect);
  // The picture's pixels of `rect` (zoomed coordinates) into `context`,
  // block by block; `context` draws in image-window coordinates less
  // `origin`, the window point at its own origin.
  void drawPicture(IGraphicContext& context, const IRectangle& rect, const IPoint& origin);
  // One display pixel of zoomed point `point` into `block` at `inBlock`,
  // without and with the display gamma table.
  void displayPixel(const IPoint& point, const IPoint& inBlock, ColorBitmap& block) const;
  void displayPixelGamma(const IPoint& point, const IPoint& inBlock, ColorBitmap& block) const;
  // The path overlays, drawn by paintRect over the picture's pixels while
  // a path sheet is current: every path's outline with the handles of the
  // selected ones, the path in progress, and the box of the selected paths.
  // A scaling or rotation under way shows through the model transform.
  void drawPathOverlays(IGraphicContext& context);
  void drawPaths(IGraphicContext& context);
  void drawPathInProgress(IGraphicContext& context);
  void drawPathSelection(IGraphicContext& context);
  // The context's model transform from the path container's transform
  // state; left as it is while no transform is under way.
  void setPathTransform(IGraphicContext& context);
  // A path point (16.16) as an image-window point.
  IPoint pathPointToWindow(const IPoint& point) const;
  // 0 the horizontal ruler, 1 the vertical one.
  void drawRuler(IGraphicContext& context, uint32_t which);
  void redrawRulers();

  // ------------------------------------------------ fields others read
  Picture* picture() const { return picture_; }
  WorkArea* workArea() const { return workArea_; }
  bool active() const { return active_; }
  bool closing() const { return closing_; }
  bool maximized() const { return maximized_; }
  bool minimized() const { return minimized_; }
  bool rulersShown() const { return rulersShown_; }
  uint8_t zoomIndex() const { return zoomIndex_; }
  double zoomFactor() const { return zoomFactor_; }
  double inverseZoomFactor() const { return inverseZoomFactor_; }
  uint32_t frameNumber() const { return frameNumber_; }
  int32_t scrollX() const { return scrollX_; }
  int32_t scrollY() const { return scrollY_; }
  uint32_t scrollFractionX() const { return scrollFractionX_; }
  uint32_t scrollFractionY() const { return scrollFractionY_; }
  void setScrollFractions(uint32_t x, uint32_t y) {
    scrollFractionX_ = x;
    scrollFractionY_ = y;
  }
  uint32_t snapEdges() const { return snapEdges_; }
  const IRectangle& restoreRect() const { return restoreRect_; }

  ICanvas& clientCanvas() { return client_; }
  Window& imageWindowObject() { return imageWindow_; }
  IBitmapControl& sizeGrip() { return sizeGrip_; }
  IScrollBar& horizontalScrollBar() { return horizontalScrollBar_; }
  IScrollBar& verticalScrollBar() { return verticalScrollBar_; }
  ICanvas& horizontalRuler() { return horizontalRuler_; }
  ICanvas& verticalRuler() { return verticalRuler_; }
  IProgressIndicator& progressBar() { return progressBar_; }
  IPopUpMenu& rasterMenu() { return rasterMenu_; }
  IPopUpMenu& pathMenu() { return pathMenu_; }
  ISystemMenu& systemMenu() { return systemMenu_; }

  // DocumentFrame.
  bool isActiveFrame() const override { return active_; }
  IWindow* imageWindow() const override { return const_cast<Window*>(&imageWindow_); }
  bool showsMaximized() const override { return maximized_ && !minimized_; }

  // IObserver: the picture's notifications, on the thread that sent them.
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;
  // The picture's dirty rectangle drawn into the image window at once.
  void redrawDirty();
  // Answers "NotifyRefresh": the whole image window drawn at once when the
  // thread that holds the picture busy sends it, else a paint asked for.
  void redrawAll();

  // ------------------------------------------------ input
  // Clicks on the title bar, the image window and the size grip; moves on
  // the image window and the size grip; the pointer over the frame's parts.
  bool mouseClicked(IMouseClickEvent& event);
  bool mouseMoved(IMouseEvent& event);
  bool mousePointerChange(IMousePointerEvent& event);
  // Esc ends a gesture; + - = step the zoom.
  bool virtualKeyPress(IKeyboardEvent& event);
  bool characterKeyPress(IKeyboardEvent& event);
  // The main window's 100 ms tick, re-addressed to the image window.
  bool tick(ITimerEvent& event);
  const ImageInput& input() const { return input_; }

  // ------------------------------------------------ handler members
  bool paintWindow(IPaintEvent& event);
  bool windowResize(IResizeEvent& event);
  bool command(ICommandEvent& event);
  bool systemCommand(ICommandEvent& event);
  bool makePopUpMenu(IMenuEvent& event);
  bool menuShowing(IMenuEvent& event, ISubmenu& submenu);
  bool adjustWindowPos(SWP& position);

private:
  class ImageFrameHandler : public IFrameHandler {
  public:
    explicit ImageFrameHandler(ImageFrame* owner) : owner_(owner) {}

  protected:
    bool activated(IFrameEvent& event) override;

  private:
    ImageFrame* owner_;
  };
  class ImagePopUpMenuHandler : public IMenuHandler {
  public:
    explicit ImagePopUpMenuHandler(ImageFrame* owner) : owner_(owner) {}

  protected:
    bool makePopUpMenu(IMenuEvent& event) override;
    bool menuShowing(IMenuEvent& event, ISubmenu& submenu) override;

  private:
    ImageFrame* owner_;
  };
  class ImageFrameAdjustWindowPosHandler : public IHandler {
  public:
    explicit ImageFrameAdjustWindowPosHandler(ImageFrame* owner) : owner_(owner) {}

  protected:
    bool dispatchHandlerEvent(IEvent& event) override;

  private:
    ImageFrame* owner_;
  };

  // The scroll bars' actions, the image window's and the frame's.
  class ImageFrameScrollHandler : public IScrollHandler {
  public:
    explicit ImageFrameScrollHandler(ImageFrame* owner) : owner_(owner) {}

  protected:
    bool lineUp(IScrollEvent& event) override;
    bool lineDown(IScrollEvent& event) override;
    bool lineLeft(IScrollEvent& event) override;
    bool lineRight(IScrollEvent& event) override;
    bool pageUp(IScrollEvent& event) override;
    bool pageDown(IScrollEvent& event) override;
    bool pageLeft(IScrollEvent& event) override;
    bool pageRight(IScrollEvent& event) override;
    bool scrollBoxTrack(IScrollEvent& event) override;
    bool scrollBoxPosition(IScrollEvent& event) override;
    bool endScroll(IScrollEvent& event) override;

  private:
    ImageFrame* owner_;
  };

  // The ticks of the main window's timer only.
  class ImageTimerHandler : public IHandler {
  public:
    explicit ImageTimerHandler(ImageFrame* owner) : owner_(owner) {}
    bool dispatchHandlerEvent(IEvent& event) override;

  private:
    ImageFrame* owner_;
  };

  ImageView view() const;

  // The bookkeeping of an activation: the frame handler's answer.
  void becameActive();
  void attachHandlers();
  void detachHandlers();
  void fitFrameToZoom();
  IRectangle maximizeRect(const ISize& workAreaSize) const;
  void setMainTitle(const IString& text) const;
  void updateMaximizedButtons(uint32_t reason) const;
  void fillChannelMenu();
  // Scrolling: `sign` -1 towards the origin of the offset, +1 away.
  bool lineScroll(bool vertical, int32_t sign);
  bool pageScroll(bool vertical, int32_t sign);
  bool scrollable(const IScrollBar& bar) const;
  uint32_t takeWaitingScrolls(uint32_t message) const;
  void moveBoxBy(IScrollBar& bar, int64_t delta, uint32_t& fraction);
  // Moves the image window's contents to show offsets (x, y).
  void scrollViewTo(int32_t x, int32_t y);
  void redrawRuler(uint32_t which);
  // The ruler's unit in window pixels: one inch of the picture at the zoom.
  int32_t rulerUnit() const;
  template <bool Gamma>
  void computePixel(const IPoint& point, const IPoint& inBlock, ColorBitmap& block) const;
  // The display pixels of `part` (in the block) of the a x a block at
  // `origin` (zoomed) that lie inside the zoomed picture.
  void fillBlock(const IPoint& origin, int32_t a, bool gamma, const IRectangle& part, ColorBitmap& block) const;
  bool outlineInverted() const;

  ITitle title_;
  ICanvas client_;
  Window imageWindow_;
  IBitmapControl sizeGrip_;
  IScrollBar horizontalScrollBar_;
  IScrollBar verticalScrollBar_;
  ICanvas horizontalRuler_;
  ICanvas verticalRuler_;
  IProgressIndicator progressBar_;
  IPopUpMenu rasterMenu_;
  IPopUpMenu pathMenu_;
  // Where the last pop-up menu was asked for, in the image window: the
  // menu's showing notice that follows carries no position.
  IPoint popUpPosition_;
  ISystemMenu systemMenu_;
  ImageFrameScrollHandler scrollHandler_;
  ImageFrameHandler frameHandler_;
  MouseHandler<ImageFrame> mouseHandler_;
  PaintHandler<ImageFrame> paintHandler_;
  CommandHandler<ImageFrame> commandHandler_;
  KeyboardHandler<ImageFrame> keyboardHandler_;
  ResizeHandler<ImageFrame> resizeHandler_;
  ImagePopUpMenuHandler popUpMenuHandler_;
  ImageFrameAdjustWindowPosHandler adjustWindowPosHandler_;
  ImageTimerHandler timerHandler_;
  ImageInput input_;

  bool active_ = false;
  uint8_t zoomIndex_ = 8;
  double zoomFactor_ = 1.0;
  double inverseZoomFactor_ = 1.0;
  HPOINTER toolPointer_ = 0;
  bool closing_ = false;
  uint32_t scrollFractionX_ = 0;
  uint32_t scrollFractionY_ = 0;
  bool rulersShown_ = true;
  int32_t scrollRepeat_ = 1;
  bool maximized_ = false;
  bool minimized_ = false;
  IRectangle restoreRect_;
  IPoint gripStart_;
  IRectangle gripStartRect_;
  uint32_t snapEdges_ = 0;
  uint32_t frameNumber_ = 0;
  int32_t scrollX_ = 0;
  int32_t scrollY_ = 0;
  Picture* picture_ = nullptr;
  WorkArea* workArea_ = nullptr;
  bool observing_ = false;
  IString titleText_;
  // Guards pictureBusy_ and paintDeferred_; held by the paint handler while
  // it draws.
  std::mutex paintGate_;
  bool pictureBusy_ = false;
  bool paintDeferred_ = false;
  std::thread::id pictureWriter_;  // the thread that sent "NotifyDisable"

  static bool snapOn_;
  static uint32_t snapAmount_;
  static bool smoothScroll_;
  static uint32_t lineSteps_;
  static uint32_t linePixels_;
};
