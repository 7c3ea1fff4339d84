// The file dialog's commands: accepting a name in both modes, the type
// change, the pop-up and history menus, the view commands, enter and
// selection, and what each command does to a running folder reader.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReaderFixture.h"
#include "filedialog/PlaceItem.h"
#include "picture/FilePlugIn.h"
#include "platform/gfx/BitmapResource.h"
#include "platform/testing/MenuTest.h"
#include "platform/ui/ICnrEvent.h"
#include "platform/ui/IMessageBox.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/ISlider.h"
#include "platform/ui/WinDialog.h"

namespace {
constexpr uint32_t kOk = IMessageBox::ok;

// Runs `work` in the event loop (a modal run's included) once `ready`
// answers true, asking again at each turn while `live` holds.
void whenReady(std::shared_ptr<bool> live, std::function<bool()> ready, std::function<void()> work) {
  // The lambda is mutable so that both functions can be moved on into the next turn instead of
  // being copied each time.
  runWhenIdle([live, ready = std::move(ready), work = std::move(work)]() mutable {
    // `live` is shared with the caller, who sets it to false before its locals go. A callback
    // still queued then returns here without touching the references that `ready` and `work`
    // captured.
    if (!*live) return;
    if (ready()) {
      work();
    } else {
      whenReady(live, std::move(ready), std::move(work));
    }
  });
}

// A preview of every file: a tool button's bitmap.
HBITMAP anyPreview(const char*) { return loadBitmap(4995); }

// The helpers call the dialog's own entry points (handleCommand, enterItem, acceptFile) without
// real input, so a test sees both the return value and the state left behind. Tests that need the
// keyboard or the mouse use pressKey and click instead.
class FileDialogCommandTest : public ReaderTest {
protected:
  std::unique_ptr<FileDialog> saveAsDialog(const IString& masks = "*.dav;*.xyz") {
    FileDialogInfo info(nullptr);
    info.mode = 1;
    info.masks = masks;
    auto dialog = std::make_unique<FileDialog>(IWindow::desktopWindow(), owner.get(), info);
    // The reader runs beside the dialog and hands over what it found through messages. Waiting
    // alone is not enough: the items are in the container once the messages are delivered too.
    dialog->waitForReader();
    deliverMessages();
    return dialog;
  }
  // The result tells whether the dialog consumed the command; a refused OK, for example, gives
  // false.
  static bool command(FileDialog& dialog, uint32_t id) {
    ICommandEvent event(&dialog, id, false);
    return dialog.handleCommand(event);
  }
  // Looks an item up by the text it shows, which for a shadow is the target's name. A missing item
  // fails the test but does not end it, so a caller that dereferences the result has to check for
  // null.
  static FileItem* item(FileDialog& dialog, const std::string& text) {
    for (FileItem* i : dialog.fileItems())
      if (i->text().str() == text) return i;
    ADD_FAILURE() << "no item " << text;
    return nullptr;
  }
  static bool enter(FileDialog& dialog, IContainerControl& container, IContainerObject* object) {
    ICnrEnterEvent event(&container, object, ICnrEnterEvent::keyboard);
    return dialog.enterItem(event);
  }
  // What `text` typed in the field is accepted as; "-" when refused.
  static std::string accepted(FileDialog& dialog, const std::string& text) {
    dialog.fileNameField().setText(IString(text));
    // A refusal leaves the path of an earlier acceptance in resultPath, so the return value
    // decides and the path is read only on success.
    return dialog.acceptFile() ? dialog.resultPath().str() : std::string("-");
  }
  // The PNG plug-in of the program folder, for the rest of the process.
  static void addPngPlugIn() {
    // The table outlives a single test, so the plug-in is added only if no earlier test has done
    // so.
    if (!filePlugInTable().findByFileName("a.png"))
      filePlugInTable().add(std::make_unique<FilePlugIn>(IString(std::string(VELMORA_BIN_DIR) + "/plugins/PNG.so")));
  }
  // A path of exactly `bytes` bytes in the tree, ending in ".dav".
  std::string pathOfLength(std::size_t bytes) {
    const std::string folder = tree.path() + "/";
    // With a folder prefix of 20 bytes and 255 wanted, 231 letters and the 4 of ".dav" fill the
    // rest. `bytes` must be at least the prefix plus 4, since the subtraction is unsigned.
    return folder + std::string(bytes - folder.size() - 4, 'n') + ".dav";
  }
};

// A dialog that records the reader rule of each command and what the
// reader and the dialog looked like when it was applied.
class RecordingDialog : public FileDialog {
public:
  using FileDialog::FileDialog;
  // The fields ending in Before are taken ahead of the base class's endReader, those ending in
  // After once it has returned.
  struct Seen {
    ReaderRule rule;
    bool busyAfter;
    std::size_t pendingAfter;
    uint8_t sortKeyBefore;
    std::string folderBefore;
  };
  std::vector<Seen> seen;

protected:
  void endReader(ReaderRule rule) override {
    // The dialog calls this before it acts on a command. An old sort key or folder found here
    // therefore shows that the command had not taken effect when the reader was dealt with.
    const uint8_t key = sortKey();
    const std::string folder = currentFolder().str();
    FileDialog::endReader(rule);
    seen.push_back({rule, isReaderBusy(), pendingCount(), key, folder});
  }
};
}  // namespace

// ---------------------------------------------------------------- accepting

