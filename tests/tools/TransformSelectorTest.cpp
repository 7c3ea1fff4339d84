/*
 * Checks the tool that drags the corners of a floating selection: activation switches the
 * transform mode, a press picks a corner, moves carry it along and the release distorts the
 * selection. Pictures with a selected box get mouse steps through gesture, and the results are
 * read from the tool's drag fields and the picture's corners and mask rows. Corners are ordered
 * (min x, min y), (max x, min y), (min x, max y), (max x, max y); dragCorner counts them from 1,
 * and 0 means no drag.
 */
#include "tools/TransformSelector.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/SelectionFixture.h"

namespace {

class TransformSelectorTest : public SelectionTest {
protected:
  // A picture whose pixels (x0, y0) .. (x1, y1), x1 and y1 excluded, float,
  // in transform mode unless asked otherwise.
  static std::unique_ptr<Picture> selected(const IRectangle& box, bool transforming = true) {
    auto p = blankPicture(60, 60);
    // setMaskLine includes its last x, while the box excludes its right edge: a box from 10 to 30
    // sets the pixels 10 to 29.
    for (int32_t y = box.minY(); y < box.maxY(); ++y) p->setMaskLine(box.minX(), box.maxX() - 1, y, 255);
    p->setSelectionBounds(box.minXMinY(), box.maxXMaxY());
    p->setSelectionFloating(true);
    p->updateSelectionOutline();
    // This comes last because the corners start from the bounds set above: the box (10, 10) to
    // (30, 20) gives (10, 10), (30, 10), (10, 20), (30, 20).
    if (transforming) p->beginTransform(true);
    return p;
  }
  static std::vector<IPoint> corners(const Picture& p) {
    const IPoint* c = p.transformCorners();
    return {c[0], c[1], c[2], c[3]};
  }
};

TEST_F(TransformSelectorTest, ActivationSwitchesTheTransformModeOfPicturesWithASelection) {
  Picture* floating = selected(IRectangle(10, 10, 30, 20), false).release();
  Picture* plain = blankPicture(20, 20).release();
  model().addPicture(floating);
  model().addPicture(plain);
  TransformSelector tool;
  tool.activate();
  EXPECT_EQ(floating->transforming(), 1u);
  EXPECT_EQ(plain->transforming(), 0u);
  EXPECT_EQ(corners(*floating), (std::vector<IPoint>{{10, 10}, {30, 10}, {10, 20}, {30, 20}}));
  tool.deactivate();
  EXPECT_EQ(floating->transforming(), 0u);
  EXPECT_EQ(plain->transforming(), 0u);
}

TEST_F(TransformSelectorTest, APressTakesTheFirstCornerWithinNinePixels) {
  struct Case {
    IRectangle box;
    IPoint press;
    uint8_t corner;
  };
  // Corners P0 (10, 10), P1 (30, 10), P2 (10, 30), P3 (30, 30) of the
  // large box; of the small one (10, 10), (14, 10), (10, 14), (14, 14).
  const IRectangle large(10, 10, 30, 30), small(10, 10, 14, 14);
  // A corner is within reach up to 4 pixels away on either axis, a square of nine pixels: (6, 6)
  // still takes P0, (5, 10) is 5 away and takes none. On the small box (12, 17) is within reach of
  // both P2 and P3, 2 and 3 pixels off, and P3 wins because it is tried first.
  const Case cases[] = {
      {large, {10, 10}, 1}, {large, {6, 6}, 1},   {large, {14, 14}, 1},  {large, {15, 10}, 0}, {large, {10, 15}, 0},
      {large, {5, 10}, 0},  {large, {26, 6}, 2},  {large, {35, 10}, 0},  {large, {6, 34}, 3},  {large, {10, 35}, 0},
      {large, {34, 34}, 4}, {large, {35, 30}, 0}, {large, {20, 20}, 0},
      // Nearby corners: P0 before P1, P1 before P3, P3 before P2.
      {small, {12, 12}, 1}, {small, {16, 12}, 2}, {small, {12, 17}, 4}, {small, {7, 17}, 3},
  };
  for (const Case& c : cases) {
    auto p = selected(c.box);
    TransformSelector tool;
    gesture(*p, tool, {{Step::down, c.press}});
    EXPECT_EQ(tool.dragCorner, c.corner) << c.press.x() << "," << c.press.y();
    if (c.corner) {
      EXPECT_EQ(tool.dragPoint, corners(*p)[c.corner - 1u]) << "the drag starts at the corner itself";
    }
  }
}

TEST_F(TransformSelectorTest, TheDraggedCornerLandsOnThePointerAndTheReleaseDistortsOntoTheCorners) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<IPoint> corners;
  };
  // The offset of the press is not kept: P3 at (30, 30) is pressed at (33, 32) and still ends
  // exactly at (45, 40). Without a move the corner stays, so P1 pressed at (31, 12) remains at
  // (30, 10).
  const Case cases[] = {
      {"P3 follows the pointer from its first move",
       {{Step::down, {33, 32}}, {Step::move, {33, 32}}, {Step::move, {45, 40}}, {Step::up, {45, 40}}},
       {{10, 10}, {30, 10}, {10, 30}, {45, 40}}},
      {"P0 dragged past the opposite corner",
       {{Step::down, {9, 8}}, {Step::move, {40, 44}}, {Step::up, {40, 44}}},
       {{40, 44}, {30, 10}, {10, 30}, {30, 30}}},
      {"a press and a release on P1 redraws through the distortion",
       {{Step::down, {31, 12}}, {Step::up, {31, 12}}},
       {{10, 10}, {30, 10}, {10, 30}, {30, 30}}},
  };
  for (const Case& c : cases) {
    auto p = selected(IRectangle(10, 10, 30, 30));
    TransformSelector tool;
    gesture(*p, tool, c.steps);
    EXPECT_EQ(corners(*p), c.corners) << c.name;
    EXPECT_EQ(tool.dragCorner, 0) << c.name;
    // The same corners given to the picture's distortion by hand.
    auto twin = selected(IRectangle(10, 10, 30, 30));
    // moveTransformCorner takes an index from 0 and a distance, not a place: for P3 in the first
    // case (45, 40) - (30, 30) = (15, 10).
    for (uint32_t i = 0; i < 4; ++i) twin->moveTransformCorner(i, c.corners[i] - corners(*twin)[i]);
    twin->distortSelection();
    EXPECT_EQ(maskRows(*p), maskRows(*twin)) << c.name;
    EXPECT_EQ(p->selection()->bounds(), twin->selection()->bounds()) << c.name;
    EXPECT_TRUE(p->canUndo()) << c.name;
  }
}

