// The options dialog against a settings file and folders of the test's
// own: what it shows for absent and present keys, the order in which OK
// writes them, the folder checks and their questions, the ranges, what
// takes effect at once, the folder chooser behind the browse buttons and
// the teardown.
#include "dialogs/OptionDialog.h"

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "filedialog/FolderDialog.h"
#include "platform/base/IProfile.h"
#include "platform/gfx/IFont.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IMessageBox.h"
#include "tests/app/ProgramFolder.h"

namespace {
// The keys written, in order: "-Key" for a deletion.
std::vector<std::string>& writes() {
  // The write trace is a plain function that carries no state of its own, so the log is a static
  // shared with the tests. It outlives each test and has to be cleared before use.
  static std::vector<std::string> log;
  return log;
}
// Called by IProfile for each key while it is set as the write trace. Writes and deletions go into
// one log, so their order against each other can be checked too.
void noteWrite(const IString&, const IString& key, bool deleted) {
  writes().push_back((deleted ? "-" : "") + key.str());
}

// Fixture that gives each test its own settings and folders, and puts back the state that outlives
// a dialog: the static switches of ImageFrame and the profile's write trace. Tests fill the
// dialog, call pressOk and then compare the keys logged with the values stored.
class OptionDialogTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    owner = std::make_unique<IFrameWindow>("Main", 1, nullptr);
    owner->moveSizeTo(IRectangle(100, 80, 901, 681));
    ::mkdir(folders.file("home").c_str(), 0700);
    ::mkdir(folders.file("vorn").c_str(), 0700);
    ::mkdir(folders.file("pictures").c_str(), 0700);
    // The check at OK looks for a file of this name in the folder, so "vorn" passes it and counts
    // as the good folder in the tests.
    folders.write("vorn/vorn.exe", "#!/bin/sh\n");
    writes().clear();
    // These switches are static and OK changes them at once. They are saved here and put back in
    // TearDown, so that one test's choice does not reach the next.
    smoothScroll = ImageFrame::smoothScroll();
    snapOn = ImageFrame::snapOn();
    snapAmount = ImageFrame::snapAmount();
  }
  void TearDown() override {
    // Cleared here as well as after each use, so that a test that ends early does not leave the
    // trace set for later ones.
    IProfile::setWriteTraceForTesting(nullptr);
    ImageFrame::setSmoothScroll(smoothScroll);
    ImageFrame::setSnap(snapOn, snapAmount);
    // The owner is a window and has to go before UiTest takes its surroundings down; left to the
    // member's destructor it would go afterwards.
    owner.reset();
    UiTest::TearDown();
  }

  // The three folder keys naming folders that pass the checks.
  void seedFolders() {
    // Tests that press OK without expecting a question start from these. A home folder, program or
    // picture folder that does not exist would bring up a message box.
    IProfile settings = folder.settings();
    settings.addOrReplaceElementWithKey("HomeDir", IString(folders.file("home")));
    settings.addOrReplaceElementWithKey("VornPath", IString(folders.file("vorn")));
    settings.addOrReplaceElementWithKey("VornImagePath", IString(folders.file("pictures")));
  }
  // OK, recording the keys it writes; its answer (false: stopped).
  bool pressOk(OptionDialog& dialog) {
    // The log is emptied and the trace set just around the command, so that keys seeded beforehand
    // do not mix with those OK writes.
    writes().clear();
    IProfile::setWriteTraceForTesting(&noteWrite);
    // The event is handed to the handler directly because its return value is needed: it tells a
    // finished OK from one stopped by a folder question.
    ICommandEvent event(&dialog, OptionDialog::kOkId, false, ICommandEvent::pushButtonSource);
    const bool closed = dialog.handleCommandEvent(event);
    IProfile::setWriteTraceForTesting(nullptr);
    return closed;
  }
  // Opened anew for each look, so the tests compare stored values and not what a dialog still
  // holds.
  IProfile settings() const { return model.openSettings(); }
  // Gives "(absent)" for a missing key, which keeps a deleted key apart from one stored with an
  // empty text.
  std::string key(const char* name) const {
    const IProfile s = settings();
    return s.containsKeyName(name) ? s.elementWithKey(name).str() : "(absent)";
  }

  // Members are built in this order and destroyed in reverse, so the program folder exists for the
  // whole life of the model.
  ProgramFolder folder;
  AppModel model;
  TempDir folders;
  std::unique_ptr<IFrameWindow> owner;
  bool smoothScroll = false, snapOn = true;
  uint32_t snapAmount = 5;
};

