// The anchor property dialog on the offscreen platform: a new anchor's
// values, the own colour switched on and off, OK and Cancel, the spin
// buttons' ranges and the layout.
#include "paths/PathEpProp.h"

#include <gtest/gtest.h>

#include "tests/paths/PathPropFixture.h"

namespace {

// Opens the anchor dialog on one anchor of the fixture's square path, works its controls as a user
// would and compares the record it ends with to the one stored in the path. The dialog edits a
// copy, so a test that wants the result kept must write dialog->record() back itself. Most of the
// work happens inside run(), which performs the clicks while the dialog is modal and cancels it if
// they left it open.
class PathEpPropTest : public PathPropTest {
protected:
  std::unique_ptr<PathEpProp> open(int32_t anchor) {
    return std::make_unique<PathEpProp>(IWindow::desktopWindow(), owner.get(), path, anchor);
  }
  IColor swatchMiddle(PathEpProp& dialog) {
    // Pending paints have to be done first, or the grab would show the swatch as it was before the
    // last change.
    processEvents();
    const Screenshot shot = grab(dialog.swatch());
    return shot.at(shot.width() / 2, shot.height() / 2);
  }
};

TEST_F(PathEpPropTest, ANewAnchorOpensWithoutItsOwnColourAndOkRewritesItUnchanged) {
  AnchorRecord marked = path->anchorRecord(2);
  // Both flags are set so that the round trip through OK has something to lose: a dialog that
  // rebuilt the record from its controls alone could drop them.
  marked.selected = 1;
  marked.smooth = 1;
  path->setAnchorRecord(2, marked);
  const AnchorRecord before = path->anchorRecord(2);
  ASSERT_EQ(before.ownColor, 0);
  ASSERT_EQ(before.color, (PixelColor{0, 0, 0, 255}));
  auto dialog = open(2);
  dialog->show();
  EXPECT_FALSE(dialog->ownColorBox().isSelected());
  EXPECT_FALSE(dialog->colorButton().isEnabled());
  // The swatch shows the stored colour although the box for the own colour is off.
  EXPECT_EQ(swatchMiddle(*dialog), IColor(0, 0, 0));
  EXPECT_EQ(dialog->gradientWidth().value(), 50);
  EXPECT_EQ(dialog->pressure().value(), 255);
  grabToPng(*dialog, "path-ep-prop");
  EXPECT_EQ(run(*dialog, [&] { dialog->okButton().click(); }), 1u);
  EXPECT_EQ(dialog->record(), before);
  EXPECT_EQ(dialog->record().smooth, 1);
}

TEST_F(PathEpPropTest, TheOwnColourComesAndGoesWhileTheStoredColourStays) {
  const PixelColor chosen{10, 20, 30, 40};
  {
    auto dialog = open(1);
    EXPECT_EQ(run(*dialog,
                  [&] {
                    dialog->ownColorBox().click();
                    EXPECT_TRUE(dialog->colorButton().isEnabled());
                    answerPicker(chosen, [&] { dialog->colorButton().click(); });
                    EXPECT_EQ(offered, (PixelColor{0, 0, 0, 255}));
                    // The components come out in reverse order: the first one, 10, is shown as
                    // blue and the third, 30, as red. The fourth doesn't show.
                    EXPECT_EQ(swatchMiddle(*dialog), IColor(30, 20, 10));
                    dialog->pressure().spinTo(100);
                    dialog->okButton().click();
                  }),
              1u);
    EXPECT_EQ(dialog->record().ownColor, 1);
    EXPECT_EQ(dialog->record().color, chosen);
    EXPECT_EQ(dialog->record().pressure, 100u);
    EXPECT_EQ(path->anchorRecord(1).ownColor, 0) << "the dialog writes nothing into the path";
    // The test stores the result itself, so both dialogs below open with the own colour switched
    // on.
    path->setAnchorRecord(1, dialog->record());
  }
  // Cancel keeps everything, a colour the picker gave included.
  for (const bool ok : {false, true}) {
    // Cancel runs first, but either order works: no dialog writes into the path, so both start
    // from the same record.
    SCOPED_TRACE(ok);
    auto dialog = open(1);
    EXPECT_TRUE(dialog->ownColorBox().isSelected());
    EXPECT_TRUE(dialog->colorButton().isEnabled());
    run(*dialog, [&] {
      // The picker's new colour is accepted and then the box is switched off. On OK the record
      // drops that colour and keeps the stored one, with ownColor 0; on Cancel it is the stored
      // record throughout.
      answerPicker(PixelColor{1, 1, 1, 1}, [&] { dialog->colorButton().click(); });
      dialog->ownColorBox().click();
      EXPECT_FALSE(dialog->colorButton().isEnabled());
      (ok ? dialog->okButton() : dialog->cancelButton()).click();
    });
    const AnchorRecord record = dialog->record();
    EXPECT_EQ(record.ownColor, ok ? 0 : 1);
    EXPECT_EQ(record.color, chosen) << "a colour not in use stays as it was stored";
    EXPECT_EQ(record.pressure, 100u);
  }
}

TEST_F(PathEpPropTest, SpinButtonsHoldTheirValuesInTheirRanges) {
  struct Case {
    bool pressure;
    int32_t spun, held;
  };
  // The gradient width is held to 0 to 500 and the pressure to 0 to 255: 600 becomes 500 and 256
  // becomes 255, while values inside the range pass unchanged.
  for (const Case c : {Case{false, 600, 500}, Case{false, -3, 0}, Case{false, 321, 321}, Case{true, 256, 255},
                       Case{true, -1, 0}, Case{true, 17, 17}}) {
    SCOPED_TRACE(testing::Message() << c.pressure << " " << c.spun);
    auto dialog = open(0);
    INumericSpinButton& field = c.pressure ? dialog->pressure() : dialog->gradientWidth();
    field.spinTo(c.spun);
    EXPECT_EQ(run(*dialog, [&] { dialog->okButton().click(); }), 1u);
    EXPECT_EQ(c.pressure ? dialog->record().pressure : dialog->record().gradientWidth, uint32_t(c.held));
  }
}

TEST_F(PathEpPropTest, ResizingKeepsOkAndCancelCentredAndEveryHandlerDetachedAtTheEnd) {
  {
    // The block destroys the dialog before the recorder is asked, as the handlers are expected to
    // be gone only then.
    auto dialog = open(0);
    EXPECT_EQ(dialog->client().size(), ISize(400, 350));
    dialog->show();
    for (const ISize size : {ISize(400, 350), ISize(515, 271)}) {
      // The size is meant for the client area, so it is first converted to that of the frame
      // around it.
      dialog->sizeTo(dialog->frameRectFor(IRectangle(size)).size());
      processEvents();
      // Two buttons of 100 with a gap of 10 around the middle. At a width of 515 the middle is
      // 257, which puts OK at 152 and Cancel at 262.
      EXPECT_EQ(dialog->okButton().rect(), placedRect(size.width() / 2 - 105, 10, 100, 30));
      EXPECT_EQ(dialog->cancelButton().rect(), placedRect(size.width() / 2 + 5, 10, 100, 30));
      EXPECT_EQ(dialog->notebook().rect(), IRectangle(0, 50, size.width(), size.height()));
    }
  }
  EXPECT_TRUE(everyHandlerDetached(recorder));
}

}  // namespace