TEST_F(TransformSelectorTest, WithoutASelectionInTransformModeNothingHappens) {
  struct Case {
    const char* name;
    // A function instead of a picture, because the table is const and a unique_ptr in it could not
    // be moved out; each picture is made when its case runs.
    std::function<std::unique_ptr<Picture>()> make;
    IPoint press;  // on P0
  };
  const Case cases[] = {
      {"no selection", [] { return blankPicture(60, 60); }, {0, 0}},
      {"selection-mask mode",
       [] {
         auto p = selected(IRectangle(10, 10, 30, 30));
         p->setSelectionMode(true);
         return p;
       },
       {10, 10}},
      // A selection made while the tool was current has no corners and no
      // copy: a drag from the corners' (0, 0) must not map nothing onto it.
      {"not in transform mode", [] { return selected(IRectangle(5, 5, 30, 30), false); }, {0, 0}},
  };
  for (const Case& c : cases) {
    auto p = c.make();
    const std::vector<std::string> before = maskRows(*p);
    const std::vector<IPoint> cornersBefore = corners(*p);
    TransformSelector tool;
    gesture(*p, tool, {{Step::down, c.press}, {Step::move, {20, 25}}, {Step::up, {20, 25}}});
    EXPECT_EQ(tool.dragCorner, 0) << c.name;
    EXPECT_EQ(maskRows(*p), before) << c.name;
    EXPECT_EQ(corners(*p), cornersBefore) << c.name;
  }
}

TEST_F(TransformSelectorTest, ThePanelHoldsNoControl) {
  TransformSelector tool;
  tool.openToolProp(nullptr, true);
  // The cast also gives null for a panel of another class, so the next line checks the type as
  // well as the presence.
  auto* panel = dynamic_cast<TransformSelectorProp*>(tool.prop);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->antiAliasBox.isVisible());
}

}  // namespace
