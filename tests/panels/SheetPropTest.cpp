// The sheet property dialog on a fixture picture: what it shows, what its
// buttons move and what closing it applies.
#include "panels/SheetProp.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "../dialogs/DialogFixture.h"
#include "LayerListFixture.h"

// Checks the sheet property dialog by building it directly on a fresh fixture picture, driving its
// controls and then reading the picture back. Constructing the dialog fills the controls from the
// sheet, edits stay in the controls, and apply writes them to the picture. The tests therefore
// compare the sheet, its groups and the modified flag after apply. The last test goes through the
// modal edit call instead, where closing the frame takes the place of calling apply.
class SheetPropTest : public LayerListTest {};

TEST_F(SheetPropTest, ShowsTheSheetAndTheGroupsItBelongsTo) {
  Fixture f = fixturePicture();
  SheetProp dialog(nullptr, *f.picture, *f.tree);
  EXPECT_EQ(dialog.id(), SheetProp::kFrameId);
  EXPECT_EQ(dialog.text(), "Tree");
  EXPECT_EQ(dialog.size(), ISize(350, 280));
  const ISize desktop = IWindow::desktopSize();
  // The dialog is centred on the desktop: 175 and 140 are half of its 350 by 280 size.
  EXPECT_EQ(dialog.position(), IPoint(desktop.width() / 2 - 175, desktop.height() / 2 - 140));
  EXPECT_EQ(dialog.client(), &dialog.notebook());
  EXPECT_EQ(dialog.notebook().id(), 32776u);
  EXPECT_EQ(dialog.notebook().pageCount(), 2u);
  EXPECT_EQ(dialog.nameField().text(), "Tree");
  EXPECT_EQ(dialog.opacityField().value(), 78);
  EXPECT_TRUE(dialog.visibleBox().isSelected());
  EXPECT_FALSE(dialog.keepAlphaBox().isSelected());
  EXPECT_FALSE(dialog.linkedBox().isSelected());
  EXPECT_EQ(dialog.visibleBox().text(), "Visible");
  // "Tree" is in "Trees", and so in "Scene" through it.
  EXPECT_EQ(entries(dialog.memberList()), (std::vector<std::string>{"Trees", "Scene"}));
  EXPECT_TRUE(entries(dialog.nonMemberList()).empty());
  // memberAt takes the index of an entry in the member list, so 1 is the second entry, "Scene".
  EXPECT_EQ(dialog.memberAt(1), f.scene);
  dialog.show();
  grabToPng(dialog, "SheetPropGeneral");
  dialog.notebook().turnToPage(1);
  grabToPng(dialog, "SheetPropGroups");

  // "Hills" has the opposite flags to "Tree" and is in no group, so both groups land in the other
  // list.
  SheetProp hills(nullptr, *f.picture, *f.hills);
  EXPECT_TRUE(hills.keepAlphaBox().isSelected());
  EXPECT_TRUE(hills.linkedBox().isSelected());
  EXPECT_EQ(entries(hills.nonMemberList()), (std::vector<std::string>{"Trees", "Scene"}));
}

