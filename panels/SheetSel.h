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
// Input: a first-button click on a sheet row toggles the flag of the icon
// under it or selects the sheet; on a group row it selects the group; Alt
// with a click on the current item's plate opens the rename field. The
// second button drags a sheet to another place of the stack, with a frame
// around its row and a line where it would land, both drawn inverted into
// the row canvas (drawing them again removes them). The tabs of the
// caption strip switch the mode, the two buttons move the current sheet,
// and each mode has a pop-up menu. The list changes no row itself: the
// picture's notifications after each operation rebuild it. It reaches the
// main window through app/MainWindow.h (theMainWindow): its jobs start
// through MainWindow::launch, the shared commands of its menus go to
// MainWindow::handleCommandEvent, and a tab click sets the Sheet submenu.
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
#include "platform/ui/IPopUpMenu.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IViewPort.h"

class IGraphicContext;
class Picture;
class Sheet;
class SheetItem;
class SheetSel;

// The row canvas's pop-up menus.
class SheetSelPopUpMenuHandler : public IMenuHandler {
public:
  explicit SheetSelPopUpMenuHandler(SheetSel* owner) : owner_(owner) {}

protected:
  bool makePopUpMenu(IMenuEvent& event) override;

private:
  SheetSel* owner_;
};

class SheetSel : public IMultiCellCanvas, public IObserver, public SheetSelPane {
public:
  static constexpr uint32_t kPaneId = 4896;
  static constexpr uint32_t kViewPortId = 4897;
  static constexpr uint32_t kCaptionId = 4898;
  static constexpr uint32_t kUpId = 4993;
  static constexpr uint32_t kDownId = 4994;
  static constexpr uint32_t kRenameId = 5005;
  static constexpr uint32_t kRowCanvasId = 5376;
  // The pop-up menus of the three modes and the commands of their own.
  static constexpr uint32_t kSheetMenuId = 7840;
  static constexpr uint32_t kChannelMenuId = 7843;
  static constexpr uint32_t kGroupMenuId = 7846;
  static constexpr uint32_t kSheetPropCommand = 7841;
  static constexpr uint32_t kDeleteChannelCommand = 7844;
  static constexpr uint32_t kChannelSelectCommand = 7845;
  static constexpr uint32_t kGroupPropCommand = 7849;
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
  // Where a click on a sheet row acts, by its x: below the visibility zone
  // nothing, then the visibility, preserve-transparency and link zones,
  // from the plate's zone on the name plate.
  static constexpr int32_t kVisibleZone = 39;
  static constexpr int32_t kKeepAlphaZone = 79;
  static constexpr int32_t kLinkZone = 89;
  static constexpr int32_t kPlateZone = 99;
  // A click on a group row at most this far right selects it whatever it
  // holds.
  static constexpr int32_t kGroupSelectZone = 100;
  // The rename field's left edge in sheet and in group rows; it runs this
  // far past the canvas's right edge.
  static constexpr int32_t kSheetRenameX = 115;
  static constexpr int32_t kGroupRenameX = 55;
  static constexpr int32_t kRenameOverhang = 25;
  // The longest name the rename field stores, in bytes of the process
  // code page.
  static constexpr uint32_t kMaxNameLength = 80;
  // One step of the arrow keys and the scroll bar's arrows, in pixels.
  static constexpr int32_t kScrollStep = 8;
  // The pen of the drag frame and the drop line.
  static constexpr uint32_t kDragPenWidth = 4;

  enum Mode : uint8_t { sheetMode = 0, channelMode = 1, groupMode = 2 };
  static constexpr uint32_t kModes = 3;

  // The rows an edit-target byte shows.
  static Mode rowMode(uint8_t editTarget) { return editTarget < kModes ? Mode(editTarget) : sheetMode; }
  static int32_t rowBase(uint32_t row) { return kRowHeight * int32_t(row); }
  // The row of a canvas y, the division truncated towards zero.
  static int32_t rowAt(int32_t y) { return y / kRowHeight; }
  // The vertical view offset (from the top) after one step up or down
  // over a canvas `height` pixels high.
  static int32_t offsetAfterStepUp(int32_t offset) { return offset <= kScrollStep ? 0 : offset - kScrollStep; }
  static int32_t offsetAfterStepDown(int32_t offset, int32_t height) {
    return uint32_t(offset) < uint32_t(height - kScrollStep) ? offset + kScrollStep : height;
  }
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

  // The handlers' members.
  // The row canvas and the caption strip.
  bool paintWindow(IPaintEvent& event);
  bool mouseClicked(IMouseClickEvent& event);
  // Only during a second-button drag, while the row canvas holds the
  // pointer.
  bool mouseMoved(IMouseEvent& event);
  // The rename field: Esc drops the name, the keypad's Enter stores it (the
  // main Enter key does neither), the arrows scroll the list.
  bool virtualKeyPress(IKeyboardEvent& event);
  // The scroll bar's arrows, one step each.
  bool lineUp(IScrollEvent& event);
  bool lineDown(IScrollEvent& event);
  bool makePopUpMenu(IMenuEvent& event);
  // The move buttons and the pop-up menus' commands.
  bool command(ICommandEvent& event);
  bool systemCommand(ICommandEvent& event);

