// Menu bars, submenus, pop-up and system menus on the offscreen platform.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/IResourceLibrary.h"
#include "platform/testing/MenuTest.h"
#include "MenuOwner.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IMenuBar.h"
#include "platform/ui/IPopUpMenu.h"
#include "platform/ui/ISystemMenu.h"

namespace {
// Exercises menus through the same path a user takes: a frame with a canvas as its client carries
// a bar loaded from the program's resources, and a MenuOwner on the frame records what arrives.
// Tests change or choose items, then dispatch the posted messages before they compare the recorded
// commands. Pop-up menus are owned by the client or by a second frame, which shows how events
// travel from a window to its owner.
class MenuTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    frame = std::make_unique<IFrameWindow>("Menus", 1, nullptr);
    frame->moveSizeTo(IRectangle(100, 100, 400, 300));
    client = std::make_unique<ICanvas>(2, frame.get(), frame.get());
    frame->setClient(client.get());
    owner.handleEventsFor(frame.get());
    bar = std::make_unique<IMenuBar>(100, frame.get(), &program);
  }
  // The bar and the client refer to the frame, so they go first. Messages still posted are
  // dispatched while the owner exists, because members outlive TearDown.
  void TearDown() override {
    bar.reset();
    client.reset();
    frame.reset();
    dispatchPostedMessages();
    UiTest::TearDown();
  }

  IResourceLibrary program;
  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<ICanvas> client;
  std::unique_ptr<IMenuBar> bar;
  MenuOwner owner;
};

TEST_F(MenuTest, LoadsTheBarWithItsNestedSubmenus) {
  EXPECT_EQ(bar->menuId(), 100u);
  EXPECT_EQ(bar->itemIds(), (std::vector<uint32_t>{110, 120}));
  // The 0 entry keeps its place in the list, so positions here count it too.
  EXPECT_EQ(bar->itemIds(110), (std::vector<uint32_t>{111, 112, 0, 113}));
  EXPECT_EQ(bar->itemIds(113), (std::vector<uint32_t>{114, 115}));
  EXPECT_EQ(bar->itemText(113), IString("~Recent"));
  EXPECT_FALSE(bar->isItemEnabled(112));
  EXPECT_TRUE(bar->isItemEnabled(111));
  EXPECT_TRUE(bar->isItemChecked(115));
  EXPECT_FALSE(bar->isItemChecked(114));
  // The client sits below the bar.
  EXPECT_LT(client->size().height(), frame->size().height());
  // Loading replaces every item.
  bar->setMenu(200);
  EXPECT_EQ(bar->itemIds(), (std::vector<uint32_t>{201, 202}));
  EXPECT_FALSE(bar->containsItem(111));
  // An absent menu id throws, unlike an absent item id, which is ignored.
  EXPECT_THROW(bar->setMenu(999), IAccessError);
}

TEST_F(MenuTest, AHiddenBarGivesItsRowToTheClientAndKeepsItsItems) {
  // Measured while the bar shows, to compare with the height after hiding and again after showing.
  const ISize below = client->size();
  bar->disableItem(111);
  bar->hide();
  EXPECT_FALSE(bar->isShowing());
  // With the bar hidden the client fills the frame's whole client rectangle.
  EXPECT_EQ(client->size().height(), frame->clientRectFor(frame->rect()).height());
  EXPECT_GT(client->size().height(), below.height());
  bar->show();
  EXPECT_TRUE(bar->isShowing());
  EXPECT_EQ(client->size(), below);
  // The item was disabled before the bar was hidden, so hiding and showing must not reload the
  // items.
  EXPECT_FALSE(bar->isItemEnabled(111));
}

TEST_F(MenuTest, ChangesItemsById) {
  bar->disableItem(111).checkItem(114).uncheckItem(115).setText(121, "~Redo && more");
  EXPECT_FALSE(bar->isItemEnabled(111));
  EXPECT_TRUE(bar->isItemChecked(114));
  EXPECT_FALSE(bar->isItemChecked(115));
  EXPECT_EQ(bar->itemText(121), IString("~Redo && more"));
  bar->enableItem(111);
  EXPECT_TRUE(bar->isItemEnabled(111));

  // The last argument names the item whose submenu gets the new entry, so 116 lands after 115
  // inside 113.
  bar->addText(116, "~3 Three", 113).addText(122, "Again", 120);
  EXPECT_EQ(bar->itemIds(113), (std::vector<uint32_t>{114, 115, 116}));
  EXPECT_EQ(bar->itemText(116), IString("~3 Three"));
  // Only a submenu takes items; absent ids are ignored.
  bar->addText(130, "Nowhere", 111).addText(131, "Nowhere", 999).deleteItem(999).disableItem(999);
  EXPECT_FALSE(bar->containsItem(130));
  EXPECT_FALSE(bar->containsItem(131));
  EXPECT_FALSE(bar->isItemEnabled(999));

  // Deleting 113 takes its submenu along: 114 was never deleted by itself, yet it is gone
  // afterwards.
  bar->deleteItem(115).deleteItem(113);
  EXPECT_EQ(bar->itemIds(110), (std::vector<uint32_t>{111, 112, 0}));
  EXPECT_FALSE(bar->containsItem(114));
}

