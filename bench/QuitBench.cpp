// The end of the program asked while it loads a picture of 16383 x 16383
// pixels (a GIF of a few bytes, through the file-format plug-in): from the
// quit to the end of what main runs, the quit coming the argument's
// milliseconds after the load began (0: before the plug-in decodes; later,
// during its decode or the rows the program takes from it). The load stops
// at its next slice of rows, inside the plug-in's decode too. The reference
// in the same run is the same quit with nothing loading, from the main
// window shown. Target: under 1 s over the reference.
//
// Every run is a program start in a child forked from this process, as in
// StartupBench; the child times itself and hands the seconds back through
// a pipe.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchResources.h"
#include "app/AppModel.h"
#include "app/MainWindow.h"
#include "app/ProgramEntry.h"
#include "imagestore/Vore.h"
#include "platform/base/ProgramArguments.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IApplication.h"
#include "tests/fileformats/HostileFiles.h"

namespace {
using Steady = std::chrono::steady_clock;

// The runs' folder: their current directory, settings and the picture.
struct Workspace {
  Workspace() {
    char name[] = "/tmp/velmora-quit-XXXXXX";
    if (!mkdtemp(name)) return;
    root = name;
    std::ofstream(picture(), std::ios::binary) << hostile::gif(16383, 16383);
  }
  ~Workspace() {
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }
  std::string picture() const { return root + "/huge.gif"; }

  std::string root;
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

Steady::time_point quitAt;

// Once `ready` answers true, on the GUI thread: the quit, and its time.
void quitWhen(std::function<bool()> ready) {
  postToGuiThread([ready] {
    if (!ready()) return quitWhen(ready);
    quitAt = Steady::now();
    IApplication::quit(0);
  });
}

bool loading = false;
std::chrono::milliseconds quitDelay{0};

// The main window run, with the quit posted first: `quitDelay` after the
// picture's load began, or once the window shows. A child runs it once.
bool runUntilQuit(AppModel& model) {
  static std::string program = (benchProgramFolder() + "/velmora").str();
  static char* arguments[] = {program.data(), nullptr};
  static int argumentCount = 1;
  IApplication::start(argumentCount, arguments);
  if (loading) {
    static Steady::time_point began;
    static bool appeared = false;
    quitWhen([&model] {
      if (!appeared && model.pictureCount() > 0) {
        appeared = true;
        began = Steady::now();
      }
      return appeared && Steady::now() - began >= quitDelay;
    });
  } else {
    quitWhen([] { return theMainWindow && theMainWindow->isVisible(); });
  }
  return runMainWindow(model);
}

double runProgramUntilQuit() {
  static std::string program = (benchProgramFolder() + "/velmora").str();
  std::string picture = workspace().picture();
  char* argv[] = {program.data(), picture.data(), nullptr};
  setProgramFilePathForTesting(program.c_str());
  openErrorLog();
  const int exitCode = runProgram(loading ? 2 : 1, argv, &runUntilQuit);
  const double seconds = std::chrono::duration<double>(Steady::now() - quitAt).count();
  closeErrorLog();
  return exitCode == 0 ? seconds : -1;
}

// The seconds `loading` runs took in a forked child, negative on failure.
double inChild() {
  const Workspace& space = workspace();
  if (space.root.empty()) return -1;
  return benchInChild(space.root, space.root + "/config", 120, runProgramUntilQuit);
}

// Rounds of the reference and the quit during the load in turn; the
// counters give the median of the rounds' differences and their spread.
void BM_QuitDuringLoad(benchmark::State& state) {
  quitDelay = std::chrono::milliseconds(state.range(0));
  std::vector<double> differences;
  for (auto _ : state) {
    loading = false;
    const double reference = inChild();
    loading = true;
    const double during = inChild();
    if (reference < 0 || during < 0) {
      state.SkipWithError("a run failed");
      return;
    }
    state.SetIterationTime(during);
    differences.push_back(during - reference);
  }
  std::sort(differences.begin(), differences.end());
  state.counters["over_reference_ms_median"] = differences[differences.size() / 2] * 1000;
  state.counters["over_reference_ms_min"] = differences.front() * 1000;
  state.counters["over_reference_ms_max"] = differences.back() * 1000;
  state.counters["allowed_ms"] = 1000;
}
}  // namespace

BENCHMARK(BM_QuitDuringLoad)
    ->ArgName("after_ms")
    ->Arg(0)
    ->Arg(1000)
    ->Arg(5000)
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
