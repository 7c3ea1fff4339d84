#pragma once
// The document model: size, name, resolution and colour mode, the stack of
// up to 256 sheets, up to 16 channels, up to 30 groups and the linked group,
// the floating selection and its pre-transform copy, the current sheet,
// channel and group, and the flags the rest of the program consults. Undo
// snapshots are BasePicture copies of kinds 1, 3 and 4.
//
// Threads: no lock. A picture is changed by one thread at a time: the main
// thread, or the one job or tool-worker thread of a command while the main
// window stays disabled.
#include <cstdint>
#include <utility>
#include <memory>
#include <vector>

#include "imagestore/Bitmap.h"
#include "imagestore/GrayScaleBitmap.h"
#include "imagestore/Group.h"
#include "imagestore/GroupMembers.h"
#include "imagestore/PixelColor.h"
#include "imagestore/SelectedArea.h"
#include "imagestore/Sheet.h"
#include "imagestore/Channel.h"
#include "picture/ItemSlots.h"
#include "picture/ScanTransfer.h"
#include "platform/base/IRectangle.h"
#include "platform/base/IString.h"

using AddPosition = uint8_t;  // 0 below the reference, 1 above it

class LoadedDocument;

// What a change of the picture's size puts in place of its items: one
// sheet for each sheet and one channel for each channel, in stack order,
// and both selection objects. Once exchanged it holds the old items, which
// go with it.
struct PictureContent {
  ISize size;
  std::vector<std::unique_ptr<Sheet>> sheets;
  std::vector<std::unique_ptr<Channel>> channels;
  std::unique_ptr<SelectedArea> selection;
  std::unique_ptr<SelectedArea> transformSource;
};

// Raises IAccessError (message 30 with the sides) unless a picture of
// `width` x `height` can be made: each side from 1 to 32767.
void checkPictureSize(int64_t width, int64_t height, const IExceptionLocation& location);

class BasePicture : public GroupMembers {
public:
  static constexpr uint32_t kMaxSheets = 256;
  static constexpr uint32_t kMaxChannels = 16;
  static constexpr uint32_t kMaxGroups = 30;
  static constexpr std::size_t kNameSize = 256;

  BasePicture(const char* fileName, uint32_t resolution, ColorMode mode, bool maskMode);
  BasePicture(const ISize& size, uint32_t resolution, ColorMode mode, bool maskMode);
  // The transfer's rows must hold the image (message 18 otherwise).
  BasePicture(const TW_IMAGEINFO& info, const TW_IMAGEMEMXFER& transfer, const TW_PALETTE8& palette,
              const uint8_t* data, bool maskMode);
  // A snapshot: 1 the whole picture, 3 the current sheet, 4 the current
  // sheet and both selection objects, anything else the plain fields only.
  BasePicture(const BasePicture& source, uint8_t kind);
  // The restore of a whole-picture snapshot.
  BasePicture& operator=(const BasePicture& other);
  virtual ~BasePicture();

  // Bring the display up to date; with a sheet when only it changed. The
  // document model has no display.
  virtual void refreshAll(Sheet*) {}
  virtual void refreshRect(const IRectangle&, Sheet*) {}
  virtual void beginTransform(bool on);

  // The width and height in a native document's header.
  static ISize getPictureSize(const IString& fileName);

