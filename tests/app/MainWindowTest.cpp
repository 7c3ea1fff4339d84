#include "app/MainWindow.h"

#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/DocumentFrame.h"
#include "panels/SheetSel.h"
#include "picture/Picture.h"
#include "picture/PictureNotifications.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IApplication.h"
#include "platform/ui/IHelpHandler.h"
#include "tests/app/PaneDoubles.h"
#include "tests/app/ProgramFolder.h"

namespace {

// A message no window knows; the loop's hook ends the loop on it.
constexpr uint32_t kEndOfTest = 0x3F00;

class TickCounter : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.kind() != IEvent::timer) return false;
    ticks.push_back(static_cast<ITimerEvent&>(event).timerId());
    return true;
  }
  std::vector<uint32_t> ticks;
};

class FakeFrame : public DocumentFrame {
public:
  explicit FakeFrame(uint32_t id) : image_(id, IWindow::objectWindow(), nullptr) { counter.handleEventsFor(&image_); }
  ~FakeFrame() override { counter.stopHandlingEventsFor(&image_); }
  bool isActiveFrame() const override { return active; }
  IWindow* imageWindow() const override { return const_cast<ICanvas*>(&image_); }
  bool active = false;
  TickCounter counter;

private:
  ICanvas image_;
};

class MainWindowTest : public UiTest {
protected:
  ProgramFolder folder;
  AppModel model;

  // Posts `messages` to the main frame, then runs the loop until they are
  // all taken.
  void runLoop(MainWindow& window, const std::vector<QMSG>& messages, MainWindow::MessageHook hook = {}) {
    const HWND frame = window.handle().asUnsigned();
    for (const QMSG& message : messages) WinPostMsg(frame, message.msg, message.mp1, message.mp2);
    WinPostMsg(frame, kEndOfTest, 0, 0);
    window.setMessageHook([hook](const QMSG& message) {
      if (message.msg == kEndOfTest) {
        IApplication::quit(0);
        return true;
      }
      return hook && hook(message);
    });
    window.messageLoop();
    IApplication::clearQuitForTesting();
  }
};

TEST_F(MainWindowTest, BuiltAsTheMainFrameAndInstalledUntilDestroyed) {
  EXPECT_EQ(mainWindowInterface()->messageBoxOwner(), nullptr);
  {
    MainWindow window(&model);
    EXPECT_EQ(theMainWindow, &window);
    EXPECT_EQ(mainWindowInterface()->messageBoxOwner(), &window);
    EXPECT_EQ(window.menuBar().menuId(), MainWindow::kMenuBarId);
    EXPECT_EQ(window.client(), &window.clientCanvas());
    EXPECT_EQ(window.clientCanvas().id(), MainWindow::kClientId);
    EXPECT_EQ(window.workArea().id(), MainWindow::kWorkAreaId);
    ASSERT_NE(window.infoArea(), nullptr);
    EXPECT_EQ(window.infoArea()->backgroundColor(), IColor(204, 204, 204));
    EXPECT_EQ(window.infoArea()->missingText(), model.loadString(MainWindow::kMissingTextString));
    window.sizeTo(ISize(900, 700));
    window.show();
    processEvents();
    // The side window takes 360 pixels at the right, the bar included.
    const ISize client = window.clientCanvas().size();
    EXPECT_EQ(window.workArea().size(), ISize(client.width() - MainWindow::kSideWindowWidth, client.height()));
    grabToPng(window, "MainWindowEmpty");
    // Closing hides the frame and ends the loop with 0.
    window.sendSystemCommand(SC_CLOSE);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(IApplication::isQuitRequested());
    EXPECT_EQ(IApplication::exitCode(), 0);
    IApplication::clearQuitForTesting();
  }
  EXPECT_EQ(theMainWindow, nullptr);
  EXPECT_EQ(mainWindowInterface()->messageBoxOwner(), nullptr);
}

