// The pen and fill tools' settings keys: defaults written at the first
// start, mended values read from a hand-written file, everything written
// back at exit, and a failed write kept for the end of the exit.
#include "tools/ToolSettings.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/tools/ToolFixture.h"
#include "tools/AirBrushTool.h"
#include "tools/BlendTool.h"
#include "tools/DuplicateTool.h"
#include "tools/EraserTool.h"
#include "tools/FillTool.h"
#include "tools/LineDrawTool.h"
#include "tools/PencilTool.h"
#include "tools/SmudgeTool.h"

namespace {

// Every tool that keeps settings here, in the main window's order.
struct Tools {
  BrushTool brush;
  AirBrushTool airBrush;
  PencilTool pencil;
  LineDrawTool line;
  BlendTool blend;
  SmudgeTool smudge;
  DuplicateTool duplicate;
  FillTool fill;
  EraserTool eraser;

  PenTool& pen(const std::string& prefix) {
    if (prefix == "Brush") return brush;
    if (prefix == "AirBrush") return airBrush;
    if (prefix == "Pencil") return pencil;
    if (prefix == "LineDraw") return line;
    if (prefix == "Blend") return blend;
    if (prefix == "Smudge") return smudge;
    if (prefix == "Duplicate") return duplicate;
    return eraser;  // "Eraser" and "Erase"
  }