TEST_F(FileDialogCommandTest, OpenAcceptsAnyNameRelativeToTheFolderNormalisedAndThroughShadows) {
  makeFolder("sub");
  makeFolder("target");
  tree.write("target/real.dav", "x");
  makeLink(tree.file("target/real.dav"), "shadow.dav");
  // The link's target is relative and so counts from the link's own folder, the root of the tree.
  // The file does not exist.
  makeLink("target/absent.dav", "dangling.dav");
  makeLink("loop-b", "loop-a");
  makeLink("loop-a", "loop-b");
  auto dialog = openDialog("*.dav");
  readFully(*dialog, tree.file("sub"));
  const std::string t = tree.path();
  struct Case {
    std::string typed;
    std::string result;
  };
  // Relative names count from t/sub. Dot parts are folded even through a folder that does not
  // exist: "./deeper/.././x.dav" becomes t/sub/x.dav. A ".." above the root stays at the root, and
  // a doubled slash counts as one.
  const Case cases[] = {
      {"", "-"},
      {"notes", t + "/sub/notes"},
      {"x.dav", t + "/sub/x.dav"},
      {"../x.dav", t + "/x.dav"},
      {"./deeper/.././x.dav", t + "/sub/x.dav"},
      {t + "//target/./real.dav", t + "/target/real.dav"},
      {"/../" + t.substr(1) + "/x", t + "/x"},
      {"../shadow.dav", t + "/target/real.dav"},
      // A shadow to nothing names the file a save would create.
      {"../dangling.dav", t + "/target/absent.dav"},
  };
  for (const Case& c : cases) EXPECT_EQ(accepted(*dialog, c.typed), c.result) << c.typed;

  // A link loop is refused with message 2.
  MessageBoxResponder boxes(kOk);
  // Neither link of the loop ever leads to a file, so resolving has to give up; the box names what
  // was typed.
  EXPECT_EQ(accepted(*dialog, "../loop-a"), "-");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_NE(boxes.seen()[0].text.str().find("loop-a"), std::string::npos);
}

TEST_F(FileDialogCommandTest, ANameEqualToAnItemsTextIsThatItemsPath) {
  makeFolder("elsewhere");
  tree.write("elsewhere/kept.dav", "x");
  makeFolder("here");
  makeLink(tree.file("elsewhere/kept.dav"), "here/pointer");
  auto dialog = openDialog("*.dav");
  readFully(*dialog, tree.file("here"));
  // The item shows its target's name, not "pointer". Typed as a plain relative name, "kept.dav"
  // would give here/kept.dav, so the lookup among the items has to come before the path is built.
  ASSERT_NE(item(*dialog, "kept.dav"), nullptr);
  EXPECT_EQ(accepted(*dialog, "kept.dav"), tree.file("elsewhere/kept.dav"));
}

TEST_F(FileDialogCommandTest, SaveAsCompletesTheExtensionAndNeedsAKnownKind) {
  auto dialog = saveAsDialog();
  readFully(*dialog, tree.path());
  const std::string t = tree.path();
  // The box shows the mask in upper case, while the extension is appended from the mask as it was
  // given.
  ASSERT_EQ(dialog->fileTypeCombo().itemText(0), IString("*.DAV"));
  struct Case {
    int32_t type;
    std::string typed;
    std::string result;
  };
  // The extension appended is the mask's own, not the box's upper case.
  const Case cases[] = {
      {0, "", "-"},
      {0, "report", t + "/report.dav"},
      {0, "report.dav", t + "/report.dav"},
      {0, "report.DAV", t + "/report.DAV"},
      {0, "report.xyz", "-"},
      {1, "report", "-"},  // no file kind has the extension
      {0, "../up", tree.path().substr(0, t.rfind('/')) + "/up.dav"},
      {0, "/" + t.substr(1) + "/abs", t + "/abs.dav"},
      // The period of a folder is no extension.
      {0, "dir.d/report", t + "/dir.d/report.dav"},
  };
  for (const Case& c : cases) {
    dialog->fileTypeCombo().select(c.type);
    // Selecting a type reads the folder again. Finishing that reading first keeps it from
    // overlapping with the name check, and accepted then overwrites whatever the type change did
    // to the field.
    readFully(*dialog, tree.path());
    EXPECT_EQ(accepted(*dialog, c.typed), c.result) << c.typed;
  }
  auto upper = saveAsDialog("*.DAV");
  readFully(*upper, tree.path());
  EXPECT_EQ(accepted(*upper, "report"), t + "/report.DAV") << "a mask in upper case gives its case";
  // The shipped plug-ins give their extensions in lower case.
  addPngPlugIn();
  // Save as refuses an extension without a known file kind, as "report" with type 1 above showed
  // for .xyz. With the plug-in in the table, .png is such a kind.
  EXPECT_TRUE(FilePlugIn::getMaskList().includes(";*.png")) << FilePlugIn::getMaskList();
  auto png = saveAsDialog("*.dav;*.png");
  png->fileTypeCombo().select(1);
  EXPECT_EQ(png->fileTypeCombo().itemText(1), IString("*.PNG"));
  readFully(*png, tree.path());
  EXPECT_EQ(accepted(*png, "saved"), t + "/saved.png");
  // The extension is compared without regard to case, and the typed case is kept: nothing is
  // appended to "saved.PNG".
  EXPECT_EQ(accepted(*png, "saved.PNG"), t + "/saved.PNG");
}

TEST_F(FileDialogCommandTest, APathTooLongForAPicturesNameIsRefusedWithMessage2InBothModes) {
  auto open = openDialog("*.dav");
  auto save = saveAsDialog();
  for (FileDialog* dialog : {open.get(), save.get()}) {
    // A responder for each pass starts its count at zero, so the box of the first dialog is not
    // counted for the second.
    MessageBoxResponder boxes(kOk);
    // The limit counts bytes of the whole path: 255 are accepted, 256 refused. Both paths are
    // absolute, so the folder shown plays no part.
    const std::string longest = pathOfLength(255);
    const std::string tooLong = pathOfLength(256);
    EXPECT_EQ(accepted(*dialog, longest), longest);
    EXPECT_EQ(boxes.count(), 0u);
    dialog->fileNameField().setText(IString(tooLong));
    EXPECT_FALSE(command(*dialog, 1)) << "OK with a refused name is not consumed";
    EXPECT_EQ(dialog->resultPath().str(), longest) << "the earlier result stays";
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_NE(boxes.seen()[0].text.str().find("cannot be opened"), std::string::npos);
    EXPECT_TRUE(dialog->isVisible());
  }
}