using Keys = std::vector<std::string>;
// Lets an expectation be written as a run of keys plus the ones that follow a gap.
Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// The order in which OK writes. Each folder is checked when its own key is due, so an OK stopped
// at a folder has already written the keys before it, and the snap keys come last.
const Keys kEveryKey = {"VertualMemory", "ComboCheck", "SmoothScroll", "MaxUndoNo", "FontName", "FontSize",
                        "UniFontName",   "HomeDir",    "VornPath",     "VornImagePath", "SnapCheck", "SnapAmount"};
// The keys up to and including `last`.
Keys keysUpTo(const std::string& last) {
  // Includes `last` itself: "UniFontName" gives the first seven keys, those before HomeDir. A name
  // not in the list would give the whole list.
  Keys k;
  for (const std::string& name : kEveryKey) {
    k.push_back(name);
    if (name == last) break;
  }
  return k;
}
}  // namespace

TEST_F(OptionDialogTest, AbsentKeysShowTheDefaults) {
  // The SSE box takes its state from the model and not from a settings key, so it has to be set
  // here to be seen checked.
  model.setSseFlag(1);
  struct Case {
    const char* home;  // null: no HOME
    std::string shown;
  } cases[] = {
      {"/Users/Mixed Case", "/Users/Mixed Case"},
      // The program folder without its "/", its case kept.
      {nullptr, folder.directory().substr(0, folder.directory().size() - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // Set before the dialog is built, because the home default is worked out from HOME then. A
    // null value stands for the variable being absent, and the program folder takes its place.
    ScopedEnvironment home("HOME", c.home);
    OptionDialog dialog(owner.get());
    EXPECT_EQ(dialog.text(), "Options");
    EXPECT_EQ(dialog.client()->size(), OptionDialog::kClientSize);
    EXPECT_TRUE(dialog.comboCheckBox().isSelected());
    EXPECT_TRUE(dialog.snapBox().isSelected());
    EXPECT_FALSE(dialog.highMemoryBox().isSelected());
    EXPECT_FALSE(dialog.smoothScrollBox().isSelected());
    EXPECT_TRUE(dialog.sseBox().isSelected());
    EXPECT_EQ(dialog.undoSteps().value(), 20);
    EXPECT_EQ(dialog.snapAmount().value(), 5);
    EXPECT_TRUE(dialog.snapAmount().isEnabled());
    EXPECT_EQ(dialog.homeField().text(), IString(c.shown));
    // These two folders have no default. They stay empty when their keys are absent, and an OK
    // then has nothing to check for them.
    EXPECT_EQ(dialog.vornField().text(), IString());
    EXPECT_EQ(dialog.pictureFolderField().text(), IString());
    // The faces are the system's; the current font's is chosen when listed.
    const std::vector<IString> faces = IFont::families();
    ASSERT_EQ(dialog.faceBox().count(), faces.size());
    ASSERT_EQ(dialog.unicodeFaceBox().count(), faces.size());
    const IFont current = dialog.client()->font();
    // The current font need not be among the listed families, so its selection is checked only if
    // it is found.
    const int32_t listed = dialog.faceBox().locateText(current.name());
    if (listed != IComboBox::notFound) {
      EXPECT_EQ(dialog.faceBox().text(), current.name());
    }
  }
}

TEST_F(OptionDialogTest, PresentKeysAreShownAsStored) {
  const std::vector<IString> faces = IFont::families();
  // Two different faces are needed to show that the ordinary and the Unicode box each read their
  // own key.
  ASSERT_GE(faces.size(), 2u);
  const std::vector<int32_t> sizes = IFont::pointSizes(faces[1]);
  ASSERT_FALSE(sizes.empty());
  // A stored path that ends in the program's exact name is shown as its folder. For the
  // high-memory key, 1024 checks the box, while 1 and 0 leave it unchecked.
  struct Case {
    int32_t highMemory;
    const char* vornPath;
    const char* shownVorn;
    bool highMemoryChecked;
  } cases[] = {
      {1024, "/opt/Vorn Tools/vorn.exe", "/opt/Vorn Tools", true},
      // Only the exact name is the program; any other text is a folder.
      {1, "/opt/Vorn/VORN.EXE", "/opt/Vorn/VORN.EXE", false},
      {0, "/opt/Vorn", "/opt/Vorn", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vornPath);
    {
      // The block ends the life of this profile object before the dialog opens the settings
      // itself.
      IProfile s = folder.settings();
      s.addOrReplaceElementWithKey("VertualMemory", c.highMemory);
      s.addOrReplaceElementWithKey("ComboCheck", 0);
      // A value other than 1, to show that the box is not tied to the number OK writes for "on".
      s.addOrReplaceElementWithKey("SmoothScroll", 3);
      s.addOrReplaceElementWithKey("MaxUndoNo", 7);
      s.addOrReplaceElementWithKey("SnapCheck", 0);
      s.addOrReplaceElementWithKey("SnapAmount", 12);
      s.addOrReplaceElementWithKey("HomeDir", "/Some/Where");
      s.addOrReplaceElementWithKey("VornPath", c.vornPath);
      s.addOrReplaceElementWithKey("VornImagePath", "/Pictures/Out");
      s.addOrReplaceElementWithKey("FontName", faces[1]);
      s.addOrReplaceElementWithKey("FontSize", sizes.back());
      s.addOrReplaceElementWithKey("UniFontName", faces[0]);
    }
    OptionDialog dialog(owner.get());
    EXPECT_EQ(dialog.highMemoryBox().isSelected(), c.highMemoryChecked);
    EXPECT_FALSE(dialog.comboCheckBox().isSelected());
    EXPECT_TRUE(dialog.smoothScrollBox().isSelected());
    EXPECT_EQ(dialog.undoSteps().value(), 7);
    EXPECT_FALSE(dialog.snapBox().isSelected());
    EXPECT_EQ(dialog.snapAmount().value(), 12);
    // With snapping off the stored 12 is still shown, but the control is disabled.
    EXPECT_FALSE(dialog.snapAmount().isEnabled());
    EXPECT_EQ(dialog.homeField().text(), "/Some/Where");
    EXPECT_EQ(dialog.vornField().text(), c.shownVorn);
    EXPECT_EQ(dialog.pictureFolderField().text(), "/Pictures/Out");
    EXPECT_EQ(dialog.faceBox().text(), faces[1]);
    // The size list belongs to the stored face, faces[1], and not to the font the dialog itself
    // uses.
    EXPECT_EQ(dialog.sizeBox().count(), sizes.size());
    EXPECT_EQ(dialog.sizeBox().text(), IString(std::to_string(sizes.back())));
    EXPECT_EQ(dialog.unicodeFaceBox().text(), faces[0]);
  }
}

TEST_F(OptionDialogTest, OkWritesEveryKeyInOrderAndAppliesTheSwitchesAtOnce) {
  seedFolders();
  OptionDialog dialog(owner.get());
  dialog.comboCheckBox().select(false);
  dialog.smoothScrollBox().select(true);
  dialog.highMemoryBox().select(true);
  dialog.sseBox().select(true);
  dialog.snapAmount().spinTo(9);
  dialog.undoSteps().spinTo(4);
  // The frames are set against the dialog's choices, so that the values found after OK can only
  // have come from OK.
  ImageFrame::setSmoothScroll(false);
  ImageFrame::setSnap(false, 5);
  ASSERT_TRUE(pressOk(dialog));
  EXPECT_EQ(writes(), kEveryKey);
  EXPECT_EQ(key("VertualMemory"), "1024");
  EXPECT_EQ(key("ComboCheck"), "0");
  EXPECT_EQ(key("SmoothScroll"), "1");
  EXPECT_EQ(key("MaxUndoNo"), "4");
  EXPECT_EQ(key("HomeDir"), folders.file("home"));
  EXPECT_EQ(key("VornPath"), folders.file("vorn"));
  EXPECT_EQ(key("VornImagePath"), folders.file("pictures"));
  EXPECT_EQ(key("SnapCheck"), "1");
  EXPECT_EQ(key("SnapAmount"), "9");
  EXPECT_EQ(model.comboCheck(), 0);
  EXPECT_TRUE(ImageFrame::smoothScroll());
  // With smooth scrolling on, a line is scrolled in 8 steps, so the switch has reached what the
  // frames work with.
  EXPECT_EQ(ImageFrame::lineSteps(), 8u);
  EXPECT_TRUE(ImageFrame::snapOn());
  EXPECT_EQ(ImageFrame::snapAmount(), 9u);
  // The SSE switch takes effect in the model but has no key among those written.
  EXPECT_EQ(model.sseFlag(), 1u);
  // What takes effect at the next start is only written.
  EXPECT_EQ(model.highMemoryFlag(), 0u);

  // Unchecked, the high-memory flag is 0; snapping off writes no amount and
  // keeps the frames' amount; empty folder fields delete their keys.
  OptionDialog again(owner.get());
  // This dialog opens on what the first one stored: both high memory and snapping are on, so one
  // click switches snapping off.
  again.highMemoryBox().select(false);
  again.snapBox().click();
  EXPECT_FALSE(again.snapAmount().isEnabled()) << "at once";
  // Changed although the control is disabled, to show that the 30 goes nowhere: both the key and
  // the frames keep 9.
  again.snapAmount().spinTo(30);
  for (IEntryField* field : {&again.homeField(), &again.vornField(), &again.pictureFolderField()})
    field->setText("");
  ASSERT_TRUE(pressOk(again));
  // The deletions stand where the folders' writes would be. SnapAmount is missing because snapping
  // is off.
  EXPECT_EQ(writes(), (Keys{"VertualMemory", "ComboCheck", "SmoothScroll", "MaxUndoNo", "FontName", "FontSize",
                            "UniFontName", "-HomeDir", "-VornPath", "-VornImagePath", "SnapCheck"}));
  EXPECT_EQ(key("VertualMemory"), "0");
  EXPECT_EQ(key("SnapCheck"), "0");
  EXPECT_EQ(key("SnapAmount"), "9");
  EXPECT_FALSE(ImageFrame::snapOn());
  EXPECT_EQ(ImageFrame::snapAmount(), 9u);
  for (const char* k : {"HomeDir", "VornPath", "VornImagePath"}) EXPECT_EQ(key(k), "(absent)") << k;

  // Absent keys of empty fields are left so.
  OptionDialog third(owner.get());
  // Only the home field has to be emptied: with its key absent it shows a default, while the other
  // two fields are already empty.
  third.homeField().setText("");
  ASSERT_TRUE(pressOk(third));
  // The keys are gone already, so no second deletion is logged. Snapping is still off from the
  // stored key, hence SnapCheck without an amount.
  EXPECT_EQ(writes(), keysUpTo("UniFontName") + Keys{"SnapCheck"});
}

TEST_F(OptionDialogTest, CancelWritesAndChangesNothing) {
  OptionDialog dialog(owner.get());
  dialog.comboCheckBox().select(false);
  // The switches are set to the reverse of their present state, so any of them applied by mistake
  // would show below. The emptied home field would log a deletion if it were handled.
  dialog.smoothScrollBox().select(!ImageFrame::smoothScroll());
  dialog.snapBox().select(!ImageFrame::snapOn());
  dialog.sseBox().select(!dialog.sseBox().isSelected());
  dialog.homeField().setText("");
  IProfile::setWriteTraceForTesting(&noteWrite);
  dialog.sendCommand(OptionDialog::kCancelId);
  IProfile::setWriteTraceForTesting(nullptr);
  EXPECT_TRUE(writes().empty());
  EXPECT_EQ(model.comboCheck(), 1);
  EXPECT_EQ(ImageFrame::smoothScroll(), smoothScroll);
  EXPECT_EQ(ImageFrame::snapOn(), snapOn);
  EXPECT_EQ(model.sseFlag(), 0u);
}

TEST_F(OptionDialogTest, AMissingHomeFolderIsCreatedSkippedOrStopsOk) {
  seedFolders();
  // Yes creates the folder and goes on. No leaves out HomeDir alone and continues with the Vorn
  // folder. Cancel stops there, but the seven keys before HomeDir have been written by then and
  // stay written.
  struct Case {
    int answer;
    bool closed;
    Keys written;
    bool created;
  } cases[] = {
      {IMessageBox::yes, true, kEveryKey, true},
      {IMessageBox::no, true, keysUpTo("UniFontName") + Keys{"VornPath", "VornImagePath", "SnapCheck", "SnapAmount"},
       false},
      {IMessageBox::cancel, false, keysUpTo("UniFontName"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Seeded again for each case, because the Yes case stores the new folder under HomeDir while
    // the others expect the old one to be kept.
    seedFolders();
    // Two levels are missing, "new <answer>" and "Home" in it, so Yes has to create the parent as
    // well. The answer in the name keeps the cases from finding each other's folder.
    const std::string missing = folders.file("new " + std::to_string(c.answer) + "/Home");
    OptionDialog dialog(owner.get());
    dialog.homeField().setText(IString(missing));
    MessageBoxResponder answers(c.answer);
    EXPECT_EQ(pressOk(dialog), c.closed);
    ASSERT_EQ(answers.count(), 1u);
    EXPECT_NE(answers.seen()[0].text.str().find(missing), std::string::npos) << answers.seen()[0].text;
    EXPECT_EQ(writes(), c.written);
    struct stat info;
    EXPECT_EQ(::stat(missing.c_str(), &info) == 0 && S_ISDIR(info.st_mode), c.created);
    EXPECT_EQ(key("HomeDir"), c.created ? missing : folders.file("home"));
  }
}

TEST_F(OptionDialogTest, ReadOnlyAndHiddenFoldersAndAReadOnlyProgramAreAccepted) {
  ::mkdir(folders.file(".hidden").c_str(), 0700);
  ::chmod(folders.file("pictures").c_str(), 0500);
  ::chmod(folders.file("vorn/vorn.exe").c_str(), 0400);
  ::chmod(folders.file("vorn").c_str(), 0500);
  // The folders prepared above have their write bits taken away, the program is not even
  // executable, and the home folder's name starts with a dot. The checks ask whether things exist,
  // not what may be done with them.
  OptionDialog dialog(owner.get());
  dialog.homeField().setText(IString(folders.file(".hidden")));
  dialog.vornField().setText(IString(folders.file("vorn")));
  dialog.pictureFolderField().setText(IString(folders.file("pictures")));
  MessageBoxResponder answers(IMessageBox::yes);
  EXPECT_TRUE(pressOk(dialog));
  EXPECT_EQ(answers.count(), 0u);
  EXPECT_EQ(writes(), kEveryKey);
  EXPECT_EQ(key("HomeDir"), folders.file(".hidden"));
  ::chmod(folders.file("vorn").c_str(), 0700);
  ::chmod(folders.file("pictures").c_str(), 0700);
}

TEST_F(OptionDialogTest, AMissingProgramOrPictureFolderIsReportedWithItsPath) {
  seedFolders();
  ::mkdir(folders.file("empty").c_str(), 0700);
  ::mkdir(folders.file("other").c_str(), 0700);
  folders.write("other/Vorn.EXE", "");
  ::mkdir(folders.file("dir").c_str(), 0700);
  ::mkdir(folders.file("dir/vorn.exe").c_str(), 0700);
  // The program is looked for after HomeDir has been written, so a stop there leaves this run of
  // keys.
  const Keys beforeVorn = keysUpTo("HomeDir");
  // Here Yes stops OK and No goes on without the key, unlike the home folder's question, where Yes
  // continues. `insert` is the path the message must name: the full path of the program, or the
  // picture folder itself.
  struct Case {
    const char* what;
    std::string vorn, pictures;
    int answer;
    std::string insert;
    bool closed;
    Keys written;
  } cases[] = {
      {"no program, Yes stops", folders.file("empty"), folders.file("pictures"), IMessageBox::yes,
       folders.file("empty/vorn.exe"), false, beforeVorn},
      {"no program, No goes on", folders.file("empty"), folders.file("pictures"), IMessageBox::no,
       folders.file("empty/vorn.exe"), true, beforeVorn + Keys{"VornImagePath", "SnapCheck", "SnapAmount"}},
      {"another case is another name", folders.file("other"), folders.file("pictures"), IMessageBox::yes,
       folders.file("other/vorn.exe"), false, beforeVorn},
      {"a folder is no program", folders.file("dir"), folders.file("pictures"), IMessageBox::yes,
       folders.file("dir/vorn.exe"), false, beforeVorn},
      {"no picture folder, Yes stops", folders.file("vorn"), folders.file("gone"), IMessageBox::yes,
       folders.file("gone"), false, keysUpTo("VornPath")},
      {"no picture folder, No goes on", folders.file("vorn"), folders.file("gone"), IMessageBox::no,
       folders.file("gone"), true, keysUpTo("VornPath") + Keys{"SnapCheck", "SnapAmount"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OptionDialog dialog(owner.get());
    dialog.vornField().setText(IString(c.vorn));
    dialog.pictureFolderField().setText(IString(c.pictures));
    MessageBoxResponder answers(c.answer);
    EXPECT_EQ(pressOk(dialog), c.closed);
    // Each case has one thing missing, so exactly one question may come up, whether OK stops or
    // goes on.
    ASSERT_EQ(answers.count(), 1u);
    EXPECT_NE(answers.seen()[0].text.str().find("was not found"), std::string::npos) << answers.seen()[0].text;
    EXPECT_NE(answers.seen()[0].text.str().find(c.insert), std::string::npos) << answers.seen()[0].text;
    EXPECT_EQ(writes(), c.written);
    // The stored folders stay as they were.
    EXPECT_EQ(key("VornPath"), folders.file("vorn"));
    // A key left out keeps its earlier value instead of being deleted, so the cases can share one
    // seeding.
    EXPECT_EQ(key("VornImagePath"), folders.file("pictures"));
  }
}

TEST_F(OptionDialogTest, NumbersAreKeptInTheirRangesAndASizeWithoutNumberKeepsTheOldOne) {
  seedFolders();
  // The size that has to survive the first two cases, whose size texts hold no number. The case
  // that stores a 16 comes last for that reason.
  folder.settings().addOrReplaceElementWithKey("FontSize", 11);
  // Undo steps are held to 1 to 20 and the snap amount to 1 to 50: 99 becomes 20, 75 becomes 50
  // and 0 becomes 1 in both. A size is read from the front of its text, so "16 pt" gives 16.
  struct Case {
    const char* undo;
    const char* snap;
    const char* size;
    const char* undoWritten;
    const char* snapWritten;
    const char* sizeWritten;
  } cases[] = {
      {"99", "75", "x", "20", "50", "11"},
      {"0", "0", "", "1", "1", "11"},
      {"12", "33", "16 pt", "12", "33", "16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.undo);
    OptionDialog dialog(owner.get());
    dialog.undoSteps().setText(c.undo);
    dialog.snapAmount().setText(c.snap);
    // The list is replaced by a single entry, so that a text that is no size of the face can be
    // the selected one.
    dialog.sizeBox().removeAll();
    dialog.sizeBox().addAsLast(c.size);
    dialog.sizeBox().select(0);
    ASSERT_TRUE(pressOk(dialog));
    EXPECT_EQ(key("MaxUndoNo"), c.undoWritten);
    EXPECT_EQ(key("SnapAmount"), c.snapWritten);
    EXPECT_EQ(key("FontSize"), c.sizeWritten);
  }
}

TEST_F(OptionDialogTest, ChoosingAFaceListsItsSizes) {
  const std::vector<IString> faces = IFont::families();
  ASSERT_GE(faces.size(), 2u);
  OptionDialog dialog(owner.get());
  // Two faces are chosen one after the other, so the second round fails if sizes were added to the
  // old list instead of replacing it. No size is chosen after either.
  for (uint32_t face : {1u, 0u}) {
    dialog.faceBox().select(int32_t(face));
    const std::vector<int32_t> sizes = IFont::pointSizes(faces[face]);
    ASSERT_EQ(dialog.sizeBox().count(), sizes.size());
    for (uint32_t i = 0; i < sizes.size(); ++i) EXPECT_EQ(dialog.sizeBox().itemText(i), IString(std::to_string(sizes[i])));
    EXPECT_EQ(dialog.sizeBox().selection(), IComboBox::notFound);
  }
}

TEST_F(OptionDialogTest, FivePagesWithTheirTabs) {
  OptionDialog dialog(owner.get());
  bool okHasFocus = false;
  // The focus can be looked at only while the dialog runs modally, so the callback notes it and
  // then closes the dialog. Pending events are handled first to let the focus settle.
  runWhenIdle([&] {
    processEvents();
    okHasFocus = dialog.client()->childWithId(OptionDialog::kOkId)->hasFocus();
    dialog.sendCommand(OptionDialog::kCancelId);
  });
  dialog.showModally();
  EXPECT_TRUE(okHasFocus);
  // The modal run is over, so the dialog is shown again, this time without blocking, to turn its
  // pages.
  dialog.show();
  ASSERT_EQ(dialog.notebook().pageCount(), 5u);
  EXPECT_EQ(dialog.notebook().topPage(), 0u);
  grabToPng(dialog, "OptionDialogGeneral");
  // Pages count from 0, so this is the fourth, the one with the Vorn folder field.
  dialog.notebook().turnToPage(3);
  processEvents();
  EXPECT_TRUE(dialog.vornField().isVisible());
  grabToPng(dialog, "OptionDialogOutsideProgram");
}

TEST_F(OptionDialogTest, ABrowseButtonsChoiceFillsItsField) {
  OptionDialog dialog(owner.get());
  dialog.show();
  dialog.notebook().turnToPage(3);
  HandlerRecorder recorder;
  const std::string chosen = folders.file("pictures");
  bool opened = false;
  // The browse button opens the chooser modally inside its click, so the answer must be queued
  // before the click.
  runWhenIdle([&] {
    auto* chooser = dynamic_cast<FolderDialog*>(recorder.attachedWindow(FolderDialog::kFrameId));
    ASSERT_NE(chooser, nullptr);
    opened = chooser->isModal();
    // The parent folder is put into the list and then filled, which adds its subfolders as lines.
    // Lines carry full paths, so the wanted one is found by its whole path.
    chooser->folderList().addAsLast(IString(folders.path()));
    chooser->fillFolderList(IString(folders.path()));
    const int32_t line = chooser->folderList().locateText(IString(chosen));
    ASSERT_NE(line, IListBox::notFound);
    chooser->folderList().select(uint32_t(line));
    chooser->sendCommand(FolderDialog::kOkId);
  });
  // The button sits on the same notebook page as its field, so it is looked up through the field's
  // parent.
  static_cast<IPushButton*>(dialog.pictureFolderField().parent()->childWithId(OptionDialog::kPictureFolderBrowseId))
      ->click();
  EXPECT_TRUE(opened);
  EXPECT_EQ(dialog.pictureFolderField().text(), IString(chosen));

  // Cancel leaves the field as it was.
  runWhenIdle([&] {
    auto* chooser = dynamic_cast<FolderDialog*>(recorder.attachedWindow(FolderDialog::kFrameId));
    ASSERT_NE(chooser, nullptr);
    chooser->sendCommand(FolderDialog::kCancelId);
  });
  // A different browse button is used for the cancelled round, so the check covers both its own
  // field and the one filled before.
  dialog.sendCommand(OptionDialog::kHomeBrowseId);
  EXPECT_EQ(dialog.pictureFolderField().text(), IString(chosen));
  EXPECT_NE(dialog.homeField().text(), IString(chosen));
}

TEST_F(OptionDialogTest, TheDestructorDetachesEveryHandlerBeforeAnythingGoes) {
  HandlerRecorder recorder;
  auto dialog = std::make_unique<OptionDialog>(owner.get());
  // Drops what was recorded while the dialog was built, so that the entries start with its
  // teardown.
  recorder.clear();
  dialog.reset();
  std::vector<uint32_t> detached;
  // firstGone starts one past the last entry, which stands for "nothing destroyed", and is lowered
  // to the earliest destruction found.
  std::size_t lastDetach = 0, firstGone = recorder.entries().size();
  for (std::size_t i = 0; i < recorder.entries().size(); ++i) {
    const HandlerRecorder::Entry& e = recorder.entries()[i];
    // Takes the frame and the controls with ids from 5000 up; detachments of other windows are
    // passed over in this list.
    if (e.event == HandlerTraceEvent::detached && (e.windowId == OptionDialog::kFrameId || e.windowId >= 5000)) {
      detached.push_back(e.windowId);
      lastDetach = i;
    }
    if (e.event == HandlerTraceEvent::handlerDestroyed || e.event == HandlerTraceEvent::windowDestroyed)
      firstGone = std::min(firstGone, i);
  }
  // The frame, the notebook, then the three lists and the snap switch; the
  // combo boxes' own mouse handlers come later with their boxes.
  EXPECT_EQ(std::vector<uint32_t>(detached.begin(), detached.begin() + std::min<std::size_t>(detached.size(), 5)),
            (std::vector<uint32_t>{4388, 5059, 5064, 5066, 5067}));
  // Checked before the sixth entry is read. That one, 5012, is the first handler to let go after
  // the five the dialog detaches in front.
  ASSERT_GE(detached.size(), 6u);
  EXPECT_EQ(detached[5], 5012u);
  EXPECT_LT(lastDetach, recorder.entries().size());
  EXPECT_GT(firstGone, std::size_t(0));
  // Nothing of the dialog is destroyed before its handlers let go.
  for (std::size_t i = 0; i < firstGone; ++i) EXPECT_EQ(recorder.entries()[i].event, HandlerTraceEvent::detached);
}
