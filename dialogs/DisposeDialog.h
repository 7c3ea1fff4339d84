#pragma once
// The displacement-map dialog: how far pixels may move each way (1 to 29),
// which open picture serves as the map, the direction, whether the map is
// stretched or tiled and how positions beyond the edges are read. OK is
// taken only with both amounts in range and a map chosen; anything else
// keeps the dialog open without a message.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "imagestore/Handlers.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IListBox.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IRadioButton.h"
#include "platform/ui/ISetCanvas.h"
#include "platform/ui/IStaticText.h"

class Picture;
class SheetJob;
class DisposeDialog;

// OK is checked by the dialog; every other command closes with 2.
class DisposeCommandHandler : public ICommandHandler {
public:
  explicit DisposeCommandHandler(DisposeDialog* dialog) : dialog_(dialog) {}

protected:
  bool command(ICommandEvent& event) override;

private:
  DisposeDialog* dialog_;
};

class DisposeDialog : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4644;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kHorizontalLabelId = 5120;
  static constexpr uint32_t kHorizontalId = 5121;
  static constexpr uint32_t kVerticalLabelId = 5122;
  static constexpr uint32_t kVerticalId = 5123;
  static constexpr uint32_t kDirectionGroupId = 5124;
  static constexpr uint32_t kHorizontalOnlyId = 5125;
  static constexpr uint32_t kVerticalOnlyId = 5126;
  static constexpr uint32_t kFitGroupId = 5128;
  static constexpr uint32_t kStretchId = 5129;
  static constexpr uint32_t kTileId = 5130;
  static constexpr uint32_t kEdgeGroupId = 5131;
  static constexpr uint32_t kWrapId = 5132;
  static constexpr uint32_t kClampId = 5133;
  static constexpr uint32_t kMapLabelId = 5134;
  static constexpr uint32_t kMapListId = 5135;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;
  static constexpr int32_t kLowestAmount = 1;
  static constexpr int32_t kHighestAmount = 29;
  // The application model holds no more pictures than this.
  static constexpr std::size_t kCandidates = 10;

  // The dialog centred on `owner`, listing `pictures` (the open pictures in
  // the application model's order; those beyond ten are left out).
  DisposeDialog(IWindow* owner, const std::vector<Picture*>& pictures);
  ~DisposeDialog() override;

  // What the opener calls: runs the dialog for `picture` modally, its OK
  // button holding the focus; after OK the displacement job, not yet
  // started, reading a copy of the chosen map; null after Cancel, or when
  // the map was closed from behind the modal run (`isOpen` says which
  // pictures still are).
  static std::unique_ptr<SheetJob> ask(IWindow* owner, Picture* picture, const std::vector<Picture*>& pictures,
                                       const std::function<bool(const Picture*)>& isOpen);

  // The results, meaningful after an accepted OK.
  int32_t horizontalAmount() const { return amountX_; }
  int32_t verticalAmount() const { return amountY_; }
  Picture* map() const { return map_; }
  // 1 horizontal only, 2 vertical only; 0 with neither button selected.
  int32_t getDirection() const;
  // 1 the map stretched over the picture, 2 tiled.
  int32_t getMapMode() const;
  // 1 positions wrap around, 2 they are clamped to the edge.
  int32_t getEdgeMode() const;

  IEntryField& horizontalField() { return horizontalField_; }
  IEntryField& verticalField() { return verticalField_; }
  IListBox& mapList() { return mapList_; }
  IRadioButton& radioButton(uint32_t id);

  // Digits pass to the amount fields; other characters are swallowed (true).
  bool characterKeyPress(IKeyboardEvent& event);
  // The checks of OK in order; the first that fails keeps the dialog open
  // and answers false. The amounts read so far stay stored.
  bool checkValues();

private:
  ICanvas client_;
  IStaticText horizontalLabel_;
  IEntryField horizontalField_;
  IStaticText verticalLabel_;
  IEntryField verticalField_;
  ISetCanvas directionGroup_;
  IRadioButton horizontalOnly_;
  IRadioButton verticalOnly_;
  ISetCanvas fitGroup_;
  IRadioButton stretch_;
  IRadioButton tile_;
  ISetCanvas edgeGroup_;
  IRadioButton wrap_;
  IRadioButton clamp_;
  IStaticText mapLabel_;
  IListBox mapList_;
  IPushButton ok_;
  IPushButton cancel_;
  DisposeCommandHandler commandHandler_;
  KeyboardHandler<DisposeDialog> keyboardHandler_;
  int32_t amountX_ = 0;
  int32_t amountY_ = 0;
  Picture* map_ = nullptr;
  std::array<Picture*, kCandidates> candidates_{};
};
