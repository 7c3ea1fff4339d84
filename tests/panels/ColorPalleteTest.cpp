// The palette pane and its dialog: palette files, names, the listing, the
// swatches' clicks and drawing, and Load and Save through the dialog, on
// the offscreen platform in a program folder of the test's own.
#include "panels/ColorPallete.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PanelsFixture.h"
#include "app/AppModel.h"
#include "panels/PalleteDialog.h"
#include "platform/system/ReplacementFile.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/IMessageBox.h"
#include "tests/app/ProgramFolder.h"

namespace {
// The fields stand in the order blue, green, red, alpha, unlike IColor, which takes red first.
constexpr PixelColor kWhite{255, 255, 255, 255};

// Records of blue, green, red and alpha, little-endian.
std::string records(const std::vector<std::vector<int32_t>>& values) {
  // The cast to unsigned gives negative values their two's complement bytes, so -5 becomes FB FF
  // FF FF. Four values make a record of 16 bytes.
  std::string bytes;
  for (const std::vector<int32_t>& record : values)
    for (int32_t v : record)
      for (int k = 0; k < 4; ++k) bytes += char(uint32_t(v) >> (8 * k));
  return bytes;
}

// A pane whose colour picker answers with `picked` (or cancels without).
class PickingPallete : public ColorPallete {
public:
  using ColorPallete::ColorPallete;
  // What the pane passed to the picker, one entry for each time it was opened.
  std::vector<PixelColor> offered;
  std::optional<PixelColor> picked;

protected:
  // Stands in for the modal picker, so a double click returns without a dialog. The colour is both
  // input and output: it is recorded first and overwritten only when there is an answer.
  bool pickColor(PixelColor& color) override {
    offered.push_back(color);
    if (!picked) return false;
    color = *picked;
    return true;
  }
};

class ColorPalleteTest : public PanelsTest {
protected:
  void SetUp() override {
    PanelsTest::SetUp();
    // The pane works with the model's colours and gamma, so the model is made before it and, in
    // TearDown, destroyed after it.
    model = std::make_unique<AppModel>();
    pane = std::make_unique<PickingPallete>(owner.get(), owner.get());
    pane->show();
    processEvents();
  }
  void TearDown() override {
    pane.reset();
    model.reset();
    PanelsTest::TearDown();
  }
  std::string palleteFile(const std::string& name) const { return folder.directory() + "Pallete/" + name + ".plt"; }
  void writePallete(const std::string& name, const std::string& bytes) const {
    folder.write("Pallete/" + name + ".plt", bytes);
  }
  // The palette name as the settings hold it, which can be compared with the name the pane itself
  // reports.
  IString current() const { return folder.settings().elementWithKey(ColorPallete::kSettingsKey); }
  // The middle of swatch i on the swatch canvas.
  static IPoint swatchPoint(uint32_t i) {
    // Swatches lie in 8 rows of 32, 9 pixels apart, with the first row at the top, while y counts
    // from the bottom; hence the 7 minus the row. Swatch 40 is column 8 of the second row: (76,
    // 58).
    return IPoint(int32_t(i % 32) * 9 + 4, (7 - int32_t(i / 32)) * 9 + 4);
  }
  // Runs the pane's Load or Save command, `work` on the dialog while it
  // is open.
  template <class F>
  void runCommand(uint32_t id, F work) {
    bool ran = false;
    // The command does not return while its modal dialog is open, so the work must be queued
    // beforehand; it then runs inside the dialog's own event loop.
    runWhenIdle([&] {
      PalleteDialog* dialog = PalleteDialog::currentDialog();
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(dialog->isModal());
      ran = true;
      work(*dialog);
      // A run the work left going ends with Cancel.
      if (dialog->result() == 0) dialog->dismiss(2);
    });
    pane->sendCommand(id);
    // Without this a command that opened no dialog would pass unnoticed, since the checks in
    // `work` would not have run.
    EXPECT_TRUE(ran);
  }

