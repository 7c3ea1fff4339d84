// The random-mosaic filter: one seed a cell of a square grid, jittered at
// random, takes the sheet's colour where it lies, and every pixel the
// colour of its nearest seed; the anti-aliased mode averages four
// half-pixel sub-samples, a transparent cell adding white and no alpha.
//
// The nearest seed is searched among the cells around the pixel's own,
// rows from the top, columns from the left, with the first of equally near
// seeds kept, and with the tests of reach of a walk over every cell: no
// cell further away qualifies, and no seed further from the pixel's block
// than the block's own seed can be the nearest, so the answer is that of
// the walk. Squared distances are compared as integers: their roots are
// ordered alike.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "plugins/skeleton/PlugInSkeleton.h"

namespace {

constexpr uint32_t kInterval = 113;
constexpr uint32_t kAntiAlias = 115;
constexpr int32_t kSmallestInterval = 4, kLargestInterval = 100;

// A cell of the table: the seed's colour, then its offset from the cell's
// corner.
struct Cell {
  uint8_t red, green, blue, alpha;
  int8_t dx, dy;
};
static_assert(sizeof(Cell) == 6);

struct Grid {
  int32_t interval;  // a
  int32_t jitter;    // a / 3
  int32_t columns, rows;
  bool antiAlias;
};

// New seeds for the sheet, two draws a cell, rows from the top, and their
// colours read from the sheet.
void drawSeeds(const PpBufferedRun* run) {
  const Grid& grid = *static_cast<const Grid*>(run->context);
  Cell* cells = reinterpret_cast<Cell*>(run->table);
  const int32_t choices = 2 * grid.jitter + 1;
  for (int32_t r = 0; r < grid.rows; ++r) {
    for (int32_t c = 0; c < grid.columns; ++c) {
      Cell& cell = cells[std::size_t(r) * std::size_t(grid.columns) + std::size_t(c)];
      cell.dx = int8_t(ppRandom() % choices - grid.jitter);
      cell.dy = int8_t(ppRandom() % choices - grid.jitter);
      PixelRecord pixel{};
      getPixel(std::clamp(c * grid.interval + cell.dx, 0, run->width - 1),
               std::clamp(r * grid.interval + cell.dy, 0, run->height - 1), &pixel);
      cell.red = uint8_t(pixel.red);
      cell.green = uint8_t(pixel.green);
      cell.blue = uint8_t(pixel.blue);
      cell.alpha = uint8_t(pixel.alpha);
    }
  }
}

// A cell whose seed may be the nearest to some point of a block: its
// seed's position, its row's corner and its place in the table.
struct Candidate {
  int32_t seedX, seedY, rowY, cell;
};
// A block is the square of one cell; a point of it visits at most the
// cells two rows and three columns around.
constexpr int32_t kRowsAround = 2, kColumnsAround = 3;
constexpr int32_t kMostCandidates = (2 * kRowsAround + 1) * (2 * kColumnsAround + 1);

int64_t squared(int64_t n) { return n * n; }

// The candidates of every block of block row `blockRow`, each block's in
// the search's order: the cells whose seed comes no further from the
// block than the block's own seed comes from its farthest point. Any
// other seed lies further from every point of the block than the own
// seed, which always qualifies, so it can neither be the nearest nor tie.
// Positions in units of 1 / `scale` pixel. A block is `tested` when some
// point of it may find one of its candidates out of reach; otherwise every
// candidate qualifies for every point and the search skips the tests.
void findCandidates(const Grid& grid, const Cell* cells, int32_t width, int32_t height, int32_t blockRow, int32_t scale,
                    Candidate* candidates, uint8_t* counts, uint8_t* tested) {
  const int32_t a = grid.interval;
  const int64_t top = int64_t(blockRow) * a * scale;
  const int64_t bottom = (int64_t(std::min(blockRow * a + a, height)) * scale) - 1;
  const int64_t topRow = int64_t(blockRow) * a, bottomRow = std::min(blockRow * a + a, height) - 1;
  const int64_t reach = 2 * int64_t(a) * scale;
  for (int32_t blockColumn = 0; blockColumn < grid.columns; ++blockColumn) {
    const int64_t left = int64_t(blockColumn) * a * scale;
    const int64_t right = (int64_t(std::min(blockColumn * a + a, width)) * scale) - 1;
    auto seedX = [&](int32_t r, int32_t c) { return int64_t(scale) * (c * a + cells[std::size_t(r) * std::size_t(grid.columns) + std::size_t(c)].dx); };
    auto seedY = [&](int32_t r, int32_t c) { return int64_t(scale) * (r * a + cells[std::size_t(r) * std::size_t(grid.columns) + std::size_t(c)].dy); };
    const int64_t ownX = seedX(blockRow, blockColumn), ownY = seedY(blockRow, blockColumn);
    const int64_t farthest = std::max(squared(ownX - left), squared(ownX - right)) +
                             std::max(squared(ownY - top), squared(ownY - bottom));
    Candidate* list = candidates + std::size_t(blockColumn) * kMostCandidates;
    uint8_t count = 0;
    bool outOfReach = false;
    for (int32_t r = std::max(0, blockRow - kRowsAround); r <= std::min(grid.rows - 1, blockRow + kRowsAround); ++r) {
      for (int32_t c = std::max(0, blockColumn - kColumnsAround);
           c <= std::min(grid.columns - 1, blockColumn + kColumnsAround); ++c) {
        const int64_t x = seedX(r, c), y = seedY(r, c);
        const int64_t gapX = x < left ? left - x : x > right ? x - right : 0;
        const int64_t gapY = y < top ? top - y : y > bottom ? y - bottom : 0;
        if (squared(gapX) + squared(gapY) > farthest) continue;
        list[count++] = Candidate{int32_t(x), int32_t(y), r * a, r * grid.columns + c};
        const int64_t rowY = int64_t(r) * a;
        outOfReach = outOfReach || std::max(std::abs(rowY - topRow), std::abs(rowY - bottomRow)) > 2 * int64_t(a) ||
                     std::max(std::abs(x - left), std::abs(x - right)) > reach ||
                     std::max(std::abs(y - top), std::abs(y - bottom)) > reach;
      }
    }
    counts[blockColumn] = count;
    tested[blockColumn] = outOfReach;
  }
}

// The nearest seed's cell to pixel (x, y), the first of equally near ones
// in the search's order; -1 when no seed qualifies.
int32_t nearest(const Candidate* list, uint8_t count, bool tested, int32_t a, int32_t x, int32_t y) {
  const int32_t reach = 4 * a * a;
  int32_t best = -1;
  int32_t bestDistance = INT32_MAX;
  for (uint8_t n = 0; n < count; ++n) {
    const Candidate& candidate = list[n];
    const int32_t rowGap = candidate.rowY - y;
    const int32_t gapX = candidate.seedX - x, gapY = candidate.seedY - y;
    if (tested && (rowGap * rowGap > reach || gapX * gapX > reach || gapY * gapY > reach)) continue;
    const int32_t distance = gapX * gapX + gapY * gapY;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = candidate.cell;
    }
  }
  return best;
}

