/*
 * Drives the main window's scanner support through a library placed in a temporary program folder
 * and checks the calls it makes, the pictures that result and what the user is told. A test
 * installs the library first, builds the window, which loads it, and then opens FakeTwain on the
 * same module to script images and read the call log. Acquisition is asynchronous: a command or
 * acquire() starts it, a timer and posted messages carry it on, and a wrapped message hook ends
 * the loop. The last part, built on request, repeats this with the library over SANE and compares
 * pixels with a direct scan.
 */
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "app/TwainLibrary.h"
#include "imagestore/Sheet.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/system/DosResource.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IApplication.h"
#include "tests/app/FakeTwain.h"
#include "tests/app/ProgramFolder.h"
#include "tests/app/RecordingMainWindow.h"

namespace {

// Posted by the stand-in once no image is pending; ends the test's loop.
constexpr uint32_t kDone = 0x3F00;

// The stand-in's own calls, through a second reference to the module the
// window loaded.
class FakeTwain {
public:
  // The path must be the one the window loaded from, so that both references reach one module and
  // one set of recorded calls. The done message has to be set before a loop is run, since
  // runUntilDone ends on nothing else.
  explicit FakeTwain(const std::string& path) {
    EXPECT_EQ(DosLoadModule(nullptr, 0, path.c_str(), &module_), NO_ERROR);
    script = bind<FakeTwainScript* (*)()>("fakeTwainScript")();
    script->done = kDone;
  }
  // Gives back this object's reference alone. Tests declare it after the window, so it goes first
  // and the window still has its own reference for shutting down.
  ~FakeTwain() { DosFreeModule(module_); }
  // A copy would free the same module reference twice.
  FakeTwain(const FakeTwain&) = delete;
  FakeTwain& operator=(const FakeTwain&) = delete;

  // Copies the log into a string, so a value taken earlier stays as it was while the library goes
  // on recording. The tests compare the log from its start or from such a copy.
  std::string calls() const { return bind<const char* (*)()>("fakeTwainCalls")(); }
  const TW_IDENTITY& identity() const { return *bind<const TW_IDENTITY* (*)()>("fakeTwainIdentity")(); }
  HWND frame() const { return bind<HWND (*)()>("fakeTwainFrame")(); }
  HWND window() const { return bind<HWND (*)()>("fakeTwainWindow")(); }
  uint32_t offered() const { return bind<uint32_t (*)()>("fakeTwainOffered")(); }

  FakeTwainScript* script = nullptr;

private:
  template <class Fn>
  Fn bind(const char* name) const {
    PFN function = nullptr;
    EXPECT_EQ(DosQueryProcAddr(module_, 0, name, &function), NO_ERROR) << name;
    return reinterpret_cast<Fn>(function);
  }
  HMODULE module_ = 0;
};

// The value initialisation leaves the fields not set here at zero, including the fractions of both
// resolutions, so the image has exactly 300 as its resolution, which the three-image test finds
// again in the pictures.
TW_IMAGEINFO imageInfo(int16_t type, int16_t bits, int32_t width, int32_t height) {
  TW_IMAGEINFO info{};
  info.XResolution.Whole = 300;
  info.YResolution.Whole = 300;
  info.ImageWidth = width;
  info.ImageLength = height;
  info.BitsPerPixel = bits;
  info.PixelType = type;
  return info;
}

// Records the user messages that reach the main frame's handlers.
class UserMessages : public IHandler {
public:
  // Returns false even for a recorded message, so the event goes on to the window's other handlers
  // and the recording changes nothing.
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.kind() == IEvent::userMessage) ids.push_back(event.eventId());
    return false;
  }
  std::vector<uint32_t> ids;
};

// The folder and the model are members while each test makes its window as a local, so the window
// is destroyed before the things it refers to.
class MainWindowScannerTest : public UiTest {
protected:
  ProgramFolder folder;
  AppModel model;

