// The file dialog's folder reader: what it lists and in which events, the
// hand-over to the container, sorting, the history and the navigation
// commands.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include "ReaderFixture.h"
#include "platform/testing/OrdinaryUser.h"
#include "platform/ui/IMessageBox.h"

namespace {
using Names = std::vector<std::string>;

// Sets the access and the modification time alike, with no fraction of a second. A failed
// assertion leaves only this helper, but the test is still marked as failed.
void setModified(const std::string& path, time_t when) {
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Sorts its own copy, so the caller's list keeps its order for checks that depend on it.
Names sorted(Names names) {
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

// Seven entries should come through: the folders sub, pics.bmp and target, the results of
// to-folder and to-file, and the files a.bmp and b.dav. The other links and c.txt must leave no
// trace, neither an item nor an event.
TEST_F(ReaderTest, ListsFoldersLinksAndMatchingFilesThenEndsWithDoneAndSort) {
  makeFolder("sub");
  makeFolder("pics.bmp");  // masks filter files, never folders
  tree.write("a.bmp", "1");
  tree.write("b.dav", "1");
  tree.write("c.txt", "1");
  makeFolder("target");
  tree.write("target/linked.dav", "1");
  makeLink(tree.file("target"), "to-folder");
  makeLink(tree.file("to-folder"), "to-folder-again");  // same target right after: listed once
  makeLink(tree.file("target/linked.dav"), "to-file");
  makeLink(tree.file("c.txt"), "to-text");  // extension not among the masks
  // The two links name each other, so following either one never reaches a file or folder.
  makeLink("cycle-b", "cycle-a");
  makeLink("cycle-a", "cycle-b");
  makeLink("missing", "dangling");

  auto dialog = openDialog();
  readFully(*dialog, tree.path());

  // Guards the index size() - 2 below.
  ASSERT_GE(recorder.seen.size(), 2u);
  EXPECT_EQ(recorder.seen[recorder.seen.size() - 2], FileDialog::kReadingDone);
  EXPECT_EQ(recorder.seen.back(), FileDialog::kSortItems);
  // One event for each of the seven records, so a skipped entry must not announce itself either.
  const auto pending = std::count(recorder.seen.begin(), recorder.seen.end(), FileDialog::kItemsPending);
  EXPECT_EQ(pending, 7);
  // Everything before the last two events is a pending one, which means that no record is
  // announced after the end of the reading.
  EXPECT_TRUE(std::all_of(recorder.seen.begin(), recorder.seen.end() - 2,
                          [](uint32_t id) { return id == FileDialog::kItemsPending; }));

  // "target" stands here twice, once as the folder itself and once through to-folder, since a
  // linked item shows the name of what it leads to.
  EXPECT_EQ(sorted(texts(*dialog)), sorted({"sub", "pics.bmp", "target", "target", "linked.dav", "a.bmp", "b.dav"}));
  const std::vector<FileItem*> items = dialog->fileItems();
  // Arrival order: folders, then what the links lead to, then files by mask.
  ASSERT_EQ(items.size(), 7u);
  // Indexes 0 to 2 are the real folders, 3 and 4 the link results, 5 and 6 the files. The other
  // link result is looked up by its name further down.
  EXPECT_EQ(items[4]->viaObject(), 1);
  EXPECT_EQ(items[4]->kind(), PendingItem::folder);
  // The handle belongs to the link, not to the folder it leads to, although the item shows the
  // folder's name.
  EXPECT_EQ(items[4]->objectHandle(), WinQueryObject(tree.file("to-folder").c_str()));
  const auto linked = std::find_if(items.begin(), items.end(), [](FileItem* i) { return i->text() == "linked.dav"; });
  ASSERT_NE(linked, items.end());
  EXPECT_EQ((*linked)->viaObject(), 1);
  EXPECT_EQ((*linked)->kind(), PendingItem::file);
  EXPECT_EQ((*linked)->objectHandle(), WinQueryObject(tree.file("to-file").c_str()));
  EXPECT_EQ(std::count_if(items.begin(), items.end(), [](FileItem* i) { return i->viaObject() == 1; }), 2);
}

TEST_F(ReaderTest, MaskListsStopAtTheFirstEmptyMask) {
  tree.write("a.bmp", "1");
  tree.write("b.dav", "1");
  makeFolder("sub");
  auto dialog = openDialog();
  struct Case {
    const char* masks;
    Names listed;
  };
  // In the first list the empty mask between the two semicolons ends the list, so b.dav is not
  // matched although its mask follows. Folders are listed whatever the masks say.
  const Case cases[] = {
      {"*.bmp;;*.dav", {"a.bmp", "sub"}},
      {"", {"sub"}},
      {"*.dav;*.bmp", {"a.bmp", "b.dav", "sub"}},
  };
  for (const Case& c : cases) {
    // The masks are given when a dialog is opened, so each case needs a dialog of its own.
    auto typed = openDialog(c.masks);
    // The recorder is shared by all dialogs of the test; without this, the last event of an
    // earlier case could pass for one of this case.
    recorder.seen.clear();
    readFully(*typed, tree.path());
    EXPECT_EQ(sorted(texts(*typed)), c.listed) << c.masks;
    // back() on an empty vector is undefined, so an empty record is compared as 0 and fails in the
    // normal way.
    EXPECT_EQ(recorder.seen.empty() ? 0u : recorder.seen.back(), FileDialog::kSortItems) << c.masks;
  }
}

TEST_F(ReaderTest, AnEmptyFolderStillEndsWithDoneAndSort) {
  auto dialog = openDialog();
  readFully(*dialog, tree.path());
  EXPECT_TRUE(dialog->fileItems().empty());
  // The whole sequence is compared, so a pending event without a record would fail here.
  EXPECT_EQ(recorder.seen, (std::vector<uint32_t>{FileDialog::kReadingDone, FileDialog::kSortItems}));
}

// Entries whose attributes this user may not read are listed under their
// file names, and the reading goes on past them.
TEST_F(ReaderTest, UnreadableEntriesAreListedAndTheReadingGoesOn) {
  openToOthers();
  struct Case {
    const char* label;
    Names entries;       // files, and folders ending in "/"
    const char* locked;  // made unreadable: mode 000 (root's 600 for a file, when root)
  };
  const Case cases[] = {
      {"a file", {"a.bmp", "secret.bmp", "z.bmp"}, "secret.bmp"},
      {"a folder", {"a.bmp", "locked/", "z.bmp"}, "locked/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string folder = tree.file(c.label);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    Names expected;
    for (const std::string& entry : c.entries) {
      const bool isFolder = entry.back() == '/';
      const std::string name = isFolder ? entry.substr(0, entry.size() - 1) : entry;
      const std::string path = folder + "/" + name;
      // GoogleTest writes its assertion macros so that this else still belongs to the if above it.
      if (isFolder) ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
      else writeSmallBmp(path);
      // Some file systems take no user attributes, and the entry is then expected under its plain
      // name. This has to come before the chmod, because an ordinary owner cannot set the
      // attribute once write permission is gone.
      const bool named = ::setxattr(path.c_str(), "user.LONGNAME", "shown", 5, 0) == 0;
      if (entry == c.locked) {
        // A test run by an ordinary user owns the entries, so only mode 000 shuts it out. When
        // root runs the test, its file gets 0600, which is already closed to the ordinary user who
        // does the reading.
        ASSERT_EQ(::chmod(path.c_str(), isFolder || ::geteuid() != 0 ? 0 : 0600), 0);
      }
      // With attributes working, the first case expects "shown", "secret.bmp", "shown": the locked
      // file has the attribute too, but it cannot be read.
      expected.push_back(entry == c.locked || !named ? name : std::string("shown"));
    }
    auto dialog = openDialog();
    MessageBoxResponder boxes(IMessageBox::ok);
    {
      // Only the reading runs as the ordinary user. The block ends the change before the next case
      // creates its files.
      OrdinaryUser user;
      if (!user.active()) GTEST_SKIP() << "root could not act as an ordinary user";
      recorder.seen.clear();
      readFully(*dialog, folder);
    }
    EXPECT_EQ(sorted(texts(*dialog)), sorted(expected));
    ASSERT_GE(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[recorder.seen.size() - 2], FileDialog::kReadingDone);
    // An unreadable entry must not bring up a message; only a folder that cannot be read at all
    // does.
    EXPECT_EQ(boxes.count(), 0u);
  }

  // The root folder lists every folder in it, those closed to this user too.
  Names folders;
  // is_directory follows links, so links are excluded by their own test. The reader lists those
  // through objects, and the loop below leaves such items out as well.
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/"))
    if (entry.is_directory() && !entry.is_symlink() && entry.path().filename().string()[0] != '.')
      folders.push_back(entry.path().string());
  auto dialog = openDialog();
  {
    // Whether the change of user worked is not asked here, because the list must be the same for
    // either user.
    OrdinaryUser user;
    readFully(*dialog, "/");
  }
  Names listed;
  for (FileItem* item : dialog->fileItems())
    if (item->kind() == PendingItem::folder && !item->viaObject()) listed.push_back(item->path().str());
  EXPECT_EQ(sorted(listed), sorted(folders));
}

// A folder that cannot be read ends its reading with the reason, once.
TEST_F(ReaderTest, AFolderThatCannotBeReadSaysWhy) {
  openToOthers();
  makeFolder("locked");
  tree.write("locked/a.bmp", "1");
  // The mode is taken away last, since the file inside could otherwise not be created by an
  // ordinary user.
  ASSERT_EQ(::chmod(tree.file("locked").c_str(), 0), 0);
  auto dialog = openDialog();
  MessageBoxResponder boxes(IMessageBox::ok);
  {
    OrdinaryUser user;
    if (!user.active()) GTEST_SKIP() << "root could not act as an ordinary user";
    readFully(*dialog, tree.file("locked"));
  }
  EXPECT_TRUE(dialog->fileItems().empty());
  ASSERT_EQ(boxes.count(), 1u);
  // indexOf counts from 1 and gives 0 for text that is not found, so "not 0" means that the
  // message contains it.
  EXPECT_NE(boxes.seen()[0].text.indexOf("DosFindFirst"), 0u) << boxes.seen()[0].text;
  EXPECT_NE(boxes.seen()[0].text.indexOf(" 5"), 0u) << boxes.seen()[0].text;

  // A folder gone since: the same; a stopped reading says nothing.
  readFully(*dialog, tree.file("gone"));
  // The count runs on from the first folder: one message for each failed reading makes 2.
  EXPECT_EQ(boxes.count(), 2u);
  dialog->showFolder(IString(tree.file("gone")));
  // The reader is stopped before any message is delivered, so a failure it may already have met is
  // dropped with the rest.
  dialog->stopReader();
  deliverMessages();
  EXPECT_EQ(boxes.count(), 2u);
}

// The many files make it likely that the reader is still at work when the stop arrives. No
// messages are served between start and stop, so nothing can have reached the container by then.
TEST_F(ReaderTest, StoppingMidFolderEndsWithoutDoneAndDropsWhatIsPending) {
  for (int n = 0; n < 4000; ++n) tree.write("f" + std::to_string(n) + ".bmp", "");
  auto dialog = openDialog();
  dialog->showFolder(IString(tree.path()));
  dialog->stopReader();
  // Asked directly after stopReader, which therefore has to wait for the reader's end and not
  // merely request it.
  EXPECT_FALSE(dialog->isReaderBusy());
  EXPECT_EQ(dialog->pendingCount(), 0u);
  // Messages queued before the stop may still arrive now; they must find no records and add no
  // items.
  deliverMessages();
  EXPECT_TRUE(dialog->fileItems().empty());
  EXPECT_EQ(std::count(recorder.seen.begin(), recorder.seen.end(), FileDialog::kReadingDone), 0);
}

TEST_F(ReaderTest, RecordsWaitUntilDeliveredAndAStopBetweenDeliveriesDropsTheRest) {
  tree.write("a.bmp", "1");
  tree.write("b.bmp", "1");
  auto dialog = openDialog();
  dialog->showFolder(IString(tree.path()));
  dialog->waitForReader();
  // waitForReader waits for the reading alone. The records stay pending until deliverPendingItems,
  // or the message that leads to it, turns them into items.
  EXPECT_EQ(dialog->pendingCount(), 2u);
  EXPECT_TRUE(dialog->fileItems().empty());
  dialog->deliverPendingItems();
  EXPECT_EQ(dialog->fileItems().size(), 2u);

  tree.write("c.bmp", "1");
  dialog->showFolder(IString(tree.path()));
  dialog->waitForReader();
  // Three and not five: the folder is read afresh, and nothing of the first reading is counted
  // again.
  EXPECT_EQ(dialog->pendingCount(), 3u);
  dialog->stopReader();
  deliverMessages();
  // This also shows that the second showFolder removed the two items delivered before.
  EXPECT_TRUE(dialog->fileItems().empty());
}

TEST_F(ReaderTest, AnEntryThatVanishedBeforeDeliveryIsSkippedQuietly) {
  tree.write("a.bmp", "1");
  tree.write("gone.bmp", "1");
  tree.write("z.bmp", "1");
  auto dialog = openDialog();
  MessageBoxResponder boxes(1);
  dialog->showFolder(IString(tree.path()));
  dialog->waitForReader();
  // The file must go after the reader has recorded it and before the delivery looks at it, so this
  // line has to stay between the wait and deliverMessages.
  ASSERT_EQ(::unlink(tree.file("gone.bmp").c_str()), 0);
  deliverMessages();
  EXPECT_EQ(sorted(texts(*dialog)), (Names{"a.bmp", "z.bmp"}));
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(ReaderTest, EntriesOfAFolderMovedAwayBeforeDeliveryAreSkipped) {
  // The move ends the folder's watch; each entry is then looked for.
  const std::string folder = tree.file("folder");
  makeFolder("folder");
  makeFolder("folder/sub");
  tree.write("folder/a.bmp", "1");
  tree.write("folder/b.bmp", "1");
  auto dialog = openDialog();
  dialog->showFolder(IString(folder));
  dialog->waitForReader();
  // The folder sub and the two files. Checking this first proves that the empty list at the end
  // comes from skipped records and not from a reading that found nothing.
  ASSERT_EQ(dialog->pendingCount(), 3u);
  // The records were made under the old path, where nothing is left to be found, although the
  // entries live on under the new one.
  ASSERT_EQ(std::rename(folder.c_str(), tree.file("moved").c_str()), 0);
  deliverMessages();
  EXPECT_TRUE(dialog->fileItems().empty());
}

TEST_F(ReaderTest, AFolderOfManyBlocksArrivesWholeAndInOrder) {
  // More entries than one search step and one block hold, read on several
  // threads: folders first, then what the links lead to, then the files of
  // each mask in turn, each once.
  for (int n = 0; n < 3000; ++n) tree.write("f" + std::to_string(n) + ".bmp", "1");
  for (int n = 0; n < 1500; ++n) tree.write("g" + std::to_string(n) + ".dav", "1");
  for (int n = 0; n < 1200; ++n) makeFolder("d" + std::to_string(n));
  makeFolder("target");
  makeLink(tree.file("target"), "to-target");
  auto dialog = openDialog("*.dav;*.bmp");
  readFully(*dialog, tree.path());
  const std::vector<FileItem*> items = dialog->fileItems();
  // 1201 folders are the 1200 numbered ones and target, and the last 1 is target again through its
  // link, 5702 items in all.
  ASSERT_EQ(items.size(), 3000u + 1500u + 1201u + 1u);
  std::vector<std::string> seen;
  for (std::size_t n = 0; n < items.size(); ++n) {
    const std::string name = items[n]->name().str();
    // The folder the link leads to is listed as itself and through the link.
    seen.push_back(items[n]->path().str() + (items[n]->viaObject() ? " via link" : ""));
    // Indexes 0 to 1200 are folders, 1201 is the link's result, 1202 to 2701 are the .dav files
    // and the rest the .bmp files. The .dav files come first because their mask does, not because
    // of their names.
    if (n < 1201) EXPECT_EQ(items[n]->kind(), PendingItem::folder) << n;
    else if (n == 1201) EXPECT_EQ(items[n]->viaObject(), 1);
    else if (n < 1202 + 1500) EXPECT_EQ(name[0], 'g') << n;
    else EXPECT_EQ(name[0], 'f') << n;
  }
  // Sorting brings equal entries side by side, so adjacent_find reaching the end proves that there
  // are no duplicates.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

TEST_F(ReaderTest, ItemsKeepLargeSizesLateDatesAndBoundedLongNames) {
  const std::string big = tree.write("big.bmp", "");
  // 5 GiB and 7 bytes do not fit in 32 bits; a size cut to 32 bits would read 1 GiB and 7 bytes.
  // The file is extended without writing data.
  ASSERT_EQ(::truncate(big.c_str(), (int64_t{5} << 30) + 7), 0);
  // Beyond 2147483647, the largest signed 32-bit time.
  const time_t late = 2240000000;  // 2040
  setModified(big, late);
  const std::string named = tree.write("named.bmp", "12");
  // The line feed and the control byte are to be dropped and do not count towards the limit: 7
  // letters of "Holiday" and 248 of the 260 x make 255.
  const std::string longName = "Holiday\n\x01" + std::string(260, 'x');
  if (::setxattr(named.c_str(), "user.LONGNAME", longName.data(), longName.size(), 0) != 0)
    GTEST_SKIP() << "no user attributes here";

  auto dialog = openDialog();
  readFully(*dialog, tree.path());
  const std::vector<FileItem*> items = dialog->fileItems();
  ASSERT_EQ(items.size(), 2u);
  // The order of the two items is left open, so each is found by its file name, which the long
  // name does not change.
  FileItem* bigItem = items[0]->name() == "big.bmp" ? items[0] : items[1];
  FileItem* namedItem = items[0] == bigItem ? items[1] : items[0];
  EXPECT_EQ(bigItem->size(), (uint64_t{5} << 30) + 7);
  EXPECT_EQ(bigItem->modifiedTime(), int64_t{late});
  std::tm local{};
  localtime_r(&late, &local);
  char expected[128];
  // strftime returns the length without the terminator, so this index is where the text ends. If
  // the text did not fit, the length is 0 and the result an empty string.
  expected[std::strftime(expected, sizeof expected, "%c", &local)] = 0;
  EXPECT_EQ(bigItem->dateText(), expected);
  EXPECT_EQ(bigItem->extension(), "bmp");
  EXPECT_EQ(namedItem->text(), "Holiday" + std::string(248, 'x'));
}

TEST(ShownLongName, DropsControlsAndStopsAt255BytesOnACharacterBoundary) {
  // In the last case the two-byte character would fill bytes 255 and 256. It is left out whole,
  // and the "b" after it does not move up, so 254 bytes remain. The literal with \x7f is split
  // because the hex escape would otherwise take in the "de" of "del".
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Plain", "Plain"},
      {"Tab\tand\x7f" "del", "Tabanddel"},
      {std::string(300, 'a'), std::string(255, 'a')},
      {std::string(254, 'a') + "\xc3\xa9" + "b", std::string(254, 'a')},
  };
  for (const Case& c : cases) EXPECT_EQ(shownLongName(IString(c.in)).str(), c.out) << c.in.substr(0, 12);
}

TEST_F(ReaderTest, EachSortKeyOrdersFilesAndKeepsFoldersFirst) {
  makeFolder("Beta");
  makeFolder("alpha");
  const std::string a = tree.write("apple.PNG", "12345");
  const std::string b = tree.write("_under.bmp", "1");
  const std::string c = tree.write("Zed", "123");
  // Times 1000, 2000, 3000 and sizes 1, 3, 5 rank the three files alike, which is why keys 5 and 7
  // expect one order and keys 6 and 8 its reverse.
  setModified(a, 3000);
  setModified(b, 1000);
  setModified(c, 2000);
  auto dialog = openDialog("*");
  readFully(*dialog, tree.path());
  struct Case {
    uint8_t key;
    Names files;
  };
  // Each even key reverses the file order of the odd key before it. Under key 1 "apple.PNG" comes
  // before "Zed", so case is ignored; by plain byte values the capital Z would come first.
  const Case cases[] = {
      {1, {"_under.bmp", "apple.PNG", "Zed"}}, {2, {"Zed", "apple.PNG", "_under.bmp"}},
      {3, {"_under.bmp", "apple.PNG", "Zed"}}, {4, {"Zed", "apple.PNG", "_under.bmp"}},
      {5, {"_under.bmp", "Zed", "apple.PNG"}}, {6, {"apple.PNG", "Zed", "_under.bmp"}},
      {7, {"_under.bmp", "Zed", "apple.PNG"}}, {8, {"apple.PNG", "Zed", "_under.bmp"}},
  };
  for (const Case& c : cases) {
    dialog->sortItems(c.key);
    EXPECT_EQ(dialog->sortKey(), c.key);
    const Names shown = texts(*dialog);
    // The iterators at begin() + 2 below need at least two names, so a wrong count has to end the
    // test here.
    ASSERT_EQ(shown.size(), 5u);
    const Names folders(shown.begin(), shown.begin() + 2);
    // The order of the two folders is fixed only for keys 1 and 2. For the other keys it is enough
    // that both come before the files.
    if (c.key <= 2) {
      EXPECT_EQ(folders, c.key == 1 ? (Names{"alpha", "Beta"}) : (Names{"Beta", "alpha"}));
    }
    EXPECT_EQ(sorted(folders), (Names{"Beta", "alpha"})) << int(c.key);
    EXPECT_EQ(Names(shown.begin() + 2, shown.end()), c.files) << int(c.key);
  }
}

TEST_F(ReaderTest, TheHistoryIsCutByANewFolderAndWalkedInSteps) {
  makeFolder("A");
  makeFolder("B");
  makeFolder("C");
  makeFolder("D");
  auto dialog = openDialog();
  const std::string start = dialog->currentFolder().str();
  for (const char* name : {"A", "B", "C"}) readFully(*dialog, tree.file(name));
  // The nearest folder comes first, so the list reads backwards from C, down to the folder the
  // dialog opened with.
  EXPECT_EQ(dialog->olderFolders(), (std::vector<IString>{tree.file("B"), tree.file("A"), start}));
  EXPECT_TRUE(dialog->isBackEnabled());
  EXPECT_FALSE(dialog->isForwardEnabled());

  // Two steps back from C pass B and reach A. B and C become the newer folders, again nearest
  // first.
  dialog->historyGo(2);
  EXPECT_EQ(dialog->currentFolder(), tree.file("A"));
  EXPECT_EQ(dialog->newerFolders(), (std::vector<IString>{tree.file("B"), tree.file("C")}));
  EXPECT_TRUE(dialog->isForwardEnabled());
  // Showing D from A discards B and C, which leaves the opening folder, A and D as the history.
  readFully(*dialog, tree.file("D"));
  EXPECT_TRUE(dialog->newerFolders().empty());
  EXPECT_FALSE(dialog->isForwardEnabled());
  dialog->historyBack();
  EXPECT_EQ(dialog->currentFolder(), tree.file("A"));
  EXPECT_TRUE(dialog->isForwardEnabled());

  dialog->historyGo(5);  // only one older folder
  EXPECT_EQ(dialog->currentFolder(), IString(start));
  EXPECT_FALSE(dialog->isBackEnabled());
  // Zero steps leave the dialog where it is.
  dialog->historyGo(0);
  EXPECT_EQ(dialog->currentFolder(), IString(start));
  // A negative count goes forward. Only A and D lie ahead, so five steps end at D, the newest.
  dialog->historyGo(-5);
  EXPECT_EQ(dialog->currentFolder(), tree.file("D"));
  // Already at the newest folder, so a further step changes nothing.
  dialog->historyForward();
  EXPECT_EQ(dialog->currentFolder(), tree.file("D"));
  EXPECT_FALSE(dialog->isForwardEnabled());
  // The history steps start readings that were not waited for, so the last one is allowed to
  // finish before the dialog goes.
  dialog->waitForReader();
}

TEST_F(ReaderTest, ParentDrivesAndHomeCommands) {
  makeFolder("sub");
  auto dialog = openDialog();
  readFully(*dialog, tree.file("sub"));
  dialog->showParentFolder();
  EXPECT_EQ(dialog->currentFolder(), IString(tree.path()));
  readFully(*dialog, "/");
  dialog->showParentFolder();
  // Above the root there is no folder, so the parent is the list of drives.
  EXPECT_EQ(dialog->currentFolder(), FileDialog::drivesFolder());
  dialog->waitForReader();
  deliverMessages();
  const std::vector<FileItem*> drives = dialog->fileItems();
  ASSERT_FALSE(drives.empty());
  EXPECT_EQ(drives.front()->path(), "/");
  EXPECT_TRUE(std::all_of(drives.begin(), drives.end(), [](FileItem* i) { return i->kind() == PendingItem::drive; }));

  const char* home = std::getenv("HOME");
  // Copied, because the text getenv points to may change or vanish with the setenv that follows.
  const std::string savedHome = home ? home : "";
  ::setenv("HOME", tree.file("sub").c_str(), 1);
  dialog->showHomeFolder();
  EXPECT_EQ(dialog->currentFolder(), tree.file("sub"));
  const std::string mixedCase = tree.file("Mixed");
  makeFolder("Mixed");
  // HOME still names "sub" here, so reaching "Mixed" shows that the setting is preferred to the
  // environment. The capital letter checks that the path keeps its case.
  theAppModel->openSettings().addOrReplaceElementWithKey("HomeDir", IString(mixedCase));
  dialog->showHomeFolder();
  EXPECT_EQ(dialog->currentFolder(), IString(mixedCase));
  theAppModel->openSettings().deleteElementWithKey("HomeDir");
  ::unsetenv("HOME");
  readFully(*dialog, tree.path());
  dialog->showHomeFolder();
  // With neither the setting nor HOME, the command leaves the dialog in the folder it already
  // shows.
  EXPECT_EQ(dialog->currentFolder(), IString(tree.path()));
  // Put back for later tests in this process. If HOME was not set at the start, it stays unset.
  if (home) ::setenv("HOME", savedHome.c_str(), 1);
  dialog->waitForReader();
}

TEST_F(ReaderTest, TheInitialFileShowsItsFolderAndName) {
  const std::string file = tree.write("picture.dav", "1");
  auto dialog = openDialog();
  dialog->showInitialFile(IString(file));
  // The folder is current as soon as the call returns; only its contents have to wait for the
  // reader.
  EXPECT_EQ(dialog->currentFolder(), IString(tree.path()));
  dialog->waitForReader();
}