  ProgramFolder folder;
  std::unique_ptr<AppModel> model;
  std::unique_ptr<PickingPallete> pane;
};

TEST_F(ColorPalleteTest, StartUpLoadsTheSamplePaletteAndRemembersIt) {
  EXPECT_EQ(pane->palleteName(), "sample");
  EXPECT_EQ(current(), "sample");
  EXPECT_EQ(pane->colors()[0], (PixelColor{0, 0, 0, 255}));
  EXPECT_EQ(pane->colors()[31], kWhite);
  // A stored name that leads out of the folder, or a palette that is not
  // there, is not followed; the latter's name stays for a save.
  for (const char* stored : {"../sample", "gone"}) {
    folder.settings().addOrReplaceElementWithKey(ColorPallete::kSettingsKey, stored);
    // A second pane is needed because the stored name is read when a pane is constructed.
    ColorPallete again(owner.get(), owner.get());
    // The two names fail differently: "../sample" is replaced by the sample palette, name and
    // colours alike, while "gone" keeps its name and shows white swatches.
    EXPECT_EQ(again.palleteName(), std::string(stored) == "gone" ? "gone" : "sample") << stored;
    EXPECT_EQ(again.colors()[0], std::string(stored) == "gone" ? kWhite : pane->colors()[0]) << stored;
  }
}

TEST_F(ColorPalleteTest, ASavedPaletteIs256LittleEndianRecordsAndLoadsBack) {
  // The first and the last swatch show that the file covers the full range, and the alphas 4 and 7
  // that alpha is stored as given.
  pane->setColor(0, PixelColor{1, 2, 3, 4});
  pane->setColor(5, PixelColor{200, 100, 0, 255});
  pane->setColor(255, PixelColor{255, 0, 128, 7});
  const ColorPallete::Colors saved = pane->colors();
  ASSERT_TRUE(pane->savePallete("round"));
  EXPECT_EQ(pane->palleteName(), "round");
  EXPECT_EQ(current(), "round");
  const std::string bytes = fileBytes(palleteFile("round"));
  // 256 records of 16 bytes; swatch i starts at byte 16 * i.
  ASSERT_EQ(bytes.size(), 4096u);
  EXPECT_EQ(bytes.substr(0, 16), records({{1, 2, 3, 4}}));
  EXPECT_EQ(bytes.substr(5 * 16, 16), records({{200, 100, 0, 255}}));
  EXPECT_EQ(bytes.substr(255 * 16, 16), records({{255, 0, 128, 7}}));

  ASSERT_TRUE(pane->loadPallete("sample"));
  // Makes sure the sample really replaced the colours; otherwise the comparison after the next
  // load would prove nothing.
  ASSERT_NE(pane->colors(), saved);
  ASSERT_TRUE(pane->loadPallete("round"));
  EXPECT_EQ(pane->colors(), saved);
  EXPECT_EQ(current(), "round");
}

TEST_F(ColorPalleteTest, LoadingTakesWholeRecordsAndKeepsComponentsInRange) {
  std::vector<std::vector<int32_t>> ten;
  for (int32_t i = 0; i < 10; ++i) ten.push_back({i, i + 1, i + 2, 7});
  std::vector<std::vector<int32_t>> many;
  // Records 256 to 299 have no swatch to go to and must be ignored.
  for (int32_t i = 0; i < 300; ++i) many.push_back({i % 256, 0, 0, 255});
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::pair<uint32_t, PixelColor>> expected;
  };
  // The files are loaded one after another into the same pane, so "empty", following the full
  // "long", also shows that swatches without a record are set to white and do not keep the
  // previous palette. In "wild" the components are limited to 0 to 255: -5 and INT_MIN become 0,
  // 300 and INT_MAX become 255.
  const Case cases[] = {
      {"ten", records(ten), {{0, {0, 1, 2, 7}}, {9, {9, 10, 11, 7}}, {10, kWhite}, {255, kWhite}}},
      // A record cut short is left white like those after it.
      {"cut", records(ten) + records({{50, 60, 70, 80}}).substr(0, 10), {{9, {9, 10, 11, 7}}, {10, kWhite}}},
      {"long", records(many), {{255, {255, 0, 0, 255}}, {100, {100, 0, 0, 255}}}},
      {"empty", "", {{0, kWhite}, {255, kWhite}}},
      {"wild", records({{-5, 300, INT_MIN, INT_MAX}, {256, -1, 255, 0}}),
       {{0, {0, 255, 0, 255}}, {1, {255, 0, 255, 0}}, {2, kWhite}}},
  };
  for (const Case& c : cases) {
    writePallete(c.name, c.bytes);
    ASSERT_TRUE(pane->loadPallete(c.name)) << c.name;
    for (const auto& [swatch, color] : c.expected) EXPECT_EQ(pane->colors()[swatch], color) << c.name << " " << swatch;
  }
}

