#pragma once
// The selection tools' tests: gestures handed to the current tool through
// the picture (so that each is one undo step), the floating selection's
// mask read back as text, and comparisons with an ideal shape that allow
// one pixel of difference along its outline.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/ToolFixture.h"

class SelectionTest : public ToolFixture {
public:
  struct Step {
    enum Kind { down, move, up } kind;
    IPoint pixel;
    int32_t flags = 0;
  };

protected:
  // Each step at the middle of its pixel, with `tool` current.
  static void gesture(Picture& picture, Tool& tool, const std::vector<Step>& steps) {
    CurrentTool current(tool);
    for (const Step& s : steps) {
      const FixedLocation l = at(s.pixel.x() + 0.5, s.pixel.y() + 0.5, s.flags);
      if (s.kind == Step::down) picture.toolButtonDown(l);
      else if (s.kind == Step::move) picture.toolMouseMove(l);
      else picture.toolButtonUp(l);
    }
  }
  // Press, moves through `through`, release at `to`, all with `flags`.
  static void drag(Picture& picture, Tool& tool, const IPoint& from, const IPoint& to, int32_t flags = 0,
                   const std::vector<IPoint>& through = {}) {
    std::vector<Step> steps{{Step::down, from, flags}};
    for (const IPoint& p : through) steps.push_back({Step::move, p, flags});
    steps.push_back({Step::move, to, flags});
    steps.push_back({Step::up, to, flags});
    gesture(picture, tool, steps);
  }

  // The mask, a row of text a picture row from the top: '#' 255, '.' 0,
  // '+' between.
  static std::vector<std::string> maskRows(const Picture& picture) {
    std::vector<std::string> rows;
    const ISize size = picture.size();
    for (int32_t y = size.height() - 1; y >= 0; --y) {
      std::string row;
      for (int32_t x = 0; x < size.width(); ++x) {
        const uint32_t m = picture.getMaskValue(IPoint(x, y));
        row += m == 255 ? '#' : m == 0 ? '.' : '+';
      }
      rows.push_back(row);
    }
    return rows;
  }

  // Every pixel of the picture covered at `value`, as a floating selection.
  static void selectEverything(Picture& picture, uint8_t value) {
    const ISize size = picture.size();
    for (int32_t y = 0; y < size.height(); ++y) picture.setMaskLine(0, size.width() - 1, y, value);
    picture.setSelectionBounds(IPoint(0, 0), IPoint(size.width(), size.height()));
    picture.setSelectionFloating(true);
  }

  // The mask holds every pixel whose centre `inside` holds, give or take
  // the pixels next to the ideal outline: what is covered lies within one
  // pixel of the ideal shape, and what is not within one pixel of its
  // outside.
  static void expectNearShape(const Picture& picture, const std::function<bool(double, double)>& inside,
                              const char* what) {
    const ISize size = picture.size();
    auto ideal = [&](int32_t x, int32_t y) { return inside(x + 0.5, y + 0.5); };
    for (int32_t y = 0; y < size.height(); ++y)
      for (int32_t x = 0; x < size.width(); ++x) {
        const bool covered = picture.getMaskValue(IPoint(x, y)) == 255;
        const bool uncovered = picture.getMaskValue(IPoint(x, y)) == 0;
        ASSERT_TRUE(covered || uncovered) << what << ": partial coverage at " << x << "," << y;
        if (covered == ideal(x, y)) continue;
        bool nearOther = false;
        for (int32_t dy = -1; dy <= 1; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx) nearOther = nearOther || ideal(x + dx, y + dy) == covered;
        EXPECT_TRUE(nearOther) << what << ": " << (covered ? "covered" : "left out") << " at " << x << "," << y
                               << ", more than a pixel from the outline";
      }
  }
};
