// The scanner library bin/TWAININT.dll through its entry points, as the
// program calls them, over SANE's test backend alone.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/DosResource.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/ICheckBox.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IListBox.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/WinDialog.h"
#include "platform/ui/WinMessage.h"
#include "plugins/TwainInterface.h"
#include "tests/twainint/SaneTestBackend.h"

namespace {

// The ids of the device list and the feeder box in the library's source dialog; the tests find the
// controls by them.
constexpr uint32_t kDeviceList = 101;
constexpr uint32_t kFeeder = 102;

// The library loaded by absolute path, its entry points bound by name.
class TwainIntTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    // The skip returns from SetUp, and the test body is then not run. TearDown still is, with no
    // library loaded, which unload allows for.
    if (const char* why = SaneTestBackend::unusableReason()) GTEST_SKIP() << why;
    answers_ = std::make_unique<MessageBoxResponder>(MBID_OK);
  }
  void TearDown() override {
    // The library goes while the user interface it works with is still set up.
    unload();
    UiTest::TearDown();
  }
  // The texts of the message boxes shown so far.
  std::vector<std::string> told() const {
    std::vector<std::string> texts;
    for (const MessageBoxResponder::Seen& s : answers_->seen()) texts.emplace_back(s.text);
    return texts;
  }

  void load() {
    // An absolute path, so that the library just built is loaded and not another one of that name
    // found elsewhere.
    ASSERT_EQ(DosLoadModule(nullptr, 0, VELMORA_BIN_DIR "/TWAININT.dll", &module_), 0u);
    bind(initialize_, "DcaInitialize");
    bind(process_, "DcaProcessDCMessage");
    bind(openDsm_, "DcaOpenDSM");
    bind(selectDs_, "DcaSelectDS");
    bind(acquire_, "DcaAcquire");
    bind(pending_, "DcaQueryPendingImages");
    bind(enableDs_, "DcaEnableDS");
    bind(palette_, "DcaQueryPalette");
    bind(imageInfo_, "DcaQueryImageInfo");
    bind(memImage_, "DcaGetMemImage");
    bind(destroy_, "DcaDestroyMemXfer");
    bind(nativeImage_, "DcaGetNativeImage");
    TW_IDENTITY identity{};
    initialize_(&identity, 0);
  }
  void unload() {
    if (module_) DosFreeModule(module_);
    // Zeroed so that a second call frees nothing, as when TearDown follows a test that has
    // unloaded by itself. The bound entry points are not cleared and must not be called until
    // load() binds them again.
    module_ = 0;
  }

  template <class F>
  void bind(F& function, const char* name) {
    // The lookup gives an untyped function pointer. F is deduced from the member, whose type comes
    // from the declaration in TwainInterface.h, so the name passed has to belong to that same
    // function.
    PFN found = nullptr;
    ASSERT_EQ(DosQueryProcAddr(module_, 0, name, &found), 0u) << name;
    function = reinterpret_cast<F>(found);
  }

  // Timer ticks of the main frame until the library posts an event to this
  // thread's queue (the window 0); 0 when none comes within ten seconds.
  uint32_t nextEvent() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const HAB hab = WinQueryAnchorBlock();
    while (std::chrono::steady_clock::now() < end) {
      const DCA_MSG tick{0, WM_TIMER, DCA_TIMER_ID, 0, 0, {}};
      // The library gets its turn through these ticks; the answer 0 means that the caller still
      // has to handle the message itself.
      EXPECT_EQ(process_(&tick, 0), 0) << "ticks are never consumed";
      QMSG posted;
      // The filter takes only messages from DCA_TRANSFEREND to DCA_READY and removes the one it
      // finds, so each event is returned once. Others stay in the queue for processEvents below.
      if (WinPeekMsg(hab, &posted, 0, DCA_TRANSFEREND, DCA_READY, PM_REMOVE)) return posted.msg;
      processEvents();
      // Leaves time between the ticks, at most about 2000 of them in the ten seconds, for a scan
      // to go on.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
  }

  // One fetched image. The record is a copy, since the library's own is given back before
  // transfer() returns.
  struct Transfer {
    TW_IMAGEINFO info{};
    TW_IMAGEMEMXFER record{};
    std::vector<uint8_t> buffer;
  };
  // What the program does on DCA_READY: the palette, the information, a
  // buffer of ((bits x width + 7) x length) / 8 bytes, the image, the end.
  Transfer transfer() {
    Transfer t;
    TW_PALETTE8 palette;
    EXPECT_EQ(palette_(&palette), 0);
    // No colours are expected for any kind of image, grey and black and white included.
    EXPECT_EQ(palette.NumColors, 0);
    EXPECT_EQ(imageInfo_(&t.info), 0);
    // Reckoned in 64 bits, and never less than the rows need: line art 39 wide and 20 long gives
    // (39 + 7) x 20 / 8 = 115 bytes, while its 20 rows of 5 bytes take 100.
    const uint64_t size = (uint64_t(t.info.BitsPerPixel) * uint32_t(t.info.ImageWidth) + 7) *
                          uint32_t(t.info.ImageLength) / 8;
    // The filling makes a byte that the library did not write differ from a plausible 0.
    t.buffer.assign(size, 0xA5);
    TW_IMAGEMEMXFER* record = memImage_(t.buffer.data(), TW_UINT32(size), 0);
    EXPECT_NE(record, nullptr);
    // Copied before destroy_, which takes the record back and sets the pointer to null.
    if (record) t.record = *record;
    destroy_(&record);
    EXPECT_EQ(record, nullptr);
    return t;
  }

  std::unique_ptr<MessageBoxResponder> answers_;
  // 0 while no library is loaded; unload() goes by it.
  HMODULE module_ = 0;
  // decltype only takes the type of the declared function and does not use the function itself, so
  // the test need not be linked with the library.
  decltype(&DcaInitialize) initialize_ = nullptr;
  decltype(&DcaProcessDCMessage) process_ = nullptr;
  decltype(&DcaOpenDSM) openDsm_ = nullptr;
  decltype(&DcaSelectDS) selectDs_ = nullptr;
  decltype(&DcaAcquire) acquire_ = nullptr;
  decltype(&DcaQueryPendingImages) pending_ = nullptr;
  decltype(&DcaEnableDS) enableDs_ = nullptr;
  decltype(&DcaQueryPalette) palette_ = nullptr;
  decltype(&DcaQueryImageInfo) imageInfo_ = nullptr;
  decltype(&DcaGetMemImage) memImage_ = nullptr;
  decltype(&DcaDestroyMemXfer) destroy_ = nullptr;
  decltype(&DcaGetNativeImage) nativeImage_ = nullptr;
};