  std::string libraryPath() const { return folder.directory() + "TWAININT.dll"; }
  // The stand-in `variant` as the program folder's scanner library.
  void install(const char* variant = "fake_twain") const {
    // ASSERT needs a void function and leaves only install() on failure; the test itself goes on,
    // and its later checks then fail for want of a library.
    const std::string bytes = fileBytes(std::string(FAKE_TWAIN_DIR) + "/" + variant + ".dll");
    ASSERT_FALSE(bytes.empty()) << variant;
    folder.write("TWAININT.dll", bytes);
  }
  static bool command(MainWindow& window, uint32_t id) {
    // Hands the event straight to the handler rather than posting it, so the command has run when
    // this returns. The result says whether the window handled the command, not whether a scan
    // took place.
    ICommandEvent event(&window, id, false, ICommandEvent::menuSource);
    return window.handleCommandEvent(event);
  }
  // Runs the message loop, the library's hook first, until kDone arrives.
  static void runUntilDone(MainWindow& window) {
    // The hook is copied because setMessageHook replaces it; the copy is called from the wrapper
    // and put back at the end. It may be empty, as in a window without a library, hence the test
    // before the call.
    const MainWindow::MessageHook twain = window.messageHook();
    window.setMessageHook([twain](const QMSG& message) {
      // Taken before the library's hook sees it, so the end of the loop does not depend on what
      // the library does with the message.
      if (message.msg == kDone) {
        IApplication::quit(0);
        return true;
      }
      return twain && twain(message);
    });
    window.messageLoop();
    // The quit request would otherwise outlast this loop and end the next one at once, in a
    // following case or in processEvents.
    IApplication::clearQuitForTesting();
    window.setMessageHook(twain);
  }
  // Whether the main frame's acquisition timer exists; it is left as it
  // was.
  static bool scanTimerRuns(MainWindow& window) {
    const HWND frame = window.handle().asUnsigned();
    // Stopping is the query: it succeeds only for a timer that exists. One that was found is
    // started again with the same id and period, though its current interval begins anew.
    if (!WinStopTimer(WinQueryAnchorBlock(), frame, DCA_TIMER_ID)) return false;
    WinStartTimer(WinQueryAnchorBlock(), frame, DCA_TIMER_ID, DCA_TIMER_PERIOD);
    return true;
  }
};

// The sizes follow (width * bits + 7) * height / 8, divided once at the end. For 100 by 50 at 24
// bits that is 2407 * 50 / 8 = 15043; for 3 by 2 at 8 bits it is 31 * 2 / 8 = 7. A width or depth
// of zero or a negative height gives 0, and a product beyond 64 bits gives the largest value
// instead of wrapping round to a small one.
TEST(ScanBuffer, SizeOfAnImage) {
  const struct {
    TW_IMAGEINFO info;
    uint64_t size;
  } cases[] = {
      {imageInfo(TWPT_RGB, 24, 100, 50), 15043},
      {imageInfo(TWPT_BW, 1, 100, 50), 668},
      {imageInfo(TWPT_GRAY, 8, 3, 2), 7},  // the rounding is once an image
      {imageInfo(TWPT_RGB, 24, 0, 50), 0},
      {imageInfo(TWPT_RGB, 24, 100, -1), 0},
      {imageInfo(TWPT_RGB, 0, 100, 50), 0},
      {imageInfo(TWPT_RGB, 32767, 0x7FFFFFFF, 0x7FFFFFFF), UINT64_MAX},
  };
  for (const auto& c : cases)
    EXPECT_EQ(scanBufferSize(c.info), c.size) << c.info.BitsPerPixel << " " << c.info.ImageWidth;
}