TEST_F(ColorPalleteTest, AFailedLoadOrSaveChangesNothingAndTheCommandsSaySo) {
  ASSERT_TRUE(pane->savePallete("kept"));
  const ColorPallete::Colors before = pane->colors();
  const std::string keptBytes = fileBytes(palleteFile("kept"));
  // A folder under a palette's name exists but holds no records, so it must fail just like a
  // missing file.
  mkdir(palleteFile("folder").c_str(), 0700);
  for (const char* missing : {"missing", "folder"}) {
    EXPECT_FALSE(pane->loadPallete(missing)) << missing;
    EXPECT_EQ(pane->palleteName(), "kept");
    EXPECT_EQ(current(), "kept");
  }
  // The colours in memory now differ from the saved file, so a save that got through in spite of
  // the failure would show in the bytes of "kept".
  pane->setColor(3, PixelColor{9, 9, 9, 9});
  for (const char* step : {"write", "rename"}) {
    // Fails the chosen step with EIO. "kept" is there already and must keep its old bytes; "other"
    // is new and must not be left behind, not even in part.
    ReplacementFile::setFailureForTesting(step, EIO);
    EXPECT_FALSE(pane->savePallete("kept")) << step;
    EXPECT_FALSE(pane->savePallete("other")) << step;
    // The failure is set for the whole program and not for one file, so it is cleared before
    // anything else is written.
    ReplacementFile::setFailureForTesting(nullptr, 0);
    EXPECT_EQ(current(), "kept") << step;
    EXPECT_EQ(fileBytes(palleteFile("kept")), keptBytes) << step;
    EXPECT_FALSE(pathExists(palleteFile("other"))) << step;
  }
  // Swatch 3 was changed on purpose above, so its neighbour is compared.
  EXPECT_EQ(pane->colors()[4], before[4]);

  // The commands report a failure: a load with the file's name, a save.
  MessageBoxResponder responder(IMessageBox::ok);
  writePallete("brief", records({{1, 1, 1, 1}}));
  ASSERT_TRUE(pane->loadPallete("brief"));
  // The file is removed after loading, so the pane still has "brief" as its current name and the
  // dialog offers it, but loading it again fails.
  std::remove(palleteFile("brief").c_str());
  runCommand(ColorPallete::kLoadId, [](PalleteDialog& dialog) {
    EXPECT_TRUE(dialog.isLoadMode());
    EXPECT_EQ(dialog.name(), "brief");
    dialog.sendCommand(PalleteDialog::kOkId);
  });
  ASSERT_EQ(responder.count(), 1u);
  EXPECT_TRUE(responder.seen()[0].text.includes(palleteFile("brief").c_str())) << responder.seen()[0].text;
  // The failed load leaves the colours of the earlier, successful one in place.
  EXPECT_EQ(pane->colors()[0], (PixelColor{1, 1, 1, 1}));

  ReplacementFile::setFailureForTesting("rename", EIO);
  runCommand(ColorPallete::kSaveId, [](PalleteDialog& dialog) {
    EXPECT_FALSE(dialog.isLoadMode());
    dialog.nameBox().setText("later");
    dialog.sendCommand(PalleteDialog::kOkId);
  });
  ReplacementFile::setFailureForTesting(nullptr, 0);
  ASSERT_EQ(responder.count(), 2u);
  EXPECT_EQ(responder.seen()[1].text, "The file could not be written.");
  EXPECT_EQ(current(), "brief");
}

