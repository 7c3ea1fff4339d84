// Merging sheets, importing sheets and pictures, the linked composite as a
// sheet, and the displacement map; with their jobs.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "imagestore/PathSheet.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"

namespace {

// Its 64-bit type lifts products such as y * kOne to 64 bits: row 40000 times 65536 would not fit
// in 32.
constexpr int64_t kOne = 65536;  // 1.0 in 16.16

// Where an import reads its source for each pixel of the picture: integer
// positions for the centred and tiled layouts, 16.16 positions for the
// stretched and fitted ones. Rows run from y = 0, each from x = 0.
class ImportLayout {
public:
  ImportLayout(uint8_t layout, const ISize& picture, const ISize& source)
      : layout_(layout), W_(picture.width()), H_(picture.height()), SW_(source.width()), SH_(source.height()) {}

  // A range test on the enumerators: it holds only while the stretched and fitted layouts stay
  // next to each other. Callers use it to pick the reader that takes 16.16 positions, so it has to
  // agree with the units `forEach` hands out.
  bool fixed() const { return layout_ >= Picture::kImportStretched && layout_ <= Picture::kImportFitWidth; }

  // visit(point, sourcePosition) for every pixel the layout writes.
  template <class Visit>
  void forEach(Visit&& visit) const {
    // An unknown layout or an empty source visits nothing; the tiled layout would otherwise take a
    // remainder by zero.
    if (layout_ > Picture::kImportTiled || SW_ <= 0 || SH_ <= 0) return;
    // A picture one pixel wide or high scales by 1, not by 0.
    const int64_t dW = std::max<int64_t>(1, W_ - 1), dH = std::max<int64_t>(1, H_ - 1);
    // Centring offsets: a source 40 wide in a picture 100 wide gives dx = -30, so columns 30 to 69
    // read source columns 0 to 39 and the others are not visited.
    const int64_t dx = (SW_ - W_) / 2, dy = (SH_ - H_) / 2;
    // Half the source width that a picture fitted by height leaves uncovered, in 16.16. With a 101
    // x 101 picture and a 201 x 101 source the picture spans about 101 source columns, so reading
    // starts about 50 columns in. It is negative when the picture is relatively wider than the
    // source, which leaves side strips unvisited.
    const int64_t ox = (SW_ * kOne - (W_ * kOne / dH) * (SH_ - 1)) / 2;
    const int64_t oy = (SH_ * kOne - (H_ * kOne / dW) * (SW_ - 1)) / 2;
    for (int32_t y = 0; y < H_; ++y) {
      int64_t sy = 0;
      switch (layout_) {
        case Picture::kImportCentred: sy = y + dy; break;
        // The step is divided by H - 1, not H, so the last row lands exactly on the last source
        // row. With H = 101 and SH = 201, row 50 gives 32768 * 200, which is 100.0 in 16.16.
        case Picture::kImportStretched: sy = (y * kOne / dH) * (SH_ - 1); break;
        case Picture::kImportFitHeight: sy = (y * kOne / dH) * (SH_ - 1); break;
        case Picture::kImportFitWidth: sy = (y * kOne / dW) * (SW_ - 1) + oy; break;
        default: sy = y % SH_; break;
      }
      // Only these two layouts can run off the source vertically. Since sy grows with y, a row
      // above the source is skipped, but the first one below it ends the whole visit.
      if (layout_ == Picture::kImportCentred || layout_ == Picture::kImportFitWidth) {
        if (sy < 0) continue;
        if (sy >= (layout_ == Picture::kImportCentred ? SH_ : SH_ * kOne)) return;
      }
      for (int32_t x = 0; x < W_; ++x) {
        int64_t sx = 0;
        switch (layout_) {
          case Picture::kImportCentred: sx = x + dx; break;
          case Picture::kImportStretched: sx = (x * kOne / dW) * (SW_ - 1); break;
          case Picture::kImportFitHeight: sx = (x * kOne / dH) * (SH_ - 1) + ox; break;
          case Picture::kImportFitWidth: sx = (x * kOne / dW) * (SW_ - 1); break;
          default: sx = x % SW_; break;
        }
        // The same test for columns, which only these two layouts can overrun; passing the right
        // edge ends just this row.
        if (layout_ == Picture::kImportCentred || layout_ == Picture::kImportFitHeight) {
          if (sx < 0) continue;
          if (sx >= (layout_ == Picture::kImportCentred ? SW_ : SW_ * kOne)) break;
        }
        visit(IPoint(x, y), IPoint(int32_t(sx), int32_t(sy)));
      }
    }
  }

private:
  uint8_t layout_;
  int64_t W_, H_, SW_, SH_;
};

// The source itself, or a copy of it when it is the picture being changed.
class SourceView {
public:
  // Importing adds a sheet to the target, which would shift indexes and change the composite while
  // they are being read. Callers therefore build the view before they add a sheet. A source that
  // is not copied is only borrowed and must outlive the view.
  SourceView(const BasePicture& source, const Picture& target) {
    if (&source == &target) copy_ = std::make_unique<BasePicture>(source, 1);
    source_ = copy_ ? copy_.get() : &source;
  }
  const BasePicture& operator*() const { return *source_; }
  const BasePicture* operator->() const { return source_; }

private:
  std::unique_ptr<BasePicture> copy_;
  const BasePicture* source_;
};

}  // namespace

