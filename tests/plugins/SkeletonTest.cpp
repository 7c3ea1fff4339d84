// The filter plug-in skeleton, through the skeleton test filter loaded as
// the program loads plug-ins, with fake host functions behind the relay.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <elf.h>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FilterDialogTest.h"
#include "SkeletonFilter.h"
#include "platform/system/DosResource.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/WinDialog.h"
#include "plugins/PlugInInterface.h"
#include "plugins/skeleton/PlugInSkeleton.h"

namespace {

// Drives the skeleton through a loaded filter and compares two records of each run: the calls and
// pixels that host collected, and the report the filter kept itself. SetUp loads the plug-in and
// fetches its configure function and report; a dialog test then resets host, opens the dialog,
// presses buttons and calls finish before it reads the final results. Other tests call entry
// points directly, without a dialog. The last test needs no fixture: it compares the function
// names in the program's ELF symbol table with those parsed from a header.
class SkeletonTest : public FilterDialogTest {
public:
  void SetUp() override {
    FilterDialogTest::SetUp();
    load(VELMORA_TEST_PLUGINS "/skeleton_filter.so");
    configure_ = entry<SkeletonFilterConfigureFn>("SkeletonFilterConfigure");
    // The second call runs at once and yields the address of the filter's static report, so one
    // fetch serves the whole test and later runs show through it.
    report_ = entry<SkeletonFilterReportFn>("SkeletonFilterResults")();
  }

  // Opens the dialog of the filter run as asked.
  void open(bool bottomUp = false, bool failAllocations = false, bool buffered = false) {
    // Configuring clears the report, and the dialog's initialisation writes its handle and thread
    // there, so the opposite order would wipe them.
    configure_(bottomUp, failAllocations, buffered);
    FilterDialogTest::open();
  }
  INumericSpinButton* amount() { return spin(SKELETON_AMOUNT); }

  SkeletonFilterConfigureFn configure_ = nullptr;
  const SkeletonFilterReport* report_ = nullptr;
};

}  // namespace

TEST_F(SkeletonTest, EntryPointsAnswerByVersion) {
  auto check = entry<PpVersionCheckFn>("PpVersionCheck");
  auto info = entry<PpGetPlugInInfoFn>("PpGetPlugInInfo");
  // 7 is a marker: a refused host version must leave it alone, an accepted one must replace it
  // with 1. Host version 5 gets 1 as well, the plug-in's own interface version.
  int32_t version = 7;
  EXPECT_EQ(check(0, &version), 1);
  EXPECT_EQ(version, 7);
  for (int32_t host : {1, 5}) {
    version = 7;
    EXPECT_EQ(check(host, &version), 0);
    EXPECT_EQ(version, 1);
  }
  int32_t size = 0;
  EXPECT_EQ(info(1, nullptr, &size), 0);
  EXPECT_EQ(size, int32_t(sizeof(PlugInInfo)));
  PlugInInfo texts{};
  // Another marker: the size is written when the record pointer is null, and must stay 3 when a
  // record is filled.
  size = 3;
  EXPECT_EQ(info(1, &texts, &size), 0);
  EXPECT_EQ(size, 3);
  EXPECT_STREQ(texts.description, "Brighten filter");
  EXPECT_STREQ(texts.menuText, "Brighten");
  PlugInInfo untouched{};
  EXPECT_EQ(info(2, &untouched, &size), 1);
  EXPECT_EQ(untouched.name, nullptr);
}

