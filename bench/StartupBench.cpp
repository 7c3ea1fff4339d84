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
//
// The end and the rest, with a 640 x 480 BMP picture named on the command
// line, opened and unchanged, and the settings an earlier start left, in
// rounds that run the reference and the program in turn (the median, the
// lowest and the highest round are the counters):
// - BM_ExitAfterClose: from the close of the main window, as its close box
//   closes it, to the end of the process; the reference: one empty frame
//   hidden and its loop left. Target: the program under 500 ms.
// - BM_IdleWakeUps: the voluntary context switches of all the program's
//   threads (from /proc) a second, over 10 s with the main window shown;
//   the reference: one empty frame shown and the message loop waiting
//   without timers. Target: the program at most 15 a second.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BenchResources.h"
#include "app/AppModel.h"
#include "app/MainWindow.h"
#include "app/ProgramEntry.h"
#include "imagestore/Vore.h"
#include "platform/base/ProgramArguments.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IApplication.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/WinMessage.h"
#include "tests/imagestore/BmpBytes.h"

namespace {
using Steady = std::chrono::steady_clock;

// The runs' own folder: the current directory of the starts (their error
// log) and, below it, the settings folder of $XDG_CONFIG_HOME.
struct Workspace {
  Workspace() {
    char name[] = "/tmp/velmora-startup-XXXXXX";
    if (mkdtemp(name)) root = name;
  }
  // Children that end through exit leave it to this process.
  ~Workspace() {
    std::error_code ignored;
    if (!root.empty() && getpid() == owner) std::filesystem::remove_all(root, ignored);
  }
  std::string config() const { return root + "/config"; }
  std::string settingsFolder() const { return config() + "/Velmora"; }

