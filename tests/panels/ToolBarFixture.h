#pragma once
// The main window of the program with its real tool bar, the program's tool
// list (or a test's own) and a program folder of the test's own; new
// pictures and the colour picker answer as the test says.
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/MainWindow.h"
#include "panels/ToolBar.h"
#include "panels/ToolBarFrame.h"
#include "picture/Picture.h"
#include "platform/base/Clock.h"
#include "platform/testing/UiTest.h"
#include "tests/app/ProgramFolder.h"

class ToolBarWindow : public MainWindow {
public:
  ToolBarWindow(AppModel* model, const std::vector<ToolMaker>& tools) : MainWindow(model, programPanes(), tools) {}

  std::optional<NewPictureChoice> askNewPicture() override { return NewPictureChoice{ISize(64, 48), 72}; }
  // Records the colour the picker was opened with; answers `pickAnswer`
  // as OK, or Cancel without one.
  bool pickColor(PixelColor& color) override {
    picked.push_back(color);
    if (!pickAnswer) return false;
    color = *pickAnswer;
    return true;
  }

  std::vector<PixelColor> picked;
  std::optional<PixelColor> pickAnswer;
};

class ToolBarTest : public UiTest {
protected:
  void TearDown() override {
    window.reset();
    clearMsCountForTesting();
    UiTest::TearDown();
  }
  ToolBarWindow& build(const std::vector<ToolMaker>& tools = programTools()) {
    window = std::make_unique<ToolBarWindow>(&model, tools);
    window->show();
    processEvents();
    return *window;
  }
  ToolBar& bar() { return dynamic_cast<ToolBar&>(*window->toolBar()); }
  // A new picture of one raster sheet, active.
  Picture& newPicture() {
    window->newPicture();
    processEvents();
    return *model.pictureAt(model.pictureCount() - 1);
  }
  // The ids of the buttons in grid order.
  std::vector<uint32_t> buttonIds() {
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < bar().buttonCount(); ++i) ids.push_back(bar().buttonAt(i)->id());
    return ids;
  }
  // The ids of `wanted`, in its order, that the window's tool list has.
  std::vector<uint32_t> present(const std::vector<uint32_t>& wanted) {
    std::vector<uint32_t> ids;
    for (uint32_t id : wanted)
      if (window->findTool(id)) ids.push_back(id);
    return ids;
  }
  static ISize sizeFor(std::size_t buttons) {
    return ISize(48, 112 + 24 * static_cast<int32_t>((buttons + 1) / 2));
  }

  // The plug-ins play no part here.
  ProgramFolder folder{ProgramFolder::Options{false, 0, true}};
  AppModel model;
  std::unique_ptr<ToolBarWindow> window;
};

// The tool sets of the full tool list, in grid order.
inline const std::vector<uint32_t> kRasterSet = {6145, 6147, 6146, 6148, 6155, 6156, 6159, 6157,
                                                 6149, 6150, 6163, 6164, 6160, 6161, 6162, 6151,
                                                 6152, 6153, 6154, 6158, 6165, 6168};
inline const std::vector<uint32_t> kPathSet = {6167, 6166, 6170, 6168};