// The nearest seeds' cells to the four half-pixel sub-samples of pixel
// (x, y), (2x + i, 2y + k) at best[2k + i]; -1 where no seed qualifies.
void nearestToSubsamples(const Candidate* list, uint8_t count, bool tested, int32_t a, int32_t x, int32_t y,
                         int32_t best[4]) {
  const int32_t rowReach = 4 * a * a, seedReach = 16 * a * a;
  int32_t bestDistance[4] = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
  for (int32_t s = 0; s < 4; ++s) best[s] = -1;
  for (uint8_t n = 0; n < count; ++n) {
    const Candidate& candidate = list[n];
    const int32_t rowGap = candidate.rowY - y;
    if (tested && rowGap * rowGap > rowReach) continue;
    for (int32_t k = 0; k < 2; ++k) {
      const int32_t gapY = candidate.seedY - (2 * y + k);
      if (tested && gapY * gapY > seedReach) continue;
      for (int32_t i = 0; i < 2; ++i) {
        const int32_t gapX = candidate.seedX - (2 * x + i);
        if (tested && gapX * gapX > seedReach) continue;
        const int32_t distance = gapX * gapX + gapY * gapY;
        if (distance < bestDistance[2 * k + i]) {
          bestDistance[2 * k + i] = distance;
          best[2 * k + i] = candidate.cell;
        }
      }
    }
  }
}

