// The folder chooser: the drives, the folder list walked down a temporary
// tree (ancestors kept, siblings gone, hidden folders left out), the
// indent of its owner-drawn lines, and the path OK gives.
#include "filedialog/FolderDialog.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "platform/gfx/IFont.h"
#include "platform/shell/SystemColor.h"
#include "platform/system/Drives.h"

namespace {
class FolderDialogTest : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    for (const char* folder : {"m", "m/m", "m/m/m", "m/m/mq", "mm", "mm/k", "x", ".hidden", "m/.hidden"})
      ::mkdir(tree.file(folder).c_str(), 0700);
    tree.write("file.txt", "not a folder");
    tree.write("m/m/file", "not a folder either");
  }

  // The folder list's lines below the drive line, as paths inside the
  // tree ("m/m"), each with its depth; sorted, since the system's order is
  // its own.
  static std::vector<std::string> linesBelowDrive(FolderDialog& dialog, const std::string& root) {
    std::vector<std::string> lines;
    for (uint32_t i = 1; i < dialog.folderList().count(); ++i) {
      const std::string path = dialog.folderList().itemText(i).str();
      lines.push_back((path.starts_with(root + "/") ? path.substr(root.size() + 1) : "outside:" + path) + " " +
                      std::to_string(dialog.depthOf(i)));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  // The tree's root as the drive line, listed.
  void openTree(FolderDialog& dialog) {
    dialog.folderList().addAsLast(IString(tree.path()));
    dialog.fillFolderList(IString(tree.path()));
  }

  TempDir tree;
};
}  // namespace

TEST_F(FolderDialogTest, ListsTheDrivesRootFirstWithNothingChosen) {
  FolderDialog dialog(owner.get());
  EXPECT_EQ(dialog.text(), "Choose a Folder");
  EXPECT_EQ(dialog.client()->size(), FolderDialog::kClientSize);
  const std::vector<DriveInfo> drives = queryDrives();
  ASSERT_EQ(dialog.driveList().count(), drives.size());
  ASSERT_FALSE(drives.empty());
  EXPECT_EQ(dialog.driveList().itemText(0), "/");
  for (uint32_t i = 0; i < drives.size(); ++i) EXPECT_EQ(dialog.driveList().itemText(i), drives[i].mountPoint);
  EXPECT_EQ(dialog.driveList().selection(), IListBox::notFound);
  EXPECT_EQ(dialog.folderList().count(), 0u);
  EXPECT_TRUE(dialog.okButton().isEnabled());
  // OK without a folder line keeps the dialog open.
  dialog.sendCommand(FolderDialog::kOkId);
  EXPECT_EQ(dialog.result(), 0u);
  EXPECT_EQ(dialog.getPath(), IString());
}

