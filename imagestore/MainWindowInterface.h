#pragma once
// What the image store asks of the main window: the owner of message boxes,
// the program font, and ending the program. The main window implements it
// and installs itself at start-up; until then (and in tests) a default
// answers with no owner and no font, and ends the program through the
// application's quit request.
#include "platform/gfx/IFont.h"

class IWindow;

class MainWindowInterface {
public:
  virtual ~MainWindowInterface() = default;
  // The main frame, which owns every message box; null before it exists.
  virtual IWindow* messageBoxOwner() const = 0;
  // The program font the main window keeps; null while there is none.
  virtual const IFont* programFont() const = 0;
  // Ends the message loop; the program then exits with `exitCode`.
  virtual void quit(int exitCode) = 0;
};

// Never null.
MainWindowInterface* mainWindowInterface();
// Installs `window`, or the default for null.
void installMainWindowInterface(MainWindowInterface* window);
