// The text tool: the release's dialog, the lines of its edit control as
// coverage of the floating selection, compared by the covered rows, the
// line boxes and the relations between renderings rather than by glyph
// pixels (the glyphs are the platform's).
#include "tools/TextTool.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gfx/IFont.h"
#include "platform/print/PrinterDC.h"
#include "tests/tools/SelectionFixture.h"
#include "tools/TextInputDialog.h"

namespace {

constexpr const char* kFace = "DejaVu Sans";
using Answer = std::function<void(TextInputDialog&)>;

// Where a picture's mask is covered.
struct Covered {
  int32_t left = INT32_MAX, right = -1, bottom = INT32_MAX, top = -1;
  bool any() const { return right >= 0; }
};

Covered coveredIn(const Picture& p, int32_t fromRow = 0, int32_t toRow = INT32_MAX) {
  Covered c;
  const ISize size = p.size();
  for (int32_t y = std::max(fromRow, 0); y < std::min(toRow, size.height()); ++y)
    for (int32_t x = 0; x < size.width(); ++x)
      if (p.getMaskValue(IPoint(x, y)) > 0) {
        c.left = std::min(c.left, x);
        c.right = std::max(c.right, x);
        c.bottom = std::min(c.bottom, y);
        c.top = std::max(c.top, y);
      }
  return c;
}

std::vector<uint32_t> maskValues(const Picture& p) {
  std::vector<uint32_t> values;
  for (int32_t y = 0; y < p.size().height(); ++y)
    for (int32_t x = 0; x < p.size().width(); ++x) values.push_back(p.getMaskValue(IPoint(x, y)));
  return values;
}

IFont outlineFont(int32_t points) {
  IFont font(kFace, points);
  font.setOutline(true);
  return font;
}

class TextToolTest : public SelectionTest {
protected:
  void SetUp() override {
    SelectionTest::SetUp();
    setScreenResolutionForTesting(96);
  }
  void TearDown() override {
    setScreenResolutionForTesting(-1);
    SelectionTest::TearDown();
  }