// Sample `index` of a raw SANE row as 8 bits.
uint8_t rawSample(const uint8_t* row, uint32_t index, int32_t depth) {
  if (depth == 16) {
    // Copied instead of read through a cast, as the row need not be aligned for 16-bit access. The
    // high byte is what the library is to keep: 0x12FF gives 0x12.
    uint16_t word;
    std::memcpy(&word, row + 2 * index, 2);
    return uint8_t(word >> 8);
  }
  return row[index];
}

// The red, green and blue (or grey three times) that the backend's frames
// give pixel x of line r.
std::vector<uint8_t> expectedColour(const std::vector<SaneTestBackend::Frame>& frames, int32_t x, int32_t r) {
  std::vector<uint8_t> rgb(3);
  for (const SaneTestBackend::Frame& f : frames) {
    const SANE_Parameters& p = f.parameters;
    // Lines are found by SANE's own line length, which may include padding, and not by the width.
    const uint8_t* row = f.bytes.data() + uint64_t(r) * uint32_t(p.bytes_per_line);
    switch (p.format) {
      case SANE_FRAME_RGB:
        for (uint32_t c = 0; c < 3; ++c) rgb[c] = rawSample(row, 3 * uint32_t(x) + c, p.depth);
        break;
      case SANE_FRAME_GRAY: rgb.assign(3, rawSample(row, uint32_t(x), p.depth)); break;
      // SANE numbers red, green and blue in sequence, so the difference is the index into rgb.
      // Each pass fills only its own colour, and the order of the passes does not matter.
      default: rgb[p.format - SANE_FRAME_RED] = rawSample(row, uint32_t(x), p.depth); break;
    }
  }
  return rgb;
}

