// The tablet driver over a test library: the scales it learns from the
// device, the conversion of packets, the closed driver of every failure,
// and the refusal of a library that others could have changed.
#include "tools/TabletDriver.h"

#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/system/DosResource.h"
#include "platform/testing/TempDir.h"

namespace {

using SetEntry = void (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const void*);
using CallsEntry = int32_t (*)(int32_t*);

// What the test library answers. The defaults describe a working device, so a test changes only
// the fields it is about. An answer of 0 means success.
struct Device {
  int32_t openAnswer = 0;
  int32_t specAnswer = 0;
  int32_t maxX = 20000;
  int32_t maxY = 15000;
  int32_t maxPressure = 255;
  int32_t queryAnswer = 0;
  TabletPacket packet;
};

// The test library, copied into a folder of the test's own, which the test
// sets up through the library's own entries before the driver loads it (the
// driver then gets the module the test holds).
class FakeTablet {
public:
  // With held false, the library is only copied, and configure, opens and closes must not be
  // called, because their entry pointers stay null.
  explicit FakeTablet(const char* variant = "fake_tabdll", bool held = true) {
    file_ = folder_.write("TabDll.dll", fileBytes(std::string(FAKE_TABDLL_DIR) + "/" + variant + ".dll"));
    // Takes away whatever access the umask left to group and others, which would make the driver
    // refuse the file.
    chmod(file_.c_str(), 0700);
    if (!held) return;
    EXPECT_EQ(DosLoadModule(nullptr, 0, file_.c_str(), &module_), 0u);
    PFN set = nullptr;
    PFN calls = nullptr;
    // The ordinal 0 asks for the entry by its name.
    EXPECT_EQ(DosQueryProcAddr(module_, 0, "FakeTabSet", &set), 0u);
    EXPECT_EQ(DosQueryProcAddr(module_, 0, "FakeTabCalls", &calls), 0u);
    // The compiler can't check these casts, so SetEntry and CallsEntry must match the library's
    // own signatures.
    set_ = reinterpret_cast<SetEntry>(set);
    calls_ = reinterpret_cast<CallsEntry>(calls);
  }
  ~FakeTablet() {
    // Runs before the members are destroyed, so the module is released while its folder still
    // exists.
    if (module_) DosFreeModule(module_);
  }

