/*
 * Shows a QMenu filled from a menu resource at a point given in window coordinates. The model
 * holds the menu and its items; the methods here convert positions, show or hide it, and can
 * arrange for the object to delete itself through the model's afterHide hook.
 */
#include "platform/ui/IPopUpMenu.h"

#include <QMenu>
#include <QTimer>

#include "platform/ui/GuiThread.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MenuModel.h"

IPopUpMenu::IPopUpMenu(uint32_t menuId, IWindow* owner, IWindow* parent, const IResourceLibrary* library)
    : parent_(parent ? parent : owner) {
  runOnGuiThread([&] {
    model_ = std::make_shared<MenuModel>(owner, new QMenu(), library, false);
    model_->load(menuId);
  });
}

IPopUpMenu::~IPopUpMenu() {
  runOnGuiThread([&] {
    // Cleared before the hide below, which could otherwise start the self-deletion while the
    // object is already being destroyed.
    model_->afterHide = nullptr;
    if (model_->top) model_->top->hide();
    model_.reset();
  });
}

uint32_t IPopUpMenu::id() const {
  return callOnGuiThread([&] { return model_->root.id; });
}

IPopUpMenu& IPopUpMenu::show(const IPoint& at) {
  runOnGuiThread([&] {
    checkGuiThread("IPopUpMenu::show");
    model_->popUp(IWindow::mapPoint(at, parent_, nullptr));
  });
  return *this;
}

IPopUpMenu& IPopUpMenu::showBelow(const IWindow& button) {
  // The point (0, 0) is the button's lower-left corner, where the menu's top-left corner goes.
  runOnGuiThread([&] { model_->popUp(IWindow::mapPoint(IPoint(0, 0), &button, nullptr)); });
  return *this;
}

bool IPopUpMenu::isShowing() const {
  return callOnGuiThread([&] { return model_->top && model_->top->isVisible(); });
}

IPopUpMenu& IPopUpMenu::hide() {
  runOnGuiThread([&] {
    if (model_->top) model_->top->hide();
  });
  return *this;
}

IPopUpMenu& IPopUpMenu::setAutoDeleteObject(bool autoDelete) {
  runOnGuiThread([&] {
    if (!autoDelete) {
      model_->afterHide = nullptr;
      return;
    }
    // After the chosen item's command has been posted.
    model_->afterHide = [this] {
      // The delete waits for the event loop, so the menu's hide code has returned by then. The
      // object must come from new, and its pointer must not be used after the menu closes.
      QTimer::singleShot(0, [this] { delete this; });
    };
  });
  return *this;
}