// The depth and the number of frames are what the backend must deliver; pixelType and bitsPerPixel
// are what the library must make of it. They differ for 16-bit colour, which becomes 24 bits a
// pixel, and for three passes, which become one image.
struct FrameKind {
  const char* name;
  const char* settings;
  int32_t depth;
  std::size_t frames;
  TW_INT16 pixelType;
  TW_INT16 bitsPerPixel;
};

// WithParamInterface adds only the parameter, because TwainIntTest already brings the test base
// class.
class TwainIntFrames : public TwainIntTest, public testing::WithParamInterface<FrameKind> {};

TEST_P(TwainIntFrames, AnAcquisitionDeliversTheBackendsPictureInThePicturesLayout) {
  const FrameKind& kind = GetParam();
  SaneTestBackend backend(kind.settings);
  // The reference is read before the library is loaded: scanDirectly starts and ends SANE itself
  // and needs it to be free.
  const std::vector<SaneTestBackend::Frame> frames = SaneTestBackend::scanDirectly();
  const SANE_Parameters& p = frames.front().parameters;
  // The backend took the test's settings.
  EXPECT_EQ(p.depth, kind.depth);
  EXPECT_EQ(frames.size(), kind.frames);
  load();
  ASSERT_EQ(openDsm_(), 1);
  ASSERT_EQ(acquire_(), 0);
  ASSERT_EQ(nextEvent(), uint32_t(DCA_READY)) << (told().empty() ? "" : told().front());
  EXPECT_NE(pending_(), 0);
  const Transfer t = transfer();
  EXPECT_EQ(t.info.PixelType, kind.pixelType);
  EXPECT_EQ(t.info.BitsPerPixel, kind.bitsPerPixel);
  EXPECT_EQ(t.info.Compression, 0);
  EXPECT_EQ(t.info.XResolution.Whole, 50);
  ASSERT_EQ(t.info.ImageWidth, p.pixels_per_line);
  ASSERT_EQ(t.info.ImageLength, p.lines);
  // A row is rounded up to whole bytes and no further: 39 pixels take 5 bytes as line art, 39 as
  // grey and 117 as colour.
  const uint32_t rowBytes = (uint32_t(p.pixels_per_line) * uint32_t(kind.bitsPerPixel) + 7) / 8;
  EXPECT_EQ(t.record.BytesPerRow, rowBytes);
  EXPECT_EQ(t.record.BytesWritten, rowBytes * uint32_t(p.lines));
  EXPECT_EQ(t.record.Compression, 0);
  // Counted over the whole picture, so that a wrong layout gives one failure and not one for each
  // pixel.
  int32_t mismatches = 0;
  std::set<std::vector<uint8_t>> shown;
  for (int32_t r = 0; r < p.lines; ++r) {
    const uint8_t* row = t.buffer.data() + uint64_t(r) * rowBytes;
    for (int32_t x = 0; x < p.pixels_per_line; ++x) {
      std::vector<uint8_t> got;
      if (kind.pixelType == TWPT_BW) {
        // SANE's 0 is white; the picture's white is 1.
        const uint8_t* raw = frames.front().bytes.data() + uint64_t(r) * uint32_t(p.bytes_per_line);
        // The leftmost pixel is the highest bit of its byte: pixel 10 is bit 5 of byte 1.
        const bool saneWhite = !((raw[x / 8] >> (7 - x % 8)) & 1);
        const bool white = (row[x / 8] >> (7 - x % 8)) & 1;
        mismatches += saneWhite != white;
        shown.insert({uint8_t(white)});
        continue;
      }
      if (kind.pixelType == TWPT_RGB)
        got.assign(row + 3 * x, row + 3 * x + 3);
      else
        got.assign(3, row[x]);
      mismatches += got != expectedColour(frames, x, r);
      shown.insert(got);
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GE(shown.size(), 2u) << "a picture of one colour would show nothing";
  // The transfer has ended, and nothing more is pending.
  EXPECT_EQ(nextEvent(), uint32_t(DCA_TRANSFEREND));
  EXPECT_EQ(pending_(), 0);
  EXPECT_EQ(nativeImage_(0), nullptr);
  EXPECT_TRUE(told().empty()) << told().front();
}

// ThreePass has its passes in the order blue, green, red, so a library that merged them by arrival
// would swap red and blue.
INSTANTIATE_TEST_SUITE_P(
    Backend, TwainIntFrames,
    testing::Values(
        FrameKind{"Colour", "mode Color\ndepth 8\ntest-picture \"Color pattern\"", 8, 1, TWPT_RGB, 24},
        FrameKind{"Grey", "mode Gray\ndepth 8\ntest-picture \"Color pattern\"", 8, 1, TWPT_GRAY, 8},
        FrameKind{"LineArt", "mode Gray\ndepth 1\ntest-picture \"Grid\"", 1, 1, TWPT_BW, 1},
        FrameKind{"ColourSixteenBit", "mode Color\ndepth 16\ntest-picture \"Color pattern\"", 16, 1, TWPT_RGB,
                  24},
        FrameKind{"ThreePass", "mode Color\ndepth 8\nthree-pass true\nthree-pass-order BGR\n"
                               "test-picture \"Color pattern\"",
                  8, 3, TWPT_RGB, 24}),
    [](const testing::TestParamInfo<FrameKind>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The running source dialog's control `id`.
template <class Control>
Control* dialogControl(uint32_t id) {
  // Call it only while a dialog is running, as from runWhenIdle, since it takes the first of the
  // running dialogs. The cast is not checked, so Control has to be the real class of the control
  // with that id.
  return static_cast<Control*>(IWindow::windowWithHandle(IWindowHandle(WinWindowFromID(runningDialogs().front(), id))));
}

}  // namespace

TEST_F(TwainIntTest, TheChosenSourceIsRememberedAndItsFeederGivesPagesUntilItIsEmpty) {
  SaneTestBackend backend("mode Gray\ndepth 8\ntest-picture \"Grid\"");
  load();
  ASSERT_EQ(openDsm_(), 1);
  std::vector<IString> listed;
  // Set up before selectDs_, which returns only when the dialog has been closed. The function
  // therefore has to end the dialog itself, and the locals it refers to are still there when it
  // runs.
  runWhenIdle([&] {
    IListBox* list = dialogControl<IListBox>(kDeviceList);
    for (uint32_t i = 0; i < list->count(); ++i) listed.push_back(list->itemText(i));
    EXPECT_EQ(list->selection(), 0) << "the first device until one is chosen";
    list->select(1);
    dialogControl<ICheckBox>(kFeeder)->select();
    grabToPng(*dialogFrame(runningDialogs().front()), "twainint-source-dialog");
    dialogControl<IPushButton>(DID_OK)->click();
  });
  selectDs_();
  EXPECT_EQ(listed, (std::vector<IString>{"Noname frontend-tester (test:0)", "Noname frontend-tester (test:1)"}));
  // Shown again, the dialog has the choice; Escape leaves it as it was.
  int32_t selected = -1;
  bool feeder = false;
  runWhenIdle([&] {
    selected = dialogControl<IListBox>(kDeviceList)->selection();
    feeder = dialogControl<ICheckBox>(kFeeder)->isSelected();
    pressKey(*dialogControl<IListBox>(kDeviceList), IKeyboardEvent::esc);
  });
  selectDs_();
  EXPECT_EQ(selected, 1);
  EXPECT_TRUE(feeder);

  // The program's loop: each ready image fetched, after each transfer the
  // next page asked for while images are pending. The test backend's feeder
  // holds ten pages.
  ASSERT_EQ(acquire_(), 0);
  int32_t images = 0;
  // Ten pages take a ready and an end event each, twenty in all, and an empty feeder may add one
  // more end. The limit leaves room for that and still stops a library that would go on offering
  // pages.
  for (int32_t events = 0; events < 40; ++events) {
    const uint32_t event = nextEvent();
    if (event == DCA_READY) {
      // 20 mm at 50 dots an inch are 39.37 pixels, cut to 39.
      EXPECT_EQ(transfer().info.ImageWidth, 39);
      ++images;
      continue;
    }
    ASSERT_EQ(event, uint32_t(DCA_TRANSFEREND));
    if (!pending_()) break;
    enableDs_(0);
  }
  EXPECT_EQ(images, 10);
  // An empty feeder is the normal end of a stack and must not be told as a failure.
  EXPECT_TRUE(told().empty()) << told().front();
}

TEST_F(TwainIntTest, UnloadingEndsAnAcquisitionThatWaitsForItsNextPage) {
  SaneTestBackend backend("mode Gray\ndepth 8");
  load();
  runWhenIdle([&] {
    dialogControl<ICheckBox>(kFeeder)->select();
    dialogControl<IPushButton>(DID_OK)->click();
  });
  selectDs_();
  ASSERT_EQ(acquire_(), 0);
  ASSERT_EQ(nextEvent(), uint32_t(DCA_READY));
  transfer();
  ASSERT_EQ(nextEvent(), uint32_t(DCA_TRANSFEREND));
  EXPECT_NE(pending_(), 0) << "the feeder may hold more";
  // Called with the acquisition still open and no further page asked for: the library has to end
  // it by itself while it is freed. TearDown then finds nothing left to unload.
  unload();
}

TEST_F(TwainIntTest, FailuresAreToldAndEndTheAcquisition) {
  struct Case {
    const char* settings;
    bool listed;
    const char* selectTold;  // by select source; null: the dialog opens
    const char* acquireTold;
  } const cases[] = {
      {"", false, "No scanner was found.", "No scanner was found."},
      {"read-status-code \"SANE_STATUS_JAMMED\"", true, nullptr, "The scanner could not scan.\nDocument feeder jammed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    SaneTestBackend backend(c.settings, c.listed);
    // A new responder for each case, so that told() starts empty and lists only this case's
    // messages.
    answers_ = std::make_unique<MessageBoxResponder>(MBID_OK);
    load();
    std::vector<std::string> expected;
    // Without an expected message the source dialog would open and wait for an answer, so select
    // source is left out.
    if (c.selectTold) {
      selectDs_();
      expected.push_back(c.selectTold);
    }
    EXPECT_EQ(told(), expected);
    // The start is answered with 0 even if there is no scanner; the failure shows only in the
    // message and in the transfer end that follows.
    ASSERT_EQ(acquire_(), 0);
    // The end of a transfer tells the program to look: nothing is pending.
    EXPECT_EQ(nextEvent(), uint32_t(DCA_TRANSFEREND));
    EXPECT_EQ(pending_(), 0);
    expected.push_back(c.acquireTold);
    EXPECT_EQ(told(), expected);
    EXPECT_EQ(memImage_(nullptr, 0, 0), nullptr) << "no image to fetch";
    // Unloaded within the loop because the next case writes other settings, and these count only
    // from the next start of SANE.
    unload();
  }
}
