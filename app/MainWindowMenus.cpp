// The menu bar following the active picture, its run-time items, the
// Sheet submenu by the layer-list row and the item states set before a
// submenu shows.
#include <string>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "app/MenuTerms.h"
#include "imagestore/PathSheet.h"
#include "imagestore/Sheet.h"
#include "picture/FilterPlugIn.h"
#include "picture/Picture.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/system/DosFind.h"

// Brings the layer list, tool bar and menu bar in line with the picture. With a picture the bar is
// chosen by its current sheet in setMenuBarForSheet; null, meaning no picture, brings back the bar
// kMenuBarId.
void MainWindow::switchPicture(Picture* picture) {
  if (layerList_) {
    layerList_->setPicture(picture);
    if (picture) layerList_->drawSheetRow(picture->currentSheet(), true);
  }
  if (picture) {
    if (toolBar_) toolBar_->updateForPicture(picture);
    setMenuBarForSheet(picture);
    return;
  }
  // The bar is rebuilt only on a real change. appendHistoryItems adds without deleting, so it must
  // run just after setMenu or, as in addHistory, after the old items are deleted; otherwise the
  // recent files would be added a second time.
  if (currentMenuBar_ != kMenuBarId) {
    menuBar_.setMenu(kMenuBarId);
    enableScannerSubmenu();
    appendHistoryItems();
    updateMenuItems();
  }
  currentMenuBar_ = kMenuBarId;
  if (toolBar_) toolBar_->updateForPicture(nullptr);
}

// Gives raster and path sheets their own bars. Without a current sheet, or with a sheet of another
// type, the present bar stays. Switching between two raster sheets returns early and leaves the
// run-time items as they are.
void MainWindow::setMenuBarForSheet(Picture* picture) {
  if (!picture) return;
  Sheet* sheet = picture->currentSheet();
  if (!sheet) return;
  const SheetType kind = sheet->getType();
  if (kind == kRasterSheet) {
    if (currentMenuBar_ == kRasterMenuBarId) return;
    menuBar_.setMenu(kRasterMenuBarId);
    const FilterTable& filters = filterTable();
    // An item's id carries the filter's index in the table: the third filter, index 2, gets
    // kFirstFilterItem + 2.
    for (std::size_t i = 0; i < filters.count(); ++i)
      menuBar_.addText(kFirstFilterItem + static_cast<uint32_t>(i), filters.at(i)->menuText(), kFilterSubmenu);
    appendHistoryItems();
    updateMenuItems();
    // Recorded last, once the bar has all its run-time items, because the test above takes a
    // matching id to mean that the bar is complete.
    currentMenuBar_ = kRasterMenuBarId;
  } else if (kind == kPathSheet) {
    if (currentMenuBar_ == kPathMenuBarId) return;
    menuBar_.setMenu(kPathMenuBarId);
    appendHistoryItems();
    updateMenuItems();
    currentMenuBar_ = kPathMenuBarId;
  }
}

// Rebuilds the window list. All kWindowItems ids are deleted first, so the call may be repeated at
// any time, and frames beyond that number get no item. Item i stands for frames_[i], which
// setWindowMenuStates relies on to check the active one.
void MainWindow::updateMenuItems() {
  for (uint32_t i = 0; i < kWindowItems; ++i) menuBar_.deleteItem(kFirstWindowItem + i);
  for (std::size_t i = 0; i < frames_.size() && i < kWindowItems; ++i) {
    ImageFrame* frame = frameAt(i);
    // The list ends at the first frame without a picture; skipping it instead would leave a gap in
    // the numbers shown.
    if (!frame || !frame->picture()) break;
    // frameNumber counts from 0 and the menu from 1: the second frame in the list, showing a
    // picture "a.bmp" with frame number 0, becomes "~2 a.bmp:1".
    const std::string text = std::string(frame->picture()->name()) + ":" + std::to_string(frame->frameNumber() + 1);
    menuBar_.addText(kFirstWindowItem + static_cast<uint32_t>(i), numberedItem(static_cast<uint32_t>(i + 1), text),
                     kWindowSubmenu);
  }
}

// The tilde marks the character after it as the item's mnemonic, here the first digit of the
// position. Both the recent files and the window list get their texts here.
IString MainWindow::numberedItem(uint32_t position, const std::string& text) {
  std::string item(1, '~');
  item += std::to_string(position);
  item += ' ';
  item += text;
  return IString(item.c_str());
}

