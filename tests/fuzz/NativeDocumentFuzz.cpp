// The document reader on arbitrary bytes. It ends the same from memory and
// from a file; a document it accepts must be within the picture's limits,
// and must come back the same through the writer, path sheets with every
// path.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "MemoryFile.h"
#include "imagestore/Channel.h"
#include "imagestore/PathSheet.h"
#include "imagestore/PoolBitmap.h"
#include "imagestore/RgbaBitmap.h"
#include "imagestore/Sheet.h"
#include "picture/NativeDocument.h"

namespace {
struct Pools {
  Pools() {
    PoolBitmap::createPools(4194604);
    RgbaBitmap::createPools(16777216);
    Sheet::createPool();
    PathSheet::createPool();
    Channel::createPool();
  }
};

void check(bool condition) {
  if (!condition) __builtin_trap();
}
// A path sheet's list comes back path for path: points, records, flags.
void checkSamePaths(const Sheet& a, const Sheet& b) {
  const PathContainer& x = static_cast<const PathSheet&>(a).paths();
  const PathContainer& y = static_cast<const PathSheet&>(b).paths();
  check(x.count() == y.count());
  for (uint32_t i = 0; i < x.count(); ++i) {
    Path& p = *x.getPathAtIndex(i);
    Path& q = *y.getPathAtIndex(i);
    check(p.pointCount() == q.pointCount() && p.recordCapacity() == q.recordCapacity());
    check(p.closed == q.closed && p.selected == q.selected && p.bounds == q.bounds);
    for (uint32_t k = 0; k < p.pointCount(); ++k) check(p.points()[k] == q.points()[k]);
    for (uint32_t k = 0; k < p.recordCapacity(); ++k) check(p.anchorRecord(k) == q.anchorRecord(k));
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Pools pools;
  // Opened from a file, whose tile records are read in place, the document
  // ends as it does read from memory.
  uint32_t fromFile = 0;
  {
    LoadedDocument opened;
    try {
      loadDocument(memoryFile(data, size).c_str(), opened, newEmptySheet);
    } catch (const IException& e) {
      fromFile = e.errorId();
    }
  }
  LoadedDocument read;
  try {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    readDocument(in, read, newEmptySheet);
  } catch (const IException& e) {
    check(fromFile == e.errorId());
    check(read.sheets.empty() && read.channels.empty() && read.groups.empty());
    return 0;
  }
  check(fromFile == 0);
  const DocumentHeader& h = read.header;
  check(read.sheets.size() == h.sheetCount && h.sheetCount >= 1 && h.sheetCount <= 256);
  check(h.currentSheet < h.sheetCount && read.channels.size() <= 16 && read.groups.size() <= 30);
  for (const Sheet* s : read.sheets) check(s->width() == uint32_t(h.width) && s->height() == uint32_t(h.height));
  for (const Channel* c : read.channels) check(c->size() == ISize(h.width, h.height));

  Group linked;
  DocumentSource source;
  source.size = ISize(h.width, h.height);
  source.sheets = read.sheets;
  source.currentSheet = h.currentSheet;
  source.channels = read.channels;
  source.groups = read.groups;
  for (std::size_t k = 0; k < read.sheets.size(); ++k)
    if (read.linked[k]) linked.add(read.sheets[k]);
  source.linkedGroup = &linked;
  std::ostringstream out;
  writeDocument(out, source);
  LoadedDocument again;
  std::istringstream back(out.str());
  readDocument(back, again, newEmptySheet);
  check(again.sheets.size() == read.sheets.size() && again.linked == read.linked);
  check(again.channels.size() == read.channels.size() && again.groups.size() == read.groups.size());
  for (std::size_t k = 0; k < read.sheets.size(); ++k) {
    check(again.sheets[k]->getType() == read.sheets[k]->getType());
    check(std::strcmp(again.sheets[k]->rawName(), read.sheets[k]->rawName()) == 0);
    if (read.sheets[k]->getType() == kPathSheet) checkSamePaths(*again.sheets[k], *read.sheets[k]);
  }
  for (std::size_t k = 0; k < read.groups.size(); ++k) check(again.groups[k]->count() == read.groups[k]->count());
  return 0;
}
