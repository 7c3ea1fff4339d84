// The path record of the native document: a 112-byte header, the points
// and the anchor records, little-endian 32-bit fields written one by one.
#include <algorithm>
#include <cstring>
#include <limits>

#include "imagestore/BlockIo.h"
#include "imagestore/Path.h"

namespace {
constexpr const char* kUnit = "Path";
constexpr const char* kLoad = "Path::load(ifstream&)";
constexpr std::size_t kHeaderSize = 112;
constexpr std::size_t kPointSize = 8;
constexpr std::size_t kRecordSize = 36;
constexpr uint32_t kFormatTag = 3;
constexpr uint32_t kClosedFlag = 1;
constexpr uint32_t kSelectedFlag = 2;

[[noreturn]] void failRead(uint32_t line) { failBlock(4, kUnit, kLoad, line); }

// The header stores red first; a PixelColor holds blue first.
void putHeaderColor(uint8_t* bytes, std::size_t offset, const PixelColor& c) {
  writeField(bytes, offset, c.red);
  writeField(bytes, offset + 4, c.green);
  writeField(bytes, offset + 8, c.blue);
  writeField(bytes, offset + 12, c.alpha);
}

PixelColor headerColor(const uint8_t* bytes, std::size_t offset) {
  return PixelColor{readField(bytes, offset + 8), readField(bytes, offset + 4), readField(bytes, offset),
                    readField(bytes, offset + 12)};
}

void putRecord(uint8_t* bytes, const AnchorRecord& r) {
  writeField(bytes, 0, uint32_t(r.selected));
  writeField(bytes, 4, uint32_t(r.smooth));
  writeField(bytes, 8, r.pressure);
  writeField(bytes, 12, uint32_t(r.ownColor));
  writeField(bytes, 16, r.color.blue);
  writeField(bytes, 20, r.color.green);
  writeField(bytes, 24, r.color.red);
  writeField(bytes, 28, r.color.alpha);
  writeField(bytes, 32, r.gradientWidth);
}

AnchorRecord record(const uint8_t* bytes) {
  AnchorRecord r;
  r.selected = int32_t(readField(bytes, 0));
  r.smooth = int32_t(readField(bytes, 4));
  r.pressure = readField(bytes, 8);
  r.ownColor = int32_t(readField(bytes, 12));
  r.color = PixelColor{readField(bytes, 16), readField(bytes, 20), readField(bytes, 24), readField(bytes, 28)};
  r.gradientWidth = readField(bytes, 32);
  return r;
}

// Open paths have 3k - 2 points, closed ones 3k + 1, k >= 1.
bool fitsAPath(uint32_t points, bool closed) {
  if (points == 0) return true;
  return points % 3 == 1 && (!closed || points >= 4);
}
}  // namespace

void Path::save(std::ostream& out) const {
  uint8_t header[kHeaderSize] = {};
  writeField(header, 0, kFormatTag);
  writeField(header, 4, pointCount());
  writeField(header, 8, recordCapacity());
  writeField(header, 12, (closed != 0 ? kClosedFlag : 0) | (selected != 0 ? kSelectedFlag : 0));
  putHeaderColor(header, 16, strokeColor);
  putHeaderColor(header, 32, fillColor);
  putHeaderColor(header, 48, gradientColor);
  writeField(header, 64, uint32_t(strokeOn));
  writeField(header, 68, uint32_t(fillOn));
  writeField(header, 72, uint32_t(fillKind));
  writeField(header, 76, uint32_t(visible));
  header[80] = brushType;
  writeField(header, 84, uint32_t(twoColor));
  writeField(header, 88, uint32_t(brushIndex));
  writeField(header, 92, uint32_t(drawInterval));
  writeField(header, 96, uint32_t(bounds.minY()));
  writeField(header, 100, uint32_t(bounds.minX()));
  writeField(header, 104, uint32_t(bounds.maxY()));
  writeField(header, 108, uint32_t(bounds.maxX()));

  // Each write only while the stream is good; a short write fails it.
  if (!writeBytes(out, header, sizeof header)) return;
  for (const IPoint& p : points_) {
    uint8_t bytes[kPointSize];
    writeField(bytes, 0, uint32_t(p.x()));
    writeField(bytes, 4, uint32_t(p.y()));
    if (!writeBytes(out, bytes, sizeof bytes)) return;
  }
  for (const AnchorRecord& r : records_) {
    uint8_t bytes[kRecordSize];
    putRecord(bytes, r);
    if (!writeBytes(out, bytes, sizeof bytes)) return;
  }
}

void Path::load(std::istream& in) {
  uint8_t header[kHeaderSize] = {};
  if (!readBytes(in, header, sizeof header)) failRead(__LINE__);
  const uint32_t pointTotal = readField(header, 4);
  const uint32_t recordTotal = readField(header, 8);
  const uint32_t flags = readField(header, 12);
  const bool isClosed = (flags & kClosedFlag) != 0;
  if (!fitsAPath(pointTotal, isClosed)) failRead(__LINE__);
  // The counts come from the file: both lists must fit in what is left of
  // it before anything is allocated for them.
  if (uint64_t{pointTotal} * kPointSize + uint64_t{recordTotal} * kRecordSize > streamBytesLeft(in)) failRead(__LINE__);

  IPointArray points;
  points.reserve(pointTotal);
  for (uint32_t k = 0; k < pointTotal; ++k) {
    uint8_t bytes[kPointSize];
    if (!readBytes(in, bytes, sizeof bytes)) failRead(__LINE__);
    points.emplace_back(int32_t(readField(bytes, 0)), int32_t(readField(bytes, 4)));
  }
  std::vector<AnchorRecord> records;
  records.reserve(recordTotal);
  for (uint32_t k = 0; k < recordTotal; ++k) {
    uint8_t bytes[kRecordSize];
    if (!readBytes(in, bytes, sizeof bytes)) failRead(__LINE__);
    records.push_back(record(bytes));
  }

  strokeColor = headerColor(header, 16);
  fillColor = headerColor(header, 32);
  gradientColor = headerColor(header, 48);
  strokeOn = int32_t(readField(header, 64));
  fillOn = int32_t(readField(header, 68));
  fillKind = int32_t(readField(header, 72));
  visible = int32_t(readField(header, 76));
  // A pair the brush set cannot give would fail every rendering of the
  // sheet: the type and then the index are held to the nearest it can.
  brushType = BrushType(std::min<uint8_t>(header[80], bitmapSet2));
  twoColor = int32_t(readField(header, 84));
  brushIndex = std::clamp(int32_t(readField(header, 88)), 0, int32_t(brushIndexRange(brushType)) - 1);
  drawInterval = int32_t(readField(header, 92));
  // Stored y before x; corners in the wrong order are put right.
  bounds = IRectangle(int32_t(readField(header, 100)), int32_t(readField(header, 96)), int32_t(readField(header, 108)),
                      int32_t(readField(header, 104)));
  closed = isClosed ? 1 : 0;
  selected = (flags & kSelectedFlag) != 0 ? 1 : 0;
  points_ = std::move(points);
  records_ = std::move(records);
  // Every anchor has its record, so that edits and rendering stay inside
  // the array.
  if (uint32_t(anchorCount()) > recordCapacity()) records_.resize(uint32_t(anchorCount()));
  spareHandle_ = IPoint();
  drawnBounds = IRectangle();
}
