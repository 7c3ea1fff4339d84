#pragma once
// The import-picture dialog: chooses one of the open pictures (the active
// one included) and the mode in which the import places it into the
// active picture. OK is available once a picture is chosen. The dialog
// changes nothing itself: after OK the opener runs the import job with
// source and mode. The open pictures come from the application model
// (theAppModel).
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <cstdint>

#include "dialogs/ImportModeGroup.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IListBox.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IStaticText.h"

class Picture;
class ImportPictureDialog;

// A change of the picture list's selection.
class ImportPictureSelectHandler : public ISelectHandler {
public:
  explicit ImportPictureSelectHandler(ImportPictureDialog* dialog) : dialog_(dialog) {}

protected:
  bool selected(IControlEvent& event) override;

private:
  ImportPictureDialog* dialog_;
};

// OK takes the mode and closes with 1; every other command with 2.
class ImportPictureCommandHandler : public ICommandHandler {
public:
  explicit ImportPictureCommandHandler(ImportPictureDialog* dialog) : dialog_(dialog) {}

protected:
  bool command(ICommandEvent& event) override;

private:
  ImportPictureDialog* dialog_;
};

class ImportPictureDialog : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4377;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kPictureLabelId = 5024;
  static constexpr uint32_t kPictureListId = 5025;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;

  // The dialog centred on `owner` listing every open picture, none chosen;
  // `active` is the picture the import goes into, not used for the list.
  ImportPictureDialog(IWindow* owner, Picture* active);
  ~ImportPictureDialog() override;

  // The results: the chosen picture (null until one is chosen) and, after
  // OK, the mode 0 to 4.
  Picture* source() const { return source_; }
  uint8_t mode() const { return mode_; }

  IListBox& pictureList() { return pictureList_; }
  ImportModeGroup& modeGroup() { return modeGroup_; }
  IPushButton& okButton() { return ok_; }

  bool selected(IControlEvent& event);
  bool handleCommandEvent(ICommandEvent& event);

private:
  ICanvas client_;
  IStaticText pictureLabel_;
  IListBox pictureList_;
  ImportModeGroup modeGroup_;
  IPushButton ok_;
  IPushButton cancel_;
  ImportPictureCommandHandler commandHandler_;
  ImportPictureSelectHandler selectHandler_;
  ImportPictures pictures_;
  Picture* source_ = nullptr;
  uint8_t mode_ = 0;
};
