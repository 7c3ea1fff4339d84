// The group property dialog on a fixture picture: its owner-drawn lists,
// what the buttons move and what closing it applies.
#include "panels/GroupProp.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "../dialogs/DialogFixture.h"
#include "LayerListFixture.h"

namespace {
std::vector<const SheetItem*> membersOf(const Group& group) {
  std::vector<const SheetItem*> members;
  for (uint32_t i = 0; i < group.count(); ++i) members.push_back(group.getMember(i));
  return members;
}

// The list's pixels of a kind inside it, its frame left out.
int32_t pixelsOf(IListBox& list, bool (*kind)(const IColor&)) {
  const Screenshot shot = grab(list);
  int32_t n = 0;
  for (int32_t y = 2; y < shot.height() - 2; ++y)
    for (int32_t x = 2; x < shot.width() - 2; ++x) n += kind(shot.at(x, y)) ? 1 : 0;
  return n;
}
// Text pixels, smoothed into their background, and the selection's grey.
bool blue(const IColor& c) { return c.blueMix() > 200 && c.redMix() < 150 && c.greenMix() < 150; }
bool yellow(const IColor& c) { return c.redMix() > 200 && c.greenMix() > 200 && c.blueMix() < 100; }
bool darkGrey(const IColor& c) { return c == IColor(131, 131, 131); }
}  // namespace

class GroupPropTest : public LayerListTest {};

TEST_F(GroupPropTest, ListsDirectMembersAndOffersOnlyWhatTheGroupCanTake) {
  Fixture f = fixturePicture();
  {
    // "Scene" holds "Trees" only; "Tree" belongs to it through "Trees".
    GroupProp scene(nullptr, *f.picture, *f.scene);
    EXPECT_EQ(scene.id(), GroupProp::kFrameId);
    EXPECT_EQ(scene.text(), "Scene");
    EXPECT_EQ(scene.nameField().text(), "Scene");
    EXPECT_EQ(scene.notebook().pageCount(), 2u);
    EXPECT_EQ(entries(scene.memberList()), (std::vector<std::string>{"@Trees"}));
    EXPECT_EQ(entries(scene.nonMemberList()), (std::vector<std::string>{"$Sky", "$Hills", "$Tree"}));
    EXPECT_EQ(scene.memberAt(0), f.trees);
  }
  // In the dialog of "Trees", "Scene" contains the group: joining leaves it
  // where it is, and a sheet beside it moves.
  GroupProp trees(nullptr, *f.picture, *f.trees);
  EXPECT_EQ(entries(trees.nonMemberList()), (std::vector<std::string>{"$Sky", "$Hills", "@Scene"}));
  trees.joinButton().click();
  EXPECT_EQ(entries(trees.memberList()), (std::vector<std::string>{"$Tree"}));
  trees.nonMemberList().select(0);
  trees.nonMemberList().select(2);
  trees.joinButton().click();
  EXPECT_EQ(entries(trees.nonMemberList()), (std::vector<std::string>{"$Hills", "@Scene"}));
  EXPECT_EQ(entries(trees.memberList()), (std::vector<std::string>{"$Tree", "$Sky"}));
  // What the group refused stays, selected as it was.
  EXPECT_EQ(trees.nonMemberList().selectedIndices(), (std::vector<uint32_t>{1}));
  EXPECT_EQ(trees.memberList().numberOfSelections(), 0u);

  // Entries: the prefix gone, groups blue and sheets black, a selected
  // entry on dark grey in yellow (group) or white (sheet).
  trees.nonMemberList().deselectAll();
  trees.show();
  trees.notebook().turnToPage(1);
  EXPECT_GT(pixelsOf(trees.nonMemberList(), blue), 0);
  EXPECT_EQ(pixelsOf(trees.nonMemberList(), yellow), 0);
  trees.nonMemberList().select(1);
  trees.memberList().select(0);
  EXPECT_GT(pixelsOf(trees.nonMemberList(), yellow), 0);
  EXPECT_GT(pixelsOf(trees.nonMemberList(), darkGrey), 0);
  EXPECT_EQ(pixelsOf(trees.nonMemberList(), blue), 0);
  EXPECT_GT(pixelsOf(trees.memberList(), darkGrey), 0);
  grabToPng(trees, "GroupPropMembers");
  trees.notebook().turnToPage(0);
  grabToPng(trees, "GroupPropName");
}