  // Fields.
  uint8_t changeKind() const { return changeKind_; }
  void setChangeKind(uint8_t kind) { changeKind_ = kind; }
  const ISize& size() const { return size_; }
  const char* name() const { return name_; }
  // At most 255 bytes of `text` are kept.
  void setName(const char* text);
  bool hasFileName() const { return hasFileName_; }
  void setHasFileName(bool on) { hasFileName_ = on; }
  bool isModified() const { return modified_; }
  void setModified(bool on) { modified_ = on; }
  uint32_t resolution() const { return resolution_; }
  void setResolution(uint32_t resolution) { resolution_ = resolution; }
  ColorMode colorMode() const { return colorMode_; }
  uint32_t minValue() const { return minValue_; }
  uint32_t maxValue() const { return maxValue_; }
  bool isSelectionFloating() const { return selectionFloating_; }
  void setSelectionFloating(bool on) { selectionFloating_ = on; }
  bool isDirty() const { return dirty_; }
  void setDirty(bool on) { dirty_ = on; }
  const IRectangle& dirtyRect() const { return dirtyRect_; }
  void setDirtyRect(const IRectangle& area) { dirtyRect_ = area; }
  bool maskMode() const { return maskMode_; }
  bool maskEdited() const { return maskEdited_; }
  void setMaskEdited(bool on) { maskEdited_ = on; }
  // 0 sheet, 1 channel, 2 group: what the layer list made current.
  uint8_t editTarget() const { return editTarget_; }
  void setEditTarget(uint8_t target) { editTarget_ = target; }
  const IRectangle& changedRect() const { return changedRect_; }
  bool changedRectValid() const { return changedRectValid_; }
  void setChangedRect(const IRectangle& area) { changedRect_ = area; changedRectValid_ = true; }
  void clearChangedRect() { changedRectValid_ = false; }
  uint32_t transforming() const { return transforming_; }
  const IPoint* transformCorners() const { return transformCorners_; }
  void moveTransformCorners(const IPoint& delta) {
    for (IPoint& corner : transformCorners_) corner += delta;
  }
  // Corner 0 to 3 (P0 to P3) by `delta`.
  void moveTransformCorner(uint32_t index, const IPoint& delta) { transformCorners_[index & 3] += delta; }
  uint8_t formatFlag() const { return formatFlag_; }
  void setFormatFlag(uint8_t flag) { formatFlag_ = flag; }
  // What the perspective command remembers between its runs.
  uint8_t perspectiveMode() const { return perspectiveMode_; }
  const IPoint* perspectivePoints() const { return perspectivePoints_; }
  void setPerspective(uint8_t mode, const IPoint& first, const IPoint& second) {
    perspectiveMode_ = mode;
    perspectivePoints_[0] = first;
    perspectivePoints_[1] = second;
  }

  // The stack, index 0 at the bottom.
  uint32_t sheetCount() const { return sheets_.count(); }
  uint32_t channelCount() const { return channels_.count(); }
  uint32_t groupCount() const { return groups_.count(); }
  Sheet* getSheetAtIndex(uint32_t index) const;
  uint32_t getSheetIndex(Sheet* sheet) const;
  Channel* getChannelAtIndex(uint32_t index) const;
  uint32_t getChannelIndex(Channel* channel) const;
  Group* getGroupAtIndex(uint32_t index) const;
  uint32_t getGroupIndex(Group* group) const;
  uint32_t getCurrentSheetIndex() const;
  // How group records name their members.
  uint32_t memberIndex(const SheetItem& member) const override;
  SheetItem* memberAt(bool isGroup, uint32_t index) override;
  Sheet* currentSheet() const { return currentSheet_; }
  Channel* currentChannel() const { return currentChannel_; }
  Group* currentGroup() const { return currentGroup_; }
  Group* linkedGroup() const { return linkedGroup_; }
  SelectedArea* selection() const { return selection_; }
  SelectedArea* transformSource() const { return transformSource_; }

  // Stacking. The insertions answer null at 256 sheets; a reference not in
  // the stack raises IAccessError message 1.
  Sheet* addSheetAsPrevious(Sheet* newSheet, Sheet* reference);
  Sheet* addSheetAsNext(Sheet* newSheet, Sheet* reference);
  // At 256 sheets message box 13 and null. A null reference is the current sheet.
  Sheet* newSheet(Sheet* reference, SheetType type, AddPosition position);
  Sheet* insertSheetAtBottom(Sheet* sheet);
  void moveSheet(Sheet* sheet, Sheet* reference);
  void moveSheetToBottom(Sheet* sheet);
  void deleteSheet(Sheet* sheet);
  void deleteCurrentSheet();
  // Takes every sheet out of the stack, the linked group and the groups and
  // destroys it; no current sheet remains. The document reader calls it
  // before the file's sheets go in, so that they alone fill the stack.
  void discardSheets();
  // Makes the picture the read document's: its sheets alone in the stack
  // (the linked ones joined to the linked group once they are in it), its
  // channels and groups, the current sheet of its header and the last group
  // current. The document's size must be the picture's (message 4
  // otherwise). The picture takes every item; the document holds none.
  void takeDocument(LoadedDocument& document);

