#pragma once
// The folder chooser: a list of the drives (the mount points of the real
// file systems, the root first) and an owner-drawn folder list that shows
// the chosen drive, the path from it down to the current folder, and the
// current folder's sub-folders, each line a full path indented by its depth
// below the drive. A double click or Enter on a drive lists its root; on a
// folder line, that folder. OK takes the selected folder line: a folder's
// full path, or the drive's own mount point for the drive line. Hidden
// folders (a leading ".") are not listed.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <cstdint>

#include "imagestore/Handlers.h"
#include "platform/gfx/IColor.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IListBox.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IStaticText.h"

class FolderDialog;

// Draws every line of the folder list; the line height stays the list's
// own.
class FolderListBoxDrawItemHandler : public IListBoxDrawItemHandler {
public:
  explicit FolderListBoxDrawItemHandler(FolderDialog* dialog) : dialog_(dialog) {}

protected:
  bool drawItem(IListBoxDrawItemEvent& event) override;
  bool selectItem(IListBoxDrawItemEvent& event) override;
  bool deselectItem(IListBoxDrawItemEvent& event) override;

private:
  FolderDialog* dialog_;
};

class FolderDialog : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 5216;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kDriveListId = 5217;
  static constexpr uint32_t kFolderListId = 5218;
  static constexpr uint32_t kDriveLabelId = 5219;
  static constexpr uint32_t kFolderLabelId = 5220;
  // The drive line's label.
  static constexpr uint32_t kDriveLineTextId = 6023;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;
  static constexpr ISize kClientSize{360, 285};

  // Centred over `owner`; nothing chosen, the folder list empty.
  explicit FolderDialog(IWindow* owner);
  ~FolderDialog() override;

  // The path OK took; empty before.
  const IString& getPath() const { return path_; }

  IListBox& driveList() { return driveList_; }
  IListBox& folderList() { return folderList_; }
  IPushButton& okButton() { return ok_; }

  // Replaces the folder list's lines below the current folder by those of
  // `folder`: the drive line, the ancestors of `folder` and `folder`
  // itself stay, every other line goes, and the sub-folders of `folder`
  // follow in the order the system lists them. A folder that cannot be
  // searched, or that has no sub-folder, leaves the list as it is; a
  // search that fails midway keeps what it listed.
  void fillFolderList(const IString& folder);
  // The indent of folder-list line `line` in average character widths: 0
  // for the drive line, 1 for a folder in the drive's root, and so on.
  uint32_t depthOf(uint32_t line) const;

  // What the handlers call. OK takes the selected folder line (none: the
  // dialog stays), Cancel closes with 2.
  bool command(ICommandEvent& event) { return handleCommand(event); }
  bool handleCommand(ICommandEvent& event);
  // A drive chosen disables OK until a folder line is.
  bool selected(IControlEvent& event);
  bool enter(IControlEvent& event);
  bool drawFolderItem(IListBoxDrawItemEvent& event, bool selected);

private:
  ICanvas client_;
  IStaticText driveLabel_;
  IListBox driveList_;
  IStaticText folderLabel_;
  IListBox folderList_;
  IPushButton ok_;
  IPushButton cancel_;
  CommandHandler<FolderDialog> commandHandler_;
  SelectHandler<FolderDialog> selectHandler_;
  FolderListBoxDrawItemHandler drawHandler_;
  IString path_;
  IColor textColor_;
  IColor backgroundColor_;
  IColor selectedTextColor_;
  IColor selectedBackgroundColor_;
};
