// The file dialog's file operations on temporary folders: copy and move
// with the conflict dialog answered by the test, deleting into a trash of
// the test's own, new folders, renaming in place with its key filters, and
// the short-cut entries.
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReaderFixture.h"
#include "platform/testing/OrdinaryUser.h"
#include "filedialog/PlaceItem.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IMessageBox.h"

namespace {
using Answer = FileDialog::ConflictAnswer;
// The fields are accepted, useNewName and newName in that order. The asker also gives this answer
// when a test has queued none.
const Answer kCancel{false, true, IString()};
const Answer kReplace{true, false, IString()};
Answer newName(const char* name) { return Answer{true, true, IString(name)}; }

// Runs the file dialog's operations directly and answers its conflict question from a queue. Each
// question is recorded in asked, so a test can check both the outcome and how often the dialog had
// to ask.
class FileOperationsTest : public ReaderTest {
protected:
  void SetUp() override {
    ReaderTest::SetUp();
    ASSERT_EQ(::mkdir(tree.file("data").c_str(), 0700), 0);
    makeFolder("from");
    makeFolder("to");
    dialog = openDialog("*");
    dialog->setConflictAskerForTesting([this](FileDialog&, const IString& name) {
      asked.push_back(name.str());
      // An empty queue means Cancel, which ends an operation that keeps asking after a refused
      // name. The question is recorded before this point, so it counts even without a queued
      // answer.
      if (answers.empty()) return kCancel;
      const Answer answer = answers.front();
      answers.pop_front();
      return answer;
    });
  }
  void TearDown() override {
    dialog.reset();
    ReaderTest::TearDown();
  }

  // The dialog showing `folder` with `source` as the copy source.
  void prepare(const std::string& source, const std::string& folder) {
    dialog->setCopySource(IString(source));
    readFully(*dialog, folder);
  }
  // Runs the copy or move and answers the error id it raised, 0 for none.
  uint32_t transfer(bool move) {
    // Only IAccessError is turned into a number; another exception leaves the helper and fails the
    // test. The cases below expect 22 from a failed copy and 23 from a failed move.
    try {
      move ? dialog->moveFile() : dialog->copyFile();
    } catch (const IAccessError& error) {
      EXPECT_STREQ(error.errorCodeGroup(), "Velmora");
      return error.errorId();
    }
    return 0;
  }
  FileItem* item(const std::string& text) {
    for (FileItem* found : dialog->fileItems())
      if (found->text().str() == text) return found;
    ADD_FAILURE() << text;
    return nullptr;
  }
  // Edits the item's name in place: `text` typed over it, then the edit ends.
  void rename(FileItem* edited, const std::string& text) {
    ASSERT_TRUE(dialog->fileContainer().editObject(edited));
    // Setting the text directly goes round the key filters, so names with characters that cannot
    // be typed reach the check made at the end of the edit. endEdit(true) then takes the text
    // over, while endEdit(false) elsewhere in these tests drops it.
    editor().setText(IString(text));
    dialog->fileContainer().endEdit(true);
  }
  IEntryField& editor() {
    // Finds the field by its being visible, as the container may keep a hidden one among its
    // children. So an edit must be under way when this is called.
    for (IWindow* child : dialog->fileContainer().children())
      if (auto* field = dynamic_cast<IEntryField*>(child); field && field->isVisible()) return *field;
    throw std::runtime_error("no editor");
  }
  std::string trashed(const std::string& name) { return tree.file("data/Trash/files/" + name); }