// Merging.

void Picture::finishSheetMerge() {
  // Shared ending of `margeSheet` and `newSheetFromLinked`. It closes the change they opened, so
  // it may run only after a successful openChange and once the pixels are final.
  setDirtyRect(IRectangle(size()));
  setDirty(true);
  paintTarget()->makeThumbnail();
  refreshAll(nullptr);
  setModified(true);
  closeChange();
}

// The result goes into sheet `first`, or into a new sheet that starts as a copy of it. Both sheets
// are looked up before a new one joins the stack, so the indexes refer to the stack as the caller
// knew it.
void Picture::margeSheet(uint32_t first, uint32_t second, int32_t mode, bool intoNewSheet) {
  Sheet* other = getSheetAtIndex(second);
  Sheet* target = getSheetAtIndex(first);
  // A snapshot of the current sheet alone cannot undo a change of another
  // sheet or of the stack.
  openChange(intoNewSheet || target != currentSheet() ? 1 : targetKind());
  if (intoNewSheet) {
    // Keeps hold of the original, because `target` is about to point at the new sheet.
    const Sheet& copied = *target;
    target = newSheet(nullptr, kRasterSheet, 0);
    if (!target) {
      // The change is already open here, so the early exit must close it too.
      closeChange();
      return;
    }
    notify(NotifySetupSheet);
    IString name;
    // The new sheet's own name is read before the assignment and set again after it, so that it
    // does not end up with the name of the sheet copied.
    target->getName(name, false);
    *target = copied;
    setSheetName(target, name.c_str());
  }
  switch (mode) {
    case kMergeNormal:
      // The indexes decide which lies on top, also for a new sheet.
      if (first > second) target->mergeUnder(*other);
      else target->mergeOver(*other);
      break;
    case kMergeAdd: target->mergeAdd(*other); break;
    case kMergeSubtract: target->mergeSubtract(*other); break;
    case kMergeMultiply: target->mergeMultiply(*other); break;
    // Any other mode blends nothing, yet the ending still runs and a new sheet stays as a plain
    // copy.
    default: break;
  }
  // A selection floating over the new sheet shows its merged pixels.
  if (intoNewSheet && isSelectionFloating()) selection()->setSource(*target);
  finishSheetMerge();
}

void Picture::newSheetFromLinked() {
  bool linked = false;
  // Stops at the first linked sheet. With none linked the method leaves before a change is opened.
  for (uint32_t i = 0; i < sheetCount() && !linked; ++i) linked = linkedGroup()->contains(getSheetAtIndex(i), true);
  if (!linked) return;
  openChange(1);
  Sheet* before = currentSheet();
  Sheet* made = newSheet(nullptr, kRasterSheet, 0);
  if (!made) {
    closeChange();
    return;
  }
  notify(NotifySetupSheet);
  for (int32_t y = 0; y < size().height(); ++y)
    for (int32_t x = 0; x < size().width(); ++x) {
      const IPoint p(x, y);
      PixelColor c;
      getLinkedPixel(p, c);
      made->setPixel(p, c);
    }
  // Back to the sheet before: the floating selection, written into it
  // already, must not cover the new sheet with its old pixels.
  const bool floating = isSelectionFloating();
  setSelectionFloating(false);
  setCurrentSheet(before);
  setSelectionFloating(floating);
  notify(NotifyChangeSheet);
  finishSheetMerge();
}

