// The file dialog reading a folder of 10,000 files and 500 folders into its
// sorted, delivered list, by name and by date; the reference in the same
// run: a plain readdir and stat of the same folder. Target: at most four
// times the reference. The counter maxBlockMs is the longest single event
// of delivery or sorting on the main thread (target: at most 50 ms).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include "platform/ui/WinMessage.h"

namespace {
using Steady = std::chrono::steady_clock;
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
  // Dispatches what is queued; answers the longest dispatch.
  static double runMessages() {
    double longest = 0;
    QMSG message;
    while (WinPeekMsg(WinQueryAnchorBlock(), &message, 0, 0, 0, PM_REMOVE)) {
      const auto start = Steady::now();
      WinDispatchMsg(WinQueryAnchorBlock(), &message);
      longest = std::max(longest, std::chrono::duration<double, std::milli>(Steady::now() - start).count());
    }
    return longest;
  }

  std::string configFolder;
  std::string folder;
  std::unique_ptr<AppModel> model;
  std::unique_ptr<FileDialog> dialog;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_PlainListing(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    int64_t entries = 0;
    DIR* dir = ::opendir(f.folder.c_str());
    while (dirent* entry = ::readdir(dir)) {
      struct stat status;
      if (::stat((f.folder + "/" + entry->d_name).c_str(), &status) == 0) ++entries;
    }
    ::closedir(dir);
    benchmark::DoNotOptimize(entries);
  }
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

// Argument: the sort key (1 by name, 7 by date).
void BM_DialogReadsAndSorts(benchmark::State& state) {
  Fixture& f = fixture();
  const auto key = static_cast<uint8_t>(state.range(0));
  double longest = 0;
  for (auto _ : state) {
    f.dialog->showFolder(IString(f.folder), false);
    while (f.dialog->isReaderBusy() || f.dialog->pendingCount() != 0) longest = std::max(longest, f.runMessages());
    f.dialog->waitForReader();
    longest = std::max(longest, f.runMessages());
    const auto start = Steady::now();
    f.dialog->sortItems(key);
    longest = std::max(longest, std::chrono::duration<double, std::milli>(Steady::now() - start).count());
    if (f.dialog->fileItems().size() != kFiles + kFolders) state.SkipWithError("not every entry was delivered");
  }
  state.counters["maxBlockMs"] = longest;
}
BENCHMARK(BM_DialogReadsAndSorts)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
