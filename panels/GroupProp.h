#pragma once
// The group property dialog: a group's name and its direct members, sheets
// and other groups. The lists draw their entries themselves: an icon tells
// a sheet from a group, and groups are coloured apart. An entry's text is
// "$" (sheet) or "@" (group) and the item's name; the prefix is not shown.
// Only items the group can take are offered as new members: never the
// group itself, a group that contains it, or more than 256 members. The
// layer list opens it (edit) for a group of the picture it shows; however
// the dialog ends, what the user changed is applied and the picture marks
// itself modified, without an undo step or a notification.
//
// Threads: made, run and destroyed on the main thread.
#include <cstdint>

#include "panels/ItemPropDialog.h"
#include "platform/gfx/Gpi.h"
#include "platform/ui/IHandler.h"

class Group;
class GroupProp;
class Picture;
class SheetItem;

// The join and leave buttons.
class GroupPropCommandHandler : public ICommandHandler {
public:
  explicit GroupPropCommandHandler(GroupProp* dialog) : dialog_(dialog) {}

protected:
  bool command(ICommandEvent& event) override;

private:
  GroupProp* dialog_;
};

// The entries of both lists: their size and their drawing.
class GroupPropListBoxDrawItemHandler : public IListBoxDrawItemHandler {
public:
  explicit GroupPropListBoxDrawItemHandler(GroupProp* dialog) : dialog_(dialog) {}

protected:
  bool setItemSize(IListBoxSizeItemEvent& event) override;
  bool drawItem(IListBoxDrawItemEvent& event) override;
  bool selectItem(IListBoxDrawItemEvent& event) override;
  bool deselectItem(IListBoxDrawItemEvent& event) override;

private:
  GroupProp* dialog_;
};

class GroupProp : public ItemPropDialog {
public:
  static constexpr uint32_t kFrameId = 5920;
  static constexpr uint32_t kNamePageId = 5921;
  static constexpr uint32_t kMembersPageId = 5922;
  static constexpr uint32_t kJoinId = 5923;
  static constexpr uint32_t kLeaveId = 5924;
  static constexpr uint32_t kNameLabelId = 5925;
  static constexpr uint32_t kNameFieldId = 5926;
  static constexpr uint32_t kNonMemberListId = 5927;
  static constexpr uint32_t kMemberListId = 5928;
  static constexpr uint32_t kSheetIconId = 6335;
  static constexpr uint32_t kGroupIconId = 6336;
  // The text starts this far right of the entry's left edge.
  static constexpr int32_t kTextIndent = 18;

  // The dialog for `group` of `picture`, filled, not shown. The picture is
  // read only here.
  GroupProp(IWindow* owner, const Picture& picture, Group& group);
  ~GroupProp() override;

  // Builds the dialog, runs it modally and applies it, whatever it ended
  // with.
  static void edit(IWindow* owner, Picture& picture, Group& group);

  // An entry's text for an item, and the name it shows.
  static IString entryText(const SheetItem& item);
  static IString shownText(const IString& entry);

  SheetItem* memberAt(uint32_t index) const;
  // The name (unless it is empty) and, when the set of members changed,
  // the member list in its order; a change marks the picture modified.
  void apply(Picture& picture) const override;

  // The buttons, the entry size and drawing the handlers ask for.
  bool command(uint32_t commandId);
  void join();
  void leave();
  bool measureItem(IListBoxSizeItemEvent& event);
  bool drawItem(IListBoxDrawItemEvent& event, bool selected);

private:
  // The icons every dialog shares; loaded by the first one, kept for the
  // program's run.
  struct Icons {
    HBITMAP sheet;
    HBITMAP group;
  };
  static const Icons& icons();
  bool isList(const IWindow* window) const { return window == &nonMembers_ || window == &members_; }

  Group* group_;
  GroupPropCommandHandler commandHandler_;
  GroupPropListBoxDrawItemHandler drawHandler_;
};