// Kinds 0 and 1 share one submenu, kind 2 has its own, and a higher kind changes nothing.
void MainWindow::setSheetSubmenu(unsigned char kind) {
  if (!activePicture()) return;
  uint32_t submenu = 0, text = 0;
  if (kind == 0 || kind == 1) {
    submenu = kSheetSubmenu;
    text = 12297;
  } else if (kind == 2) {
    submenu = kPathSheetSubmenu;
    text = 12298;
  } else {
    return;
  }
  // Both submenus hang under the same item, so kSheetSubmenu remains the id to address whichever
  // of them is in place.
  menuBar_.setSubmenu(kSheetSubmenu, submenu);
  menuBar_.setText(kSheetSubmenu, model_ ? model_->loadString(text) : userResourceLibrary().loadString(text));
}

void MainWindow::frameActivated(ImageFrame& frame) {
  // A frame without a picture passes null on, which brings the default bar back.
  switchPicture(frame.picture());
  // The preview follows the active picture.
  if (printPreviewShown_ && printPreview_) printPreview_->calcPageSize(frame.picture());
}

// Works on the menu bar itself, not on the submenu handed to menuShowing, and leaves every state
// alone when no image frame is active.
void MainWindow::setWindowMenuStates() {
  ImageFrame* active = activeImageFrame();
  if (!active) return;
  menuBar_.enableItem(7777).enableItem(7813);
  const uint32_t topmostText =
      (active->styleBits() & WS_TOPMOST) ? ImageFrame::kTopmostOnString : ImageFrame::kTopmostOffString;
  menuBar_.setText(ImageFrame::kTopmostItem,
                   model_ ? model_->loadString(topmostText) : userResourceLibrary().loadString(topmostText));
  menuBar_.enableItem(ImageFrame::kTopmostItem);
  // 7814 restore, 7815 minimise, 7816 maximise.
  if (active->maximized()) {
    // Maximised is tested first, so a frame reporting both states lands here; its minimise item is
    // then off, as it already is minimised.
    menuBar_.enableItem(7814).disableItem(7816).enableItem(7815, !active->minimized());
  } else if (active->minimized()) {
    menuBar_.enableItem(7814).disableItem(7816).disableItem(7815);
  } else {
    menuBar_.disableItem(7814).enableItem(7816).enableItem(7815);
  }
  for (std::size_t i = 0; i < frames_.size() && i < kWindowItems; ++i)
    if (frames_[i]->isActiveFrame()) menuBar_.checkItem(kFirstWindowItem + static_cast<uint32_t>(i));
  menuBar_.enableItem(7810, toolBarShown_).checkItem(kToolBarItem, toolBarShown_);
  const bool sidePane = sidePaneShown();
  menuBar_.enableItem(7811, sidePane).checkItem(kSidePaneItem, sidePane);
  menuBar_.enableItem(7779);
}

// ---------------------------------------------------------------- item states

namespace {
// The submenus whose items follow the picture.
constexpr uint32_t kEditSubmenu = 7200, kImageSubmenu = 7232, kSelectSubmenu = 7712, kPathSubmenu = 7744;
// The File items for a file of the picture, the scanner and the printers.
constexpr uint32_t kSaveItem = 7171, kSaveAsItem = 7172, kCloseItem = 7182, kReloadItem = 7186,
                   kScannerItem = 7173, kPageSetupItem = 7177, kPreviewItem = 7178, kPrintItem = 7179;
// Edit: undo, copy, cut the selection, paste, clear, cut.
constexpr uint32_t kUndoItem = 7201, kCopyItem = 7203, kCutSelectionItem = 7204, kPasteItem = 7205,
                   kClearItem = 7206, kCutItem = 7207;
// The Sheet items of sheet rows, and the two group items.
constexpr uint32_t kFirstSheetItem = 7681, kLastSheetItem = 7689, kNewGroupItem = 7690, kDeleteGroupItem = 7691;
// The editing kinds of the layer list: a sheet, a channel, a group.
constexpr uint8_t kSheetTarget = 0, kChannelTarget = 1, kGroupTarget = 2;

// Both ends are included: 7233 to 7245 sets thirteen items.
void enableRange(IMenu& menu, uint32_t first, uint32_t last, bool enable) {
  for (uint32_t id = first; id <= last; ++id) menu.enableItem(id, enable);
}

// The Image items: the adjustments and transforms, the filters and flips.
// The custom filter 7253 is a sheet job like its neighbours and follows them,
// so that no Image item stays on while a transform is pending.
void setImageStates(IMenu& menu, const MenuTerms& terms, bool withFilters) {
  const bool enable = !terms.maskEdit && !terms.transformPending;
  enableRange(menu, 7233, 7245, enable);
  menu.enableItem(7253, enable);
  // Only the raster bar is given filter items, so on a path sheet the filter submenu is not
  // addressed.
  if (withFilters) menu.enableItem(MainWindow::kFilterSubmenu, enable);
  enableRange(menu, 7255, 7257, enable);
}

// Each target touches only its own items and the others keep their state: a channel turns 7681 to
// 7689 off but leaves the two group items as they were.
void setSheetStates(IMenu& menu, const Picture& picture, const MenuTerms& terms) {
  switch (picture.editTarget()) {
    case kSheetTarget: enableRange(menu, kFirstSheetItem, kLastSheetItem, !terms.transformPending); break;
    case kChannelTarget: enableRange(menu, kFirstSheetItem, kLastSheetItem, false); break;
    case kGroupTarget: menu.enableItem(kNewGroupItem).enableItem(kDeleteGroupItem); break;
    default: break;
  }
}
}  // namespace

