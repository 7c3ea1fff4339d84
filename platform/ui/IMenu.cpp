/*
 * Keeps a menu as a tree of MenuNode objects, each tied to a QAction and perhaps a QMenu, and lets
 * IMenu change it by item id. IMenu objects share one MenuModel and differ in their scope, the
 * node below which ids are searched. Loading a resource fills the tree through append, which also
 * wires the Qt signals; a chosen item goes through choose, which posts a command to the owner.
 * Before a level is shown, the owner gets a menu event carrying an ISubmenu for it. The owner
 * pointer is not owning, so detachMenusOf has to clear it when the window goes.
 */
#include "platform/ui/IMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include "platform/ui/GuiThread.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IInfoArea.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MenuModel.h"
#include "platform/ui/WinMessage.h"
#include "platform/ui/WindowBridge.h"

QString menuTextToQt(const IString& text) {
  QString qt = QString::fromUtf8(text.c_str());
  // Literal ampersands are doubled before "~" becomes "&"; the other way round the mnemonic mark
  // would be doubled too. "~Cut & Go" becomes "~Cut && Go", then "&Cut && Go".
  qt.replace(QLatin1Char('&'), QLatin1String("&&"));
  qt.replace(QLatin1Char('~'), QLatin1Char('&'));
  return qt;
}

// ---------------------------------------------------------------- model

namespace {
// Every model there is; GUI thread only.
std::vector<MenuModel*>& liveModels() {
  static std::vector<MenuModel*> models;
  return models;
}
}  // namespace

void detachMenusOf(IWindow* owner) {
  // Hiding a menu runs its handlers, which may make or end models.
  for (std::size_t i = 0; i < liveModels().size(); ++i) {
    MenuModel* model = liveModels()[i];
    if (model->owner != owner) continue;
    // Cleared before hiding, so that closed() and choose() find no owner while the hide runs. The
    // model is not touched after hide(), as a handler may have ended it.
    model->owner = nullptr;
    auto* menu = qobject_cast<QMenu*>(model->top.data());
    if (menu && !menu->parent() && menu->isVisible()) menu->hide();
  }
}

MenuModel::MenuModel(IWindow* owner, QWidget* top, const IResourceLibrary* library, bool systemMenu)
    : owner(owner), top(top), library(library), systemMenu(systemMenu) {
  liveModels().push_back(this);
  // Only a pop-up top has these signals to follow; for a menu bar the submenus report for
  // themselves (makeSubmenu).
  if (auto* menu = qobject_cast<QMenu*>(top)) {
    menu->installEventFilter(this);
    connect(menu, &QMenu::aboutToShow, this, [this] { showing(root); });
    connect(menu, &QMenu::aboutToHide, this, [this] {
      closed();
      if (afterHide) afterHide();
    });
  }
}

MenuModel::~MenuModel() {
  // Leaves the list first, so detachMenusOf cannot meet a half-destroyed model.
  std::erase(liveModels(), this);
  clear(root);
  // A top with a parent belongs to that parent and is left to it.
  if (top && !top->parent()) top->deleteLater();
}

void MenuModel::hovered(const MenuNode& node) {
  auto* frame = dynamic_cast<IFrameWindow*>(owner);
  if (frame && frame->infoArea() && node.action)
    frame->infoArea()->showMenuItem(node.id, node.action->isEnabled(), library);
}

void MenuModel::closed() {
  auto* frame = dynamic_cast<IFrameWindow*>(owner);
  if (frame && frame->infoArea()) frame->infoArea()->endMenuItem();
}

// Searches depth first and the node itself before its items, so with duplicate ids the first in
// menu order wins. Separators carry id 0 and are passed over.
MenuNode* MenuModel::find(MenuNode& from, uint32_t id) {
  if (from.id == id && !from.separator) return &from;
  for (auto& item : from.items)
    if (MenuNode* found = find(*item, id)) return found;
  return nullptr;
}

MenuNode* MenuModel::scope(uint32_t scopeId) {
  if (scopeId == 0) return &root;
  MenuNode* node = find(root, scopeId);
  // An item without a submenu is no scope, so calls on an ISubmenu of it change nothing. The root
  // qualifies under its resource id as well as under 0.
  return node && (node == &root || node->submenu) ? node : nullptr;
}

QWidget* MenuModel::container(MenuNode& node) const {
  if (&node == &root) return top.data();
  return node.submenu;
}

