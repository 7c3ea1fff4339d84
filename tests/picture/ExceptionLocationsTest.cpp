// The fixed locations that error reports name, one case for each way to
// reach them.
#include <functional>
#include <sstream>

#include "PictureFixture.h"
#include "imagestore/Pool.h"
#include "picture/NativeDocument.h"

namespace {
using ExceptionLocationsTest = PictureTest;

// The id and the first location are copied out of the exception, so they can still be compared
// after the handler has ended.
struct Raised {
  uint32_t errorId = 0;
  IExceptionLocation first;
};

// An action that returns normally is recorded as a test failure here and yields a default Raised.
// An exception without locations gives a default location, so index 0 of an empty list is never
// asked for.
Raised raisedBy(const std::function<void()>& action) {
  try {
    action();
  } catch (const IException& e) {
    return Raised{e.errorId(), e.locationCount() ? e.locationAtIndex(0) : IExceptionLocation{}};
  }
  ADD_FAILURE() << "no exception";
  return {};
}

// The width is cut to one char, so a value above 255 would lose its upper bits. For 3 the block is
// the byte 3 followed by 59 zero bytes.
std::string bytesOfBlock(uint32_t width) {
  std::string header(60, '\0');
  header[0] = char(width);
  return header;
}
}  // namespace

TEST_F(ExceptionLocationsTest, ReportsNameTheirFixedLocations) {
  struct Case {
    const char* name;
    std::function<void()> action;
    uint32_t errorId;
    const char* unit;
    const char* function;
    uint32_t line;
  };
  const Case cases[] = {
      {"an exhausted fixed pool",
       [] {
         // The first alloc() has to succeed: raisedBy() reports the first exception, whichever of
         // the two calls raised it.
         Pool pool(8, 1, false);
         pool.alloc();
         pool.alloc();
       },
       0, "Pool", "Pool::alloc()", 58},
      {"a sheet of an unknown type",
       [] {
         Picture p(ISize(2, 2), 72, kColorMode8, false);
         // The qualified name calls the base class's newSheet() itself and bypasses an override in
         // Picture.
         p.BasePicture::newSheet(nullptr, SheetType(3), 1);
       },
       1, "BasePicture", "BasePicture::newSheet(Sheet*,SheetType,AddPosition)", 859},
      {"a reduction too deep for its sums",
       [] {
         SelectedArea area(ISize(20000, 20000), kColorMode8);
         // The delete frees the result if the call returns after all; when it raises as expected,
         // there is nothing to free.
         delete area.reduction(ISize(2, 2), 1.0 / 9000);
       },
       31, "SelectedArea", "SelectedArea::reduction(const ISize&,double)", 949},
      {"a colour block header that is damaged",
       [] {
         std::istringstream in(bytesOfBlock(3));
         RgbaBitmap bitmap;
         bitmap.loadBitmap(in, "050000");
       },
       4, "RgbaBitmap", "RgbaBitmap::loadBitmap(ifstream&,const char*)", 289},
      {"a plane block header that is damaged",
       [] {
         std::istringstream in(bytesOfBlock(3));
         PoolBitmap plane(ISize(1, 1), 0);
         plane.loadBitmap(in, "050000");
       },
       4, "PoolBitmap", "PoolBitmap::loadBitmap(ifstream&,const char*)", 435},
      {"a document header that is damaged",
       [] {
         std::istringstream in(std::string(48, '\0'));
         LoadedDocument d;
         readDocument(in, d, [](SheetType) { return new Sheet; });
       },
       4, "Picture", "Picture::loadFile()", 1238},
  };
  for (const Case& c : cases) {
    const Raised r = raisedBy(c.action);
    EXPECT_EQ(r.errorId, c.errorId) << c.name;
    // With a std::string on one side the texts are compared, not the addresses of two literals.
    EXPECT_EQ(r.first.fileName, std::string(c.unit)) << c.name;
    EXPECT_EQ(r.first.functionName, std::string(c.function)) << c.name;
    EXPECT_EQ(r.first.lineNumber, c.line) << c.name;
  }
}
