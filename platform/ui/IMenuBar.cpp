/*
 * Ties a QMenuBar to a frame through two links: the model holds the widget with its items, and
 * frame_->menuBar_ tells the frame which bar it has now. The work runs on the GUI thread, and a
 * change to the items or to the frame's link is followed by layoutChildren, so that the client's
 * area fits again.
 */
#include "platform/ui/IMenuBar.h"

#include <QMenuBar>

#include "platform/ui/GuiThread.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/MenuModel.h"

IMenuBar::IMenuBar(uint32_t menuId, IFrameWindow* frame, const IResourceLibrary* library) : frame_(frame) {
  runOnGuiThread([&] {
    auto* bar = new QMenuBar(frame->widget());
    // The bar stays inside the frame on every desktop.
    bar->setNativeMenuBar(false);
    model_ = std::make_shared<MenuModel>(frame, bar, library, false);
    model_->load(menuId);
    frame->menuBar_ = bar;
    bar->show();
    frame->layoutChildren();
  });
}

IMenuBar::~IMenuBar() {
  runOnGuiThread([&] {
    // The bar is the frame's child: while it lives, so does the frame.
    if (model_->top) {
      if (frame_->menuBar_ == model_->top.data()) {
        // The link goes before the layout, so the frame no longer counts the bar that is about to
        // be deleted.
        frame_->menuBar_ = nullptr;
        frame_->layoutChildren();
      }
      model_->top->deleteLater();
    }
    model_.reset();
  });
}

IMenuBar& IMenuBar::setMenu(uint32_t menuId) {
  runOnGuiThread([&] {
    checkGuiThread("IMenuBar::setMenu");
    model_->load(menuId);
    frame_->layoutChildren();
  });
  return *this;
}

IMenuBar& IMenuBar::show(bool show) {
  runOnGuiThread([&] {
    QWidget* bar = model_->top.data();
    if (!bar) return;
    bar->setVisible(show);
    frame_->menuBar_ = show ? bar : nullptr;
    frame_->layoutChildren();
  });
  return *this;
}

bool IMenuBar::isShowing() const {
  // Asks for the frame's link, not the widget's visibility: a bar in a frame that is itself hidden
  // still counts as showing.
  return callOnGuiThread([&] { return model_->top && frame_->menuBar_ == model_->top.data(); });
}

uint32_t IMenuBar::menuId() const {
  return callOnGuiThread([&] { return model_->root.id; });
}
