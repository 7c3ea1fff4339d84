#pragma once
// The conflict dialog of copying and moving: the file's name exists in the
// target folder, and the user chooses to replace that file or to use
// another name (the choice it opens with, the name field holding the
// file's name). OK closes it with 1, Cancel with 2; the caller then reads
// the choice and the name.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// caller's stack.
#include <cstdint>

#include "filedialog/FileDialog.h"
#include "imagestore/Handlers.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IRadioButton.h"
#include "platform/ui/ISetCanvas.h"

class FileOpDialog : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4375;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kChoiceGroupId = 5184;
  static constexpr uint32_t kReplaceId = 5185;
  static constexpr uint32_t kNewNameId = 5186;
  static constexpr uint32_t kNewNameFieldId = 5187;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;
  static constexpr ISize kClientSize{230, 150};

  // Centred over `owner`.
  FileOpDialog(IWindow* owner, const IString& fileName);
  ~FileOpDialog() override;

  // Runs the dialog modally over `owner` and answers what was chosen.
  static FileDialog::ConflictAnswer ask(IWindow* owner, const IString& fileName);

  // 1 while the new name is chosen, 0 while replacing is.
  uint8_t useNewName() const { return useNewName_; }
  const IString& fileName() const { return fileName_; }
  IRadioButton& replaceButton() { return replaceButton_; }
  IRadioButton& newNameButton() { return newNameButton_; }
  IEntryField& newNameField() { return newNameField_; }

  // What the handler templates call.
  bool command(ICommandEvent& event);
  bool selected(IControlEvent& event);

private:
  ICanvas client_;
  ISetCanvas choiceGroup_;
  IRadioButton replaceButton_;
  IRadioButton newNameButton_;
  IEntryField newNameField_;
  IPushButton okButton_;
  IPushButton cancelButton_;
  CommandHandler<FileOpDialog> commandHandler_;
  SelectHandler<FileOpDialog> selectHandler_;
  uint8_t useNewName_ = 1;
  IString fileName_;
};