TEST_F(MenuTest, ReplacesASubmenu) {
  // The items of menu 200 take the place of those under 120, so 121 disappears while 120 itself
  // stays.
  bar->setSubmenu(120, 200);
  EXPECT_EQ(bar->itemIds(120), (std::vector<uint32_t>{201, 202}));
  EXPECT_FALSE(bar->containsItem(121));
  // On an item that already has a submenu this starts an empty one, dropping 201 and 202.
  bar->addSubmenu(120);
  EXPECT_TRUE(bar->itemIds(120).empty());
  bar->addText(125, "Fresh", 120);
  EXPECT_EQ(bar->itemIds(120), (std::vector<uint32_t>{125}));
  // An item without a submenu gets one.
  bar->setSubmenu(111, 200);
  EXPECT_EQ(bar->itemIds(111), (std::vector<uint32_t>{201, 202}));
}

TEST_F(MenuTest, MenuShowingComesBeforeTheSubmenuShows) {
  // Starts as true so that the later check fails if the callback never runs.
  bool wasShowing = true;
  owner.onShowing = [&](ISubmenu& submenu) {
    wasShowing = isSubmenuShowing(*bar, submenu.id());
    // Changing the submenu from inside the callback is allowed, and the bar reports the new state
    // afterwards.
    submenu.disableItem(121);
  };
  openSubmenu(*bar, 120);
  EXPECT_EQ(owner.shown, std::vector<uint32_t>{120});
  EXPECT_FALSE(wasShowing);
  EXPECT_TRUE(isSubmenuShowing(*bar, 120));
  EXPECT_FALSE(bar->isItemEnabled(121));
}

TEST_F(MenuTest, ItemsReachTheOwnersCommandHandlerWithTheMenuSource) {
  // Of the three choices, 112 was loaded disabled and yields no command, so 111 and 115 are the
  // two that arrive, in the order chosen.
  chooseMenuItem(*bar, 111);
  chooseMenuItem(*bar, 112);  // disabled
  chooseMenuItem(*bar, 115);
  dispatchPostedMessages();
  EXPECT_EQ(owner.commands, (std::vector<MenuOwner::Command>{{111, false, ICommandEvent::menuSource},
                                                        {115, false, ICommandEvent::menuSource}}));
  // The check is the program's to change.
  EXPECT_TRUE(bar->isItemChecked(115));
}

TEST_F(MenuTest, APopUpMenuShowsAtALowerLeftPointAndCascadesToItsDefault) {
  IPopUpMenu popUp(300, client.get(), nullptr, &program);
  // Makes 304 the default of submenu 302, so choosing 302 itself later sends command 304.
  popUp.setConditionalCascade(302, 304);
  EXPECT_EQ(popUp.conditionalCascadeDefault(302), 304u);
  EXPECT_TRUE(isDefaultItem(popUp, 304));
  MenuOwner clientOwner;
  // The pop-up belongs to the client, so a handler there sees its events before the frame's owner
  // would.
  clientOwner.handleEventsFor(client.get());
  popUp.show(IPoint(20, 150));
  processEvents();
  EXPECT_TRUE(popUp.isShowing());
  EXPECT_EQ(clientOwner.shown, std::vector<uint32_t>{300});
  // Coordinates grow upwards from the lower left, so the menu hangs down from the point with its
  // top left corner on it.
  EXPECT_EQ(popUpTopLeft(popUp), IWindow::mapPoint(IPoint(20, 150), client.get(), nullptr));
  grabWithPopUpToPng(*frame, popUp, "menu-bar-and-pop-up");
  popUp.hide();
  popUp.showBelow(*client);
  // The client's (0, 0) is its lower left corner, which puts the menu directly under the window.
  EXPECT_EQ(popUpTopLeft(popUp), IWindow::mapPoint(IPoint(0, 0), client.get(), nullptr));
  chooseMenuItem(popUp, 302);
  dispatchPostedMessages();
  EXPECT_EQ(clientOwner.commands, (std::vector<MenuOwner::Command>{{304, false, ICommandEvent::menuSource}}));
}

