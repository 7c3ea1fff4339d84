#pragma once
// The magic wand: a release selects the cells 4-connected to the clicked
// pixel whose colour lies in a tolerance window around the pixel's, and
// combines them with the floating selection as the other selectors do
// (SelectTool.h: Shift adds, Ctrl subtracts, anything else replaces). The
// fill goes scan line by scan line, with stretches of rows, not cells,
// waiting on a stack, and a row grows 64 cells at a time. With
// anti-aliasing it fills a grid of 2 x 2 cells a pixel, each
// sampled a quarter pixel to its side (within the picture's pixels) through
// the picture's interpolation, and a pixel takes 255 k / 4 from its k
// filled cells.
//
// The colour comes from the picture as displayed (selectTarget 0, also for
// a stored value outside 0 to 2), the linked sheets (1) or the current
// paint target (2), the last two laid over white. Stored samples are
// bytes in every colour mode, and so are those compared. The window of
// tolerance R around the seed's colour: each channel +-R, saturation
// +-R / 255, value +-R, hue +-2 pi R / 255 (every hue once that spans the
// circle); selectColor picks what must lie in it (Mode), any other value
// lets every cell pass.
//
// A release outside the picture selects nothing and changes nothing; in
// selection-mask mode the wand does nothing.
//
// Settings: "MagicWind_AntiAlias" (default 1), "MagicWind_ColorRange" (26,
// kept to 0 .. 255), "MagicWind_SelectColor" (0) and
// "MagicWind_SelectTarget" (0), read by the constructor (a missing key is
// written at once) and written by the destructor.
//
// Threads: main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "imagestore/Bitmap.h"
#include "panels/ComboBox.h"
#include "platform/ui/IGroupBox.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/IRadioButton.h"
#include "platform/ui/IStaticText.h"
#include "tools/SelectTool.h"

// One stretch waiting on the stack: row y is to grow from the filled cells
// of the row it was found from (y - direction) between parentLeft and
// parentRight, the cells filled there at once; the search on row y ends at
// `right`, parentRight.
struct FillSegment {
  int32_t right;
  int32_t y;
  int32_t direction;
  int32_t parentLeft;
  int32_t parentRight;
};

// The pending runs of a fill. The records are kept in blocks of `step`:
// when the count reaches the room a block is added, and the records
// already there stay where they are. The blocks stay for the life of the
// stack.
class SeedStack {
public:
  explicit SeedStack(uint32_t step) : step_(step) {
    addBlock();
    top_ = blocks_[0].get();
  }
  void push(const FillSegment& segment) {
    top_[slot_] = segment;
    ++count_;
    if (++slot_ == step_) nextBlock();
  }
  // Callers test isEmpty first.
  FillSegment pop() {
    if (slot_ == 0) {
      top_ = blocks_[--block_].get();
      slot_ = step_;
    }
    --count_;
    return top_[--slot_];
  }
  bool isEmpty() const { return count_ == 0; }
  std::size_t capacity() const { return blocks_.size() * step_; }

private:
  void addBlock() { blocks_.push_back(std::make_unique<FillSegment[]>(step_)); }
  void nextBlock() {
    if (++block_ == blocks_.size()) addBlock();
    top_ = blocks_[block_].get();
    slot_ = 0;
  }

  uint32_t step_;
  std::vector<std::unique_ptr<FillSegment[]>> blocks_;
  std::size_t block_ = 0;
  uint32_t slot_ = 0;
  std::size_t count_ = 0;
  FillSegment* top_ = nullptr;
};

class RgbaBitmap;

class MagicWindSelector : public Selector {
public:
  static constexpr uint32_t kId = 6154;
  static constexpr uint32_t kPointer = 6403;
  static constexpr uint32_t kStackStep = 1000;
  // selectColor's values: what must lie in the window.
  enum Mode : uint8_t {
    rgb, red, green, blue, redGreen, redBlue, greenBlue,
    hsv, hue, saturation, value, hueSaturation, hueValue, saturationValue
  };

