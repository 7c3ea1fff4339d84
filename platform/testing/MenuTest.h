#pragma once
// Menu and accelerator tests: choosing items, opening submenus and
// pressing chords as the user would.
#include <cstdint>

#include "platform/ui/IEvent.h"

#include "platform/base/IPoint.h"
#include "platform/base/IString.h"

class IMenu;
class IPopUpMenu;
class IWindow;

// Chooses the item as a click on it does (a conditional cascade's item
// chooses its default).
void chooseMenuItem(IMenu& menu, uint32_t itemId);
// Opens the submenu of the item; its owner's menu handlers see it first.
void openSubmenu(IMenu& menu, uint32_t itemId);
bool isSubmenuShowing(IMenu& menu, uint32_t itemId);
// Puts the pointer on the item, as moving over it in an open menu does.
void hoverMenuItem(IMenu& menu, uint32_t itemId);
// Dispatches the messages waiting in the main thread's queue (the posted
// menu and accelerator commands), after Qt's pending events.
void dispatchPostedMessages();
// Presses and releases a character key with modifiers.
void pressChord(IWindow& window, char character, IKeyState keys);

// What the window system sends for a click of button 2 or the menu key at
// a window point.
void requestPopUpMenu(IWindow& window, const IPoint& at);
// The pop-up menu's top-left corner on the desktop (lower-left
// coordinates), and whether it is the bold default of its submenu.
IPoint popUpTopLeft(IPopUpMenu& menu);
bool isDefaultItem(IMenu& menu, uint32_t itemId);
// Writes `window` with the open pop-up menu drawn where it shows to
// `name`.png under the build's test output folder; returns the path.
IString grabWithPopUpToPng(IWindow& window, IPopUpMenu& menu, const char* name);
// Opens the submenu of a menu-bar item below the item, as a click on the
// bar does (the owner's menu handlers see it first), and writes `window`
// with the submenu drawn there to `name`.png; returns the path.
IString grabWithSubmenuToPng(IWindow& window, IMenu& menu, uint32_t itemId, const char* name);
