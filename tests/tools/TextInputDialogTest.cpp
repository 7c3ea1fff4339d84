// The text tool's dialog: its controls as the tool starts it, the face
// and size it keeps, the size field's filter, its layout and its ends.
#include "tools/TextInputDialog.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gfx/IFont.h"
#include "platform/ui/IFrameWindow.h"
#include "tests/tools/ToolFixture.h"
#include "tools/TextTool.h"

namespace {

// Builds real text dialogs over a visible owner window and checks what they show, how they react
// to input and what they return. The fixture supplies the owner and the tool, and each dialog
// takes its starting face and size from that tool when constructed. Most checks need only the
// constructed dialog. Layout and screenshot show it without blocking, while the test of its ends
// runs it modally, with the input queued beforehand.
class TextInputDialogTest : public ToolFixture {
protected:
  void SetUp() override {
    ToolFixture::SetUp();
    owner_ = std::make_unique<IFrameWindow>("Main", 1, nullptr);
    owner_->moveSizeTo(IRectangle(100, 80, 901, 681));
    owner_->show();
    tool_ = std::make_unique<TextTool>();
    tool_->fontName = "";
    tool_->fontSize = 12;
  }
  void TearDown() override {
    // The tool writes its settings when destroyed, so it has to go while the model and folder
    // released by the base class still exist.
    tool_.reset();
    owner_.reset();
    ToolFixture::TearDown();
  }

  std::unique_ptr<IFrameWindow> owner_;
  std::unique_ptr<TextTool> tool_;
};

TEST_F(TextInputDialogTest, StartsOnTheToolsFaceAndSizeAndTheNewMode) {
  const std::vector<IString> faces = IFont::families();
  // With a single face, the first and last would be the same, and a kept face could not be told
  // from the fallback.
  ASSERT_GE(faces.size(), 2u);
  struct Case {
    IString toolFace;
    IString chosen;
  };
  const Case cases[] = {{"", faces.front()}, {faces.back(), faces.back()}, {"No Such Face", faces.front()}};
  for (const Case& c : cases) {
    tool_->fontName = c.toolFace;
    // Constructed after the tool's face is set, because the dialog picks its selection at
    // construction.
    TextInputDialog dialog(owner_.get(), *tool_);
    EXPECT_EQ(dialog.text(), "Text Input");
    EXPECT_EQ(dialog.size(), ISize(500, 400));
    // The halves are integer divisions: 100 + 400 - 200 and 80 + 300 - 100 put the dialog at (300,
    // 280).
    EXPECT_EQ(dialog.position(), IPoint(100 + 801 / 2 - 200, 80 + 601 / 2 - 100));
    ASSERT_EQ(dialog.faceList().count(), faces.size());
    for (uint32_t i = 0; i < faces.size(); ++i) EXPECT_EQ(dialog.faceList().itemText(i), faces[i]);
    EXPECT_EQ(dialog.faceName(), c.chosen);
    EXPECT_EQ(dialog.faceList().itemText(uint32_t(dialog.faceList().selection())), c.chosen);
    EXPECT_EQ(dialog.sizeField().text(), "12");
    // Two digits make 99 the largest size the field can hold.
    EXPECT_EQ(dialog.sizeField().limit(), 2u);
    EXPECT_EQ(dialog.fontSize(), 12);
    EXPECT_EQ(dialog.editControl().font().name(), c.chosen);
    EXPECT_EQ(dialog.editControl().font().pointSize(), 12);
    EXPECT_EQ(dialog.editControl().rect(), IRectangle(10, 80, 480, 350));
    EXPECT_EQ(dialog.editControl().limit(), 65535u);
    ASSERT_EQ(dialog.modeList().count(), 3u);
    const char* modes[] = {"New selection", "Add to selection", "Subtract from selection"};
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(dialog.modeList().itemText(i), modes[i]);
      EXPECT_EQ(dialog.modeList().itemHandle(i), 6020u + i);
    }
    EXPECT_EQ(dialog.mode(), TextInputDialog::kNewMode);
  }
  // Without an owner the desktop is the reference.
  TextInputDialog alone(nullptr, *tool_);
  const ISize desktop = IWindow::desktopSize();
  EXPECT_EQ(alone.position(), IPoint(desktop.width() / 2 - 200, desktop.height() / 2 - 100));
}

