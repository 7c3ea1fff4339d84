/*
 * Runs a filter the way the host program would, with the test acting as both user and host. The
 * filter's start function runs on a job thread while the test thread delivers GUI events, works
 * the controls and waits. The filter's pixel reads, writes and notices arrive in the fake host
 * functions, which record them in the global `host` under its lock. The order matters: load the
 * module, reset the host, open the dialog, press buttons, then finish, which joins the thread.
 */
#include "FilterDialogTest.h"

#include <pthread.h>

#include <chrono>
#include <random>

#include "platform/ui/IFrameWindow.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/WinDialog.h"
#include "plugins/skeleton/PlugInSkeleton.h"

FakeHost host;

void FakeHost::reset(int32_t w, int32_t h, int32_t sheetCount, const Fill& fill) {
  std::lock_guard<std::mutex> guard(lock);
  width = w;
  height = h;
  sheets = sheetCount;
  // The walk starts at the last sheet, just as after hostFirst, so a filter that never asks for
  // the first sheet works on the same one.
  current = sheetCount - 1;
  pixels.assign(std::size_t(sheetCount), std::vector<PixelRecord>(std::size_t(w * h)));
  for (int32_t s = 0; s < sheetCount; ++s)
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const int32_t i = y * w + x;
        // Without a fill, red is the pixel's own index, so a moved pixel can be traced: in a 3 x 4
        // picture (2, 1) holds 1 x 3 + 2 = 5. The index is not cut to 255.
        pixels[std::size_t(s)][std::size_t(i)] = fill ? fill(s, x, y) : PixelRecord{0, 3, 128, 255, i, 100, 200};
      }
  events.clear();
  progress.clear();
  puts.clear();
  gets.clear();
  resets = firsts = reads = 0;
  moreAnswer = 1;
}

std::vector<int32_t> FakeHost::eventsSent() {
  std::lock_guard<std::mutex> guard(lock);
  return events;
}

PixelRecord FakeHost::at(int32_t sheet, int32_t x, int32_t y) {
  std::lock_guard<std::mutex> guard(lock);
  return pixels[std::size_t(sheet)][std::size_t(y * width + x)];
}

PixelRecord pixelOf(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
  return PixelRecord{0, PP_PIXEL_FORMAT, alpha, 255, red, green, blue};
}

// A fixed seed makes the picture repeatable. The holes are drawn after all the channels, so one
// seed gives the same colours with and without them.
Rgba randomPicture(int32_t width, int32_t height, bool holes, uint32_t seed) {
  std::mt19937 random(seed);
  Rgba pixels(std::size_t(width * height * 4));
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(random());
  if (holes)
    for (std::size_t i = 3; i < pixels.size(); i += 4)
      if (random() % 3 == 0) pixels[i] = 0;
  return pixels;
}

// The fill holds a reference to the pixels, which must outlive it. It ignores the sheet number, so
// linked sheets start out alike.
FakeHost::Fill fillFrom(const Rgba& pixels, int32_t width) {
  return [&pixels, width](int32_t, int32_t x, int32_t y) {
    const uint8_t* p = &pixels[std::size_t((y * width + x) * 4)];
    return pixelOf(p[0], p[1], p[2], p[3]);
  };
}

Rgba sheetPixels(int32_t sheet) {
  Rgba pixels;
  for (int32_t y = 0; y < host.height; ++y)
    for (int32_t x = 0; x < host.width; ++x) {
      const PixelRecord p = host.at(sheet, x, y);
      pixels.insert(pixels.end(), {uint8_t(p.red), uint8_t(p.green), uint8_t(p.blue), uint8_t(p.alpha)});
    }
  return pixels;
}

namespace {

int32_t hostGetPixel(int32_t x, int32_t y, PixelRecord* pixel) {
  std::lock_guard<std::mutex> guard(host.lock);
  ++host.reads;
  host.gets.push_back(y * host.width + x);
  *pixel = host.pixels[std::size_t(host.current)][std::size_t(y * host.width + x)];
  return 0;
}
int32_t hostPutPixel(int32_t x, int32_t y, const PixelRecord* pixel) {
  std::lock_guard<std::mutex> guard(host.lock);
  host.puts.push_back(y * host.width + x);
  host.pixels[std::size_t(host.current)][std::size_t(y * host.width + x)] = *pixel;
  return 0;
}
int32_t hostFirst() {
  std::lock_guard<std::mutex> guard(host.lock);
  ++host.firsts;
  host.current = host.sheets - 1;
  return 1;
}
// With two sheets the first call moves from sheet 1 to sheet 0 and gives moreAnswer; the next
// finds sheet 0 current, gives 0 and moves nothing.
int32_t hostNext() {
  std::lock_guard<std::mutex> guard(host.lock);
  if (host.current == 0) return 0;
  --host.current;
  return host.moreAnswer;
}
int32_t hostReset() {
  std::lock_guard<std::mutex> guard(host.lock);
  ++host.resets;
  return 0;
}
int32_t hostProgress(int32_t percent) {
  std::lock_guard<std::mutex> guard(host.lock);
  host.progress.push_back(percent);
  return 0;
}
// The event is just noted. No pixels are restored, so a second run works on the result of the
// first.
int32_t hostEvent(int32_t event) {
  std::lock_guard<std::mutex> guard(host.lock);
  host.events.push_back(event);
  return 0;
}

}  // namespace

