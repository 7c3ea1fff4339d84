#pragma once
// The numeric move of the floating selection: two decimal distances in
// picture pixels, horizontal and vertical. A text that is no decimal number
// never stays in a field: it is replaced at once by the field's last valid
// text, so OK always gives the numbers last shown. Each distance is held to
// +-32767 pixels, the reach of the move's 16.16 arithmetic. The dialog
// itself changes nothing.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <cstdint>
#include <memory>

#include "imagestore/Handlers.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IStaticText.h"

class MoveJob;
class MoveDialog;
class Picture;

// Lets through the characters that MoveDialog::characterKeyPress allows.
class MoveDialogKeyboardHandler : public IKeyboardHandler {
public:
  explicit MoveDialogKeyboardHandler(MoveDialog* owner) : owner_(owner) {}

protected:
  bool characterKeyPress(IKeyboardEvent& event) override;

private:
  MoveDialog* owner_;
};

class MoveDialog : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4802;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kXLabelId = 4803;
  static constexpr uint32_t kXId = 4804;
  static constexpr uint32_t kYLabelId = 4805;
  static constexpr uint32_t kYId = 4806;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;
  // The farthest a distance reaches, in pixels.
  static constexpr double kFarthest = 32767.0;

  explicit MoveDialog(IWindow* owner);
  ~MoveDialog() override;

  // What the opener calls: runs the dialog modally; after OK the move job
  // of `picture` by the two distances, not yet started; after Cancel null.
  static std::unique_ptr<MoveJob> ask(IWindow* owner, Picture* picture);

  double moveX() const { return moveX_; }
  double moveY() const { return moveY_; }
  IEntryField& xField() { return xField_; }
  IEntryField& yField() { return yField_; }

  // The members the handlers call.
  bool command(ICommandEvent& event);
  bool systemCommand(ICommandEvent&) { return false; }
  // In the two fields digits, "-" and "." pass (false), editing keys as
  // well; every other character is swallowed (true).
  bool characterKeyPress(IKeyboardEvent& event);
  // A field's text changed: a decimal number is taken, anything else is
  // replaced by the last valid text.
  bool edit(IControlEvent& event);

private:
  ICanvas client_;
  IStaticText xLabel_;
  IEntryField xField_;
  IStaticText yLabel_;
  IEntryField yField_;
  IPushButton ok_;
  IPushButton cancel_;
  CommandHandler<MoveDialog> commandHandler_;
  EditHandler<MoveDialog> editHandler_;
  MoveDialogKeyboardHandler keyboardHandler_;
  double moveX_ = 0.0;
  double moveY_ = 0.0;
  IString lastTextX_ = "0";
  IString lastTextY_ = "0";
};
