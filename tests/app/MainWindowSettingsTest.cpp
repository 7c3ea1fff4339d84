/*
 * Checks how the main window reads its settings at the start and writes them back at exit. A test
 * seeds the settings file through the program folder, calls build() to have a window read it,
 * looks at the model, the frames and the window, and calls destroy(), whose destructor does the
 * writing. The result is then read in two ways: recordWrite collects the order of the keys in
 * writtenKeys, and fileKeys() parses the file for their values. Since an exit rewrites much of
 * what was seeded, a window has to be gone before the next case seeds the file.
 */
#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "platform/print/Spooler.h"
#include "platform/testing/UiTest.h"
#include "tests/app/PaneDoubles.h"
#include "tests/app/ProgramFolder.h"
#include "tools/BrushContainer.h"

namespace {

// The keys written to the settings file, in order; a deleted key as "-key".
std::vector<std::string> writtenKeys;
// Has to be a plain function, so the keys go to a variable outside the fixture. The application
// name is ignored; a deletion of HistoryFile3 is recorded as "-HistoryFile3".
void recordWrite(const IString&, const IString& key, bool deleted) {
  writtenKeys.push_back((deleted ? "-" : "") + key.str());
}

// The spooler's test printers: "Laser", "Photo" and "PDF".
class MainWindowSettingsTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    // Done before any window exists, because the window builds its printer list from these queues
    // when it starts.
    setTestPrintersForTesting(true, "Laser");
  }
  void TearDown() override {
    // The trace goes first, in case a test ended while it was set. The window follows while the
    // test printers still exist, since its destructor writes their keys. Snapping and smooth
    // scrolling are static and would carry over into later tests, so they are put back last.
    IProfile::setWriteTraceForTesting(nullptr);
    window.reset();
    setTestPrintersForTesting(false);
    ImageFrame::setSnap(true, 5);
    ImageFrame::setSmoothScroll(false);
    model.setComboCheck(1);
    UiTest::TearDown();
  }

  // The main window without tools, whose own settings would mix with its.
  MainWindow& build() {
    // There must be no earlier window: the assignment constructs the new one before it destroys
    // the old, which would then write its settings after the new one had read the file. Tests call
    // destroy() or reset the pointer first.
    window = std::make_unique<MainWindow>(&model, panes, std::vector<ToolMaker>{});
    return *window;
  }
  // Destroys the window and answers the keys it wrote.
  std::vector<std::string> destroy() {
    // The trace is on only while the window is destroyed, so what was written at its start or by
    // the test's own seeding is not in the answer.
    writtenKeys.clear();
    IProfile::setWriteTraceForTesting(recordWrite);
    window.reset();
    IProfile::setWriteTraceForTesting(nullptr);
    return writtenKeys;
  }
  // The file's keys and their values as text.
  std::map<std::string, std::string> fileKeys() const {
    // Reads the file itself rather than asking a profile object, so the values are those that
    // reached the disk. Numbers appear as decimal text.
    std::ifstream in(folder.settingsFile());
    std::stringstream text;
    text << in.rdbuf();
    std::map<std::string, std::string> keys;
    IProfile::Content content = IProfile::parse(text.str()).content;
    for (const auto& [key, element] : content["Velmora"]) keys[key.str()] = element.bytes.str();
    return keys;
  }

  ProgramFolder folder;
  AppModel model;
  PanesDouble panes;
  // Declared last so that it is destroyed first: the window refers to the model and the panes, and
  // writes to the folder's file.
  std::unique_ptr<MainWindow> window;
};

// The colours, each test printer's three gamma keys and the printer list,
// then `rest`: the order of the keys written at exit.
std::vector<std::string> withPrinterKeys(std::initializer_list<const char*> rest) {
  // Thirteen keys come before the rest: three colours, three gamma keys for each of the three
  // queues in the order GammaRLaser, GammaGLaser, GammaBLaser, GammaRPhoto and so on, and the list
  // itself.
  std::vector<std::string> keys = {"ForeColor", "BackColor", "ThirdColor"};
  for (const char* queue : {"Laser", "Photo", "PDF"})
    for (const char* prefix : {"GammaR", "GammaG", "GammaB"}) keys.push_back(std::string(prefix) + queue);
  keys.push_back("PrinterList");
  keys.insert(keys.end(), rest.begin(), rest.end());
  return keys;
}

const PixelColor kBlack{0, 0, 0, 255};
const PixelColor kWhite{255, 255, 255, 255};

