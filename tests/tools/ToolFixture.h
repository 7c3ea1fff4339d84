#pragma once
// The tool tests' world: a program folder of the test's own, the
// application model built on it (pools, brush set, colours), real pictures,
// and a brush that records where it lays its dabs.
#include <memory>
#include <vector>

#include "app/AppModel.h"
#include "tests/app/ProgramFolder.h"
#include "tests/picture/FakeTool.h"
#include "tests/picture/PictureFixture.h"
#include "tools/BrushContainer.h"
#include "tools/BrushTool.h"

class ToolFixture : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    folder_ = std::make_unique<ProgramFolder>(folderOptions());
    prepareFolder(*folder_);
    model_ = std::make_unique<AppModel>();
  }
  void TearDown() override {
    model_.reset();
    folder_.reset();
    UiTest::TearDown();
  }
  virtual ProgramFolder::Options folderOptions() const { return {.plugIns = false}; }
  // Runs before the model reads the folder.
  virtual void prepareFolder(const ProgramFolder&) {}

  AppModel& model() { return *model_; }
  BrushContainer& brushes() { return model_->brushContainer(); }

  std::unique_ptr<ProgramFolder> folder_;
  std::unique_ptr<AppModel> model_;
};

inline std::unique_ptr<Picture> blankPicture(int32_t width, int32_t height, bool maskMode = false) {
  return std::make_unique<Picture>(ISize(width, height), 72, kColorMode8, maskMode);
}

// A mouse location at a picture position in pixels.
inline FixedLocation at(double x, double y, int32_t flags = 0) {
  FixedLocation l;
  l.x = int32_t(x * 65536);
  l.y = int32_t(y * 65536);
  l.pressure = BrushContainer::kFullPressure;
  l.flags = flags;
  return l;
}

inline uint32_t coverageAt(const Picture& p, int32_t x, int32_t y) { return p.coverage()->value(x, y); }

inline PixelColor sheetPixelAt(const Picture& p, int32_t x, int32_t y) {
  PixelColor c;
  p.currentSheet()->getPixel(IPoint(x, y), c, false);
  return c;
}

// The brush, each dab's location kept before it is laid.
struct RecordingBrush : BrushTool {
  bool pressureSizeDab(const FixedLocation& l, Picture& p, uint8_t mode) override {
    dabs.push_back(l);
    return BrushTool::pressureSizeDab(l, p, mode);
  }
  bool pressureOpacityDab(const FixedLocation& l, Picture& p, uint8_t mode) override {
    dabs.push_back(l);
    return BrushTool::pressureOpacityDab(l, p, mode);
  }
  bool plainDab(const FixedLocation& l, Picture& p, uint8_t mode) override {
    dabs.push_back(l);
    return BrushTool::plainDab(l, p, mode);
  }
  std::vector<FixedLocation> dabs;
};