  std::string root;
  pid_t owner = getpid();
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

// ---- The end and the rest of the program with a picture open.

// The picture of the command line, in the runs' folder.
constexpr const char* kPictureName = "picture.bmp";

void writePicture() {
  constexpr int32_t kWidth = 640, kHeight = 480;
  std::vector<uint8_t> values(std::size_t(kWidth) * kHeight);
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = uint8_t(k * 7 % 251);
  std::ofstream(workspace().root + "/" + kPictureName) << greyBmp(kWidth, kHeight, values).bytes();
}

char** programArgumentsWithPicture() {
  static std::string program = (benchProgramFolder() + "/velmora").str();
  static std::string picture = kPictureName;
  static char* arguments[] = {program.data(), picture.data(), nullptr};
  return arguments;
}

// A child forked from this process, in the runs' folder, offscreen, that
// tells this process through a pipe when it is where the measure starts;
// it ends through exit, as a program's main returns.
struct Child {
  pid_t pid = -1;
  int reading = -1;
};

int childWriting = -1;

Child forkChild(const std::function<int()>& body) {
  Child child;
  int ends[2];
  if (workspace().root.empty() || pipe(ends) != 0) return child;
  std::fflush(nullptr);
  child.pid = fork();
  if (child.pid == 0) {
    close(ends[0]);
    childWriting = ends[1];
    alarm(60);
    int status = 1;
    try {
      if (chdir(workspace().root.c_str()) == 0) {
        setenv("XDG_CONFIG_HOME", workspace().config().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        status = body();
      }
    } catch (...) {
    }
    std::exit(status);
  }
  close(ends[1]);
  child.reading = ends[0];
  return child;
}

// In the child: the moment the measure starts, as the steady clock's count.
void tellParent() {
  const int64_t now = Steady::now().time_since_epoch().count();
  [[maybe_unused]] const ssize_t written = write(childWriting, &now, sizeof now);
}

// In this process: the child's moment, or nullopt when it ended before.
std::optional<Steady::time_point> awaitChild(const Child& child) {
  int64_t count = 0;
  if (child.reading < 0 || read(child.reading, &count, sizeof count) != ssize_t(sizeof count)) return std::nullopt;
  return Steady::time_point(Steady::duration(count));
}

// Waits for the child's end: true when it ended normally with 0.
bool reap(Child& child) {
  if (child.reading >= 0) close(child.reading);
  child.reading = -1;
  int status = 0;
  const bool ended = child.pid > 0 && waitpid(child.pid, &status, 0) == child.pid;
  return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Once the main window is shown and its picture loaded, on the GUI thread.
void whenPictureShown(std::function<void()> then) {
  postToGuiThread([then] {
    if (!theMainWindow || !theMainWindow->isVisible() ||
        theMainWindow->statusText() != theAppModel->loadString(MainWindow::kLoadedString))
      return whenPictureShown(then);
    then();
  });
}

// The program with its picture; `shown` runs once the picture is on the
// screen.
int runProgramWithPicture(std::function<void()> shown) {
  static std::function<void()> onShown;
  onShown = std::move(shown);
  setProgramFilePathForTesting(programArgumentsWithPicture()[0]);
  openErrorLog();
  const int exitCode = runProgram(2, programArgumentsWithPicture(), [](AppModel& model) {
    static int argumentCount = 1;
    IApplication::start(argumentCount, programArgumentsWithPicture());
    whenPictureShown(onShown);
    return runMainWindow(model);
  });
  closeErrorLog();
  return exitCode;
}

// One empty frame shown, then `shown` on the GUI thread; the frame's run
// ends with the quit.
int runEmptyFrame(const std::function<void()>& shown) {
  static int argumentCount = 1;
  IApplication::start(argumentCount, programArguments());
  IApplication::quitOnTerminationSignals();
  IFrameWindow frame(IString("Velmora"), 1, nullptr);
  frame.show();
  postToGuiThread([&] { shown(); });
  QMSG message;
  while (WinGetMsg(WinQueryAnchorBlock(), &message, 0, 0, 0)) WinDispatchMsg(WinQueryAnchorBlock(), &message);
  frame.hide();
  return 0;
}

// Rounds of the reference and the program in turn: their values, and the
// counters of the medians, the ratio's median and spread.
struct Rounds {
  std::vector<double> reference, program;
  static double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  }
  void report(benchmark::State& state, const char* unit) const {
    if (program.empty()) return;
    std::vector<double> over, ratios;
    for (std::size_t k = 0; k < program.size(); ++k) {
      over.push_back(program[k] - reference[k]);
      // A reference of nothing (an idle loop that never wakes) has no ratio.
      if (reference[k] > 0) ratios.push_back(program[k] / reference[k]);
    }
    state.counters[std::string("program_") + unit] = median(program);
    state.counters[std::string("reference_") + unit] = median(reference);
    state.counters[std::string("program_lowest_") + unit] = *std::min_element(program.begin(), program.end());
    state.counters[std::string("program_highest_") + unit] = *std::max_element(program.begin(), program.end());
    state.counters[std::string("over_reference_") + unit] = median(over);
    if (ratios.size() != program.size()) return;
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_lowest"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_highest"] = *std::max_element(ratios.begin(), ratios.end());
  }
};

// The picture in place, and a start that leaves the settings file, so that
// the measured ends find nothing changed. The start-up rows may have left
// the settings already, never the picture.
bool settingsWritten() {
  writePicture();
  if (std::filesystem::exists(workspace().settingsFolder())) return true;
  Child first = forkChild([] { return runProgramWithPicture([] { IApplication::quit(0); }); });
  return reap(first);
}

// The milliseconds from the close to the child's end; negative on failure.
double exitAfterClose(const std::function<int()>& body) {
  Child child = forkChild(body);
  const std::optional<Steady::time_point> closedAt = awaitChild(child);
  const bool ended = reap(child);
  if (!closedAt || !ended) return -1;
  return std::chrono::duration<double, std::milli>(Steady::now() - *closedAt).count();
}

void BM_ExitAfterClose(benchmark::State& state) {
  if (!settingsWritten()) {
    state.SkipWithError("the first start failed");
    return;
  }
  Rounds rounds;
  for (auto _ : state) {
    const double reference = exitAfterClose([] {
      return runEmptyFrame([] {
        tellParent();
        IApplication::quit(0);
      });
    });
    const double program = exitAfterClose([] {
      return runProgramWithPicture([] {
        tellParent();
        // As the close box closes it.
        theMainWindow->sendSystemCommand(SC_CLOSE);
      });
    });
    if (reference < 0 || program < 0) {
      state.SkipWithError("a start failed");
      return;
    }
    state.SetIterationTime(program / 1000);
    rounds.reference.push_back(reference);
    rounds.program.push_back(program);
  }
  rounds.report(state, "ms");
  state.counters["allowed_ms"] = 500;
}

// The voluntary context switches of each thread of `pid`.
std::map<std::string, long> voluntarySwitches(pid_t pid) {
  std::map<std::string, long> switches;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* folder = opendir(tasks.c_str());
  if (!folder) return switches;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream status(tasks + "/" + entry->d_name + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) switches[entry->d_name] = std::stol(line.substr(24));
  }
  closedir(folder);
  return switches;
}

constexpr int kIdleSeconds = 10;

// The child's wake-ups a second over the idle time once it is ready, then
// its end by the end of the session; negative on failure. A thread that
// ends meanwhile counts up to its last reading.
double wakeUpsPerSecond(const std::function<int()>& body) {
  Child child = forkChild(body);
  if (!awaitChild(child)) {
    reap(child);
    return -1;
  }
  // What the start left to finish settles first.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const std::map<std::string, long> before = voluntarySwitches(child.pid);
  std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
  const std::map<std::string, long> after = voluntarySwitches(child.pid);
  kill(child.pid, SIGTERM);
  if (!reap(child)) return -1;
  long total = 0;
  for (const auto& [thread, count] : after) {
    const auto earlier = before.find(thread);
    total += count - (earlier == before.end() ? 0 : earlier->second);
  }
  return double(total) / kIdleSeconds;
}

void BM_IdleWakeUps(benchmark::State& state) {
  if (!settingsWritten()) {
    state.SkipWithError("the first start failed");
    return;
  }
  Rounds rounds;
  for (auto _ : state) {
    const double reference = wakeUpsPerSecond([] { return runEmptyFrame(&tellParent); });
    const double program = wakeUpsPerSecond([] { return runProgramWithPicture(&tellParent); });
    if (reference < 0 || program < 0) {
      state.SkipWithError("a start failed");
      return;
    }
    state.SetIterationTime(kIdleSeconds);
    rounds.reference.push_back(reference);
    rounds.program.push_back(program);
  }
  rounds.report(state, "per_s");
  state.counters["allowed_per_s"] = 15;
}
}  // namespace

// A handful of starts each: one start takes a fraction of a second.
BENCHMARK(BM_StartupReference)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup)->ArgName("settings")->Arg(1)->Arg(0)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
// Seven rounds each, the reference and the program in turn.
BENCHMARK(BM_ExitAfterClose)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleWakeUps)->UseManualTime()->Iterations(7)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
