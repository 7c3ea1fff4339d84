#pragma once
// The custom-filter dialog: a 7 x 7 grid of integer weights and an offset
// from the picture's lowest to its highest sample value. It opens with the
// identity kernel (1 in the centre) and offset 0. The grid is laid out as
// the kernel acts: the field of row r (row 0 at the bottom) and column c
// weighs the neighbour c - 3 pixels to the right and r - 3 pixels up.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/ui/ICanvas.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IStaticText.h"

class FilterMatrix;
class Picture;
class SheetJob;
class CustomFilterDialog;

// OK takes the values; every other command closes with 2.
class CustomFilterCommandHandler : public ICommandHandler {
public:
  explicit CustomFilterCommandHandler(CustomFilterDialog* dialog) : dialog_(dialog) {}

protected:
  bool command(ICommandEvent& event) override;

private:
  CustomFilterDialog* dialog_;
};

// Digits and the minus sign reach a weight field; other characters are
// swallowed.
class CustomFilterKeyboardHandler : public IKeyboardHandler {
public:
  explicit CustomFilterKeyboardHandler(CustomFilterDialog* dialog) : dialog_(dialog) {}

protected:
  bool characterKeyPress(IKeyboardEvent& event) override;

private:
  CustomFilterDialog* dialog_;
};

class CustomFilterDialog : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4373;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kOffsetLabelId = 4918;
  static constexpr uint32_t kOffsetId = 4919;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;
  static constexpr int32_t kSide = 7;
  static constexpr int32_t kCentre = kSide / 2;
  // The field of row r and column c has the id kFirstWeightId + 7 r + c.
  static constexpr uint32_t kFirstWeightId = 4920;
  static constexpr uint32_t kLastWeightId = kFirstWeightId + kSide * kSide - 1;

  // The dialog centred on `owner`; the offset's range is that of `picture`'s
  // samples. Keeps no pointer to the picture.
  CustomFilterDialog(IWindow* owner, const Picture& picture);
  ~CustomFilterDialog() override;

  // What the opener calls: runs the dialog for `picture` modally, its OK
  // button holding the focus; after OK the filter job of the kernel and the
  // offset, not yet started, holding its matrix; after Cancel null.
  static std::unique_ptr<SheetJob> ask(IWindow* owner, Picture* picture);

  // A new 7 x 7 matrix of the weights taken at the last OK; the caller
  // owns it.
  std::unique_ptr<FilterMatrix> createFilter() const;
  // The offset taken at the last OK.
  int32_t offset = 0;

  IEntryField& weightField(int32_t row, int32_t column) { return *fields_[std::size_t(row * kSide + column)]; }
  INumericSpinButton& offsetField() { return offsetField_; }

  // OK: the offset and the weights in row order; the first field that
  // holds no decimal number keeps the dialog open (false).
  bool takeValues();

private:
  ICanvas client_;
  IStaticText offsetLabel_;
  INumericSpinButton offsetField_;
  IPushButton ok_;
  IPushButton cancel_;
  // Row-major, row 0 (the bottom row) first.
  std::array<std::unique_ptr<IEntryField>, kSide * kSide> fields_;
  CustomFilterCommandHandler commandHandler_;
  CustomFilterKeyboardHandler keyboardHandler_;
  std::array<int32_t, kSide * kSide> weights_{};
};
