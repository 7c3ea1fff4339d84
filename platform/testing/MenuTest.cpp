/*
 * Looks up a menu item by its id and acts on the Qt action or submenu behind it, so a test can
 * choose, open, hover or inspect items without real pointer input. The Qt objects are touched
 * inside calls handed to the GUI thread, and an id that is not found makes the call do nothing or
 * answer false. A command that an item posts is not carried out by choosing it: the test has to
 * call dispatchPostedMessages afterwards. The picture functions paint the open menu over a grab of
 * the window, because a pop-up is a top-level window of its own and missing from that grab.
 */
#include "platform/testing/MenuTest.h"

#include <filesystem>

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>

#include "platform/testing/UiTest.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IPopUpMenu.h"
#include "platform/ui/MenuModel.h"
#include "platform/ui/WinMessage.h"
#include "platform/ui/WindowBridge.h"

namespace {
// The search starts at the node the menu's scope resolves to. The result is null both when that
// scope no longer resolves and when the id is not found, so callers test it before use.
MenuNode* nodeOf(IMenu& menu, uint32_t itemId) {
  MenuModel& model = MenuAccess::model(menu);
  MenuNode* from = model.scope(MenuAccess::scope(menu));
  return from ? MenuModel::find(*from, itemId) : nullptr;
}
}  // namespace

void chooseMenuItem(IMenu& menu, uint32_t itemId) {
  runOnGuiThread([&] {
    MenuNode* node = nodeOf(menu, itemId);
    if (!node) return;
    // A disabled item swallows the choice, and open menus stay open. Items with a submenu skip
    // this test.
    if (!node->submenu && !node->action->isEnabled()) return;
    // As a click does: the open menus close, then the item acts.
    MenuModel& model = MenuAccess::model(menu);
    // Goes outwards from the menu holding the item, so inner menus hide before outer ones. A menu
    // bar fails the cast to QMenu and stays visible.
    for (MenuNode* n = node->parent; n; n = n->parent)
      if (auto* open = qobject_cast<QMenu*>(model.container(*n)); open && open->isVisible()) open->hide();
    if (node->submenu) model.choose(*node);
    else node->action->trigger();
  });
}

void openSubmenu(IMenu& menu, uint32_t itemId) {
  runOnGuiThread([&] {
    MenuNode* node = nodeOf(menu, itemId);
    // popup() returns at once, where exec() would block the test until the menu closed.
    if (node && node->submenu) node->submenu->popup(QPoint(0, 0));
  });
  processEvents();
}

void hoverMenuItem(IMenu& menu, uint32_t itemId) {
  runOnGuiThread([&] {
    if (MenuNode* node = nodeOf(menu, itemId)) node->action->hover();
  });
}

bool isSubmenuShowing(IMenu& menu, uint32_t itemId) {
  return callOnGuiThread([&] {
    MenuNode* node = nodeOf(menu, itemId);
    return node && node->submenu && node->submenu->isVisible();
  });
}

void dispatchPostedMessages() {
  processEvents();
  // Runs until the queue is empty, so messages posted by a handler during the loop are dispatched
  // too.
  QMSG m;
  while (WinPeekMsg(WinQueryAnchorBlock(), &m, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(WinQueryAnchorBlock(), &m);
}

void pressChord(IWindow& window, char character, IKeyState keys) {
  Qt::KeyboardModifiers modifiers;
  if (keys.shift) modifiers |= Qt::ShiftModifier;
  if (keys.ctrl) modifiers |= Qt::ControlModifier;
  if (keys.alt) modifiers |= Qt::AltModifier;
  runOnGuiThread([&] { QTest::keyClick(window.widget(), character, modifiers); });
}

void requestPopUpMenu(IWindow& window, const IPoint& at) {
  runOnGuiThread([&] {
    QWidget* w = window.widget();
    if (!w) return;
    // Flips y from lower-left to Qt's top-left origin: in a widget 100 high, y 0 becomes row 99
    // and y 99 becomes row 0.
    QPoint local(at.x(), w->height() - 1 - at.y());
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, w->mapToGlobal(local));
    QCoreApplication::sendEvent(w, &event);
  });
}

IPoint popUpTopLeft(IPopUpMenu& menu) {
  return callOnGuiThread([&] {
    QWidget* top = MenuAccess::model(menu).top;
    QPoint p = top ? top->geometry().topLeft() : QPoint();
    return IPoint(p.x(), desktopHeight() - p.y());
  });
}

bool isDefaultItem(IMenu& menu, uint32_t itemId) {
  return callOnGuiThread([&] {
    MenuNode* node = nodeOf(menu, itemId);
    // The default action is a property of the QMenu that holds the item, hence the parent's
    // container. An item directly on a menu bar gives false.
    auto* container = node && node->parent ? qobject_cast<QMenu*>(MenuAccess::model(menu).container(*node->parent)) : nullptr;
    return container && container->defaultAction() == node->action;
  });
}

IString grabWithPopUpToPng(IWindow& window, IPopUpMenu& menu, const char* name) {
  std::filesystem::create_directories(VELMORA_TEST_OUTPUT);
  IString path = IString(VELMORA_TEST_OUTPUT) + "/" + name + ".png";
  runOnGuiThread([&] {
    processEvents();
    QWidget* w = window.widget();
    QWidget* popUp = MenuAccess::model(menu).top;
    if (!w) return;
    QImage image = w->grab().toImage();
    if (popUp && popUp->isVisible()) {
      QPainter painter(&image);
      // Both positions are on the desktop, so their difference is the place in the image: a window
      // at (100, 50) and a pop-up at (130, 90) give (30, 40).
      painter.drawPixmap(popUp->geometry().topLeft() - w->mapToGlobal(QPoint(0, 0)), popUp->grab());
    }
    image.save(QString::fromUtf8(path.c_str()), "PNG");
  });
  return path;
}

IString grabWithSubmenuToPng(IWindow& window, IMenu& menu, uint32_t itemId, const char* name) {
  std::filesystem::create_directories(VELMORA_TEST_OUTPUT);
  IString path = IString(VELMORA_TEST_OUTPUT) + "/" + name + ".png";
  // Where the submenu's top-left corner lies in the window.
  QPoint below;
  runOnGuiThread([&] {
    MenuNode* node = nodeOf(menu, itemId);
    QWidget* w = window.widget();
    if (!node || !node->submenu || !node->parent || !w) return;
    // Stays (0, 0) unless the item sits on a menu bar. The extra pixel is needed because
    // bottomLeft() is the last row inside the item: rows 0 to 19 put the submenu at 20.
    if (auto* bar = qobject_cast<QMenuBar*>(MenuAccess::model(menu).container(*node->parent)))
      below = bar->mapTo(w, bar->actionGeometry(node->action).bottomLeft() + QPoint(0, 1));
    node->submenu->popup(w->mapToGlobal(below));
  });
  processEvents();
  runOnGuiThread([&] {
    // Looked up again, since menu handlers have had a chance to run and change the menu since the
    // first pass.
    MenuNode* node = nodeOf(menu, itemId);
    QWidget* w = window.widget();
    if (!w) return;
    QImage image = w->grab().toImage();
    if (node && node->submenu && node->submenu->isVisible()) {
      QPainter painter(&image);
      painter.drawPixmap(below, node->submenu->grab());
      node->submenu->hide();
    }
    image.save(QString::fromUtf8(path.c_str()), "PNG");
  });
  processEvents();
  return path;
}
