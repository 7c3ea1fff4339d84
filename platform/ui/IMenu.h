#pragma once
// Menus: a tree of items loaded from a menu resource, changed by item id.
// IMenuBar, IPopUpMenu and ISystemMenu are the shown forms; ISubmenu is
// the part of a menu below one item (what a menu handler gets before the
// part is shown). Choosing an item posts its command (WM_COMMAND, or
// WM_SYSCOMMAND for a system menu) with menuSource to the owner.
//
// Threads: every call may be made on any thread; the menu is changed on
// the GUI thread while the caller waits (GuiThread.h).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/IString.h"

class IResourceLibrary;
class IWindow;
struct MenuModel;

class IMenu {
public:
  IMenu(const IMenu&) = delete;
  IMenu& operator=(const IMenu&) = delete;
  virtual ~IMenu();

  // The window that gets the menu's commands and menu events.
  IWindow* owner() const;

  // By item id, anywhere below this menu. An id the menu does not hold is
  // ignored (the queries answer false or an empty text).
  IMenu& enableItem(uint32_t itemId, bool enable = true);
  IMenu& disableItem(uint32_t itemId) { return enableItem(itemId, false); }
  bool isItemEnabled(uint32_t itemId) const;
  IMenu& checkItem(uint32_t itemId, bool check = true);
  IMenu& uncheckItem(uint32_t itemId) { return checkItem(itemId, false); }
  bool isItemChecked(uint32_t itemId) const;
  // A "~" in the text marks the following character as the mnemonic.
  IMenu& setText(uint32_t itemId, const IString& text);
  IString itemText(uint32_t itemId) const;
  bool containsItem(uint32_t itemId) const;
  // Appends an item to the submenu of item `intoSubmenuId` (0: this menu's
  // own level); nothing when there is no such submenu.
  IMenu& addText(uint32_t newItemId, const IString& text, uint32_t intoSubmenuId = 0);
  IMenu& addSeparator(uint32_t intoSubmenuId = 0);
  IMenu& deleteItem(uint32_t itemId);
  // Gives item `itemId` the items of menu resource `menuId` (of the
  // library the menu was loaded from) as its submenu, or a new empty
  // submenu; what it carried before goes.
  IMenu& setSubmenu(uint32_t itemId, uint32_t menuId);
  IMenu& addSubmenu(uint32_t itemId);
  // Choosing the item itself (not one of its submenu's) chooses `defaultId`
  // of its submenu, which is shown as the default.
  IMenu& setConditionalCascade(uint32_t itemId, uint32_t defaultId);
  uint32_t conditionalCascadeDefault(uint32_t itemId) const;
  // The ids of the items of the submenu of `submenuId` (0: this level) in
  // order; separators are 0.
  std::vector<uint32_t> itemIds(uint32_t submenuId = 0) const;

protected:
  IMenu() = default;
  IMenu(std::shared_ptr<MenuModel> model, uint32_t scopeId);

  std::shared_ptr<MenuModel> model_;
  // The item whose submenu this object is; 0 for the whole menu.
  uint32_t scope_ = 0;

  friend class ISubmenu;
  friend struct MenuModel;
  friend struct MenuAccess;
};

// The submenu of one item of a menu (for a pop-up menu shown as a whole:
// the pop-up menu, with its resource id).
class ISubmenu : public IMenu {
public:
  ISubmenu(const IMenu& menu, uint32_t itemId) : IMenu(menu.model_, itemId) {}
  uint32_t id() const { return scope_; }

private:
  friend struct MenuModel;
  ISubmenu(std::shared_ptr<MenuModel> model, uint32_t itemId) : IMenu(std::move(model), itemId) {}
};
