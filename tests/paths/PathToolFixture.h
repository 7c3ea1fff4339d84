#pragma once
// The application model over a program folder of the test's own, and a
// picture whose current sheet is a path sheet above a raster sheet, with a
// path tool current while the fixture lives.
#include <memory>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "imagestore/PathSheet.h"
#include "picture/Picture.h"
#include "platform/base/Clock.h"
#include "platform/testing/UiTest.h"
#include "tests/app/ProgramFolder.h"
#include "tests/picture/FakeTool.h"

inline constexpr int32_t kUnit = 65536;
inline constexpr int32_t kMouse = 16711680;

inline FixedLocation at(int32_t x, int32_t y, int32_t flags = 0, int32_t pressure = kMouse) {
  FixedLocation l;
  l.x = x * kUnit;
  l.y = y * kUnit;
  l.pressure = pressure;
  l.flags = flags;
  return l;
}

inline IPoint pixel(int32_t x, int32_t y) { return IPoint(x * kUnit, y * kUnit); }

class PathToolTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    model = std::make_unique<AppModel>();
    freshPicture();
  }
  // A new picture of 200 x 150 with the path sheet current, the counter
  // at 1000.
  void freshPicture() {
    picture = std::make_unique<Picture>(ISize(200, 150), 72, kColorMode8, false);
    picture->BasePicture::newSheet(nullptr, kPathSheet, 1);
    setMsCountForTesting(1000);
  }
  void TearDown() override {
    current.reset();
    picture.reset();
    model.reset();
    clearMsCountForTesting();
    UiTest::TearDown();
  }
  void use(Tool& tool) { current = std::make_unique<CurrentTool>(tool); }
  PathSheet& sheet() const { return static_cast<PathSheet&>(*picture->currentSheet()); }
  const PathContainer& paths() const { return sheet().paths(); }
  // A press and a release at one place, as the image window hands them on.
  int32_t click(const FixedLocation& l) {
    picture->toolButtonDown(l);
    return picture->toolButtonUp(l);
  }

  ProgramFolder folder;
  std::unique_ptr<AppModel> model;
  std::unique_ptr<Picture> picture;
  std::unique_ptr<CurrentTool> current;
};
