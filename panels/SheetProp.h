#pragma once
// The sheet property dialog: a sheet's name, opacity in per cent of the
// sheet's full opacity, visibility, preserve-transparency flag and link,
// and the groups it belongs to, directly or through member groups. The
// layer list opens it (edit) for a sheet of the picture it shows; however
// the dialog ends, what the user changed is applied and the picture marks
// itself modified, without an undo step.
//
// Threads: made, run and destroyed on the main thread.
#include <cstdint>
#include <vector>

#include "panels/ItemPropDialog.h"
#include "platform/ui/ICheckBox.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/INumericSpinButton.h"

class Group;
class Picture;
class Sheet;
class SheetProp;

// The join and leave buttons.
class SheetPropCommandHandler : public ICommandHandler {
public:
  explicit SheetPropCommandHandler(SheetProp* dialog) : dialog_(dialog) {}

protected:
  bool command(ICommandEvent& event) override;

private:
  SheetProp* dialog_;
};

class SheetProp : public ItemPropDialog {
public:
  static constexpr uint32_t kFrameId = 5888;
  static constexpr uint32_t kGeneralPageId = 5889;
  static constexpr uint32_t kNameLabelId = 5890;
  static constexpr uint32_t kNameFieldId = 5891;
  static constexpr uint32_t kOpacityLabelId = 5892;
  static constexpr uint32_t kOpacityFieldId = 5893;
  static constexpr uint32_t kVisibleId = 5894;
  static constexpr uint32_t kKeepAlphaId = 5895;
  static constexpr uint32_t kLinkedId = 5896;
  static constexpr uint32_t kGroupsPageId = 5904;
  // Both lists.
  static constexpr uint32_t kListId = 5905;
  static constexpr uint32_t kJoinId = 5906;
  static constexpr uint32_t kLeaveId = 5907;
  static constexpr uint32_t kOpacityText = 6019;
  static constexpr uint32_t kVisibleText = 5043;
  static constexpr uint32_t kLinkedText = 5044;

  // Per cent of full opacity (the sheet's largest sample value + 1),
  // truncated, and back; the per cent is held to 0 to 100.
  static int32_t percentOf(uint32_t opacity, uint32_t fullOpacity);
  static uint32_t opacityOf(int32_t percent, uint32_t fullOpacity);

  // The dialog for `sheet` of `picture`, filled, not shown. The picture is
  // read only here.
  SheetProp(IWindow* owner, const Picture& picture, Sheet& sheet);
  ~SheetProp() override;

  // Builds the dialog, runs it modally and applies it, whatever it ended
  // with.
  static void edit(IWindow* owner, Picture& picture, Sheet& sheet);

  // The values the dialog ended with.
  // The sheet's opacity while the field shows the per cent it was given or
  // holds no number, else the field's per cent of full opacity.
  uint32_t opacity() const;
  bool isVisible() const { return visible_.isSelected(); }
  bool isKeepTransparency() const { return keepAlpha_.isSelected(); }
  bool isLinked() const { return linked_.isSelected(); }
  Group* memberAt(uint32_t index) const;

  // Writes into the sheet and the picture what differs from them: the name
  // (unless it is empty), the flags, the link, the opacity, and the groups
  // moved into the member list (the sheet joins them) or out of it (it
  // leaves them); every other membership stays. A change marks the
  // picture modified; a change of visibility or opacity refreshes it.
  void apply(Picture& picture) const override;

  // The buttons: the selected groups from the left list to the right one,
  // and back.
  bool command(uint32_t commandId);
  void joinGroups();
  void leaveGroups();

  INumericSpinButton& opacityField() { return opacityField_; }
  ICheckBox& visibleBox() { return visible_; }
  ICheckBox& keepAlphaBox() { return keepAlpha_; }
  ICheckBox& linkedBox() { return linked_; }

private:
  Sheet* sheet_;
  IStaticText opacityLabel_;
  INumericSpinButton opacityField_;
  ICheckBox visible_;
  ICheckBox keepAlpha_;
  ICheckBox linked_;
  SheetPropCommandHandler commandHandler_;
  // The per cent shown at the start, and the groups listed as memberships.
  int32_t shownPercent_;
  std::vector<Group*> listedGroups_;
};