QMenu* MenuModel::makeSubmenu(MenuNode& node) {
  auto* menu = new QMenu(top.data());
  menu->installEventFilter(this);
  // The address stays good while the parent's vector grows, because the nodes are held by
  // unique_ptr; remove disconnects the signals before the node is freed.
  MenuNode* at = &node;
  connect(menu, &QMenu::aboutToShow, this, [this, at] { showing(*at); });
  connect(menu, &QMenu::aboutToHide, this, [this] { closed(); });
  node.submenu = menu;
  if (node.action) node.action->setMenu(menu);
  return menu;
}

MenuNode& MenuModel::append(MenuNode& parent, uint32_t id, const IString& text, bool separator) {
  auto node = std::make_unique<MenuNode>();
  // Separators get id 0 whatever was passed, which is what itemIds reports for them.
  node->id = separator ? 0 : id;
  node->separator = separator;
  node->parent = &parent;
  QWidget* into = container(parent);
  auto* action = new QAction(menuTextToQt(text), into);
  action->setSeparator(separator);
  if (!separator) {
    MenuNode* chosen = node.get();
    connect(action, &QAction::triggered, this, [this, chosen, action] {
      // Checks are the program's to set: a click does not toggle them.
      if (action->isCheckable()) action->setChecked(!action->isChecked());
      choose(*chosen);
    });
    connect(action, &QAction::hovered, this, [this, chosen] { hovered(*chosen); });
  }
  if (into) into->addAction(action);
  node->action = action;
  parent.items.push_back(std::move(node));
  return *parent.items.back();
}

void MenuModel::fill(MenuNode& parent, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    MenuNode& node = append(parent, static_cast<uint32_t>(item.id), IString(item.text), item.isSeparator());
    if (item.isSeparator()) continue;
    node.action->setEnabled(!item.isDisabled());
    // Only a checked item is checkable, so unchecked ones show no box.
    node.action->setCheckable(item.isChecked());
    node.action->setChecked(item.isChecked());
    if (item.hasSubmenu()) {
      // The submenu must exist before its items are filled in, because append adds their actions
      // to the parent's container.
      makeSubmenu(node);
      fill(node, item.items);
    }
  }
}

// Ends because each remove erases its node from this list; taking the last one first avoids
// shifting the others.
void MenuModel::clear(MenuNode& node) {
  while (!node.items.empty()) remove(*node.items.back());
}

// Takes a node with its whole subtree out of the tree. The node must have a parent; the root is
// only ever emptied with clear.
void MenuModel::remove(MenuNode& node) {
  clear(node);
  // Qt may still be delivering the event that led here to these objects.
  if (node.submenu) {
    // The widget outlives this call until deleteLater takes effect, so its signals are cut now;
    // they hold a pointer to the node about to be freed.
    node.submenu->disconnect(this);
    node.submenu->deleteLater();
  }
  if (node.action) {
    node.action->disconnect(this);
    if (QWidget* from = node.parent ? container(*node.parent) : nullptr) from->removeAction(node.action);
    node.action->deleteLater();
  }
  // The parent is read first because the erase frees the node; nothing may use it afterwards.
  MenuNode* parent = node.parent;
  std::erase_if(parent->items, [&](const std::unique_ptr<MenuNode>& n) { return n.get() == &node; });
}

void MenuModel::load(uint32_t menuId) {
  // Read before the old items are cleared, so that a load that throws leaves the menu as it was.
  MenuTemplate menu = library ? library->loadMenu(menuId) : userResourceLibrary().loadMenu(menuId);
  clear(root);
  root.id = menuId;
  fill(root, menu.items);
}

void MenuModel::choose(const MenuNode& node) {
  uint32_t id = node.id;
  if (node.submenu) {
    // An item that opens a submenu posts nothing by itself unless it has a cascade default. With
    // items 101 and 102 below item 100 and 102 as its default, choosing 100 posts 102.
    if (!node.cascadeDefault) return;
    id = node.cascadeDefault;
  }
  if (!owner) return;
  // Posted: the handler may replace the menu whose action is firing.
  bool system = systemMenu && id >= 0x8000;
  WinPostMsg(owner->handle().asUnsigned(), system ? WM_SYSCOMMAND : WM_COMMAND, id, CMDSRC_MENU);
}