TEST_F(FileDialogCommandTest, OkAndCancelEndTheDialogWithTheirResults) {
  auto dialog = openDialog("*.dav");
  readFully(*dialog, tree.path());
  // Nothing has been typed yet, and open mode offers no name, so OK is refused and the dialog
  // stays.
  EXPECT_FALSE(command(*dialog, 1));
  EXPECT_TRUE(dialog->isVisible());
  dialog->fileNameField().setText("chosen.dav");
  EXPECT_TRUE(command(*dialog, 1));
  EXPECT_EQ(dialog->result(), 1u);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->resultPath().str(), tree.file("chosen.dav"));
  // Ending the dialog only hides it. The same object is shown again here, and the result of Cancel
  // replaces that of OK.
  dialog->show();
  EXPECT_TRUE(command(*dialog, 2));
  EXPECT_EQ(dialog->result(), 2u);
  EXPECT_TRUE(model->openSettings().containsKeyName("FileDialogViewType"));
}

TEST_F(FileDialogCommandTest, EnterInTheNameFieldPressesOkAndInTheContainerEntersTheItem) {
  makeFolder("inner");
  // Save as keeps a typed name while it shows another folder.
  auto dialog = saveAsDialog();
  readFully(*dialog, tree.path());
  dialog->show();
  processEvents();
  IEntryField& name = dialog->fileNameField();
  name.setText(IString());
  pressKey(name, IKeyboardEvent::newLine);
  EXPECT_TRUE(dialog->isVisible()) << "an empty name is refused";

  // Enter on a folder opens it; it presses no OK with the typed name.
  name.setText("typed.dav");
  IContainerControl& files = dialog->fileContainer();
  // Enter in the container acts on the item under the cursor, so the cursor is set first.
  files.setCursor(item(*dialog, "inner"));
  pressKey(files, IKeyboardEvent::newLine);
  dialog->waitForReader();
  deliverMessages();
  // The folder was entered and the dialog is still open, although the field held a name that OK
  // would have accepted.
  EXPECT_EQ(dialog->currentFolder().str(), tree.file("inner"));
  EXPECT_TRUE(dialog->isVisible());

  // The field is emptied first because typeText adds key by key to what is there. The name is then
  // resolved against the folder now shown, inner.
  name.setText(IString());
  typeText(name, "typed.dav");
  pressKey(name, IKeyboardEvent::newLine);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), 1u);
  EXPECT_EQ(dialog->resultPath().str(), tree.file("inner/typed.dav"));
}

// Save as of a named picture offers the picture's own name, selected in
// the list, and Enter takes it.
TEST_F(FileDialogCommandTest, SaveAsOffersThePicturesNameSelectedAndEnterTakesIt) {
  // Without the plug-in .png would be no known kind, and save as would refuse the offered name at
  // the end.
  addPngPlugIn();
  makeFolder("pics");
  // rose.png stands between two other files, so a selection that simply fell on the first or last
  // item would not pass.
  for (const char* name : {"pics/a.png", "pics/rose.png", "pics/z.png"}) tree.write(name, "1");
  FileDialogInfo info(nullptr);
  info.mode = 1;
  info.masks = "*.dav;*.png";
  // The full path supplies two things: its folder is the one shown, its last part the name
  // offered.
  info.initialName = IString(tree.file("pics/rose.png"));
  auto dialog = std::make_unique<FileDialog>(IWindow::desktopWindow(), owner.get(), info);
  dialog->waitForReader();
  deliverMessages();
  EXPECT_EQ(dialog->currentFolder().str(), tree.file("pics"));
  EXPECT_EQ(dialog->fileNameField().text().str(), "rose.png");
  FileItem* rose = item(*dialog, "rose.png");
  ASSERT_NE(rose, nullptr);
  EXPECT_TRUE(dialog->fileContainer().isSelected(rose));
  EXPECT_EQ(dialog->fileContainer().cursoredObject(), rose);

  // A picture whose file has gone since offers its name as well.
  info.initialName = IString(tree.file("pics/gone.png"));
  auto gone = std::make_unique<FileDialog>(IWindow::desktopWindow(), owner.get(), info);
  gone->waitForReader();
  deliverMessages();
  EXPECT_EQ(gone->fileNameField().text().str(), "gone.png");
  // The name is offered from the path alone; with no such item in the folder, nothing is selected.
  EXPECT_EQ(gone->fileContainer().selectedObject(), nullptr);
  gone.reset();

  dialog->show();
  processEvents();
  // Nothing is typed before this key: the name accepted is the one the dialog put into the field
  // itself.
  pressKey(dialog->fileNameField(), IKeyboardEvent::newLine);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), 1u);
  EXPECT_EQ(dialog->resultPath().str(), tree.file("pics/rose.png"));
}

TEST_F(FileDialogCommandTest, EscapeInTheNameFieldOrTheListCancelsTheModalDialog) {
  auto dialog = saveAsDialog();
  readFully(*dialog, tree.path());
  for (IWindow* target : std::initializer_list<IWindow*>{&dialog->fileNameField(), &dialog->fileContainer()}) {
    // showModally does not return until the dialog ends, so the key press is queued beforehand and
    // runs inside its event loop. The references stay valid because the run ends within the same
    // pass.
    runWhenIdle([&] {
      target->setFocus();
      pressKey(*target, IKeyboardEvent::esc);
      // A key that missed ends the run with a result no key gives.
      if (!dialog->result()) dialog->dismiss(99);
    });
    EXPECT_EQ(dialog->showModally(), 2u) << target->id();
  }
}

