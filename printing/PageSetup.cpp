/*
 * Builds the dialog's controls, fills them with the opener's margins and orientation, and turns a
 * command into a result. The command handler passes the command's id to handleCommand, which
 * copies the controls into the result members only for OK and then ends the dialog. The opener
 * tells the two endings apart by the dismiss value, 1 or 2, before it reads the results.
 */
#include "printing/PageSetup.h"

#include <algorithm>

#include "imagestore/Vore.h"
#include "platform/base/IResourceLibrary.h"

namespace {
constexpr int32_t kClientWidth = 390;
constexpr int32_t kClientHeight = 250;
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IColor kPaleGrey(204, 204, 204);
}  // namespace

bool PageSetupCommandHandler::command(ICommandEvent& event) {
  return guardHandler("PageSetupCommandHandler::command(ICommandEvent&)", true,
                      [&] { return dialog_->handleCommand(event.commandId()); });
}

// Each control takes the address of its parent, so the members are declared, and therefore built,
// parent first: client, notebook, page, then the controls on the page.
PageSetup::PageSetup(IWindow* owner, const Margin& margin, PageOrientation orientation)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, placedRect(0, 0, kClientWidth, kClientHeight)),
      notebook_(kNotebookId, &client_, &client_, placedRect(0, 50, kClientWidth, 200)),
      orientationPage_(kOrientationPageId, &notebook_, &notebook_),
      portrait_(kPortraitId, &orientationPage_, &orientationPage_, placedRect(10, 100, 100, 30)),
      landscape_(kLandscapeId, &orientationPage_, &orientationPage_, placedRect(120, 100, 100, 30)),
      marginPage_(kMarginPageId, &notebook_, &notebook_),
      leftMargin_(kLeftMarginId, &marginPage_, &marginPage_, placedRect(90, 60, 70, 30)),
      bottomMargin_(kBottomMarginId, &marginPage_, &marginPage_, placedRect(160, 20, 70, 30)),
      rightMargin_(kRightMarginId, &marginPage_, &marginPage_, placedRect(230, 60, 70, 30)),
      topMargin_(kTopMarginId, &marginPage_, &marginPage_, placedRect(160, 100, 70, 30)),
      ok_(kOkId, &client_, &client_, placedRect(50, 10, 100, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(250, 10, 100, 30)),
      commandHandler_(this),
      orientation_(orientation) {
  setProgramFont(client_);
  // The frame's size is worked out from the client's rectangle, and centring comes after it
  // because it depends on the final size.
  sizeTo(frameRectFor(client_.rect()).size());
  centerOn(owner);
  const IResourceLibrary& texts = userResourceLibrary();
  for (IWindow* pane : {static_cast<IWindow*>(&client_), static_cast<IWindow*>(&orientationPage_),
                        static_cast<IWindow*>(&marginPage_)})
    pane->setBackgroundColor(kPaleGrey);
  notebook_.addPage(&orientationPage_, texts.loadString(kOrientationPageId));
  notebook_.addPage(&marginPage_, texts.loadString(kMarginPageId));
  portrait_.setText(texts.loadString(kPortraitId));
  landscape_.setText(texts.loadString(kLandscapeId));
  ok_.setText(texts.loadString(kOkId));
  cancel_.setText(texts.loadString(kCancelId));
  // The same order as spins_: left, bottom, right, top. A change to one without the other would
  // put a margin in the wrong field.
  const int32_t values[4] = {margin.left, margin.bottom, margin.right, margin.top};
  for (int side = 0; side < 4; ++side) {
    // The range is set before the value, so that the value meets the limits 0 to 50 and not those
    // the button started with.
    spins_[side]->setRange(0, kLargestMargin);
    spins_[side]->spinTo(values[side]);
  }
  (orientation_ != 0 ? landscape_ : portrait_).select();
  // The handler is a member that points back at this dialog, so the destructor detaches it before
  // the members go.
  commandHandler_.handleEventsFor(this);
  setClient(&client_);
  ok_.setFocus();
}

PageSetup::~PageSetup() { commandHandler_.stopHandlingEventsFor(this); }

bool PageSetup::handleCommand(uint32_t id) {
  // Anything but OK leaves the results as built: the margins at 0 and the orientation the opener
  // passed in.
  if (id != kOkId) {
    dismiss(2);
    return true;
  }
  // What the fields hold, typed out of the range or not.
  auto held = [](const INumericSpinButton& spin) { return std::clamp(spin.enteredValue(), 0, kLargestMargin); };
  // A typed 70 is stored as 50 and a typed -3 as 0. The results are stored before dismiss, so they
  // are in place when the dialog ends.
  margin_ = Margin{held(leftMargin_), held(bottomMargin_), held(rightMargin_), held(topMargin_)};
  orientation_ = portrait_.isSelected() ? 0 : 1;
  dismiss(1);
  return true;
}
