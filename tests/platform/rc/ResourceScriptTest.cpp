/*
 * Compiles resource scripts and reads the binary table back through ResourceTableView and the
 * parser of each kind, so writer and reader are checked against each other. Faulty scripts are
 * compiled in the same process and judged by the text of the ScriptError. A table built directly
 * with the writer is cut at each length to see that the readers refuse it. The last tests start
 * the vlrc program through the shell and look at its exit code, its error output and the files it
 * leaves.
 */
#include "platform/rc/ResourceScript.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/rc/ResourceTable.h"
#include "platform/testing/TempDir.h"

namespace {

// The smallest files that pass as a PNG and as a BMP.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
// BM and 24 zero bytes, 26 in all. The PNG above passes its length of 16 because it contains zero
// bytes, at which a plain literal would end.
const std::string kBmp = "BM" + std::string(24, '\0');

// The span points into the table behind the view, which must outlive it. A missing resource is
// recorded as a failure and comes back as an empty span, since ASSERT cannot be used in a function
// that returns a value.
std::span<const uint8_t> payloadOf(const ResourceTableView& view, ResourceType type, uint32_t id) {
  auto payload = view.find(type, id);
  EXPECT_TRUE(payload) << resourceTypeName(type) << " " << id;
  return payload ? *payload : std::span<const uint8_t>();
}

std::string textOf(std::span<const uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

// Each test has a folder of its own. Scripts and the files they name are written side by side
// there, and the names in a script are found from the script's folder.
class ResourceScriptTest : public testing::Test {
protected:
  // Compiles `script` as main.rc; the message of a ScriptError, else "".
  std::string compileError(const std::string& script) {
    try {
      // main.rc is written anew for each call, so one case leaves no statements behind for the
      // next.
      compileResourceScript(dir.write("main.rc", script));
    } catch (const ScriptError& error) {
      // Only a ScriptError is turned into text. Any other exception leaves the helper and fails
      // the test.
      return error.what();
    }
    return "";
  }
  TempDir dir;
};

TEST_F(ResourceScriptTest, CompilesEveryKindIntoTheTable) {
  dir.write("arrow.png", kPng);
  dir.write("logo.bmp", kBmp);
  dir.write("raw.bin", "xyz");
  dir.write("more.rc", "strings { 11 \"Included\" }\n");
  CompiledScript compiled = compileResourceScript(dir.write("main.rc", R"(
# every kind once
include "more.rc"
strings {
  10 "Tab\there, \"quoted\""
  12 ""
}
menu 6912 {
  submenu 7168 "~File" {
    item 7169 "~New..."
    separator
    submenu 7173 "Sc~anner" { item 7174 "~Source" disabled }
    item 7185 "E~xit" checked disabled
  }
  submenu 7246 "F~ilters" { }
}
accelerators 4128 {
  "n" 7169 ctrl
  Delete 7206 shift
  F4 0x8004 alt syscommand
  F1 0 help
}
dialog 100 "Quality" 10 20 180 76 titlebar dialogborder {
  control static -1 "Label" 8 56 50 10 left
  control static -1 "Other" 8 46 50 10
  control slider 102 "" 8 30 164 20 tabstop steps=10 group
  control "VLCANVAS" 103 "" -4 0 20 20
}
bitmap 4097 "logo.bmp"
icon 4096 "arrow.png"
pointer 5000 "arrow.png"
helptable 8192 { window 4096 1 { 7169 10 7170 11 } window 4117 2 { } }
data 300 "raw.bin"
data 301 { "ab" 0 255 }
)"));
  ResourceTableView view(compiled.table);
  // Each string is an entry of its own: three strings, one each of menu, accelerator table,
  // dialog, bitmap, icon, pointer and help table, and two data blocks.
  EXPECT_EQ(view.count(), 12u);
  // arrow.png is named by two statements but listed once.
  EXPECT_EQ(compiled.files.size(), 5u);  // both scripts, the three files

  EXPECT_EQ(textOf(payloadOf(view, ResourceType::string, 10)), "Tab\there, \"quoted\"");
  EXPECT_EQ(textOf(payloadOf(view, ResourceType::string, 11)), "Included");
  // An empty string is still an entry, unlike id 13, which was never defined.
  EXPECT_TRUE(view.find(ResourceType::string, 12));
  EXPECT_FALSE(view.find(ResourceType::string, 13));
  // Ids are looked up within a type, so string 10 does not answer for menu 10.
  EXPECT_FALSE(view.find(ResourceType::menu, 10));

  MenuTemplate menu = parseMenu(payloadOf(view, ResourceType::menu, 6912));
  ASSERT_EQ(menu.items.size(), 2u);
  const MenuItem& file = menu.items[0];
  EXPECT_TRUE(file.hasSubmenu());
  EXPECT_EQ(file.text, "~File");
  // The separator and the nested submenu count as items like the two commands.
  ASSERT_EQ(file.items.size(), 4u);
  EXPECT_TRUE(file.items[1].isSeparator());
  // findItem also looks inside submenus: 7174 lies two levels down.
  EXPECT_TRUE(menu.findItem(7174)->isDisabled());
  const MenuItem* exit = menu.findItem(7185);
  ASSERT_NE(exit, nullptr);
  EXPECT_TRUE(exit->isChecked() && exit->isDisabled() && !exit->hasSubmenu());
  EXPECT_TRUE(menu.items[1].hasSubmenu());  // an empty submenu stays a submenu
  EXPECT_TRUE(menu.items[1].items.empty());

  AccelTemplate accel = parseAccelTable(payloadOf(view, ResourceType::accelTable, 4128));
  ASSERT_EQ(accel.entries.size(), 4u);
  EXPECT_EQ(accel.entries[0].key, uint32_t('n'));
  // A quoted character makes a character entry and a named key such as Delete a virtual-key entry.
  // The modifier words add their bits to that.
  EXPECT_EQ(accel.entries[0].flags, kAccelChar | kAccelCtrl);
  EXPECT_EQ(accel.entries[0].command, 7169u);
  EXPECT_EQ(accel.entries[1].key, vkDelete);
  EXPECT_EQ(accel.entries[1].flags, kAccelVirtualKey | kAccelShift);
  EXPECT_EQ(accel.entries[2].flags, kAccelVirtualKey | kAccelAlt | kAccelSysCommand);
  EXPECT_EQ(accel.entries[2].command, 0x8004u);
  EXPECT_EQ(accel.entries[3].flags, kAccelVirtualKey | kAccelHelp);

  DialogTemplate dialog = parseDialog(payloadOf(view, ResourceType::dialog, 100));
  EXPECT_EQ(dialog.title, "Quality");
  EXPECT_EQ(dialog.x, 10);
  EXPECT_EQ(dialog.cy, 76);
  EXPECT_EQ(dialog.style, kStyleTitleBar | kStyleDialogBorder);
  // Two of the controls share the id -1, which may repeat. Another repeated id, such as the 1 in
  // FaultsNameTheFileAndLine, is an error.
  ASSERT_EQ(dialog.controls.size(), 4u);
  const DialogControl* slider = dialog.findControl(102);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->className, "slider");
  EXPECT_EQ(slider->style, kStyleTabStop | kStyleGroup);
  // Style words and name=value pairs may be mixed after the coordinates: the words end up in the
  // style bits and the pairs in the properties. A property that was not given comes back empty, so
  // it can be told from one set to 0.
  EXPECT_EQ(slider->property("steps"), 10);
  EXPECT_FALSE(slider->property("min"));
  EXPECT_EQ(dialog.controls[0].style, kStyleLeft);
  // A quoted class name is taken as it stands. An unquoted one has to be known, or the script is
  // refused as with 'knob' below.
  EXPECT_EQ(dialog.controls[3].className, "VLCANVAS");
  EXPECT_EQ(dialog.controls[3].x, -4);

  EXPECT_EQ(imageFormatOf(payloadOf(view, ResourceType::bitmap, 4097)), ImageFormat::bmp);
  EXPECT_EQ(imageFormatOf(payloadOf(view, ResourceType::icon, 4096)), ImageFormat::png);
  // The image file is stored whole, byte for byte in length, without conversion.
  EXPECT_EQ(payloadOf(view, ResourceType::pointer, 5000).size(), kPng.size());

  HelpTable help = parseHelpTable(payloadOf(view, ResourceType::helpTable, 8192));
  ASSERT_EQ(help.windows.size(), 2u);
  EXPECT_EQ(help.windows[0].windowId, 4096u);
  EXPECT_EQ(help.windows[0].extendedPanel, 1u);
  EXPECT_EQ(help.windows[0].items, (std::vector<std::pair<uint32_t, uint32_t>>{{7169, 10}, {7170, 11}}));
  EXPECT_TRUE(help.windows[1].items.empty());

  EXPECT_EQ(textOf(payloadOf(view, ResourceType::data, 300)), "xyz");
  // Text and numbers in a data block are joined without a terminator. The expected string needs
  // its length of 4 because of the zero byte inside it.
  EXPECT_EQ(textOf(payloadOf(view, ResourceType::data, 301)), std::string("ab\0\xff", 4));
}

TEST_F(ResourceScriptTest, FaultsNameTheFileAndLine) {
  dir.write("other.rc", "strings {\n  5 \"five\"\n}\n");
  // This file exists but has the wrong content, which must give a different message from the
  // absent files below.
  dir.write("text.bmp", "not an image at all, only text");
  struct Case {
    const char* script;
    const char* message;  // what the error text must contain
  } cases[] = {
      {"strings {\n 5 \"a\"\n 5 \"b\"\n}", "main.rc:3: duplicate string id 5 (first defined at "},
      {"include \"other.rc\"\nstrings { 5 \"again\" }", "main.rc:2: duplicate string id 5 (first defined at "},
      {"menu 1 { item 2 \"a\" }\n\nmenu 1 { item 3 \"b\" }", "main.rc:3: duplicate menu id 1"},
      {"menu 1 {\n submenu 2 \"a\" {\n  item 2 \"b\"\n }\n}", "main.rc:3: duplicate menu item id 2"},
      {"dialog 1 \"d\" 0 0 9 9 {\n control button 1 \"a\" 0 0 1 1\n control button 1 \"b\" 0 0 1 1\n}",
       "main.rc:3: duplicate control id 1"},
      {"accelerators 1 {\n \"n\" 1 ctrl\n \"n\" 2 ctrl\n}", "main.rc:3: the key is already in this table"},
      {"\nbitmap 4097 \"absent.bmp\"", "main.rc:2: cannot read the file \""},
      {"icon 1 \"text.bmp\"", "main.rc:1: \"text.bmp\" is neither a BMP nor a PNG file"},
      {"data 1 \"absent.bin\"", "main.rc:1: cannot read the file"},
      {"\n\ninclude \"absent.rc\"", "main.rc:3: cannot read the script \""},
      {"strings {\n 0 \"zero\"\n}", "main.rc:2: a resource id 0 out of range"},
      {"strings { 65536 \"big\" }", "main.rc:1: a resource id 65536 out of range"},
      {"strings {\n 7 \"open\n}", "main.rc:2: text without its closing quote"},
      {"strings { 7 \"\\q\" }", "main.rc:1: unknown escape"},
      {"stringz { }", "main.rc:1: unknown statement 'stringz'"},
      {"menu 1 {\n entry 2 \"a\"\n}", "main.rc:2: expected 'item', 'submenu' or 'separator'"},
      {"menu 1 { item 2 \"a\"", "main.rc:1: expected 'item', 'submenu' or 'separator', found the end of the file"},
      {"dialog 1 \"d\" 0 0 9 9 {\n control button 1 \"a\" 0 0 1 1 shiny\n}", "main.rc:2: unknown style 'shiny'"},
      {"dialog 1 \"d\" 0 0 9 9 {\n control knob 1 \"a\" 0 0 1 1\n}", "main.rc:2: unknown control class 'knob'"},
      {"dialog 1 \"d\" 0 0 9 9 steps=3 { }", "main.rc:1: a dialog frame has no properties"},
      {"dialog 1 \"d\" 0 0 99999 9 { }", "main.rc:1: a dialog coordinate 99999 out of range"},
      {"accelerators 1 { PrintScreen 1 }", "main.rc:1: unknown key 'PrintScreen'"},
      {"accelerators 1 { \"ab\" 1 }", "main.rc:1: a character key is one character"},
      {"data 1 { 256 }", "main.rc:1: a byte value 256 out of range"},
      {"strings { 0x1g \"x\" }", "main.rc:1: malformed number"},
      {"strings { @ }", "main.rc:1: unexpected character '@'"},
  };
  for (const Case& c : cases) {
    std::string error = compileError(c.script);
    // If a script compiles after all, the error is empty, so the search finds nothing and the case
    // fails.
    EXPECT_NE(error.find(c.message), std::string::npos) << "script: " << c.script << "\nerror: " << error;
  }
}

TEST_F(ResourceScriptTest, IncludeCyclesStop) {
  dir.write("a.rc", "include \"b.rc\"\n");
  dir.write("b.rc", "include \"a.rc\"\n");
  try {
    // The two scripts include each other without end. The message shows that the nesting depth
    // stops them, so a long chain of different files can meet the same limit.
    compileResourceScript(dir.file("a.rc"));
    FAIL() << "a cycle of includes compiled";
  } catch (const ScriptError& error) {
    EXPECT_NE(std::string(error.what()).find("includes nested too deeply"), std::string::npos) << error.what();
  }
}

TEST(ResourceTable, DamagedTablesAreRefused) {
  ResourceTableWriter writer;
  MenuTemplate menu;
  menu.items.push_back({7168, kMenuSubmenu, "~File", {{7169, 0, "~New", {}}}});
  writer.add(ResourceType::menu, 6912, encodeMenu(menu));
  writer.add(ResourceType::string, 1, {'a'});
  // Type and id together must be unique. The string 1 added before stays usable, and the table is
  // written after this refusal.
  EXPECT_THROW(writer.add(ResourceType::string, 1, {'b'}), std::invalid_argument);
  std::vector<uint8_t> table = writer.write();
  ResourceTableView view(table);
  // The span points into `table`, which therefore has to stay unchanged until the cuts below are
  // done.
  std::span<const uint8_t> menuBytes = *view.find(ResourceType::menu, 6912);
  EXPECT_EQ(parseMenu(menuBytes).findItem(7169)->text, "~New");

  // Every cut of the table and of the menu payload is refused, never overread.
  for (std::size_t n = 0; n < table.size(); ++n) {
    // A copy of exactly n bytes, so that a read past the cut would leave the allocation instead of
    // finding the rest of the table.
    std::vector<uint8_t> cut(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(n));
    try {
      // The constructor itself has to refuse the cut; no lookup is made.
      ResourceTableView damaged(cut);
      // A cut that keeps the directory intact only loses payload bytes past the end: refused above.
      ADD_FAILURE() << "a table cut to " << n << " bytes was accepted";
    } catch (const ResourceFormatError&) {
    }
  }
  // Starts at 0, so an empty payload is refused as well and not taken for an empty menu.
  for (std::size_t n = 0; n < menuBytes.size(); ++n)
    EXPECT_THROW(parseMenu(menuBytes.first(n)), ResourceFormatError) << n;

  // Huge counts and deep nesting are refused before anything is reserved.
  const std::vector<uint8_t> hugeCount = {0xFF, 0xFF, 0xFF, 0x7F};
  // The four bytes announce far more entries than could follow, so the parsers must weigh the
  // count against the data they have.
  EXPECT_THROW(parseMenu(hugeCount), ResourceFormatError);
  EXPECT_THROW(parseDialog(hugeCount), ResourceFormatError);
  std::vector<uint8_t> deep;
  for (int i = 0; i < 40; ++i) {
    const uint8_t level[] = {1, 0, 0, 0, 1, 0, 0, 0, kMenuSubmenu, 0, 0, 0, 0, 0, 0, 0};
    // Each pass adds 16 bytes that hold a menu with a single submenu, whose content is the next 16
    // bytes. Forty passes make 640 bytes nested 40 deep.
    deep.insert(deep.end(), std::begin(level), std::end(level));
  }
  EXPECT_THROW(parseMenu(deep), ResourceFormatError);
}

// Tests the program as a build would use it, with script, output and dependency file all in a
// folder that belongs to the test.
class VlrcTest : public testing::Test {
protected:
  // Runs vlrc on `script` and returns its exit code; its stderr goes to `output`.
  int run(const std::string& script, std::string& output) {
    std::string command = std::string(VLRC_PATH) + " " + dir.file(script) + " -o " + dir.file("out.cpp") + " -d " +
                          dir.file("out.d") + " 2>" + dir.file("err.txt");
    // system() gives back only a status, so the error text takes the way through err.txt and is
    // read after the program has ended.
    int status = std::system(command.c_str());
    std::ifstream in(dir.file("err.txt"));
    output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The status holds an exit code only if the process ended by itself. Otherwise the result is
    // -1, which matches neither the 0 nor the 1 that the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  TempDir dir;
};

TEST_F(VlrcTest, RejectsDuplicatesAndMissingFilesWithFileAndLine) {
  std::string output;
  dir.write("dup.rc", "strings {\n  1 \"one\"\n}\nstrings {\n  1 \"again\"\n}\n");
  EXPECT_EQ(run("dup.rc", output), 1);
  EXPECT_NE(output.find(dir.file("dup.rc") + ":5: duplicate string id 1"), std::string::npos) << output;

  dir.write("missing.rc", "# the About picture\nbitmap 4097 \"gone.bmp\"\n");
  EXPECT_EQ(run("missing.rc", output), 1);
  EXPECT_NE(output.find(dir.file("missing.rc") + ":2: cannot read the file"), std::string::npos) << output;
  EXPECT_FALSE(std::ifstream(dir.file("out.cpp")).good()) << "a failed compile wrote its output";
}

TEST_F(VlrcTest, WritesTheTableSourceAndItsDependencies) {
  std::string output;
  dir.write("logo.bmp", kBmp);
  dir.write("ok.rc", "strings { 1 \"one\" }\nbitmap 2 \"logo.bmp\"\n");
  ASSERT_EQ(run("ok.rc", output), 0) << output;
  std::ifstream source(dir.file("out.cpp"));
  // The extra parentheses around the first iterator keep the line from being read as the
  // declaration of a function.
  std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("vlResourceTable"), std::string::npos);
  std::ifstream deps(dir.file("out.d"));
  std::string depText((std::istreambuf_iterator<char>(deps)), std::istreambuf_iterator<char>());
  // The dependencies name the image as well as the script, so that a build can run vlrc again when
  // either of them changes.
  EXPECT_NE(depText.find(dir.file("logo.bmp")), std::string::npos) << depText;
  EXPECT_NE(depText.find(dir.file("ok.rc")), std::string::npos) << depText;
}