TEST_F(MainWindowSettingsTest, AFirstStartWritesTheThreeColoursAndTheRestAtExit) {
  // Taken before the window is built, so that only keys added by its start are compared, whatever
  // the folder's file held already.
  const std::map<std::string, std::string> before = fileKeys();
  MainWindow& window = build();
  std::map<std::string, std::string> added;
  for (const auto& [key, value] : fileKeys())
    if (!before.count(key)) added[key] = value;
  // Colours are stored as one number: black is 0 and white is 0xFFFFFF, or 16777215. Nothing else
  // is added until the exit.
  EXPECT_EQ(added, (std::map<std::string, std::string>{
                       {"ForeColor", "0"}, {"BackColor", "16777215"}, {"ThirdColor", "16777215"}}));
  EXPECT_EQ(model.foreColor(), kBlack);
  EXPECT_EQ(model.backColor(), kWhite);
  EXPECT_EQ(model.thirdColor(), kWhite);
  EXPECT_EQ(model.displayGamma(), 1.0);
  EXPECT_EQ(model.gammaOffset(), -1);
  EXPECT_EQ(model.gammaEnable(), 1);
  // The desktop inset by 16 on every side.
  EXPECT_EQ(window.mainWindowRect(), IRectangle(16, 16, 1264, 1008));
  EXPECT_EQ(window.rect(), window.mainWindowRect());
  // Both fonts are the frame's own.
  ASSERT_NE(window.programFont(), nullptr);
  ASSERT_NE(window.unicodeFont(), nullptr);
  EXPECT_EQ(window.programFont()->name(), window.font().name());
  EXPECT_EQ(window.unicodeFont()->name(), window.font().name());
  EXPECT_EQ(window.unicodeFont()->pointSize(), window.font().pointSize());
  EXPECT_TRUE(window.unicodeFont()->isOutline());
  EXPECT_FALSE(window.programFont()->isOutline());

  // The order is part of the check, not just the set of keys. No history or side frame keys
  // appear, as there are no recent files and the side window has not been moved out.
  EXPECT_EQ(destroy(), withPrinterKeys({"GammaOffset", "GammaEnable", "GammaValue", "PrintOrientation",
                                         "PrintMarginT", "PrintMarginB", "PrintMarginL", "PrintMarginR",
                                         "MainWindowPositionX", "MainWindowPositionY", "MainWindowWidth",
                                         "MainWindowHeight", "ToolBarStatus"}));
  const std::map<std::string, std::string> after = fileKeys();
  // The gamma value is stored as the bytes gammaBytes makes of it and not as decimal text, unlike
  // the offset below.
  EXPECT_EQ(after.at("GammaValue"), BrushContainer::gammaBytes(1.0).str());
  EXPECT_EQ(after.at("GammaOffset"), "-1");
  EXPECT_EQ(after.at("PrintMarginL"), "10");
  // The file holds a width, not a right edge: 1264 - 16 = 1248.
  EXPECT_EQ(after.at("MainWindowWidth"), "1248");
  EXPECT_EQ(after.at("ToolBarStatus"), "1");
  // These settings are not among those the exit writes, so after a first start the file still
  // lacks them.
  for (const char* key : {"FontName", "FontSize", "UniFontName", "ComboCheck", "SmoothScroll", "SnapCheck",
                          "SideFrameIn"})
    EXPECT_EQ(after.count(key), 0u) << key;
}

TEST_F(MainWindowSettingsTest, TheMainWindowRectangleNeedsAllFourKeys) {
  const char* const keys[] = {"MainWindowPositionX", "MainWindowPositionY", "MainWindowWidth", "MainWindowHeight"};
  const int32_t values[] = {40, 30, 800, 600};
  struct Case {
    int missing;  // -1 for none
    IRectangle rect;
  };
  // Four keys give a position and a size, while IRectangle takes two corners: 40 + 800 = 840 and
  // 30 + 600 = 630. With the first or the last key missing the other three are ignored and the
  // default rectangle is used.
  const Case cases[] = {{-1, IRectangle(40, 30, 840, 630)},
                        {0, IRectangle(16, 16, 1264, 1008)},
                        {3, IRectangle(16, 16, 1264, 1008)}};
  for (const Case& c : cases) {
    IProfile seed = folder.settings();
    for (int i = 0; i < 4; ++i) {
      if (i == c.missing) {
        // The window of the case before wrote all four keys at its exit, so leaving a key out of
        // the seeding is not enough; it has to be deleted.
        if (seed.containsKeyName(keys[i])) seed.deleteElementWithKey(keys[i]);
      } else {
        seed.addOrReplaceElementWithKey(keys[i], values[i]);
      }
    }
    EXPECT_EQ(build().mainWindowRect(), c.rect) << c.missing;
    // Destroyed before the next case seeds the file, since this exit would otherwise overwrite the
    // new values.
    window.reset();
  }
}