TEST_F(FileDialogCommandTest, TheOptionsButtonAsksThePlugInOfTheSelectedTypeInSaveAsModeOnly) {
  const std::string library = std::string(VELMORA_TEST_PLUGINS) + "/raw2.so";
  filePlugInTable().add(std::make_unique<FilePlugIn>(IString(library)));
  // Opening a library that is already loaded gives the same copy of it, so RawLastOption reports
  // what the plug-in in the table was last asked.
  void* handle = dlopen(library.c_str(), RTLD_NOW);
  ASSERT_NE(handle, nullptr);
  auto lastOption = reinterpret_cast<const char* (*)()>(dlsym(handle, "RawLastOption"));
  ASSERT_NE(lastOption, nullptr);
  auto open = openDialog("*.dav;*.vraw");
  open->fileTypeCombo().select(2);
  // In open mode the command is consumed, but the plug-in is not asked: its record is still empty.
  EXPECT_TRUE(command(*open, 4984));
  EXPECT_STREQ(lastOption(), "");
  auto save = saveAsDialog("*.dav;*.vraw");
  save->fileTypeCombo().select(0);
  command(*save, 4984);
  EXPECT_STREQ(lastOption(), "") << "no plug-in for the native type";
  save->fileTypeCombo().select(1);
  command(*save, 4984);
  // The plug-in is handed the program directory, and its record of that shows the call was made.
  EXPECT_EQ(std::string(lastOption()), model->programDirectory().str());
  // This gives back only the reference taken by dlopen above; the plug-in in the table keeps its
  // own.
  dlclose(handle);
}

TEST_F(FileDialogCommandTest, TheOptionsButtonOfTheJpegTypeShowsTheQualityDialog) {
  const std::string bin = VELMORA_BIN_DIR;
  folder.linkTo(bin + "/JPGDLG.dll", "JPGDLG.dll");
  filePlugInTable().add(std::make_unique<FilePlugIn>(IString(bin + "/plugins/JPEG.so")));
  auto save = saveAsDialog("*.dav;*.JPG;*.JPEG");
  save->show();
  save->fileTypeCombo().select(1);
  readFully(*save, tree.path());
  IWindow* optionButton = save->client()->childWithId(4984);
  ASSERT_NE(optionButton, nullptr);

  // The quality dialog runs modally inside the click: it is read, its slider
  // moved and it is cancelled from the event loop of that run.
  auto live = std::make_shared<bool>(true);
  IFrameWindow* quality = nullptr;
  IWindow* qualityOwner = nullptr;
  std::string title, before, after;
  // Finds a control of the quality dialog by its id. It may be called only once `quality` is set,
  // which the first whenReady condition sees to.
  auto control = [&](uint32_t id) {
    return IWindow::windowWithHandle(IWindowHandle(WinWindowFromID(quality->handle().asUnsigned(), id)));
  };
  whenReady(
      live,
      [&] {
        // The last entry of the list is taken as the dialog started most recently. With none
        // running yet the condition is false and is asked again at the next turn.
        const std::vector<HWND> open = runningDialogs();
        quality = open.empty() ? nullptr : dialogFrame(open.back());
        return quality && quality->isVisible();
      },
      [&] {
        title = quality->text().str();
        qualityOwner = quality->owner();
        // The text has to be read before the slider moves, since the inner wait ends when the text
        // differs from it.
        before = control(101)->text().str();
        static_cast<ISlider*>(control(102))->moveArmToTick(2);
        whenReady(
            live, [&] { return control(101)->text().str() != before; },
            [&] {
              after = control(101)->text().str();
              grabToPng(*quality, "file-dialog-jpeg-options");
              // This click ends the modal run; until then the click on the options button does not
              // return.
              static_cast<IPushButton*>(control(DID_CANCEL))->click();
            });
      });
  // Blocks for the whole life of the quality dialog; the steps queued above run inside this call.
  // The checks follow afterwards, on the values they stored.
  click(*optionButton, IPoint(5, 5));
  *live = false;
  EXPECT_EQ(title, "JPEG Quality");
  EXPECT_EQ(qualityOwner, save.get());
  EXPECT_EQ(before, "80");
  // The new value was shown in the quality dialog before Cancel closed it, so this checks the
  // slider's link to the text and not a stored setting.
  EXPECT_EQ(after, "30");
  EXPECT_TRUE(runningDialogs().empty());
  EXPECT_TRUE(save->isVisible());
}

// ---------------------------------------------------------------- type change

TEST_F(FileDialogCommandTest, ChangingTheTypeFixesTheExtensionAndReadsTheFolderAgain) {
  tree.write("a.dav", "1");
  tree.write("b.xyz", "1");
  auto dialog = saveAsDialog();
  readFully(*dialog, tree.path());
  EXPECT_EQ(texts(*dialog), std::vector<std::string>{"a.dav"});
  struct Case {
    const char* typed;
    int32_t type;
    const char* shown;
  };
  const Case cases[] = {
      {"report.dav", 1, "report.xyz"},
      {"report.XYZ", 1, "report.XYZ"},
      {"report", 0, "report.dav"},
      {"v1.d/report", 1, "v1.d/report.xyz"},
  };
  for (const Case& c : cases) {
    // The other type is selected first so that the later selection is a real change. The name is
    // set in between, out of reach of this first change: for "report.dav" and type 1, type 0 is
    // selected, the name set, then type 1 turns it into report.xyz.
    dialog->fileTypeCombo().select(c.type == 0 ? 1 : 0);
    dialog->fileNameField().setText(c.typed);
    dialog->fileTypeCombo().select(c.type);
    EXPECT_EQ(dialog->fileNameField().text().str(), c.shown) << c.typed;
  }
  // The last case left type 1 selected, so the reading to wait for is the one for *.xyz.
  dialog->waitForReader();
  deliverMessages();
  EXPECT_EQ(texts(*dialog), std::vector<std::string>{"b.xyz"});
  dialog->fileTypeCombo().select(0);
  dialog->waitForReader();
  deliverMessages();
  EXPECT_EQ(texts(*dialog), std::vector<std::string>{"a.dav"});
}

