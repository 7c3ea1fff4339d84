// The main window's transform commands: the perspective, the numeric move
// and the affine transform of the floating selection, from the dialog's
// answer to the job started on a thread of its own.
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "dialogs/AffineTransform2.h"
#include "dialogs/MoveDialog.h"
#include "dialogs/ParsSelection2.h"
#include "picture/Picture.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IHandler.h"
#include "tests/app/ProgramFolder.h"
#include "tests/app/RecordingMainWindow.h"

namespace {
using Choice = MainWindow::TransformChoice;

// The live frame of that id a handler was attached to last while it lives.
class FrameFinder {
public:
  // The trace hook is a plain function without a context argument, so the finder registers itself
  // in a static slot that record() reads. The slot holds one finder: a second one alive at the
  // same time would take over the events of the first.
  FrameFinder() {
    current() = this;
    setHandlerTraceForTesting(&record);
  }
  // The hook is removed before the slot is cleared, and both before windows_ is destroyed, so no
  // later event can write into a dead vector.
  ~FrameFinder() {
    setHandlerTraceForTesting(nullptr);
    current() = nullptr;
  }
  // Searches from the newest entry back, so a dialog opened again under the same id wins over an
  // older one. The search ends at the first match of the id; if that window is not a Frame, the
  // cast gives null. Windows whose handlers were attached before the finder existed are unknown to
  // it.
  template <class Frame>
  Frame* find(uint32_t id) const {
    for (auto w = windows_.rbegin(); w != windows_.rend(); ++w)
      if (w->first == id) return dynamic_cast<Frame*>(const_cast<IWindow*>(w->second));
    return nullptr;
  }

private:
  static FrameFinder*& current() {
    static FrameFinder* finder = nullptr;
    return finder;
  }
  // A window gets one entry for each handler attached to it, so its destruction has to erase every
  // entry with that pointer. Leaving one behind would let find() cast a dangling pointer.
  static void record(HandlerTraceEvent event, const IHandler*, const IWindow* window) {
    FrameFinder* f = current();
    if (!f || !window) return;
    auto& w = f->windows_;
    if (event == HandlerTraceEvent::attached) w.push_back({window->id(), window});
    if (event == HandlerTraceEvent::windowDestroyed)
      std::erase_if(w, [&](const std::pair<uint32_t, const IWindow*>& e) { return e.second == window; });
  }
  std::vector<std::pair<uint32_t, const IWindow*>> windows_;
};

// The cast is unchecked and so is the lookup: `button` must be the id of a push button directly in
// the dialog's client.
void press(IFrameWindow& dialog, uint32_t button) {
  static_cast<IPushButton*>(dialog.client()->childWithId(button))->click();
}

// The picture belongs to the fixture, and the model merely lists it. As it is declared after the
// model it is destroyed first, which is why TearDown takes it off the list beforehand.
class MainWindowTransformsTest : public UiTest {
protected:
  // Calls the handler directly, without the message queue, so the job or the refusal can be
  // checked as soon as this returns. The result says whether the command was taken, not whether a
  // job was started.
  bool command(MainWindow& window, uint32_t id) {
    ICommandEvent event(&window, id, false, ICommandEvent::menuSource);
    return window.handleCommandEvent(event);
  }
  void TearDown() override {
    model.removePicture(&picture);
    UiTest::TearDown();
  }
  // Lists the picture only if it is not listed yet, because some tests remove it and activate it
  // again with the next window.
  void activate(RecordingMainWindow& window) {
    bool listed = false;
    for (std::size_t i = 0; i < model.pictureCount(); ++i) listed = listed || model.pictureAt(i) == &picture;
    if (!listed) model.addPicture(&picture);
    window.createImageFrame(&picture)->activate();
  }
  // Fills mask columns 0 to 19 of rows 0 to 29, the left half of the 40 by 30 picture. The bounds'
  // second point (20, 30) lies one past the last column and row.
  void floatSelection() {
    picture.setSelectionFloating(true);
    for (int32_t y = 0; y < 30; ++y) picture.setMaskLine(0, 19, y, 255);
    picture.setSelectionBounds(IPoint(0, 0), IPoint(20, 30));
  }