TEST_F(MainWindowTest, TicksGoToTheImageWindowOfTheActiveFrameOnly) {
  MainWindow window(&model);
  window.startTimer();
  ASSERT_NE(window.timerId(), 0u);
  const QMSG tick{0, WM_TIMER, window.timerId(), 0};
  // The window deletes the frames still in its list.
  auto* first = new FakeFrame(1);
  auto* second = new FakeFrame(2);
  window.addFrame(first);
  window.addFrame(second);
  // Without an active frame the ticks reach no window.
  runLoop(window, {tick, tick});
  EXPECT_TRUE(first->counter.ticks.empty());
  EXPECT_TRUE(second->counter.ticks.empty());
  second->active = true;
  runLoop(window, {tick, tick});
  EXPECT_TRUE(first->counter.ticks.empty());
  // The running timer may add ticks of its own.
  EXPECT_GE(second->counter.ticks.size(), 2u);
  for (uint32_t id : second->counter.ticks) EXPECT_EQ(id, window.timerId());
  window.stopTimer();
}

TEST_F(MainWindowTest, TheHookConsumesAndOtherTimersAreDispatchedUnchanged) {
  constexpr uint32_t kConsumed = 0x3F01;
  constexpr uint32_t kOtherTimer = 7;
  MainWindow window(&model);
  TickCounter frameTicks;
  frameTicks.handleEventsFor(&window);
  std::vector<uint32_t> hooked;
  runLoop(window, {{0, kConsumed, 0, 0}, {0, WM_TIMER, kOtherTimer, 0}}, [&](const QMSG& message) {
    hooked.push_back(message.msg);
    return message.msg == kConsumed;
  });
  EXPECT_EQ(hooked, (std::vector<uint32_t>{kConsumed, WM_TIMER}));
  EXPECT_EQ(frameTicks.ticks, std::vector<uint32_t>{kOtherTimer});
  frameTicks.stopHandlingEventsFor(&window);
}

// The panes in their places, the side window kept through a close, and
// the order in which the destructor takes the panes apart: the handlers are
// detached before the first pane goes.
TEST_F(MainWindowTest, PanesAreBuiltInTheirPlacesAndDestroyedInOrder) {
  PanesDouble panes;
  bool helpAnsweredWhilePanesGo = false;
  {
    MainWindow window(&model, panes);
    ASSERT_NE(panes.split, nullptr);
    ASSERT_NE(panes.side, nullptr);
    IWindow& split = panes.split->window();
    EXPECT_EQ(split.id(), MainWindow::kSplitWindowId);
    EXPECT_EQ(split.parent(), &window.clientCanvas());
    EXPECT_EQ(window.workArea().parent(), &split);
    EXPECT_EQ(panes.side->window().id(), MainWindow::kSideWindowId);
    EXPECT_EQ(panes.side->window().parent(), &split);
    IViewPort& port = window.printPreviewViewPort();
    EXPECT_EQ(port.id(), MainWindow::kViewPortId);
    EXPECT_EQ(port.parent(), IWindow::objectWindow());
    EXPECT_EQ(port.owner(), IWindow::objectWindow());
    EXPECT_EQ(port.size(), split.size());
    ASSERT_NE(port.viewWindow(), nullptr);
    EXPECT_EQ(port.viewWindow()->id(), MainWindow::kPrintPreviewId);
    ASSERT_NE(window.childWithId(MainWindow::kPrintPreviewToolBarId), nullptr);
    EXPECT_EQ(panes.brushSet, &model.brushContainer());
    EXPECT_EQ(panes.journal, (Journal{"make split window", "make side window", "make print preview",
                                      "make print preview tool bar", "make layer list", "make palette",
                                      "make brush window", "row layer list shown", "row palette shown",
                                      "row brush window shown", "make tool bar"}));

    // Closing leaves the side window to the object window.
    window.close();
    IApplication::clearQuitForTesting();
    EXPECT_EQ(panes.side->window().parent(), IWindow::objectWindow());
    EXPECT_EQ(panes.side->window().owner(), IWindow::objectWindow());
    panes.journal.clear();
    panes.whenBrushWindowGoes = [&] {
      IEvent query(IEvent::userMessage, &window);
      query.setMessage(HM_QUERY_KEYS_HELP, 0, 0);
      helpAnsweredWhilePanesGo = window.dispatch(query);
    };
  }
  EXPECT_FALSE(helpAnsweredWhilePanesGo);
  EXPECT_EQ(panes.journal, (Journal{"destroy brush window", "destroy layer list", "destroy palette",
                                    "destroy tool bar", "destroy print preview tool bar", "destroy print preview",
                                    "destroy side window", "destroy split window"}));
}

