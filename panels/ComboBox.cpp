/*
 * Makes clicks of button 1 alternate between opening and closing the drop-down list, the press
 * recording whether the list shows and the release acting on that record and on the owner's
 * listOpened_ flag.
 */
#include "panels/ComboBox.h"

#include "app/AppModel.h"

namespace {
// Without an application model the option keeps its default, on.
bool comboCheckOn() { return !theAppModel || theAppModel->comboCheck() != 0; }
}  // namespace

bool ComboBoxMouseHandler::mouseClicked(IMouseClickEvent& event) {
  guardHandler("ComboBoxMouseHandler::mouseClicked(IMouseClickEvent&)", false, [&] {
    if (!event.window() || !comboCheckOn() || event.window()->id() != combo_->id()) return false;
    if (event.mouseButton() != IMouseClickEvent::button1) return false;
    if (event.mouseAction() == IMouseClickEvent::down) {
      listShowingAtPress_ = combo_->isListShowing();
      return false;
    }
    if (event.mouseAction() != IMouseClickEvent::up) return false;
    // If the list vanished without a click here, listOpened_ is still 1 but the press finds no
    // list, so the release opens it again instead of hiding it.
    if (combo_->listOpened_ == 1 && listShowingAtPress_ && combo_->isListShowing()) {
      combo_->hideList();
      combo_->listOpened_ = 0;
    } else {
      combo_->showList();
      combo_->listOpened_ = 1;
    }
    return false;
  });
  return false;
}

ComboBox::ComboBox(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const Style& style)
    : IComboBox(id, parent, owner, rect, style), mouseHandler_(this) {
  mouseHandler_.handleEventsFor(this);
}

ComboBox::~ComboBox() { mouseHandler_.stopHandlingEventsFor(this); }
