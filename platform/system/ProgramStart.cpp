/*
 * Starts programs with posix_spawn and reports their end to a window. WinStartApp prepares the
 * child's signals, descriptors and folder in a SpawnSetup, spawns, and hands the process id to a
 * detached thread running watchChild. That thread alone waits for the child, so a waitpid for it
 * elsewhere would take the status away and no notice would be posted.
 */
#include "platform/system/ProgramStart.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>
#include <vector>

#include "platform/ui/WinMessage.h"

extern char** environ;

namespace {

// Reaps the child and tells the window. The thread is detached: a program
// still running when this process ends is left to itself.
void watchChild(pid_t child, HWND notify) {
  int status = 0;
  pid_t reaped;
  do {
    reaped = ::waitpid(child, &status, 0);
  } while (reaped < 0 && errno == EINTR);
  if (reaped != child) return;
  // Exit code 3 gives 3; a program killed by signal 9 gives 128 + 9 = 137.
  const int32_t exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  if (notify)
    WinPostMsg(notify, WM_APPTERMINATENOTIFY, static_cast<MPARAM>(child),
               static_cast<MPARAM>(static_cast<uint32_t>(exitCode)));
}

// The spawn's attributes and file actions, freed on every way out.
struct SpawnSetup {
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  // True only when both objects were initialized. The destructor depends on it, and the
  // constructor itself undoes a half-finished setup.
  bool ready = false;

  SpawnSetup() {
    if (posix_spawnattr_init(&attributes) != 0) return;
    if (posix_spawn_file_actions_init(&actions) != 0) {
      posix_spawnattr_destroy(&attributes);
      return;
    }
    ready = true;
  }
  ~SpawnSetup() {
    if (!ready) return;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

}  // namespace

uint32_t WinStartApp(HWND notify, const char* program, const char* const* arguments, const char* folder,
                     int* error) {
  auto fail = [error](int code) -> uint32_t {
    if (error) *error = code;
    return 0;
  };
  // The path is used as given, without a search through PATH.
  if (!program || program[0] != '/') return fail(EINVAL);
  SpawnSetup setup;
  if (!setup.ready) return fail(ENOMEM);

  sigset_t none, defaults;
  // A new program inherits the signal mask and ignored signals, so both are reset for it. The
  // system does not let SIGKILL and SIGSTOP be changed, hence their removal from the set.
  sigemptyset(&none);
  sigfillset(&defaults);
  sigdelset(&defaults, SIGKILL);
  sigdelset(&defaults, SIGSTOP);
  int rc = posix_spawnattr_setsigmask(&setup.attributes, &none);
  if (rc == 0) rc = posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  if (rc == 0) rc = posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // The program gets none of the descriptors this process holds open.
  if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
  if (rc == 0 && folder && folder[0]) rc = posix_spawn_file_actions_addchdir_np(&setup.actions, folder);
  // The posix_spawn functions return their error code, so rc is passed on rather than errno.
  if (rc != 0) return fail(rc);

  // Holds borrowed pointers, with the program's path as argv[0]; the caller's strings must last
  // until posix_spawn returns.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program));
  for (const char* const* a = arguments; a && *a; ++a) argv.push_back(const_cast<char*>(*a));
  argv.push_back(nullptr);

  pid_t child = 0;
  rc = posix_spawn(&child, program, &setup.actions, &setup.attributes, argv.data(), environ);
  if (rc != 0) return fail(rc);
  // A short-lived program may end and have its notice posted before the caller has received the
  // id.
  std::thread(watchChild, child, notify).detach();
  return static_cast<uint32_t>(child);
}

bool isPlainFile(const char* path) {
  struct stat info;
  return path && ::lstat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool isExecutableFile(const char* path) {
  struct stat info;
  // The type test is needed because folders can pass the X_OK check as well.
  return path && ::stat(path, &info) == 0 && S_ISREG(info.st_mode) && ::access(path, X_OK) == 0;
}
