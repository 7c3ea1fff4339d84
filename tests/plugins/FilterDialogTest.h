#pragma once
// Filter plug-ins driven through their dialogs as the program drives them:
// the module loaded as the program loads plug-ins, PpStartFilter on a job
// thread, and fake host functions behind the real relay holding a picture
// of one or more sheets.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/DosResource.h"
#include "platform/testing/UiTest.h"
#include "plugins/PlugInInterface.h"
#include "plugins/WinCalls.h"

class IFrameWindow;
class INumericSpinButton;
class IWindow;

// A picture of `sheets` sheets behind the relay, walked from the top one
// (the last) down. Written on the filter's job thread, read by the test:
// every field behind `lock`.
struct FakeHost {
  std::mutex lock;
  int32_t width = 3, height = 4, sheets = 1, current = 0;
  std::vector<std::vector<PixelRecord>> pixels;
  std::vector<int32_t> events, progress;
  std::vector<int32_t> puts;  // y x width + x of every putPixel, in order
  std::vector<int32_t> gets;  // and of every getPixel
  int32_t resets = 0, firsts = 0, reads = 0;
  // What nextLinkedSheet answers when it has made the next sheet current.
  int32_t moreAnswer = 1;

  // Every pixel (x, y) of sheet s gets fill(s, x, y): a record of kind 3
  // whose coverage is 255.
  using Fill = std::function<PixelRecord(int32_t s, int32_t x, int32_t y)>;
  void reset(int32_t w, int32_t h, int32_t sheetCount, const Fill& fill = {});
  std::vector<int32_t> eventsSent();
  PixelRecord at(int32_t sheet, int32_t x, int32_t y);
};
extern FakeHost host;

// A pixel record as getPixel fills one.
PixelRecord pixelOf(int32_t red, int32_t green, int32_t blue, int32_t alpha = 255);

// Red, green, blue and alpha of every pixel, row by row.
using Rgba = std::vector<uint8_t>;
// Random channels; with `holes` about a third of the pixels transparent.
Rgba randomPicture(int32_t width, int32_t height, bool holes, uint32_t seed);
// The host's sheets filled from the pixels of a picture `width` wide.
FakeHost::Fill fillFrom(const Rgba& pixels, int32_t width);
// The host's sheet as it is now.
Rgba sheetPixels(int32_t sheet);

// The filters' random generator on a thread that has not used it.
struct Draws {
  uint32_t state = 1;
  int32_t next() {
    state = state * 1103515245u + 12345u;
    return int32_t((state >> 16) & 32767u);
  }
};

// Delivers GUI events until `done` answers true.
void waitUntil(const std::function<bool()>& done);

// Public: the table cases act on the fixture.
class FilterDialogTest : public UiTest {
public:
  void SetUp() override;
  void TearDown() override;

  // Loads the plug-in (an absolute path), checks its version and registers
  // the fake host.
  void load(const std::string& path);
  // A filter of the program folder by its file name.
  void loadFilter(const char* name);
  template <class Fn>
  Fn entry(const char* name);
  // Opens the dialog on a job thread for the host's picture and waits
  // until it shows; `flags` as FilterStartInfo's, the linked-sheets flag
  // added for a picture of several sheets.
  void open(int32_t flags = 0);
  IWindow* control(uint32_t id);
  INumericSpinButton* spin(uint32_t id);
  void press(uint32_t id);
  // Clicks the check box or radio button.
  void toggle(uint32_t id);
  void waitForEvents(std::size_t count);
  // Waits until PpStartFilter has returned.
  void finish();
  // One run from a fresh opening: each spin button set, then OK.
  void runWith(const std::vector<std::pair<uint32_t, int32_t>>& spins, int32_t flags = 0);

  HMODULE module_ = 0;
  PpStartFilterFn start_ = nullptr;
  std::thread job_;
  std::atomic<bool> done_{false};
  uintptr_t jobThread_ = 0;
  IFrameWindow* frame_ = nullptr;
  HWND dialog_ = 0;
};

template <class Fn>
Fn FilterDialogTest::entry(const char* name) {
  PFN function = nullptr;
  EXPECT_EQ(DosQueryProcAddr(module_, 0, name, &function), 0u) << name;
  return reinterpret_cast<Fn>(function);
}
