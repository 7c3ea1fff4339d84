// The program's start-up: from the start of what main runs to the main
// window shown (offscreen), through runProgram with the program's own main
// window run, then ended by the normal quit. The reference in the same
// run: creating the application object and showing one empty frame. The
// program starts from the build's program folder, with its filter and
// file-format plug-ins in place, once with the settings file an earlier
// start left and once with none (every default is written). Targets: the
// reference plus 300 ms with settings, plus 600 ms without; each row of the
// start-up shows its distance from the reference and its allowance.
//
// The application object is made once for a process and start-up fills
// tables that live as long as the process (the plug-ins), so every start
// runs in a child forked from this process, which makes no window itself;
// the child times itself and hands the seconds back through a pipe.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "BenchResources.h"
#include "app/MainWindow.h"
#include "app/ProgramEntry.h"
#include "imagestore/Vore.h"
#include "platform/base/ProgramArguments.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IApplication.h"
#include "platform/ui/IFrameWindow.h"

namespace {
using Steady = std::chrono::steady_clock;

// The runs' own folder: the current directory of the starts (their error
// log) and, below it, the settings folder of $XDG_CONFIG_HOME.
struct Workspace {
  Workspace() {
    char name[] = "/tmp/velmora-startup-XXXXXX";
    if (mkdtemp(name)) root = name;
  }
  ~Workspace() {
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }
  std::string config() const { return root + "/config"; }
  std::string settingsFolder() const { return config() + "/Velmora"; }

  std::string root;
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

// The child's clock: set where the start begins, read once the window shows.
Steady::time_point startedAt;
double shownAfter = -1;

// Once `shown` answers true, on the GUI thread: the seconds since the start,
// then the quit.
void stopWhenShown(std::function<bool()> shown) {
  postToGuiThread([shown] {
    if (!shown()) return stopWhenShown(shown);
    shownAfter = std::chrono::duration<double>(Steady::now() - startedAt).count();
    IApplication::quit(0);
  });
}

// The program file in the build's program folder, as main receives it.
char** programArguments() {
  static std::string program = (benchProgramFolder() + "/velmora").str();
  static char* arguments[] = {program.data(), nullptr};
  return arguments;
}

// Runs `measure` in a forked child and answers the seconds it measured, or
// a negative number when the child failed or ended otherwise than normally.
double inChild(double (*measure)()) {
  // Made here, so that every child shares this process's folder.
  const Workspace& space = workspace();
  if (space.root.empty()) return -1;
  int ends[2];
  if (pipe(ends) != 0) return -1;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    // A start that never shows its window ends as a failure.
    alarm(60);
    double seconds = -1;
    try {
      if (chdir(space.root.c_str()) == 0) {
        setenv("XDG_CONFIG_HOME", space.config().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        seconds = measure();
      }
    } catch (...) {
    }
    [[maybe_unused]] const ssize_t written = write(ends[1], &seconds, sizeof seconds);
    _exit(0);
  }
  close(ends[1]);
  double seconds = -1;
  if (pid < 0 || read(ends[0], &seconds, sizeof seconds) != ssize_t(sizeof seconds)) seconds = -1;
  close(ends[0]);
  int status = 0;
  if (pid > 0 && (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)) seconds = -1;
  return seconds;
}

// The program's main window run, with the stop posted first: the
// application it makes is made here a moment earlier (it is made once).
bool runMainWindowUntilShown(AppModel& model) {
  static int argumentCount = 1;
  IApplication::start(argumentCount, programArguments());
  stopWhenShown([] { return theMainWindow && theMainWindow->isVisible(); });
  return runMainWindow(model);
}

double startProgram() {
  setProgramFilePathForTesting(programArguments()[0]);
  startedAt = Steady::now();
  // Before main: the error log.
  openErrorLog();
  const int exitCode = runProgram(1, programArguments(), &runMainWindowUntilShown);
  closeErrorLog();
  return exitCode == 0 ? shownAfter : -1;
}

double showEmptyFrame() {
  startedAt = Steady::now();
  static int argumentCount = 1;
  IApplication::start(argumentCount, programArguments());
  IFrameWindow frame(IString("Velmora"), 1, nullptr);
  frame.show();
  stopWhenShown([&frame] { return frame.isVisible(); });
  serveUntil([] { return shownAfter >= 0; });
  return shownAfter;
}

// The reference's mean of this run, in seconds; negative until it ran.
double referenceSeconds = -1;

// Runs `measure` once a timed iteration; `prepare` before each, untimed.
double timeRuns(benchmark::State& state, double (*measure)(), const std::function<void()>& prepare) {
  double total = 0;
  for (auto _ : state) {
    prepare();
    const double seconds = inChild(measure);
    if (seconds < 0) {
      state.SkipWithError("the start failed");
      return -1;
    }
    state.SetIterationTime(seconds);
    total += seconds;
  }
  return total / double(state.iterations());
}

void BM_StartupReference(benchmark::State& state) {
  referenceSeconds = timeRuns(state, &showEmptyFrame, [] {});
}

void BM_Startup(benchmark::State& state) {
  const bool withSettings = state.range(0) != 0;
  const std::string settings = workspace().settingsFolder();
  std::error_code ignored;
  // A settings file as a first start writes it.
  if (withSettings && !std::filesystem::exists(settings) && inChild(&startProgram) < 0) {
    state.SkipWithError("the first start failed");
    return;
  }
  const double mean = timeRuns(state, &startProgram, [&] {
    if (!withSettings) std::filesystem::remove_all(settings, ignored);
  });
  if (mean < 0 || referenceSeconds < 0) return;
  state.counters["over_reference_ms"] = (mean - referenceSeconds) * 1000;
  state.counters["allowed_ms"] = withSettings ? 300 : 600;
}
}  // namespace

// A handful of starts each: one start takes a fraction of a second.
BENCHMARK(BM_StartupReference)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup)->ArgName("settings")->Arg(1)->Arg(0)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