TEST_F(MenuTest, AnAutoDeletedPopUpMenuGoesAfterItCloses) {
  auto* popUp = new IPopUpMenu(300, client.get(), nullptr, &program);
  // From here the menu deletes itself once it closes, so the test has no delete and must not use
  // the pointer after an item is chosen.
  popUp->setAutoDeleteObject();
  popUp->show(IPoint(5, 5));
  processEvents();
  chooseMenuItem(*popUp, 301);
  processEvents();
  dispatchPostedMessages();
  // ASan reports the leak when it stays.
  ASSERT_EQ(owner.commands.size(), 1u);
  // The client has no handler in this test, so the command passes on to the frame, where the owner
  // records it.
  EXPECT_EQ(owner.commands[0].id, 301u);
}

TEST_F(MenuTest, AnOpenPopUpMenuClosesWhenItsOwnerGoes) {
  auto gone = std::make_unique<IFrameWindow>("Owner", 3, nullptr);
  // A local object without auto delete: losing its owner closes it, but it stays valid and can
  // still be called.
  IPopUpMenu kept(300, gone.get(), nullptr, &program);
  kept.show(IPoint(5, 5));
  processEvents();
  // Without this, the check after the reset would also pass for a menu that never opened.
  ASSERT_TRUE(kept.isShowing());
  gone.reset();
  EXPECT_FALSE(kept.isShowing());
  // An item chosen on the way goes nowhere.
  chooseMenuItem(kept, 301);
  dispatchPostedMessages();
  // One that deletes itself goes as it closes (ASan sees a leak or a use of
  // the owner after it went).
  gone = std::make_unique<IFrameWindow>("Owner", 3, nullptr);
  auto* autoDeleted = new IPopUpMenu(300, gone.get(), nullptr, &program);
  autoDeleted->setAutoDeleteObject();
  autoDeleted->show(IPoint(5, 5));
  processEvents();
  // Closing the menu also deletes it, so the pointer is dead from here on.
  gone.reset();
  processEvents();
}

TEST_F(MenuTest, APopUpRequestReachesTheWindowAndThenItsOwner) {
  // The request is made on the client, which has no handler, and so goes on to the frame. The
  // position is converted on the way: the owner reads (40, 50) in the frame's coordinates, not the
  // client's.
  requestPopUpMenu(*client, IPoint(40, 50));
  ASSERT_EQ(owner.requests.size(), 1u);
  EXPECT_EQ(owner.requests[0], IWindow::mapPoint(IPoint(40, 50), client.get(), frame.get()));
}

TEST_F(MenuTest, TheSystemMenuPostsSystemCommands) {
  ISystemMenu system(frame.get());
  EXPECT_EQ(system.itemIds(), (std::vector<uint32_t>{SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE,
                                                     SC_HIDE, 0, SC_CLOSE}));
  // The system menu takes the same edits as a bar. 7817 is added here as the program's own item,
  // next to the predefined SC_ ids.
  system.deleteItem(SC_HIDE).addText(7817, "Keep on ~top").setText(SC_CLOSE, "Close it");
  chooseMenuItem(system, SC_MAXIMIZE);
  chooseMenuItem(system, 7817);
  dispatchPostedMessages();
  // SC_MAXIMIZE arrives as a system command, but the added 7817 arrives as an ordinary one
  // although it was chosen from the same menu.
  EXPECT_EQ(owner.commands, (std::vector<MenuOwner::Command>{{SC_MAXIMIZE, true, ICommandEvent::menuSource},
                                                        {7817, false, ICommandEvent::menuSource}}));
}

TEST_F(MenuTest, AChangeFromAJobThreadLandsOnTheMainThread) {
  // Builds with thread checks abort when a menu is touched off the GUI thread.
  std::thread job([&] {
    bar->disableItem(121).addText(126, "From a job", 120);
    bar->setMenu(200);
    // Without a submenu id the item goes on the bar itself.
    bar->addText(203, "Gamma");
  });
  // Serving has to come before the join, so that the main thread can carry out the changes while
  // the job makes them. Item 203 is the last change, so its presence ends the wait.
  serveUntil([&] { return bar->containsItem(203); });
  job.join();
  // The reload removed 121 and the freshly added 126, and 203 followed it. Another order of the
  // three changes would give another list.
  EXPECT_EQ(bar->itemIds(), (std::vector<uint32_t>{201, 202, 203}));
}
}  // namespace