// Bits 16 to 23 are the first field (blue), 0 to 7 the third (red).
TEST_F(MainWindowSettingsTest, ColoursAreReadBlueGreenRedOpaqueAndWrittenBackTheSameWay) {
  struct Case {
    int32_t stored;
    PixelColor color;
  };
  // 0x010203 has 1 in bits 16 to 23 and so becomes blue 1, green 2, red 3; 255 alone is pure red.
  // The file has no alpha, and a colour read from it is opaque.
  const Case cases[] = {{255, {0, 0, 255, 255}}, {0x010203, {1, 2, 3, 255}}, {0xFF0000, {255, 0, 0, 255}}};
  for (const Case& c : cases) {
    folder.settings()
        .addOrReplaceElementWithKey("ForeColor", c.stored)
        .addOrReplaceElementWithKey("BackColor", c.stored)
        .addOrReplaceElementWithKey("ThirdColor", c.stored);
    build();
    EXPECT_EQ(model.foreColor(), c.color) << c.stored;
    EXPECT_EQ(model.backColor(), c.color) << c.stored;
    EXPECT_EQ(model.thirdColor(), c.color) << c.stored;
    // Changed after the start, so the exit must write the model's present colour and not the one
    // it read. The alpha of 0 leaves no trace in the stored 0x123456.
    model.setBackColor(PixelColor{0x12, 0x34, 0x56, 0});
    destroy();
    const std::map<std::string, std::string> keys = fileKeys();
    EXPECT_EQ(keys.at("ForeColor"), std::to_string(c.stored));
    EXPECT_EQ(keys.at("BackColor"), std::to_string(0x123456));
  }
}

TEST_F(MainWindowSettingsTest, GammaFontsAndSwitchesReachTheirOwners) {
  // Passed on with its length, so the bytes are stored as they are and 2.2 comes back exactly.
  const IString gamma = BrushContainer::gammaBytes(2.2);
  folder.settings()
      .addOrReplaceElementWithKey("GammaValue", gamma.c_str(), gamma.length())
      .addOrReplaceElementWithKey("GammaOffset", 3)
      .addOrReplaceElementWithKey("GammaEnable", 0)
      .addOrReplaceElementWithKey("FontName", "DejaVu Sans")
      .addOrReplaceElementWithKey("FontSize", 12)
      .addOrReplaceElementWithKey("UniFontName", "DejaVu Serif")
      .addOrReplaceElementWithKey("ComboCheck", 5)
      .addOrReplaceElementWithKey("SmoothScroll", 1)
      .addOrReplaceElementWithKey("SnapCheck", 7)
      .addOrReplaceElementWithKey("SnapAmount", 0)
      .addOrReplaceElementWithKey("PrintOrientation", 0x102);
  // An amount of 0 leaves the amount set before.
  ImageFrame::setSnap(false, 9);
  MainWindow& window = build();
  EXPECT_EQ(model.displayGamma(), 2.2);
  EXPECT_EQ(model.gammaOffset(), 3);
  EXPECT_EQ(model.gammaEnable(), 0);
  EXPECT_EQ(*window.programFont(), IFont("DejaVu Sans", 12));
  // There is no size key for this font; it takes FontSize as well and is made an outline font.
  EXPECT_EQ(*window.unicodeFont(), IFont("DejaVu Serif", 12).setOutline(true));
  // The stored 5 arrives as 1: any nonzero value counts as on, as it does for SnapCheck's 7.
  EXPECT_EQ(model.comboCheck(), 1);
  EXPECT_TRUE(ImageFrame::smoothScroll());
  EXPECT_TRUE(ImageFrame::snapOn());
  EXPECT_EQ(ImageFrame::snapAmount(), 9u);
  destroy();
  const std::map<std::string, std::string> keys = fileKeys();
  EXPECT_EQ(keys.at("GammaValue"), gamma.str());
  // The orientation is a byte.
  EXPECT_EQ(keys.at("PrintOrientation"), "2");

  // The other side of each switch, seeded after the first window's exit. A nonzero amount is taken
  // over even with snapping off.
  folder.settings()
      .addOrReplaceElementWithKey("ComboCheck", 0)
      .addOrReplaceElementWithKey("SmoothScroll", 0)
      .addOrReplaceElementWithKey("SnapCheck", 0)
      .addOrReplaceElementWithKey("SnapAmount", 12);
  build();
  EXPECT_EQ(model.comboCheck(), 0);
  EXPECT_FALSE(ImageFrame::smoothScroll());
  EXPECT_FALSE(ImageFrame::snapOn());
  EXPECT_EQ(ImageFrame::snapAmount(), 12u);
}

