#pragma once
// The histogram window: the brightness histogram of what the image windows
// show of a picture, as 256 bars, with OK and Cancel. Shown modally before
// the equalise command runs; its modal run answers 1 after OK and 2 after
// Cancel.
//
// Threads: made, shown and destroyed on the main thread, on the caller's
// stack.
#include <functional>
#include <memory>

#include "imagestore/Handlers.h"
#include "picture/Histgram.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IPushButton.h"

class Picture;

class HistgramDialog : public IFrameWindow {
public:
  static constexpr uint32_t kTitleId = 4390;
  static constexpr uint32_t kCanvasId = 4391;
  static constexpr uint32_t kOkId = 4392;
  static constexpr uint32_t kCancelId = 2;

  // Counts the levels to show into the dialog's histogram (the picture's
  // countHistgram).
  using Counter = std::function<void(Histgram&)>;

  // The dialog centred on `owner`, filled and placed, not yet shown.
  HistgramDialog(IWindow* owner, const Counter& count);
  // The same for the levels of what the image windows show of `picture`.
  HistgramDialog(IWindow* owner, Picture* picture);
  ~HistgramDialog() override;

  // Draws the bars when the event is the histogram canvas's.
  bool paint(IPaintEvent& event);
  // What PaintHandler<HistgramDialog> calls.
  bool paintWindow(IPaintEvent& event) { return paint(event); }
  // OK and Cancel end the modal run with 1 and 2.
  bool command(ICommandEvent& event);

  const Histgram& histgram() const { return *histgram_; }
  Picture* picture() const { return picture_; }

private:
  ICanvas client_;
  ICanvas canvas_;
  IPushButton cancel_;
  IPushButton ok_;
  PaintHandler<HistgramDialog> paintHandler_;
  CommandHandler<HistgramDialog> commandHandler_;
  std::unique_ptr<Histgram> histgram_;
  Picture* picture_ = nullptr;
};