  // A picture at `resolution` pixels an inch (by default the screen's).
  static std::unique_ptr<Picture> picture(const ISize& size, uint32_t resolution = 96, bool maskMode = false) {
    return std::make_unique<Picture>(size, resolution, kColorMode8, maskMode);
  }
  static std::unique_ptr<TextTool> tool(int32_t antiAlias) {
    auto t = std::make_unique<TextTool>();
    t->fontName = kFace;
    t->fontSize = 12;
    t->pressOption = antiAlias;
    return t;
  }
  // The tool's press and release at `pixel`, the dialog answered once it
  // shows (none for a release that opens no dialog); the release's result.
  static int32_t release(Picture& p, TextTool& t, const IPoint& pixel, const Answer& answer) {
    if (answer) runWhenIdle([&t, answer] { answer(*t.dialog()); });
    CurrentTool current(t);
    const FixedLocation l = at(pixel.x() + 0.5, pixel.y() + 0.5);
    p.toolButtonDown(l);
    return p.toolButtonUp(l);
  }
  // Types `text` (lines separated by "\n"), picks mode item `mode` and
  // presses OK.
  static Answer typed(const char* text, int32_t mode = 0) {
    return [text = std::string(text), mode](TextInputDialog& d) {
      d.editControl().setText(text.c_str());
      d.modeList().select(mode);
      d.okButton().click();
    };
  }
};

TEST_F(TextToolTest, CancelAnEmptyTextAndASubtractionFromNothingChangeNothing) {
  struct Case {
    const char* name;
    Answer answer;
    int32_t fontSize;  // the tool's afterwards
    bool maskMode = false;
  };
  const std::vector<Case> cases = {
      {"Cancel", [](TextInputDialog& d) {
         d.sizeField().setText("20");
         d.editControl().setText("Hi");
         d.cancelButton().click();
       }, 12},
      {"Escape", [](TextInputDialog& d) {
         d.editControl().setText("Hi");
         pressKeyInModalWindow(IKeyboardEvent::esc);
       }, 12},
      {"the close box", [](TextInputDialog& d) {
         d.editControl().setText("Hi");
         d.sendSystemCommand(SC_CLOSE);
       }, 12},
      {"OK without a text takes the size", [](TextInputDialog& d) {
         d.sizeField().setText("20");
         d.okButton().click();
       }, 20},
      {"subtracting from no selection", typed("Hi", 2), 12},
      {"selection-mask mode opens no dialog", nullptr, 12, true},
  };
  for (const Case& c : cases) {
    auto p = picture(ISize(60, 30), 96, c.maskMode);
    auto t = tool(1);
    EXPECT_EQ(release(*p, *t, IPoint(5, 10), c.answer), 0) << c.name;
    EXPECT_EQ(t->dialog(), nullptr) << c.name;
    EXPECT_FALSE(p->isSelectionFloating()) << c.name;
    EXPECT_FALSE(coveredIn(*p).any()) << c.name;
    EXPECT_EQ(t->fontSize, c.fontSize) << c.name;
  }
}

TEST_F(TextToolTest, LinesStandUnderEachOtherFromTheClickAndThoseBelowRowZeroAreLeftOut) {
  const IFont font = outlineFont(12);
  const int32_t f = font.maxCharHeight();
  ASSERT_GT(font.maxDescender(), 2);
  // The third line's box starts two rows below row 0: its letters would
  // reach into the picture.
  const IPoint click(5, 2 * f - 2);
  auto p = picture(ISize(60, 3 * f));
  auto t = tool(0);
  EXPECT_EQ(release(*p, *t, click, typed("HH\nHH\nHH")), 1);
  ASSERT_TRUE(p->isSelectionFloating());
  EXPECT_FALSE(coveredIn(*p, 0, f - 2).any()) << "the third line is left out";
  const Covered first = coveredIn(*p, 2 * f - 2, 3 * f - 2);
  const Covered second = coveredIn(*p, f - 2, 2 * f - 2);
  ASSERT_TRUE(first.any());
  // The H stands on the baseline, the font's descender above the box's
  // bottom; the box starts at the clicked column.
  EXPECT_EQ(first.bottom, click.y() + font.maxDescender());
  EXPECT_GE(first.left, click.x());
  EXPECT_LE(first.left, click.x() + 3);
  // The second line is the first one a line height lower.
  for (int32_t y = f - 2; y < 2 * f - 2; ++y)
    for (int32_t x = 0; x < 60; ++x)
      ASSERT_EQ(p->getMaskValue(IPoint(x, y)), p->getMaskValue(IPoint(x, y + f))) << x << "," << y;
  EXPECT_EQ(second.bottom, first.bottom - f);
  EXPECT_EQ(p->selection()->bounds(), IRectangle(first.left, second.bottom, first.right + 1, first.top + 1));
}

TEST_F(TextToolTest, PointsAndBoxWidthGoFromScreenPixelsToPicturePixels) {
  struct Case {
    uint32_t pictureResolution, screenResolution;
    int32_t fontSize, screenWidth;
    bool antiAliased;
    TextTool::Scale scale;
  };
  const Case cases[] = {
      {300, 96, 12, 470, false, {37, 1468}},   // 37.5 points and 1468.75 pixels, rounded down
      {300, 96, 12, 470, true, {111, 4404}},  // three times both
      {300, 0, 12, 470, false, {37, 1468}},    // a screen that tells nothing is read as 96
      {72, 96, 12, 470, false, {9, 352}},
      {96, 120, 10, 470, false, {8, 376}},
  };
  for (const Case& c : cases) {
    const TextTool::Scale s =
        TextTool::scaleFor(c.pictureResolution, c.screenResolution, c.fontSize, c.screenWidth, c.antiAliased);
    EXPECT_EQ(s.pointSize, c.scale.pointSize) << c.pictureResolution << " on " << c.screenResolution;
    EXPECT_EQ(s.boxWidth, c.scale.boxWidth) << c.pictureResolution << " on " << c.screenResolution;
  }
  // The screen's pixels an inch through its pixels a metre.
  for (const int32_t pixelsAnInch : {96, 120, 150, 0}) {
    setScreenResolutionForTesting(pixelsAnInch);
    EXPECT_EQ(TextTool::screenResolution(), uint32_t(pixelsAnInch));
  }
}

TEST_F(TextToolTest, At300PixelsAnInchSize12Takes37PointsAndTheControlA1468PixelBox) {
  const int32_t f = outlineFont(37).maxCharHeight();
  ASSERT_NE(f, outlineFont(36).maxCharHeight());
  ASSERT_NE(f, outlineFont(38).maxCharHeight());
  const IPoint click(10, 2 * f);
  auto p = picture(ISize(1600, 3 * f), 300);
  auto t = tool(0);
  // The first line ends where the user ended it, the second is wrapped by
  // the control and spread over the box, the third is the last.
  std::string text = "H\n";
  for (int32_t i = 0; i < 40; ++i) text += "HHH ";
  EXPECT_EQ(release(*p, *t, click, typed(text.c_str())), 1);
  const Covered first = coveredIn(*p, 2 * f, 3 * f);
  const Covered second = coveredIn(*p, f, 2 * f);
  ASSERT_TRUE(first.any());
  ASSERT_TRUE(second.any());
  EXPECT_EQ(first.bottom - second.bottom, f) << "the lines lie a 37-point line height apart";
  EXPECT_LT(second.right, click.x() + 1468);
  EXPECT_GT(second.right, click.x() + 1468 - 40) << "the wrapped line reaches the box's end";
  EXPECT_TRUE(coveredIn(*p, 0, f).any()) << "the last line";
}

TEST_F(TextToolTest, AScreenResolutionOfZeroIsReadAs96) {
  std::vector<std::vector<uint32_t>> masks;
  for (const int32_t screen : {96, 0, 192}) {
    setScreenResolutionForTesting(screen);
    auto p = picture(ISize(120, 60), 192);
    auto t = tool(1);
    EXPECT_EQ(release(*p, *t, IPoint(5, 20), typed("Hi")), 1) << screen;
    masks.push_back(maskValues(*p));
  }
  EXPECT_EQ(masks[1], masks[0]);
  EXPECT_NE(masks[2], masks[0]) << "the screen's resolution scales the text";
}

TEST_F(TextToolTest, SubtractingTakesTheTextsCoverageFromTheMaskDownToNothing) {
  for (const int32_t antiAlias : {1, 0}) {
    SCOPED_TRACE(antiAlias);
    auto added = picture(ISize(80, 40));
    auto t = tool(antiAlias);
    EXPECT_EQ(release(*added, *t, IPoint(3, 12), typed("Wave")), 1);
    auto cut = picture(ISize(80, 40));
    selectEverything(*cut, 100);
    EXPECT_EQ(release(*cut, *t, IPoint(3, 12), typed("Wave", 2)), 1);
    ASSERT_TRUE(cut->isSelectionFloating());
    std::set<uint32_t> coverages;
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 80; ++x) {
        const uint32_t c = added->getMaskValue(IPoint(x, y));
        coverages.insert(c);
        ASSERT_EQ(cut->getMaskValue(IPoint(x, y)), c >= 100 ? 0 : 100 - c) << x << "," << y;
      }
    if (antiAlias) {
      // 255 k / 9 of the nine sub-pixels, partial ones among them.
      for (const uint32_t c : coverages) EXPECT_EQ(c, 255 * ((c * 9 + 254) / 255) / 9) << c;
      EXPECT_GT(coverages.size(), 4u);
    } else {
      EXPECT_EQ(coverages, (std::set<uint32_t>{0, 255}));
    }
  }
}

