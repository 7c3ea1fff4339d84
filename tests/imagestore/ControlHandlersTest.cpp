// The handler templates of the standard controls' notices: each forwards to
// the owner's member of its name, and a framework exception there is
// reported with the handler's name and counts as handled.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imagestore/Handlers.h"
#include "platform/base/IException.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/ICanvas.h"

namespace {
// An owner whose members log and answer `answer`, or raise while `raise`.
class Owner : public ICanvas {
public:
  Owner() : ICanvas(1, nullptr, nullptr, IRectangle(0, 0, 20, 20)) {}
  std::vector<std::string> log;
  bool answer = true;
  bool raise = false;

  // The call is logged before the exception is raised, so the log shows it in either case.
  bool act(const char* member) {
    log.push_back(member);
    if (raise) throw IInvalidRequest("member failed");
    return answer;
  }
  bool enter(IControlEvent&) { return act("enter"); }
  bool selected(IControlEvent&) { return act("selected"); }
  bool edit(IControlEvent&) { return act("edit"); }
  bool moving(IControlEvent&) { return act("moving"); }
  bool positionChanged(IControlEvent&) { return act("positionChanged"); }
  bool lineDown(IScrollEvent&) { return act("lineDown"); }
  bool pageLeft(IScrollEvent&) { return act("pageLeft"); }
  bool scrollBoxTrack(IScrollEvent&) { return act("scrollBoxTrack"); }
};

std::vector<std::string> reports;
// The handler's name is expected in the exception's last text, the one with the highest index.
void record(IException& e) { reports.push_back(e.text(e.textCount() - 1)); }
}  // namespace

class ControlHandlersTest : public UiTest {};

TEST_F(ControlHandlersTest, TemplatesForwardToTheOwnerAndNameThemselvesInAnException) {
  Owner owner;
  SelectHandler<Owner> select(&owner);
  EditHandler<Owner> edit(&owner);
  SliderMonitor<Owner> slider(&owner);
  ScrollHandler<Owner> scroll(&owner);
  auto notice = [&](IControlEvent::Notification n) { return std::make_unique<IControlEvent>(&owner, &owner, 1, n); };
  // Message and code together choose the member: 0x0031 with 2 reaches lineDown, 0x0032 with 3
  // reaches pageLeft.
  auto scrolled = [&](uint32_t message, uint32_t code) {
    return std::make_unique<IScrollEvent>(&owner, message, 7, code, 0);
  };
  struct Case {
    IHandler* handler;
    // A factory instead of a finished event, because each dispatch below gets a fresh one: two for
    // the answers and a third for the exception.
    std::function<std::unique_ptr<IEvent>()> event;
    const char* member;  // null: the owner has no such member
    // The text includes the owner's type as the compiler spells it, so renaming Owner or moving it
    // out of the unnamed namespace changes the expected strings.
    const char* name;
  } cases[] = {
      {&select, [&] { return notice(IControlEvent::selected); }, "selected",
       "SelectHandler<{anonymous}::Owner>::selected(IControlEvent&)"},
      {&select, [&] { return notice(IControlEvent::enter); }, "enter",
       "SelectHandler<{anonymous}::Owner>::enter(IControlEvent&)"},
      {&edit, [&] { return notice(IControlEvent::changed); }, "edit",
       "EditHandler<{anonymous}::Owner>::edit(IControlEvent&)"},
      {&slider, [&] { return notice(IControlEvent::armMoving); }, "moving",
       "SliderMonitor<{anonymous}::Owner>::moving(IControlEvent&)"},
      {&slider, [&] { return notice(IControlEvent::armPositionChanged); }, "positionChanged",
       "SliderMonitor<{anonymous}::Owner>::positionChanged(IControlEvent&)"},
      {&scroll, [&] { return scrolled(0x0031, 2); }, "lineDown",
       "ScrollHandler<{anonymous}::Owner>::lineDown(IScrollEvent&)"},
      {&scroll, [&] { return scrolled(0x0032, 3); }, "pageLeft",
       "ScrollHandler<{anonymous}::Owner>::pageLeft(IScrollEvent&)"},
      {&scroll, [&] { return scrolled(0x0031, 5); }, "scrollBoxTrack",
       "ScrollHandler<{anonymous}::Owner>::scrollBoxTrack(IScrollEvent&)"},
      {&scroll, [&] { return scrolled(0x0031, 1); }, nullptr, nullptr},
      {&slider, [&] { return notice(IControlEvent::selected); }, nullptr, nullptr},
  };
  // The reporter is shared by all handlers, so the previous one is kept and put back at the end.
  // The loop uses EXPECT and not ASSERT, which would return early and leave `record` installed.
  HandlerExceptionReporter previous = handlerExceptionReporter();
  setHandlerExceptionReporter(&record);
  for (const Case& c : cases) {
    std::string label = c.member ? c.member : "no member";
    for (bool answer : {true, false}) {
      owner.log.clear();
      owner.answer = answer;
      owner.raise = false;
      std::unique_ptr<IEvent> event = c.event();
      // The owner's answer is passed on unchanged. Without a matching member the event counts as
      // not handled, whatever `answer` says, and the log stays empty.
      EXPECT_EQ(c.handler->dispatchHandlerEvent(*event), c.member && answer) << label;
      EXPECT_EQ(owner.log, c.member ? std::vector<std::string>{c.member} : std::vector<std::string>{}) << label;
    }
    if (!c.member) continue;
    // `answer` is still false from the loop's last pass, so the true expected below can come from
    // the exception alone.
    owner.raise = true;
    // Cleared for each case, so the comparison also proves that the exception was reported exactly
    // once.
    reports.clear();
    std::unique_ptr<IEvent> event = c.event();
    EXPECT_TRUE(c.handler->dispatchHandlerEvent(*event)) << label;
    EXPECT_EQ(reports, std::vector<std::string>{c.name}) << label;
  }
  setHandlerExceptionReporter(previous);
}
