// The file dialog reading a folder of 10,000 files and 500 folders into its
// sorted, delivered list, by name and by date; the reference in the same
// run: a plain readdir and stat of the same folder. Target: at most four
// times the reference (the counter ratio, wall time; cpuRatio compares the
// processor time of all threads, which a busy machine does not stretch:
// the reader runs at idle priority). The counter maxBlockMs is the longest
// single step of the main thread's loop (one message on the wall clock, so
// a busy machine stretches it; one round of GUI events with painting in that
// thread's processor time); target: at most 50 ms. doneMs and sortMs say when the reader's reading-done and sort
// events reached the dialog.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/AppModel.h"
#include "filedialog/FileDialog.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/base/ProgramArguments.h"
#include "platform/ui/IApplication.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinMessage.h"

namespace {
constexpr int kFiles = 10000;
constexpr int kFolders = 500;

struct Fixture {
  Fixture() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char config[] = "/tmp/velmora-bench-XXXXXX";
    if (::mkdtemp(config)) ::setenv("XDG_CONFIG_HOME", config, 1);
    configFolder = config;
    char tree[] = "/tmp/velmora-folder-XXXXXX";
    if (::mkdtemp(tree)) folder = tree;
    for (int n = 0; n < kFolders; ++n) ::mkdir((folder + "/folder" + std::to_string(n)).c_str(), 0755);
    for (int n = 0; n < kFiles; ++n) std::ofstream(folder + "/picture" + std::to_string(n) + ".bmp") << n;
    setProgramFilePathForTesting((std::string(VELMORA_BIN_DIR) + "/velmora").c_str());
    static int argc = 1;
    static char name[] = "velmora-bench";
    static char* argv[] = {name, nullptr};
    IApplication::start(argc, argv);
    setUserResourceLibrary(IString(VELMORA_BIN_DIR) + "/lang/en_us/VLRes.dll");
    model = std::make_unique<AppModel>();
    FileDialogInfo info(nullptr);
    info.masks = "*.bmp";
    dialog = std::make_unique<FileDialog>(IWindow::desktopWindow(), nullptr, info);
    dialog->waitForReader();
    runMessages();
  }
  ~Fixture() {
    dialog.reset();
    model.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::remove_all(configFolder, ignored);
  }
  // Dispatches what is queued.
  static void runMessages() {
    QMSG message;
    while (WinPeekMsg(WinQueryAnchorBlock(), &message, 0, 0, 0, PM_REMOVE))
      WinDispatchMsg(WinQueryAnchorBlock(), &message);
  }

  std::string configFolder;
  std::string folder;
  std::unique_ptr<AppModel> model;
  std::unique_ptr<FileDialog> dialog;
};

double secondsOf(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

int64_t plainListing(const std::string& folder) {
  int64_t entries = 0;
  DIR* dir = ::opendir(folder.c_str());
  while (dirent* entry = ::readdir(dir)) {
    struct stat status;
    if (::stat((folder + "/" + entry->d_name).c_str(), &status) == 0) ++entries;
  }
  ::closedir(dir);
  return entries;
}

// Notes when the reader's closing events arrive (before the dialog acts
// on them).
class ClosingEvents : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.kind() != IEvent::userMessage) return false;
    if (event.eventId() == FileDialog::kReadingDone) doneAt = secondsOf(CLOCK_MONOTONIC);
    if (event.eventId() == FileDialog::kSortItems) sortAt = secondsOf(CLOCK_MONOTONIC);
    return false;
  }
  double doneAt = 0, sortAt = 0;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_PlainListing(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(plainListing(f.folder));
}
BENCHMARK(BM_PlainListing)->Unit(benchmark::kMillisecond);

// The reader thread alone: the folder read into pending records, none
// delivered.
void BM_ReaderAlone(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    f.dialog->showFolder(IString(f.folder), false);
    f.dialog->waitForReader();
    state.PauseTiming();
    f.dialog->stopReader();
    f.runMessages();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReaderAlone)->Unit(benchmark::kMillisecond);

// Argument: the sort key (1 by name, 7 by date), chosen before the folder
// is read, so that the reader's closing event sorts once. The main thread
// runs its loop as a modal dialog does, waiting while nothing is due.
void BM_DialogReadsAndSorts(benchmark::State& state) {
  Fixture& f = fixture();
  const auto key = static_cast<uint8_t>(state.range(0));
  ClosingEvents closing;
  closing.handleEventsFor(f.dialog.get());
  double longest = 0, plainWall = 0, plainCpu = 0, dialogWall = 0, dialogCpu = 0, untilDone = 0, untilSort = 0;
  for (auto _ : state) {
    state.PauseTiming();
    double wall = secondsOf(CLOCK_MONOTONIC), cpu = secondsOf(CLOCK_PROCESS_CPUTIME_ID);
    benchmark::DoNotOptimize(plainListing(f.folder));
    plainWall += secondsOf(CLOCK_MONOTONIC) - wall;
    plainCpu += secondsOf(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    closing.doneAt = closing.sortAt = 0;
    state.ResumeTiming();

    wall = secondsOf(CLOCK_MONOTONIC);
    cpu = secondsOf(CLOCK_PROCESS_CPUTIME_ID);
    // A step that dispatches a message is timed on the wall clock; one
    // that serves GUI events may wait for them, so it counts the thread's
    // processor time instead.
    bool serving = false;
    double stepWall = wall, stepCpu = 0;
    auto endStep = [&] {
      const double spent =
          serving ? secondsOf(CLOCK_THREAD_CPUTIME_ID) - stepCpu : secondsOf(CLOCK_MONOTONIC) - stepWall;
      longest = std::max(longest, spent * 1000);
      QMSG next;
      serving = !WinPeekMsg(WinQueryAnchorBlock(), &next, 0, 0, 0, PM_NOREMOVE);
      if (serving) stepCpu = secondsOf(CLOCK_THREAD_CPUTIME_ID);
      stepWall = secondsOf(CLOCK_MONOTONIC);
    };
    f.dialog->showFolder(IString(f.folder), false);
    f.dialog->sortItems(key);
    endStep();
    // The sort event is the reader's last; a delivery cut short by its
    // time slice posts the next itself.
    runMessagesUntil([&] {
      endStep();
      return closing.sortAt != 0 && f.dialog->pendingCount() == 0;
    });
    // The paint that the sort asked for.
    serving = false;
    stepWall = secondsOf(CLOCK_MONOTONIC);
    f.dialog->fileContainer().refreshNow();
    endStep();
    untilDone += closing.doneAt - wall;
    untilSort += closing.sortAt - wall;
    dialogWall += secondsOf(CLOCK_MONOTONIC) - wall;
    dialogCpu += secondsOf(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    state.PauseTiming();
    if (f.dialog->fileItems().size() != kFiles + kFolders) state.SkipWithError("not every entry was delivered");
    f.dialog->waitForReader();
    state.ResumeTiming();
  }
  closing.stopHandlingEventsFor(f.dialog.get());
  const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["maxBlockMs"] = longest;
  state.counters["ratio"] = plainWall > 0 ? dialogWall / plainWall : 0;
  state.counters["cpuRatio"] = plainCpu > 0 ? dialogCpu / plainCpu : 0;
  state.counters["doneMs"] = untilDone * 1000 / iterations;
  state.counters["sortMs"] = untilSort * 1000 / iterations;
}
BENCHMARK(BM_DialogReadsAndSorts)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
