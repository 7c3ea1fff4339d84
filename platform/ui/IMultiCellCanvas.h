#pragma once
// A multi-cell canvas places children in the cells of a grid; columns count
// from 1 at the left, rows from 1 at the top. A child fills its cell, or the
// cells it spans. A column is as wide as set, else as its widest child that
// spans it alone (the size the child had when added, or its minimum size
// when one is set); expandable columns share what the canvas has beyond
// that. Rows likewise.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/ui/ICanvas.h"

class IMultiCellCanvas : public ICanvas {
public:
  IMultiCellCanvas(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
                   const Style& style = visible | clipChildren);

  IMultiCellCanvas& addToCell(IWindow* child, uint32_t column, uint32_t row, uint32_t columnSpan = 1,
                              uint32_t rowSpan = 1);
  IMultiCellCanvas& removeFromCell(IWindow* child);
  IMultiCellCanvas& setColumnWidth(uint32_t column, int32_t width, bool expandable = false);
  IMultiCellCanvas& setRowHeight(uint32_t row, int32_t height, bool expandable = false);
  // The width and height the layout gives a column or row now.
  int32_t columnWidth(uint32_t column) const;
  int32_t rowHeight(uint32_t row) const;
  bool isColumnExpandable(uint32_t column) const;
  bool isRowExpandable(uint32_t row) const;

protected:
  void layoutChildren() override;
  ISize calcMinimumSize() const override;
  void childRemoved(IWindow* child) override;

private:
  struct Cell {
    IWindow* child;
    uint32_t column, row, columnSpan, rowSpan;
    ISize added;
  };
  struct Line {
    int32_t size = 0;
    bool isSet = false;
    bool expandable = false;
  };
  // The sizes of the columns (or rows) before expansion.
  std::vector<int32_t> natural(bool columns) const;
  std::vector<int32_t> laidOut(bool columns) const;

  std::vector<Cell> cells_;
  std::map<uint32_t, Line> columns_;
  std::map<uint32_t, Line> rows_;
};