TEST_F(TextInputDialogTest, TheEditControlShowsTheChosenFaceAndSize) {
  const std::vector<IString> faces = IFont::families();
  TextInputDialog dialog(owner_.get(), *tool_);
  dialog.faceList().select(1);
  EXPECT_EQ(dialog.faceName(), faces[1]);
  EXPECT_EQ(dialog.editControl().font().name(), faces[1]);
  dialog.modeList().select(2);
  EXPECT_EQ(dialog.mode(), TextInputDialog::kSubtractMode);
  struct Step {
    const char* typed;  // into an emptied field
    const char* shown;
    int32_t size;
  };
  // Digits only, two at most; a field without a size of at least 1 keeps
  // the size before it.
  const Step steps[] = {{"24", "24", 24}, {"a1b", "1", 1}, {"345", "34", 34}, {"0", "0", 34}, {"", "", 34},
                        {"00", "00", 34}, {"9", "9", 9}};
  // One dialog runs through all steps, so their order matters: "0", "" and "00" still expect the
  // 34 left by "345".
  for (const Step& s : steps) {
    // Emptied first so that old digits don't use up the two-character limit. Emptying must itself
    // leave the size alone, or the "0" step would not find 34.
    dialog.sizeField().setText("");
    typeText(dialog.sizeField(), s.typed);
    EXPECT_EQ(dialog.sizeField().text(), s.shown) << s.typed;
    EXPECT_EQ(dialog.fontSize(), s.size) << s.typed;
    EXPECT_EQ(dialog.editControl().font().pointSize(), s.size) << s.typed;
  }
  EXPECT_EQ(dialog.editControl().font().name(), faces[1]);
}

TEST_F(TextInputDialogTest, TheEditControlKeepsItsMarginsWhenTheFrameIsSized) {
  TextInputDialog dialog(owner_.get(), *tool_);
  dialog.show();
  dialog.sizeTo(ISize(640, 520));
  processEvents();
  // The frame grew from 500 x 400 by 140 and 120, and so does the control, from 470 x 270 to 610 x
  // 390.
  EXPECT_EQ(dialog.editControl().size(), ISize(610, 390));
  EXPECT_EQ(dialog.editControl().position(), IPoint(10, 80));
}

TEST_F(TextInputDialogTest, OkKeepsTheTextAndEveryOtherWayOutCancels) {
  struct Case {
    const char* name;
    // Runs inside the modal loop and has to end the dialog, otherwise showModally would not
    // return.
    std::function<void(TextInputDialog&)> end;
    uint32_t result;
    const char* kept;
  };
  const std::vector<Case> cases = {
      {"OK", [](TextInputDialog& d) { d.okButton().click(); }, 1, "Two\nlines"},
      {"Enter in the size field", [](TextInputDialog& d) {
         d.sizeField().setFocus();
         pressKeyInModalWindow(IKeyboardEvent::newLine);
       }, 1, "Two\nlines"},
      {"Cancel", [](TextInputDialog& d) { d.cancelButton().click(); }, 2, ""},
      {"Escape", [](TextInputDialog&) { pressKeyInModalWindow(IKeyboardEvent::esc); }, 2, ""},
      {"the close box", [](TextInputDialog& d) { d.sendSystemCommand(SC_CLOSE); }, 2, ""},
  };
  for (const Case& c : cases) {
    TextInputDialog dialog(owner_.get(), *tool_);
    // Queued before showModally because that call blocks until the dialog ends. The captured
    // references stay valid, as both objects outlive the call.
    runWhenIdle([&] {
      // Enter and Tab in the text are the text's: a new line, and the
      // focus onwards without a tab character.
      processEvents();  // the dialog's activation
      EXPECT_TRUE(dialog.editControl().hasFocus()) << "the text takes the keys";
      typeText(dialog.editControl(), "Two");
      pressKey(dialog.editControl(), IKeyboardEvent::newLine);
      typeText(dialog.editControl(), "lines");
      pressKey(dialog.editControl(), IKeyboardEvent::tab);
      EXPECT_FALSE(dialog.editControl().hasFocus());
      EXPECT_EQ(dialog.editControl().text(), "Two\nlines");
      // Comes after the text was checked, so an empty result in the cancelling cases is due to the
      // cancel and not to keys that never arrived.
      c.end(dialog);
    });
    EXPECT_EQ(dialog.showModally(), c.result) << c.name;
    EXPECT_EQ(dialog.typedText(), c.kept) << c.name;
  }
}

TEST_F(TextInputDialogTest, Screenshot) {
  tool_->fontName = "DejaVu Sans";
  tool_->fontSize = 20;
  TextInputDialog dialog(owner_.get(), *tool_);
  // The text contains no line break, so a second display line can only come from wrapping.
  dialog.editControl().setText("Velmora sets text as a selection: the letters select the sheet's pixels.");
  dialog.show();
  processEvents();
  grabToPng(dialog, "text-input-dialog");
  // Wrapped at the control's width: more display lines than the user ended.
  EXPECT_GT(dialog.editControl().numberOfLines(), 1u);
}

}  // namespace
