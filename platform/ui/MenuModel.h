#pragma once
// Inside the layer: the item tree behind an IMenu and its Qt menus. Every
// node's action sits in its parent's Qt menu (the top widget for the first
// level); a node with a submenu owns a QMenu for it.
//
// Threads: the GUI thread only; the IMenu calls hand over to it.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/base/IPoint.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/rc/ResourceTable.h"

class QAction;
class QMenu;
class QWidget;
class IWindow;

struct MenuNode {
  uint32_t id = 0;
  bool separator = false;
  QAction* action = nullptr;
  QMenu* submenu = nullptr;
  uint32_t cascadeDefault = 0;
  MenuNode* parent = nullptr;
  std::vector<std::unique_ptr<MenuNode>> items;
};

struct MenuModel : QObject, std::enable_shared_from_this<MenuModel> {
  // `top` is the QMenuBar or the QMenu of the first level; the model owns
  // it unless it has a Qt parent.
  MenuModel(IWindow* owner, QWidget* top, const IResourceLibrary* library, bool systemMenu);
  ~MenuModel() override;

  // The node of `id` at or below `from`; null when there is none.
  static MenuNode* find(MenuNode& from, uint32_t id);
  // The node an IMenu of scope `scopeId` works on.
  MenuNode* scope(uint32_t scopeId);
  // The Qt menu the items of `node` sit in.
  QWidget* container(MenuNode& node) const;

  void load(uint32_t menuId);
  void fill(MenuNode& parent, const std::vector<MenuItem>& items);
  MenuNode& append(MenuNode& parent, uint32_t id, const IString& text, bool separator);
  void clear(MenuNode& node);
  void remove(MenuNode& node);
  QMenu* makeSubmenu(MenuNode& node);
  // What choosing the item does: its command (a cascade's default).
  void choose(const MenuNode& node);
  void showing(MenuNode& node);
  // The item under the pointer, and the menu closing: the owner frame's
  // information area shows the item's text meanwhile.
  void hovered(const MenuNode& node);
  void closed();
  // Shows a pop-up model's menu with its top-left corner at the point.
  void popUp(const IPoint& desktopPoint);

  // Null once the owner has gone.
  IWindow* owner;
  QPointer<QWidget> top;
  const IResourceLibrary* library;
  bool systemMenu;
  MenuNode root;
  bool autoDelete = false;
  // Set by IPopUpMenu while it may delete itself.
  std::function<void()> afterHide;

protected:
  bool eventFilter(QObject* object, QEvent* event) override;
};

// Qt's text for a menu text: "~" marks the mnemonic, "&" stands as itself.
QString menuTextToQt(const IString& text);

// A window is going: its menus forget it, and an open pop-up menu of its
// closes.
void detachMenusOf(IWindow* owner);

#include "platform/ui/IMenu.h"

// The model and scope of a menu object, for the layer and its tests.
struct MenuAccess {
  static MenuModel& model(const IMenu& menu) { return *menu.model_; }
  static uint32_t scope(const IMenu& menu) { return menu.scope_; }
};
