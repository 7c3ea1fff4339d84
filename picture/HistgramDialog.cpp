/*
 * Shows a brightness histogram in a modal window with two buttons. The levels are counted once,
 * during construction, and each paint redraws the bars from that stored result. The two handlers
 * pass paint and command events back to this class, where a button's command ends the modal run.
 */
#include "picture/HistgramDialog.h"

#include <memory>

#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/IGraphicContext.h"

namespace {
constexpr uint32_t kClientId = 0x8008;
// The canvas starts 30 from the left and is 256 wide, one column a level, leaving 34 on the right.
// Its height of 260 holds the tallest bar, 256.
constexpr int32_t kClientWidth = 320;
constexpr int32_t kClientHeight = 370;
// Children at (x, y) from the client's lower-left corner, width and height.
constexpr IWindow::Style kFrameStyle =
    IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder | IFrameWindow::dialogBackground;
}  // namespace

HistgramDialog::HistgramDialog(IWindow* owner, const Counter& count)
    : IFrameWindow(kTitleId, owner, kFrameStyle),
      client_(kClientId, this, this, IRectangle(0, 0, kClientWidth, kClientHeight)),
      canvas_(kCanvasId, &client_, &client_, placedRect(30, 50, 256, 260)),
      cancel_(kCancelId, &client_, &client_, placedRect(190, 10, 80, 30)),
      ok_(kOkId, &client_, &client_, placedRect(10, 10, 80, 30)),
      paintHandler_(this),
      commandHandler_(this),
      histgram_(std::make_unique<Histgram>()) {
  setProgramFont(client_);
  sizeTo(frameRectFor(client_.rect()).size());
  setClient(&client_);
  centerOn(owner);
  // Counting precedes attaching the handlers: if it raises, the destructor that would detach them
  // does not run.
  count(*histgram_);
  ok_.setText(userResourceLibrary().loadString(kOkId));
  cancel_.setText(userResourceLibrary().loadString(kCancelId));
  paintHandler_.handleEventsFor(&canvas_);
  commandHandler_.handleEventsFor(this);
}

// The lambda captures the parameter, not picture_, which is still null while the delegated
// constructor counts.
HistgramDialog::HistgramDialog(IWindow* owner, Picture* picture)
    : HistgramDialog(owner, [picture](Histgram& h) { picture->countHistgram(h); }) {
  picture_ = picture;
}

HistgramDialog::~HistgramDialog() {
  // Detached here, while the canvas and the handlers still exist; members are destroyed only after
  // this body.
  paintHandler_.stopHandlingEventsFor(&canvas_);
  commandHandler_.stopHandlingEventsFor(this);
}

bool HistgramDialog::paint(IPaintEvent& event) {
  if (event.window() != &canvas_) return false;
  event.clearBackground(IRectangle(canvas_.size()), canvas_.backgroundColor());
  IGraphicContext context(event.presSpaceHandle());
  // Bars are scaled to the largest counter: with a highest of 1000, a count of 250 is 64 pixels
  // high. A count of 3 scales to 0 and is raised to 1, as are empty levels, so the bars form an
  // unbroken base line.
  const uint32_t highest = histgram_->max();
  for (uint32_t level = 0; level < Histgram::kLevels; ++level) {
    // 64 bits: a count of up to 2^32 - 1 times 256.
    uint32_t height = highest ? static_cast<uint32_t>(uint64_t{histgram_->at(level)} * 256 / highest) : 0;
    if (height == 0) height = 1;
    // A bar `height` pixels high: rows 0 to height - 1.
    const int32_t x = static_cast<int32_t>(level);
    context.drawLine(IPoint(x, 0), IPoint(x, static_cast<int32_t>(height) - 1));
  }
  return true;
}

bool HistgramDialog::command(ICommandEvent& event) {
  switch (event.commandId()) {
    case kOkId: dismiss(1); return true;
    case kCancelId: dismiss(2); return true;
    default: return false;
  }
}