// Importing.

void Picture::importSheetLaid(const BasePicture& source, uint32_t index, uint8_t layout) {
  const Sheet& from = *source.getSheetAtIndex(index);
  // Tiling repeats pixels, so a tiled path sheet becomes a raster sheet; in the other layouts the
  // source's type is kept.
  const SheetType type = layout == kImportTiled ? kRasterSheet : from.getType();
  // Returns without a report; `importSheet` notices the failure by the unchanged sheet count.
  if (!newSheet(currentSheet(), type, 1)) return;
  if (type == kPathSheet) {
    importPathsLaid(static_cast<const PathSheet&>(from), index, layout, source.size());
  } else {
    IString name;
    from.getName(name, false);
    setSheetName(currentSheet(), name.c_str());
    const ImportLayout laid(layout, size(), source.size());
    const bool fixed = laid.fixed();
    laid.forEach([&](const IPoint& p, const IPoint& at) {
      PixelColor c;
      if (fixed) from.getPixelAt(at, c, false);
      else from.getPixel(at, c, false);
      // Writes to the current sheet, which is the one just made. Pixels the layout does not visit
      // stay as newSheet left them.
      setCurrentPixel(p, c);
    });
  }
  notify(NotifySetupSheet);
}

void Picture::importPathsLaid(const PathSheet& from, uint32_t index, uint8_t layout, const ISize& sourceSize) {
  // The cast is valid only because `importSheetLaid` has just made a path sheet the current one;
  // do not call this with another sheet current.
  auto& made = static_cast<PathSheet&>(*currentSheet());
  const int32_t w = size().width(), h = size().height();
  const int32_t sw = sourceSize.width(), sh = sourceSize.height();
  made.assignTransformed(from, IPoint((sw - w) / 2, (sh - h) / 2), index);
  // Stretching uses both ratios, fitting uses one for both axes. A 100 x 100 source in a 300 x 200
  // picture has ratios 3 and 2: fitted by height it is scaled by 2, by width by 3.
  double scaleX = double(w) / sw, scaleY = double(h) / sh;
  if (layout == kImportFitHeight) scaleX = scaleY;
  else if (layout == kImportFitWidth) scaleY = scaleX;
  // The scaled copy's paths replace the new sheet's, which keeps its place
  // in the stack.
  const std::unique_ptr<Sheet> scaled(made.affine(size(), 0.0, scaleX, scaleY, 0.0, 0.0));
  made.paths() = static_cast<const PathSheet&>(*scaled).paths();
  if (redrawPathSheet(made)) {
    setDirtyRect(IRectangle(size()));
    setDirty(true);
  }
  updateDisplay(IRectangle(size()), nullptr);
}

void Picture::importSheetStretched(const BasePicture& source, uint32_t index) {
  importSheetLaid(source, index, kImportStretched);
}
void Picture::importSheetFitHeight(const BasePicture& source, uint32_t index) {
  importSheetLaid(source, index, kImportFitHeight);
}
void Picture::importSheetFitWidth(const BasePicture& source, uint32_t index) {
  importSheetLaid(source, index, kImportFitWidth);
}
void Picture::importSheetTiled(const BasePicture& source, uint32_t index) {
  importSheetLaid(source, index, kImportTiled);
}

