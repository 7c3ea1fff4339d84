#pragma once
// A pop-up (context) menu from a menu resource. Its commands and menu
// events go to the owner; positions are in the parent's lower-left
// coordinates (the owner's when there is no parent).
#include "platform/base/IPoint.h"
#include "platform/ui/IMenu.h"

class IPopUpMenu : public IMenu {
public:
  IPopUpMenu(uint32_t menuId, IWindow* owner, IWindow* parent = nullptr, const IResourceLibrary* library = nullptr);
  ~IPopUpMenu() override;
  uint32_t id() const;

  // Shows the menu with its top-left corner at `at` and returns at once;
  // its owner's menu handlers get menuShowing first.
  IPopUpMenu& show(const IPoint& at);
  // Shows the menu just below `button`, left edges aligned.
  IPopUpMenu& showBelow(const IWindow& button);
  bool isShowing() const;
  IPopUpMenu& hide();
  // The menu deletes itself after it closes.
  IPopUpMenu& setAutoDeleteObject(bool autoDelete = true);

private:
  IWindow* parent_;
};