TEST_F(FolderDialogTest, WalkingDownKeepsTheAncestorsAndListsTheSubFoldersByDepth) {
  FolderDialog dialog(owner.get());
  openTree(dialog);
  using Lines = std::vector<std::string>;
  EXPECT_EQ(linesBelowDrive(dialog, tree.path()), (Lines{"m 1", "mm 1", "x 1"}));
  struct Step {
    const char* folder;
    Lines lines;
  } steps[] = {
      // "m" is no ancestor of "mm", although its name begins the other's.
      {"mm", {"mm 1", "mm/k 2"}},
      {"", {"m 1", "mm 1", "x 1"}},
      {"m", {"m 1", "m/m 2"}},
      {"m/m", {"m 1", "m/m 2", "m/m/m 3", "m/m/mq 3"}},
      // A folder without sub-folders leaves the list as it is.
      {"m/m/mq", {"m 1", "m/m 2", "m/m/m 3", "m/m/mq 3"}},
      {"missing", {"m 1", "m/m 2", "m/m/m 3", "m/m/mq 3"}},
      // The drive line again: the root's folders.
      {"", {"m 1", "mm 1", "x 1"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.folder);
    dialog.fillFolderList(IString(*s.folder ? tree.file(s.folder) : tree.path()));
    EXPECT_EQ(dialog.folderList().itemText(0), IString(tree.path()));
    EXPECT_EQ(dialog.depthOf(0), 0u);
    EXPECT_EQ(linesBelowDrive(dialog, tree.path()), s.lines);
  }
}

TEST_F(FolderDialogTest, EnterOnADriveListsItsRootAndOkGivesItsMountPoint) {
  FolderDialog dialog(owner.get());
  dialog.show();
  dialog.driveList().select(0);
  EXPECT_FALSE(dialog.okButton().isEnabled()) << "a drive chosen, no folder yet";
  dialog.driveList().setFocus();
  pressKey(dialog.driveList(), IKeyboardEvent::enter);
  ASSERT_GT(dialog.folderList().count(), 1u);
  EXPECT_EQ(dialog.folderList().itemText(0), "/");
  EXPECT_EQ(dialog.folderList().selection(), 0);
  EXPECT_TRUE(dialog.okButton().isEnabled());
  for (uint32_t i = 1; i < dialog.folderList().count(); ++i) {
    const std::string line = dialog.folderList().itemText(i).str();
    EXPECT_TRUE(line.size() > 1 && line[0] == '/' && line.find('/', 1) == std::string::npos) << line;
    EXPECT_NE(line[1], '.') << "hidden";
  }
  dialog.sendCommand(FolderDialog::kOkId);
  EXPECT_EQ(dialog.result(), 1u);
  EXPECT_EQ(dialog.getPath(), "/");
}

TEST_F(FolderDialogTest, EnterOnAFolderLineListsItAndOkGivesItsPath) {
  FolderDialog dialog(owner.get());
  dialog.show();
  openTree(dialog);
  const int32_t m = dialog.folderList().locateText(IString(tree.file("m")));
  ASSERT_NE(m, IListBox::notFound);
  dialog.folderList().select(uint32_t(m));
  dialog.folderList().setFocus();
  pressKey(dialog.folderList(), IKeyboardEvent::enter);
  EXPECT_EQ(linesBelowDrive(dialog, tree.path()), (std::vector<std::string>{"m 1", "m/m 2"}));
  EXPECT_EQ(dialog.result(), 0u) << "Enter in the list does not close the dialog";
  dialog.folderList().select(2);
  dialog.sendCommand(FolderDialog::kOkId);
  EXPECT_EQ(dialog.result(), 1u);
  EXPECT_EQ(dialog.getPath(), IString(tree.file("m/m")));

  FolderDialog cancelled(owner.get());
  cancelled.sendCommand(FolderDialog::kCancelId);
  EXPECT_EQ(cancelled.result(), 2u);
  EXPECT_EQ(cancelled.getPath(), IString());
}

TEST_F(FolderDialogTest, LinesAreIndentedByDepthInTheSystemColours) {
  FolderDialog dialog(owner.get());
  dialog.show();
  openTree(dialog);
  dialog.fillFolderList(IString(tree.file("m")));
  dialog.fillFolderList(IString(tree.file("m/m")));
  // The drive line, m, m/m and its two sub-folders m and mq.
  ASSERT_EQ(dialog.folderList().count(), 5u);
  dialog.folderList().select(2);
  processEvents();
  const Screenshot shot = grab(dialog.folderList());
  grabToPng(dialog, "FolderDialog");
  const IColor back = WinQuerySysColor(SYSCLR_ENTRYFIELD);
  const IColor highlight = WinQuerySysColor(SYSCLR_HILITEBACKGROUND);
  // Bands of rows from the top holding ink; each band one line.
  struct Band {
    int32_t top, bottom, left;
    bool selected;
  };
  std::vector<Band> bands;
  bool inBand = false;
  for (int32_t row = 3; row < shot.height() - 3; ++row) {  // inside the frame
    int32_t left = -1;
    bool selected = false;
    for (int32_t x = 4; x < shot.width() - 24 && left < 0; ++x) {
      const IColor c = shot.atRow(x, row);
      if (c == highlight) selected = true;
      else if (c != back && left < 0) left = x;
    }
    if (!selected && shot.atRow(shot.width() / 2, row) == highlight) selected = true;
    const bool ink = left >= 0;
    if (ink && !inBand) bands.push_back({row, row, left, selected});
    if (ink) {
      bands.back().bottom = row;
      bands.back().left = std::min(bands.back().left, left);
      bands.back().selected = bands.back().selected || selected;
    }
    inBand = ink;
  }
  ASSERT_GE(bands.size(), 5u);
  const int32_t average = dialog.folderList().font().avgCharWidth();
  ASSERT_GT(average, 0);
  // Lines 1 to 4 are "m" at depths 1 and 2, then "m" and "mq" at 3.
  EXPECT_EQ(bands[2].left - bands[1].left, average);
  EXPECT_EQ(bands[3].left - bands[2].left, average);
  EXPECT_EQ(bands[4].left, bands[3].left);
  EXPECT_TRUE(bands[2].selected);
  EXPECT_FALSE(bands[1].selected);
}