// ---------------------------------------------------------------- pop-up menus

TEST_F(FileDialogCommandTest, TheFileMenuEnablesWhatFitsTheObject) {
  // The mixed case of the extension matters: the two background entries must be enabled for it as
  // for ".bmp".
  tree.write("photo.Bmp", "1");
  tree.write("doc.dav", "1");
  makeFolder("sub");
  makeFolder("linked");
  makeLink(tree.file("linked"), "shadow");
  auto dialog = openDialog("*.bmp;*.dav");
  readFully(*dialog, tree.path());
  // The tree holds only files, folders and links, so an item of the drive kind is added by hand.
  auto* drive = new FileItem(PendingItem{"/", "/", PendingItem::drive, 0, 0});
  dialog->fileContainer().addObject(drive);
  FileItem* shadow = nullptr;
  // The shadow is found through viaObject because its text is no sure guide: a shadow shows its
  // target's name, and the target folder is listed beside it.
  for (FileItem* i : dialog->fileItems())
    if (i->viaObject()) shadow = i;
  ASSERT_NE(shadow, nullptr);

  // In order: open, add a short-cut, the two background bitmaps, delete, new folder, and two sort
  // entries. A sort entry's id is 7937 plus its key, so 7938 is key 1 and 7942 is key 5, the first
  // that needs the details view.
  const uint32_t entries[] = {7937, 7950, 7951, 7952, 7956, 7957, 7938, 7942};
  struct Case {
    const char* name;
    IContainerObject* object;
    bool details;
    std::vector<bool> enabled;  // in the order of `entries`
  };
  const Case cases[] = {
      {"bitmap", item(*dialog, "photo.Bmp"), false, {true, false, true, true, true, true, true, false}},
      {"document", item(*dialog, "doc.dav"), true, {true, false, false, false, true, true, true, true}},
      {"folder", item(*dialog, "sub"), false, {true, true, false, false, true, true, true, false}},
      {"shadow", shadow, true, {true, true, false, false, true, true, true, true}},
      {"drive", drive, false, {true, true, false, false, false, true, true, false}},
      {"background", nullptr, false, {false, false, false, false, false, true, true, false}},
      {"background, details", nullptr, true, {false, false, false, false, false, true, true, true}},
  };
  for (const Case& c : cases) {
    if (c.details) {
      dialog->fileContainer().showDetailsView();
    } else {
      dialog->fileContainer().showFlowedNameView();
    }
    // The caller owns the menu that buildPopUpMenu returns. The call also records the object in
    // cursorItem, the one later menu commands act on; for the background it is null.
    std::unique_ptr<IPopUpMenu> menu(dialog->buildPopUpMenu(dialog->fileContainer(), c.object));
    ASSERT_NE(menu, nullptr) << c.name;
    EXPECT_EQ(menu->id(), FileDialog::kFileMenu);
    EXPECT_EQ(dialog->cursorItem(), c.object) << c.name;
    EXPECT_EQ(menu->conditionalCascadeDefault(FileDialog::kSortMenu), 7938u);
    for (std::size_t n = 0; n < std::size(entries); ++n)
      EXPECT_EQ(menu->isItemEnabled(entries[n]), c.enabled[n]) << c.name << " " << entries[n];
    // The sort entries of keys 5 to 8 follow the view together.
    for (uint32_t entry : {7943u, 7944u, 7945u}) EXPECT_EQ(menu->isItemEnabled(entry), c.details) << c.name;
  }
}

TEST_F(FileDialogCommandTest, ThePlaceMenuBelongsToAnEntryOnly) {
  makeFolder("place");
  auto dialog = openDialog();
  auto* entry = new PlaceItem("place", IString(tree.file("place")), 0, nullptr);
  dialog->placeContainer().addObject(entry);
  std::unique_ptr<IPopUpMenu> menu(dialog->buildPopUpMenu(dialog->placeContainer(), entry));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->id(), FileDialog::kPlaceMenu);
  EXPECT_TRUE(menu->containsItem(7970));
  EXPECT_EQ(dialog->menuItem(), entry);
  // A request on the empty background gives no menu and also clears the recorded entry, so a later
  // command cannot act on the old one.
  EXPECT_EQ(dialog->buildPopUpMenu(dialog->placeContainer(), nullptr), nullptr);
  EXPECT_EQ(dialog->menuItem(), nullptr);
}

TEST_F(FileDialogCommandTest, APopUpRequestShowsTheMenuAndItsCommandsComeBack) {
  makeFolder("inside");
  auto dialog = openDialog();
  readFully(*dialog, tree.path());
  FileItem* folder = item(*dialog, "inside");
  IContainerControl& container = dialog->fileContainer();
  // The request is made at the middle of the item's text, so it falls on the item and not on the
  // background.
  const IRectangle text = container.textRectangle(folder);
  requestPopUpMenu(container, IPoint((text.minX() + text.maxX()) / 2, (text.minY() + text.maxY()) / 2));
  processEvents();
  EXPECT_EQ(dialog->cursorItem(), folder);
  EXPECT_TRUE(container.isSourceEmphasis(folder));
  // The menu's commands reach the dialog: its open entry shows the folder.
  std::unique_ptr<IPopUpMenu> menu(dialog->buildPopUpMenu(container, folder));
  // The menu from the request is not at hand here, so a second one is built for the same item and
  // chosen from. The choice is posted, and dispatching the posted messages brings it to the
  // dialog.
  menu->show(IPoint(10, 10));
  processEvents();
  chooseMenuItem(*menu, 7937);
  dispatchPostedMessages();
  // The current folder changes as soon as the command is handled; no wait for the reader is
  // needed.
  EXPECT_EQ(dialog->currentFolder().str(), tree.file("inside"));
}