void MenuModel::showing(MenuNode& node) {
  // The owner must still be a registered window before an event is sent to it.
  if (!owner || !IWindow::windowWithHandle(owner->handle())) return;
  // Shares ownership, so the model survives the dispatch even if the handler drops its menu. This
  // needs the model to be held by a shared_ptr already.
  ISubmenu submenu(shared_from_this(), node.id);
  IMenuEvent event(owner, IMenuEvent::showing, IPoint(), &submenu);
  owner->dispatch(event);
}

void MenuModel::popUp(const IPoint& desktopPoint) {
  auto* menu = qobject_cast<QMenu*>(top.data());
  // The desktop's lower-left point to Qt's top-left one.
  if (menu) menu->popup(QPoint(desktopPoint.x(), desktopHeight() - desktopPoint.y()));
}

bool MenuModel::eventFilter(QObject* object, QEvent* event) {
  // A conditional cascade chooses its default when the item itself is
  // clicked.
  auto* menu = qobject_cast<QMenu*>(object);
  if (!menu || event->type() != QEvent::MouseButtonRelease) return false;
  // Only a release over an item that opens a submenu matters here; anything else goes on to Qt.
  QAction* action = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
  if (!action || !action->menu()) return false;
  // Finds the node by its action, since the Qt event knows nothing of item ids.
  std::function<MenuNode*(MenuNode&)> byAction = [&](MenuNode& n) -> MenuNode* {
    if (n.action == action) return &n;
    for (auto& item : n.items)
      if (MenuNode* found = byAction(*item)) return found;
    return nullptr;
  };
  MenuNode* node = byAction(root);
  if (!node || !node->cascadeDefault) return false;
  // Submenus have the top as their parent widget, so the walk goes from the clicked menu to a
  // pop-up top and stops at the first widget that is no menu.
  for (QWidget* w = menu; w; w = w->parentWidget()) {
    if (auto* m = qobject_cast<QMenu*>(w)) m->hide();
    else break;
  }
  choose(*node);
  // The release is consumed, so Qt does not handle the same click again.
  return true;
}

// ---------------------------------------------------------------- menu

IMenu::IMenu(std::shared_ptr<MenuModel> model, uint32_t scopeId) : model_(std::move(model)), scope_(scopeId) {}

IMenu::~IMenu() {
  // The Qt side goes on the GUI thread.
  if (model_ && model_.use_count() == 1) runOnGuiThread([&] { model_.reset(); });
}

IWindow* IMenu::owner() const { return model_ ? model_->owner : nullptr; }

namespace {
// Runs `work` on the node of `itemId` below the menu's scope, on the GUI
// thread; nothing when there is no such node.
template <class F>
auto onItem(const std::shared_ptr<MenuModel>& model, uint32_t scope, uint32_t itemId, F&& work) {
  using R = decltype(work(std::declval<MenuNode&>()));
  return callOnGuiThread([&]() -> R {
    checkGuiThread("IMenu");
    MenuNode* from = model ? model->scope(scope) : nullptr;
    MenuNode* node = from ? MenuModel::find(*from, itemId) : nullptr;
    // The scope node is not an item of its own menu. A miss gives R(), which is false, an empty
    // text or 0 according to the query.
    if (!node || node == from) return R();
    return work(*node);
  });
}
}  // namespace

IMenu& IMenu::enableItem(uint32_t itemId, bool enable) {
  onItem(model_, scope_, itemId, [&](MenuNode& n) { n.action->setEnabled(enable); return 0; });
  return *this;
}

bool IMenu::isItemEnabled(uint32_t itemId) const {
  return onItem(model_, scope_, itemId, [](MenuNode& n) { return n.action->isEnabled(); });
}

IMenu& IMenu::checkItem(uint32_t itemId, bool check) {
  onItem(model_, scope_, itemId, [&](MenuNode& n) {
    // Keeps the rule of fill: an item is checkable just while it is checked.
    n.action->setCheckable(check);
    n.action->setChecked(check);
    return 0;
  });
  return *this;
}

bool IMenu::isItemChecked(uint32_t itemId) const {
  return onItem(model_, scope_, itemId, [](MenuNode& n) { return n.action->isChecked(); });
}

IMenu& IMenu::setText(uint32_t itemId, const IString& text) {
  onItem(model_, scope_, itemId, [&](MenuNode& n) { n.action->setText(menuTextToQt(text)); return 0; });
  return *this;
}

