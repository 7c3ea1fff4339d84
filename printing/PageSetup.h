#pragma once
// The page-setup dialog: the paper's orientation on one page of a tabbed
// notebook, the four margins (whole millimetres, 0 to 50, from the
// paper's edges) laid out like the page on the other. It edits copies of
// the opener's values; after OK the opener reads them, every margin
// typed outside 0 to 50 held to that range.
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <cstdint>

#include "picture/PrinterInterface.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/INotebook.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IRadioButton.h"

class PageSetup;

// OK and every other command of the dialog.
class PageSetupCommandHandler : public ICommandHandler {
public:
  explicit PageSetupCommandHandler(PageSetup* dialog) : dialog_(dialog) {}

protected:
  bool command(ICommandEvent& event) override;

private:
  PageSetup* dialog_;
};

class PageSetup : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4645;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kNotebookId = 5168;
  static constexpr uint32_t kOrientationPageId = 5169, kMarginPageId = 5170;
  static constexpr uint32_t kLeftMarginId = 5171, kBottomMarginId = 5172, kRightMarginId = 5173,
                            kTopMarginId = 5174;
  static constexpr uint32_t kPortraitId = 5175, kLandscapeId = 5176;
  static constexpr uint32_t kOkId = 1, kCancelId = 2;
  static constexpr int32_t kLargestMargin = 50;

  // The dialog centred on `owner`, showing `margin` and `orientation`.
  PageSetup(IWindow* owner, const Margin& margin, PageOrientation orientation);
  ~PageSetup() override;

  // The results after OK; the margins are all 0 until then.
  const Margin& margin() const { return margin_; }
  PageOrientation orientation() const { return orientation_; }

  // OK takes the values and ends with 1; any other command ends with 2.
  bool handleCommand(uint32_t id);

  INotebook& notebook() { return notebook_; }
  IRadioButton& portraitButton() { return portrait_; }
  IRadioButton& landscapeButton() { return landscape_; }
  // In the order left, bottom, right, top.
  INumericSpinButton& marginSpin(int side) { return *spins_[side]; }

private:
  ICanvas client_;
  INotebook notebook_;
  ICanvas orientationPage_;
  IRadioButton portrait_;
  IRadioButton landscape_;
  ICanvas marginPage_;
  INumericSpinButton leftMargin_;
  INumericSpinButton bottomMargin_;
  INumericSpinButton rightMargin_;
  INumericSpinButton topMargin_;
  IPushButton ok_;
  IPushButton cancel_;
  PageSetupCommandHandler commandHandler_;
  INumericSpinButton* const spins_[4] = {&leftMargin_, &bottomMargin_, &rightMargin_, &topMargin_};
  Margin margin_{0, 0, 0, 0};
  PageOrientation orientation_;
};