// ---------------------------------------------------------------- history

TEST_F(FileDialogCommandTest, TheHistoryListsShowTheNearestFiveFoldersEachWay) {
  std::vector<std::string> folders;
  for (int n = 0; n < 7; ++n) {
    folders.push_back(tree.file("f" + std::to_string(n)));
    makeFolder("f" + std::to_string(n));
  }
  auto dialog = openDialog();
  EXPECT_EQ(dialog->buildHistoryMenu(false), nullptr) << "nothing newer";
  // After the loop f6 is shown, with the start folder and f0 to f5 behind it and nothing ahead.
  for (const std::string& f : folders) readFully(*dialog, f);
  EXPECT_EQ(dialog->buildHistoryMenu(false), nullptr);

  std::unique_ptr<IPopUpMenu> back(dialog->buildHistoryMenu(true));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->id(), FileDialog::kBackMenu);
  EXPECT_EQ(back->itemIds(), (std::vector<uint32_t>{8081, 8082, 8083, 8084, 8085}));
  // Entry 8081 is the nearest folder: k = 0 gives f5 and k = 4 gives f1. f0 and the start folder
  // are beyond the five listed.
  for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(back->itemText(8081 + k).str(), folders[5 - k]);

  // Entry 3 of the back list goes three folders back.
  back->showBelow(dialog->viewButton(0));
  processEvents();
  chooseMenuItem(*back, 8083);
  dispatchPostedMessages();
  EXPECT_EQ(dialog->currentFolder().str(), folders[3]);
  std::unique_ptr<IPopUpMenu> forward(dialog->buildHistoryMenu(false));
  ASSERT_NE(forward, nullptr);
  // Stepping back kept the newer folders: from f3 the way forward is f4, f5, f6.
  EXPECT_EQ(forward->itemIds(), (std::vector<uint32_t>{8097, 8098, 8099}));
  EXPECT_EQ(forward->itemText(8097).str(), folders[4]);
  EXPECT_EQ(forward->itemText(8099).str(), folders[6]);
  // The second forward entry goes two folders on, from f3 to f5. The single steps that follow go
  // back to f4 with 5015 and forward to f5 with 5017.
  command(*dialog, 8098);
  EXPECT_EQ(dialog->currentFolder().str(), folders[5]);
  command(*dialog, 5015);
  EXPECT_EQ(dialog->currentFolder().str(), folders[4]);
  command(*dialog, 5017);
  EXPECT_EQ(dialog->currentFolder().str(), folders[5]);
  command(*dialog, 5004);
  EXPECT_EQ(dialog->currentFolder(), dialog->startFolder());
}

// ---------------------------------------------------------------- views

TEST_F(FileDialogCommandTest, ViewCommandsSwitchWhilePressedAndKeepThePreviewOnlyInThePreviewView) {
  tree.write("a.dav", "1");
  auto dialog = openDialog("*.dav", &anyPreview);
  readFully(*dialog, tree.path());
  // The events of opening and reading are dropped, so the count at the end covers only the
  // commands of this test.
  recorder.seen.clear();
  command(*dialog, 4997);
  EXPECT_EQ(dialog->viewType(), FileDialog::iconView) << "not pressed: nothing";

  dialog->fileContainer().setSelected(item(*dialog, "a.dav"));
  // A view button sets itself pressed before it posts its command, and the command checks that
  // state. As the command is called directly here, the test presses the button first.
  dialog->viewButton(FileDialog::previewView).setPressed(true);
  command(*dialog, 4998);
  EXPECT_EQ(dialog->viewType(), FileDialog::previewView);
  EXPECT_FALSE(dialog->viewButton(FileDialog::iconView).isPressed());
  EXPECT_TRUE(dialog->previewPane().isVisible());
  EXPECT_EQ(dialog->fileContainer().size().width(), FileDialog::kPreviewViewWidth);
  // The preview is not ready when the command returns, so the loop asks for at most 200 turns of 5
  // ms, about a second, and stops early once the bitmap is there.
  for (int n = 0; n < 200 && !dialog->previewBitmap(); ++n) {
    usleep(5000);
    processEvents();
    deliverMessages();
  }
  EXPECT_NE(dialog->previewBitmap(), nullptr) << "the selected file's preview";

  dialog->viewButton(FileDialog::detailsView).setPressed(true);
  command(*dialog, 4997);
  EXPECT_EQ(dialog->viewType(), FileDialog::detailsView);
  EXPECT_EQ(dialog->fileContainer().view(), IContainerControl::detailsView);
  EXPECT_FALSE(dialog->viewButton(FileDialog::previewView).isPressed());
  EXPECT_FALSE(dialog->previewPane().isVisible());
  // Leaving the preview view drops the bitmap and does not just hide the pane.
  EXPECT_EQ(dialog->previewBitmap(), nullptr);

  dialog->miniIconButton().setPressed(true);
  command(*dialog, 4995);
  EXPECT_TRUE(dialog->fileContainer().isMiniIconView());
  deliverMessages();
  // One event each for the preview view, the details view and the mini icons. The first command,
  // given with its button released, sent none.
  EXPECT_EQ(std::count(recorder.seen.begin(), recorder.seen.end(), FileDialog::kViewChanged), 3);
}

// ---------------------------------------------------------------- enter and selection