  ProgramFolder folder;
  AppModel model;
  Picture picture{ISize(40, 30), 120, kColorMode8, false};
};
}  // namespace

TEST_F(MainWindowTransformsTest, EachCommandStartsTheJobOfItsDialogsAnswerOnAThread) {
  struct Case {
    uint32_t id;
    uint32_t frameId;
    std::type_index type;
  };
  const Case cases[] = {
      {7723, ParsSelection2::kFrameId, typeid(PerspectiveJob)},
      {7240, MoveDialog::kFrameId, typeid(MoveJob)},
      {7241, AffineTransform2::kFrameId, typeid(AffineJob)},
  };
  // Once is enough for all three rounds, as the jobs here are recorded and never run.
  floatSelection();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    RecordingMainWindow window(&model);
    // The command counts as handled even with no picture to work on; it just opens no dialog.
    EXPECT_TRUE(command(window, c.id));
    EXPECT_TRUE(window.transformsAsked.empty()) << "no picture";
    activate(window);
    // Cancel.
    EXPECT_TRUE(command(window, c.id));
    // Exactly one entry also proves that the earlier call, without a picture, asked nothing.
    EXPECT_EQ(window.transformsAsked, std::vector<uint32_t>{c.frameId});
    EXPECT_TRUE(window.jobs.empty());
    // Stands in for the dialog's OK. The perspective alone brings an origin along, so the fields
    // of the other two answers keep their defaults.
    window.transform = [](uint32_t frameId, Picture* p) {
      Choice choice;
      switch (frameId) {
        case ParsSelection2::kFrameId:
          choice.job = std::make_unique<PerspectiveJob>(p, PerspectiveValues().jobParameters(), false, 1);
          choice.originMode = 10;
          choice.originPoint = IPoint(5, 6);
          choice.originRatio = IPoint(700, 800);
          break;
        case MoveDialog::kFrameId: choice.job = std::make_unique<MoveJob>(p, 1.0, 2.0); break;
        default: choice.job = std::make_unique<AffineJob>(p, 10.0, 1.0, 1.0, 0.0, 0.0); break;
      }
      return choice;
    };
    EXPECT_TRUE(command(window, c.id));
    ASSERT_EQ(window.jobs.size(), 1u);
    EXPECT_EQ(std::type_index(typeid(*window.jobs[0].job)), c.type);
    EXPECT_TRUE(window.jobs[0].ownThread);
    if (c.id == 7241) {
      EXPECT_EQ(window.statusText(), "Transforming the picture...");
    }
    // The origin is stored when the command is handled, before any job runs: originPoint becomes
    // point 0 and originRatio point 1.
    if (c.id == 7723) {
      EXPECT_EQ(picture.perspectiveMode(), 10);
      EXPECT_EQ(picture.perspectivePoints()[0], IPoint(5, 6));
      EXPECT_EQ(picture.perspectivePoints()[1], IPoint(700, 800));
    }
    // The job is dropped unrun, and the picture leaves the list so that the next round's first
    // command again finds none.
    window.jobs.clear();
    model.removePicture(&picture);
  }
}

// One window serves both calls, so the floating selection is the sole difference between asking
// nothing and asking once.
TEST_F(MainWindowTransformsTest, ThePerspectiveAsksNothingWithoutAFloatingSelection) {
  RecordingMainWindow window(&model);
  activate(window);
  EXPECT_TRUE(command(window, 7723));
  EXPECT_TRUE(window.transformsAsked.empty());
  floatSelection();
  EXPECT_TRUE(command(window, 7723));
  EXPECT_EQ(window.transformsAsked, std::vector<uint32_t>{ParsSelection2::kFrameId});
}

// The picture disappears while its dialog is open. The answer still arrives complete, with a job
// and an origin, and the command has to drop both.
TEST_F(MainWindowTransformsTest, AClosedPictureGetsNoJobNorOrigin) {
  floatSelection();
  for (uint32_t id : {7723u, 7240u, 7241u}) {
    SCOPED_TRACE(id);
    RecordingMainWindow window(&model);
    activate(window);
    window.transform = [&](uint32_t, Picture* p) {
      model.removePicture(p);
      Choice choice;
      choice.job = std::make_unique<MoveJob>(p, 1.0, 2.0);
      // Any mode but 0 would do: a new picture has 0, so a wrongly stored origin would show in the
      // check below.
      choice.originMode = 4;
      return choice;
    };
    EXPECT_TRUE(command(window, id));
    EXPECT_TRUE(window.jobs.empty());
    EXPECT_EQ(picture.perspectiveMode(), 0);
  }
}

