#pragma once
// A tool whose operations do what the test hands them and count the calls
// of the others, its panel, and the current tool for the length of a scope.
#include <functional>

#include "platform/base/IResourceLibrary.h"
#include "tools/Tool.h"
#include "tools/ToolProp.h"

// The pointer every fake tool loads, from the language library unless the
// user resource library in use has it.
inline uint32_t fakeToolPointer() {
  if (!userResourceLibrary().hasResource(ResourceType::pointer, 6400))
    setUserResourceLibrary(IString(VELMORA_BIN_DIR) + "/lang/en_us/VLRes.dll");
  return 6400;
}

struct FakeToolProp : ToolProp {
  FakeToolProp(IWindow* owner, Tool* tool) : ToolProp(4736, owner, tool) {}
};

struct FakeTool : Tool {
  using Operation = std::function<int32_t(const FixedLocation&, Picture&)>;

  explicit FakeTool(uint32_t toolId = 6145, uint32_t pointerId = fakeToolPointer()) : Tool(toolId, pointerId) {}

  int32_t buttonDown(const FixedLocation& l, Picture& p) override { return down ? down(l, p) : 0; }
  int32_t buttonUp(const FixedLocation& l, Picture& p) override { return up ? up(l, p) : 0; }
  int32_t mouseMove(const FixedLocation& l, Picture& p) override { return move ? move(l, p) : 0; }
  int32_t buttonRepeat(const FixedLocation& l, Picture& p) override { return repeat ? repeat(l, p) : 0; }
  bool isSelectTool() const override { return selects; }
  bool isPathTool() const override { return pathTool; }
  void activate() override { ++activated; }
  void deactivate() override { ++deactivated; }
  void openToolProp(IWindow* owner, bool show) override { openPanel<FakeToolProp>(owner, show); }
  SheetType sheetType() const override { return sheets; }

  Operation down, up, move, repeat;
  bool selects = false;
  bool pathTool = false;
  SheetType sheets = kRasterSheet;
  int activated = 0;
  int deactivated = 0;
};

class CurrentTool {
public:
  explicit CurrentTool(Tool& tool) : previous_(currentTool) { currentTool = &tool; }
  ~CurrentTool() { currentTool = previous_; }
  CurrentTool(const CurrentTool&) = delete;
  CurrentTool& operator=(const CurrentTool&) = delete;

private:
  Tool* previous_;
};