  // Opens the rename field over the name of row `row` (sheet and group
  // mode) and gives it the focus.
  void beginRename(uint32_t row);
  // Closes the rename field; with `apply` a name of 1 to 80 bytes is
  // stored and the picture marked modified, without an undo step.
  void endRename(bool apply);
  bool isRenaming() const { return renaming_; }
  // Flips the sheet's visible flag, drawing its icon anew; the picture is
  // marked modified, without an undo step.
  void toggleVisible(Sheet* sheet, uint32_t row);
  // The drop line on the top edge of row `row` (-1: the canvas's bottom
  // edge), the one drawn before removed; none where the dragged sheet would
  // not move.
  void moveDropLine(int32_t row);
  // Draws the drag frame around the row, or removes it.
  void toggleDragFrame(int32_t row);
  // The commands on the item under the pointer when the pop-up menu
  // opened: the two property dialogs, and the channel deleted or made the
  // selection.
  void openSheetProp();
  void openGroupProp();
  void deleteChannel();
  void channelToSelection();

  ICanvas& captionStrip() { return caption_; }
  IPushButton& upButton() { return up_; }
  IPushButton& downButton() { return down_; }
  IViewPort& viewPort() { return viewPort_; }
  Window& rowCanvas() { return rows_; }
  IEntryField& renameField() { return renameField_; }
  IPopUpMenu& sheetMenu() { return sheetMenu_; }
  IPopUpMenu& channelMenu() { return channelMenu_; }
  IPopUpMenu& groupMenu() { return groupMenu_; }
  int32_t lineHeight() const { return lineHeight_; }
  // The row under the pointer when the pop-up menu last opened, and the
  // boundary the drop line lies on (-1: none).
  int32_t popUpRow() const { return popUpRow_; }
  int32_t dropLineRow() const { return dropLineRow_; }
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
  // The three icons of a sheet row in the states given.
  void drawVisibleIcon(IGraphicContext& context, uint32_t row, bool visible);
  void drawKeepAlphaIcon(IGraphicContext& context, uint32_t row, bool on);
  void drawLinkIcon(IGraphicContext& context, uint32_t row, bool on);
  void drawItemRow(IGraphicContext& context, uint32_t row, int32_t width);
  void drawNamePlate(IGraphicContext& context, const IString& text, const IPoint& at, bool highlight, int32_t width);
  void paintCaption(IPaintEvent& event);
  // The current item's thumbnail of the rows' mode, straight into the row
  // canvas.
  void redrawCurrentThumbnail();
  void observe(Picture* picture);
  bool captionClicked(const IMouseClickEvent& event);
  bool sheetRowClicked(const IMouseClickEvent& event);
  bool groupRowClicked(const IMouseClickEvent& event);
  bool sheetDragged(const IMouseClickEvent& event);
  // Draws the drop line on the boundary again, which removes it.
  void drawDropLine(IGraphicContext& context, int32_t boundary);
  // Removes the drag frame and the drop line where they are drawn.
  void eraseDragMarks();
  void scrollBy(bool up);
  // Through the main window, as every job of the program; at once without
  // one.
  template <class Job>
  void launch(Job* job);

  ICanvas caption_;
  IPushButton up_;
  IPushButton down_;
  IViewPort viewPort_;
  Window rows_;
  IEntryField renameField_;
  IPopUpMenu sheetMenu_;
  IPopUpMenu channelMenu_;
  IPopUpMenu groupMenu_;
  LoadedBitmap visibleBitmap_;
  LoadedBitmap currentPlateBitmap_;
  LoadedBitmap plateBitmap_;
  LoadedBitmap plateMiddleBitmap_;
  LoadedBitmap plateRightBitmap_;
  LoadedBitmap keepAlphaBitmap_;
  LoadedBitmap linkBitmap_;
  MouseHandler<SheetSel> mouseHandler_;
  PaintHandler<SheetSel> paintHandler_;
  SheetSelPopUpMenuHandler popUpHandler_;
  CommandHandler<SheetSel> commandHandler_;
  KeyboardHandler<SheetSel> keyboardHandler_;
  ScrollHandler<SheetSel> scrollHandler_;

  uint32_t sheetCount_ = 0;
  uint32_t channelCount_ = 0;
  uint32_t groupCount_ = 0;
  Picture* shownPicture_ = nullptr;
  // The second-button drag: the sheet and the row it started on, the
  // pointer's last position, whether the frame is drawn, the boundary of
  // the drop line (-1: none), and whether the pop-up menu was shown since
  // the press.
  Sheet* dragSheet_ = nullptr;
  int32_t dragRow_ = -1;
  IPoint pressPoint_;
  bool dragFrameShown_ = false;
  int32_t dropLineRow_ = -1;
  bool popUpShown_ = false;
  int32_t popUpRow_ = 0;
  // The menu asked for during a second-button press, and where: shown at
  // the release unless the press turned into a drag.
  IPopUpMenu* pendingMenu_ = nullptr;
  IPoint pendingMenuAt_;
  // The rename field's row and item, while it is open.
  bool renaming_ = false;
  int32_t renameRow_ = 0;
  SheetItem* renameItem_ = nullptr;
  // The main window font's line: its largest ascent and descent.
  int32_t lineHeight_ = 0;
};
