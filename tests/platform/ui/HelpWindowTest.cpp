// The help window: its table, and what it tells its frame's help handlers.
#include "platform/ui/IHelpWindow.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/IResourceLibrary.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHelpHandler.h"

namespace {

// Checks how a help window finds panels by window and item, and which notices it sends to the
// handlers on its frame. HelpRecorder is attached to the frame and keeps the notices it gets; the
// tests then ask the help window for help and compare the list. Its answer for keys help is set
// through keysPanel.
class HelpRecorder : public IHelpHandler {
public:
  struct Notice {
    uint32_t message;
    uintptr_t item;
    friend bool operator==(const Notice&, const Notice&) = default;
  };
  std::vector<Notice> notices;
  uint32_t keysPanel = 0;

protected:
  bool keysHelpId(IEvent& event) override {
    // A keysPanel of 0 leaves the event unhandled; another value becomes the result.
    event.setResult(keysPanel);
    return keysPanel != 0;
  }
  bool subitemNotFound(IEvent& event) override { return record(event); }
  bool helpUndefined(IEvent& event) override { return record(event); }

private:
  bool record(IEvent& event) {
    notices.push_back({event.eventId(), event.parameter1()});
    // False leaves the event unhandled, so recording does not change its outcome.
    return false;
  }
};

class HelpWindowTest : public UiTest {
protected:
  IResourceLibrary program;
};

TEST_F(HelpWindowTest, PanelsComeFromTheTableAndNothingIsShown) {
  IFrameWindow frame("Help", 1, nullptr);
  IHelpWindow help(600, &frame, &program);
  help.setTitle(600).addLibrary("/no such folder/Test Help.hlp");
  EXPECT_EQ(help.title(), "Test Help");
  EXPECT_EQ(help.libraries(), std::vector<IString>{"/no such folder/Test Help.hlp"});
  struct Case {
    uint32_t window, item, panel;
  };
  // An unknown window or item gives 0, and so does item 0 of window 2, which has no general panel.
  for (const Case& c : {Case{1, 0, 5}, Case{1, 121, 12}, Case{1, 999, 0}, Case{2, 111, 21}, Case{2, 0, 0},
                        Case{3, 111, 0}})
    EXPECT_EQ(help.panelFor(c.window, c.item), c.panel) << c.window << " " << c.item;

  HelpRecorder recorder;
  recorder.handleEventsFor(&frame);
  // A panel that exists shows nothing and tells the frame nothing.
  EXPECT_FALSE(help.showHelpFor(111));
  EXPECT_FALSE(help.showExtendedHelp());
  EXPECT_TRUE(recorder.notices.empty());
  EXPECT_FALSE(help.showHelpFor(999));
  recorder.keysPanel = 77;
  EXPECT_FALSE(help.showKeysHelp());
  // With 77 supplied by the handler, keys help adds no notice, so 999 stays alone.
  EXPECT_EQ(recorder.notices, (std::vector<HelpRecorder::Notice>{{HM_HELPSUBITEM_NOT_FOUND, 999}}));
  recorder.stopHandlingEventsFor(&frame);
}

TEST_F(HelpWindowTest, AFrameWithoutExtendedHelpIsToldSo) {
  IFrameWindow frame("Help", 2, nullptr);
  IHelpWindow help(600, &frame, &program);
  HelpRecorder recorder;
  recorder.handleEventsFor(&frame);
  EXPECT_FALSE(help.showExtendedHelp());
  // Extended help looks up item 0, which has no panel for window 2.
  EXPECT_EQ(recorder.notices, (std::vector<HelpRecorder::Notice>{{HM_EXT_HELP_UNDEFINED, 0}}));
  recorder.stopHandlingEventsFor(&frame);
  EXPECT_THROW(IHelpWindow(601, &frame, &program), IAccessError);
}

}  // namespace