// Only the program folder's own "TWAININT.dll", whole and changeable by
// no one else, is taken; otherwise the program runs without a scanner,
// says nothing, and its scanner commands do nothing.
TEST_F(MainWindowScannerTest, TheLibraryIsLoadedOnlyWholeAndTrusted) {
  enum Setup { missing, whole, withoutAnEntry, folderWritableByAll, fileWritableByAll };
  const struct {
    Setup setup;
    bool loaded;
  } cases[] = {{missing, false}, {whole, true}, {withoutAnEntry, false}, {folderWritableByAll, false},
               {fileWritableByAll, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup);
    // Each case starts from an empty, private folder, so neither the library nor the permissions
    // of the case before can decide this one.
    unlink(libraryPath().c_str());
    chmod(folder.directory().c_str(), 0700);
    if (c.setup != missing) install(c.setup == withoutAnEntry ? "fake_twain_without_info" : "fake_twain");
    // The modes are set after the library is written, and with chmod, which the process's umask
    // does not reduce as it would the mode of a newly created file.
    if (c.setup == folderWritableByAll) chmod(folder.directory().c_str(), 0777);
    if (c.setup == fileWritableByAll) chmod(libraryPath().c_str(), 0666);
    MessageBoxResponder boxes(IMessageBox::ok);
    {
      // The window has a scope of its own so that the check after it sees the state left by its
      // destructor: the global library pointer must be null again.
      MainWindow window(&model);
      EXPECT_EQ(window.twainLoaded(), c.loaded);
      EXPECT_EQ(theTwainLibrary != nullptr, c.loaded);
      // The menu bar without a picture has its scanner submenu by the library.
      EXPECT_EQ(window.menuBar().isItemEnabled(MainWindow::kScannerSubmenu), c.loaded);
      EXPECT_EQ(window.messageHook() != nullptr, c.loaded);
      if (c.loaded) {
        FakeTwain twain(libraryPath());
        EXPECT_EQ(twain.calls(), "DcaInitialize ");
        EXPECT_EQ(twain.frame(), window.handle().asUnsigned());
      } else {
        // Without a library the commands still count as handled, and no acquisition timer is
        // started.
        EXPECT_TRUE(command(window, 7174));
        EXPECT_TRUE(command(window, 7175));
        EXPECT_FALSE(scanTimerRuns(window));
      }
    }
    EXPECT_EQ(theTwainLibrary, nullptr);
    EXPECT_EQ(boxes.count(), 0u);
  }
  chmod(folder.directory().c_str(), 0700);
}

TEST_F(MainWindowScannerTest, TheIdentityNamesTheProgram) {
  install();
  MainWindow window(&model);
  FakeTwain twain(libraryPath());
  const TW_IDENTITY& id = twain.identity();
  EXPECT_EQ(id.Id, 0u);
  EXPECT_EQ(id.Version.MajorNum, 1);
  EXPECT_EQ(id.Version.MinorNum, 0);
  EXPECT_EQ(id.Version.Language, 13);
  EXPECT_EQ(id.Version.Country, 1);
  EXPECT_STREQ(id.Version.Info, "TWAIN Sample All 1.0");
  EXPECT_EQ(id.ProtocolMajor, 1);
  EXPECT_EQ(id.ProtocolMinor, 6);
  EXPECT_EQ(id.SupportedGroups, 3u);
  EXPECT_GT(std::strlen(id.Manufacturer), 0u);
  EXPECT_STREQ(id.ProductFamily, "Velmora");
  EXPECT_STREQ(id.ProductName, "Velmora");
}

TEST_F(MainWindowScannerTest, SelectSourceOnlyWithTheSourceManagerOpen) {
  install();
  MainWindow window(&model);
  FakeTwain twain(libraryPath());
  // Only a result of exactly 1 counts as open. The 2 shows that a test for nonzero would not do,
  // as the source dialog must not follow it.
  const struct {
    TW_UINT16 openDsm;
    const char* calls;
  } cases[] = {{1, "DcaOpenDSM DcaSelectDS "}, {0, "DcaOpenDSM "}, {2, "DcaOpenDSM "}};
  // The log is never cleared, so the expected text grows by each case's calls.
  std::string expected = "DcaInitialize ";
  for (const auto& c : cases) {
    twain.script->openDsm = c.openDsm;
    EXPECT_TRUE(command(window, 7174));
    expected += c.calls;
    EXPECT_EQ(twain.calls(), expected) << c.openDsm;
  }
}

