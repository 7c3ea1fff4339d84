#pragma once
// The import-sheet dialog: chooses one of the open pictures (the active
// one included), one or more of its sheets, listed top sheet first, and
// the mode in which the import places them into the active picture. OK is
// available while at least one sheet is chosen; choosing another picture
// lists its sheets and takes OK away again. The dialog changes nothing
// itself: after OK the opener runs the import job with source, the chosen
// indices and mode. The open pictures come from the application model
// (theAppModel).
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <cstdint>
#include <memory>
#include <vector>

#include "dialogs/ImportModeGroup.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IListBox.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IStaticText.h"

class Picture;
class ImportSheetDialog;

// A change of the selection of either list.
class ImportSheetSelectHandler : public ISelectHandler {
public:
  explicit ImportSheetSelectHandler(ImportSheetDialog* dialog) : dialog_(dialog) {}

protected:
  bool selected(IControlEvent& event) override;

private:
  ImportSheetDialog* dialog_;
};

// OK takes the mode and the chosen sheets and closes with 1; every other
// command closes with 2.
class ImportSheetCommandHandler : public ICommandHandler {
public:
  explicit ImportSheetCommandHandler(ImportSheetDialog* dialog) : dialog_(dialog) {}

protected:
  bool command(ICommandEvent& event) override;

private:
  ImportSheetDialog* dialog_;
};

class ImportSheetDialog : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4378;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kPictureLabelId = 5024;
  static constexpr uint32_t kPictureListId = 5025;
  static constexpr uint32_t kSheetLabelId = 5032;
  static constexpr uint32_t kSheetListId = 5033;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;

  // The dialog centred on `owner` listing every open picture, none chosen,
  // and no sheets; `active` is the picture the import goes into, not used
  // for the lists.
  ImportSheetDialog(IWindow* owner, Picture* active);
  ~ImportSheetDialog() override;

  // The results: the chosen picture (null until one is chosen); after OK
  // the number of chosen sheets and the mode 0 to 4.
  Picture* source() const { return source_; }
  int32_t count() const { return int32_t(indices_.size()); }
  uint8_t mode() const { return mode_; }
  // The chosen sheets' indices in the source (0 the bottom sheet), highest
  // first, in a new array of count() entries that the caller owns.
  std::unique_ptr<int32_t[]> copySelectedIndices() const;

  IListBox& pictureList() { return pictureList_; }
  IListBox& sheetList() { return sheetList_; }
  ImportModeGroup& modeGroup() { return modeGroup_; }
  IPushButton& okButton() { return ok_; }

  bool selected(IControlEvent& event);
  bool handleCommandEvent(ICommandEvent& event);

private:
  // A picture chosen: its sheets listed, top sheet first, none chosen.
  void pictureChosen();
  // The sheets chosen or not: OK follows.
  void sheetsChosen();

  ICanvas client_;
  IStaticText pictureLabel_;
  IListBox pictureList_;
  IStaticText sheetLabel_;
  IListBox sheetList_;
  ImportModeGroup modeGroup_;
  IPushButton ok_;
  IPushButton cancel_;
  ImportSheetCommandHandler commandHandler_;
  ImportSheetSelectHandler selectHandler_;
  ImportPictures pictures_;
  Picture* source_ = nullptr;
  std::vector<int32_t> indices_;
  uint8_t mode_ = 0;
};
