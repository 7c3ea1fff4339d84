#include "tools/PencilTool.h"

#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/ToolFixture.h"

namespace {

using PencilToolTest = ToolFixture;

// The coverage plane of a press, and a move when `moves`, of `tool` at
// `pressure`.
std::vector<uint32_t> strokePlane(PenTool& tool, int32_t pressure, bool moves) {
  auto p = blankPicture(24, 16);
  CurrentTool current(tool);
  FixedLocation from = at(5.5, 8.25), to = at(17.25, 9);
  from.pressure = to.pressure = pressure;
  p->toolButtonDown(from);
  if (moves) p->toolMouseMove(to);
  p->toolButtonUp(to);
  std::vector<uint32_t> plane;
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 24; ++x) plane.push_back(coverageAt(*p, x, y));
  return plane;
}

// Whatever the pressure and its option, the pencil lays the mask as the
// brush's plain dabs do at full pressure.
TEST_F(PencilToolTest, PressureChangesNothing) {
  struct Case {
    uint8_t option;
    int32_t pressure;
    bool moves;  // with pressure choosing the size, the spacing follows it
  };
  const Case cases[] = {
      {PenTool::kPressNone, BrushContainer::kFullPressure, true},
      {PenTool::kPressSize, 1 << 16, false},
      {PenTool::kPressOpacity, 64 << 16, true},
      {PenTool::kPressOpacity, 0, true},
  };
  for (const Case& c : cases) {
    BrushTool brush;
    brush.brushIndex = 4;
    brush.pressOption = PenTool::kPressNone;
    const std::vector<uint32_t> plain = strokePlane(brush, BrushContainer::kFullPressure, c.moves);
    ASSERT_NE(plain, std::vector<uint32_t>(plain.size(), 0));
    PencilTool pencil;
    pencil.brushIndex = 4;
    pencil.pressOption = c.option;
    EXPECT_EQ(strokePlane(pencil, c.pressure, c.moves), plain) << int(c.option) << " " << c.pressure;
  }
}

}  // namespace
