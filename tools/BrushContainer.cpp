/*
 * Builds the brush masks, keeps the current brush and gamma between runs, and finds a mask by
 * type, index and pressure. All masks sit in one array: hard round, soft round, then the two
 * bitmap sets. getBrush rounds the scaled size down and getBrushFraction gives the part lost, so
 * that a caller can blend two neighbouring sizes. The constructor publishes the finished set
 * through theBrushContainer and the mask source; the destructor withdraws both before it saves.
 */
#include "tools/BrushContainer.h"

#include <cmath>
#include <cstring>

#include "app/AppModel.h"
#include "imagestore/Vore.h"
#include "platform/gfx/GuiError.h"
#include "platform/gfx/IGraphicContext.h"
#include "tools/Tool.h"

BrushContainer* theBrushContainer = nullptr;

namespace {

constexpr const char* kTypeKey = "CurrentBrushType";
constexpr const char* kIndexKey = "CurrentBrushIndex";
constexpr const char* kGammaKey = "CurrentBrushGamma";

// A round mask: `value` gives a pixel's coverage from its centre's distance
// to the mask's centre.
template <class Value>
GrayScaleBitmap roundMask(uint32_t diameter, Value value) {
  // Two empty pixels are left on each side of the disc. Diameter 3 gives side 7 and centre 3.5,
  // the middle of pixel 3; diameter 2 gives side 6 and centre 3, a corner shared by four pixels.
  const int32_t side = int32_t(diameter) + 4;
  GrayScaleBitmap mask(ISize(side, side), 0);
  const double centre = side / 2.0;
  for (int32_t i = 0; i < side; ++i)
    for (int32_t j = 0; j < side; ++j) {
      const double dx = j + 0.5 - centre, dy = i + 0.5 - centre;
      mask.bits()[std::size_t(i) * mask.stride() + std::size_t(j)] = value(std::sqrt(dx * dx + dy * dy));
    }
  return mask;
}

}  // namespace

GrayScaleBitmap BrushContainer::makeHardMask(uint32_t diameter) {
  // Diameters 1 and 2 have their own core sizes, as the general rule would give -0.5 and 0 and
  // leave no pixel at 255. With 2, the four middle pixels lie 0.71 from the centre, inside 0.75.
  const double outer = diameter / 2.0;
  // The solid core ends one pixel inside the edge.
  const double inner = diameter == 1 ? 0.5 : diameter == 2 ? 0.75 : (diameter - 2) / 2.0;
  return roundMask(diameter, [&](double d) -> uint8_t {
    if (d <= inner) return 255;
    if (d <= outer) return uint8_t((1 - (d - inner) / (outer - inner)) * 255);
    return 0;
  });
}

GrayScaleBitmap BrushContainer::makeSoftMask(uint32_t diameter) {
  const double outer = diameter / 2.0;
  // A cone that never reaches 255.
  return roundMask(diameter, [&](double d) -> uint8_t {
    // Diameter 9 peaks at 176 in its centre pixel, diameter 99 at 245.
    return d <= outer ? uint8_t((1 - (d + 2) / (outer + 2)) * 255) : 0;
  });
}

IString BrushContainer::gammaBytes(double gamma) {
  uint64_t bits;
  std::memcpy(&bits, &gamma, sizeof bits);
  char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = char(bits >> (8 * i));
  // The length is passed because the bytes can contain zeros: 1.0 is six zero bytes, then F0 and
  // 3F.
  return IString(bytes, sizeof bytes);
}

double BrushContainer::gammaFromBytes(const IString& bytes) {
  if (bytes.length() < 8) return 1.0;
  uint64_t bits = 0;
  // Without the uint8_t cast a byte such as F0 could be sign-extended and set all the higher bits.
  for (int i = 0; i < 8; ++i) bits |= uint64_t(uint8_t(bytes[std::size_t(i)])) << (8 * i);
  double gamma;
  std::memcpy(&gamma, &bits, sizeof gamma);
  return std::isfinite(gamma) && gamma > 0 ? gamma : 1.0;
}

BrushContainer::BrushContainer() {
  {
    IProfile settings = theAppModel->openSettings();
    if (settings.containsKeyName(kTypeKey)) {
      currentType_ = storedType(settings.integerWithKey(kTypeKey));
    } else {
      settings.addOrReplaceElementWithKey(kTypeKey, 0);
    }
    if (settings.containsKeyName(kIndexKey)) {
      // An index outside its type's range would make every stroke fail.
      currentIndex_ = storedIndex(currentType_, settings.integerWithKey(kIndexKey));
    } else {
      settings.addOrReplaceElementWithKey(kIndexKey, 0);
    }
    if (settings.containsKeyName(kGammaKey)) {
      gamma_ = gammaFromBytes(settings.elementWithKey(kGammaKey));
    } else {
      const IString bytes = gammaBytes(1.0);
      settings.addOrReplaceElementWithKey(kGammaKey, bytes.c_str(), bytes.length());
    }
  }
  // Entries 0 to 99 are the hard masks of diameter 1 to 100, 100 to 199 the soft ones, and 200 to
  // 231 the files brush1.bmp to brush32.bmp; 232 to 263 stay null.
  for (uint32_t d = 1; d <= kRoundBrushes; ++d) {
    brushes_[d - 1] = std::make_unique<GrayScaleBitmap>(makeHardMask(d));
    brushes_[kRoundBrushes + d - 1] = std::make_unique<GrayScaleBitmap>(makeSoftMask(d));
  }
  const IString folder = theAppModel->programDirectory() + "Brush/brush";
  for (uint32_t n = 1; n <= kBitmapBrushes; ++n)
    brushes_[2 * kRoundBrushes + n - 1] = std::make_unique<GrayScaleBitmap>(folder + IString(n) + ".bmp");
  theBrushContainer = this;
  // The path renderer reads its stroke masks here.
  installBrushMaskSource(this);
}

