// The openers of the display-gamma, resolution, picture-information and
// import dialogs, each driving its real dialog: what reaches the
// application model and which jobs are started.
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "dialogs/GammaSetDialog.h"
#include "dialogs/ImportPictureDialog.h"
#include "dialogs/ImportSheetDialog.h"
#include "dialogs/OptionDialog.h"
#include "dialogs/PictureInfoDialog.h"
#include "dialogs/ResolutionChangeDialog.h"
#include "imagestore/Sheet.h"
#include "picture/Picture.h"
#include "picture/PictureNotifications.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IPushButton.h"
#include "tests/app/ProgramFolder.h"
#include "tests/app/RecordingMainWindow.h"
#include "tools/BrushContainer.h"

namespace {

// The frames that handlers were attached to while it lives, by id.
class DialogFinder {
public:
  // The trace hook takes a static function, so the finder publishes itself through current()
  // before the hook goes in. One finder may live at a time: a second would take over the events,
  // and whichever died first would end the trace for both.
  DialogFinder() {
    current() = this;
    setHandlerTraceForTesting(&note);
  }
  ~DialogFinder() {
    setHandlerTraceForTesting(nullptr);
    current() = nullptr;
  }
  DialogFinder(const DialogFinder&) = delete;
  DialogFinder& operator=(const DialogFinder&) = delete;

  // The live frame of `id` that a handler was attached to last, as T.
  template <class T>
  T* find(uint32_t id) const {
    // Newest first, because a test may open the same dialog several times. A frame with the right
    // id but another type is passed over and the search goes on.
    for (auto at = frames_.rbegin(); at != frames_.rend(); ++at)
      if ((*at)->id() == id)
        if (auto* frame = dynamic_cast<T*>(*at)) return frame;
    return nullptr;
  }

private:
  static DialogFinder*& current() {
    static DialogFinder* finder = nullptr;
    return finder;
  }
  static void note(HandlerTraceEvent event, const IHandler*, const IWindow* window) {
    // A null `frame` means the window is not a frame window. Such windows are not stored, and
    // erasing null removes nothing because the list holds no nulls.
    DialogFinder* f = current();
    if (!f || !window) return;
    auto* frame = dynamic_cast<IFrameWindow*>(const_cast<IWindow*>(window));
    if (event == HandlerTraceEvent::attached && frame) f->frames_.push_back(frame);
    if (event == HandlerTraceEvent::windowDestroyed) std::erase(f->frames_, frame);
  }
  // Not owned. A frame is entered once for each handler attached to it, so it can be here several
  // times; std::erase removes all its entries when it is destroyed.
  std::vector<IFrameWindow*> frames_;
};

// Counts a picture's refresh notices.
class RefreshCounter : public IObserver {
public:
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    if (event.is(NotifyRefresh)) ++count;
    return *this;
  }
  int count = 0;
};

// The cast is unchecked, so `button` must be the id of a push button that the dialog's client
// window has as a child.
void press(IFrameWindow& dialog, uint32_t button) {
  static_cast<IPushButton*>(dialog.client()->childWithId(button))->click();
}

class MainWindowPictureDialogsTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    window = std::make_unique<RecordingMainWindow>(&model);
    window->sizeTo(ISize(1000, 800));
  }
  void TearDown() override {
    // The window observes the pictures and shows them in frames, so it has to go before they are
    // deleted. For a test that has already destroyed it, this reset does nothing.
    window.reset();
    deleteOpenPictures(model);
    UiTest::TearDown();
  }

  // Hands the command to the window as a menu choice. True means it was handled, not that anything
  // happened: the commands that need a picture return true without one as well.
  bool command(uint32_t id) {
    ICommandEvent event(window.get(), id, false, ICommandEvent::menuSource);
    return window->handleCommandEvent(event);
  }
  // A new open picture of `sheets` sheets named "sheet 0" (the bottom) up,
  // active in a frame of its own.
  Picture* open(const char* name, uint32_t sheets = 1) {
    // Held by a plain pointer from here on; TearDown deletes whatever is still open in the model.
    auto* p = new Picture(ISize(30, 20), 120, kColorMode8, false);
    model.addPicture(p);
    window->handleNotificationsFor(*p);
    p->setName(name);
    while (p->sheetCount() < sheets) p->newSheet(p->currentSheet(), kRasterSheet);
    // Naming waits until all sheets exist, so the numbers follow the final stacking order wherever
    // newSheet put each one.
    for (uint32_t i = 0; i < p->sheetCount(); ++i)
      p->setSheetName(p->getSheetAtIndex(i), ("sheet " + std::to_string(i)).c_str());
    p->setModified(false);
    window->createImageFrame(p)->activate();
    return p;
  }
  // The dereference gives the job's dynamic type, and at() throws if no such job was recorded.
  std::type_index jobType(std::size_t at) const { return std::type_index(typeid(*window->jobs.at(at).job)); }
  // Runs `command` while `answer` works the dialog of `frameId`, which the
  // command must open.
  template <class Dialog, class Answer>
  void answering(uint32_t id, uint32_t frameId, Answer answer) {
    // A modal dialog keeps command() from returning, so the answer has to be queued beforehand.
    // The assertions inside the lambda leave just the lambda, and `opened` then stays false, which
    // makes the last check fail too.
    bool opened = false;
    runWhenIdle([&] {
      Dialog* dialog = finder.find<Dialog>(frameId);
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(dialog->isModal());
      opened = true;
      answer(*dialog);
    });
    EXPECT_TRUE(command(id));
    EXPECT_TRUE(opened);
  }

  // Order matters: the window keeps a pointer to the model, so the model is declared before it and
  // outlives it. The finder is in place before SetUp builds the window and is still there when
  // TearDown destroys it.
  ProgramFolder folder;
  AppModel model;
  DialogFinder finder;
  std::unique_ptr<RecordingMainWindow> window;
};