void Picture::importSheet(const BasePicture& source, int32_t count, const int32_t* indexes, uint8_t layout) {
  // The results are dropped on purpose: a lookup that throws does so here, before a change is
  // opened or a sheet added.
  for (int32_t i = 0; i < count; ++i) source.getSheetAtIndex(uint32_t(indexes[i]));
  const SourceView from(source, *this);
  openChange(1);
  // Sheets are taken from the last index to the first. A layout beyond the tiled one imports
  // nothing, but the change is still opened and closed.
  for (int32_t i = count - 1; i >= 0 && layout <= kImportTiled; --i) {
    const uint32_t index = uint32_t(indexes[i]);
    const uint32_t before = sheetCount();
    switch (layout) {
      case kImportCentred: importSheetAt(*from, index); break;
      case kImportStretched: importSheetStretched(*from, index); break;
      case kImportFitHeight: importSheetFitHeight(*from, index); break;
      case kImportFitWidth: importSheetFitWidth(*from, index); break;
      default: importSheetTiled(*from, index); break;
    }
    // The stack is full: the rest has no room.
    if (sheetCount() == before) break;
    paintTarget()->makeThumbnail();
  }
  refreshAll(nullptr);
  closeChange();
}

// Flattens the source's composite into one new raster sheet, unlike `importSheet`, which brings
// sheets over singly.
void Picture::importPicture(const BasePicture& source, uint8_t layout) {
  const SourceView from(source, *this);
  openChange(1);
  if (!newSheet(currentSheet(), kRasterSheet, 1)) {
    closeChange();
    return;
  }
  notify(NotifySetupSheet);
  const ImportLayout laid(layout, size(), from->size());
  const bool fixed = laid.fixed();
  const uint32_t opaque = maxValue();
  laid.forEach([&](const IPoint& p, const IPoint& at) {
    PixelColor c;
    if (fixed) from->getCompositePixelFixed(at, c);
    else from->getCompositePixel(at, c);
    // The composite's own alpha is replaced, so every visited pixel is painted as fully opaque.
    c.alpha = opaque;
    paintPixel(p, c, 254, opaque);
  });
  paintTarget()->makeThumbnail();
  refreshAll(nullptr);
  closeChange();
}

// The displacement map.

namespace {

// The column (or row) `s` kept inside 0 to n - 1: clamped with edge 2,
// else wrapped around as often as needed.
int64_t keepInside(int64_t s, int64_t n, int32_t edge) {
  if (edge == 2) return std::clamp<int64_t>(s, 0, n - 1);
  // The remainder of a negative number is negative in C++, hence the added n: s = -3 with n = 10
  // gives -3, then 7.
  return (s % n + n) % n;
}

// A 16.16 position along a side of n pixels: with edge 2 at most one
// column beyond the last (read as the fill) and at least 0, else wrapped.
int64_t keepInsideFixed(int64_t s, int64_t n, int32_t edge) {
  const int64_t limit = n * kOne;
  if (edge == 2) return std::clamp<int64_t>(s, 0, limit);
  return (s % limit + limit) % limit;
}

// The neighbour of cell `m` of a line of cells 0 to `last` (last >= 1)
// that lies nearer: the only one at either end, else the smaller of the two
// distances, the lower cell when equal.
int32_t nearerNeighbour(int32_t m, int32_t last, double below, double above) {
  // Needs at least two cells. `dispose` asks only along an axis whose amount is 1 or more, which
  // gives three cells or more.
  if (m == 0) return 1;
  if (m == last) return last - 1;
  return below <= above ? m - 1 : m + 1;
}

}  // namespace

