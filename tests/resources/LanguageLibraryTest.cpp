// The English language folder as the program finds it in its program directory.
#include <gtest/gtest.h>

#include "platform/base/IResourceLibrary.h"
#include "platform/system/DosMessage.h"

namespace {

// Ends in a slash, as file names are appended to it directly.
const IString kLanguageDirectory = IString(VELMORA_BIN_DIR) + "/lang/en_us/";

}  // namespace

class LanguageLibraryTest : public testing::Test {
protected:
  // Built anew for each test, so no test depends on what another loaded.
  IResourceLibrary library{kLanguageDirectory + "VLRes.dll"};
};

TEST_F(LanguageLibraryTest, ReadsEveryKindById) {
  EXPECT_EQ(library.loadString(12295), IString("Velmora"));
  EXPECT_EQ(library.loadString(12290), IString("Sheet "));

  MenuTemplate menu = library.loadMenu(6913);
  const MenuItem* image = menu.findItem(7232);
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(image->hasSubmenu());
  const MenuItem* filters = menu.findItem(7246);
  ASSERT_NE(filters, nullptr);
  EXPECT_TRUE(filters->hasSubmenu());  // the filter items are added at run time
  EXPECT_NE(menu.findItem(7253), nullptr);
  // findItem must reach nested items too: 7185 sits inside a submenu of this bar, not on its top
  // level.
  EXPECT_EQ(menu.findItem(7185)->text, "E~xit");

  AccelTemplate accel = library.loadAccelTable(4128);
  // Flags are compared whole, so an entry for Ctrl with a further modifier does not count.
  auto ctrlN = std::find_if(accel.entries.begin(), accel.entries.end(), [](const AccelEntry& e) {
    return e.key == 'n' && e.flags == (kAccelChar | kAccelCtrl);
  });
  // Fatal, as the end iterator must not be dereferenced.
  ASSERT_NE(ctrlN, accel.entries.end());
  EXPECT_EQ(ctrlN->command, 7169u);

  ImageResource about = library.loadBitmap(4097);
  EXPECT_EQ(about.format, ImageFormat::bmp);
  EXPECT_GT(about.bytes.size(), 54u);

  for (uint32_t drive = 4101; drive <= 4105; ++drive)
    EXPECT_EQ(library.loadIcon(drive).format, ImageFormat::png) << drive;

  HelpTable help = library.loadHelpTable(8192);
  ASSERT_FALSE(help.windows.empty());
  EXPECT_EQ(help.windows[0].windowId, 4096u);
}

// An id can name both a menu and a submenu: 7680 is an item of 6913, yet the menu loaded as 7680
// starts below it and does not contain itself.
TEST_F(LanguageLibraryTest, MenuBarsAndSheetSubmenusCarryTheirCommands) {
  struct Case {
    uint32_t menu;
    std::vector<int32_t> present;
    std::vector<int32_t> absent;
  } cases[] = {
      {6912, {7168, 7169, 7170, 7185, 7776, 7873}, {7171, 7200, 7232}},
      {6913, {7171, 7201, 7233, 7246, 7680, 7712, 7725, 7779, 7817}, {7744}},
      {6915, {7171, 7232, 7680, 7744, 7746, 7757}, {7246, 7712}},
      {7680, {7682, 7689, 7694, 7695}, {7680}},
      {6914, {7690, 7691}, {7682}},
  };
  for (const Case& c : cases) {
    MenuTemplate menu = library.loadMenu(c.menu);
    for (int32_t id : c.present) EXPECT_NE(menu.findItem(id), nullptr) << c.menu << " lacks " << id;
    for (int32_t id : c.absent) EXPECT_EQ(menu.findItem(id), nullptr) << c.menu << " has " << id;
  }
}