  MagicWindSelector();
  ~MagicWindSelector() override;

  int32_t buttonUp(const FixedLocation& location, Picture& picture) override;
  void openToolProp(IWindow* owner, bool show) override;

  // One fill from `seed` (a pixel inside the picture) into the mask: 255
  // (0 when subtracting) over the filled pixels, or the coverage of their
  // 2 x 2 cells. The fill box is left set.
  void makeSelect(const IPoint& seed, Picture& picture, bool subtract);
  void makeSelectWithAntialiased(const IPoint& seed, Picture& picture, bool subtract);
  // The flood fill on the grid from the seed cell (not tested itself):
  // every cell 4-connected to it through cells that match is set in
  // `visited` (all clear before), and the grow box takes them in. Raises
  // IOutOfMemory when its working rows cannot be had.
  void scanFill(MonoBitmap& visited, const IPoint& seed, int32_t direction, int32_t parentLeft,
                int32_t parentRight, bool subSamples);
  // Whether a cell not yet visited has a colour in the window.
  bool matches(const MonoBitmap& visited, const IPoint& cell, bool subSamples) const;

  // The last fill's pixels, inclusive corners.
  IRectangle fillBox() const { return IRectangle(fillX0_, fillY0_, fillX1_ + 1, fillY1_ + 1); }
  const SeedStack& stack() const { return stack_; }

  int32_t colorRange = 26;
  uint8_t selectColor = rgb;
  uint8_t selectTarget = 0;

private:
  struct Rgb {
    uint32_t red, green, blue;
  };
  // The colour of a cell as the window sees it: 8-bit channels, laid over
  // white for sources 1 and 2.
  Rgb sample(const IPoint& cell, bool subSamples) const;
  // The window about the colour at `seed` (a pixel).
  void setWindow(const IPoint& seed);
  bool inWindow(const Rgb& colour) const;
  // matches at (x, y), with the last colour's answer kept for the next.
  bool open(const MonoBitmap& visited, int32_t x, int32_t y, bool subSamples) const;
  bool sampled(const IPoint& cell, bool subSamples) const;
  // During scanFill the grid's rows are words of 64 cells, bit k of word w
  // for cell 64 w + k: the open words, a bit set while the cell matches and
  // is not filled yet (the visited map starts clear), and the filled words.
  // A run is filled as soon as it is found, so no run is found twice. A
  // word's colours are tested when it is first needed.
  // Words of eight rows lie together, so that a step up or down mostly
  // stays in the same cache line.
  std::size_t wordIndex(int32_t y, int32_t w) const {
    return (std::size_t(uint32_t(y) >> 3) * uint32_t(rowWords_) + uint32_t(w)) * 8 + uint32_t(y & 7);
  }
  uint64_t& openWord(int32_t y, int32_t w);
  uint64_t passWord(int32_t y, int32_t w) const;
  // The last cell of the open cells right of x in row y (x when the next
  // one is not open) and the first of those left of x (x when none).
  int32_t runEnd(int32_t y, int32_t x);
  int32_t runStart(int32_t y, int32_t x);
  // Cells left .. right of row y are filled; the grow box takes them in.
  void fillRun(int32_t y, int32_t left, int32_t right);
  // The open cells of row y in from .. to seed (only those beside a filled
  // cell of row `source`, unless it is negative): their whole runs are
  // filled, and when any is, the stretch of row y from the first to the
  // last cell filled is pushed towards the row ahead (y + direction) and
  // back towards the row behind.
  void growRow(int32_t y, int32_t from, int32_t to, int32_t direction, int32_t source);
  // The filled words into the visited map, over the grow box.
  void markVisited(MonoBitmap& visited) const;
  bool remember(uint32_t key, const Rgb& colour) const;
  // The visited map of a fill from `seed` on a grid of `scale` x `scale`
  // cells a pixel; raises IOutOfMemory when the map or the fill's working
  // rows cannot be had.
  std::unique_ptr<MonoBitmap> fill(const IPoint& seed, Picture& picture, int32_t scale);
  // The filled cells' coverage into the mask, and the fill box.
  void applyFill(const MonoBitmap& visited, Picture& picture, int32_t scale, bool subtract);