// Works backwards: for each pixel it tries the pixels around it, computes where the map would push
// each one, and takes its colour from the one landing nearest. The work per pixel grows with (2 *
// ax + 1) * (2 * ay + 1) map reads.
void Picture::dispose(const BasePicture& mapPicture, int32_t amountX, int32_t amountY, int32_t direction, int32_t fit,
                      int32_t edge) {
  // Must stay ahead of the disabling notification, which is undone only at the end.
  if (currentSheet()->getType() != kRasterSheet) return;
  notify(NotifyDisable);
  // Reads come from copies, so that no write is read back.
  std::unique_ptr<Sheet> copy(isSelectionFloating() ? new SelectedArea(*selection()) : new Sheet(*currentSheet()));
  const Sheet& S = *copy;
  const SourceView map(mapPicture, *this);

  // A negative amount reaches no neighbour.
  const int32_t ax = direction == 2 ? 0 : std::max(amountX, 0);
  // Direction 1 displaces along x only, 2 along y only, any other value along both.
  const int32_t ay = direction == 1 ? 0 : std::max(amountY, 0);
  const int32_t columns = 2 * ax + 1, rows = 2 * ay + 1;
  // One distance per candidate, reused for every pixel: amounts 2 and 1 give 5 x 3 = 15 cells.
  std::vector<double> window(std::size_t(columns) * std::size_t(rows));
  const int32_t W = size().width(), H = size().height();
  const int32_t MW = map->size().width(), MH = map->size().height();
  const double M = map->maxValue();

  // The map's colour at candidate (i, k).
  auto mapColor = [&](int32_t i, int32_t k, PixelColor& c) {
    // Fit 1 stretches the map over the picture: column 50 of 200 reads column 25.0 of a map 100
    // wide. Otherwise the map is tiled. Candidates outside the picture take the map's edge column
    // or row in both cases.
    if (fit == 1) {
      const int32_t mx = i < 0 ? 0 : i >= W ? (MW - 1) * int32_t(kOne) : int32_t(i * (double(MW) / W) * kOne);
      const int32_t my = k < 0 ? 0 : k >= H ? (MH - 1) * int32_t(kOne) : int32_t(k * (double(MH) / H) * kOne);
      map->getVisiblePixelFixed(IPoint(mx, my), c);
    } else {
      const int32_t mx = i < 0 ? 0 : i >= W ? MW - 1 : i % MW;
      const int32_t my = k < 0 ? 0 : k >= H ? MH - 1 : k % MH;
      map->getVisiblePixel(IPoint(mx, my), c);
    }
  };
  auto read = [&](int64_t sx, int64_t sy) {
    PixelColor c;
    S.getPixel(IPoint(int32_t(keepInside(sx, W, edge)), int32_t(keepInside(sy, H, edge))), c, false);
    return c;
  };

  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      double nearest = 99999.0;
      int32_t mc = 0, mr = 0;
      for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
          const int32_t i = x - ax + c, k = y - ay + r;
          PixelColor colour;
          mapColor(i, k, colour);
          // Turns the mean of the three colours, 0 to M, into a push f from -1 to 1. With M = 255,
          // white gives 1, black -1, and a mean of 127 gives -1 / 255, so mid grey still moves a
          // pixel slightly.
          const double F = double((uint64_t(colour.red) + colour.green + colour.blue) / 3) * 2 - M;
          const double f = F / M;
          // How far from (x, y) the candidate lands. With ax = 4, a candidate 4 columns to the
          // left under white (f = 1) lands at distance 0 along x, so white pushes the picture
          // right and down.
          const double ddx = i + ax * f - x, ddy = k + ay * f - y;
          const double d = std::sqrt(ddx * ddx + ddy * ddy);
          window[std::size_t(r) * std::size_t(columns) + std::size_t(c)] = d;
          // The strict comparison keeps the first of equal candidates, the topmost and then the
          // leftmost.
          if (d < nearest) {
            nearest = d;
            mc = c;
            mr = r;
          }
        }
      auto at = [&](int32_t c, int32_t r) { return window[std::size_t(r) * std::size_t(columns) + std::size_t(c)]; };
      // The winner may lie outside the picture, so every read below first passes through
      // `keepInside` or `keepInsideFixed`.
      const int64_t sx = int64_t(mc) + x - ax, sy = int64_t(mr) + y - ay;
      PixelColor C;
      if (nearest == 0.0) {
        // An exact hit is copied without blending. With both amounts 0 the only candidate is the
        // pixel itself, so that case always ends here.
        C = read(sx, sy);
      } else if (ay == 0) {
        const int32_t n = nearerNeighbour(mc, columns - 1, mc > 0 ? at(mc - 1, 0) : 0.0,
                                          mc < columns - 1 ? at(mc + 1, 0) : 0.0);
        // The share of the way towards the neighbour. Distances 0.25 and 0.75 give t = 0.25, so
        // from column 10 with the neighbour on the right the read is at 10.25. `nearest` is above
        // 0 here, so the divisor cannot be 0.
        const double t = nearest / (nearest + at(n, 0));
        const int64_t s16 = int64_t(n > mc ? sx * kOne + t * kOne : sx * kOne - t * kOne);
        S.getPixelAt(IPoint(int32_t(keepInsideFixed(s16, W, edge)), int32_t(y * kOne)), C, false);
      } else if (ax == 0) {
        const int32_t n = nearerNeighbour(mr, rows - 1, mr > 0 ? at(0, mr - 1) : 0.0,
                                          mr < rows - 1 ? at(0, mr + 1) : 0.0);
        const double t = nearest / (nearest + at(0, n));
        const int64_t s16 = int64_t(n > mr ? sy * kOne + t * kOne : sy * kOne - t * kOne);
        S.getPixelAt(IPoint(int32_t(x * kOne), int32_t(keepInsideFixed(s16, H, edge))), C, false);
      } else {
        const int32_t nc = nearerNeighbour(mc, columns - 1, mc > 0 ? at(mc - 1, mr) : 0.0,
                                           mc < columns - 1 ? at(mc + 1, mr) : 0.0);
        const int32_t nr = nearerNeighbour(mr, rows - 1, mr > 0 ? at(mc, mr - 1) : 0.0,
                                           mr < rows - 1 ? at(mc, mr + 1) : 0.0);
        const int64_t nx = int64_t(nc) + x - ax, ny = int64_t(nr) + y - ay;
        // The winner, its horizontal neighbour, its vertical one and the cell diagonal to it. They
        // are averaged with equal weights, so the distances choose the cells but do not weight
        // them.
        const PixelColor q[4] = {read(sx, sy), read(nx, sy), read(sx, ny), read(nx, ny)};
        C = PixelColor{};
        for (const PixelColor& p : q) {
          C.blue += p.blue;
          C.green += p.green;
          C.red += p.red;
          C.alpha += p.alpha;
        }
        // Divides by 4, rounding down: 10, 20, 30 and 41 add up to 101 and give 25.
        C.blue >>= 2;
        C.green >>= 2;
        C.red >>= 2;
        C.alpha >>= 2;
      }
      setCurrentPixel(IPoint(x, y), C);
    }
    progress(y + 1, H);
  }
  copy.reset();
  paintTarget()->makeThumbnail();
  notify(NotifyEnable);
}