  // The field a key keeps, as it is written: bytes unsigned, draw types
  // as signed bytes.
  int32_t field(const std::string& key) {
    if (key == "Fill_DrawType") return int8_t(fill.drawType);
    const std::size_t cut = key.find('_');
    PenTool& tool = pen(key.substr(0, cut));
    const std::string name = key.substr(cut + 1);
    if (name == "PressOption") return tool.pressOption;
    if (name == "DrawInterval") return tool.drawInterval;
    if (name == "DrawType") return int8_t(tool.drawType);
    if (name == "Transparency") return tool.transparency;
    if (name == "Radius") return blend.radius;
    if (name == "BrushType") return tool.brushType;
    if (name == "BrushIndex") return int32_t(tool.brushIndex);
    ADD_FAILURE() << key;
    return 0;
  }
};

struct Key {
  const char* name;
  int32_t value;
};

const Key kDefaults[] = {
    {"Brush_PressOption", 1},      {"Brush_DrawInterval", 20},     {"Brush_DrawType", 0},
    {"Brush_Transparency", 100},   {"Brush_BrushType", 0},         {"Brush_BrushIndex", 0},
    {"Pencil_DrawInterval", 20},   {"Pencil_DrawType", 0},         {"Pencil_Transparency", 100},
    {"Pencil_BrushType", 0},       {"Pencil_BrushIndex", 0},       {"AirBrush_PressOption", 2},
    {"AirBrush_DrawInterval", 10}, {"AirBrush_DrawType", 0},       {"AirBrush_Transparency", 100},
    {"AirBrush_BrushType", 0},     {"AirBrush_BrushIndex", 0},     {"LineDraw_DrawInterval", 10},
    {"LineDraw_DrawType", 0},      {"LineDraw_Transparency", 100}, {"LineDraw_BrushType", 0},
    {"LineDraw_BrushIndex", 0},    {"Eraser_PressOption", 1},      {"Eraser_DrawInterval", 20},
    {"Eraser_DrawType", -1},       {"Eraser_Transparency", 100},   {"Eraser_BrushType", 0},
    {"Erase_BrushIndex", 0},       {"Blend_PressOption", 1},       {"Blend_DrawInterval", 20},
    {"Blend_DrawType", 0},         {"Blend_Transparency", 100},    {"Blend_Radius", 2},
    {"Blend_BrushType", 0},        {"Blend_BrushIndex", 0},        {"Smudge_DrawInterval", 10},
    {"Smudge_BrushType", 0},       {"Smudge_BrushIndex", 0},       {"Duplicate_PressOption", 0},
    {"Duplicate_DrawInterval", 20}, {"Duplicate_DrawType", 0},     {"Duplicate_Transparency", 100},
    {"Duplicate_BrushType", 0},    {"Duplicate_BrushIndex", 0},    {"Fill_DrawType", 0},
};

class ToolSettingsTest : public ToolFixture {
protected:
  IProfile settings() const { return folder_->settings(); }
};

TEST_F(ToolSettingsTest, TheFirstStartWritesTheDefaultsAndTheExitWritesEveryKey) {
  auto tools = std::make_unique<Tools>();
  {
    IProfile stored = settings();
    for (const Key& key : kDefaults) {
      ASSERT_TRUE(stored.containsKeyName(key.name)) << key.name;
      EXPECT_EQ(stored.integerWithKey(key.name), key.value) << key.name;
      EXPECT_EQ(tools->field(key.name), key.value) << key.name;
    }
    // The tools without a key keep their own values.
    EXPECT_FALSE(stored.containsKeyName("Pencil_PressOption"));
    EXPECT_FALSE(stored.containsKeyName("Smudge_Transparency"));
  }
  EXPECT_EQ(tools->eraser.drawType, 255);

  // The exit writes every key whether or not it has changed.
  tools->airBrush.transparency = 35;
  tools->eraser.drawType = 8;
  tools->blend.radius = 7;
  tools->fill.drawType = 200;
  ASSERT_EQ(std::remove(folder_->settingsFile().c_str()), 0);
  tools.reset();
  IProfile written = settings();
  for (const Key& key : kDefaults) {
    const std::string name = key.name;
    const int32_t expected = name == "AirBrush_Transparency" ? 35
                             : name == "Eraser_DrawType"     ? 8
                             : name == "Blend_Radius"        ? 7
                             : name == "Fill_DrawType"       ? -56  // a signed byte
                                                             : key.value;
    ASSERT_TRUE(written.containsKeyName(key.name)) << key.name;
    EXPECT_EQ(written.integerWithKey(key.name), expected) << key.name;
  }
}

TEST_F(ToolSettingsTest, StoredValuesAreMendedWhereTheyWouldBreakAStroke) {
  struct Case {
    const char* key;
    const char* stored;
    int32_t taken;  // as written back at exit
  };
  const Case cases[] = {
      // A brush the set cannot give would fail every stroke.
      {"Brush_BrushType", "7", 0},
      {"Brush_BrushIndex", "150", 99},
      {"Pencil_BrushType", "2", 2},
      {"Pencil_BrushIndex", "40", 31},
      {"AirBrush_BrushType", "-1", 0},
      {"AirBrush_BrushIndex", "-5", 0},
      {"Erase_BrushIndex", "100", 99},
      // Strengths and spacings beyond the sliders.
      {"Brush_Transparency", "-20", 0},
      {"Pencil_Transparency", "250", 100},
      {"Brush_DrawInterval", "100000", 100},
      {"AirBrush_DrawInterval", "-1", 0},
      {"Smudge_DrawInterval", "101", 100},
      {"Blend_Radius", "50", 10},
      {"Duplicate_Transparency", "\"45\"", 45},  // a text reads by its number
      // What no panel offers but harms nothing stays: the lowest byte.
      {"Brush_PressOption", "7", 7},
      {"Eraser_PressOption", "258", 2},
      {"Brush_DrawType", "6", 6},
      {"Duplicate_DrawType", "200", -56},
      {"Fill_DrawType", "255", -1},
  };
  std::string file = "[Velmora]\n";
  for (const Case& c : cases) file += std::string(c.key) + "=" + c.stored + "\n";
  settings();  // makes the folder
  std::ofstream(folder_->settingsFile(), std::ios::trunc) << file;

  auto tools = std::make_unique<Tools>();
  for (const Case& c : cases) EXPECT_EQ(tools->field(c.key), c.taken) << c.key;
  // Nor are the stored values rewritten before the exit.
  EXPECT_EQ(settings().integerWithKey("Brush_BrushIndex"), 150);
  tools.reset();
  IProfile written = settings();
  for (const Case& c : cases) EXPECT_EQ(written.integerWithKey(c.key), c.taken) << c.key;
}

// A settings file that cannot be replaced is held in memory: every tool's
// keys are kept there, nothing is raised, and the file is left alone.
TEST_F(ToolSettingsTest, AnExitThatCannotWriteTheFileHoldsEveryToolsKeys) {
  auto brush = std::make_unique<BrushTool>();
  auto fill = std::make_unique<FillTool>();
  auto pencil = std::make_unique<PencilTool>();
  const std::string file = folder_->settingsFile();
  // A folder in the file's place: nothing can read or replace it.
  ASSERT_EQ(std::remove(file.c_str()), 0);
  ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
  brush->transparency = 40;
  brush.reset();
  fill->drawType = 9;
  fill.reset();
  pencil->drawInterval = 55;
  pencil.reset();

  IProfile written = settings();
  EXPECT_EQ(written.integerWithKey("Brush_Transparency"), 40);
  EXPECT_EQ(written.integerWithKey("Fill_DrawType"), 9);
  EXPECT_EQ(written.integerWithKey("Pencil_DrawInterval"), 55);
  EXPECT_TRUE(IProfile::heldInMemory(IString(file.c_str())));
  EXPECT_FALSE(AppModel::takeDestructionFailure());
  EXPECT_EQ(rmdir(file.c_str()), 0) << "the folder is left empty";
  IProfile::forgetHeldFilesForTesting();
}

}  // namespace
