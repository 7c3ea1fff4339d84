#pragma once
// The sheet-merge dialog: the source and target sheets of the picture, the
// merge mode (normal, add, subtract, multiply) and whether the result goes
// into a new sheet. Both sheet lists show the topmost sheet first, so list
// position p is sheet index count - p - 1. OK is taken only with both
// sheets chosen, different, and a mode chosen; anything else keeps the
// dialog open without a message.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <cstdint>
#include <memory>

#include "imagestore/Handlers.h"
#include "panels/ComboBox.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/ICheckBox.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IStaticText.h"

class Picture;
class PictureJob;

class MargeSheetDialog : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4899;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kSourceId = 4900;
  static constexpr uint32_t kNewSheetId = 4901;
  static constexpr uint32_t kTargetId = 4902;
  static constexpr uint32_t kModeId = 4903;
  static constexpr uint32_t kSourceLabelId = 4904;
  static constexpr uint32_t kTargetLabelId = 4905;
  static constexpr uint32_t kModeLabelId = 4906;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;
  // The modes' strings, which are their handles as well: normal, add,
  // subtract, multiply.
  static constexpr uint32_t kFirstMode = 6679;
  static constexpr uint32_t kModeCount = 4;

  // The dialog centred on `owner` listing the sheets of `picture`.
  MargeSheetDialog(IWindow* owner, Picture* picture);
  ~MargeSheetDialog() override;

  // What the opener calls: runs the dialog for `picture` modally, its OK
  // button holding the focus; after OK the merge job, not yet run; after
  // Cancel null.
  static std::unique_ptr<PictureJob> ask(IWindow* owner, Picture* picture);

  // The results, meaningful after an accepted OK: sheet indexes (0 the
  // bottom), the mode's handle (6679 to 6682) and the new-sheet box (0, 1).
  int32_t sourceSheet() const { return source_; }
  int32_t targetSheet() const { return target_; }
  int32_t mode() const { return mode_; }
  int32_t newSheet() const { return newSheet_; }

  ComboBox& sourceBox() { return sourceBox_; }
  ComboBox& targetBox() { return targetBox_; }
  ComboBox& modeBox() { return modeBox_; }
  ICheckBox& newSheetBox() { return newSheetBox_; }

  // The member the handler template calls.
  bool command(ICommandEvent& event) { return handleCommandEvent(event); }
  // OK after the checks (refused: false, the dialog stays); Cancel closes
  // with 2; other commands are not taken.
  bool handleCommandEvent(ICommandEvent& event);

private:
  // Every check runs; true when none refused.
  bool takeValues();

  ICanvas client_;
  IStaticText sourceLabel_;
  ComboBox sourceBox_;
  ICheckBox newSheetBox_;
  IStaticText targetLabel_;
  ComboBox targetBox_;
  IStaticText modeLabel_;
  ComboBox modeBox_;
  IPushButton ok_;
  IPushButton cancel_;
  CommandHandler<MargeSheetDialog> commandHandler_;
  int32_t newSheet_ = 0;
  int32_t source_ = 0;
  int32_t target_ = 0;
  int32_t mode_ = 0;
};