TEST_F(FileDialogCommandTest, EnterAndSelectionFollowTheMode) {
  tree.write("pick.dav", "1");
  makeFolder("down");
  makeFolder("place");
  auto open = openDialog("*.dav");
  auto save = saveAsDialog();
  for (FileDialog* dialog : {open.get(), save.get()}) {
    const bool saveAs = dialog->mode() == 1;
    readFully(*dialog, tree.path());
    dialog->fileNameField().setText("typed");
    dialog->fileContainer().setSelected(item(*dialog, "pick.dav"));
    // Selecting a file replaces the typed name in both modes.
    EXPECT_EQ(dialog->fileNameField().text().str(), "pick.dav");
    // Enter on a file: open mode accepts it, save as does nothing.
    EXPECT_TRUE(enter(*dialog, dialog->fileContainer(), item(*dialog, "pick.dav")));
    EXPECT_EQ(dialog->isVisible(), saveAs);
    EXPECT_EQ(dialog->resultPath().str(), saveAs ? "" : tree.file("pick.dav"));
    // Open mode closed the dialog when it accepted the file, so it is shown again for the folder
    // steps; in save as mode it was still visible.
    dialog->show();
    // Enter on a folder shows it; on a place entry its folder.
    EXPECT_TRUE(enter(*dialog, dialog->fileContainer(), item(*dialog, "down")));
    EXPECT_EQ(dialog->currentFolder().str(), tree.file("down"));
    auto* entry = new PlaceItem("place", IString(tree.file("place")), 0, nullptr);
    dialog->placeContainer().addObject(entry);
    EXPECT_TRUE(enter(*dialog, dialog->placeContainer(), entry));
    EXPECT_EQ(dialog->currentFolder().str(), tree.file("place"));
  }
}

TEST_F(FileDialogCommandTest, TheOpenEntryAcceptsAFileInOpenModeOnlyAndTheCopySourceIsKept) {
  tree.write("any.txt", "1");
  auto open = openDialog("*.txt");
  auto save = saveAsDialog("*.txt");
  for (FileDialog* dialog : {open.get(), save.get()}) {
    readFully(*dialog, tree.path());
    FileItem* file = item(*dialog, "any.txt");
    // Building the menu records its object, and that is all the commands need. The menu itself is
    // deleted at once, as the caller owns it.
    delete dialog->buildPopUpMenu(dialog->fileContainer(), file);
    command(*dialog, 7937);
    // No kind check in open mode.
    EXPECT_EQ(dialog->resultPath().str(), dialog->mode() == 0 ? tree.file("any.txt") : "");
    dialog->show();
    EXPECT_FALSE(dialog->hasCopySource());
    // 7946 remembers the object's path as the copy source and 7949 forgets it again.
    command(*dialog, 7946);
    EXPECT_TRUE(dialog->hasCopySource());
    EXPECT_EQ(dialog->copySourcePath().str(), tree.file("any.txt"));
    command(*dialog, 7949);
    EXPECT_FALSE(dialog->hasCopySource());
    // The background menu: the object commands do nothing.
    delete dialog->buildPopUpMenu(dialog->fileContainer(), nullptr);
    command(*dialog, 7946);
    EXPECT_FALSE(dialog->hasCopySource());
  }
}

TEST_F(FileDialogCommandTest, TheFileOperationEntriesActOnTheMenusObject) {
  makeFolder("from");
  makeFolder("to");
  tree.write("from/a.dav", "alpha");
  tree.write("from/b.dav", "beta");
  auto dialog = openDialog("*.dav");
  readFully(*dialog, tree.file("from"));
  // Copy here and move here without a copy source do nothing.
  command(*dialog, 7947);
  command(*dialog, 7948);
  std::vector<std::string> listed = texts(*dialog);
  // The order in which the reader lists files is not relied on, so the texts are sorted before
  // they are compared.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"a.dav", "b.dav"}));

  delete dialog->buildPopUpMenu(dialog->fileContainer(), item(*dialog, "a.dav"));
  command(*dialog, 7946);
  readFully(*dialog, tree.file("to"));
  // The source was recorded in "from" and survives the change of folder; 7947 copies it into the
  // folder now shown.
  command(*dialog, 7947);
  dialog->waitForReader();
  deliverMessages();
  // A copy uses the source up, so a second 7947 would do nothing, as at the start of this test.
  EXPECT_FALSE(dialog->hasCopySource());
  EXPECT_EQ(fileBytes(tree.file("to/a.dav")), "alpha");
  EXPECT_EQ(fileBytes(tree.file("from/a.dav")), "alpha");
  EXPECT_EQ(texts(*dialog), std::vector<std::string>{"a.dav"}) << "the folder is read again";

  readFully(*dialog, tree.file("from"));
  delete dialog->buildPopUpMenu(dialog->fileContainer(), item(*dialog, "b.dav"));
  command(*dialog, 7946);
  readFully(*dialog, tree.file("to"));
  // 7948 moves instead: the file is gone from "from" and its contents are in "to".
  command(*dialog, 7948);
  EXPECT_FALSE(pathExists(tree.file("from/b.dav")));
  EXPECT_EQ(fileBytes(tree.file("to/b.dav")), "beta");

  // Delete asks first; No keeps the file.
  dialog->waitForReader();
  deliverMessages();
  {
    // The block limits the responder, and with it the answer No, to this one question.
    MessageBoxResponder no(IMessageBox::no);
    delete dialog->buildPopUpMenu(dialog->fileContainer(), item(*dialog, "b.dav"));
    command(*dialog, 7956);
    EXPECT_EQ(no.count(), 1u);
  }
  EXPECT_TRUE(pathExists(tree.file("to/b.dav")));

  // A new folder, then a short-cut entry for it and its removal.
  command(*dialog, 7957);
  // The three items are a.dav, b.dav and the new folder, which is added at the end and opened at
  // once for editing its name.
  ASSERT_EQ(dialog->fileItems().size(), 3u);
  FileItem* created = dialog->fileItems().back();
  EXPECT_EQ(created->kind(), PendingItem::folder);
  EXPECT_TRUE(dialog->fileContainer().isEditing());
  dialog->fileContainer().endEdit(false);
  // The container may hold entries from the start, so the checks compare with this count and not
  // with fixed numbers.
  const std::size_t places = dialog->placeContainer().objectCount();
  delete dialog->buildPopUpMenu(dialog->fileContainer(), created);
  command(*dialog, 7950);
  ASSERT_EQ(dialog->placeContainer().objectCount(), places + 1);
  IContainerObject* entry = dialog->placeContainer().objects().back();
  EXPECT_EQ(static_cast<PlaceItem*>(entry)->path(), created->path());
  delete dialog->buildPopUpMenu(dialog->placeContainer(), entry);
  command(*dialog, 7970);
  // Removing the entry takes away the short-cut only; the next check shows that the folder it
  // named is untouched.
  EXPECT_EQ(dialog->placeContainer().objectCount(), places);
  EXPECT_TRUE(pathExists(created->path().str())) << "the folder stays";
}