// A gap ends the list; keys after it are deleted at exit, so that they
// cannot come back once the gap is filled.
TEST_F(MainWindowSettingsTest, RecentFilesStopAtTheFirstGapAndKeysBeyondTheListAreDeletedAtExit) {
  folder.settings()
      .addOrReplaceElementWithKey("HistoryFile0", "/p/a.png")
      .addOrReplaceElementWithKey("HistoryFile1", "/p/b.png")
      .addOrReplaceElementWithKey("HistoryFile3", "/p/d.png");
  MainWindow& window = build();
  // HistoryFile2 is missing, so reading stops after two entries and HistoryFile3 is not reached.
  ASSERT_EQ(window.history().count(), 2u);
  EXPECT_EQ(window.history().entry(0), "/p/a.png");
  EXPECT_EQ(window.history().entry(1), "/p/b.png");
  std::vector<std::string> items;
  for (uint32_t id : window.menuBar().itemIds(MainWindow::kFileSubmenu))
    if (id >= 7191 && id <= 7195) items.push_back(std::to_string(id) + " " + window.menuBar().itemText(id).c_str());
  // The menu shows the list backwards, the latest entry first. The id follows the place in the
  // list, 7191 plus the index, while the number in the text follows the place in the menu, so
  // entry 1 is 7192 with the mnemonic 1.
  EXPECT_EQ(items, (std::vector<std::string>{"7192 ~1 /p/b.png", "7191 ~2 /p/a.png"}));
  const std::vector<std::string> written = destroy();
  const std::map<std::string, std::string> keys = fileKeys();
  EXPECT_EQ(keys.at("HistoryFile0"), "/p/a.png");
  EXPECT_EQ(keys.at("HistoryFile1"), "/p/b.png");
  EXPECT_EQ(keys.count("HistoryFile3"), 0u);
  // A key that is merely absent could also have been lost in rewriting the file; the trace shows
  // that it was deleted.
  EXPECT_NE(std::find(written.begin(), written.end(), "-HistoryFile3"), written.end());

  // A path read twice is kept once, at its first place.
  folder.settings()
      .addOrReplaceElementWithKey("HistoryFile0", "/p/a.png")
      .addOrReplaceElementWithKey("HistoryFile1", "/p/a.png")
      .addOrReplaceElementWithKey("HistoryFile2", "/p/c.png");
  // A new reference, because the first one refers to the window destroyed above. Dropping the
  // repeated path moves c.png up from the third place to entry 1.
  MainWindow& again = build();
  ASSERT_EQ(again.history().count(), 2u);
  EXPECT_EQ(again.history().entry(0), "/p/a.png");
  EXPECT_EQ(again.history().entry(1), "/p/c.png");
  destroy();
  // The shorter list is written back from 0, so c.png is now under HistoryFile1 and its old key is
  // deleted.
  EXPECT_EQ(fileKeys().count("HistoryFile2"), 0u);
  EXPECT_EQ(fileKeys().at("HistoryFile1"), "/p/c.png");
}