// Each image of an acquisition becomes a picture in a frame of its own,
// and the timer stops once none is pending; the library is given the
// window its events go to.
TEST_F(MainWindowScannerTest, ThreeImagesOpenThreeFramesThenTheTimerStops) {
  install();
  MainWindow window(&model);
  // Asserted because the split window is dereferenced below, where its inner window is compared
  // with the one the library was given.
  ASSERT_NE(window.splitWindow(), nullptr);
  FakeTwain twain(libraryPath());
  twain.script->images = 3;
  twain.script->info = imageInfo(TWPT_RGB, 24, 100, 50);
  twain.script->fill = 0x40;
  window.sizeTo(ISize(900, 700));
  window.show();
  processEvents();
  EXPECT_TRUE(command(window, 7175));
  EXPECT_TRUE(scanTimerRuns(window));
  runUntilDone(window);
  // One image's round: the palette and the image data are asked for first, since the buffer size
  // comes from the latter, here 15043 bytes for 100 by 50 at 24 bits. The memory transfer is
  // destroyed before the pending images are counted. DcaEnableDS(0) follows a count that leaves
  // images to come, so it appears twice for three images.
  const std::string image = "ready DcaQueryPalette DcaQueryImageInfo DcaGetMemImage(15043) DcaDestroyMemXfer ";
  EXPECT_EQ(twain.calls(), "DcaInitialize DcaAcquire " + image + "DcaQueryPendingImages DcaEnableDS(0) " +
                               image + "DcaQueryPendingImages DcaEnableDS(0) " + image + "DcaQueryPendingImages ");
  EXPECT_FALSE(scanTimerRuns(window));
  EXPECT_EQ(twain.window(), window.splitWindow()->window().handle().asUnsigned());
  ASSERT_EQ(model.pictureCount(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    Picture* p = model.pictureAt(i);
    ImageFrame* frame = window.frameAt(i);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->picture(), p);
    EXPECT_EQ(p->size(), ISize(100, 50));
    EXPECT_EQ(p->resolution(), 300u);
    PixelColor c;
    // The pixel in the far corner shows that the data was taken over to the last column and line.
    p->currentSheet()->getPixel(IPoint(99, 49), c, false);
    EXPECT_EQ(c, (PixelColor{0x40, 0x40, 0x40, 255}));
  }
  EXPECT_EQ(window.activePicture(), model.pictureAt(2));
  processEvents();
  grabToPng(window, "MainWindowScanned");
}