  // Current items.
  void setCurrentSheet(Sheet* sheet);
  void setCurrentChannel(uint32_t index);
  void setCurrentGroup(Group* group) { currentGroup_ = group; }

  // Channels and groups. addChannel answers false at 16 channels; the
  // picture then does not take the channel.
  bool addChannel(Channel* channel) { return channels_.append(channel); }
  void deleteChannel(Channel* channel);
  void getChannelName(IString& out, uint32_t index) const;
  // At 30 groups message box 13 and null.
  Group* newGroup();
  void deleteGroup(Group* group);
  bool isLinked(Sheet* sheet) const;
  void setLinked(Sheet* sheet, bool on);

  // Sheet properties.
  void setSheetName(Sheet* sheet, const char* text);
  uint32_t getSheetOpacity(Sheet* sheet) const;
  void setSheetOpacity(Sheet* sheet, uint32_t opacity);
  void setSheetKeepAlpha(Sheet* sheet, bool on);

  // The selection object, whether or not it floats.
  void newSelection(const ISize& size);
  void setSelection(SelectedArea* selection);
  void dropSelection();
  void clearSelectionMask();
  void recalcSelectionBounds();
  void updateSelectionOutline();
  void getSelectionRect(IRectangle& out) const;
  void extendSelectionRect(const IPoint& a, const IPoint& b);
  void setSelectionBounds(const IPoint& lower, const IPoint& upper);
  uint32_t getMaskValue(const IPoint& point) const;
  void setMaskValue(const IPoint& point, uint8_t value);
  void setMaskLine(int32_t x0, int32_t x1, int32_t y, uint8_t value);
  // Pixel x + k of row y for each set bit k of `cells`; x a multiple of 64.
  void setMaskCells(int32_t x, int32_t y, uint64_t cells, uint8_t value);
  void setSelectionMode(bool on);

  // Writes into the floating selection while one floats, else the current sheet.
  void setCurrentPixel(const IPoint& point, const PixelColor& color);

  // Composite reads; components run from 0 to maxValue().
  void getCurrentPixel(const IPoint& point, PixelColor& out, bool withOpacity) const;
  void getCurrentPixelFixed(const IPoint& point, PixelColor& out, bool withOpacity) const;
  uint32_t getCurrentAlpha(const IPoint& point) const;
  void getLinkedPixel(const IPoint& point, PixelColor& out) const;
  void getLinkedPixelFixed(const IPoint& point, PixelColor& out) const;
  void getVisiblePixel(const IPoint& point, PixelColor& out) const;
  void getVisiblePixelFixed(const IPoint& point, PixelColor& out) const;
  void getCompositePixel(const IPoint& point, PixelColor& out) const;
  void getCompositePixelFixed(const IPoint& point, PixelColor& out) const;
  void getPreviewPixel(const IPoint& point, PixelColor& out) const;
  uint32_t getOutlineValue(const IPoint& point) const;

  // The layer list's thumbnails, lower-left corner at `at`. The current
  // sheet shows the floating selection's while one floats.
  void drawSheetThumbnail(Sheet* sheet, IGraphicContext& context, const IPoint& at) const;
  void drawChannelThumbnail(Channel* channel, IGraphicContext& context, const IPoint& at) const;
  void drawGroupThumbnail(Group* group, IGraphicContext& context, const IPoint& at) const;

