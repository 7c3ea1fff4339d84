// The handlers of the image dialogs: attached after every control exists,
// every one detached from every window before it or the window goes, and
// the orders of detaching and destroying them; system commands are left to
// the frame.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialogs/ColorAdjustmentDialogs.h"
#include "dialogs/DensityChangeDialog.h"
#include "dialogs/GammaSetDialog.h"
#include "dialogs/ImportPictureDialog.h"
#include "dialogs/ImportSheetDialog.h"
#include "dialogs/AffineTransform2.h"
#include "dialogs/ColorAdjustmentDialogs.h"
#include "dialogs/CustomFilterDialog.h"
#include "dialogs/DensityChangeDialog.h"
#include "dialogs/DisposeDialog.h"
#include "dialogs/MargeSheetDialog.h"
#include "dialogs/MoveDialog.h"
#include "dialogs/NewPictureDialog.h"
#include "dialogs/ParsSelection2.h"
#include "dialogs/PictureInfoDialog.h"
#include "dialogs/ResolutionChangeDialog.h"
#include "dialogs/SetOrgPointDialog.h"

namespace {
using Step = std::pair<int, uint32_t>;  // handler (in the order first attached), window id

// Each teardown test builds a dialog under a HandlerRecorder, destroys it at once and hands the
// log to checkLife, which tests the attachment rules and boils the log down to this pair of lists.
// The lists are then compared with literal ones, so a changed order in a dialog's destructor shows
// up here. Handlers appear as numbers rather than addresses, which differ from run to run. The two
// lists are separate, so how detachments and destructions interleave is covered only by
// checkLife's own expectations. The last test instead runs dialogs modally and closes them by a
// system command.
struct Teardown {
  std::vector<Step> detached;
  std::vector<int> destroyed;
};

// Checks the log of a dialog's life: no handler is destroyed while
// attached, no window while a handler is attached to it. Answers the
// detachments and destructions of the dialog's handlers, numbered in the
// order they were first attached; the first `skip` handlers attached
// belong to controls and are left out.
Teardown checkLife(const std::vector<HandlerRecorder::Entry>& log, int skip = 0) {
  // A multiset, because a handler may be attached to the same window more than once and each
  // detachment has to cancel just one attachment.
  std::map<const IHandler*, std::multiset<const IWindow*>> attached;
  std::map<const IHandler*, int> number;
  Teardown t;
  for (const HandlerRecorder::Entry& e : log) {
    switch (e.event) {
      case HandlerTraceEvent::attached:
        // The size is read before the new entry goes in, so with skip = 3 the first four handlers
        // get -3, -2, -1 and 0. A handler attached to a further window keeps its first number.
        if (!number.count(e.handler)) number.emplace(e.handler, int(number.size()) - skip);
        attached[e.handler].insert(e.window);
        break;
      case HandlerTraceEvent::detached: {
        // For a handler never seen attached this creates an empty set, and the search below then
        // finds nothing to erase.
        auto& windows = attached[e.handler];
        // Erasing by iterator removes one attachment; erasing by value would drop all equal ones
        // and hide a missing detachment.
        if (auto at = windows.find(e.window); at != windows.end()) windows.erase(at);
        // The count comes first because number[...] would insert an unknown handler as 0 and pass
        // it off as the dialog's first one. Negative numbers are the skipped control handlers.
        if (number.count(e.handler) && number[e.handler] >= 0) t.detached.push_back({number[e.handler], e.windowId});
        break;
      }
      case HandlerTraceEvent::handlerDestroyed:
        // Skipped handlers are held to this rule too; they are left out only of the lists.
        EXPECT_TRUE(attached[e.handler].empty()) << "a handler destroyed while attached";
        if (number.count(e.handler) && number[e.handler] >= 0) t.destroyed.push_back(number[e.handler]);
        break;
      case HandlerTraceEvent::windowDestroyed:
        // A window does not know its handlers here, so the sets of all handlers seen so far are
        // searched for it.
        for (const auto& [handler, windows] : attached)
          EXPECT_EQ(windows.count(e.window), 0u) << "window " << e.windowId << " destroyed with a handler attached";
        break;
    }
  }
  // Nothing is checked at the end of the log itself: a handler that was never detached or
  // destroyed shows up as a missing entry when the caller compares the lists.
  return t;
}

// Adds nothing to DialogTest; it only gives these tests a suite name of their own.
class DialogWiringTest : public DialogTest {};
}  // namespace

