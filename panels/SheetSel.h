#pragma once
// The layer list: the side pane that shows the items of one picture as rows
// of 41 pixels, the bottom item of the stack in the bottom row. It shows the
// picture's sheets, channels or groups, as the picture's edit-target byte
// says (0, 1, 2; any other value shows the sheets), under a caption strip
// whose three tabs name the modes, beside two buttons that move the current
// sheet. A sheet row holds the thumbnail, the visibility, preserve-
// transparency and link icons and the name plate; a channel or group row
// the thumbnail and the name plate. The current item's plate has a mark at
// its left end.
//
// The pane observes the picture it shows and no other; it rebuilds on
// "NotifyChangeSheet" and "NotifySetupSheet" and redraws the current item's
// thumbnail on "NotifyRefresh", "NotifyChangeSize" and "NotifyDrawComp".
// It is the main window's SheetSelPane (app/MainWindowPanes.h): the main
// window makes it through its pane factory and hands it the active picture
// (setPicture, clear); the side window places it (setSize).
//
// Threads: the windows live on the main thread. A notification arrives on
// the thread that changed the picture (a job thread during a load or a
// job): its answer runs on the main thread while that thread waits, so the
// picture holds still while the pane reads it.
#include <cstdint>

#include "app/MainWindowPanes.h"
#include "imagestore/Handlers.h"
#include "imagestore/Window.h"
#include "platform/base/INotifier.h"
#include "platform/gfx/BitmapResource.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IMultiCellCanvas.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IViewPort.h"

class IGraphicContext;
class Picture;
class Sheet;

class SheetSel : public IMultiCellCanvas, public IObserver, public SheetSelPane {
public:
  static constexpr uint32_t kPaneId = 4896;
  static constexpr uint32_t kViewPortId = 4897;
  static constexpr uint32_t kCaptionId = 4898;
  static constexpr uint32_t kUpId = 4993;
  static constexpr uint32_t kDownId = 4994;
  static constexpr uint32_t kRenameId = 5005;
  static constexpr uint32_t kRowCanvasId = 5376;
  // The row icons, each with its two states side by side, and the three
  // pieces of the name plate.
  static constexpr uint32_t kVisibleBitmap = 6272;
  static constexpr uint32_t kCurrentPlateBitmap = 6273;
  static constexpr uint32_t kPlateBitmap = 6274;
  static constexpr uint32_t kPlateMiddleBitmap = 6275;
  static constexpr uint32_t kPlateRightBitmap = 6276;
  static constexpr uint32_t kKeepAlphaBitmap = 6277;
  static constexpr uint32_t kLinkBitmap = 6278;

  static constexpr int32_t kWidth = 350;
  static constexpr int32_t kMinimumHeight = 250;
  static constexpr int32_t kCaptionHeight = 20;
  // Row i runs from y = 41 i (its separator line) to 41 i + 40.
  static constexpr int32_t kRowHeight = 41;
  // The cells of a sheet row from the left; channel and group rows have
  // their plate right of the thumbnail.
  static constexpr int32_t kVisibleX = 40;
  static constexpr int32_t kKeepAlphaX = 80;
  static constexpr int32_t kLinkX = 90;
  static constexpr int32_t kSheetPlateX = 100;
  static constexpr int32_t kItemPlateX = 40;
  // The caption tabs: 80 pixels wide, 5 apart.
  static constexpr int32_t kTabWidth = 80;
  static constexpr int32_t kTabStep = 85;

  enum Mode : uint8_t { sheetMode = 0, channelMode = 1, groupMode = 2 };
  static constexpr uint32_t kModes = 3;

  // The rows an edit-target byte shows.
  static Mode rowMode(uint8_t editTarget) { return editTarget < kModes ? Mode(editTarget) : sheetMode; }
  static int32_t rowBase(uint32_t row) { return kRowHeight * int32_t(row); }
  // The rows of the picture's mode.
  static uint32_t rowCount(const Picture& picture);
  // The tab of the caption strip under x, or -1 between and beyond them.
  static int32_t tabAt(int32_t x);
  static int32_t tabLeft(Mode mode) { return kTabStep * int32_t(mode); }
  // The caption tab texts.
  static const char* tabText(Mode mode);

  // The pane on `parent`, 350 pixels wide and `height` (at least 250)
  // high, showing no picture. Raises what loading its bitmaps raises.
  SheetSel(IWindow* parent, IWindow* owner, int32_t height);
  ~SheetSel() override;

  IWindow& window() override { return *this; }
  void setPicture(Picture* picture) override;
  Picture* shownPicture() const override { return shownPicture_; }
  // Only while the rows show sheets; a sheet of another picture raises the
  // picture's IAccessError.
  void drawSheetRow(Sheet* sheet, bool highlight) override;
  void clear() override;
  // A new height; the width stays.
  void setSize(const ISize& size);
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

  // The paint handler's member: the row canvas and the caption strip.
  bool paintWindow(IPaintEvent& event);

  ICanvas& captionStrip() { return caption_; }
  IPushButton& upButton() { return up_; }
  IPushButton& downButton() { return down_; }
  IViewPort& viewPort() { return viewPort_; }
  Window& rowCanvas() { return rows_; }
  IEntryField& renameField() { return renameField_; }
  // The picture's counts at the last rebuild.
  uint32_t sheetCount() const { return sheetCount_; }
  uint32_t channelCount() const { return channelCount_; }
  uint32_t groupCount() const { return groupCount_; }

private:
  // What a notification asks of the pane.
  enum class Answer { nothing, redrawThumbnail, rebuild };
  static Answer answerTo(const INotificationEvent& event);

  // The width the rows are drawn to: the view port's visible width.
  int32_t rowWidth() const;
  void paintRows(IGraphicContext& context);
  void drawSheetRowCells(IGraphicContext& context, uint32_t row, int32_t width);
  void drawItemRow(IGraphicContext& context, uint32_t row, int32_t width);
  void drawNamePlate(IGraphicContext& context, const IString& text, const IPoint& at, bool highlight, int32_t width);
  void paintCaption(IPaintEvent& event);
  // The current item's thumbnail of the rows' mode, straight into the row
  // canvas.
  void redrawCurrentThumbnail();
  void observe(Picture* picture);
  // Ends a rename without storing the field's text.
  void discardRename();

  ICanvas caption_;
  IPushButton up_;
  IPushButton down_;
  IViewPort viewPort_;
  Window rows_;
  IEntryField renameField_;
  PaintHandler<SheetSel> paintHandler_;
  LoadedBitmap visibleBitmap_;
  LoadedBitmap currentPlateBitmap_;
  LoadedBitmap plateBitmap_;
  LoadedBitmap plateMiddleBitmap_;
  LoadedBitmap plateRightBitmap_;
  LoadedBitmap keepAlphaBitmap_;
  LoadedBitmap linkBitmap_;

  uint32_t sheetCount_ = 0;
  uint32_t channelCount_ = 0;
  uint32_t groupCount_ = 0;
  Picture* shownPicture_ = nullptr;
  bool renaming_ = false;
};