TEST_F(LanguageLibraryTest, MissingIdsRaiseAccessError) {
  try {
    library.loadString(12345);
    FAIL() << "a missing string loaded";
  } catch (const IAccessError& error) {
    EXPECT_EQ(error.errorId(), 21u);
    EXPECT_STREQ(error.errorCodeGroup(), "Velmora");
    EXPECT_TRUE(error.isRecoverable());
    // Text 1 must give the kind and the id, so a failed load can be traced to its resource.
    EXPECT_NE(std::string(error.text(1)).find("string 12345 of "), std::string::npos) << error.text(1);
  }
  // Look-up goes by type and id together: 12295 exists as a string and 4097 as a bitmap, but
  // neither as the kind asked for here.
  EXPECT_THROW(library.loadMenu(12295), IAccessError);  // a string id, not a menu
  EXPECT_THROW(library.loadDialog(100), IAccessError);
  EXPECT_THROW(library.loadPointer(4097), IAccessError);
  EXPECT_FALSE(library.hasResource(ResourceType::string, 12345));
  EXPECT_TRUE(library.hasResource(ResourceType::string, 2));
}

TEST(LanguageMessages, MessageFileNamedByTheLibraryFillsInserts) {
  IResourceLibrary library(kLanguageDirectory + "VLRes.dll");
  // The library's own string 12292 gives the message file's name, relative to the language folder.
  // The name is global state that messageText reads.
  setMessageFileName(kLanguageDirectory + library.loadString(12292));
  IString text = messageText(21, {"DosOpen", "110"});
  // indexOf gives 0 when nothing is found, so a result other than 0 means the insert is there.
  EXPECT_NE(text.indexOf("DosOpen"), 0u) << text;
  EXPECT_NE(text.indexOf("110"), 0u) << text;
  EXPECT_EQ(messageText(9999), IString(kMessageFallbackText));

  // Every number the program uses, with the inserts it hands over.
  struct Case {
    uint32_t number;
    int inserts;
  } cases[] = {{1, 0},  {2, 1},  {3, 0},  {4, 0},  {5, 0},  {8, 0},  {11, 1}, {12, 0},
               {13, 0}, {14, 0}, {17, 0}, {18, 0}, {19, 0}, {20, 0}, {21, 2}, {22, 0},
               {23, 0}, {24, 1}, {25, 1}, {26, 0}, {27, 0}, {28, 1}, {29, 0}};
  for (const Case& c : cases) {
    // Two inserts are handed over whatever the message takes, and both presence and absence are
    // checked: message 11 must show the first but not the second, message 21 both, message 1
    // neither.
    IString filled = messageText(c.number, {"<first>", "<second>"});
    EXPECT_NE(filled, IString(kMessageFallbackText)) << c.number;
    EXPECT_EQ(filled.indexOf("<first>") != 0, c.inserts >= 1) << c.number << ": " << filled;
    EXPECT_EQ(filled.indexOf("<second>") != 0, c.inserts >= 2) << c.number << ": " << filled;
  }
  // Resets the global name for the tests that follow.
  setMessageFileName("");
}

TEST(JpegDialogModule, HoldsTheQualityDialog) {
  IResourceLibrary library(IString(VELMORA_BIN_DIR) + "/JPGDLG.dll");
  DialogTemplate dialog = library.loadDialog(100);
  EXPECT_FALSE(dialog.title.empty());
  const DialogControl* slider = dialog.findControl(102);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->className, "slider");
  EXPECT_EQ(slider->property("steps"), 10);
  const DialogControl* value = dialog.findControl(101);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->className, "static");
  const DialogControl* ok = dialog.findControl(1);
  const DialogControl* cancel = dialog.findControl(2);
  // The pointers are read next, so a missing button must end the test here.
  ASSERT_TRUE(ok && cancel);
  EXPECT_EQ(ok->text, "OK");
  EXPECT_TRUE(ok->style & kStyleDefault);
  EXPECT_EQ(cancel->text, "Cancel");
  EXPECT_THROW(library.loadString(1), IAccessError);  // a resource-only module of one dialog
}