  // Sends deletions to a trash inside the temporary tree in place of the user's own. As a member
  // it takes effect before SetUp opens the dialog.
  ScopedEnvironment dataHome_{"XDG_DATA_HOME", tree.file("data").c_str()};
  std::unique_ptr<FileDialog> dialog;
  std::deque<Answer> answers;
  std::vector<std::string> asked;
};

// ---------------------------------------------------------------- copy and move

struct TransferCase {
  const char* label;
  bool move;
  bool conflict;  // "to" holds an a.bmp of its own, and a taken.bmp
  std::vector<Answer> answers;
  uint32_t error;
  // One name per question. It stays that of the source even after another name was tried, so a
  // taken name shows as "a.bmp" twice.
  std::vector<std::string> asked;
  const char* written;  // the file in "to" that holds the source's bytes, or null
};

TEST_F(FileOperationsTest, CopyAndMoveThroughTheConflictDialog) {
  // In the last row four names are refused one after another, and the fifth question finds the
  // queue empty and is cancelled: five questions, then error 22. In the row with the taken name,
  // taken.bmp exists in "to", so a second question follows and b.bmp ends it.
  const TransferCase cases[] = {
      {"copy", false, false, {}, 0, {}, "a.bmp"},
      {"move", true, false, {}, 0, {}, "a.bmp"},
      {"copy, replace", false, true, {kReplace}, 0, {"a.bmp"}, "a.bmp"},
      {"move, replace", true, true, {kReplace}, 0, {"a.bmp"}, "a.bmp"},
      {"copy, taken name, new name", false, true, {newName("taken.bmp"), newName("b.bmp")}, 0, {"a.bmp", "a.bmp"},
       "b.bmp"},
      {"move, new name", true, true, {newName("b.bmp")}, 0, {"a.bmp"}, "b.bmp"},
      {"copy, cancel", false, true, {}, 22, {"a.bmp"}, nullptr},
      {"move, cancel", true, true, {}, 23, {"a.bmp"}, nullptr},
      {"copy, names outside the folder", false, true,
       {newName("../x"), newName("sub/x"), newName(".."), newName("")}, 22,
       {"a.bmp", "a.bmp", "a.bmp", "a.bmp", "a.bmp"}, nullptr},
  };
  for (const TransferCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir place;
    const std::string from = place.file("from"), to = place.file("to");
    ASSERT_EQ(::mkdir(from.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(to.c_str(), 0755), 0);
    const std::string source = place.write("from/a.bmp", "source");
    if (c.conflict) {
      place.write("to/a.bmp", "old");
      place.write("to/taken.bmp", "taken");
    }
    prepare(source, to);
    answers.assign(c.answers.begin(), c.answers.end());
    asked.clear();

    EXPECT_EQ(transfer(c.move), c.error);
    EXPECT_EQ(asked, c.asked);
    EXPECT_TRUE(dialog->hasCopySource());
    // The source may go away only after a move that succeeded; a cancelled move has to leave it.
    const bool moved = c.move && c.error == 0;
    EXPECT_EQ(pathExists(source), !moved);
    if (c.written) {
      EXPECT_EQ(fileBytes(to + "/" + c.written), "source");
    }
    if (c.conflict) {
      // The null test comes first because a std::string cannot be built from a null pointer. When
      // the file was written under b.bmp, or nothing was written, a.bmp must still read "old".
      EXPECT_EQ(fileBytes(to + "/a.bmp"), c.written && std::string(c.written) == "a.bmp" ? "source" : "old");
      EXPECT_EQ(fileBytes(to + "/taken.bmp"), "taken");
    }
    // Where "../x" and "sub/x" would have led from "to": the first one level up, the second into a
    // folder that must not be created.
    EXPECT_FALSE(pathExists(place.file("x")));
    EXPECT_FALSE(pathExists(to + "/sub"));
  }
}

TEST_F(FileOperationsTest, ReplacingTheSourceByItselfIsRefused) {
  const std::string source = tree.write("from/a.bmp", "keep me");
  for (bool move : {false, true}) {
    SCOPED_TRACE(move ? "move" : "copy");
    prepare(source, tree.file("from"));
    answers = {kReplace};
    // If the refused replace leads to another question, the queue is empty and Cancel yields the
    // same code, so this holds whether or not the dialog asks again. What counts is that the
    // source keeps its bytes.
    EXPECT_EQ(transfer(move), move ? 23u : 22u);
    EXPECT_EQ(fileBytes(source), "keep me");
  }
  // Another name in the same folder is a copy of it.
  answers = {newName("b.bmp")};
  // prepare() is not called again: the dialog still shows "from" and still has a.bmp as its
  // source.
  EXPECT_EQ(transfer(false), 0u);
  EXPECT_EQ(fileBytes(tree.file("from/b.bmp")), "keep me");
  EXPECT_EQ(fileBytes(source), "keep me");
}

// Replace acts on the entry in the folder shown: a link there gives way to
// the file, and what it led to stays as it was.
TEST_F(FileOperationsTest, ReplacingALinkReplacesTheLinkItself) {
  struct Case {
    const char* label;
    bool move;
    bool linkToSource;  // else to a file in a third folder
  };
  const Case cases[] = {
      {"copy", false, false}, {"move", true, false}, {"copy, link to the source", false, true},
      {"move, link to the source", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir place;
    for (const char* folder : {"from", "to", "elsewhere"}) ASSERT_EQ(::mkdir(place.file(folder).c_str(), 0755), 0);
    const std::string source = place.write("from/a.bmp", "source");
    const std::string other = place.write("elsewhere/a.bmp", "elsewhere");
    const std::string link = place.file("to/a.bmp");
    ASSERT_EQ(::symlink((c.linkToSource ? source : other).c_str(), link.c_str()), 0);
    prepare(source, place.file("to"));
    answers = {kReplace};
    asked.clear();
    EXPECT_EQ(transfer(c.move), 0u);
    EXPECT_EQ(asked, std::vector<std::string>{"a.bmp"});
    struct stat replaced;
    // lstat() looks at the entry itself. stat() would follow a link that was still there and
    // report a regular file either way.
    ASSERT_EQ(::lstat(link.c_str(), &replaced), 0);
    EXPECT_TRUE(S_ISREG(replaced.st_mode));
    EXPECT_EQ(fileBytes(link), "source");
    EXPECT_EQ(fileBytes(other), "elsewhere");
    EXPECT_EQ(pathExists(source), !c.move);
    if (!c.move) {
      EXPECT_EQ(fileBytes(source), "source");
    }
  }
}

// A replace that the folder refuses is reported once, at once, and the
// conflict dialog is not asked again.
TEST_F(FileOperationsTest, AReplaceIntoAReadOnlyFolderIsReportedOnce) {
  openToOthers();
  // "from" and the file are opened up so that the refusal comes from "to" alone: a move also has
  // to remove the source's entry, which needs write access to "from".
  ASSERT_EQ(::chmod(tree.file("from").c_str(), 0777), 0);
  const std::string source = tree.write("from/a.bmp", "source");
  ASSERT_EQ(::chmod(source.c_str(), 0666), 0);
  const std::string old = tree.write("to/a.bmp", "old");
  // Mode 0555 lets the folder be read and entered but takes no new or replaced entries.
  ASSERT_EQ(::chmod(tree.file("to").c_str(), 0555), 0);
  for (uint32_t command : {7947u, 7948u}) {
    SCOPED_TRACE(command);
    MessageBoxResponder boxes(IMessageBox::ok);
    {
      // Root is not held back by folder modes, so the operation runs as an ordinary user. The
      // inner block ends that before the results are checked.
      OrdinaryUser user;
      if (!user.active()) GTEST_SKIP() << "root could not act as an ordinary user";
      prepare(source, tree.file("to"));
      // A second answer is kept ready, so a repeated replace would be tried in full and show up as
      // a second entry in asked.
      answers = {kReplace, kReplace};
      asked.clear();
      // Through the dialog's handler, which shows what the command raised.
      ICommandEvent event(dialog.get(), command, false);
      dialog->dispatch(event);
    }
    EXPECT_EQ(asked, std::vector<std::string>{"a.bmp"});
    ASSERT_EQ(boxes.count(), 1u);
    // indexOf() answers 0 when the text is not found, so anything else means the word is there.
    EXPECT_NE(boxes.seen()[0].text.indexOf(command == 7947u ? "copied" : "moved"), 0u) << boxes.seen()[0].text;
    EXPECT_EQ(fileBytes(old), "old");
    EXPECT_EQ(fileBytes(source), "source");
    EXPECT_TRUE(dialog->hasCopySource());
  }
  // Write access is needed again to remove the folder's contents when the tree is cleaned up.
  ASSERT_EQ(::chmod(tree.file("to").c_str(), 0755), 0);
}

TEST_F(FileOperationsTest, AFailingMoveLeavesBothInPlace) {
  // The name is taken by a folder, which a file cannot replace.
  const std::string source = tree.write("from/a.bmp", "source");
  makeFolder("to/a.bmp");
  tree.write("to/a.bmp/inside", "inside");
  prepare(source, tree.file("to"));
  answers = {kReplace};
  EXPECT_EQ(transfer(true), 23u);
  EXPECT_EQ(fileBytes(source), "source");
  EXPECT_EQ(fileBytes(tree.file("to/a.bmp/inside")), "inside");
  std::vector<std::string> left;
  // The comma expression reads the folder again before the list is taken, so the check works on a
  // fresh listing and not on the one from before the move.
  for (FileItem* found : (readFully(*dialog, tree.file("to")), dialog->fileItems())) left.push_back(found->name().str());
  EXPECT_EQ(left, std::vector<std::string>{"a.bmp"});

  // A source that is gone fails at once, without a question.
  asked.clear();
  dialog->setCopySource(IString(tree.file("from/missing.bmp")));
  // A cancelled question would give the same codes, so the check that asked is empty at the end is
  // what proves that none was put.
  EXPECT_EQ(transfer(true), 23u);
  EXPECT_EQ(transfer(false), 22u);
  // The drives have no folder to take a file.
  dialog->setCopySource(IString(source));
  readFully(*dialog, FileDialog::drivesFolder().str());
  EXPECT_EQ(transfer(true), 23u);
  EXPECT_EQ(fileBytes(source), "source");
  EXPECT_TRUE(asked.empty());
}

// ---------------------------------------------------------------- deleting

TEST_F(FileOperationsTest, DeletingAsksOnceAndMovesToTheTrash) {
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"}) tree.write(std::string("to/") + name, name);
  readFully(*dialog, tree.file("to"));
  {
    MessageBoxResponder no(IMessageBox::no);
    dialog->deleteObject(item("a.bmp"));
    ASSERT_EQ(no.count(), 1u);
    EXPECT_NE(no.seen()[0].text.indexOf("a.bmp"), 0u) << no.seen()[0].text;
    EXPECT_TRUE(pathExists(tree.file("to/a.bmp")));
    EXPECT_EQ(dialog->fileItems().size(), 4u);
  }
  MessageBoxResponder yes(IMessageBox::yes);
  dialog->deleteObject(item("a.bmp"));
  EXPECT_FALSE(pathExists(tree.file("to/a.bmp")));
  EXPECT_EQ(fileBytes(trashed("a.bmp")), "a.bmp");

  dialog->deleteObjects({item("b.bmp"), item("c.bmp"), item("d.bmp")});
  // One box came from the single deletion above; three files together add just one more, whose
  // text holds their number.
  ASSERT_EQ(yes.count(), 2u);
  EXPECT_NE(yes.seen()[1].text.indexOf(" 3"), 0u) << yes.seen()[1].text;
  EXPECT_TRUE(dialog->fileItems().empty());
  EXPECT_EQ(fileBytes(trashed("d.bmp")), "d.bmp");
}

TEST_F(FileOperationsTest, DeletingAShadowKeepsItsTarget) {
  tree.write("from/a.bmp", "target");
  makeLink(tree.file("from"), "to/link");
  readFully(*dialog, tree.file("to"));
  ASSERT_EQ(dialog->fileItems().size(), 1u);
  FileItem* shadow = dialog->fileItems().front();
  ASSERT_EQ(shadow->viaObject(), 1);
  MessageBoxResponder yes(IMessageBox::yes);
  dialog->deleteObject(shadow);
  EXPECT_FALSE(pathExists(tree.file("to/link")));
  EXPECT_EQ(fileBytes(tree.file("from/a.bmp")), "target");
  EXPECT_TRUE(dialog->fileItems().empty());
}

TEST_F(FileOperationsTest, AFailedDeletionKeepsTheItemAndSaysWhy) {
  tree.write("to/a.bmp", "a");
  readFully(*dialog, tree.file("to"));
  // The file vanishes behind the dialog's back, after it was listed, so the deletion fails once
  // the question is answered.
  ASSERT_EQ(::unlink(tree.file("to/a.bmp").c_str()), 0);
  MessageBoxResponder yes(IMessageBox::yes);
  dialog->deleteObject(item("a.bmp"));
  ASSERT_EQ(yes.count(), 2u);
  EXPECT_NE(yes.seen()[1].text.indexOf("WinQueryObject"), 0u) << yes.seen()[1].text;
  EXPECT_EQ(dialog->fileItems().size(), 1u);
}

// ---------------------------------------------------------------- new folder

TEST_F(FileOperationsTest, ANewFolderTakesTheFirstFreeNameAndOpensItForEditing) {
  readFully(*dialog, tree.file("to"));
  for (const char* expected : {"New folder", "New folder(1)", "New folder(2)"}) {
    // Each pass leaves its folder behind, so the next finds that name taken: after "New folder"
    // comes "New folder(1)".
    dialog->createFolder();
    struct stat info;
    ASSERT_EQ(::stat(tree.file(std::string("to/") + expected).c_str(), &info), 0) << expected;
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    FileItem* made = item(expected);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->kind(), PendingItem::folder);
    EXPECT_EQ(dialog->fileContainer().cursoredObject(), made);
    EXPECT_TRUE(dialog->fileContainer().isEditing());
    EXPECT_TRUE(dialog->isRenameAllowed());
    dialog->fileContainer().endEdit(false);
  }
  // Case counts when the name is looked for.
  EXPECT_EQ(ItemTextFinder(IString("New folder(1)")).find(dialog->fileContainer()), item("New folder(1)"));
  EXPECT_EQ(ItemTextFinder(IString("new folder")).find(dialog->fileContainer()), nullptr);
}

TEST_F(FileOperationsTest, ANewFolderThatCannotBeMadeIsReported) {
  readFully(*dialog, tree.file("to"));
  ASSERT_EQ(::rmdir(tree.file("to").c_str()), 0);
  MessageBoxResponder ok(IMessageBox::ok);
  dialog->createFolder();
  ASSERT_EQ(ok.count(), 1u);
  EXPECT_NE(ok.seen()[0].text.indexOf("WinCreateObject"), 0u) << ok.seen()[0].text;
  EXPECT_TRUE(dialog->fileItems().empty());
}

// ---------------------------------------------------------------- renaming

struct RenameCase {
  const char* folder;  // under the tree
  const char* name;    // a file, or a folder when it ends in "/"
  const char* typed;
  const char* result;  // the name on disk afterwards
};

TEST_F(FileOperationsTest, RenamingKeepsTheExtensionAndAValidName) {
  // The extension may change case but not letters, so b.BMP passes and b.tif does not. It is
  // looked for in the name alone: "a" in pics.d has none, despite the dot in the folder's name, so
  // "b" is accepted and b.bmp refused. A folder has no extension to keep, so "sub" may become
  // sub.old.
  const RenameCase cases[] = {
      {"to", "a.bmp", "b.BMP", "b.BMP"},
      {"to", "a.bmp", "b.tif", "a.bmp"},
      {"to", "a.bmp", "b:c.bmp", "a.bmp"},
      {"to", "a.bmp", "../b.bmp", "a.bmp"},
      {"to", "a.bmp", "", "a.bmp"},
      {"pics.d", "a", "b", "b"},
      {"pics.d", "a", "b.bmp", "a"},
      {"pics.d", "a.bmp", "c.bmp", "c.bmp"},
      {"to", "sub/", "sub.old", "sub.old"},
  };
  for (const RenameCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " -> " + c.typed);
    TempDir place;
    std::string name = c.name;
    const std::string folder = place.file(c.folder);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    if (name.back() == '/') {
      // The slash marks a folder in the table and is no part of its name, so it is taken off
      // before the folder is made and looked up.
      name.pop_back();
      ASSERT_EQ(::mkdir((folder + "/" + name).c_str(), 0755), 0);
    } else {
      place.write(std::string(c.folder) + "/" + name, "bytes");
    }
    readFully(*dialog, folder);
    FileItem* edited = item(name);
    ASSERT_NE(edited, nullptr);
    rename(edited, c.typed);
    EXPECT_EQ(edited->text().str(), c.result);
    EXPECT_EQ(edited->path().str(), folder + "/" + c.result);
    EXPECT_EQ(edited->name().str(), c.result);
    EXPECT_TRUE(pathExists(folder + "/" + c.result));
    // Where the rename is refused both names are the same path, which has to exist, so the check
    // for absence is left out.
    if (name != c.result) {
      EXPECT_FALSE(pathExists(folder + "/" + name));
    }
  }
}

TEST_F(FileOperationsTest, ARefusedRenameKeepsTheOldNameAndSaysWhy) {
  tree.write("to/a.bmp", "a");
  tree.write("to/b.bmp", "b");
  readFully(*dialog, tree.file("to"));
  MessageBoxResponder ok(IMessageBox::ok);
  // b.bmp is taken by another file, and a plain rename() would silently replace it; both files
  // must keep their bytes.
  rename(item("a.bmp"), "b.bmp");
  ASSERT_EQ(ok.count(), 1u);
  EXPECT_NE(ok.seen()[0].text.indexOf("WinSetObjectData"), 0u) << ok.seen()[0].text;
  EXPECT_EQ(fileBytes(tree.file("to/a.bmp")), "a");
  EXPECT_EQ(fileBytes(tree.file("to/b.bmp")), "b");
  EXPECT_EQ(dialog->fileItems().size(), 2u);
  EXPECT_NE(item("a.bmp"), nullptr);
}

TEST_F(FileOperationsTest, TheKeyFiltersOfTheNameFields) {
  tree.write("to/a.bmp", "a");
  readFully(*dialog, tree.file("to"));
  dialog->fileNameField().setText(IString());
  typeText(dialog->fileNameField(), "x\\<y>:\"z/|");
  EXPECT_EQ(dialog->fileNameField().text().str(), "xyz");

  FileItem* edited = item("a.bmp");
  dialog->show();
  ASSERT_TRUE(dialog->fileContainer().editObject(edited));
  editor().setText(IString());
  typeText(editor(), "b:|.bmp");
  EXPECT_EQ(editor().text().str(), "b.bmp");
  // The main Enter key does not end the edit; the numeric pad's does.
  // Neither reaches the dialog's OK with the name typed above.
  pressKey(editor(), IKeyboardEvent::newLine);
  EXPECT_TRUE(dialog->fileContainer().isEditing());
  pressKey(editor(), IKeyboardEvent::enter);
  EXPECT_FALSE(dialog->fileContainer().isEditing());
  EXPECT_TRUE(pathExists(tree.file("to/b.bmp")));
  EXPECT_TRUE(dialog->isVisible());

  // Esc keeps the old name.
  ASSERT_TRUE(dialog->fileContainer().editObject(edited));
  editor().setText(IString("c.bmp"));
  pressKey(editor(), IKeyboardEvent::esc);
  EXPECT_FALSE(dialog->fileContainer().isEditing());
  EXPECT_FALSE(dialog->isRenameAllowed());
  EXPECT_EQ(edited->text().str(), "b.bmp");
  EXPECT_TRUE(pathExists(tree.file("to/b.bmp")));
}

// ---------------------------------------------------------------- short-cut entries

TEST_F(FileOperationsTest, ShortcutsAreShadowsInTheShortcutFolder) {
  makeFolder("to/sub");
  tree.write("to/a.bmp", "a");
  readFully(*dialog, tree.file("to"));
  IContainerControl& places = dialog->placeContainer();
  const std::size_t before = places.objectCount();
  const std::string shortcuts = model->shortcutDirectory().str();

  dialog->createShortcut(item("a.bmp"));
  EXPECT_EQ(places.objectCount(), before);

  dialog->createShortcut(item("sub"));
  // Built by hand, so the test needs no real drive on the machine: it is labelled "Disk" but leads
  // to the folder "from".
  FileItem drive(PendingItem{IString("Disk"), IString(tree.file("from")), PendingItem::drive, 0, 0});
  dialog->createShortcut(&drive);
  ASSERT_EQ(places.objectCount(), before + 2);
  auto* folderEntry = dynamic_cast<PlaceItem*>(places.objects()[before]);
  auto* driveEntry = dynamic_cast<PlaceItem*>(places.objects()[before + 1]);
  ASSERT_TRUE(folderEntry && driveEntry);
  EXPECT_EQ(folderEntry->path().str(), tree.file("to/sub"));
  EXPECT_NE(folderEntry->shadowHandle(), 0u);
  EXPECT_EQ(driveEntry->text().str(), "Disk");
  EXPECT_NE(driveEntry->icon(), nullptr);
  char link[PATH_MAX] = {};
  ASSERT_GT(::readlink((shortcuts + "/sub").c_str(), link, sizeof link - 1), 0);
  EXPECT_EQ(std::string(link), tree.file("to/sub"));

  dialog->deleteShortcut(folderEntry);
  EXPECT_EQ(places.objectCount(), before + 1);
  EXPECT_FALSE(pathExists(shortcuts + "/sub"));
  EXPECT_TRUE(pathExists(tree.file("to/sub")));

  // A shadow that is already gone: the entry stays and the refusal is shown.
  ASSERT_EQ(::unlink((shortcuts + "/from").c_str()), 0);
  // The drive's link is named "from", after the last part of its path, although the entry's text
  // is "Disk".
  MessageBoxResponder ok(IMessageBox::ok);
  dialog->deleteShortcut(driveEntry);
  EXPECT_EQ(places.objectCount(), before + 1);
  ASSERT_EQ(ok.count(), 1u);
  EXPECT_NE(ok.seen()[0].text.indexOf("WinDestroyObject"), 0u) << ok.seen()[0].text;

  // A folder that is gone makes no entry.
  ASSERT_EQ(::rmdir(tree.file("to/sub").c_str()), 0);
  // The item is still listed from the earlier reading, though its folder is gone by now; the
  // attempt adds a second message and no entry.
  dialog->createShortcut(item("sub"));
  EXPECT_EQ(places.objectCount(), before + 1);
  EXPECT_EQ(ok.count(), 2u);
}
}  // namespace