// Jobs.

void MargeSheetJob::execute() { picture()->margeSheet(first_, second_, mode_, intoNewSheet_); }
void LinkedToSheetJob::execute() { picture()->newSheetFromLinked(); }
void ImportPictureJob::execute() { picture()->importPicture(source_, uint8_t(layout_)); }
void ImportSheetJob::execute() {
  picture()->importSheet(source_, int32_t(indexes_.size()), indexes_.data(), layout_);
}
// The map is only borrowed here and must live until the job has run; the other constructor takes
// ownership of its map.
DisposeJob::DisposeJob(Picture* picture, const Picture& map, int32_t amountX, int32_t amountY, int32_t direction,
                       int32_t fit, int32_t edge)
    : SheetJob(picture), map_(&map), amountX_(amountX), amountY_(amountY), direction_(direction), fit_(fit),
      edge_(edge) {}
DisposeJob::DisposeJob(Picture* picture, std::unique_ptr<BasePicture> map, int32_t amountX, int32_t amountY,
                       int32_t direction, int32_t fit, int32_t edge)
    : SheetJob(picture), owned_(std::move(map)), amountX_(amountX), amountY_(amountY), direction_(direction), fit_(fit),
      edge_(edge) {}
DisposeJob::~DisposeJob() = default;
void DisposeJob::executeOn() {
  // An owned map takes precedence. The cast gives both arms the same base type, so the reference
  // binds to the map itself and not to a temporary copy.
  const BasePicture& map = owned_ ? *owned_ : static_cast<const BasePicture&>(*map_);
  picture()->dispose(map, amountX_, amountY_, direction_, fit_, edge_);
}