  void configure(const Device& d) {
    set_(d.openAnswer, d.specAnswer, d.maxX, d.maxY, d.maxPressure, d.queryAnswer, &d.packet);
  }
  // The library returns the number of opens and stores the number of closes through the pointer,
  // so one entry serves both counters.
  int32_t opens() const {
    int32_t closes = 0;
    return calls_(&closes);
  }
  int32_t closes() const {
    int32_t closes = 0;
    calls_(&closes);
    return closes;
  }
  IString file() const { return IString(file_); }
  const std::string& folder() const { return folder_.path(); }

private:
  TempDir folder_;
  std::string file_;
  HMODULE module_ = 0;
  SetEntry set_ = nullptr;
  CallsEntry calls_ = nullptr;
};

// In 16.16 fixed point, 1024 pixels over a range of 20000 give 1024 * 65536 / 20000 = 3355,
// rounded down, and 768 over 15000 gives the same.
constexpr ISize kDesktop(1024, 768);

TEST(TabletDriverTest, LearnsItsScalesFromTheDeviceAndHandsOutItsPackets) {
  FakeTablet tablet;
  Device device;
  device.packet.x = 10000;
  device.packet.y = 7500;
  device.packet.pressure = 255;
  device.packet.proximity = 1;
  device.packet.cursorKind = 1;
  // Must come before the driver is built, since its constructor already opens the device and reads
  // the ranges.
  tablet.configure(device);
  {
    TabletDriver driver(tablet.file(), kDesktop);
    EXPECT_EQ(theTabletDriver, &driver);
    ASSERT_TRUE(driver.isOpen());
    EXPECT_EQ(tablet.opens(), 1);
    EXPECT_EQ(driver.xScale(), 3355u);
    EXPECT_EQ(driver.yScale(), 3355u);
    // 2^24 / 255, rounded down.
    EXPECT_EQ(driver.pressureScale(), 65793u);
    TabletPacket packet;
    EXPECT_EQ(driver.query(&packet), 0);
    EXPECT_EQ(packet.x, 10000);
    EXPECT_EQ(packet.proximity, 1u);
    FixedLocation location;
    location.flags = 5;
    driver.toFixedLocation(location, packet, IPoint(100, 200));
    // 3355 * 10000 = 33550000, less the origin's 100 * 65536 = 6553600.
    EXPECT_EQ(location.x, 26996400);  // 411.93 pixels
    EXPECT_EQ(location.y, 3355 * 7500 - 200 * 65536);
    EXPECT_EQ(location.pressure, 16777215);
    EXPECT_EQ(location.flags, 5) << "the caller's";
    EXPECT_EQ(tablet.closes(), 0);
  }
  // The block above ends the driver's life, which closes the device once and clears the global
  // pointer.
  EXPECT_EQ(tablet.closes(), 1);
  EXPECT_EQ(theTabletDriver, nullptr);
}

TEST(TabletDriverTest, ThePressureStaysOnTheTwentyFourBitScale) {
  struct Case {
    int32_t maxPressure;
    uint32_t cursorKind;
    int32_t pressure;
    int32_t value;
    int32_t expected;
  };
  // Scale times reading, held to 0 and 2^24 - 1: 1023 gives 2^24 / 1023 = 16400, and 16400 * 512 =
  // 8396800. Cursor kind 8 reads value instead, with a fixed factor of 16384 that ignores the
  // device's range: 1023 * 16384 = 16760832.
  const Case cases[] = {
      {1023, 1, 1023, 0, 16777200},     // scale 16400
      {1023, 4, 512, 0, 8396800},
      {256, 1, 256, 0, 16777215},       // 16777216 held to the scale
      {255, 8, 0, 1023, 16760832},      // the value, whatever the pressure
      {255, 8, 255, 2047, 16777215},    // a value above 10 bits held too
      {255, 1, -1, 0, 0},
  };
  FakeTablet tablet;
  for (const Case& c : cases) {
    Device device;
    device.maxPressure = c.maxPressure;
    tablet.configure(device);
    // A new driver for each case, because the scale is learned when it opens.
    TabletDriver driver(tablet.file(), kDesktop);
    ASSERT_TRUE(driver.isOpen());
    TabletPacket packet;
    packet.cursorKind = c.cursorKind;
    packet.pressure = c.pressure;
    packet.value = c.value;
    FixedLocation location;
    driver.toFixedLocation(location, packet, IPoint(0, 0));
    EXPECT_EQ(location.pressure, c.expected) << c.maxPressure << " " << c.pressure << " " << c.value;
  }
}

TEST(TabletDriverTest, EveryFailureLeavesTheDriverClosed) {
  struct Case {
    const char* name;
    Device device;
    // The library is loaded in all four cases, so isLoaded stays true while isOpen is false.
    bool loaded;
    int32_t closes;
  };
  Device failedOpen;
  failedOpen.openAnswer = 3;
  Device failedSpec;
  failedSpec.specAnswer = 1;
  Device noPressure;
  noPressure.maxPressure = 0;
  Device noWidth;
  noWidth.maxX = 0;
  const Case cases[] = {{"a failed open", failedOpen, true, 1},
                        {"a failed device query", failedSpec, true, 1},
                        {"no pressure range", noPressure, true, 1},
                        {"no x range", noWidth, true, 1}};
  FakeTablet tablet;
  for (const Case& c : cases) {
    Device device = c.device;
    // The library would report success, so the 10 below can only come from the closed driver
    // itself.
    device.queryAnswer = 0;
    tablet.configure(device);
    {
      TabletDriver driver(tablet.file(), kDesktop);
      EXPECT_FALSE(driver.isOpen()) << c.name;
      EXPECT_EQ(driver.isLoaded(), c.loaded) << c.name;
      TabletPacket packet;
      packet.x = 77;
      EXPECT_EQ(driver.query(&packet), 10) << c.name;
      EXPECT_EQ(packet.x, 77) << c.name << ": untouched";
    }
    // One library serves all rounds and the count is 1 in each, so this relies on configure
    // starting the counters afresh.
    EXPECT_EQ(tablet.closes(), c.closes) << c.name << ": closed whether or not it opened";
  }

  // No library, and a library that is no module.
  TempDir folder;
  const std::string junk = folder.write("TabDll.dll", "not a module");
  for (const std::string& file : {folder.file("TabDll.dll.missing"), junk, std::string()}) {
    TabletDriver driver{IString(file), kDesktop};
    EXPECT_FALSE(driver.isOpen()) << file;
    EXPECT_FALSE(driver.isLoaded()) << file;
    // A closed driver answers before it touches the packet, so even null is accepted.
    EXPECT_EQ(driver.query(nullptr), 10);
    // A driver that failed to load still registers itself, so users of the pointer must ask
    // isOpen.
    EXPECT_EQ(theTabletDriver, &driver);
  }
}

TEST(TabletDriverTest, ALibraryWithoutAnOpenEntryIsTakenAsOpen) {
  FakeTablet tablet("fake_tabdll_no_open");
  tablet.configure(Device{});
  TabletDriver driver(tablet.file(), kDesktop);
  EXPECT_TRUE(driver.isOpen());
  // The device is still queried without the open entry, or there would be no scale.
  EXPECT_EQ(driver.pressureScale(), 65793u);
}

TEST(TabletDriverTest, ALibraryOthersCouldHaveChangedIsNotLoaded) {
  // Not held by the test: the driver's load is the first.
  FakeTablet tablet("fake_tabdll", false);
  {
    TabletDriver trusted(tablet.file(), kDesktop);
    EXPECT_TRUE(trusted.isLoaded());
  }
  for (const char* what : {"file", "folder"}) {
    // file() returns a temporary, so its text is copied into path before it goes away.
    const std::string path = std::string(what) == "file" ? tablet.file().c_str() : tablet.folder();
    // The word struct is needed because the function stat hides the type of the same name.
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    ASSERT_EQ(chmod(path.c_str(), before.st_mode | 0777), 0);
    {
      TabletDriver driver(tablet.file(), kDesktop);
      EXPECT_FALSE(driver.isLoaded()) << what;
      EXPECT_FALSE(driver.isOpen()) << what;
    }
    // Restores the file's mode before the folder's round, so that each round has a single cause
    // for the refusal. The mask drops the file type bits of st_mode.
    chmod(path.c_str(), before.st_mode & 07777);
  }
}

}  // namespace