// There is no time limit, so the condition must be one that the job thread or a delivered event
// brings about.
void waitUntil(const std::function<bool()>& done) {
  while (!done()) {
    processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void FilterDialogTest::SetUp() {
  UiTest::SetUp();
  host.reset(3, 4, 1);
}

void FilterDialogTest::TearDown() {
  // The thread stays joinable until finish() has joined it, and destroying a joinable std::thread
  // terminates the process.
  if (job_.joinable()) {
    // A test that failed half-way still closes its dialog.
    for (HWND dialog : runningDialogs()) WinPostMsg(dialog, WM_COMMAND, DID_CANCEL, CMDSRC_OTHER);
    finish();
  }
  // Zero means that nothing was loaded or that the test has already freed the module. This comes
  // after the join because the job thread runs the module's code.
  if (module_) DosFreeModule(module_);
  UiTest::TearDown();
}

void FilterDialogTest::load(const std::string& path) {
  ASSERT_EQ(DosLoadModule(nullptr, 0, path.c_str(), &module_), 0u) << path;
  start_ = entry<PpStartFilterFn>("PpStartFilter");
  // The program checks the version first; the filters do their one-time
  // work there.
  int32_t version = 0;
  EXPECT_EQ(entry<PpVersionCheckFn>("PpVersionCheck")(PP_HOST_VERSION, &version), 0);
  // Positional, in the field order of HostCallbacks. The table can be a local because the relay
  // copies it.
  const HostCallbacks callbacks{hostGetPixel, hostPutPixel, hostFirst, hostNext, hostReset, hostProgress, hostEvent};
  initDll(&callbacks);
}

void FilterDialogTest::loadFilter(const char* name) { load(std::string(VELMORA_FILTER_DIR "/") + name); }

void FilterDialogTest::open(int32_t flags) {
  // Cleared before the thread starts: a true left from an earlier run would send finish() straight
  // into join() with no events delivered.
  done_ = false;
  // The thread captures this by value, since open() returns while the filter is still running.
  const FilterStartInfo info{host.width, host.height, flags | (host.sheets > 1 ? PP_FLAG_LINKED_SHEETS : 0), 0};
  job_ = std::thread([this, info] {
    jobThread_ = uintptr_t(pthread_self());
    start_(1, 0, module_, &info);
    done_ = true;
  });
  waitUntil([&] {
    const std::vector<HWND> open = runningDialogs();
    if (open.empty()) return false;
    frame_ = dialogFrame(open.back());
    return frame_ && frame_->isVisible();
  });
  dialog_ = frame_->handle().asUnsigned();
}

IWindow* FilterDialogTest::control(uint32_t id) {
  return IWindow::windowWithHandle(IWindowHandle(WinWindowFromID(dialog_, id)));
}

INumericSpinButton* FilterDialogTest::spin(uint32_t id) { return static_cast<INumericSpinButton*>(control(id)); }

void FilterDialogTest::press(uint32_t id) { static_cast<IPushButton*>(control(id))->click(); }

void FilterDialogTest::toggle(uint32_t id) { click(*control(id), IPoint(4, 4)); }

// The count runs from the last host.reset, so after a second Apply it must cover both runs.
void FilterDialogTest::waitForEvents(std::size_t count) {
  waitUntil([&] { return host.eventsSent().size() >= count; });
}

// The wait comes before join() because join() alone would stop event delivery while the dialog may
// still need it.
void FilterDialogTest::finish() {
  waitUntil([&] { return done_.load(); });
  job_.join();
}

// Spin buttons that are not listed keep the values the dialog opened with, so an empty list runs
// the defaults.
void FilterDialogTest::runWith(const std::vector<std::pair<uint32_t, int32_t>>& spins, int32_t flags) {
  open(flags);
  for (const auto& [id, value] : spins) spin(id)->spinTo(value);
  press(PP_ID_OK);
  finish();
}
