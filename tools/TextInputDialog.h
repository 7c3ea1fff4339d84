#pragma once
// The text tool's dialog: a multi-line edit that wraps the text at its
// width, the face list (the system's faces in the order it lists them),
// the size in points (two digits at most) and the mode list (new, add,
// subtract; new at every start). The edit control shows the chosen face at
// the chosen size and keeps 30 pixels narrower and 130 lower than the
// frame whatever its size.
//
// It starts on the tool's face when the list holds it, else on the first,
// and on the tool's size. OK keeps the text and ends the run with 1;
// Cancel, Escape and the close box end it with 2. A size field that holds
// no size of at least 1 keeps the size chosen before it: a font of no
// points has no letters.
//
// Threads: made, shown modally and destroyed on the main thread, by the
// tool's release.
#include <cstdint>

#include "imagestore/Handlers.h"
#include "panels/ComboBox.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IMultiLineEdit.h"
#include "platform/ui/IPushButton.h"

class TextTool;

class TextInputDialog : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4633;
  static constexpr uint32_t kClientId = 0x8008;
  static constexpr uint32_t kFaceListId = 4634;
  static constexpr uint32_t kEditId = 4635;
  static constexpr uint32_t kSizeId = 4636;
  static constexpr uint32_t kModeListId = 4637;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;
  // The mode list's items: their handles and the strings of their texts.
  static constexpr uint32_t kNewMode = 6020;
  static constexpr uint32_t kAddMode = 6021;
  static constexpr uint32_t kSubtractMode = 6022;
  static constexpr uint32_t kTextLimit = 65535;
  static constexpr int32_t kWidth = 500;
  static constexpr int32_t kHeight = 400;

  // Placed with its lower-left corner at the owner's middle less
  // (200, 100), the desktop's without an owner.
  TextInputDialog(IWindow* owner, const TextTool& tool);
  ~TextInputDialog() override;

  const IString& faceName() const { return faceName_; }
  int32_t fontSize() const { return fontSize_; }
  // The handle of the mode list's item, kNewMode when none is selected.
  uint32_t mode() const;
  // The whole text, kept at OK.
  const IString& typedText() const { return text_; }

  IMultiLineEdit& editControl() { return edit_; }
  ComboBox& faceList() { return faceList_; }
  IEntryField& sizeField() { return sizeField_; }
  ComboBox& modeList() { return modeList_; }
  IPushButton& okButton() { return ok_; }
  IPushButton& cancelButton() { return cancel_; }

  // The members the handler templates call.
  // A face chosen in the list.
  bool selected(IControlEvent& event);
  // The size field's text changed.
  bool edit(IControlEvent& event);
  // Characters other than digits are swallowed in the size field.
  bool characterKeyPress(IKeyboardEvent& event);
  // OK (1) keeps the text; every other command ends the run with 2.
  bool command(ICommandEvent& event);
  bool windowResize(IResizeEvent& event);

private:
  // The chosen face at the chosen size into the edit control.
  void showFont();

  ICanvas client_;
  IMultiLineEdit edit_;
  ComboBox faceList_;
  IEntryField sizeField_;
  ComboBox modeList_;
  IPushButton ok_;
  IPushButton cancel_;
  SelectHandler<TextInputDialog> selectHandler_;
  EditHandler<TextInputDialog> editHandler_;
  KeyboardHandler<TextInputDialog> keyboardHandler_;
  CommandHandler<TextInputDialog> commandHandler_;
  ResizeHandler<TextInputDialog> resizeHandler_;
  IString faceName_;
  int32_t fontSize_ = 12;
  IString text_;
};
