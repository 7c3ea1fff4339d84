#pragma once
// The program's tools as the main window builds them: one maker a tool, in
// the order of the tool list, which is also the tool bar's order.
#include <functional>
#include <memory>
#include <vector>

class Tool;

using ToolMaker = std::function<std::unique_ptr<Tool>()>;

// The tools whose classes exist, each at its place in the list.
std::vector<ToolMaker> programTools();