TEST_F(ColorPalleteTest, NamesThatLeaveThePaletteFolderAreRefused) {
  // Both kinds of slash are refused, as are the empty name and the two folder names made of dots.
  for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", "/tmp/x"}) {
    EXPECT_FALSE(PalleteDialog::isValidName(name)) << name;
    EXPECT_FALSE(pane->savePallete(name)) << name;
    EXPECT_FALSE(pane->loadPallete(name)) << name;
  }
  // From the Pallete folder "../x" would have ended up here.
  EXPECT_FALSE(pathExists(folder.directory() + "x.plt"));
  EXPECT_EQ(current(), "sample");
  // Dots alone do no harm: "..x" has no separator and stays an ordinary file name in the folder.
  for (const char* name : {"warm", "warm.tones", "..x", "a b"}) EXPECT_TRUE(PalleteDialog::isValidName(name)) << name;

  // The dialog stays open on such a name; Cancel ends it.
  PalleteDialog dialog(pane.get(), 0, "sample");
  // Queued before showModally(), which does not return until the dialog is dismissed.
  runWhenIdle([&] {
    for (const char* name : {"", "../x", "a/b"}) {
      dialog.nameBox().setText(name);
      dialog.sendCommand(PalleteDialog::kOkId);
      // Zero means that the dialog has no result yet and is still open.
      EXPECT_EQ(dialog.result(), 0u) << name;
    }
    dialog.sendCommand(PalleteDialog::kCancelId);
  });
  EXPECT_EQ(dialog.showModally(), 2u);
}

TEST_F(ColorPalleteTest, TheDialogListsThePlainPaletteFilesWithoutTheirExtension) {
  TempDir dir;
  for (const char* file : {"a.plt", "warm.tones.plt", "notes.txt", ".hidden.plt", "UPPER.PLT", "b.plt", "plt"})
    dir.write(file, "x");
  // A folder with the right ending, which must not be offered as a palette.
  mkdir(dir.file("dir.plt").c_str(), 0700);
  std::vector<IString> names = PalleteDialog::palleteNames(dir.path());
  // The order of the listing is not part of the check, so both sides are compared sorted.
  std::sort(names.begin(), names.end());
  // Only the last extension is taken off, which leaves "warm.tones". The hidden file, the
  // upper-case ending and "plt" without a dot do not count as palettes.
  EXPECT_EQ(names, (std::vector<IString>{"a", "b", "warm.tones"}));
  EXPECT_TRUE(PalleteDialog::palleteNames(dir.file("none")).empty());

  // The program's folder, with the current name in the entry.
  writePallete("warm.tones", records({{1, 2, 3, 4}}));
  PalleteDialog load(pane.get(), 1, "warm.tones");
  std::vector<std::string> listed;
  for (uint32_t i = 0; i < load.nameBox().count(); ++i) listed.push_back(load.nameBox().itemText(i).c_str());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"sample", "warm.tones"}));
  EXPECT_EQ(load.name(), "warm.tones");
  EXPECT_EQ(load.nameBox().text(), "warm.tones");
  // A name without a file is kept as it is, so that a palette can be saved under a new name.
  PalleteDialog save(pane.get(), 0, "not listed");
  EXPECT_EQ(save.name(), "not listed");
  // 400 x 120 in the middle of the desktop.
  const ISize desktop = IWindow::desktopSize();
  EXPECT_EQ(save.rect(), IRectangle(IPoint(desktop.width() / 2 - 200, desktop.height() / 2 - 60), ISize(400, 120)));
}