TEST_F(MainWindowPictureDialogsTest, TheDisplayGammaReachesTheModelAndEveryPictureAndIsWrittenAtExit) {
  ASSERT_EQ(model.gammaOffset(), -1);
  // Cancel, with no picture open: nothing changes.
  answering<GammaSetDialog>(7180, GammaSetDialog::kFrameId, [](GammaSetDialog& dialog) {
    // An offset of -1 means no position is stored yet; the arm then stands at 100, which belongs
    // to gamma 1.0.
    EXPECT_EQ(dialog.slider().armPixelOffset(), 100u);
    // Moved off its start so that a Cancel which still stored the position would show in the
    // checks below.
    dialog.slider().moveArmToPixel(30);
    press(dialog, GammaSetDialog::kCancelId);
  });
  EXPECT_EQ(model.displayGamma(), 1.0);
  EXPECT_EQ(model.gammaOffset(), -1);

  Picture* first = open("first");
  Picture* second = open("second");
  // Attached after both pictures are set up, so refreshes during opening are not counted. One
  // notice each is expected, also for the first picture, which is not the active one.
  RefreshCounter refreshed[2];
  refreshed[0].handleNotificationsFor(*first);
  refreshed[1].handleNotificationsFor(*second);
  answering<GammaSetDialog>(7180, GammaSetDialog::kFrameId, [](GammaSetDialog& dialog) {
    dialog.slider().moveArmToPixel(150);
    // The click toggles the box from on to off, hence the 0 expected for gammaEnable.
    dialog.enableBox().click();
    press(dialog, GammaSetDialog::kOkId);
  });
  EXPECT_EQ(model.displayGamma(), 1.5);
  EXPECT_EQ(model.gammaOffset(), 150);
  EXPECT_EQ(model.gammaEnable(), 0);
  // 128 / 255 is about 0.502, to the power 1.5 about 0.3556, times 255 about 90.69: cut off it is
  // 90, rounded it would be 91. The table follows the gamma although the enable box is off.
  EXPECT_EQ(model.displayLookupTable()[128], 90) << "trunc((128 / 255) ^ 1.5 x 255)";
  EXPECT_EQ(refreshed[0].count, 1);
  EXPECT_EQ(refreshed[1].count, 1);
  EXPECT_TRUE(window->jobs.empty());

  // The next opening starts from the stored position.
  answering<GammaSetDialog>(7180, GammaSetDialog::kFrameId, [](GammaSetDialog& dialog) {
    EXPECT_EQ(dialog.slider().armPixelOffset(), 150u);
    EXPECT_FALSE(dialog.enableBox().isSelected());
    press(dialog, GammaSetDialog::kCancelId);
  });
  // The counters die at the end of this body while the pictures live until TearDown, so they must
  // be detached here.
  refreshed[0].stopHandlingNotificationsFor(*first);
  refreshed[1].stopHandlingNotificationsFor(*second);

  // The settings are written as the window is destroyed, so it has to go before the profile is
  // read.
  window.reset();
  IProfile settings = model.openSettings();
  EXPECT_EQ(settings.elementWithKey("GammaValue"), BrushContainer::gammaBytes(1.5));
  EXPECT_EQ(settings.integerWithKey("GammaOffset"), 150);
  EXPECT_EQ(settings.integerWithKey("GammaEnable"), 0);
}

