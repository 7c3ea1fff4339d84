#pragma once
// The base of the tools that paint with a brush mask. A press lays one dab
// at the pointer; each move walks from the last dab towards the pointer in
// equal steps of the brush's spacing and lays a dab a step, so the part of
// a move shorter than one spacing is carried into the next one. A dab is
// the mask laid by its centre at a 16.16 position; each derived tool gives
// the three dab operations that say what the mask paints.
//
// A press with Alt alone hands the whole stroke to the colour-pick tool,
// one with Ctrl alone to the hand tool, until the release.
//
// Threads: main thread only, like every tool.
#include <cstdint>

#include "platform/base/IRectangle.h"
#include "tools/Tool.h"

class GrayScaleBitmap;

// Where a dab meets the picture, for one axis or both: the mask coordinate
// (16.16) of the first pixel and the one where sampling stops, the first
// picture column and row reached, and the box of the dab in pixels (the
// upper-right corner excluded).
struct DabPlacement {
  int32_t sampleStartX = 0;
  int32_t sampleStartY = 0;
  int32_t sampleEndX = 0;
  int32_t sampleEndY = 0;
  int32_t firstX = 0;
  int32_t firstY = 0;
  IRectangle box;
};

class PenTool : public Tool {
public:
  // pressOption values.
  static constexpr uint8_t kPressNone = 0;
  static constexpr uint8_t kPressSize = 1;
  static constexpr uint8_t kPressOpacity = 2;
  // delegate values.
  static constexpr uint8_t kDelegateNone = 0;
  static constexpr uint8_t kDelegateColorPick = 1;
  static constexpr uint8_t kDelegateHand = 2;

  // The pointer every pen tool shows.
  static constexpr uint32_t kPointer = 6400;
  // The interval and the transparency are percentages.
  static constexpr int32_t kMaxPercent = 100;

  // The settings keys of a pen tool's fields, in the order they are read
  // and written; null for a field the tool does not keep. The radius is
  // the blend tool's.
  struct SettingKeys {
    const char* pressOption = nullptr;
    const char* drawInterval = nullptr;
    const char* drawType = nullptr;
    const char* transparency = nullptr;
    const char* radius = nullptr;
    const char* brushType = nullptr;
    const char* brushIndex = nullptr;
  };

  explicit PenTool(uint32_t id);

  int32_t buttonDown(const FixedLocation& location, Picture& picture) override;
  int32_t buttonUp(const FixedLocation& location, Picture& picture) override;
  int32_t mouseMove(const FixedLocation& location, Picture& picture) override;
  int32_t buttonRepeat(const FixedLocation& location, Picture& picture) override;
  bool isSelectTool() const override { return false; }
  bool isPathTool() const override { return false; }
  // Makes the tool's brush the brush set's current brush. Raises what
  // BrushContainer::setCurrentBrush raises.
  void activate() override;
  // With `toEraser` the brush goes to the eraser tool and this tool keeps
  // its own.
  void setBrush(BrushType type, uint32_t index, bool toEraser) override;
  SheetType sheetType() const override { return kRasterSheet; }

  // The dab operations, each answering whether pixels changed; `mode` is
  // the compositing mode handed to Picture::paintPixel.
  virtual bool pressureSizeDab(const FixedLocation& location, Picture& picture, uint8_t mode) = 0;
  virtual bool pressureOpacityDab(const FixedLocation& location, Picture& picture, uint8_t mode) = 0;
  virtual bool plainDab(const FixedLocation& location, Picture& picture, uint8_t mode) = 0;

  // One stroke step towards `location`: the dabs of every whole spacing on
  // the way. Sets the picture's dirty rectangle to their box and its
  // changed flag even when nothing changed; answers whether pixels did.
  // A brush without a mask does nothing and answers false.
  bool stroke(const FixedLocation& location, Picture& picture);

  // The dab of a mask of `maskWidth` x `maskHeight` centred at `location`
  // over a picture of `pictureWidth` x `pictureHeight`; false when it lies
  // wholly outside. Every sample position stays below the mask's side less
  // one, and sampling stops at the picture's edge.
  static bool placeDab(const FixedLocation& location, uint32_t maskWidth, uint32_t maskHeight, uint32_t pictureWidth,
                       uint32_t pictureHeight, DabPlacement& placement);

  // The distance between dabs (16.16) for a mask `maskWidth` pixels wide:
  // `interval` percent of the width, one pixel at least.
  static int64_t spacingFor(uint32_t maskWidth, int32_t interval);

  FixedLocation lastLocation;
  uint8_t pressOption = kPressNone;
  // Percent of the spacing mask's width between two dabs.
  int32_t drawInterval = 20;
  uint8_t drawType = 0;
  // Strength in percent, 0 to 100.
  int32_t transparency = 100;
  // The box of the last dab that changed pixels.
  IRectangle dabBox;
  BrushType brushType = hardRound;
  uint32_t brushIndex = 0;
  uint8_t delegate = kDelegateNone;

protected:
  // Takes each key into its field; a missing key gets the field's value,
  // written at once. The pressure option and the draw type take the
  // stored value's lowest 8 bits (an option or a mode no panel offers
  // stays), the interval and the transparency are held to 0 to 100 and
  // the brush is mended so that the brush set can give it
  // (BrushContainer::storedType, storedIndex); the radius key goes into
  // `radius` as it is stored. Raises IAccessError when the file cannot be
  // read or a missing key cannot be written.
  void readSettings(const SettingKeys& keys, int32_t* radius = nullptr);
  // Writes every key from its field, the pressure option and the brush
  // type unsigned, the draw type as a signed byte (255 as -1). For the
  // destructors: a failure goes to AppModel::noteDestructionFailure.
  void writeSettings(const SettingKeys& keys, int32_t radius = 0) const;

  // The tool's mask at a pressure level (0 to 255), or the next larger one;
  // null without a brush set or for an empty entry. Raises what
  // BrushContainer::getBrush raises.
  const GrayScaleBitmap* brushMask(int32_t level, bool next) const;
  // The dab operation that pressOption selects, in drawType; false for an
  // unknown one.
  bool dab(const FixedLocation& location, Picture& picture);
  // That dab at `location`, which becomes lastLocation; on a change the
  // picture's dirty rectangle becomes dabBox and its changed flag is set.
  bool dabAt(const FixedLocation& location, Picture& picture);
};
