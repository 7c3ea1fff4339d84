#pragma once
// The modal dialog that names the palette the palette pane loads or saves:
// a combo box listing the palettes of the palette folder (the names of its
// "*.plt" files without the extension, as the folder lists them) whose
// entry starts with the current palette's name. In load mode a listed name
// is picked; in save mode any name may be typed. OK is taken only for a
// name that is one file name within the folder, as the file dialog takes
// one (not empty, no "/" or "\", not "." or ".."); otherwise the dialog
// stays open.
//
// Its opener builds it on its stack, gives it the focus, runs it modally
// and reads name() after a result of 1.
//
// Threads: made, run and destroyed on the main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "imagestore/Handlers.h"
#include "panels/ComboBox.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IPushButton.h"

class PalleteDialog : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4376;
  static constexpr uint32_t kClientId = 0x8008;
  static constexpr uint32_t kNameBoxId = 4991;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;
  static constexpr int32_t kWidth = 400;
  static constexpr int32_t kHeight = 120;

  // Load mode for a nonzero `mode`, save mode for 0; centred on the
  // desktop, not shown yet.
  PalleteDialog(IWindow* owner, uint32_t mode, const IString& currentName);
  ~PalleteDialog() override;

  // The dialog that exists, or null (it is modal: one at a time).
  static PalleteDialog* currentDialog();

  // A name that stays within the palette folder as one file name.
  static bool isValidName(const IString& name);
  // The palette names of `folder`, in the order the folder lists them:
  // its regular "*.plt" files that are not hidden, each without its
  // extension. None for a folder that cannot be read.
  static std::vector<IString> palleteNames(const std::string& folder);

  // Fills the name box from the palette folder.
  void fillList();
  // The entry's text; in load mode, the current name while no listed name
  // was picked.
  IString name() const;
  bool isLoadMode() const { return load_; }

  ComboBox& nameBox() { return nameBox_; }
  IPushButton& okButton() { return ok_; }
  IPushButton& cancelButton() { return cancel_; }

  // What the handler calls: 1 ends the run with 1 for a valid name, 2 with
  // 2; every command counts as handled.
  bool command(ICommandEvent& event);

private:
  bool load_;
  IString currentName_;
  ICanvas client_;
  // Made in the order Tab goes through them.
  ComboBox nameBox_;
  IPushButton ok_;
  IPushButton cancel_;
  CommandHandler<PalleteDialog> commandHandler_;
};