// A quit with pictures open: they outlive the window, so neither the window
// nor its layer list may still observe them once the first pane goes.
TEST_F(MainWindowTest, PicturesStillOpenAreLeftBeforeThePanesGo) {
  PanesDouble panes;
  Picture* picture = model.addPicture(new Picture(ISize(8, 8), 72, kColorMode8, false));
  ASSERT_NE(picture, nullptr);
  std::size_t observersWhilePanesGo = 99;
  {
    MainWindow window(&model, panes);
    window.handleNotificationsFor(*picture);
    panes.layerList->handleNotificationsFor(*picture);
    panes.layerList->shown.push_back(picture);
    ASSERT_EQ(picture->observerCount(), 2u);
    panes.whenBrushWindowGoes = [&] { observersWhilePanesGo = picture->observerCount(); };
  }
  EXPECT_EQ(observersWhilePanesGo, 0u);
}

// The program's layer list follows the active picture: it shows the rows
// of the picture switched to and observes that one alone, and it lets go
// of a shown picture that is deleted.
TEST_F(MainWindowTest, TheLayerListFollowsThePictureSwitchedTo) {
  class LayerListPanes : public PanesDouble {
  public:
    std::unique_ptr<SheetSelPane> makeSheetSel(IWindow* parent, IWindow* owner, int32_t height) override {
      auto pane = programPanes().makeSheetSel(parent, owner, height);
      made = dynamic_cast<SheetSel*>(pane.get());
      return pane;
    }
    SheetSel* made = nullptr;
  } panes;
  Picture* first = model.addPicture(new Picture(ISize(8, 8), 72, kColorMode8, false));
  Picture* second = model.addPicture(new Picture(ISize(8, 8), 72, kColorMode8, false));
  ASSERT_TRUE(first && second);
  second->newSheet(nullptr, kRasterSheet, 1);
  second->newSheet(nullptr, kRasterSheet, 1);
  MainWindow window(&model, panes);
  ASSERT_NE(panes.made, nullptr);
  window.handleNotificationsFor(*first);
  window.handleNotificationsFor(*second);

  window.switchPicture(first);
  EXPECT_EQ(panes.made->shownPicture(), first);
  EXPECT_EQ(panes.made->rowCanvas().minimumSize().height(), SheetSel::kRowHeight);
  window.switchPicture(second);
  EXPECT_EQ(panes.made->shownPicture(), second);
  EXPECT_EQ(panes.made->rowCanvas().minimumSize().height(), 3 * SheetSel::kRowHeight);
  EXPECT_EQ(first->observerCount(), 1u) << "the main window alone";
  EXPECT_EQ(second->observerCount(), 2u);
  first->newSheet(nullptr, kRasterSheet, 1);
  first->notify(NotifySetupSheet);
  EXPECT_EQ(panes.made->sheetCount(), 3u);

  model.removePicture(second);
  delete second;
  EXPECT_EQ(panes.made->shownPicture(), nullptr);
  window.switchPicture(first);
  EXPECT_EQ(panes.made->sheetCount(), 2u);
  window.switchPicture(nullptr);
  EXPECT_EQ(panes.made->shownPicture(), nullptr);
  EXPECT_EQ(first->observerCount(), 1u);
}

TEST_F(MainWindowTest, HandlersAreAttachedInTheirOrder) {
  MainWindow window(&model);
  std::vector<uint32_t> windows;
  for (const MainWindow::HandlerAttachment& attachment : window.handlerAttachments())
    windows.push_back(attachment.window->id());
  // User events, application end, menus, the scanner's events, help,
  // frame moves, size changes (client, work area, frame), commands,
  // capture clicks.
  EXPECT_EQ(windows, (std::vector<uint32_t>{MainWindow::kFrameId, MainWindow::kFrameId, MainWindow::kFrameId,
                                            MainWindow::kSplitWindowId, MainWindow::kFrameId, MainWindow::kFrameId,
                                            MainWindow::kClientId, MainWindow::kWorkAreaId, MainWindow::kFrameId,
                                            MainWindow::kFrameId, MainWindow::kClientId}));
  const auto& attached = window.handlerAttachments();
  EXPECT_EQ(attached[2].handler, &window.menuHandler());
  EXPECT_NE(dynamic_cast<TwainHandler*>(attached[3].handler), nullptr);
  EXPECT_EQ(attached[3].window, window.scannerEventWindow());
  EXPECT_EQ(attached[6].handler, attached[7].handler);
  EXPECT_EQ(attached[7].handler, attached[8].handler);
  EXPECT_EQ(attached.back().handler, &window.captureClickHandler());
  EXPECT_FALSE(window.captureClickHandler().isEnabled());
}