// At a factor of 0.00001 the 40 pixels of width would shrink to 0.0004. The command does not check
// this; the refusal comes when the job runs, and it leaves the size and the undo state alone.
TEST_F(MainWindowTransformsTest, AnAffineScaleTooSmallReachesTheJobAndIsRefused) {
  floatSelection();
  RecordingMainWindow window(&model);
  activate(window);
  // 0.001 per cent.
  window.transform = [](uint32_t, Picture* p) {
    Choice choice;
    choice.job = std::make_unique<AffineJob>(p, 0.0, 0.00001, 0.00001, 0.0, 0.0);
    return choice;
  };
  EXPECT_TRUE(command(window, 7241));
  ASSERT_EQ(window.jobs.size(), 1u);
  // Has to exist before the jobs run, since it answers the message box that the refusal opens.
  MessageBoxResponder boxes(IMessageBox::ok);
  window.runJobs();
  ASSERT_EQ(boxes.count(), 1u);
  const std::string shown = boxes.seen()[0].text.c_str();
  EXPECT_TRUE(shown.find("1 to 32767 pixels") != std::string::npos ||
              shown.find("cannot be made this much smaller") != std::string::npos)
      << shown;
  EXPECT_EQ(picture.size(), ISize(40, 30));
  EXPECT_FALSE(picture.canUndo());
}

TEST_F(MainWindowTransformsTest, ThePerspectiveDialogsOkLeavesItsOriginInThePictureForTheNextRun) {
  floatSelection();
  RecordingMainWindow window(&model);
  activate(window);
  // The qualified name calls the base class's function and not the recording override, so the real
  // dialog opens.
  window.transform = [&](uint32_t frameId, Picture* p) { return window.MainWindow::askTransform(frameId, p); };
  FrameFinder frames;
  // The command returns only after the dialog is answered, so the clicks must be queued before it
  // is called. The inner runWhenIdle does the same for the origin dialog, which opens from a
  // button of the first.
  runWhenIdle([&] {
    auto* dialog = frames.find<ParsSelection2>(ParsSelection2::kFrameId);
    ASSERT_NE(dialog, nullptr);
    runWhenIdle([&] {
      auto* origin = frames.find<SetOrgPointDialog>(SetOrgPointDialog::kFrameId);
      ASSERT_NE(origin, nullptr);
      origin->radioButton(SetOrgPointDialog::kAbsoluteId).click();
      origin->pointXButton().spinTo(7);
      origin->pointYButton().spinTo(9);
      press(*origin, SetOrgPointDialog::kOkId);
    });
    press(*dialog, ParsSelection2::kOriginId);
    // Changes a value that is not part of the origin, so the second run can show that it was not
    // kept.
    dialog->scaleXButton().spinTo(150);
    press(*dialog, ParsSelection2::kOkId);
  });
  EXPECT_TRUE(command(window, 7723));
  ASSERT_EQ(window.jobs.size(), 1u);
  EXPECT_EQ(picture.perspectiveMode(), 10);
  EXPECT_EQ(picture.perspectivePoints()[0], IPoint(7, 9));

  // The next run starts from it; its Cancel leaves it.
  runWhenIdle([&] {
    auto* dialog = frames.find<ParsSelection2>(ParsSelection2::kFrameId);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->values().origin.mode, 10);
    EXPECT_EQ(dialog->values().origin.point, IPoint(7, 9));
    EXPECT_EQ(dialog->values().scaleX, 1.0) << "the other values start afresh";
    press(*dialog, ParsSelection2::kCancelId);
  });
  EXPECT_TRUE(command(window, 7723));
  // Still the job of the first run: Cancel added none.
  EXPECT_EQ(window.jobs.size(), 1u);
  window.runJobs();
  EXPECT_TRUE(picture.canUndo());
}