  // Previews of the adjustment and perspective dialogs.
  void makeAlphaPreview(GrayScaleBitmap& preview) const;
  void makeColorPreview(ColorBitmap& preview) const;
  // Nothing without a floating selection.
  void makePerspectivePreview(ColorBitmap& preview, GrayScaleBitmap& maskPreview, double& scale,
                              IPoint& origin) const;

  // Undo restores of kinds 3 and 4.
  void restoreCurrentSheet(const BasePicture& snapshot);
  void restoreCurrentSheetAndSelection(const BasePicture& snapshot);
  // The group that was current when the snapshot was taken, by its index;
  // a group selection is a change of these kinds too.
  void restoreCurrentGroup(const BasePicture& snapshot);

  // ---- Changes of size: the replacements are built first, then swapped
  // in at once. Each new item takes its old one's place in the stack, in
  // every group and the linked group, and as current item; both selections
  // take the new current sheet as their source. `content` must hold one
  // sheet and one channel for each of the picture's. Raises nothing.
  void exchangeContent(PictureContent& content);

protected:
  void allocMember();
  // Makes `sheet` current without touching the selection and answers the
  // sheet that was current: a path sheet that is not current is drawn so.
  Sheet* exchangeCurrentSheet(Sheet* sheet) {
    std::swap(currentSheet_, sheet);
    return sheet;
  }

private:
  void initFields(uint32_t resolution, ColorMode mode, bool maskMode);
  void setDefaultName();
  // The set the linked composites read: the linked group, the current
  // group, or none.
  const Group* linkedSet() const;
  void readCurrent(const IPoint& point, PixelColor& out, bool withOpacity) const;
  void readCurrentFixed(const IPoint& point, PixelColor& out, bool withOpacity) const;
  bool readSheet(int32_t index, const IPoint& point, PixelColor& out, bool fixed, bool withOpacity) const;
  bool inSet(const Group* set, int32_t index) const;
  bool isVisibleAt(int32_t index) const;
  int32_t topIndex() const { return int32_t(sheets_.count()) - 1; }
  // Takes a sheet out of the linked group and every group.
  void forgetSheet(Sheet* sheet);
  void attachSelection(Sheet* sheet);
  void destroyContent();
  void copyPlainFields(const BasePicture& source);
  void copySheets(const BasePicture& source);
  void copyChannels(const BasePicture& source);
  void copyGroups(const BasePicture& source);
  void copySelections(const BasePicture& source);
  static Sheet* copyOfSheet(const Sheet& sheet);

  uint8_t changeKind_ = 0;
  ISize size_;
  char name_[kNameSize] = {};
  bool hasFileName_ = false;
  bool modified_ = false;
  uint32_t resolution_ = 0;
  ColorMode colorMode_ = kColorMode8;
  uint32_t minValue_ = 0;
  uint32_t maxValue_ = 255;
  bool selectionFloating_ = false;
  bool dirty_ = false;
  IRectangle dirtyRect_;
  ItemSlots<Sheet, kMaxSheets> sheets_;
  ItemSlots<Channel, kMaxChannels> channels_;
  bool maskMode_ = false;
  bool maskEdited_ = false;
  uint8_t editTarget_ = 0;
  Group* linkedGroup_ = nullptr;
  ItemSlots<Group, kMaxGroups> groups_;
  IPoint transformCorners_[4];
  uint32_t transforming_ = 0;
  uint8_t formatFlag_ = 0;
  uint8_t perspectiveMode_ = 0;
  IPoint perspectivePoints_[2];
  IRectangle changedRect_;
  bool changedRectValid_ = false;
  SelectedArea* selection_ = nullptr;
  SelectedArea* transformSource_ = nullptr;
  Sheet* currentSheet_ = nullptr;
  Channel* currentChannel_ = nullptr;
  Group* currentGroup_ = nullptr;
  // A snapshot of kind 3 or 4 holds no groups: the index of the source's
  // current group, -1 for none.
  int32_t currentGroupIndex_ = -1;
};