TEST_F(FileDialogCommandTest, TheBackgroundEntriesSetAndClearTheBitmapsOfTheBitmapUnderTheMenu) {
  const std::string bitmap = tree.file("tile.bmp");
  writeSmallBmp(bitmap);
  auto dialog = openDialog("*.bmp");
  readFully(*dialog, tree.path());
  delete dialog->buildPopUpMenu(dialog->fileContainer(), item(*dialog, "tile.bmp"));
  command(*dialog, 7951);
  EXPECT_NE(dialog->backgroundBitmap(), nullptr);
  EXPECT_EQ(dialog->titleBackgroundBitmap(), nullptr);
  // The menu's object is still tile.bmp, so both commands work on the same file although the menu
  // was built only once.
  command(*dialog, 7952);
  EXPECT_NE(dialog->titleBackgroundBitmap(), nullptr);
  EXPECT_EQ(model->openSettings().elementWithKey("BackgroundBmp").str(), bitmap);
  // The two bitmaps are cleared separately: 7953 removes the container's background and leaves the
  // title's, which 7954 then removes.
  command(*dialog, 7953);
  EXPECT_EQ(dialog->backgroundBitmap(), nullptr);
  EXPECT_NE(dialog->titleBackgroundBitmap(), nullptr);
  command(*dialog, 7954);
  EXPECT_EQ(dialog->titleBackgroundBitmap(), nullptr);
}

// ---------------------------------------------------------------- the reader

TEST_F(FileDialogCommandTest, EachCommandStopsOrWaitsForTheReaderBeforeItActs) {
  using Rule = FileDialog::ReaderRule;
  // 400 files and the folder "sub" make the 401 records that the sort check below counts. So many
  // also make it likelier that the reader is still running when a command arrives.
  for (int n = 0; n < 400; ++n) tree.write("f" + std::to_string(n) + ".dav", "1");
  makeFolder("sub");
  FileDialogInfo info(nullptr);
  info.masks = "*.dav";
  RecordingDialog dialog(IWindow::desktopWindow(), owner.get(), info);
  dialog.waitForReader();
  deliverMessages();
  struct Case {
    uint32_t id;
    Rule rule;
  };
  const Case cases[] = {
      {1, Rule::stop},    {2, Rule::stop},    {5000, Rule::stop}, {5004, Rule::stop}, {5015, Rule::stop},
      {5018, Rule::stop}, {7937, Rule::stop}, {8081, Rule::stop}, {8101, Rule::stop}, {4984, Rule::wait},
      {7938, Rule::wait}, {7945, Rule::wait}, {7946, Rule::wait}, {7970, Rule::wait}, {5020, Rule::wait},
      {7947, Rule::waitWithSource},           {7948, Rule::waitWithSource},           {4995, Rule::none},
      {4998, Rule::none}, {7949, Rule::none}, {7951, Rule::none}, {7955, Rule::none}, {8086, Rule::none},
  };
  // The rule depends on the id alone, so no dialog is needed. The five back entries end at 8085,
  // and 8086 just behind them already has no rule; 8101 is the fifth forward entry, counted from
  // 8097.
  for (const Case& c : cases) EXPECT_EQ(FileDialog::readerRule(c.id), c.rule) << c.id;

  // A sort waits: every record the reader found is still there, and the
  // sort came after the wait.
  dialog.showFolder(IString(tree.path()));
  command(dialog, 7941);
  // One entry for two calls: showFolder does not pass through endReader, so only the command is
  // recorded.
  ASSERT_EQ(dialog.seen.size(), 1u);
  EXPECT_EQ(dialog.seen[0].rule, Rule::wait);
  EXPECT_FALSE(dialog.seen[0].busyAfter);
  // The command is the sort of key 4 (7941 less 7937). The old key was still set when the wait had
  // ended, and the new one is set once the command returns.
  EXPECT_NE(dialog.seen[0].sortKeyBefore, 4);
  EXPECT_EQ(dialog.sortKey(), 4);
  // How far the reader's records have been turned into items depends on timing, but pending and
  // shown ones together must make 401. A sort that stopped the reader would lose some.
  EXPECT_EQ(dialog.seen[0].pendingAfter + dialog.fileItems().size(), 401u);

  // Going to the parent folder stops it first: nothing it found is left.
  dialog.showFolder(IString(tree.path()));
  command(dialog, 5000);
  ASSERT_EQ(dialog.seen.size(), 2u);
  EXPECT_EQ(dialog.seen[1].rule, Rule::stop);
  EXPECT_FALSE(dialog.seen[1].busyAfter);
  // Stopping also throws away what was found but not yet shown; otherwise records of the old
  // folder would turn up in the parent's list.
  EXPECT_EQ(dialog.seen[1].pendingAfter, 0u);
  // The old folder was still current when the reader was stopped, so the stop came before the
  // change of folder.
  EXPECT_EQ(dialog.seen[1].folderBefore, tree.path());
}
