#include "platform/ui/IApplication.h"

#include <atomic>

#include <QApplication>

#include "platform/ui/GuiThread.h"

namespace {
std::atomic<bool> quitRequested{false};
std::atomic<int> requestedExitCode{0};
}  // namespace

void IApplication::start(int& argc, char** argv) {
  if (QCoreApplication::instance()) return;
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  // Kept for the whole process.
  new QApplication(argc, argv);
}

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
