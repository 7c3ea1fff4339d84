/*
 * Checks the relay that passes a filter's calls on to functions registered by the host. Fake host
 * functions note their arguments in the shared `calls` and give answers that differ from one
 * another, so a call sent to the wrong function shows up. One test uses the relay linked into this
 * process; the others load a private copy and call it through looked-up entry points. In both,
 * initDll must register a table before calls reach a fake, and 1 is the relay's answer for
 * failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "platform/base/IDynamicLinkLibrary.h"
#include "platform/testing/TempDir.h"
#include "plugins/PlugInInterface.h"

namespace {

// What the fake host functions received, and what they answer.
struct Calls {
  // The pixel is kept as an address for comparison and is not read through. The count keeps rising
  // until a test resets the struct.
  int32_t x = 0, y = 0;
  const void* pixel = nullptr;
  int32_t argument = 0;
  int count = 0;
};
Calls calls;

int32_t fakeGetPixel(int32_t x, int32_t y, PixelRecord* pixel) {
  // The whole struct is replaced, so the old count is read and carried over here; the argument
  // goes back to 0.
  calls = {x, y, pixel, 0, calls.count + 1};
  return 11;
}
int32_t fakePutPixel(int32_t x, int32_t y, const PixelRecord* pixel) {
  calls = {x, y, pixel, 0, calls.count + 1};
  return 12;
}
int32_t fakeFirst() { return ++calls.count, 13; }
// Answers 0 so that a genuine zero can be told from the relay's failure answer of 1.
int32_t fakeNext() { return ++calls.count, 0; }
int32_t fakeReset() { return ++calls.count, 15; }
int32_t fakeProgress(int32_t percent) {
  calls.argument = percent;
  return ++calls.count, 16;
}
int32_t fakeEvent(int32_t event) {
  calls.argument = event;
  return ++calls.count, 17;
}
int32_t throwingEvent(int32_t) { throw std::runtime_error("host failed"); }

// The seven forwarders of one FXHOST instance.
struct Relay {
  PpInitDllFn initDll;
  HostCallbacks forwarders;

  // The answers of all seven, in the order of HostCallbacks.
  std::vector<int32_t> answers() const {
    PixelRecord pixel{};
    const HostCallbacks& f = forwarders;
    // A braced list is evaluated left to right, so the calls are made in the order of the answers.
    return {f.getPixel(1, 2, &pixel), f.putPixel(1, 2, &pixel), f.firstLinkedSheet(), f.nextLinkedSheet(),
            f.resetIndicator(),       f.progressIndicator(50),  f.notifyEvent(3)};
  }
};

Relay bind(const IDynamicLinkLibrary& library) {
  // Fn is deduced from the field being filled, so each entry point is looked up with the type the
  // field declares.
  auto bound = [&library]<class Fn>(Fn& function, const char* name) { function = library.entryPoint<Fn>(name); };
  Relay relay{};
  bound(relay.initDll, "initDll");
  HostCallbacks& f = relay.forwarders;
  bound(f.getPixel, "getPixel");
  bound(f.putPixel, "putPixel");
  bound(f.firstLinkedSheet, "firstLinkedSheet");
  bound(f.nextLinkedSheet, "nextLinkedSheet");
  bound(f.resetIndicator, "resetIndicator");
  bound(f.progressIndicator, "progressIndicator");
  bound(f.notifyEvent, "notifyEvent");
  return relay;
}

// A private copy of the relay, so that its table starts empty whatever this
// process registered with the linked one.
class FreshRelay : public ::testing::Test {
protected:
  FreshRelay() {
    std::filesystem::copy_file(FXHOST_PATH, dir.file("libFXHOST.so"));
    library = std::make_unique<IDynamicLinkLibrary>(dir.file("libFXHOST.so").c_str());
    relay = bind(*library);
  }
  // Members are destroyed in reverse order, so the library goes before the directory holding its
  // file. The pointers in `relay` are usable just as long as the library is loaded.
  TempDir dir;
  std::unique_ptr<IDynamicLinkLibrary> library;
  Relay relay{};
};

const HostCallbacks kFakes{fakeGetPixel, fakePutPixel, fakeFirst, fakeNext, fakeReset, fakeProgress, fakeEvent};

}  // namespace

TEST(FxHost, ForwardsArgumentsAndAnswersUnchanged) {
  {
    HostCallbacks temporary = kFakes;
    ASSERT_EQ(initDll(&temporary), 0);
    temporary = HostCallbacks{};  // the relay keeps its own copy
  }
  calls = {};
  PixelRecord pixel{};
  // A negative value and one above 16 bits show that coordinates are neither checked nor narrowed
  // on the way.
  EXPECT_EQ(getPixel(-4, 70000, &pixel), 11);
  EXPECT_EQ(calls.x, -4);
  EXPECT_EQ(calls.y, 70000);
  EXPECT_EQ(calls.pixel, &pixel);
  EXPECT_EQ(putPixel(5, -6, &pixel), 12);
  EXPECT_EQ(calls.x, 5);
  EXPECT_EQ(calls.y, -6);
  EXPECT_EQ(calls.pixel, &pixel);
  EXPECT_EQ(firstLinkedSheet(), 13);
  EXPECT_EQ(nextLinkedSheet(), 0);
  EXPECT_EQ(resetIndicator(), 15);
  // Above 100 on purpose: the relay does not clamp the percentage.
  EXPECT_EQ(progressIndicator(140), 16);
  EXPECT_EQ(calls.argument, 140);
  EXPECT_EQ(notifyEvent(-9), 17);
  EXPECT_EQ(calls.argument, -9);
  // Seven calls, seven arrivals: none is dropped or repeated.
  EXPECT_EQ(calls.count, 7);
}

TEST_F(FreshRelay, AnswersFailureUntilRegisteredAndForMissingFunctions) {
  EXPECT_EQ(relay.answers(), std::vector<int32_t>(7, 1));
  // A null table is refused with 1, and the relay stays unregistered.
  EXPECT_EQ(relay.initDll(nullptr), 1);
  EXPECT_EQ(relay.answers(), std::vector<int32_t>(7, 1));

  HostCallbacks some{};
  some.nextLinkedSheet = fakeNext;
  some.notifyEvent = fakeEvent;
  ASSERT_EQ(relay.initDll(&some), 0);
  // The two functions supplied give 0 and 17; the five null entries answer 1 instead of being
  // called.
  EXPECT_EQ(relay.answers(), (std::vector<int32_t>{1, 1, 1, 0, 1, 1, 17}));
}

TEST_F(FreshRelay, ExceptionFromAHostFunctionAnswersFailure) {
  HostCallbacks callbacks = kFakes;
  callbacks.notifyEvent = throwingEvent;
  ASSERT_EQ(relay.initDll(&callbacks), 0);
  // The exception stops at the relay and becomes 1, and the next call still reaches its function.
  EXPECT_EQ(relay.forwarders.notifyEvent(0), 1);
  EXPECT_EQ(relay.forwarders.resetIndicator(), 15);
}