  SeedStack stack_{kStackStep};
  int32_t fillX0_ = 0, fillY0_ = 0, fillX1_ = 0, fillY1_ = 0;
  int32_t minBlue_ = 0, minGreen_ = 0, minRed_ = 0;
  uint8_t maxBlue_ = 0, maxGreen_ = 0, maxRed_ = 0;
  double hueMin_ = 0, hueMax_ = 0;
  bool anyHue_ = false;
  double saturationMin_ = 0, saturationMax_ = 0;
  double valueMin_ = 0, valueMax_ = 0;
  int32_t lastX_ = 0, lastY_ = 0;
  int32_t growX0_ = 0, growY0_ = 0, growX1_ = 0, growY1_ = 0;
  // The open words, whether each was tested and the filled words, while
  // scanFill runs.
  uint64_t* open_ = nullptr;
  uint8_t* known_ = nullptr;
  uint64_t* filled_ = nullptr;
  // The cells one growth reached rightwards, a word each.
  uint64_t* rowReach_ = nullptr;
  int32_t rowWords_ = 0;
  bool subSamples_ = false;
  Picture* picture_ = nullptr;
  // The display cache while a fill reads the displayed colours; else null.
  const RgbaBitmap* display_ = nullptr;
  // The interpolation option during a fill.
  uint32_t interpolation_ = 1;
  // The last colour compared (red << 16 | green << 8 | blue) and its answer.
  static constexpr uint32_t kNoColour = 0xFFFFFFFFu;
  mutable uint32_t lastKey_ = kNoColour;
  mutable bool lastPass_ = false;
};

class MagicWindSelectorProp;

// The range spin button 4786 into colorRange, the mode list 5041 into
// selectColor (its item handles are strings 6705 to 6718). The list tells
// of a new choice as a selection, which counts as its edit.
class MagicWindEditHandler : public IEditHandler {
public:
  explicit MagicWindEditHandler(MagicWindSelectorProp* panel) : panel_(panel) {}
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  bool edit(IControlEvent& event) override;

private:
  MagicWindSelectorProp* panel_;
};

// The source radio buttons 5043 to 5045 into selectTarget 0 to 2.
class MagicWindSelectHandler : public ISelectHandler {
public:
  explicit MagicWindSelectHandler(MagicWindSelector* tool) : tool_(tool) {}

protected:
  bool selected(IControlEvent& event) override;

private:
  MagicWindSelector* tool_;
};

class MagicWindSelectorProp : public SelectorProp {
public:
  static constexpr uint32_t kPanelId = 4783;
  static constexpr uint32_t kSourceGroupId = 5042;
  static constexpr uint32_t kFirstSourceId = 5043;
  static constexpr uint32_t kModeLabelId = 5040;
  static constexpr uint32_t kModeListId = 5041;
  static constexpr uint32_t kFirstModeString = 6705;
  static constexpr uint32_t kModeCount = 14;
  static constexpr uint32_t kRangeLabelId = 4785;
  static constexpr uint32_t kRangeId = 4786;

  MagicWindSelectorProp(IWindow* owner, Tool* tool);
  ~MagicWindSelectorProp() override;

  MagicWindSelector& wand() const { return *static_cast<MagicWindSelector*>(tool); }

  IGroupBox sourceGroup;
  IRadioButton displayedSource;
  IRadioButton linkedSource;
  IRadioButton currentSource;
  IStaticText modeLabel;
  ComboBox modeList;
  IStaticText rangeLabel;
  INumericSpinButton range;

private:
  MagicWindEditHandler editHandler_;
  MagicWindSelectHandler selectHandler_;
};
