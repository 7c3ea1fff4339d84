// The emboss and sepia filters through the relay.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "FilterDialogTest.h"
#include "platform/ui/IRadioButton.h"
#include "plugins/skeleton/PlugInSkeleton.h"

namespace {

constexpr uint32_t kNorth = 113, kNorthEast = 114, kEast = 115, kSouth = 117, kSouthWest = 118;

using EmbossTest = FilterDialogTest;

// The grey of a colour whose channels sum to 3 x grey + 2, so that the
// division truncates.
PixelRecord greyish(int32_t grey, int32_t alpha = 255) { return pixelOf(grey, grey + 1, grey + 1, alpha); }

std::vector<int32_t> rgba(const PixelRecord& p) { return {p.red, p.green, p.blue, p.alpha}; }

}  // namespace

TEST_F(EmbossTest, TheReliefIs128PlusTheGreyTowardTheLightLessTheGreyAway) {
  loadFilter("EMBOSS.so");
  // Rows of grey 50, 120 and 200 upwards; columns of grey 50, 75 and 100
  // rightwards; a slope of grey 10 + 10 x + 20 y.
  const auto rows = [](int32_t, int32_t, int32_t y) { return greyish(y == 0 ? 50 : y == 1 ? 120 : 200, 77); };
  const auto columns = [](int32_t, int32_t x, int32_t) { return greyish(x == 0 ? 50 : x == 1 ? 75 : 100, 77); };
  const auto slope = [](int32_t, int32_t x, int32_t y) { return greyish(10 + 10 * x + 20 * y, 77); };
  struct Case {
    const char* name;
    FakeHost::Fill picture;
    uint32_t direction;
    int32_t centre;
  } const cases[] = {
      {"N over a horizontal edge", rows, kNorth, 255},
      {"S over the same edge", rows, kSouth, 0},
      {"E over a vertical edge", columns, kEast, 178},
      {"N-E over a slope", slope, kNorthEast, 188},
      {"S-W over the same slope", slope, kSouthWest, 68},
      {"a uniform area", [](int32_t, int32_t, int32_t) { return greyish(90, 77); }, kSouthWest, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.reset(3, 3, 1, c.picture);
    open();
    EXPECT_TRUE(static_cast<IRadioButton*>(control(kNorth))->isSelected());
    if (c.direction != kNorth) toggle(c.direction);
    press(PP_ID_OK);
    finish();
    EXPECT_EQ(rgba(host.at(0, 1, 1)), (std::vector<int32_t>{c.centre, c.centre, c.centre, 77}));
  }
  // A uniform picture stays 128 at its clamped borders too.
  for (uint32_t direction = kNorth; direction <= kNorth + 7; ++direction) {
    host.reset(3, 2, 1, [](int32_t, int32_t, int32_t) { return greyish(200, 9); });
    open();
    if (direction != kNorth) toggle(direction);
    press(PP_ID_OK);
    finish();
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 3; ++x)
        EXPECT_EQ(rgba(host.at(0, x, y)), (std::vector<int32_t>{128, 128, 128, 9})) << direction;
  }
  // Rows bottom-up, right to left; progress when it changes.
  EXPECT_EQ(host.puts, (std::vector<int32_t>{5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(host.progress, (std::vector<int32_t>{50, 100}));
}

TEST_F(EmbossTest, TheDirectionRunIsTheOneShownAndAChangeOfItRunsAgain) {
  loadFilter("EMBOSS.so");
  host.reset(3, 3, 1, [](int32_t, int32_t, int32_t y) { return greyish(y == 0 ? 50 : y == 1 ? 120 : 200); });
  open();
  press(PP_ID_APPLY);
  waitForEvents(2);
  EXPECT_EQ(host.at(0, 1, 1).red, 255);
  toggle(kSouth);
  toggle(kNorth);
  press(PP_ID_APPLY);
  toggle(kSouth);
  press(PP_ID_OK);
  finish();
  EXPECT_EQ(host.eventsSent(), (std::vector<int32_t>{2, 3, 2, 3, 0}));
  // This host does not restore on event 2: the second run embossed the
  // first's rows of 198, 255 and 208 from the south.
  EXPECT_EQ(host.at(0, 1, 1).red, 118);
}

namespace {

using SepiaTest = FilterDialogTest;

}  // namespace

TEST_F(SepiaTest, TheBrightestChannelMapsOntoTheToneAndAlphaStays) {
  loadFilter("SEPIA.so");
  const PixelRecord colours[] = {pixelOf(255, 255, 255, 10), pixelOf(255, 0, 0, 255), pixelOf(0, 128, 60, 128),
                                 pixelOf(0, 0, 0, 0)};
  const std::vector<int32_t> expected[] = {{250, 210, 155, 10}, {250, 210, 155, 255}, {125, 105, 77, 128}, {0, 0, 0, 0}};
  host.reset(1, 4, 1, [&](int32_t, int32_t, int32_t y) {
    PixelRecord p = colours[y];
    p.coverage = 40;
    return p;
  });
  runWith({});
  for (int32_t y = 0; y < 4; ++y) {
    EXPECT_EQ(rgba(host.at(0, 0, y)), expected[y]) << y;
    EXPECT_EQ(host.at(0, 0, y).coverage, 40) << "the fields read are written back";
  }
  EXPECT_EQ(host.puts, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(host.reads, 4) << "in place: each pixel read once, just before it is written";
}

TEST_F(SepiaTest, RunsOnceADialogAndRisesTopDownWhenTheValueChanges) {
  loadFilter("SEPIA.so");
  struct Case {
    const char* name;
    std::vector<uint32_t> presses;
    std::vector<int32_t> events;
  } const cases[] = {
      {"OK at once", {PP_ID_OK}, {2, 3, 0}},
      {"Apply twice", {PP_ID_APPLY, PP_ID_APPLY, PP_ID_CANCEL}, {2, 3, 1}},
      {"Apply, then OK", {PP_ID_APPLY, PP_ID_OK}, {2, 3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.reset(1, 200, 2);
    open();
    for (uint32_t id : c.presses) press(id);
    finish();
    EXPECT_EQ(host.eventsSent(), c.events);
    EXPECT_EQ(host.reads, 2 * 200);
  }
  // 100 x (y + 1) / 200 rises by one every second row: each value once a
  // sheet, from 0 after the first row to 100 after the last.
  std::vector<int32_t> expected;
  for (int32_t sheet = 0; sheet < 2; ++sheet)
    for (int32_t percent = 0; percent <= 100; ++percent) expected.push_back(percent);
  EXPECT_EQ(host.progress, expected);
}
