#pragma once
// Runs a piece of a test in a child process of its own.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>

// Runs `body` in a child process and answers its exit status; `started`
// gets the child's id first. SIGTERM is held in the child until it unblocks it.
inline int inChild(const std::function<int()>& body, const std::function<void(pid_t)>& started = {}) {
  sigset_t held, before;
  sigemptyset(&held);
  sigaddset(&held, SIGTERM);
  sigprocmask(SIG_BLOCK, &held, &before);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    int status = 99;
    try {
      status = body();
    } catch (...) {
      status = 98;
    }
    _exit(status);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (pid > 0 && started) started(pid);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
