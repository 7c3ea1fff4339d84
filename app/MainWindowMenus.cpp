// The menu bar following the active picture, its run-time items and the
// Sheet submenu by the layer-list row.
#include <string>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "imagestore/Sheet.h"
#include "picture/FilterPlugIn.h"
#include "picture/Picture.h"
#include "platform/base/IResourceLibrary.h"

void MainWindow::switchPicture(Picture* picture) {
  if (picture) {
    setMenuBarForSheet(picture);
    return;
  }
  if (currentMenuBar_ != kMenuBarId) {
    menuBar_.setMenu(kMenuBarId);
    appendHistoryItems();
    updateMenuItems();
  }
  currentMenuBar_ = kMenuBarId;
}

void MainWindow::setMenuBarForSheet(Picture* picture) {
  if (!picture) return;
  Sheet* sheet = picture->currentSheet();
  if (!sheet) return;
  const SheetType kind = sheet->getType();
  if (kind == kRasterSheet) {
    if (currentMenuBar_ == kRasterMenuBarId) return;
    menuBar_.setMenu(kRasterMenuBarId);
    const FilterTable& filters = filterTable();
    for (std::size_t i = 0; i < filters.count(); ++i)
      menuBar_.addText(kFirstFilterItem + static_cast<uint32_t>(i), filters.at(i)->menuText(), kFilterSubmenu);
    appendHistoryItems();
    updateMenuItems();
    currentMenuBar_ = kRasterMenuBarId;
  } else if (kind == kPathSheet) {
    if (currentMenuBar_ == kPathMenuBarId) return;
    menuBar_.setMenu(kPathMenuBarId);
    appendHistoryItems();
    updateMenuItems();
    currentMenuBar_ = kPathMenuBarId;
  }
}

void MainWindow::updateMenuItems() {
  for (uint32_t i = 0; i < kWindowItems; ++i) menuBar_.deleteItem(kFirstWindowItem + i);
  for (std::size_t i = 0; i < frames_.size() && i < kWindowItems; ++i) {
    ImageFrame* frame = frameAt(i);
    if (!frame || !frame->picture()) break;
    const std::string text = "~" + std::to_string(i + 1) + " " + frame->picture()->name() + ":" +
                             std::to_string(frame->frameNumber() + 1);
    menuBar_.addText(kFirstWindowItem + static_cast<uint32_t>(i), IString(text), kWindowSubmenu);
  }
}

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
  menuBar_.setSubmenu(kSheetSubmenu, submenu);
  menuBar_.setText(kSheetSubmenu, model_ ? model_->loadString(text) : userResourceLibrary().loadString(text));
}

void MainWindow::frameActivated(ImageFrame& frame) { switchPicture(frame.picture()); }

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
    menuBar_.enableItem(7814).disableItem(7816).enableItem(7815, !active->minimized());
  } else if (active->minimized()) {
    menuBar_.enableItem(7814).disableItem(7816).disableItem(7815);
  } else {
    menuBar_.disableItem(7814).enableItem(7816).enableItem(7815);
  }
  for (std::size_t i = 0; i < frames_.size() && i < kWindowItems; ++i)
    if (frames_[i]->isActiveFrame()) menuBar_.checkItem(kFirstWindowItem + static_cast<uint32_t>(i));
  menuBar_.enableItem(7810, toolBarShown_).checkItem(kToolBarItem, toolBarShown_);
  menuBar_.enableItem(7811, sidePaneShown_).checkItem(kSidePaneItem, sidePaneShown_);
  menuBar_.enableItem(7779);
}