BrushContainer::~BrushContainer() {
  if (theBrushContainer == this) theBrushContainer = nullptr;
  if (brushMaskSource() == this) installBrushMaskSource(nullptr);
  // An exception leaving the destructor would end the program.
  try {
    IProfile settings = theAppModel->openSettings();
    settings.addOrReplaceElementWithKey(kTypeKey, int32_t(currentType_));
    settings.addOrReplaceElementWithKey(kIndexKey, int32_t(currentIndex_));
    const IString bytes = gammaBytes(gamma_);
    settings.addOrReplaceElementWithKey(kGammaKey, bytes.c_str(), bytes.length());
  } catch (const IException&) {
    AppModel::noteDestructionFailure(std::current_exception());
  }
}

const GrayScaleBitmap* BrushContainer::getBrush(BrushType type, uint32_t index, int32_t pressure, bool next) const {
  static constexpr IExceptionLocation location{"BrushContainer",
                                               "BrushContainer::getBrush(BrushType,unsigned long,long,::Boolean)",
                                               __LINE__};
  switch (type) {
    case hardRound:
    case softRound: {
      // Index 50 at level 128 gives 25, the mask of diameter 26, and with next set diameter 27.
      // Index 99 at full level with next set is refused, as entry 100 would already be a soft
      // mask.
      const uint32_t q = index * uint32_t(pressure) / 255u;
      const uint32_t entry = q + (next ? 1u : 0u);
      if (q >= kRoundBrushes || entry >= kRoundBrushes) throwMessage<IAccessError>(5, location);
      return brushes_[(type == softRound ? kRoundBrushes : 0) + entry].get();
    }
    case bitmapSet1:
    case bitmapSet2:
      if (index >= kBitmapBrushes) throwMessage<IAccessError>(5, location);
      return brushes_[2 * kRoundBrushes + (type == bitmapSet2 ? kBitmapBrushes : 0) + index].get();
  }
  throwMessage<IAccessError>(5, location);
}

void BrushContainer::setCurrentBrush(BrushType type, uint32_t index, bool toEraser) {
  static constexpr IExceptionLocation location{"BrushContainer",
                                               "BrushContainer::setCurrentBrush(BrushType,unsigned long,::Boolean)",
                                               __LINE__};
  if (type > bitmapSet2 || index >= indexRange(type)) throwMessage<IAccessError>(5, location);
  currentType_ = type;
  currentIndex_ = index;
  if (currentTool) currentTool->setBrush(type, index, toEraser);
}

int32_t BrushContainer::correctPressure(int32_t pressure) const {
  // Zero and full scale stay put for any positive gamma; gamma 2 takes half pressure to about a
  // quarter. A negative pressure with a fractional gamma gives NaN, which the negated test below
  // turns into 0.
  const double corrected = std::pow(pressure / double(kMaxPressure), gamma_) * kMaxPressure;
  // Only a pressure outside the 24-bit scale can leave it.
  if (!(corrected >= 0)) return 0;
  return corrected >= double(INT32_MAX) ? INT32_MAX : int32_t(corrected);
}

int32_t BrushContainer::getBrushFraction(uint32_t size, int32_t pressure) {
  // Signed 32-bit: the product wraps as the 32-bit machine's did.
  const int32_t product = int32_t(size * uint32_t(pressure));
  // Size 50 at level 128 (pressure 8388608) leaves 1638400, which gives 6425, about 0.098 of
  // 65536: the part getBrush drops from 25.098.
  return product % kFullPressure / 255;
}

int32_t BrushContainer::getCurrentBrushFraction(int32_t pressure) const {
  // The remainder is below 16711680, so it fits the signed type and the result ends at 65535.
  const uint32_t rest = uint32_t(pressure) * currentIndex_ % uint32_t(kFullPressure);
  return int32_t(rest) / 255;
}

void BrushContainer::loadMap(const IString& fileName) {
  map_.reset();
  map_ = std::make_unique<GrayScaleBitmap>(fileName);
}

void BrushContainer::drawInverted(IGraphicContext& context, const GrayScaleBitmap& mask, const IPoint& at) {
  // The target rectangle includes its upper-right corner and the source rectangle does not, hence
  // the - 1 on the target only: a mask 14 wide fills at.x() to at.x() + 13 from source columns 0
  // to 14.
  const POINTL points[4] = {{at.x(), at.y()},
                            {at.x() + mask.width() - 1, at.y() + mask.height() - 1},
                            {0, 0},
                            {mask.width(), mask.height()}};
  if (GpiDrawBits(context.handle(), mask.bits(), mask.header(), 4, points, ROP_NOTSRCCOPY, BBO_IGNORE) != GPI_OK)
    throwGuiError("GpiDrawBits", ILOCATION("BrushContainer",
                                          "BrushContainer::drawInverted(IGraphicContext&,const GrayScaleBitmap&,"
                                          "const IPoint&)"));
}
