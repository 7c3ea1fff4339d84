#pragma once
// The box of pixels that one round dab may change, shared by both forms of
// draw_grad and by the plane's own falloff loop. Columns are walked in
// aligned groups of four, which never cross a 64-pixel tile; lanes of a
// group outside [colFirst, colLast] are left alone.
#include <algorithm>
#include <cstdint>

struct DabBox {
  int32_t colFirst = 0;
  int32_t colLast = -1;
  int32_t rowFirst = 0;
  int32_t rowLast = -1;

  bool isEmpty() const { return colFirst > colLast || rowFirst > rowLast; }
  int32_t groupFirst() const { return colFirst & ~3; }
  int32_t groupLast() const { return colLast | 3; }
};

// centreX and centreY are the integer parts of the centre, size the
// diameter; the clip rectangle excludes x1 and y1.
inline DabBox dabBox(int32_t centreX, int32_t centreY, int32_t size, int32_t clipX0, int32_t clipY0,
                     int32_t clipX1, int32_t clipY1) {
  // 64-bit so that no clip value or size can overflow the bounds.
  const int64_t below = (size >> 1) + 1;
  const int64_t above = size / 2 + 1;
  DabBox box;
  const int64_t colFirst = std::max<int64_t>(clipX0, int64_t{centreX} - below);
  const int64_t colLast = std::min<int64_t>(int64_t{centreX} + above, int64_t{clipX1} - 1);
  const int64_t rowFirst = std::max<int64_t>(clipY0, int64_t{centreY} - below);
  const int64_t rowLast = std::min<int64_t>(int64_t{centreY} + above, int64_t{clipY1} - 1);
  if (colFirst > colLast || rowFirst > rowLast) return box;
  box.colFirst = static_cast<int32_t>(colFirst);
  box.colLast = static_cast<int32_t>(colLast);
  box.rowFirst = static_cast<int32_t>(rowFirst);
  box.rowLast = static_cast<int32_t>(rowLast);
  return box;
}

// Calls group(tile, column, row) for every group of four columns, row by
// row, whose tile is present; `tileAt(column, row)` gives the tile or null.
// A row skips an absent tile at once.
template <class TileAt, class Group>
void forEachDabGroup(const DabBox& box, TileAt tileAt, Group group) {
  for (int32_t row = box.rowFirst; row <= box.rowLast; ++row) {
    int32_t column = box.groupFirst();
    while (column <= box.groupLast()) {
      uint8_t* tile = tileAt(column, row);
      if (!tile) {
        column = (column | 63) + 1;
        continue;
      }
      group(tile, column, row);
      column += 4;
    }
  }
}
