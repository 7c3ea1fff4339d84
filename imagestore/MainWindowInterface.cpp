/*
 * Keeps one atomic pointer to the installed main window and answers with a static default while it
 * is null.
 */
#include "imagestore/MainWindowInterface.h"

#include <atomic>

#include "platform/ui/IApplication.h"

namespace {
class DefaultMainWindow : public MainWindowInterface {
public:
  IWindow* messageBoxOwner() const override { return nullptr; }
  const IFont* programFont() const override { return nullptr; }
  void quit(int exitCode) override { IApplication::quit(exitCode); }
};

DefaultMainWindow defaultMainWindow;
std::atomic<MainWindowInterface*> installed{nullptr};
}  // namespace

MainWindowInterface* mainWindowInterface() {
  // Loaded once, so the pointer tested is the one returned even if another thread installs in
  // between.
  MainWindowInterface* window = installed.load();
  return window ? window : &defaultMainWindow;
}

void installMainWindowInterface(MainWindowInterface* window) { installed.store(window); }
