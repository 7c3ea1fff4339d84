// The program's combo box and its click rule on the offscreen platform.
#include "panels/ComboBox.h"

#include <memory>

#include <gtest/gtest.h>

#include "PanelsFixture.h"
#include "app/AppModel.h"
#include "tests/app/ProgramFolder.h"

namespace {
class ComboBoxTest : public PanelsTest {
protected:
  void SetUp() override {
    PanelsTest::SetUp();
    model_ = std::make_unique<AppModel>();
    combo = std::make_unique<ComboBox>(60, owner->client() ? owner->client() : owner.get(), owner.get(),
                                       IRectangle(10, 100, 160, 250));
    combo->addAsLast("first");
    combo->addAsLast("second");
    combo->addAsLast("third");
  }
  void TearDown() override {
    if (combo) combo->hideList();
    combo.reset();
    model_.reset();
    PanelsTest::TearDown();
  }

  // A click on the entry at the top of the control.
  void clickEntry(IMouseClickEvent::MouseButton button = IMouseClickEvent::button1) {
    click(*combo, IPoint(20, 140), button);
    processEvents();
  }

  ProgramFolder folder_;
  std::unique_ptr<AppModel> model_;
  std::unique_ptr<ComboBox> combo;
};
}  // namespace

TEST_F(ComboBoxTest, TwoClicksOpenAndCloseTheList) {
  ASSERT_EQ(theAppModel->comboCheck(), 1);
  for (int round = 0; round < 2; ++round) {
    clickEntry();
    EXPECT_TRUE(combo->isListShowing()) << round;
    clickEntry();
    EXPECT_FALSE(combo->isListShowing()) << round;
  }
}

TEST_F(ComboBoxTest, AfterAChoiceClosedTheListTheNextClickOpensIt) {
  clickEntry();
  ASSERT_TRUE(combo->isListShowing());
  // Choosing an entry closes the list without a click on the control.
  combo->select(1);
  combo->hideList();
  processEvents();
  clickEntry();
  EXPECT_TRUE(combo->isListShowing());
  EXPECT_EQ(combo->selection(), 1);
  clickEntry();
  EXPECT_FALSE(combo->isListShowing());
}

TEST_F(ComboBoxTest, WithTheSwitchOffASecondClickDoesNotCloseTheList) {
  theAppModel->setComboCheck(0);
  clickEntry();
  // The framework's own combo box opens its list on a click and keeps it.
  EXPECT_TRUE(combo->isListShowing());
  clickEntry();
  EXPECT_TRUE(combo->isListShowing());
  // The switch is read at every click.
  theAppModel->setComboCheck(1);
  combo->hideList();
  clickEntry();
  EXPECT_TRUE(combo->isListShowing());
  clickEntry();
  EXPECT_FALSE(combo->isListShowing());
}

TEST_F(ComboBoxTest, OnlyAReleaseOfButtonOneOnTheControlCounts) {
  clickEntry(IMouseClickEvent::button2);
  EXPECT_FALSE(combo->isListShowing());
  // An open list stays open through clicks of button 2, and a click of
  // button 1 then closes it.
  clickEntry();
  ASSERT_TRUE(combo->isListShowing());
  clickEntry(IMouseClickEvent::button2);
  EXPECT_TRUE(combo->isListShowing());
  clickEntry();
  EXPECT_FALSE(combo->isListShowing());

  // The rule alone, without the control's own handling of the press.
  ComboBox other(61, owner.get(), owner.get(), IRectangle(200, 100, 350, 250));
  struct Case {
    IWindow* window;
    IMouseClickEvent::MouseButton button;
    IMouseClickEvent::MouseAction action;
    bool opens;
  };
  const Case cases[] = {
      {combo.get(), IMouseClickEvent::button1, IMouseClickEvent::down, false},
      {combo.get(), IMouseClickEvent::button1, IMouseClickEvent::click, false},
      {combo.get(), IMouseClickEvent::button1, IMouseClickEvent::doubleClick, false},
      {combo.get(), IMouseClickEvent::button2, IMouseClickEvent::up, false},
      {combo.get(), IMouseClickEvent::button3, IMouseClickEvent::up, false},
      {&other, IMouseClickEvent::button1, IMouseClickEvent::up, false},
      {nullptr, IMouseClickEvent::button1, IMouseClickEvent::up, false},
      {combo.get(), IMouseClickEvent::button1, IMouseClickEvent::up, true},
  };
  for (const Case& c : cases) {
    IMouseClickEvent event(c.window, IPoint(20, 140), {}, c.button, c.action);
    EXPECT_FALSE(combo->dispatch(event));
    processEvents();
    EXPECT_EQ(combo->isListShowing(), c.opens) << int(c.button) << " " << int(c.action) << " " << c.window;
  }
}
