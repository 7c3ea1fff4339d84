#pragma once
// The resolution dialog: a new resolution in pixels per inch for the
// active picture, typed as up to five digits and taken at OK only from 10
// to 2000 (the new-picture dialog's bounds); anything else keeps the
// dialog open without a message. The dialog changes nothing itself: after
// OK the opener runs the resolution job with getResolution.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <cstdint>

#include "platform/ui/ICanvas.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IStaticText.h"

class Picture;
class ResolutionChangeDialog;

// OK after the checks; every other command closes with 2.
class ResolutionChangeCommandHandler : public ICommandHandler {
public:
  explicit ResolutionChangeCommandHandler(ResolutionChangeDialog* dialog) : dialog_(dialog) {}

protected:
  bool command(ICommandEvent& event) override;

private:
  ResolutionChangeDialog* dialog_;
};

// Only digits reach the resolution field.
class ResolutionChangeKeyboardHandler : public IKeyboardHandler {
public:
  explicit ResolutionChangeKeyboardHandler(ResolutionChangeDialog* dialog) : dialog_(dialog) {}

protected:
  bool characterKeyPress(IKeyboardEvent& event) override;

private:
  ResolutionChangeDialog* dialog_;
};

class ResolutionChangeDialog : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4372;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kLabelId = 4907;
  static constexpr uint32_t kFieldId = 4908;
  static constexpr uint32_t kUnitId = 4909;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;

  // The dialog centred on `owner` showing the resolution of `picture`,
  // the whole text selected.
  ResolutionChangeDialog(IWindow* owner, const Picture& picture);
  ~ResolutionChangeDialog() override;

  // The field read as a decimal integer; 0 without digits.
  int32_t getResolution() const;

  IEntryField& resolutionField() { return field_; }

  // What the handlers call: true swallows the character.
  bool characterKeyPress(IKeyboardEvent& event);
  bool handleCommandEvent(ICommandEvent& event);

private:
  ICanvas client_;
  IStaticText label_;
  IEntryField field_;
  IStaticText unit_;
  IPushButton ok_;
  IPushButton cancel_;
  ResolutionChangeCommandHandler commandHandler_;
  ResolutionChangeKeyboardHandler keyboardHandler_;
};
