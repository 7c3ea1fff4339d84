// Drag and drop of the file dialog: folders dropped on the short-cut pane,
// what it and the file container refuse, the frame shown while a drag is
// over a container, and objects dragged out of the file container.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReaderFixture.h"
#include "filedialog/PlaceItem.h"
#include "platform/testing/DragTest.h"
#include "platform/ui/IMessageBox.h"

namespace {
// Each test drives a live dialog over the fixture's temporary tree. SyntheticDrag plays the part
// of the dragging program, so the answers to enter, move and drop can be read one at a time.
class FileDragDropTest : public ReaderTest {
protected:
  // The path goes in as it is, without percent encoding, so a name such as "Holiday Pictures"
  // reaches the drop target with a plain space in its URL.
  static IString url(const std::string& path) { return IString("file://" + path); }
  // Keeps the order of the container's own object list, which lets a caller take back() as the
  // entry added last. Objects of other types are left out.
  static std::vector<PlaceItem*> places(FileDialog& dialog) {
    std::vector<PlaceItem*> found;
    for (IContainerObject* object : dialog.placeContainer().objects())
      if (auto* place = dynamic_cast<PlaceItem*>(object)) found.push_back(place);
    return found;
  }
  // A point of the short-cut pane below every entry.
  static IPoint emptyPart(FileDialog&) { return IPoint(20, 10); }
  static IPoint middle(const IRectangle& r) { return IPoint((r.minX() + r.maxX()) / 2, (r.minY() + r.maxY()) / 2); }
  std::string shortcuts() const { return model->shortcutDirectory().str(); }
};
}  // namespace

TEST_F(FileDragDropTest, AFolderDroppedOnTheEmptyPaneBecomesAShadowAndAnEntry) {
  makeFolder("Holiday Pictures");
  tree.write("note.dav", "1");
  auto dialog = openDialog();
  IContainerControl& pane = dialog->placeContainer();
  // The pane may already hold entries, so the checks count from this number and not from zero.
  const std::size_t before = places(*dialog).size();
  const Screenshot clean = grab(pane);

  SyntheticDrag folder(pane, {url(tree.file("Holiday Pictures"))});
  const DropAnswer over = folder.enter(emptyPart(*dialog));
  EXPECT_TRUE(over.accepted);
  EXPECT_EQ(over.operation, IDM::link);
  EXPECT_TRUE(PlaceItemProvider::isEmphasisShown());
  // The second enter repeats the first on purpose: if it undid the frame, the pane would match the
  // clean picture again and the next check would fail.
  folder.enter(emptyPart(*dialog));
  EXPECT_NE(grab(pane), clean) << "one frame however often the drag enters";
  EXPECT_TRUE(folder.drop(emptyPart(*dialog)).accepted);
  EXPECT_FALSE(PlaceItemProvider::isEmphasisShown());

  const std::vector<PlaceItem*> after = places(*dialog);
  ASSERT_EQ(after.size(), before + 1);
  PlaceItem* added = after.back();
  EXPECT_EQ(added->text().str(), "Holiday Pictures");
  EXPECT_EQ(added->path().str(), tree.file("Holiday Pictures"));
  EXPECT_NE(added->shadowHandle(), 0u);
  // readlink() writes no terminator, so the buffer starts zeroed and one byte is kept back for it.
  char target[4096] = {};
  ASSERT_GT(readlink((shortcuts() + "/Holiday Pictures").c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target), tree.file("Holiday Pictures"));

  // Onto the new entry's text or icon: refused, nothing added.
  for (const IRectangle& r : {pane.textRectangle(added), pane.iconRectangle(added)}) {
    SyntheticDrag again(pane, {url(tree.file("Holiday Pictures"))});
    EXPECT_FALSE(again.enter(middle(r)).accepted);
    EXPECT_FALSE(again.drop(middle(r)).accepted);
  }
  // A file: refused.
  SyntheticDrag file(pane, {url(tree.file("note.dav"))});
  EXPECT_FALSE(file.enter(emptyPart(*dialog)).accepted);
  EXPECT_FALSE(file.drop(emptyPart(*dialog)).accepted);
  EXPECT_EQ(places(*dialog).size(), before + 1);
  EXPECT_FALSE(PlaceItemProvider::isEmphasisShown()) << "a refused drop takes the frame away";
}