IString IMenu::itemText(uint32_t itemId) const {
  return onItem(model_, scope_, itemId, [](MenuNode& n) {
    QString qt = n.action->text();
    // Undoes menuTextToQt. The doubled ampersands are parked as character 1 first, or they would
    // turn into two tildes: "&Cut && Go" comes back as "~Cut & Go".
    qt.replace(QLatin1String("&&"), QString(QChar(0x1)));
    qt.replace(QLatin1Char('&'), QLatin1Char('~'));
    qt.replace(QChar(0x1), QLatin1Char('&'));
    return IString(qt.toStdString());
  });
}

bool IMenu::containsItem(uint32_t itemId) const {
  return onItem(model_, scope_, itemId, [](MenuNode&) { return true; });
}

IMenu& IMenu::addText(uint32_t newItemId, const IString& text, uint32_t intoSubmenuId) {
  runOnGuiThread([&] {
    checkGuiThread("IMenu::addText");
    MenuNode* from = model_ ? model_->scope(scope_) : nullptr;
    MenuNode* into = from && intoSubmenuId ? MenuModel::find(*from, intoSubmenuId) : from;
    // Only the root can take items without a submenu of its own; a plain item is refused here, as
    // its container would be null.
    if (!into || (into != &model_->root && !into->submenu)) return;
    model_->append(*into, newItemId, text, false);
  });
  return *this;
}

IMenu& IMenu::addSeparator(uint32_t intoSubmenuId) {
  runOnGuiThread([&] {
    MenuNode* from = model_ ? model_->scope(scope_) : nullptr;
    MenuNode* into = from && intoSubmenuId ? MenuModel::find(*from, intoSubmenuId) : from;
    if (!into || (into != &model_->root && !into->submenu)) return;
    // No id finds a separator again, so it goes only when the level holding it is cleared.
    model_->append(*into, 0, IString(), true);
  });
  return *this;
}

IMenu& IMenu::deleteItem(uint32_t itemId) {
  // The whole subtree goes, and `n` is dangling once remove returns.
  onItem(model_, scope_, itemId, [&](MenuNode& n) { model_->remove(n); return 0; });
  return *this;
}

IMenu& IMenu::setSubmenu(uint32_t itemId, uint32_t menuId) {
  onItem(model_, scope_, itemId, [&](MenuNode& n) {
    // Loaded before anything is cleared, so a missing resource that throws leaves the item's
    // present submenu alone.
    MenuTemplate menu = model_->library ? model_->library->loadMenu(menuId) : userResourceLibrary().loadMenu(menuId);
    model_->clear(n);
    if (!n.submenu) model_->makeSubmenu(n);
    // The old default named an item that has just been removed.
    n.cascadeDefault = 0;
    model_->fill(n, menu.items);
    return 0;
  });
  return *this;
}

IMenu& IMenu::addSubmenu(uint32_t itemId) {
  onItem(model_, scope_, itemId, [&](MenuNode& n) {
    model_->clear(n);
    // An existing QMenu is kept and reused empty. A plain item gains one here and from then on
    // opens it instead of posting its command.
    if (!n.submenu) model_->makeSubmenu(n);
    n.cascadeDefault = 0;
    return 0;
  });
  return *this;
}

IMenu& IMenu::setConditionalCascade(uint32_t itemId, uint32_t defaultId) {
  onItem(model_, scope_, itemId, [&](MenuNode& n) {
    // The search starts at the item itself, so its own id would be found; the next line refuses
    // that as well as an id outside the submenu.
    MenuNode* chosen = n.submenu ? MenuModel::find(n, defaultId) : nullptr;
    if (!chosen || chosen == &n) return 0;
    n.cascadeDefault = defaultId;
    n.submenu->setDefaultAction(chosen->action);
    return 0;
  });
  return *this;
}

uint32_t IMenu::conditionalCascadeDefault(uint32_t itemId) const {
  return onItem(model_, scope_, itemId, [](MenuNode& n) { return n.cascadeDefault; });
}

std::vector<uint32_t> IMenu::itemIds(uint32_t submenuId) const {
  return callOnGuiThread([&] {
    std::vector<uint32_t> ids;
    MenuNode* from = model_ ? model_->scope(scope_) : nullptr;
    MenuNode* of = from && submenuId ? MenuModel::find(*from, submenuId) : from;
    if (of) {
      // Lists this one level only; items further down need a call with their own submenu's id.
      for (auto& item : of->items) ids.push_back(item->id);
    }
    return ids;
  });
}