TEST_F(SkeletonTest, EveryWayOutEndsWithOneCommitOrCancel) {
  // In the expected events 2 and 3 bracket a run, 0 is the commit and 1 the cancel. "Apply, a
  // change, OK" thus gives 2, 3 for the amount 10, 2, 3 again for 11, then 0, with two runs. Ways
  // out that never ran the filter leave a lone 1.
  struct Case {
    const char* name;
    std::function<void(SkeletonTest&)> act;
    std::vector<int32_t> events;
    int32_t runs;
  } const cases[] = {
      {"OK at once", [](SkeletonTest& t) { t.press(PP_ID_OK); }, {2, 3, 0}, 1},
      {"Apply twice without a change",
       [](SkeletonTest& t) {
         t.press(PP_ID_APPLY);
         // Waits until Apply's run has sent both its events, so that the second press meets values
         // that have already run.
         t.waitForEvents(2);
         t.press(PP_ID_APPLY);
         t.press(PP_ID_CANCEL);
       },
       {2, 3, 1},
       1},
      {"Apply, a change and back, OK",
       [](SkeletonTest& t) {
         t.press(PP_ID_APPLY);
         t.waitForEvents(2);
         t.amount()->spinTo(11);
         // The amount is back at 10 when OK comes, so no second run is due: the values are
         // compared, not whether a control was touched.
         t.amount()->spinTo(SKELETON_INITIAL_AMOUNT);
         t.press(PP_ID_OK);
       },
       {2, 3, 0},
       1},
      {"Apply, a change, OK",
       [](SkeletonTest& t) {
         t.press(PP_ID_APPLY);
         t.waitForEvents(2);
         t.amount()->spinTo(11);
         t.press(PP_ID_OK);
       },
       {2, 3, 2, 3, 0},
       2},
      {"Apply then Cancel",
       [](SkeletonTest& t) {
         t.press(PP_ID_APPLY);
         t.press(PP_ID_CANCEL);
       },
       {2, 3, 1},
       1},
      {"Cancel at once", [](SkeletonTest& t) { t.press(PP_ID_CANCEL); }, {1}, 0},
      {"Escape", [](SkeletonTest& t) { pressKey(*t.control(SKELETON_AMOUNT), IKeyboardEvent::esc); }, {1}, 0},
      {"the system menu's close", [](SkeletonTest& t) { t.frame_->sendSystemCommand(SC_CLOSE); }, {1}, 0},
      {"a command of no button", [](SkeletonTest& t) { WinPostMsg(t.dialog_, WM_COMMAND, 300, CMDSRC_OTHER); },
       {1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The events are compared as a whole list, so each case needs a host without the events of the
    // one before.
    host.reset(3, 4, 1);
    open();
    c.act(*this);
    finish();
    EXPECT_EQ(host.eventsSent(), c.events);
    EXPECT_EQ(report_->runs, c.runs);
    EXPECT_TRUE(runningDialogs().empty());
  }
}

// Both frames make the same relay calls: the one that computes a sheet
// before it writes it as well.
TEST_F(SkeletonTest, LinkedSheetsShareOneWorkingCopyAndProgressRestarts) {
  for (bool buffered : {false, true}) {
    SCOPED_TRACE(buffered ? "computed first" : "pixel by pixel");
    host.reset(3, 4, 3);
    open(false, false, buffered);
    press(PP_ID_OK);
    finish();
    // The working copy, and for the computed frame its output, the output's
    // written flags and the scratch: once for all sheets.
    EXPECT_EQ(report_->allocations, buffered ? 4 : 1);
    EXPECT_EQ(host.resets, 1);
    EXPECT_EQ(host.firsts, 1);
    // Each of the 12 pixels on each of the three sheets is read once, 36 reads in all, since the
    // filter takes its source from the working copy.
    EXPECT_EQ(host.reads, 3 * 3 * 4);
    // Four rows make steps of 25, and the count starts over on each sheet.
    EXPECT_EQ(host.progress, (std::vector<int32_t>{25, 50, 75, 100, 25, 50, 75, 100, 25, 50, 75, 100}));
    EXPECT_EQ(host.puts.size(), 3u * 3 * 4);
    for (const auto& sheet : host.pixels) {
      for (std::size_t i = 0; i < sheet.size(); ++i) {
        // With lighter set, the initial amount of 10 lifts green from 100 to 110 and blue from 200
        // to 210. Alpha keeps its 128 because the opaque box starts unchecked.
        EXPECT_EQ(sheet[i].red, int32_t(i) + SKELETON_INITIAL_AMOUNT);
        EXPECT_EQ(sheet[i].green, 110);
        EXPECT_EQ(sheet[i].blue, 210);
        EXPECT_EQ(sheet[i].alpha, 128);
      }
    }
  }
}

TEST_F(SkeletonTest, APictureOneRowHighReportsOneHundredOnceASheet) {
  for (bool buffered : {false, true})
    for (bool bottomUp : {false, true}) {
      SCOPED_TRACE(testing::Message() << (bottomUp ? "rising when changed, right to left" : "rising, left to right")
                                      << (buffered ? ", computed first" : ""));
      host.reset(3, 1, 2);
      open(bottomUp, false, buffered);
      press(PP_ID_OK);
      finish();
      // The single row is the whole sheet, so its one step is already 100; two sheets give two
      // entries, in the rising-when-changed variant too.
      EXPECT_EQ(host.progress, (std::vector<int32_t>{100, 100}));
      EXPECT_EQ(host.puts,
                bottomUp ? (std::vector<int32_t>{2, 1, 0, 2, 1, 0}) : (std::vector<int32_t>{0, 1, 2, 0, 1, 2}));
    }
}

TEST_F(SkeletonTest, ARunWithoutWorkingMemoryIsBracketedKeepsTheDialogOpenAndCommitsNothingNew) {
  for (bool buffered : {false, true}) {
    SCOPED_TRACE(buffered ? "computed first" : "pixel by pixel");
    host.reset(3, 4, 1);
    // Set up before the dialog opens, because the failing run puts up a message box that has to be
    // answered before the test can go on.
    MessageBoxResponder answers(1);
    open(false, true, buffered);
    press(PP_ID_OK);
    waitUntil([&] { return answers.count() == 1; });
    EXPECT_EQ(answers.seen()[0].text, IString("There is not enough memory to run the filter."));
    EXPECT_FALSE(done_.load());
    EXPECT_FALSE(runningDialogs().empty());
    EXPECT_EQ(host.eventsSent(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(host.resets, 1);
    EXPECT_EQ(host.firsts, 0) << "a run without memory calls nothing after the reset";
    // The values ran: the same ones run no more, and OK commits the picture
    // as event 2 left it.
    press(PP_ID_APPLY);
    press(PP_ID_OK);
    finish();
    EXPECT_EQ(host.eventsSent(), (std::vector<int32_t>{2, 3, 0}));
    // One failed run and one message after three presses show that neither Apply nor the second OK
    // tried the same values again.
    EXPECT_EQ(report_->failedRuns, 1);
    EXPECT_EQ(answers.count(), 1u);
  }
}

TEST_F(SkeletonTest, TheDialogIsCentredAndRunsOnTheJobThreadWhileTheMainThreadPaints) {
  open();
  const DialogUnitBase base = dialogUnitBase();
  const ISize screen = IWindow::desktopSize();
  const IRectangle frame = frame_->rect();
  EXPECT_EQ(frame.size(), dialogUnitsToPixels(base, 0, 0, 200, 100).size());
  // Positions count from the bottom left corner, and the halves are integer divisions, so an odd
  // remainder is dropped here as well.
  EXPECT_EQ(frame.bottomLeft(),
            IPoint((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2));
  EXPECT_EQ(control(SKELETON_AMOUNT)->rect(), dialogUnitsToPixels(base, 52, 76, 48, 12));
  EXPECT_EQ(control(PP_ID_APPLY)->rect(), dialogUnitsToPixels(base, 96, 6, 40, 14));
  grabToPng(*frame_, "skeleton-dialog");

  EXPECT_EQ(report_->dialogThread, jobThread_);
  EXPECT_NE(report_->dialogThread, uintptr_t(pthread_self()));

  // A window of the main thread paints while the dialog waits for input.
  struct Counter : IPaintHandler {
    std::atomic<int> paints{0};
    bool paintWindow(IPaintEvent&) override {
      ++paints;
      return false;
    }
  } counter;
  ICanvas canvas(1, nullptr, nullptr, IRectangle(0, 0, 40, 40));
  counter.handleEventsFor(&canvas);
  canvas.show();
  canvas.refresh();
  waitUntil([&] { return counter.paints.load() > 0; });
  counter.stopHandlingEventsFor(&canvas);

  amount()->spinTo(42);
  press(PP_ID_APPLY);
  // The run happens on the job thread; the parameters are read once both of its events have
  // arrived.
  waitForEvents(2);
  EXPECT_EQ(report_->lastParameters[0], 42);
  EXPECT_EQ(report_->lastParameters[2], 1);
  press(PP_ID_OK);
  finish();
  // OK adds just the commit, as Apply has already run the amount 42.
  EXPECT_EQ(host.eventsSent(), (std::vector<int32_t>{2, 3, 0}));
}

TEST_F(SkeletonTest, TheRandomGeneratorStartsAtOneOnEveryThread) {
  auto random = entry<SkeletonRandomFn>("SkeletonFilterRandom");
  // These are the values of the C standard's sample rand seeded with 1: 1 * 1103515245 + 12345 =
  // 1103527590, which divided by 65536 gives 16838.
  const std::vector<int32_t> expected{16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086};
  // The threads run one after the other, so a state shared between them would make the second
  // carry on after 4086 instead of starting again at 16838.
  for (int thread = 0; thread < 2; ++thread) {
    std::vector<int32_t> values;
    std::thread([&] {
      for (int i = 0; i < 10; ++i) values.push_back(random());
    }).join();
    EXPECT_EQ(values, expected);
  }
}

namespace {

// The functions the ELF file defines in its dynamic symbol table.
std::set<std::string> exportedFunctions(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  // A file that could not be opened also ends here, with an empty set, which then fails the
  // comparison with the header's calls.
  if (bytes.size() < sizeof(Elf64_Ehdr)) return names;
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes.data() + header->e_shoff);
  for (int i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM) continue;
    // For a symbol table, sh_link is the index of the section that holds its names.
    const Elf64_Shdr& strings = sections[sections[i].sh_link];
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(bytes.data() + sections[i].sh_offset);
    // The table has no count of its own; it follows from the sizes: 240 bytes at 24 an entry are
    // 10 symbols.
    for (std::size_t s = 0; s < sections[i].sh_size / sizeof(Elf64_Sym); ++s) {
      const Elf64_Sym& symbol = symbols[s];
      // Undefined symbols are the ones the program imports, and the type test leaves out exported
      // data.
      if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(symbol.st_info) != STT_FUNC) continue;
      // st_name is a byte offset into the string section, where the name ends with a zero byte.
      names.insert(bytes.data() + strings.sh_offset + symbol.st_name);
    }
  }
  return names;
}

// The functions WinCalls.h declares: lines that begin with a type and
// name a Win or Dos call before its opening parenthesis.
std::set<std::string> headerCalls() {
  std::ifstream header(WINDOW_CALLS_HEADER);
  std::set<std::string> calls;
  for (std::string line; std::getline(header, line);) {
    // Drops comments, preprocessor lines and indented continuation lines, none of which begin with
    // a letter.
    if (line.empty() || !std::isalpha(static_cast<unsigned char>(line[0]))) continue;
    const std::size_t open = line.find('(');
    if (open == std::string::npos) continue;
    // Walks back from the parenthesis over letters. In a line such as "HWND WinDlgBox(" it is at
    // 14, begin stops at 5, and the name is the nine letters between. A digit or underscore would
    // end the walk too.
    std::size_t begin = open;
    while (begin > 0 && std::isalpha(static_cast<unsigned char>(line[begin - 1]))) --begin;
    const std::string name = line.substr(begin, open - begin);
    // The name must follow a space or an asterisk, which admits pointer results; begin > 0 comes
    // first so that line[begin - 1] exists.
    if (begin > 0 && (name.rfind("Win", 0) == 0 || name.rfind("Dos", 0) == 0) && (line[begin - 1] == ' ' || line[begin - 1] == '*'))
      calls.insert(name);
  }
  return calls;
}

}  // namespace

TEST(WindowCallExports, TheProgramExportsExactlyTheHeadersCalls) {
  const std::set<std::string> calls = headerCalls();
  // Makes sure the parser found real declarations: two empty sets would otherwise compare equal
  // below.
  EXPECT_TRUE(calls.count("WinDlgBox") && calls.count("WinLoadString") && calls.count("WinSendMsg"));
  // A sanitized build also keeps its sanitizer settings visible to their
  // runtime; they are no window calls.
  std::set<std::string> exported = exportedFunctions(VELMORA_EXECUTABLE);
  std::erase_if(exported, [](const std::string& name) {
    return name.rfind("__", 0) == 0 && (name.ends_with("_default_suppressions") || name.ends_with("_default_options"));
  });
  // Equality works both ways: a declared call that is not exported fails, and so does an exported
  // function the header lacks.
  EXPECT_EQ(exported, calls);
}