TEST_F(FileDragDropTest, NoEntryWithoutItsShadowAndAFailureIsShown) {
  makeFolder("kept");
  auto dialog = openDialog();
  const std::size_t before = places(*dialog).size();
  // The short-cut folder has gone: no shadow can be made there.
  ASSERT_EQ(rmdir(shortcuts().c_str()), 0);
  MessageBoxResponder boxes(IMessageBox::ok);
  SyntheticDrag drag(dialog->placeContainer(), {url(tree.file("kept"))});
  // The dragged folder itself exists, so entering is accepted; the missing short-cut folder
  // matters first at the drop, where the shadow has to be made.
  EXPECT_TRUE(drag.enter(emptyPart(*dialog)).accepted);
  EXPECT_FALSE(drag.drop(emptyPart(*dialog)).accepted);
  EXPECT_EQ(places(*dialog).size(), before);
  EXPECT_EQ(boxes.count(), 1u);
  mkdir(shortcuts().c_str(), 0700);
}

TEST_F(FileDragDropTest, AFolderVanishingDuringTheDragIsRefusedQuietly) {
  makeFolder("brief");
  auto dialog = openDialog();
  MessageBoxResponder boxes(IMessageBox::ok);
  SyntheticDrag drag(dialog->placeContainer(), {url(tree.file("brief"))});
  // Removed after the drag was built but before it enters the pane, so the refusal is due at enter
  // already, and unlike a failed shadow it must raise no message box.
  ASSERT_EQ(rmdir(tree.file("brief").c_str()), 0);
  EXPECT_FALSE(drag.enter(emptyPart(*dialog)).accepted);
  EXPECT_FALSE(drag.drop(emptyPart(*dialog)).accepted);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(FileDragDropTest, TheFileContainerTakesNoDrop) {
  makeFolder("sub");
  tree.write("a.bmp", "1");
  auto dialog = openDialog();
  readFully(*dialog, tree.path());
  const std::size_t count = dialog->fileItems().size();
  for (const char* name : {"sub", "a.bmp"}) {
    // A folder and a file go through the same steps, and each stage is asked separately, because a
    // refusal at enter alone would not show what move and drop answer.
    SyntheticDrag drag(dialog->fileContainer(), {url(tree.file(name))});
    EXPECT_FALSE(drag.enter(IPoint(30, 30)).accepted) << name;
    EXPECT_FALSE(drag.move(IPoint(40, 30)).accepted) << name;
    EXPECT_FALSE(drag.drop(IPoint(40, 30)).accepted) << name;
    EXPECT_FALSE(FileItemProvider::isEmphasisShown()) << name;
  }
  EXPECT_EQ(dialog->fileItems().size(), count);
}

TEST_F(FileDragDropTest, AnObjectDraggedOutLeavesOnlyWhenMoved) {
  tree.write("copied.bmp", "1");
  tree.write("moved.bmp", "1");
  auto dialog = openDialog();
  readFully(*dialog, tree.path());
  IContainerControl& container = dialog->fileContainer();
  struct Case {
    const char* name;
    IDM::Operation answer;
    bool stays;
  };
  for (const Case& c : {Case{"copied.bmp", IDM::copy, true}, Case{"moved.bmp", IDM::move, false}}) {
    FileItem* object = nullptr;
    for (FileItem* i : dialog->fileItems())
      if (i->text().str() == c.name) object = i;
    ASSERT_NE(object, nullptr) << c.name;
    // The catcher acts as the drop target and reports the operation in answer, which is what
    // decides whether the item leaves the list.
    DragCatcher catcher(c.answer);
    const IPoint at = middle(container.iconRectangle(object));
    drag(container, at, IPoint(at.x() + 40, at.y() + 40));
    processEvents();
    ASSERT_EQ(catcher.count(), 1u) << c.name;
    EXPECT_EQ(catcher.paths(), std::vector<IString>{IString(tree.file(c.name))});
    bool listed = false;
    // The name is looked up afresh instead of going through object, since that item is expected to
    // be gone after a move.
    for (FileItem* i : dialog->fileItems()) listed |= i->text().str() == c.name;
    EXPECT_EQ(listed, c.stays) << c.name;
  }
}