TEST_F(GroupPropTest, AnEntryIsAsWideAsItsNameAndTheIcon) {
  Fixture f = fixturePicture();
  f.sky->setName("abc", true);
  Group* empty = f.picture->BasePicture::newGroup();
  GroupProp dialog(nullptr, *f.picture, *empty);
  ASSERT_EQ(entries(dialog.nonMemberList())[0], "$abc");
  const IFont font = dialog.nonMemberList().font();
  struct Case {
    IListBox* list;
    uint32_t id;
    const char* measured;
  };
  for (const Case& c : {Case{&dialog.nonMemberList(), GroupProp::kNonMemberListId, "abc"},
                        Case{&dialog.memberList(), GroupProp::kMemberListId, "DUMMY"}}) {
    IListBoxSizeItemEvent event(c.list, c.id, 0);
    ASSERT_TRUE(dialog.measureItem(event)) << c.measured;
    EXPECT_EQ(event.itemSize(), ISize(font.textWidth(c.measured) + 18, font.maxAscender() + font.maxDescender()))
        << c.measured;
  }
  IListBoxSizeItemEvent other(&dialog.nameField(), GroupProp::kNameFieldId, 0);
  EXPECT_FALSE(dialog.measureItem(other));
}

TEST_F(GroupPropTest, EachEditMarksThePictureModifiedAndUnchangedMembersKeepTheirOrder) {
  struct Case {
    const char* edit;
    std::function<void(GroupProp&)> make;
    std::function<bool(const Fixture&)> applied;
    bool modified;
  };
  const Case cases[] = {
      {"nothing", [](GroupProp&) {},
       [](const Fixture& f) { return membersOf(*f.trees) == std::vector<const SheetItem*>{f.hills, f.sky}; }, false},
      {"empty name", [](GroupProp& d) { d.nameField().setText(""); },
       [](const Fixture& f) { return IString(f.trees->rawName()) == "Trees"; }, false},
      {"name", [](GroupProp& d) { d.nameField().setText("Woods"); },
       [](const Fixture& f) { return IString(f.trees->rawName()) == "Woods"; }, true},
      {"joined",
       [](GroupProp& d) {
         d.nonMemberList().select(0);
         d.join();
       },
       [](const Fixture& f) {
         return membersOf(*f.trees) == std::vector<const SheetItem*>{f.sky, f.hills, f.tree};
       },
       true},
      {"all left",
       [](GroupProp& d) {
         d.memberList().select(0);
         d.memberList().select(1);
         d.leave();
       },
       [](const Fixture& f) { return f.trees->count() == 0; }, true},
  };
  for (const Case& c : cases) {
    Fixture f = fixturePicture();
    // Members in an order of their own: the dialog lists them by index.
    f.trees->clear();
    f.trees->add(f.hills);
    f.trees->add(f.sky);
    GroupProp dialog(nullptr, *f.picture, *f.trees);
    ASSERT_EQ(entries(dialog.memberList()), (std::vector<std::string>{"$Sky", "$Hills"}));
    c.make(dialog);
    dialog.apply(*f.picture);
    EXPECT_TRUE(c.applied(f)) << c.edit;
    EXPECT_EQ(f.picture->isModified(), c.modified) << c.edit;
  }
}

// A group holds 256 members at the most: the join stops there.
TEST_F(GroupPropTest, TheJoinStopsAtTheLastMemberAGroupCanHold) {
  Fixture f = fixturePicture();
  Picture& p = *f.picture;
  while (p.sheetCount() < BasePicture::kMaxSheets) p.newSheet(nullptr, kRasterSheet, 1);
  Group* full = p.BasePicture::newGroup();
  for (uint32_t i = 0; i + 1 < BasePicture::kMaxSheets; ++i) full->add(p.getSheetAtIndex(i));
  GroupProp dialog(nullptr, p, *full);
  ASSERT_EQ(dialog.memberCount(), 255u);
  // The top sheet and the two other groups; from the last, one gets in.
  ASSERT_EQ(dialog.nonMemberList().count(), 3u);
  for (uint32_t i = 0; i < 3; ++i) dialog.nonMemberList().select(i);
  dialog.join();
  EXPECT_EQ(dialog.memberCount(), 256u);
  EXPECT_EQ(entries(dialog.memberList()).back(), "@Scene");
  EXPECT_EQ(dialog.nonMemberList().count(), 2u);
}

TEST_F(GroupPropTest, EscapeEndsTheRunAndTheValuesAreApplied) {
  Fixture f = fixturePicture();
  HandlerRecorder recorder;
  bool ran = false;
  runWhenIdle([&] {
    IWindow* notebook = recorder.attachedWindow(GroupProp::kNotebookId);
    ASSERT_NE(notebook, nullptr);
    auto* dialog = dynamic_cast<GroupProp*>(notebook->parent());
    ASSERT_NE(dialog, nullptr);
    dialog->memberList().select(0);
    dialog->leave();
    ran = true;
    pressKey(*dialog, IKeyboardEvent::esc);
  });
  GroupProp::edit(nullptr, *f.picture, *f.scene);
  EXPECT_TRUE(ran);
  EXPECT_EQ(f.scene->count(), 0u);
  EXPECT_TRUE(f.picture->isModified());
}