// The side window's height is the client's: the layer list always, the
// brush window from 500 pixels, the palette from 720.
TEST_F(MainWindowTest, TheSidePanesShowByTheClientHeight) {
  struct Case {
    int32_t clientHeight;
    int32_t brushWindow, palette;
    int32_t layerListHeight;
  };
  const Case cases[] = {{719, 1, 0, 219}, {720, 1, 1, 220}, {500, 1, 0, 0}, {499, 0, 0, 0}};
  int32_t decoration = 0;
  {
    MainWindow probe(&model);
    decoration = probe.size().height() - probe.clientRectFor(probe.rect()).height();
  }
  for (const Case& c : cases) {
    // Each window starts from the desktop, not from where the last one was.
    IProfile settings = folder.settings();
    for (const char* key : MainWindow::kMainWindowKeys)
      if (settings.containsKeyName(key)) settings.deleteElementWithKey(key);
    PanesDouble panes;
    panes.desktop = ISize(1280, c.clientHeight + decoration + 32);
    MainWindow window(&model, panes);
    EXPECT_EQ(panes.side->height, c.clientHeight);
    EXPECT_EQ(panes.side->flags, (SideWindowPane::PaneFlags{c.brushWindow, c.palette, 1})) << c.clientHeight;
    EXPECT_EQ(panes.layerList->height, c.layerListHeight) << c.clientHeight;
    // The split position is set before the tool bar takes its place left
    // of the client, with its separator line.
    const int32_t toolBarWidth = panes.toolBar->window().size().width() + 1;
    EXPECT_EQ(panes.split->splitPosition, window.clientRectFor(window.rect()).width() + toolBarWidth - 360)
        << c.clientHeight;
  }
}

TEST_F(MainWindowTest, MinimiseAndRestoreGiveTheSideWindowItsPanesBack) {
  PanesDouble panes;
  MainWindow window(&model, panes);
  window.show();
  const SideWindowPane::PaneFlags before = panes.side->flags;
  window.sendSystemCommand(SC_MINIMIZE);
  processEvents();
  // The side window hides its panes while the frame is small.
  panes.side->flags = {0, 0, 0};
  window.sendSystemCommand(SC_RESTORE);
  processEvents();
  EXPECT_EQ(panes.side->flags, before);
  // A second restore has nothing remembered.
  panes.side->flags = {0, 1, 0};
  window.restore();
  EXPECT_EQ(panes.side->flags, (SideWindowPane::PaneFlags{0, 1, 0}));
}

TEST_F(MainWindowTest, TheFrameAnswersKeysHelpAndTheHelpWindowShowsNothing) {
  MainWindow window(&model);
  EXPECT_EQ(window.helpWindow().title(), "Velmora Help");
  EXPECT_EQ(window.helpWindow().libraries(), std::vector<IString>{model.languageDirectory() + "Velmora.hlp"});
  IEvent query(IEvent::userMessage, &window);
  query.setMessage(HM_QUERY_KEYS_HELP, 0, 0);
  EXPECT_TRUE(window.dispatch(query));
  EXPECT_EQ(query.result(), 10000u);
  for (uint32_t notice : {HM_HELPSUBITEM_NOT_FOUND, HM_EXT_HELP_UNDEFINED}) {
    IEvent event(IEvent::userMessage, &window);
    event.setMessage(notice, 7169, 0);
    EXPECT_FALSE(window.dispatch(event)) << notice;
  }
  EXPECT_FALSE(window.helpWindow().showKeysHelp());
  EXPECT_FALSE(window.helpWindow().showHelpFor(7169));
}

}  // namespace