// Everything the exit writes, in order, with recent files and the side
// window in a frame of its own; "SideFrameIn" stays as the toggle wrote it.
TEST_F(MainWindowSettingsTest, EveryKeyIsWrittenAtExitInItsOrder) {
  folder.settings()
      .addOrReplaceElementWithKey("HistoryFile0", "/p/a.png")
      .addOrReplaceElementWithKey("HistoryFile1", "/p/b.png")
      .addOrReplaceElementWithKey("SideFrameIn", 0)
      .addOrReplaceElementWithKey("SideFramePositionX", 200)
      .addOrReplaceElementWithKey("SideFramePositionY", 150)
      .addOrReplaceElementWithKey("SideFrameWidth", 300)
      .addOrReplaceElementWithKey("SideFrameHeight", 450);
  MainWindow& window = build();
  // The start moved the side window out to where it was last.
  ASSERT_NE(window.sideFrame(), nullptr);
  // Position and size become corners again: 200 + 300 = 500 and 150 + 450 = 600.
  EXPECT_EQ(window.sideFrame()->rect(), IRectangle(200, 150, 500, 600));
  EXPECT_EQ(window.sideFrameIn(), 0);
  // The recent files and the side frame come between the margins and the main window's rectangle.
  // SideFrameIn is not in the list, so the 0 found below is the one seeded.
  EXPECT_EQ(destroy(), withPrinterKeys({"GammaOffset", "GammaEnable", "GammaValue", "PrintOrientation",
                                         "PrintMarginT", "PrintMarginB", "PrintMarginL", "PrintMarginR",
                                         "HistoryFile0", "HistoryFile1", "SideFramePositionX", "SideFramePositionY",
                                         "SideFrameWidth", "SideFrameHeight", "MainWindowPositionX",
                                         "MainWindowPositionY", "MainWindowWidth", "MainWindowHeight",
                                         "ToolBarStatus"}));
  const std::map<std::string, std::string> keys = fileKeys();
  EXPECT_EQ(keys.at("SideFrameIn"), "0");
  EXPECT_EQ(keys.at("SideFramePositionX"), "200");
  EXPECT_EQ(keys.at("SideFrameHeight"), "450");
}

TEST_F(MainWindowSettingsTest, ThePrinterListHasEveryQueueWithItsGammaKeysAndIsWrittenBackAtExit) {
  folder.settings()
      .addOrReplaceElementWithKey("GammaRLaser", 120)
      .addOrReplaceElementWithKey("GammaGLaser", 80)
      .addOrReplaceElementWithKey("GammaBLaser", 100)
      .addOrReplaceElementWithKey("GammaRPhoto", 150)
      .addOrReplaceElementWithKey("GammaBPhoto", 50);
  MainWindow& window = build();
  ASSERT_EQ(window.printerCount(), 3u);
  const struct {
    const char* queue;
    int32_t red, green, blue;
  } records[] = {{"Laser", 120, 80, 100}, {"Photo", 150, -1, 50}, {"PDF", -1, -1, -1}};
  for (const auto& r : records) {
    const PrinterInfo* record = window.findPrinterInfo(r.queue);
    ASSERT_NE(record, nullptr) << r.queue;
    EXPECT_EQ(record->queueName, IString(r.queue));
    EXPECT_EQ(std::vector<int32_t>({record->sliderRed, record->sliderGreen, record->sliderBlue}),
              std::vector<int32_t>({r.red, r.green, r.blue}))
        << r.queue;
    EXPECT_EQ(record->gammaRed, 1.0);
    // Each record holds a copy of its queue's default job properties.
    ASSERT_NE(record->jobProperties(), nullptr) << r.queue;
    EXPECT_EQ(static_cast<const DRIVDATA*>(record->jobProperties())->cb, sizeof(DRIVDATA));
  }
  // The copies are separate, so changing one printer's job properties leaves the others alone.
  EXPECT_NE(window.findPrinterInfo("Laser")->jobProperties(), window.findPrinterInfo("Photo")->jobProperties());
  // The name is a pattern; the first record that matches answers.
  const struct {
    const char* pattern;
    const char* found;
  } patterns[] = {{"P*", "Photo"}, {"PD?", "PDF"}, {"*", "Laser"}, {"pdf", "PDF"}, {"L", nullptr}, {"X*", nullptr}};
  for (const auto& p : patterns) {
    const PrinterInfo* record = window.findPrinterInfo(p.pattern);
    EXPECT_EQ(record ? record->queueName.str() : std::string("none"), p.found ? p.found : "none") << p.pattern;
  }
  // The pointer leads to the window's own record, so the change is what the exit writes.
  window.findPrinterInfo("PDF")->sliderGreen = 170;
  destroy();
  const std::map<std::string, std::string> keys = fileKeys();
  // Each name is followed by a space, the last one too.
  EXPECT_EQ(keys.at("PrinterList"), "Laser Photo PDF ");
  EXPECT_EQ(keys.at("GammaRLaser"), "120");
  // The -1 of a colour without a key is written out at exit, so from then on the file holds all
  // three keys for each queue.
  EXPECT_EQ(keys.at("GammaGPhoto"), "-1");
  EXPECT_EQ(keys.at("GammaGPDF"), "170");
  EXPECT_EQ(keys.at("GammaBPDF"), "-1");
}

}  // namespace
