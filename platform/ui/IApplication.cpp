#include "platform/ui/IApplication.h"

#include <atomic>

#include <QCoreApplication>

#include "platform/ui/GuiThread.h"

namespace {
std::atomic<bool> quitRequested{false};
std::atomic<int> requestedExitCode{0};
}  // namespace

void IApplication::quit(int exitCode) {
  requestedExitCode.store(exitCode);
  quitRequested.store(true);
  postToGuiThread([exitCode] {
    if (QCoreApplication* app = QCoreApplication::instance()) app->exit(exitCode);
  });
}

bool IApplication::isQuitRequested() { return quitRequested.load(); }
int IApplication::exitCode() { return requestedExitCode.load(); }

void IApplication::clearQuitForTesting() {
  quitRequested.store(false);
  requestedExitCode.store(0);
}