void paintRows(const PpBufferedRun* run, int32_t first, int32_t end, void* scratch) {
  const Grid& grid = *static_cast<const Grid*>(run->context);
  const Cell* cells = reinterpret_cast<const Cell*>(run->table);
  const int32_t a = grid.interval, scale = grid.antiAlias ? 2 : 1;
  auto* candidates = static_cast<Candidate*>(scratch);
  auto* counts = reinterpret_cast<uint8_t*>(candidates + std::size_t(grid.columns) * kMostCandidates);
  uint8_t* tested = counts + grid.columns;
  int32_t listed = -1;  // the block row whose candidates are found
  for (int32_t y = first; y < end; ++y) {
    if (y / a != listed) {
      listed = y / a;
      findCandidates(grid, cells, run->width, run->height, listed, scale, candidates, counts, tested);
    }
    for (int32_t x = 0; x < run->width; ++x) {
      const std::size_t at = std::size_t(y) * std::size_t(run->width) + std::size_t(x);
      const Candidate* list = candidates + std::size_t(x / a) * kMostCandidates;
      const uint8_t count = counts[x / a];
      const bool checks = tested[x / a] != 0;
      uint8_t* out = run->output + at * 4;
      run->written[at] = 0;
      if (!grid.antiAlias) {
        const int32_t cell = nearest(list, count, checks, a, x, y);
        if (cell < 0) continue;
        const Cell& seed = cells[cell];
        out[0] = seed.red;
        out[1] = seed.green;
        out[2] = seed.blue;
        out[3] = seed.alpha;
        run->written[at] = 1;
        continue;
      }
      int32_t nearestCells[4];
      nearestToSubsamples(list, count, checks, a, x, y, nearestCells);
      if (std::find(nearestCells, nearestCells + 4, -1) != nearestCells + 4) continue;
      // A transparent seed adds white and no alpha.
      int32_t sums[4] = {0, 0, 0, 0};
      for (int32_t cell : nearestCells) {
        const Cell& seed = cells[cell];
        sums[0] += seed.alpha ? seed.red : 255;
        sums[1] += seed.alpha ? seed.green : 255;
        sums[2] += seed.alpha ? seed.blue : 255;
        sums[3] += seed.alpha;
      }
      for (int c = 0; c < 4; ++c) out[c] = uint8_t(sums[c] / 4);
      run->written[at] = 1;
    }
  }
}

int32_t run(const int32_t* parameters) {
  const int32_t a = std::clamp(parameters[0], kSmallestInterval, kLargestInterval);
  const int32_t width = std::max(ppStart.width, 0), height = std::max(ppStart.height, 0);
  Grid grid{a, a / 3, (width + a - 1) / a, (height + a - 1) / a, parameters[1] != 0};
  PpBufferedFrame frame{};
  frame.rowOrder = PP_ROWS_BOTTOM_UP;
  frame.pixelOrder = PP_PIXELS_RIGHT_TO_LEFT;
  frame.progress = PP_PROGRESS_RISING_WHEN_CHANGED;
  frame.sheetLoop = PP_NEXT_WHILE_ONE;
  frame.tableBytes = std::size_t(grid.columns) * std::size_t(grid.rows) * sizeof(Cell);
  frame.scratchBytes = std::size_t(grid.columns) * (kMostCandidates * sizeof(Candidate) + 2);
  frame.beginSheet = drawSeeds;
  frame.computeRows = paintRows;
  frame.context = &grid;
  return ppRunBuffered(&frame);
}

void initControls(HWND dialog) {
  ppSetSpin(dialog, kInterval, kSmallestInterval, kLargestInterval, 10);
  WinSendDlgItemMsg(dialog, kAntiAlias, BM_SETCHECK, 0, 0);
}

const PpParameter parameters[] = {{kInterval, PP_PARAMETER_SPIN, 0}, {kAntiAlias, PP_PARAMETER_CHECK, 0}};

}  // namespace

const PpFilter ppFilter = {
    {"1.0", "Random Mosaic filter", "Copyright (C) the Velmora developers", "Random Mosaic", "Random Mosaic"},
    parameters,
    2,
    1,
    initControls,
    run,
    nullptr,
};
