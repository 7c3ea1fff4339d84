#include "platform/ui/IApplication.h"

#include <atomic>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include "platform/ui/GuiThread.h"

namespace {
std::atomic<bool> quitRequested{false};
std::atomic<int> requestedExitCode{0};
// The signal handler's only safe work: one byte into a pipe that the GUI
// thread watches.
int terminationPipe[2] = {-1, -1};

void onTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t written = write(terminationPipe[1], &byte, 1);
}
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
  // The exit that quit posted stays on in Qt when no loop ran to take it: every
  // later modal loop (a message box's, a dialog's) would end at once. A
  // short application loop takes the exit and clears it.
  runOnGuiThread([] {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->thread()->loopLevel() > 0) return;
    QCoreApplication::sendPostedEvents();
    QTimer::singleShot(0, app, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  });
}

void IApplication::quitOnTerminationSignals() {
  if (terminationPipe[0] >= 0 || !QCoreApplication::instance()) return;
  if (pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char byte;
    while (read(terminationPipe[0], &byte, 1) > 0) {
    }
    quit(0);
  });
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  sigset_t terminating;
  sigemptyset(&terminating);
  sigaddset(&terminating, SIGTERM);
  sigaddset(&terminating, SIGINT);
  pthread_sigmask(SIG_UNBLOCK, &terminating, nullptr);
}