// The five dialogs must give the same sequence, with only the frame id differing, so one pair of
// expected lists serves them all.
TEST_F(DialogWiringTest, AdjustmentDialogsDetachEveryHandlerBeforeDestroyingIt) {
  auto p = picture(12, 8, true);
  struct Case {
    const char* dialog;
    uint32_t frameId;
    // A factory rather than a finished dialog, so that construction, and with it the attaching,
    // falls within the life of the case's recorder.
    std::function<std::unique_ptr<IFrameWindow>()> make;
  };
  IWindow* owner = owner_.get();
  // From here on this local hides the fixture's picture(), so the picture has to be made before
  // it.
  Picture* picture = p.get();
  const Case cases[] = {
      {"saturation", SaturationChangeDialog::kFrameId,
       [&] { return std::make_unique<SaturationChangeDialog>(owner, picture); }},
      {"brightness", BrightnessChangeDialog::kFrameId,
       [&] { return std::make_unique<BrightnessChangeDialog>(owner, picture); }},
      {"contrast", ContrastChangeDialog::kFrameId,
       [&] { return std::make_unique<ContrastChangeDialog>(owner, picture); }},
      {"hue", HueChangeDialog::kFrameId, [&] { return std::make_unique<HueChangeDialog>(owner, picture); }},
      {"gamma", GammaDialog::kFrameId, [&] { return std::make_unique<GammaDialog>(owner, picture); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    // A new recorder for each case: numbering starts again at 0, and a handler allocated at the
    // address of an earlier dialog's handler is not taken for it.
    HandlerRecorder recorder;
    // The dialog is gone when this statement ends, so the log holds its whole life before
    // checkLife reads it.
    c.make().reset();
    const Teardown t = checkLife(recorder.entries());
    // 0 spin, 1 edit, 2 command, 3 slider, 4 paint.
    EXPECT_EQ(t.detached, (std::vector<Step>{{0, 4357}, {1, 4357}, {2, c.frameId}, {3, 4356}, {4, 4367}}));
    // Not the order of detaching: edit goes before spin, then paint and slider, and the command
    // handler last.
    EXPECT_EQ(t.destroyed, (std::vector<int>{1, 0, 4, 3, 2}));
  }
}

// The mouse handler shares window 4385 with the paint handler and 4386 with the select handler.
// Leaving only one of them would fail both the list and checkLife's rule.
TEST_F(DialogWiringTest, TheToneCurvesMouseHandlerLeavesBothItsWindows) {
  auto p = picture(8, 8);
  HandlerRecorder recorder;
  std::make_unique<DensityChangeDialog>(owner_.get(), p.get()).reset();
  // The channel box attaches its own mouse handler first.
  const Teardown t = checkLife(recorder.entries(), 1);
  // 0 command, 1 select, 2 paint, 3 mouse.
  EXPECT_EQ(t.detached,
            (std::vector<Step>{{0, DensityChangeDialog::kFrameId}, {1, 4386}, {2, 4385}, {3, 4385}, {3, 4386}}));
  // Exactly the reverse of the order of attaching, although the detaching above runs forwards.
  EXPECT_EQ(t.destroyed, (std::vector<int>{3, 2, 1, 0}));
}

// The keyboard and edit handlers share the fields 4610, 4612 and 4614. The expected list goes
// handler by handler, not field by field, so each of these fields appears twice, three handlers'
// worth of steps apart at the least.
TEST_F(DialogWiringTest, TheNewPictureDialogDetachesEveryHandlerBeforeDestroyingThem) {
  HandlerRecorder recorder;
  std::make_unique<NewPictureDialog>(owner_.get(), 120).reset();
  const Teardown t = checkLife(recorder.entries());
  // 0 command, 1 keyboard, 2 select, 3 edit.
  EXPECT_EQ(t.detached, (std::vector<Step>{{0, NewPictureDialog::kFrameId},
                                           {1, 4610}, {1, 4612}, {1, 4614},
                                           {2, 4616}, {2, 4617}, {2, 4618},
                                           {3, 4610}, {3, 4612}, {3, 4614}}));
  EXPECT_EQ(t.destroyed, (std::vector<int>{3, 2, 1, 0}));
}

// Detaching in reverse is pinned for the displacement dialog alone, down to its fields. The
// sheet-merging dialog has one handler to show, and the filter dialog detaches its command handler
// first. What the three share is that destruction runs against the numbering.
TEST_F(DialogWiringTest, ThePictureDialogsDetachTheirHandlersInReverse) {
  auto p = picture(8, 8);
  {
    // Each dialog gets a block of its own because a recorder registers itself in a single static
    // slot and clears it when it goes; only one may live at a time.
    HandlerRecorder recorder;
    std::make_unique<DisposeDialog>(owner_.get(), std::vector<Picture*>{p.get()}).reset();
    const Teardown t = checkLife(recorder.entries());
    // 0 command, 1 keyboard: from field 5123 before 5121.
    EXPECT_EQ(t.detached, (std::vector<Step>{{1, 5123}, {1, 5121}, {0, DisposeDialog::kFrameId}}));
    EXPECT_EQ(t.destroyed, (std::vector<int>{1, 0}));
  }
  {
    HandlerRecorder recorder;
    std::make_unique<MargeSheetDialog>(owner_.get(), p.get()).reset();
    // The three combo boxes attach their own mouse handlers first.
    const Teardown t = checkLife(recorder.entries(), 3);
    // With three handlers skipped, the command handler, the fourth one attached, is number 0.
    EXPECT_EQ(t.detached, (std::vector<Step>{{0, MargeSheetDialog::kFrameId}}));
    EXPECT_EQ(t.destroyed, (std::vector<int>{0}));
  }
  {
    HandlerRecorder recorder;
    std::make_unique<CustomFilterDialog>(owner_.get(), *p).reset();
    const Teardown t = checkLife(recorder.entries());
    // One step for the frame and 49 for the fields 4920 to 4968. This must stop the test on a
    // mismatch, as the loop below indexes up to element 49.
    ASSERT_EQ(t.detached.size(), 50u);
    EXPECT_EQ(t.detached.front(), (Step{0, CustomFilterDialog::kFrameId}));
    // The weight fields in row order, each detached before it goes.
    for (uint32_t i = 0; i < 49; ++i) EXPECT_EQ(t.detached[i + 1], (Step{1, 4920 + i}));
    // Just two handlers in spite of the 50 detachments: a single one serves all the weight fields.
    EXPECT_EQ(t.destroyed, (std::vector<int>{1, 0}));
  }
}

TEST_F(DialogWiringTest, TheTransformDialogsDetachEveryHandlerBeforeDestroyingThem) {
  auto p = picture(12, 8, true);
  IWindow* owner = owner_.get();
  Picture& picture = *p;
  // Each field's handlers in the order they were attached to it.
  auto each = [](std::vector<uint32_t> ids, std::vector<int> handlers) {
    // Ids form the outer loop: each({4804, 4806}, {1, 2}) gives {1, 4804}, {2, 4804}, {1, 4806},
    // {2, 4806}. For an order that goes handler by handler, call it once per handler and join the
    // results.
    std::vector<Step> steps;
    for (uint32_t id : ids)
      for (int h : handlers) steps.push_back({h, id});
    return steps;
  };
  // Strings the parts together in the order given. The move dialog's list, for example, is one
  // frame step plus 2 x 2 field steps, five in all.
  auto join = [](std::vector<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  // The ids come from the dialog's own table, so a choice added there is expected here without an
  // edit, in table order.
  std::vector<uint32_t> radios;
  for (const SetOrgPointDialog::Choice& c : SetOrgPointDialog::kChoices) radios.push_back(c.id);
  struct Case {
    const char* dialog;
    std::function<std::unique_ptr<IFrameWindow>()> make;
    std::vector<Step> detached;
    std::vector<int> destroyed;
  };
  // The dialogs differ in how they walk their fields. The perspective dialog drops edit and focus
  // together field by field, 1 + 8 x 2 + 2 = 19 steps, while the origin dialog finishes all edit
  // steps, then the radio buttons, before it starts on focus.
  const Case cases[] = {
      // 0 command, 1 edit, 2 keyboard.
      {"move", [&] { return std::make_unique<MoveDialog>(owner); },
       join({{{0, MoveDialog::kFrameId}}, each({4804, 4806}, {1, 2})}), {2, 1, 0}},
      // 0 command, 1 edit.
      {"affine", [&] { return std::make_unique<AffineTransform2>(AffineTransform2::kFrameId, owner, picture); },
       join({{{0, AffineTransform2::kFrameId}}, each({4791, 4795, 4798, 4807, 4808}, {1})}), {1, 0}},
      // 0 command, 1 edit, 2 select, 3 focus, 4 keyboard.
      {"origin point",
       [&] { return std::make_unique<SetOrgPointDialog>(owner, ISize(12, 8), PerspectiveOrigin{10, {}, {}}); },
       join({{{0, SetOrgPointDialog::kFrameId}}, each({4843, 4844, 4804, 4806}, {1}), each(radios, {2}),
             each({4843, 4844, 4804, 4806}, {3}), each({4804, 4806}, {4})}),
       {4, 3, 2, 1, 0}},
      // 0 command, 1 edit, 2 focus, 3 keyboard, 4 paint.
      {"perspective", [&] { return std::make_unique<ParsSelection2>(ParsSelection2::kFrameId, owner, picture); },
       join({{{0, ParsSelection2::kFrameId}}, each({4847, 4795, 4798, 4804, 4806, 4823, 4825, 4827}, {1, 2}),
             {{3, 4847}, {4, 4828}}}),
       {4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    HandlerRecorder recorder;
    // Built and destroyed in one statement, so the recorder sees nothing but this dialog.
    c.make().reset();
    const Teardown t = checkLife(recorder.entries());
    EXPECT_EQ(t.detached, c.detached);
    EXPECT_EQ(t.destroyed, c.destroyed);
  }
}

// The slider handler is attached first and so is number 0, yet the frame's command handler must be
// detached before it. Destruction still follows the reversed numbering.
TEST_F(DialogWiringTest, TheDisplayGammaDialogDetachesItsThreeHandlersFirst) {
  HandlerRecorder recorder;
  std::make_unique<GammaSetDialog>(owner_.get(), -1, 1).reset();
  const Teardown t = checkLife(recorder.entries());
  // 0 slider, 1 command, 2 paint.
  EXPECT_EQ(t.detached, (std::vector<Step>{{1, GammaSetDialog::kFrameId}, {0, 4356}, {2, 4917}}));
  EXPECT_EQ(t.destroyed, (std::vector<int>{2, 1, 0}));
}

// The import-sheet dialog's select handler serves two windows, 5025 and 5033, and has to leave
// both; in the import-picture dialog the same role covers 5025 alone.
TEST_F(DialogWiringTest, ThePictureSettingDialogsDetachTheirHandlersBeforeDestroyingThem) {
  auto p = picture(8, 8);
  struct Case {
    const char* dialog;
    std::function<std::unique_ptr<IFrameWindow>()> make;
    std::vector<Step> detached;
    std::vector<int> destroyed;
  };
  IWindow* owner = owner_.get();
  // Hides the fixture's picture() from here on, which is why p is made first.
  Picture* picture = p.get();
  const Case cases[] = {
      // 0 command, 1 keyboard.
      {"resolution", [&] { return std::make_unique<ResolutionChangeDialog>(owner, *picture); },
       {{0, ResolutionChangeDialog::kFrameId}, {1, 4908}}, {1, 0}},
      {"information", [&] { return std::make_unique<PictureInfoDialog>(owner, *picture); },
       {{0, PictureInfoDialog::kFrameId}}, {0}},
      // 0 command, 1 select.
      {"import picture", [&] { return std::make_unique<ImportPictureDialog>(owner, picture); },
       {{0, ImportPictureDialog::kFrameId}, {1, 5025}}, {1, 0}},
      {"import sheet", [&] { return std::make_unique<ImportSheetDialog>(owner, picture); },
       {{0, ImportSheetDialog::kFrameId}, {1, 5025}, {1, 5033}}, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    HandlerRecorder recorder;
    c.make().reset();
    const Teardown t = checkLife(recorder.entries());
    EXPECT_EQ(t.detached, c.detached);
    EXPECT_EQ(t.destroyed, c.destroyed);
  }
}

TEST_F(DialogWiringTest, SystemCommandsAreLeftToTheFrame) {
  auto p = picture(8, 8);
  auto closeByTheSystemMenu = [](IFrameWindow& dialog) {
    // Queued before the dialog is shown, because showModally does not return until the dialog is
    // dismissed; the close command has to arrive from inside the modal run.
    runWhenIdle([&] { dialog.sendSystemCommand(SC_CLOSE); });
    return dialog.showModally();
  };
  HueChangeDialog hue(owner_.get(), p.get());
  // 2 is also the result of a cancel command, so callers need not tell the two ways of leaving
  // apart.
  EXPECT_EQ(closeByTheSystemMenu(hue), 2u);
  DensityChangeDialog curve(owner_.get(), p.get());
  EXPECT_EQ(closeByTheSystemMenu(curve), 2u);
  NewPictureDialog newPicture(owner_.get(), 120);
  EXPECT_EQ(closeByTheSystemMenu(newPicture), 2u);
  DisposeDialog dispose(owner_.get(), {p.get()});
  EXPECT_EQ(closeByTheSystemMenu(dispose), 2u);
  MargeSheetDialog merge(owner_.get(), p.get());
  EXPECT_EQ(closeByTheSystemMenu(merge), 2u);
  // The frame id is passed in here, unlike for the dialogs above, which are given only their owner
  // and their data.
  ParsSelection2 perspective(ParsSelection2::kFrameId, owner_.get(), *p);
  EXPECT_EQ(closeByTheSystemMenu(perspective), 2u);
  MoveDialog move(owner_.get());
  EXPECT_EQ(closeByTheSystemMenu(move), 2u);
  GammaSetDialog displayGamma(owner_.get(), -1, 1);
  EXPECT_EQ(closeByTheSystemMenu(displayGamma), 2u);
}