TEST_F(ColorPalleteTest, LoadAndSaveThroughTheDialogWithItsKeys) {
  pane->setColor(0, PixelColor{10, 20, 30, 255});
  // Save: a new name typed into the entry and Enter.
  runCommand(ColorPallete::kSaveId, [](PalleteDialog& dialog) {
    processEvents();
    grabToPng(dialog, "palette-dialog-save");
    EXPECT_TRUE(dialog.nameBox().hasFocus());
    EXPECT_EQ(dialog.nameBox().text(), "sample");
    // The entry starts with the current name; without clearing it the typed letters would be
    // combined with "sample".
    dialog.nameBox().setText("");
    typeText(dialog.nameBox(), "fresh");
    // Enter in the entry does the same as OK and ends the dialog with result 1.
    pressKeyInModalWindow(IKeyboardEvent::enter);
    EXPECT_EQ(dialog.result(), 1u);
  });
  EXPECT_EQ(fileBytes(palleteFile("fresh")).size(), 4096u);
  EXPECT_EQ(current(), "fresh");

  // Load: another palette picked in the list, then Escape, then OK.
  runCommand(ColorPallete::kLoadId, [](PalleteDialog& dialog) {
    // The selection changes only the dialog's entry. After Escape, result 2, the pane must still
    // have "fresh".
    dialog.nameBox().select(dialog.nameBox().locateText("sample"));
    pressKeyInModalWindow(IKeyboardEvent::esc);
    EXPECT_EQ(dialog.result(), 2u);
  });
  EXPECT_EQ(pane->palleteName(), "fresh");
  runCommand(ColorPallete::kLoadId, [](PalleteDialog& dialog) {
    processEvents();
    grabToPng(dialog, "palette-dialog-load");
    dialog.nameBox().select(dialog.nameBox().locateText("sample"));
    // Tab leads from the entry to the OK button, which fixes the order of the controls.
    pressKeyInModalWindow(IKeyboardEvent::tab);
    EXPECT_TRUE(dialog.okButton().hasFocus());
    click(dialog.okButton(), IPoint(10, 10));
  });
  EXPECT_EQ(pane->palleteName(), "sample");
  EXPECT_EQ(pane->colors()[0], (PixelColor{0, 0, 0, 255}));
}

TEST_F(ColorPalleteTest, SwatchesAreAddressedFromTheTopLeft) {
  struct Case {
    IPoint at;
    int32_t swatch;
  };
  // The grid is 32 * 9 = 288 wide and 8 * 9 = 72 high, with y counted from the bottom. At y = 63
  // the point is still in the top row; at 62 it is in the second, so the swatch is 32. The point
  // (279, 0) is column 31 of the last row: 7 * 32 + 31 = 255. Points beyond an edge give -1.
  for (const Case& c : {Case{{0, 71}, 0}, Case{{8, 63}, 0}, Case{{9, 71}, 1}, Case{{0, 62}, 32},
                        Case{{279, 0}, 255}, Case{{287, 8}, 255}, Case{{288, 0}, -1}, Case{{0, 72}, -1},
                        Case{{-1, 5}, -1}})
    EXPECT_EQ(ColorPallete::swatchAt(c.at), c.swatch) << c.at.x() << ", " << c.at.y();
}

