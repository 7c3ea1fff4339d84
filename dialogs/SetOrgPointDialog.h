#pragma once
// The rotation origin of the perspective deformation: one of nine fixed
// points of the picture, the centre of the selection, an absolute point in
// pixels or a relative point in per cent of the picture's size. The values
// are stored as they are edited; the relative point is held to 0 to
// 100 per cent at every edit, and its field shows the held value once it
// loses the focus.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <array>
#include <cstdint>

#include "imagestore/Handlers.h"
#include "platform/base/IPoint.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IRadioButton.h"

// How the perspective finds its rotation origin (solvePerspective):
// `mode` 0 the selection's centre, 1 to 9 the corners, edge middles and
// centre of the picture, 10 `point` in pixels, 11 `ratio` in units of
// 1/100000 of width - 1 and height - 1.
struct PerspectiveOrigin {
  uint8_t mode = 0;
  IPoint point;
  IPoint ratio;
  friend bool operator==(const PerspectiveOrigin&, const PerspectiveOrigin&) = default;
};

class SetOrgPointDialog : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4831;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kAbsoluteId = 4842;
  static constexpr uint32_t kRelativeId = 4845;
  static constexpr uint32_t kPointXId = 4843;
  static constexpr uint32_t kPointYId = 4844;
  static constexpr uint32_t kRatioXId = 4804;
  static constexpr uint32_t kRatioYId = 4806;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;
  // The whole picture in units of the relative point.
  static constexpr int32_t kWholeRatio = 100000;

  // The twelve radio buttons, in the order they are made: the mode each
  // one chooses and its lower-left corner. The nine fixed points form a
  // grid that mirrors the picture.
  struct Choice {
    uint32_t id;
    uint8_t mode;
    int32_t x, y;
  };
  static constexpr std::array<Choice, 12> kChoices{{{4832, 0, 10, 260},
                                                    {4833, 3, 10, 230},
                                                    {4834, 6, 110, 230},
                                                    {4835, 4, 210, 230},
                                                    {4836, 8, 10, 200},
                                                    {4837, 9, 110, 200},
                                                    {4838, 7, 210, 200},
                                                    {4839, 1, 10, 170},
                                                    {4840, 5, 110, 170},
                                                    {4841, 2, 210, 170},
                                                    {kAbsoluteId, 10, 10, 140},
                                                    {kRelativeId, 11, 10, 80}}};

  // The dialog for a picture of `pictureSize`, which bounds the absolute
  // point, starting from `origin`, centred on `owner`.
  SetOrgPointDialog(IWindow* owner, const ISize& pictureSize, const PerspectiveOrigin& origin);
  ~SetOrgPointDialog() override;

  // The values chosen so far; after OK the dialog's result.
  const PerspectiveOrigin& origin() const { return origin_; }

  IRadioButton& radioButton(uint32_t id);
  INumericSpinButton& pointXButton() { return pointX_; }
  INumericSpinButton& pointYButton() { return pointY_; }
  IEntryField& ratioXField() { return ratioX_; }
  IEntryField& ratioYField() { return ratioY_; }

  // The members the handlers call.
  bool command(ICommandEvent& event);
  bool systemCommand(ICommandEvent&) { return false; }
  bool selected(IControlEvent& event);
  bool enter(IControlEvent&) { return false; }
  bool edit(IControlEvent& event);
  bool gotFocus(IFocusEvent&) { return false; }
  bool lostFocus(IFocusEvent& event);
  // In the ratio fields digits and "." pass (false), editing keys as
  // well; every other character is swallowed (true).
  bool characterKeyPress(IKeyboardEvent& event);
  bool virtualKeyPress(IKeyboardEvent&) { return false; }

  // The relative value of `text`, a per cent: times 1000, truncated and
  // held to 0 to 100000.
  static int32_t ratioOf(const IString& text);

private:
  // The two spin buttons and the two entry fields of the points.
  std::array<IWindow*, 4> pointFields();
  // Enables only the fields of `mode`.
  void enableFieldsOf(uint8_t mode);

  ICanvas client_;
  std::array<IRadioButton, 12> radios_;
  INumericSpinButton pointX_;
  INumericSpinButton pointY_;
  IEntryField ratioX_;
  IEntryField ratioY_;
  IPushButton ok_;
  IPushButton cancel_;
  CommandHandler<SetOrgPointDialog> commandHandler_;
  EditHandler<SetOrgPointDialog> editHandler_;
  SelectHandler<SetOrgPointDialog> selectHandler_;
  FocusHandler<SetOrgPointDialog> focusHandler_;
  KeyboardHandler<SetOrgPointDialog> keyboardHandler_;
  PerspectiveOrigin origin_;
};