TEST_F(MainWindowPictureDialogsTest, TheTypedResolutionRunsAtOnce) {
  // Without a picture no dialog opens.
  EXPECT_TRUE(command(7242));
  EXPECT_EQ(finder.find<ResolutionChangeDialog>(ResolutionChangeDialog::kFrameId), nullptr);

  Picture* picture = open("picture");
  answering<ResolutionChangeDialog>(7242, ResolutionChangeDialog::kFrameId, [](ResolutionChangeDialog& dialog) {
    EXPECT_EQ(dialog.resolutionField().text(), "120");
    typeText(dialog.resolutionField(), "300");
    press(dialog, ResolutionChangeDialog::kOkId);
  });
  // The window under test records jobs instead of running them, so the resolution changes at
  // runJobs(). That call also empties the list, on which the later check for no jobs relies.
  ASSERT_EQ(window->jobs.size(), 1u);
  EXPECT_EQ(jobType(0), std::type_index(typeid(ResolutionJob)));
  EXPECT_FALSE(window->jobs[0].ownThread);
  window->runJobs();
  EXPECT_EQ(picture->resolution(), 300u);
  EXPECT_TRUE(picture->canUndo());

  answering<ResolutionChangeDialog>(7242, ResolutionChangeDialog::kFrameId, [](ResolutionChangeDialog& dialog) {
    // 72 is a different value from the current 300, so an ignored Cancel would show as a job.
    dialog.resolutionField().setText("72");
    press(dialog, ResolutionChangeDialog::kCancelId);
  });
  EXPECT_TRUE(window->jobs.empty());
  EXPECT_EQ(picture->resolution(), 300u);
}

TEST_F(MainWindowPictureDialogsTest, ThePictureInformationShowsTheActivePicture) {
  EXPECT_TRUE(command(7243));
  EXPECT_EQ(finder.find<PictureInfoDialog>(PictureInfoDialog::kFrameId), nullptr);
  open("first");
  // Three sheets against one, and another name, tell the active picture from the first one.
  open("second", 3);
  answering<PictureInfoDialog>(7243, PictureInfoDialog::kFrameId, [](PictureInfoDialog& dialog) {
    EXPECT_EQ(dialog.textOf(PictureInfoDialog::kNameId), "second");
    EXPECT_EQ(dialog.textOf(PictureInfoDialog::kPixelSizeId), "30 x 20");
    EXPECT_EQ(dialog.textOf(PictureInfoDialog::kSheetsId), "3");
    press(dialog, PictureInfoDialog::kOkId);
  });
  EXPECT_TRUE(window->jobs.empty());
}

TEST_F(MainWindowPictureDialogsTest, TheImportsRunTheirJobsAtOnceIntoTheActivePicture) {
  Picture* source = open("source", 3);
  Picture* target = open("target");
  answering<ImportPictureDialog>(7685, ImportPictureDialog::kFrameId, [](ImportPictureDialog& dialog) {
    dialog.pictureList().select(0);
    dialog.modeGroup().button(1).click();
    press(dialog, ImportPictureDialog::kOkId);
  });
  ASSERT_EQ(window->jobs.size(), 1u);
  EXPECT_EQ(jobType(0), std::type_index(typeid(ImportPictureJob)));
  EXPECT_FALSE(window->jobs[0].ownThread);
  window->runJobs();
  // The three source sheets arrive as a single new one: 1 + 1 = 2.
  EXPECT_EQ(target->sheetCount(), 2u);

  answering<ImportSheetDialog>(7686, ImportSheetDialog::kFrameId, [](ImportSheetDialog& dialog) {
    dialog.pictureList().select(0);
    // The list runs from the top sheet down, so entry 0 is "sheet 2" and entry 2 is "sheet 0";
    // "sheet 1" stays unchosen.
    dialog.sheetList().select(0);
    dialog.sheetList().select(2);
    press(dialog, ImportSheetDialog::kOkId);
  });
  ASSERT_EQ(window->jobs.size(), 1u);
  EXPECT_EQ(jobType(0), std::type_index(typeid(ImportSheetJob)));
  EXPECT_FALSE(window->jobs[0].ownThread);
  window->runJobs();
  // Two sheets before plus two chosen. It is an ASSERT because the lookups of index 3 and 2 below
  // depend on it.
  ASSERT_EQ(target->sheetCount(), 4u);
  // The first chosen, the top sheet, ends on top.
  IString top, below;
  target->getSheetAtIndex(3)->getName(top, false);
  target->getSheetAtIndex(2)->getName(below, false);
  EXPECT_EQ(top, "sheet 2");
  EXPECT_EQ(below, "sheet 0");
  EXPECT_EQ(source->sheetCount(), 3u);

  // Cancel, and OK with no picture chosen, import nothing.
  answering<ImportPictureDialog>(7685, ImportPictureDialog::kFrameId, [](ImportPictureDialog& dialog) {
    dialog.pictureList().select(0);
    press(dialog, ImportPictureDialog::kCancelId);
  });
  // The command goes to the dialog directly instead of through a click, so it arrives whatever
  // state the button is in.
  answering<ImportSheetDialog>(7686, ImportSheetDialog::kFrameId,
                               [](ImportSheetDialog& dialog) { dialog.sendCommand(ImportSheetDialog::kOkId); });
  EXPECT_TRUE(window->jobs.empty());
}