// The field shows per cent of the sheet's full opacity; an unchanged field,
// and one without a number, keep the opacity as it was.
TEST_F(SheetPropTest, OpacityGoesThroughPerCentOfFullOpacity) {
  struct Case {
    ColorMode mode;
    uint32_t opacity;
    int32_t shown;
    const char* typed;  // null: left alone
    uint32_t applied;
  };
  // Full opacity is 256 in 8-bit mode and 65536 in 16-bit mode. 200 of 256 is 78.1 per cent and
  // shows as 78; typing 50 gives 128, and 250 is held to 100 per cent. In the last case 61 per
  // cent of 65536 would be 39976, yet retyping the 61 already shown keeps 40000.
  const Case cases[] = {{kColorMode8, 256, 100, nullptr, 256},  {kColorMode8, 200, 78, nullptr, 200},
                        {kColorMode8, 200, 78, "50", 128},      {kColorMode8, 200, 78, "0", 0},
                        {kColorMode8, 200, 78, "", 200},        {kColorMode8, 200, 78, "-", 200},
                        {kColorMode8, 200, 78, "250", 256},     {kColorMode16, 65536, 100, nullptr, 65536},
                        {kColorMode16, 65536, 100, "50", 32768}, {kColorMode16, 40000, 61, "61", 40000}};
  for (const Case& c : cases) {
    Fixture f = fixturePicture(c.mode);
    f.tree->setOpacity(c.opacity);
    ASSERT_EQ(f.tree->opacity(), c.opacity);
    Recorder refreshes;
    // Recording starts after the opacity is set up, so the ids seen below come from the dialog
    // alone.
    refreshes.handleNotificationsFor(*f.picture);
    SheetProp dialog(nullptr, *f.picture, *f.tree);
    const std::string label = std::to_string(c.opacity) + " " + (c.typed ? c.typed : "(none)");
    EXPECT_EQ(dialog.opacityField().value(), c.shown) << label;
    if (c.typed) dialog.opacityField().setText(c.typed);
    dialog.apply(*f.picture);
    EXPECT_EQ(f.tree->opacity(), c.applied) << label;
    const bool changed = c.applied != c.opacity;
    EXPECT_EQ(f.picture->isModified(), changed) << label;
    // A changed opacity sends exactly one refresh, and an unchanged one sends none.
    EXPECT_EQ(refreshes.ids(), changed ? std::vector<std::string>{"NotifyRefresh"} : std::vector<std::string>{})
        << label;
    // The recorder is destroyed before the picture, as it was declared later, so it is detached
    // while both still exist.
    refreshes.stopHandlingNotificationsFor(*f.picture);
  }
}

// Only the groups the user moved change: a membership through a member
// group is left as it is.
TEST_F(SheetPropTest, MembershipsChangeOnlyWhereTheUserMovedThem) {
  Fixture f = fixturePicture();
  Group* extra = f.picture->BasePicture::newGroup();
  extra->setName("Extra", true);
  // Clears what adding "Extra" may have set, so that the flag checked below reflects apply alone.
  f.picture->setModified(false);
  {
    SheetProp unchanged(nullptr, *f.picture, *f.tree);
    unchanged.apply(*f.picture);
  }
  EXPECT_TRUE(f.trees->contains(f.tree, false));
  // With false, contains looks at direct members only; with true it also follows member groups.
  // "Scene" was listed as a membership, but applying must not turn it into a direct one.
  EXPECT_FALSE(f.scene->contains(f.tree, false));
  EXPECT_TRUE(f.scene->contains(f.tree, true));
  EXPECT_FALSE(f.picture->isModified());

  SheetProp dialog(nullptr, *f.picture, *f.tree);
  ASSERT_EQ(entries(dialog.memberList()), (std::vector<std::string>{"Trees", "Scene"}));
  // Join with nothing selected moves nothing; two selected move from the
  // last to the first.
  dialog.joinButton().click();
  EXPECT_EQ(entries(dialog.memberList()), (std::vector<std::string>{"Trees", "Scene"}));
  dialog.memberList().select(0);
  dialog.memberList().select(1);
  // "Extra" is already in the other list. Moving from the last entry appends "Scene" and then
  // "Trees", which gives the order expected below.
  dialog.leaveButton().click();
  EXPECT_EQ(entries(dialog.nonMemberList()), (std::vector<std::string>{"Extra", "Scene", "Trees"}));
  dialog.nonMemberList().select(0);
  dialog.joinButton().click();
  EXPECT_EQ(entries(dialog.memberList()), (std::vector<std::string>{"Extra"}));
  dialog.apply(*f.picture);
  EXPECT_FALSE(f.trees->contains(f.tree, true));
  // "Scene" reached the sheet only through "Trees", so leaving "Trees" ends this membership too.
  EXPECT_FALSE(f.scene->contains(f.tree, true));
  EXPECT_TRUE(extra->contains(f.tree, false));
  EXPECT_TRUE(f.picture->isModified());
}

