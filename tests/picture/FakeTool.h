#pragma once
// A tool whose operations do what the test hands them, and the current
// tool for the length of a scope.
#include <functional>

#include "tools/Tool.h"

struct FakeTool : Tool {
  using Operation = std::function<int32_t(const FixedLocation&, Picture&)>;

  int32_t buttonDown(const FixedLocation& l, Picture& p) override { return down ? down(l, p) : 0; }
  int32_t buttonUp(const FixedLocation& l, Picture& p) override { return up ? up(l, p) : 0; }
  int32_t mouseMove(const FixedLocation& l, Picture& p) override { return move ? move(l, p) : 0; }
  int32_t buttonRepeat(const FixedLocation& l, Picture& p) override { return repeat ? repeat(l, p) : 0; }
  bool isSelectTool() const override { return selects; }
  bool isPathTool() const override { return pathTool; }

  Operation down, up, move, repeat;
  bool selects = false;
  bool pathTool = false;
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