TEST_F(ColorPalleteTest, ClicksTakeTheSwatchesColourAltStoresItAndADoubleClickPicks) {
  model->setForeColor(PixelColor{30, 20, 10, 77});
  // The alpha 99 differs from the fore colour's 77, so the check after the click can tell which of
  // the two was kept.
  pane->setColor(5, PixelColor{1, 2, 3, 99});
  ICanvas& grid = pane->swatchCanvas();
  click(grid, swatchPoint(5));
  processEvents();
  // The swatch's colour with the fore colour's alpha.
  EXPECT_EQ(model->foreColor(), (PixelColor{1, 2, 3, 77}));

  model->setForeColor(PixelColor{30, 20, 10, 77});
  // The third key is Alt. It turns the click round: the fore colour goes into the swatch with
  // alpha 255, and the fore colour itself stays as it is.
  click(grid, swatchPoint(6), IMouseClickEvent::button1, IKeyState{false, false, true});
  processEvents();
  EXPECT_EQ(pane->colors()[6], (PixelColor{30, 20, 10, 255}));
  EXPECT_EQ(model->foreColor(), (PixelColor{30, 20, 10, 77}));
  // Shown at once.
  const Screenshot shot = grab(grid);
  // The middle of swatch 6 in the top row. The stored blue 30, green 20, red 10 appear here as red
  // 10, green 20, blue 30.
  EXPECT_EQ(shot.at(6 * 9 + 4, 7 * 9 + 4), IColor(10, 20, 30));

  // Other buttons and the grid's empty margin change nothing.
  click(grid, swatchPoint(7), IMouseClickEvent::button2);
  processEvents();
  EXPECT_EQ(model->foreColor(), (PixelColor{30, 20, 10, 77}));

  // The picker gets the swatch; OK puts its colour, alpha included, in.
  const PixelColor original = pane->colors()[9];
  pane->picked = PixelColor{40, 50, 60, 70};
  doubleClick(grid, swatchPoint(9));
  processEvents();
  // A double click must open the picker once, not once for each of its clicks.
  ASSERT_EQ(pane->offered.size(), 1u);
  EXPECT_EQ(pane->offered[0], original);
  EXPECT_EQ(pane->colors()[9], (PixelColor{40, 50, 60, 70}));
  // An empty answer makes the picker cancel, so the swatch keeps the colour from the first double
  // click.
  pane->picked.reset();
  doubleClick(grid, swatchPoint(9));
  processEvents();
  EXPECT_EQ(pane->colors()[9], (PixelColor{40, 50, 60, 70}));
}

TEST_F(ColorPalleteTest, TheProgramsColourPickerOpensOnADoubleClickAndEscapeKeepsTheSwatch) {
  // The base class without the override, so that the program's real colour dialog opens.
  ColorPallete plain(owner.get(), owner.get());
  plain.show();
  processEvents();
  const PixelColor before = plain.colors()[40];
  bool ran = false;
  // Queued before the double click, because the picker is modal and only Escape from inside its
  // loop lets the click return.
  runWhenIdle([&] {
    ran = true;
    pressKeyInModalWindow(IKeyboardEvent::esc);
  });
  doubleClick(plain.swatchCanvas(), swatchPoint(40));
  processEvents();
  EXPECT_TRUE(ran);
  EXPECT_EQ(plain.colors()[40], before);
}

TEST_F(ColorPalleteTest, SwatchesShowThroughTheDisplayGammaWhileAClickGivesTheStoredColour) {
  // A middle grey, because a gamma curve leaves 0 and 255 where they are and would show no
  // difference there.
  pane->setColor(0, PixelColor{64, 64, 64, 255});
  model->setDisplayGamma(2.2, -1, 1);
  pane->redrawSwatches();
  // The middle of swatch 0: x = 4 and y = 7 * 9 + 4 = 67.
  const IColor shown = grab(pane->swatchCanvas()).at(4, 67);
  PixelColor expected{64, 64, 64, 255};
  model->displayLookupTable().apply(expected);
  // Confirms that the table changes this grey at all; with an unchanged value the next check could
  // not tell corrected from stored colours.
  ASSERT_NE(expected.red, 64u);
  EXPECT_EQ(shown, IColor(uint8_t(expected.red), uint8_t(expected.green), uint8_t(expected.blue)));
  click(pane->swatchCanvas(), swatchPoint(0));
  processEvents();
  // The click reads the palette and not the screen; taking the shown colour would apply the gamma
  // a second time when it is drawn.
  EXPECT_EQ(model->foreColor().red, 64u);
  grabToPng(*pane, "palette-pane-gamma");
}

}  // namespace
