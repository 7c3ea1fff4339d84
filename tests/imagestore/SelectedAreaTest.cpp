#include "imagestore/SelectedArea.h"

#include <gtest/gtest.h>

#include "SheetFixture.h"
#include "imagestore/Bitmap.h"

namespace {
class SelectedAreaTest : public SheetTest {
protected:
  void SetUp() override {
    SheetTest::SetUp();
    SelectedArea::createPool();
  }
  void TearDown() override {
    SelectedArea::destroyPool();
    SheetTest::TearDown();
  }
};
}  // namespace

TEST_F(SelectedAreaTest, NewSelectionIsEmptyAndCopiesKeepEverything) {
  SelectedArea area(ISize(70, 30), kColorMode8);
  EXPECT_FALSE(area.isFloating());
  EXPECT_EQ(area.bounds(), IRectangle());
  EXPECT_EQ(area.getMaskValue(IPoint(5, 5)), 0u);
  EXPECT_EQ(area.getEdgeValue(IPoint(5, 5)), 255u);
  EXPECT_EQ(area.getEdgeValue(IPoint(-1, 5)), 255u);
  EXPECT_EQ(area.getEdgeValue(IPoint(70, 5)), 255u);
  EXPECT_EQ(area.source(), nullptr);

  Sheet sheet(ISize(70, 30), kColorMode8);
  area.setSource(sheet);
  area.setMaskPixel(IPoint(65, 20), 200);
  area.updateBounds();
  area.setOrigin(IPoint(3, 4));
  area.moveTo(IPoint(5, 9));

  SelectedArea copy(area);
  SelectedArea assigned(ISize(10, 10), kColorMode8);
  assigned = area;
  for (const SelectedArea* s : {&copy, &assigned}) {
    EXPECT_EQ(s->size(), ISize(70, 30));
    EXPECT_EQ(s->getMaskValue(IPoint(65, 20)), 200u);
    EXPECT_EQ(s->bounds(), IRectangle(65, 20, 66, 21));
    EXPECT_EQ(s->dragOffset(), IPoint(2, 5));
    EXPECT_EQ(s->dragOrigin(), IPoint(3, 4));
    EXPECT_EQ(s->source(), &sheet);
    EXPECT_TRUE(s->isFloating());
  }
  assigned = assigned;
  EXPECT_EQ(assigned.getMaskValue(IPoint(65, 20)), 200u);

  SelectedArea* pooled = new SelectedArea(ISize(8, 8), kColorMode8);
  delete pooled;
}
