// Each filter's dialog from its own module, and its texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FilterDialogTest.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/ISettingButton.h"
#include "platform/ui/WinDialog.h"
#include "plugins/skeleton/PlugInSkeleton.h"

namespace {

// The limits and the value a spin button must have as soon as the dialog shows, before anything is
// typed or clicked.
struct Spin {
  uint32_t id;
  int32_t lower, upper, initial;
};
// A control's expected place in dialog units. An empty text means that the text is not compared,
// while the place still is.
struct Placed {
  uint32_t id;
  const char* text;
  int32_t x, y, cx, cy;
};
// One row of the table below. The lists may be partial: a control that is not listed is not
// checked, so a new control does not fail the test by itself.
struct FilterDialog {
  const char* module;
  const char* description;
  const char* name;  // also the menu text
  const char* title;
  int32_t cx, cy;    // dialog units
  std::vector<Spin> spins;
  std::vector<Placed> controls;
  // Buttons that must be selected on opening. An empty list checks nothing; it does not claim that
  // all are off.
  std::vector<uint32_t> checked;
  const char* screenshot;  // null: none
};

using FilterDialogsTest = FilterDialogTest;

}  // namespace

TEST_F(FilterDialogsTest, EachFilterShowsItsOwnDialogAndTexts) {
  // The picture's sides bound the spin buttons that depend on them.
  const FilterDialog dialogs[] = {
      {"SHARPMK.so", "Unsharp mask filter", "Unsharp mask", "Unsharp mask", 148, 84,
       {{113, 0, 64, 1}, {115, 0, 100, 50}},
       {{114, "半径", 14, 58, 42, 8}, {116, "率", 70, 58, 38, 8}, {115, "", 70, 45, 48, 12}, {1, "OK", 13, 17, 40, 14}},
       {},
       "unsharp-mask-dialog"},
      {"BLURFLT.so", "Blurflt filter", "Blurflt", "Blurflt", 148, 84, {{113, 0, 64, 1}},
       {{114, "Radius", 14, 58, 42, 8}, {113, "", 15, 46, 48, 12}, {2, "Cancel", 99, 17, 40, 14}}, {}, nullptr},
      {"FROSTED.so", "Frosted glass filter", "Frosted glass", "Frosted glass", 148, 84, {{113, 0, 64, 1}},
       {{114, "半径", 14, 58, 42, 8}, {112, "Apply", 56, 17, 40, 14}}, {}, nullptr},
      {"EMBOSS.so", "Emboss filter", "Emboss", "Emboss", 148, 73, {},
       {{113, "N", 56, 58, 39, 10}, {116, "S-E", 101, 26, 39, 10}, {119, "W", 6, 42, 39, 10}, {1, "OK", 13, 6, 40, 14}},
       {113},
       "emboss-dialog"},
      {"SEPIA.so", "Sepia filter", "Sepia", "セピア", 148, 34, {},
       {{2, "Cancel", 49, 4, 40, 14}, {112, "Apply", 92, 4, 40, 14}}, {}, nullptr},
      {"SWIRL.so", "Swirl filter", "Swirl", "Swirl", 188, 131,
       {{115, 0, 89, 45}, {117, 0, 60, 30}, {119, 1, 45, 45}, {121, 1, 100, 30}},
       {{113, "Center", 9, 89, 91, 40},
        {114, "X", 18, 111, 20, 8},
        {117, "", 46, 95, 48, 12},
        {120, "Strength", 11, 55, 20, 8},
        {122, "Rotation", 9, 7, 94, 39},
        {123, "Left", 18, 25, 39, 10},
        {1, "OK", 134, 41, 40, 14}},
       {124},
       "swirl-dialog"},
      {"TILEMIX.so", "Random Mosaic filter", "Random Mosaic", "Random Mosaic", 148, 84, {{113, 4, 100, 10}},
       {{114, "Interval", 14, 63, 42, 8}, {115, "Anti alias", 15, 34, 84, 10}, {113, "", 15, 50, 48, 12}}, {},
       nullptr},
      {"LATTICE.so", "Latticeglass filter", "Latticeglass", "LatticeGlass", 148, 89,
       {{113, 0, 500, 50}, {119, 0, 500, 50}, {115, 0, 100, 5}, {117, 0, 100, 20}},
       {{114, "Width", 20, 69, 29, 8},
        {120, "Hight", 20, 57, 20, 8},
        {116, "Border", 20, 45, 29, 8},
        {118, "Depth", 20, 33, 31, 8},
        {117, "", 60, 33, 48, 12},
        {112, "Apply", 56, 7, 40, 14}},
       {},
       nullptr},
  };
  const DialogUnitBase base = dialogUnitBase();
  for (const FilterDialog& d : dialogs) {
    SCOPED_TRACE(d.module);
    loadFilter(d.module);
    // Zeroed first, so a text the module leaves unset cannot match by leftover memory or by the
    // previous module's value.
    PlugInInfo texts{};
    int32_t size = 0;
    // A failure ends the test here, because the checks below read what this call filled in.
    ASSERT_EQ(entry<PpGetPlugInInfoFn>("PpGetPlugInInfo")(1, &texts, &size), 0);
    EXPECT_STREQ(texts.version, "1.0");
    EXPECT_STREQ(texts.description, d.description);
    EXPECT_STREQ(texts.name, d.name);
    EXPECT_STREQ(texts.menuText, d.name);
    EXPECT_NE(std::string(texts.copyright).find("Velmora"), std::string::npos);

    // Must precede open(), which hands these sides to the filter. For 90 x 61 the swirl dialog's
    // boxes 115 and 117 end at 89 and 60, one less than each side, and start at 45 and 30, half of
    // each side rounded down.
    host.reset(90, 61, 1);
    open();
    EXPECT_EQ(frame_->text(), IString(d.title));
    // Just the size is compared, since the table does not say where on the screen a dialog opens.
    EXPECT_EQ(frame_->rect().size(), dialogUnitsToPixels(base, 0, 0, d.cx, d.cy).size());
    for (const Spin& s : d.spins) {
      INumericSpinButton* box = spin(s.id);
      EXPECT_EQ(box->lowerLimit(), s.lower) << s.id;
      EXPECT_EQ(box->upperLimit(), s.upper) << s.id;
      EXPECT_EQ(box->value(), s.initial) << s.id;
    }
    for (const Placed& c : d.controls) {
      EXPECT_EQ(control(c.id)->rect(), dialogUnitsToPixels(base, c.x, c.y, c.cx, c.cy)) << c.id;
      if (*c.text) {
        EXPECT_EQ(control(c.id)->text(), IString(c.text)) << c.id;
      }
    }
    // The cast to the common button class lets one list hold both radio buttons and check boxes.
    for (uint32_t id : d.checked) EXPECT_TRUE(dynamic_cast<ISettingButton*>(control(id))->isSelected()) << id;
    // An unselected button has no place in the table, so the one check box that must start off is
    // tested by name.
    if (d.module == std::string("TILEMIX.so")) {
      EXPECT_FALSE(dynamic_cast<ISettingButton*>(control(115))->isSelected());
    }
    // Taken while the dialog is still open; the Cancel below ends it.
    if (d.screenshot) grabToPng(*frame_, d.screenshot);
    press(PP_ID_CANCEL);
    finish();
    // Cancel sends 1 and nothing else. A run would have added 2 and 3 before it, so this also
    // shows that opening the dialog does not start the filter.
    EXPECT_EQ(host.eventsSent(), std::vector<int32_t>{1});
    // Freed after finish(), when the job thread has left the module's code. Clearing the handle
    // keeps TearDown from freeing it a second time; TearDown frees just one module, so each turn
    // of the loop must free its own.
    DosFreeModule(module_);
    module_ = 0;
  }
}