// An image that is not kept is still taken out of the library, so the
// acquisition ends: with ten pictures open (the status line says so), and
// one the picture refuses (silently). An acquisition without images ends
// too.
TEST_F(MainWindowScannerTest, AnImageNotKeptIsFetchedAndDropped) {
  install();
  MainWindow window(&model);
  FakeTwain twain(libraryPath());
  MessageBoxResponder boxes(IMessageBox::ok);
  // A buffer size of 0 in the expected calls marks a fetch that keeps nothing. With ten pictures
  // open the image is not even queried. The 16-bit image gets its full (160 + 7) * 10 / 8 = 208
  // bytes and is refused only when the picture is made from them.
  const struct {
    const char* name;
    std::size_t open;
    uint32_t images;
    TW_IMAGEINFO info;
    const char* calls;
    bool limitShown;
  } cases[] = {
      {"ten open", AppModel::kMaxPictures, 1, imageInfo(TWPT_BW, 1, 100, 50),
       "ready DcaGetMemImage(0) DcaDestroyMemXfer DcaQueryPendingImages ", true},
      {"unknown depth", 0, 1, imageInfo(TWPT_RGB, 16, 10, 10),
       "ready DcaQueryPalette DcaQueryImageInfo DcaGetMemImage(208) DcaDestroyMemXfer DcaQueryPendingImages ", false},
      {"no pixels", 0, 1, imageInfo(TWPT_RGB, 24, 0, 10),
       "ready DcaQueryPalette DcaQueryImageInfo DcaGetMemImage(0) DcaDestroyMemXfer DcaQueryPendingImages ", false},
      {"nothing scanned", 0, 0, imageInfo(TWPT_RGB, 24, 10, 10), "none DcaQueryPendingImages ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fills the model up to the case's count with small pictures; deleteOpenPictures at the end of
    // the case takes the count back to zero for the next.
    while (model.pictureCount() < c.open)
      ASSERT_TRUE(window.showMadePicture(new Picture(ISize(8, 8), 72, kColorMode8, false)));
    // Clears the limit message of an earlier case, which would otherwise be taken for this one's.
    window.setStatusText(IString());
    twain.script->images = c.images;
    twain.script->info = c.info;
    const std::string before = twain.calls();
    window.acquire();
    runUntilDone(window);
    EXPECT_EQ(twain.calls(), before + "DcaAcquire " + c.calls);
    EXPECT_EQ(model.pictureCount(), c.open);
    // Compares two truth values, so the limit text has to appear in the first case and must not
    // appear in the others.
    EXPECT_EQ(window.statusText() == model.loadString(MainWindow::kPictureLimitString), c.limitShown);
    EXPECT_FALSE(scanTimerRuns(window));
    deleteOpenPictures(model);
  }
  EXPECT_EQ(boxes.count(), 0u);
}

// An image larger than the memory left is dropped from the library and
// reported as out of memory.
TEST_F(MainWindowScannerTest, AnImageBeyondMemoryIsDroppedAndReported) {
  install();
  MainWindow window(&model);
  FakeTwain twain(libraryPath());
  MessageBoxResponder boxes(IMessageBox::ok);
  twain.script->images = 1;
  // Three bytes for each of nearly 2^62 pixels, about 1.4 * 10^19 bytes, which no allocation can
  // satisfy. The expected calls show the image fetched with size 0 and the transfer finished all
  // the same.
  twain.script->info = imageInfo(TWPT_RGB, 24, 0x7FFFFFFF, 0x7FFFFFFF);
  window.acquire();
  runUntilDone(window);
  EXPECT_EQ(twain.calls(),
            "DcaInitialize DcaAcquire ready DcaQueryPalette DcaQueryImageInfo DcaGetMemImage(0) DcaDestroyMemXfer "
            "DcaQueryPendingImages ");
  EXPECT_EQ(model.pictureCount(), 0u);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.seen()[0].text, buildMessageText(8));
}

TEST_F(MainWindowScannerTest, AMessageTheLibraryConsumesIsNotDispatched) {
  constexpr uint32_t kConsumed = 0x3F01, kPassed = 0x3F02;
  install();
  MainWindow window(&model);
  FakeTwain twain(libraryPath());
  twain.script->consume = kConsumed;
  UserMessages messages;
  messages.handleEventsFor(&window);
  const HWND frame = window.handle().asUnsigned();
  // Posted messages keep their order, so both others have passed through the loop by the time
  // kDone ends it.
  for (uint32_t id : {kConsumed, kPassed, kDone}) WinPostMsg(frame, id, 0, 0);
  const uint32_t offered = twain.offered();
  runUntilDone(window);
  EXPECT_EQ(messages.ids, std::vector<uint32_t>{kPassed});
  // The count is a lower bound because the library's hook is offered the window's other messages
  // too. kDone is not among them, as the wrapper takes it first.
  EXPECT_GE(twain.offered(), offered + 2);
  // Detached while both the handler and the window still exist.
  messages.stopHandlingEventsFor(&window);
}