// Sets the item states just before a submenu shows, from the active picture and its current sheet.
// Without a sheet, or on one that is neither raster nor path, the items keep their states. The
// answer is true on every path.
bool MainWindow::menuShowing(IMenuEvent&, ISubmenu& submenu) {
  Picture* picture = activePicture();
  Sheet* sheet = picture ? picture->currentSheet() : nullptr;
  if (!sheet) return true;
  const SheetType kind = sheet->getType();
  if (kind != kRasterSheet && kind != kPathSheet) return true;
  const bool raster = kind == kRasterSheet;
  const MenuTerms terms = MenuTerms::of(*picture);
  // Null on a raster sheet, which makes selectedPath false there without a separate test.
  auto* pathSheet = dynamic_cast<PathSheet*>(sheet);
  const bool selectedPath = pathSheet && pathSheet->hasSelectedPath();

  switch (submenu.id()) {
    case kFileSubmenu:
      submenu.enableItem(kSaveItem).enableItem(kSaveAsItem).enableItem(kCloseItem);
      submenu.enableItem(kReloadItem, picture->hasFileName());
      submenu.enableItem(kScannerItem, twainLoaded());
      for (uint32_t id : {kPageSetupItem, kPreviewItem, kPrintItem}) submenu.enableItem(id, printerCount() > 0);
      break;
    case kEditSubmenu:
      submenu.enableItem(kClearItem, !terms.pathTool);
      submenu.enableItem(kUndoItem, picture->canUndo());
      if (raster) {
        // All four conditions must hold: a selection made while a transform is pending still
        // leaves cut and copy off.
        const bool selectionItems = terms.selection && !terms.pathTool && !terms.maskEdit && !terms.transformPending;
        for (uint32_t id : {kCutSelectionItem, kCopyItem, kCutItem}) submenu.enableItem(id, selectionItems);
      } else {
        // Cut keeps its state on a path sheet.
        const bool pathItems = selectedPath && terms.pathTool;
        submenu.enableItem(kCutSelectionItem, pathItems).enableItem(kCopyItem, pathItems);
      }
      // Paste asks for no selection and is the same on both sheet types.
      submenu.enableItem(kPasteItem, terms.clipboardFull && !terms.transformPending);
      break;
    case kImageSubmenu: setImageStates(submenu, terms, raster); break;
    case kSheetSubmenu: setSheetStates(submenu, *picture, terms); break;
    case kSelectSubmenu:
      if (!raster) break;
      if (!terms.maskEdit && !terms.transformPending) {
        submenu.enableItem(7713).enableItem(7718);
        // These five act with a selection only; 7713, 7718 and the channel submenu are on without
        // one.
        for (uint32_t id : {7714u, 7716u, 7717u, 7724u, 7723u}) submenu.enableItem(id, terms.selection);
        submenu.enableItem(ImageFrame::kChannelSubmenu);
      } else {
        submenu.disableItem(ImageFrame::kChannelSubmenu);
      }
      break;
    case kPathSubmenu:
      if (raster) break;
      // The nine items need the path tool as well as a selected path. The first three, 7746 to
      // 7748, are the ids convertPathPoints tells apart.
      enableRange(submenu, 7746, 7754, terms.pathTool && selectedPath);
      break;
    case kWindowSubmenu: setWindowMenuStates(); break;
    default: break;
  }
  return true;
}

// Returns the first record, in list order, whose queue name fits the file mask, or null for a null
// pattern or no match. The record still belongs to printers_, so the pointer must not be deleted
// or kept after the record is removed.
PrinterInfo* MainWindow::findPrinterInfo(const char* pattern) const {
  if (!pattern) return nullptr;
  for (const std::unique_ptr<PrinterInfo>& record : printers_)
    if (matchesFileMask(pattern, record->queueName)) return record.get();
  return nullptr;
}