TEST_F(TextToolTest, ModesReplaceOrAddToTheSelection) {
  struct Case {
    const char* name;
    const char* text;
    int32_t mode;
    bool oldKept;
    bool floating;
  };
  const Case cases[] = {
      {"new replaces", "Hi", 0, false, true},
      {"add keeps the old coverage", "Hi", 1, true, true},
      {"new without letters ends the selection", "   ", 0, false, false},
      {"add without letters keeps it", "   ", 1, true, true},
  };
  for (const Case& c : cases) {
    auto p = picture(ISize(80, 40));
    // The old selection: the two columns at the right.
    for (int32_t y = 0; y < 40; ++y) p->setMaskLine(78, 79, y, 255);
    p->setSelectionBounds(IPoint(78, 0), IPoint(80, 40));
    p->setSelectionFloating(true);
    auto t = tool(0);
    EXPECT_EQ(release(*p, *t, IPoint(3, 12), typed(c.text, c.mode)), 1) << c.name;
    EXPECT_EQ(p->getMaskValue(IPoint(79, 5)), c.oldKept ? 255u : 0u) << c.name;
    EXPECT_EQ(p->isSelectionFloating(), c.floating) << c.name;
    EXPECT_EQ(coveredIn(*p).left < 70, c.text[0] != ' ') << c.name << ": the letters";
  }
}