// Without a split window the scanner's events go to the client canvas.
TEST_F(MainWindowScannerTest, WithoutASplitWindowTheClientCanvasTakesTheEvents) {
  // Replaces one factory method and answers null, so the window is built without that pane. The
  // object is declared before the window and outlives it.
  class NoSplitWindow : public MainWindowPanes {
  public:
    std::unique_ptr<SplitWindowPane> makeSplitWindow(uint32_t, IWindow*, IWindow*) override { return nullptr; }
  } panes;
  install();
  MainWindow window(&model, panes);
  EXPECT_EQ(window.scannerEventWindow(), &window.clientCanvas());
  EXPECT_EQ(window.handlerAttachments()[3].window, &window.clientCanvas());
  FakeTwain twain(libraryPath());
  twain.script->images = 1;
  twain.script->info = imageInfo(TWPT_GRAY, 8, 4, 4);
  window.acquire();
  runUntilDone(window);
  EXPECT_EQ(twain.window(), window.clientCanvas().handle().asUnsigned());
  EXPECT_EQ(model.pictureCount(), 1u);
}

}  // namespace

#ifdef VELMORA_SANE_TESTS
// The program folder's scanner library is the one built over SANE, which
// sees only its test backend; the pictures must show what the backend
// scanned.
#include "platform/ui/ICheckBox.h"
#include "platform/ui/IListBox.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/WinDialog.h"
#include "tests/twainint/SaneTestBackend.h"

