#pragma once
// Small pictures and a whole-state digest for the tests of the picture
// commands: a command's result, its undo and its redo compare digests.
#include <functional>
#include <memory>
#include <vector>

#include "PictureFixture.h"
#include "imagestore/Clipboard.h"

// Everything a command may change that the tests look at.
struct PictureDigest {
  ISize size;
  std::vector<std::vector<uint32_t>> sheets;  // raw pixels, rows from y = 0
  std::vector<std::vector<uint32_t>> channels;
  bool floating = false;
  std::vector<uint32_t> mask;
  int32_t current = -1;
  bool operator==(const PictureDigest&) const = default;
};

inline void PrintTo(const PictureDigest& d, std::ostream* out) {
  *out << d.size.width() << "x" << d.size.height() << ", " << d.sheets.size() << " sheets, current " << d.current
       << ", " << d.channels.size() << " channels, " << (d.floating ? "floating" : "no selection");
  for (std::size_t i = 0; i < d.sheets.size(); ++i)
    for (std::size_t k = 0; k < d.sheets[i].size(); ++k)
      if (d.sheets[i][k] != d.sheets[i][0]) {
        *out << ", sheet " << i << " pixel 0 " << std::hex << d.sheets[i][0] << " pixel " << std::dec << k << " "
             << std::hex << d.sheets[i][k] << std::dec;
        break;
      }
}

inline PictureDigest digestOf(const Picture& p) {
  PictureDigest d;
  d.size = p.size();
  const int32_t w = p.size().width(), h = p.size().height();
  for (uint32_t i = 0; i < p.sheetCount(); ++i) {
    std::vector<uint32_t> pixels;
    const Sheet* s = p.getSheetAtIndex(i);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) pixels.push_back(s->getPixelValue(IPoint(x, y)));
    d.sheets.push_back(std::move(pixels));
  }
  for (uint32_t i = 0; i < p.channelCount(); ++i) {
    std::vector<uint32_t> values;
    const Channel* c = p.getChannelAtIndex(i);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) values.push_back(c->plane().value(x, y));
    d.channels.push_back(std::move(values));
  }
  d.floating = p.isSelectionFloating();
  // The mask counts only while the selection floats.
  for (int32_t y = 0; d.floating && y < h; ++y)
    for (int32_t x = 0; x < w; ++x) d.mask.push_back(p.getMaskValue(IPoint(x, y)));
  d.current = int32_t(p.getCurrentSheetIndex());
  return d;
}

// Every pixel of the sheet from `colour(x, y)`.
inline void paintSheet(Sheet& sheet, const std::function<PixelColor(int32_t, int32_t)>& colour) {
  for (int32_t y = 0; y < int32_t(sheet.height()); ++y)
    for (int32_t x = 0; x < int32_t(sheet.width()); ++x) sheet.setPixel(IPoint(x, y), colour(x, y));
}

// A distinct opaque colour a pixel.
inline PixelColor ramp(int32_t x, int32_t y) { return rgba(uint32_t(10 * x), uint32_t(10 * y), 200, 255); }

inline PixelColor pixelOf(const Sheet& sheet, int32_t x, int32_t y) {
  PixelColor c;
  sheet.getPixel(IPoint(x, y), c, false);
  return c;
}

class CommandTest : public PictureTest {
protected:
  std::unique_ptr<Picture> picture(int32_t w, int32_t h) {
    auto p = std::make_unique<Picture>(ISize(w, h), 72, kColorMode8, false);
    paintSheet(*p->currentSheet(), ramp);
    p->setModified(false);
    return p;
  }
  // A floating selection of the rectangle, fully covered.
  static void select(Picture& p, const IRectangle& area) {
    p.setSelectionFloating(true);
    for (int32_t y = area.minY(); y < area.maxY(); ++y) p.setMaskLine(area.minX(), area.maxX() - 1, y, 255);
    p.setSelectionBounds(area.minXMinY(), area.maxXMaxY());
    p.setModified(false);
  }
  // The command's undo and redo give back the states before and after it.
  static void expectUndoRedo(Picture& p, const PictureDigest& before) {
    const PictureDigest after = digestOf(p);
    p.undo();
    EXPECT_EQ(digestOf(p), before) << "undo";
    p.redo();
    EXPECT_EQ(digestOf(p), after) << "redo";
  }
  // The kind of the newest undo snapshot, 0 when the command added none.
  static uint8_t recordedKind(const Picture& p, int32_t undoCountBefore) {
    const UndoHistory& h = *p.undoHistory();
    if (h.undoCount() == undoCountBefore) return 0;
    return h.undoAt(h.undoCount() - 1)->changeKind();
  }

  Clipboard clipboard_;
};
