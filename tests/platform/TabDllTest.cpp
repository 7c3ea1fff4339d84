// The tablet library over Qt's tablet events: the device it reports and
// the packets that a pen's events sent to a window leave.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/system/DosResource.h"
#include "platform/testing/TabletTest.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IFrameWindow.h"

namespace {

// The records as the library writes them (little-endian 32-bit fields).
struct Packet {
  // Sixteen fields of 4 bytes: x lies at byte 12, buttons at 40 and cursorKind at 56. The unused
  // runs only keep the others at these places.
  int32_t unused0[3];
  int32_t x, y, pressure, value;
  int32_t unused1[3];
  uint32_t buttons;
  int32_t unused2[3];
  uint32_t cursorKind, proximity;
};
static_assert(sizeof(Packet) == 64);

using NoArgument = int32_t (*)();
using WithRecord = int32_t (*)(void*);

// Loads the library at run time and looks its functions up by name, with a shown window as the
// target of the pen events.
class TabDllTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    const std::string file = std::string(VELMORA_BIN_DIR) + "/TabDll.dll";
    ASSERT_EQ(DosLoadTrustedModule(file.c_str(), &module_), 0u) << file;
    open_ = entry<NoArgument>("TabOpen");
    close_ = entry<NoArgument>("TabClose");
    query_ = entry<WithRecord>("TabQuery");
    spec_ = entry<WithRecord>("TabQueryDeviceSpec");
    window_ = std::make_unique<IFrameWindow>("Tablet", 1, nullptr);
    window_->moveSizeTo(IRectangle(100, 100, 500, 400));
    window_->show();
    processEvents();
  }
  void TearDown() override {
    // The pointers are null if loading failed and SetUp stopped early. The library is closed while
    // the window still exists, and the module is freed last because close_ points into its code.
    if (close_) close_();
    window_.reset();
    if (module_) DosFreeModule(module_);
    UiTest::TearDown();
  }
  // A missing name is reported but does not stop SetUp; the pointer then stays null.
  template <class Fn>
  Fn entry(const char* name) {
    PFN f = nullptr;
    EXPECT_EQ(DosQueryProcAddr(module_, 0, name, &f), 0u) << name;
    return reinterpret_cast<Fn>(f);
  }
  // The answer of TabQuery, its packet in `packet`.
  int32_t query(Packet& packet) {
    // The fill makes a field that the library left unwritten differ from the small values and
    // zeros the tests expect.
    std::memset(&packet, 0xEE, sizeof packet);
    return query_(&packet);
  }
  void send(TabletInput::Kind kind, const IPoint& at, double pressure = 0, bool eraser = false,
            bool barrel = false) {
    sendTabletEvent(*window_, TabletInput{kind, at, pressure, eraser, barrel});
  }

  HMODULE module_ = 0;
  NoArgument open_ = nullptr;
  NoArgument close_ = nullptr;
  WithRecord query_ = nullptr;
  WithRecord spec_ = nullptr;
  std::unique_ptr<IFrameWindow> window_;
};

TEST_F(TabDllTest, ReportsTheDesktopInSixteenthsAndATenBitPressure) {
  int32_t record[45];
  // Each untouched field then reads 0x55555555, which the last check relies on.
  std::memset(record, 0x55, sizeof record);
  ASSERT_EQ(spec_(record), 0);
  const ISize desktop = IWindow::desktopSize();
  // The extent is in sixteenths, so a desktop 1920 wide gives 30720.
  EXPECT_EQ(record[3], desktop.width() * 16);
  EXPECT_EQ(record[4], desktop.height() * 16);
  EXPECT_EQ(record[5], 1023);
  EXPECT_EQ(record[0], 0x55555555) << "the fields the program does not read are left alone";
}

TEST_F(TabDllTest, KeepsThePensLatestStateFromItsEvents) {
  Packet packet;
  // The answer 2 stands both for a closed library and for an open one without a pen near.
  EXPECT_EQ(query(packet), 2) << "not open";
  ASSERT_EQ(open_(), 0);
  EXPECT_EQ(query(packet), 2) << "no pen near";

  const ISize desktop = IWindow::desktopSize();
  const IPoint at(30, 40);
  // Events are sent at a point in the window, while packets give places on the desktop.
  const IPoint onDesktop = IWindow::mapPoint(at, window_.get(), nullptr);
  struct Step {
    const char* name;
    TabletInput::Kind kind;
    double pressure;
    bool eraser;
    bool barrel;
    int32_t answer;
    uint32_t buttons;
    uint32_t kind_;
    // A negative value skips the checks of pressure and position for that step.
    int32_t pressureSteps;
  };
  // The steps are one pen's history and build on each other, so their order matters. Pressure is
  // scaled to 1023 and rounded: 0.25 gives 255.75, so 256, and 0.5 gives 511.5, so 512. In buttons
  // the tip counts 1 and the barrel 4, together 5. The cursor kind is 1 for the pen and 4 for its
  // eraser.
  const Step steps[] = {
      {"proximity", TabletInput::enterProximity, 0, false, false, 0, 0, 1, -1},
      {"press", TabletInput::press, 0.25, false, false, 0, 1, 1, 256},
      {"move at half pressure", TabletInput::move, 0.5, false, false, 0, 1, 1, 512},
      {"the barrel button", TabletInput::move, 1.0, false, true, 0, 5, 1, 1023},
      {"release", TabletInput::release, 0, false, false, 0, 0, 1, 0},
      {"the eraser end", TabletInput::press, 0.5, true, false, 0, 1, 4, 512},
      {"the eraser lifted", TabletInput::release, 0, true, false, 0, 0, 4, 0},
      {"out of proximity", TabletInput::leaveProximity, 0, true, false, 2, 0, 0, 0},
  };
  for (const Step& s : steps) {
    send(s.kind, at, s.pressure, s.eraser, s.barrel);
    const int32_t answer = query(packet);
    ASSERT_EQ(answer, s.answer) << s.name;
    // Once the pen has left, the answer is 2 and the packet's fields are not compared.
    if (answer != 0) continue;
    EXPECT_EQ(packet.buttons, s.buttons) << s.name;
    EXPECT_EQ(packet.cursorKind, s.kind_) << s.name;
    EXPECT_EQ(packet.proximity, 1u) << s.name;
    if (s.pressureSteps < 0) continue;
    EXPECT_EQ(packet.pressure, s.pressureSteps) << s.name;
    EXPECT_EQ(packet.x, onDesktop.x() * 16) << s.name;
    EXPECT_EQ(packet.y, onDesktop.y() * 16) << s.name;
    EXPECT_LT(packet.y, desktop.height() * 16);
  }

  // Closed, the filter is gone.
  ASSERT_EQ(close_(), 0);
  // A press would bring the pen near if events were still followed, so the answer 2 shows that
  // they are not.
  send(TabletInput::press, at, 0.5);
  EXPECT_EQ(query(packet), 2) << "closed";
}

}  // namespace
