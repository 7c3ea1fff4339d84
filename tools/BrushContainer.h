#pragma once
// The program's one brush set: 100 hard and 100 soft round masks made at
// start-up, the 32 bitmap brushes of the program directory's "Brush/"
// folder, a second bitmap set that stays empty, the current brush, the
// pressure gamma and an optional texture map. A mask is a grey bitmap whose
// values are coverage (255 paints fully), placed by its centre.
//
// Settings: the constructor reads, and the destructor writes,
// "CurrentBrushType", "CurrentBrushIndex" and "CurrentBrushGamma".
//
// Threads: no lock. The masks never change after construction and may be
// read from any thread; the current brush, the gamma and the texture map
// change on the main thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "imagestore/BrushMaskSource.h"
#include "imagestore/BrushType.h"
#include "imagestore/GrayScaleBitmap.h"
#include "platform/base/IString.h"

class IGraphicContext;

class BrushContainer : public BrushMaskSource {
public:
  static constexpr uint32_t kRoundBrushes = kRoundBrushCount;
  static constexpr uint32_t kBitmapBrushes = kBitmapBrushCount;
  static constexpr std::size_t kEntries = 2 * kRoundBrushes + 2 * kBitmapBrushes;
  // The 24-bit pressure scale, and its full mouse value (level 255).
  static constexpr int32_t kMaxPressure = 16777215;
  static constexpr int32_t kFullPressure = 16711680;

  // How many indexes a brush type has (0 for a type beyond the four).
  static uint32_t indexRange(BrushType type) { return brushIndexRange(type); }

  // A brush as the settings hold it, mended so that getBrush can give it:
  // a type beyond the four becomes hardRound, an index is held to its
  // type's range.
  static BrushType storedType(int32_t stored) {
    return stored >= hardRound && stored <= bitmapSet2 ? BrushType(stored) : hardRound;
  }
  static uint32_t storedIndex(BrushType type, int32_t stored) {
    const int32_t last = int32_t(indexRange(type)) - 1;
    return uint32_t(stored < 0 ? 0 : stored > last ? last : stored);
  }

  // Raises IAccessError when a brush file is missing or unreadable.
  BrushContainer();
  // Writes the three keys; a failure goes to
  // AppModel::noteDestructionFailure.
  virtual ~BrushContainer();
  BrushContainer(const BrushContainer&) = delete;
  BrushContainer& operator=(const BrushContainer&) = delete;

  // The mask of `index` scaled by the pressure level (0 to 255), or the next
  // larger one; null for an entry of the second bitmap set. Raises
  // IAccessError (message 5) for an index out of range or an unknown type.
  const GrayScaleBitmap* getBrush(BrushType type, uint32_t index, int32_t pressure, bool next) const override;
  // Raises as getBrush and then changes nothing. Hands the brush on to the
  // current tool.
  void setCurrentBrush(BrushType type, uint32_t index, bool toEraser);

  // The pressure shaped by the gamma, on the 24-bit scale.
  int32_t correctPressure(int32_t pressure) const;
  // The weight (0 to 65535) of the next larger mask when two sizes blend.
  static int32_t getBrushFraction(uint32_t size, int32_t pressure);
  int32_t maskFraction(uint32_t size, int32_t pressure) const override { return getBrushFraction(size, pressure); }
  int32_t getCurrentBrushFraction(int32_t pressure) const;

  // Replaces the texture map with the grey bitmap of the file. Raises what
  // the reader raises, and then holds no map.
  void loadMap(const IString& fileName);

  BrushType currentType() const { return currentType_; }
  uint32_t currentIndex() const { return currentIndex_; }
  int32_t mapEnabled() const { return mapEnabled_; }
  void setMapEnabled(int32_t on) { mapEnabled_ = on; }
  const GrayScaleBitmap* map() const { return map_.get(); }
  double gamma() const { return gamma_; }
  void setGamma(double gamma) { gamma_ = gamma; }

  // The round masks, (diameter + 4) pixels square.
  static GrayScaleBitmap makeHardMask(uint32_t diameter);
  static GrayScaleBitmap makeSoftMask(uint32_t diameter);
  // The gamma as stored: eight bytes of a little-endian IEEE double. A
  // stored value shorter than that, or not a finite positive number, reads
  // as 1.0.
  static IString gammaBytes(double gamma);
  static double gammaFromBytes(const IString& bytes);

  // Draws `mask` unscaled with its lower-left corner at `at`, each pixel
  // inverted: full coverage shows black, none white. Raises IAccessError
  // naming GpiDrawBits when the transfer fails.
  static void drawInverted(IGraphicContext& context, const GrayScaleBitmap& mask, const IPoint& at);

private:
  std::array<std::unique_ptr<GrayScaleBitmap>, kEntries> brushes_;
  BrushType currentType_ = hardRound;
  uint32_t currentIndex_ = 0;
  int32_t mapEnabled_ = 0;
  std::unique_ptr<GrayScaleBitmap> map_;
  double gamma_ = 1.0;
};

// The one brush set, made by the application model; null outside its life.
extern BrushContainer* theBrushContainer;