// Each kind of edit marks the picture modified; an empty name is refused.
TEST_F(SheetPropTest, EachEditMarksThePictureModifiedAndAnEmptyNameIsRefused) {
  struct Case {
    const char* edit;
    std::function<void(SheetProp&)> make;
    std::function<bool(const Fixture&)> applied;
  };
  // Spinning the opacity to 10 per cent gives 25.6 of 256, which is stored as 25.
  const Case cases[] = {
      {"nothing", [](SheetProp&) {}, [](const Fixture&) { return true; }},
      {"empty name", [](SheetProp& d) { d.nameField().setText(""); },
       [](const Fixture& f) { return IString(f.tree->rawName()) == "Tree"; }},
      {"name", [](SheetProp& d) { d.nameField().setText("Oak"); },
       [](const Fixture& f) { return IString(f.tree->rawName()) == "Oak"; }},
      {"visible", [](SheetProp& d) { d.visibleBox().select(false); },
       [](const Fixture& f) { return !f.tree->isVisible(); }},
      {"keep alpha", [](SheetProp& d) { d.keepAlphaBox().select(true); },
       [](const Fixture& f) { return f.tree->preservesTransparency(); }},
      {"linked", [](SheetProp& d) { d.linkedBox().select(true); },
       [](const Fixture& f) { return f.picture->isLinked(f.tree); }},
      {"opacity", [](SheetProp& d) { d.opacityField().spinTo(10); },
       [](const Fixture& f) { return f.tree->opacity() == 25; }},
      {"left a group",
       [](SheetProp& d) {
         d.memberList().select(0);
         d.leaveGroups();
       },
       [](const Fixture& f) { return !f.trees->contains(f.tree, false); }},
  };
  for (const Case& c : cases) {
    Fixture f = fixturePicture();
    SheetProp dialog(nullptr, *f.picture, *f.tree);
    c.make(dialog);
    dialog.apply(*f.picture);
    EXPECT_TRUE(c.applied(f)) << c.edit;
    // Matches the edit labels in the table, so renaming either of these two labels means changing
    // it here as well.
    const bool edited = std::string(c.edit) != "nothing" && std::string(c.edit) != "empty name";
    EXPECT_EQ(f.picture->isModified(), edited) << c.edit;
  }
}

// The dialog runs modally; closing its frame applies what it holds.
TEST_F(SheetPropTest, ClosingTheFrameAppliesTheValues) {
  Fixture f = fixturePicture();
  // Has to exist before the dialog opens, since the callback finds the dialog through the notebook
  // window recorded here.
  HandlerRecorder recorder;
  bool ran = false;
  // Queued before edit is called, because edit does not return until the dialog closes; the
  // callback runs inside the modal loop.
  runWhenIdle([&] {
    IWindow* notebook = recorder.attachedWindow(SheetProp::kNotebookId);
    ASSERT_NE(notebook, nullptr);
    auto* dialog = dynamic_cast<SheetProp*>(notebook->parent());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isModal());
    dialog->nameField().setText("Oak");
    dialog->opacityField().spinTo(50);
    // A failed assertion above only leaves the callback, so this flag shows the test that the
    // edits were really made.
    ran = true;
    // Comes last, since closing applies the values the controls hold at that moment.
    dialog->sendSystemCommand(SC_CLOSE);
  });
  SheetProp::edit(nullptr, *f.picture, *f.tree);
  EXPECT_TRUE(ran);
  EXPECT_EQ(IString(f.tree->rawName()), "Oak");
  EXPECT_EQ(f.tree->opacity(), 128u);
  EXPECT_TRUE(f.picture->isModified());
}
