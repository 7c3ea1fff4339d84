#pragma once
// The program's drop-down list: the framework's combo box whose list a
// click of mouse button 1 on the control opens and the next such click
// closes, while the option "ComboCheck" of the application model is on
// (read at every click). With the option off it is the framework's combo
// box.
#include <cstdint>

#include "platform/ui/IComboBox.h"
#include "platform/ui/IHandler.h"

class ComboBox;

class ComboBoxMouseHandler : public IMouseHandler {
public:
  explicit ComboBoxMouseHandler(ComboBox* combo) : combo_(combo) {}

protected:
  // The click rule; always false, so the framework's own handling follows.
  bool mouseClicked(IMouseClickEvent& event) override;

private:
  ComboBox* combo_;
  // Whether the list showed when button 1 last went down: the framework's
  // own handling of a press may open it before the release is seen.
  bool listShowingAtPress_ = false;
};

class ComboBox : public IComboBox {
public:
  ComboBox(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
           const Style& style = defaultStyle);
  ~ComboBox() override;

private:
  friend class ComboBoxMouseHandler;
  ComboBoxMouseHandler mouseHandler_;
  // 1 when the handler's last toggle opened the list.
  uint32_t listOpened_ = 0;
};