TEST_F(TextToolTest, ABoxPassingTheRightEdgeIsCutThere) {
  // A drag moves only what lies on the picture, so a selection reaching
  // beyond it would hold letters that never come in.
  for (const int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    auto p = picture(ISize(60, 30));
    auto t = tool(1);
    EXPECT_EQ(release(*p, *t, IPoint(40, 10), typed("HHHHHH", mode)), 1);
    EXPECT_EQ(p->selection()->size(), ISize(60, 30));
    EXPECT_EQ(p->selection()->bounds().maxX(), 60);
    EXPECT_EQ(coveredIn(*p).right, 59) << "the letters up to the edge";
  }
}

TEST_F(TextToolTest, OnlyLinesTheControlWrappedAreSpreadOverTheBox) {
  const IFont font = outlineFont(12);
  const int32_t box = 200;
  // One line drawn alone.
  auto drawn = [&](const char* line, bool last, int32_t width) {
    auto p = picture(ISize(240, 30));
    TextTool t;
    t.toSelectedArea(at(0.5, 5.5), *p, font, line, 0, last, width, TextInputDialog::kNewMode);
    return p;
  };
  auto rightOf = [&](const char* line, bool last, int32_t width) { return coveredIn(*drawn(line, last, width)).right; };
  const int32_t plain = rightOf("H H H", true, box);
  ASSERT_GT(plain, 0);
  // Five characters share the room left; four of them stand before the
  // last H.
  const int32_t room = box - font.textWidth("H H H");
  EXPECT_NEAR(rightOf("H H H", false, box), plain + 4 * room / 5, 1) << "wrapped";
  EXPECT_EQ(rightOf("H H H\r", false, box), plain) << "ended by the user";
  // Wider than the box: the font's own spacing, cut at the box.
  std::vector<std::string> cut = maskRows(*drawn("H H H", true, box));
  for (std::string& row : cut) std::fill(row.begin() + 20, row.end(), '.');
  EXPECT_EQ(maskRows(*drawn("H H H", false, 20)), cut);
}

TEST_F(TextToolTest, SettingsAreReadAtConstructionAndWrittenAtExit) {
  {
    TextTool t;
    EXPECT_EQ(t.pressOption, 1);
    EXPECT_EQ(t.fontName, "");
    EXPECT_EQ(t.fontSize, 12);
    IProfile settings = model().openSettings();
    EXPECT_TRUE(settings.containsKeyName("TextTool_FontName")) << "written at once";
    t.pressOption = 0;
    t.fontName = "Nimbus Sans";
    t.fontSize = 30;
  }
  {
    TextTool t;
    EXPECT_EQ(t.pressOption, 0);
    EXPECT_EQ(t.fontName, "Nimbus Sans");
    EXPECT_EQ(t.fontSize, 30);
  }
  // A stored size the field cannot show gives the default.
  for (const int32_t stored : {0, -4, 100}) {
    model().openSettings().addOrReplaceElementWithKey("TextTool_FontSize", stored);
    EXPECT_EQ(TextTool().fontSize, 12) << stored;
  }
}

TEST_F(TextToolTest, ThePanelsBoxSetsTheAntiAliasing) {
  TextTool t;
  t.pressOption = 1;
  t.openToolProp(nullptr, true);
  auto* panel = dynamic_cast<TextToolProp*>(t.prop);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->antiAliasBox.isSelected());
  EXPECT_EQ(panel->antiAliasBox.text(), "Anti-alias");
  panel->antiAliasBox.click();
  EXPECT_EQ(t.pressOption, 0);
  panel->antiAliasBox.click();
  EXPECT_EQ(t.pressOption, 1);
}

}  // namespace