namespace {

// Posted by runUntilScanned to itself, to look at the timer only after the messages already queued
// have been handled.
constexpr uint32_t kLookAgain = 0x3F10;
constexpr uint32_t kGiveUp = 77;

class SaneScanningTest : public MainWindowScannerTest {
protected:
  void SetUp() override {
    MainWindowScannerTest::SetUp();
    // The skip returns from SetUp and the test body is not run, so the library is not installed
    // where the backend cannot be used.
    if (const char* why = SaneTestBackend::unusableReason()) GTEST_SKIP() << why;
    folder.write("TWAININT.dll", fileBytes(VELMORA_BIN_DIR "/TWAININT.dll"));
  }
  // Runs the message loop until the acquisition's timer has stopped after
  // the end of a transfer; false when it still runs after 20 seconds.
  static bool runUntilScanned(MainWindow& window) {
    const HWND frame = window.handle().asUnsigned();
    const MainWindow::MessageHook twain = window.messageHook();
    bool ended = false;
    window.setMessageHook([&](const QMSG& message) {
      // The hook sees this message before the library has acted on it, when the timer still runs.
      // The posted message comes up behind it, and by then the timer has stopped if no page is
      // left. With more pages it still runs, and the next transfer's end posts another look.
      if (message.msg == DCA_TRANSFEREND) WinPostMsg(frame, kLookAgain, 0, 0);
      if (message.msg == kLookAgain && !scanTimerRuns(window)) ended = true;
      if (ended || (message.msg == WM_TIMER && message.mp1 == kGiveUp)) {
        IApplication::quit(0);
        return true;
      }
      return twain && twain(message);
    });
    WinStartTimer(WinQueryAnchorBlock(), frame, kGiveUp, 20000);
    window.messageLoop();
    WinStopTimer(WinQueryAnchorBlock(), frame, kGiveUp);
    IApplication::clearQuitForTesting();
    // The wrapper refers to locals of this function, so it must not stay installed after the
    // return.
    window.setMessageHook(twain);
    return ended;
  }
};

// The picture's colour at the backend's pixel x of line r.
PixelColor expectedPixel(const std::vector<SaneTestBackend::Frame>& frames, int32_t x, int32_t r) {
  const SaneTestBackend::Frame& f = frames.front();
  // The backend's own line length is used as the stride, as lines may be longer than their pixels
  // need.
  const uint8_t* row = f.bytes.data() + uint64_t(r) * uint32_t(f.parameters.bytes_per_line);
  if (f.parameters.depth == 1) {
    // SANE's 1 is black.
    const uint32_t v = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
    return PixelColor{v, v, v, 255};
  }
  if (f.parameters.format == SANE_FRAME_GRAY) return PixelColor{row[x], row[x], row[x], 255};
  // SANE delivers red, green, blue while PixelColor begins with blue, so the three bytes are taken
  // in reverse: pixel 2 reads bytes 8, 7 and 6.
  return PixelColor{row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
}

}  // namespace

TEST_F(SaneScanningTest, ColourGreyAndLineArtScansBecomePicturesOfTheScannedPixels) {
  const struct {
    const char* name;
    const char* settings;
  } cases[] = {
      {"colour", "mode Color\ndepth 8\ntest-picture \"Color pattern\""},
      {"grey", "mode Gray\ndepth 8\ntest-picture \"Color pattern\""},
      {"line art", "mode Gray\ndepth 1\ntest-picture \"Grid\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaneTestBackend backend(c.settings);
    // Read before the window's library starts SANE.
    const std::vector<SaneTestBackend::Frame> frames = SaneTestBackend::scanDirectly();
    const SANE_Parameters& p = frames.front().parameters;
    MessageBoxResponder boxes(IMessageBox::ok);
    MainWindow window(&model);
    ASSERT_TRUE(window.twainLoaded());
    window.sizeTo(ISize(900, 700));
    window.show();
    processEvents();
    EXPECT_TRUE(command(window, 7175));
    ASSERT_TRUE(runUntilScanned(window));
    EXPECT_EQ(boxes.count(), 0u);
    ASSERT_EQ(model.pictureCount(), 1u);
    Picture* picture = model.pictureAt(0);
    EXPECT_EQ(window.frameAt(0)->picture(), picture);
    ASSERT_EQ(picture->size(), ISize(p.pixels_per_line, p.lines));
    EXPECT_EQ(picture->resolution(), 50u);
    // Mismatches are counted and checked once, so a wrong scan gives one failure instead of one
    // for each pixel.
    int32_t mismatches = 0;
    for (int32_t r = 0; r < p.lines; ++r) {
      for (int32_t x = 0; x < p.pixels_per_line; ++x) {
        PixelColor got;
        picture->currentSheet()->getPixel(IPoint(x, p.lines - 1 - r), got, false);
        mismatches += got != expectedPixel(frames, x, r);
      }
    }
    EXPECT_EQ(mismatches, 0);
    if (c.name == cases[0].name) {
      processEvents();
      grabToPng(window, "MainWindowScannedThroughSane");
    }
    // The model outlives this case's window, so the picture is removed and deleted here for the
    // next case to count from zero again.
    model.removePicture(picture);
    delete picture;
  }
}

TEST_F(SaneScanningTest, AFeederChosenInTheSourceDialogOpensAPictureAPage) {
  SaneTestBackend backend("mode Gray\ndepth 8\ntest-picture \"Grid\"");
  MessageBoxResponder boxes(IMessageBox::ok);
  MainWindow window(&model);
  ASSERT_TRUE(window.twainLoaded());
  // Queued before the command because the dialog runs a message loop of its own inside it; the
  // function runs there once that loop is idle. Its click on OK ends the dialog and lets the
  // command return.
  runWhenIdle([] {
    const HWND dialog = runningDialogs().front();
    auto control = [dialog](uint32_t id) { return IWindow::windowWithHandle(IWindowHandle(WinWindowFromID(dialog, id))); };
    static_cast<IListBox*>(control(101))->select(1);
    static_cast<ICheckBox*>(control(102))->select();
    static_cast<IPushButton*>(control(DID_OK))->click();
  });
  EXPECT_TRUE(command(window, 7174));
  EXPECT_TRUE(command(window, 7175));
  ASSERT_TRUE(runUntilScanned(window));
  EXPECT_EQ(boxes.count(), 0u);
  // The test backend's feeder holds ten pages.
  ASSERT_EQ(model.pictureCount(), 10u);
  // The pages keep their order from feeder to model to frames, and the last one is left active.
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(window.frameAt(i)->picture(), model.pictureAt(i));
    EXPECT_EQ(model.pictureAt(i)->size(), ISize(39, 19));
  }
  EXPECT_EQ(window.activePicture(), model.pictureAt(9));
}
#endif
