/*
 * Fills a menu model with the standard system commands and makes itself the current system menu of
 * a frame. An entry without a text becomes a separator. The destructor withdraws the menu from the
 * frame, then hides and drops the model.
 */
#include "platform/ui/ISystemMenu.h"

#include <QMenu>

#include "platform/ui/GuiThread.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/MenuModel.h"

ISystemMenu::ISystemMenu(IFrameWindow* frame) {
  runOnGuiThread([&] {
    model_ = std::make_shared<MenuModel>(frame, new QMenu(), nullptr, true);
    static const struct {
      uint32_t id;
      const char* text;
    } items[] = {{SC_RESTORE, "~Restore"},   {SC_MOVE, "~Move"},       {SC_SIZE, "~Size"},
                 {SC_MINIMIZE, "Mi~nimize"}, {SC_MAXIMIZE, "Ma~ximize"}, {SC_HIDE, "~Hide"},
                 {0, nullptr},               {SC_CLOSE, "~Close"}};
    for (const auto& item : items) {
      model_->append(model_->root, item.id, IString(item.text ? item.text : ""), !item.text);
    }
    // The system menu button of a child frame shows the menu made last.
    frame_ = frame;
    frame->systemMenu_ = this;
  });
}

ISystemMenu::~ISystemMenu() {
  runOnGuiThread([&] {
    // The frame may have died first, so its address is looked up among living windows before it is
    // used. A menu made later stays registered.
    if (IWindow::windowWithHandle(IWindowHandle(reinterpret_cast<uintptr_t>(frame_))) && frame_->systemMenu_ == this) frame_->systemMenu_ = nullptr;
    if (model_->top) model_->top->hide();
    model_.reset();
  });
}

ISystemMenu& ISystemMenu::show(const IPoint& at) {
  runOnGuiThread([&] {
    model_->popUp(IWindow::mapPoint(at, owner(), nullptr));
  });
  return *this;
}