TEST_F(MainWindowPictureDialogsTest, ASourceClosedBehindTheImportDialogGetsNoJob) {
  open("target");
  // Kept because opening the source makes that one active, and the import has to go into the
  // target.
  ImageFrame* targetFrame = window->activeImageFrame();
  for (uint32_t id : {7685u, 7686u}) {
    SCOPED_TRACE(id);
    open("source", 2);
    ImageFrame* sourceFrame = window->activeImageFrame();
    targetFrame->activate();
    // Generic, so that one lambda works both dialogs. The source vanishes after it has been chosen
    // and before the dialog is confirmed.
    auto closeTheSource = [&](auto& dialog) {
      dialog.pictureList().select(uint32_t(dialog.pictureList().locateText("source")));
      // Just the sheet dialog has a sheet list; `if constexpr` drops the line for the other one,
      // which would not compile with it. The decay strips the reference from the type of `dialog`.
      if constexpr (std::is_same_v<std::decay_t<decltype(dialog)>, ImportSheetDialog>) dialog.sheetList().select(0);
      // The picture-closing command from behind the dialog, on the source.
      sourceFrame->activate();
      // The command closes the active picture, which is why the source frame is activated first.
      window->sendCommand(7182);
      press(dialog, 1);
    };
    if (id == 7685) answering<ImportPictureDialog>(id, ImportPictureDialog::kFrameId, closeTheSource);
    else answering<ImportSheetDialog>(id, ImportSheetDialog::kFrameId, closeTheSource);
    // The target alone is left, so the second round starts from the same state as the first.
    EXPECT_EQ(model.pictureCount(), 1u);
    EXPECT_TRUE(window->jobs.empty());
  }
}

}  // namespace

TEST_F(MainWindowPictureDialogsTest, TheOptionsTakeEffectAtOkInTheOpenDocumentWindow) {
  open("first");
  window->realOptionDialog = true;
  // These settings are static in ImageFrame and outlast the window. The test sets known values
  // here and puts the same ones back at its end, so that other tests do not inherit its choices.
  ImageFrame::setSmoothScroll(false);
  ImageFrame::setSnap(true, 5);
  answering<OptionDialog>(7181, OptionDialog::kFrameId, [](OptionDialog& dialog) {
    dialog.comboCheckBox().select(false);
    dialog.smoothScrollBox().select(true);
    dialog.snapAmount().spinTo(17);
    dialog.homeField().setText("");
    press(dialog, OptionDialog::kOkId);
  });
  EXPECT_EQ(window->optionDialogsRun, 1);
  EXPECT_EQ(model.comboCheck(), 0);
  // 2 is the line step with smooth scrolling on, so the box's choice has reached the frames.
  EXPECT_EQ(ImageFrame::linePixels(), 2u);
  EXPECT_EQ(ImageFrame::snapAmount(), 17u);
  answering<OptionDialog>(7181, OptionDialog::kFrameId, [](OptionDialog& dialog) {
    EXPECT_FALSE(dialog.comboCheckBox().isSelected());
    // Snapping was set on at the start and the first dialog changed just its amount, so this click
    // turns it off.
    dialog.snapBox().click();
    press(dialog, OptionDialog::kOkId);
  });
  EXPECT_FALSE(ImageFrame::snapOn());
  EXPECT_NE(window->activeImageFrame(), nullptr);
  ImageFrame::setSmoothScroll(false);
  ImageFrame::setSnap(true, 5);
}
