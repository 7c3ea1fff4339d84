/*
 * Checks the binary form in which a path is saved and loaded: a header of 112 bytes, then 8 bytes
 * for each point and 36 for each anchor record. A record written by hand fixes the layout, and
 * round trips show that saving and loading agree on every stored field. The remaining tests patch
 * bytes of that record at known offsets to see which values loading corrects and which it refuses.
 * A change to the layout therefore has to be made in the hand-written record and in those offsets
 * as well.
 */
#include <sstream>
#include <string>

#include "PathFixture.h"
#include "TiledFixture.h"
#include "imagestore/Path.h"
#include "platform/base/IException.h"

namespace {

std::string saved(const Path& path) {
  std::ostringstream out;
  path.save(out);
  return out.str();
}

// A refused record leaves here as an exception, so callers get a path only after a complete load.
std::unique_ptr<Path> loaded(const std::string& bytes) {
  std::istringstream in(bytes);
  auto path = std::make_unique<Path>();
  path->load(in);
  return path;
}

void expectSameRecord(const Path& a, const Path& b) {
  EXPECT_EQ(a.closed, b.closed);
  EXPECT_EQ(a.selected, b.selected);
  EXPECT_EQ(a.visible, b.visible);
  EXPECT_EQ(a.strokeOn, b.strokeOn);
  EXPECT_EQ(a.fillOn, b.fillOn);
  EXPECT_EQ(a.fillKind, b.fillKind);
  EXPECT_EQ(a.twoColor, b.twoColor);
  EXPECT_EQ(a.strokeColor, b.strokeColor);
  EXPECT_EQ(a.fillColor, b.fillColor);
  EXPECT_EQ(a.gradientColor, b.gradientColor);
  EXPECT_EQ(a.brushType, b.brushType);
  EXPECT_EQ(a.brushIndex, b.brushIndex);
  EXPECT_EQ(a.drawInterval, b.drawInterval);
  EXPECT_EQ(a.bounds, b.bounds);
  // A differing count ends the helper here, before the loop could index past the shorter array.
  // The casts are there because points() is called on a const path; nothing is written through
  // them.
  ASSERT_EQ(a.pointCount(), b.pointCount());
  for (uint32_t k = 0; k < a.pointCount(); ++k) EXPECT_EQ(const_cast<Path&>(a).points()[k], const_cast<Path&>(b).points()[k]) << k;
  ASSERT_EQ(a.recordCapacity(), b.recordCapacity());
  for (uint32_t k = 0; k < a.recordCapacity(); ++k) EXPECT_EQ(a.anchorRecord(k), b.anchorRecord(k)) << k;
}

// The reference record: one straight open path of two anchors, (10, 20)
// to (90, 50) on a sheet of 100 x 70 pixels, its control points a quarter
// of the chord from either end, and 16 default records. Written here field
// by field, little-endian.
std::string referenceRecord() {
  // The 28 words up to the bounds make the 112 bytes of the header. Tests below patch it by
  // offset: points at 4, records at 8, flags at 12, brush type at 80, brush index at 88 and the
  // two corners of the bounds at 96 and 104.
  BlockBytes b;
  b.u32(3).u32(4).u32(16).u32(2);           // tag, points, records, flags: selected
  b.u32(200).u32(10).u32(20).u32(255);      // stroke colour, red first
  b.u32(1).u32(2).u32(3).u32(255);          // fill colour
  b.u32(255).u32(255).u32(255).u32(255);    // gradient colour
  b.u32(1).u32(0).u32(0).u32(1);            // stroke, fill, fill kind, visible
  b.u32(0);                                 // brush type 0 and 3 reserved bytes
  b.u32(0).u32(8).u32(20);                  // two-colour, brush index, interval
  b.u32(20 << 16).u32(10 << 16).u32(50 << 16).u32(90 << 16);  // bounds, y first
  b.u32(10 << 16).u32(20 << 16);            // anchor 0
  b.u32(30 << 16).u32(0x1B8000);            // (30, 27.5)
  b.u32(70 << 16).u32(0x2A8000);            // (70, 42.5)
  b.u32(90 << 16).u32(50 << 16);            // anchor 1
  for (int k = 0; k < 16; ++k) b.u32(0).u32(0).u32(255).u32(0).u32(0).u32(0).u32(0).u32(255).u32(50);
  return b.str();
}

TEST(PathRecord, ReferenceRecordReadsAndWritesBackByteForByte) {
  const std::string bytes = referenceRecord();
  ASSERT_EQ(bytes.size(), 112u + 4 * 8 + 16 * 36);
  auto path = loaded(bytes);
  EXPECT_EQ(path->anchorCount(), 2);
  EXPECT_EQ(path->closed, 0);
  EXPECT_EQ(path->selected, 1);
  // The stored colour is 200, 10, 20 with red first, while PixelColor lists blue first, so the
  // order is turned round on loading.
  EXPECT_EQ(path->strokeColor, (PixelColor{20, 10, 200, 255}));
  EXPECT_EQ(path->fillColor, (PixelColor{3, 2, 1, 255}));
  EXPECT_EQ(path->strokeOn, 1);
  EXPECT_EQ(path->fillOn, 0);
  EXPECT_EQ(path->brushIndex, 8);
  EXPECT_EQ(path->drawInterval, 20);
  EXPECT_EQ(path->bounds, IRectangle(px(10, 20), px(90, 50)));
  EXPECT_EQ(path->points()[1], px(30, 27.5));
  EXPECT_EQ(path->anchorAt(1), px(90, 50));
  EXPECT_EQ(path->recordCapacity(), 16u);
  EXPECT_EQ(path->anchorRecord(15), AnchorRecord());

  EXPECT_EQ(saved(*path), bytes);
}

TEST(PathRecord, RoundTrips) {
  Path open;
  open.addAnchor(px(1, 2));
  open.addAnchor(px(40, 9.5));
  open.addAnchor(px(-3, 70));
  open.strokeColor = PixelColor{1, 2, 3, 4};
  open.brushType = softRound;
  open.brushIndex = 31;
  open.drawInterval = 150;
  open.selected = 0;
  AnchorRecord r;
  r.selected = 1;
  r.smooth = 1;
  r.pressure = 7;
  r.ownColor = 1;
  r.color = PixelColor{9, 8, 7, 6};
  r.gradientWidth = 500;
  open.setAnchorRecord(1, r);
  // Slot 15 lies far past the three anchors; setting it shows that the whole record array is
  // stored, not just the part in use.
  open.setAnchorRecord(15, r);
  // Not stored: a loaded path has them at 0.
  open.handle(0, true) = px(5, 5);
  open.drawnBounds = IRectangle(1, 1, 9, 9);

  Path closed;
  closed.addAnchor(px(0, 0));
  closed.addAnchor(px(30, 0));
  closed.addAnchor(px(15, 20));
  closed.close();
  closed.fillOn = 1;
  closed.fillKind = 1;
  closed.twoColor = 1;
  closed.fillColor = PixelColor{100, 110, 120, 130};
  closed.gradientColor = PixelColor{5, 15, 25, 35};

  const Path empty;

  struct Case {
    const char* name;
    const Path& path;
    uint32_t flags;
  };
  // Bit 0 of the flags is closed and bit 1 is selected. A new path is selected, which gives 3 for
  // the closed one and 2 for the empty one, while the open path was deselected above.
  const Case cases[] = {{"open", open, 0}, {"closed", closed, 3}, {"empty", empty, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = saved(c.path);
    EXPECT_EQ(bytes.size(), 112 + 8 * c.path.pointCount() + 36 * c.path.recordCapacity());
    EXPECT_EQ(fieldAt(bytes, 12), c.flags);
    auto back = loaded(bytes);
    expectSameRecord(c.path, *back);
    EXPECT_EQ(back->spareHandle(), IPoint());
    EXPECT_EQ(back->drawnBounds, IRectangle());
    // Saving the loaded path again would also reveal a stored field that the comparison above does
    // not look at.
    EXPECT_EQ(saved(*back), bytes);
  }
  // A path without points still writes its 16 records of 36 bytes, 576 in all.
  EXPECT_EQ(saved(empty).size(), 112u + 576u);
}

TEST(PathRecord, ReadingPutsTheBoundsRightAndGrowsShortRecordArrays) {
  std::string bytes = referenceRecord();
  // Minimum and maximum corners swapped.
  std::string swapped = bytes;
  // Each corner is 8 bytes, so exchanging the blocks at 96 and 104 stores the maximum first.
  // Loading must put them back in order.
  std::memcpy(swapped.data() + 96, bytes.data() + 104, 8);
  std::memcpy(swapped.data() + 104, bytes.data() + 96, 8);
  EXPECT_EQ(loaded(swapped)->bounds, IRectangle(px(10, 20), px(90, 50)));

  // One record for two anchors: the array grows to the anchor count.
  BlockBytes one;
  // This copies the tag and point count, writes 1 as the record count, then adds the other 100
  // header bytes, the 32 bytes of points and a single record.
  one.raw(bytes.data(), 8).u32(1).raw(bytes.data() + 12, 112 - 12 + 32 + 36);
  auto path = loaded(one.str());
  EXPECT_EQ(path->recordCapacity(), 2u);
  EXPECT_EQ(path->anchorRecord(1), AnchorRecord());
  path->addAnchor(px(5, 5));  // an edit after it stays inside the array
  EXPECT_EQ(path->anchorCount(), 3);
  EXPECT_GE(path->recordCapacity(), 3u);
}

TEST(PathRecord, AStoredBrushTheSetCannotGiveIsHeldToTheNearestItCan) {
  struct Case {
    uint8_t type;
    int32_t index;
    // Round brushes accept indexes 0 to 99 and bitmap sets 0 to 31. Type 200 is first held to the
    // last type, bitmapSet2, and its index 40 is then cut to that type's limit, 31.
    BrushType wantType;
    int32_t wantIndex;
  } cases[] = {
      {0, 1000, hardRound, 99}, {1, -5, softRound, 0},    {1, 99, softRound, 99},
      {2, 32, bitmapSet1, 31},  {3, 31, bitmapSet2, 31},  {200, 40, bitmapSet2, 31},
  };
  for (const Case& c : cases) {
    std::string bytes = referenceRecord();
    bytes[80] = char(c.type);
    const uint32_t index = uint32_t(c.index);
    // The index is written byte by byte, lowest first, as the record stores it; -5 becomes
    // 0xFFFFFFFB and must be read back as negative.
    for (int k = 0; k < 4; ++k) bytes[std::size_t(88 + k)] = char(index >> (8 * k));
    auto path = loaded(bytes);
    EXPECT_EQ(path->brushType, c.wantType) << int(c.type) << "/" << c.index;
    EXPECT_EQ(path->brushIndex, c.wantIndex) << int(c.type) << "/" << c.index;
  }
}

TEST(PathRecord, MalformedRecordsFailWithMessage4AndLeaveThePath) {
  const std::string good = referenceRecord();
  auto with = [](std::string bytes, std::size_t offset, uint32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
  };
  // One point and the flag of a closed path, then the 16 records.
  const std::string closedPoint = with(with(good, 4, 1), 12, 1).substr(0, 112 + 8) + good.substr(112 + 32);
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Valid point counts have the form 3k + 1, which 2, 3 and 6 do not. 0x55555555 does, being 3 *
  // 477218588 + 1, so it can only be refused for exceeding the stream. Its size in bytes also does
  // not fit 32 bits.
  const Case cases[] = {
      {"empty stream", ""},
      {"short header", good.substr(0, 111)},
      {"points cut short", good.substr(0, 112 + 20)},
      {"records cut short", good.substr(0, good.size() - 1)},
      {"2 points", with(good, 4, 2)},
      {"3 points", with(good, 4, 3)},
      {"6 points", with(good, 4, 6)},
      {"a closed path of 1 point", closedPoint},
      {"points beyond the stream", with(good, 4, 0x55555555)},
      {"records beyond the stream", with(good, 8, 0xFFFFFFFF)},
      {"one record too many", with(good, 8, 17)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.bytes);
    Path path;
    // The path already holds an anchor, so a load that cleared or partly filled it before failing
    // would be noticed below.
    path.addAnchor(px(1, 1));
    try {
      path.load(in);
      ADD_FAILURE() << "read";
    } catch (const IAccessError& e) {
      EXPECT_EQ(e.errorId(), 4u);
    }
    EXPECT_EQ(path.anchorCount(), 1);
    EXPECT_EQ(path.recordCapacity(), 16u);
  }
}

TEST(PathRecord, WritingStopsAtAFailedStream) {
  Path path;
  path.addAnchor(px(1, 1));
  std::ostringstream out;
  // The stream has failed before the first write, so not even the header may appear in it.
  out.setstate(std::ios::failbit);
  path.save(out);
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
