#pragma once
// The property dialogs' fixture: the path tools' picture with one closed
// square path on its path sheet, an owner frame, a recorder of the
// handlers, and the colour picker's modal run answered by the test.
#include <functional>
#include <memory>
#include <optional>

#include "imagestore/Path.h"
#include "panels/ColorPicker.h"
#include "platform/ui/IFrameWindow.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/paths/PathToolFixture.h"

class PathPropTest : public PathToolTest {
protected:
  void SetUp() override {
    PathToolTest::SetUp();
    owner = std::make_unique<IFrameWindow>("Main", 1, nullptr);
    path = new Path;
    for (const IPoint& p : {pixel(20, 20), pixel(80, 20), pixel(80, 80), pixel(20, 80)}) path->addAnchor(p);
    path->close();
    sheet().paths().addPath(path);
  }
  void TearDown() override {
    owner.reset();
    PathToolTest::TearDown();
  }

  // While `open` runs, the first picker of frame `frameId` that opens is
  // handed to `act`, and ended with OK when it answers true, else Cancel.
  template <class Picker>
  void answer(uint32_t frameId, const std::function<bool(Picker&)>& act, const std::function<void()>& open) {
    bool ran = false;
    runWhenIdle([&] {
      auto* picker = dynamic_cast<Picker*>(recorder.attachedWindow(frameId));
      ASSERT_NE(picker, nullptr);
      ASSERT_TRUE(picker->isModal());
      ran = true;
      picker->dismiss(act(*picker) ? 1 : 2);
    });
    open();
    EXPECT_TRUE(ran);
  }
  // The colour picker gets `chosen` (none: Cancel); the colour it was
  // shown is kept.
  void answerPicker(std::optional<PixelColor> chosen, const std::function<void()>& open) {
    answer<ColorPicker>(
        ColorPicker::kFrameId,
        [&](ColorPicker& picker) {
          offered = picker.color();
          if (chosen) picker.setColor(*chosen);
          return chosen.has_value();
        },
        open);
  }
  // Runs `dialog` modally with `work` done in it first; a run the work
  // left going ends with Cancel.
  template <class Dialog>
  uint32_t run(Dialog& dialog, const std::function<void()>& work) {
    runWhenIdle([&] {
      work();
      if (dialog.result() == 0) dialog.dismiss(2);
    });
    return dialog.showModally();
  }

  HandlerRecorder recorder;
  std::unique_ptr<IFrameWindow> owner;
  Path* path = nullptr;
  PixelColor offered;
};

// Every handler that was attached to a window was detached from it again.
inline ::testing::AssertionResult everyHandlerDetached(const HandlerRecorder& recorder) {
  const auto& entries = recorder.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].event != HandlerTraceEvent::attached) continue;
    bool detached = false;
    for (std::size_t j = i + 1; j < entries.size() && !detached; ++j)
      detached = entries[j].event == HandlerTraceEvent::detached && entries[j].handler == entries[i].handler &&
                 entries[j].window == entries[i].window;
    if (!detached) return ::testing::AssertionFailure() << "window " << entries[i].windowId << " kept a handler";
  }
  return ::testing::AssertionSuccess();
}
