/*
 * Holds a picture as a stack of sheets, slot 0 at the bottom, with its channels, groups, linked
 * group and two selection objects, which it owns and destroys. Pixel reads run from a composite
 * method through a mix, which asks readSheet for one sheet after another; readSheet lets a
 * floating selection stand in for the current sheet. currentSheet_, selectionFloating_ and
 * editTarget_ steer nearly all reads and writes, so they must agree with the stack at all times.
 * Undo works by snapshots: the copying constructor makes a full or partial one, and assignment or
 * a restore method brings it back.
 */
#include "picture/BasePicture.h"

#include <cstring>
#include <fstream>
#include <string>

#include "imagestore/PathSheet.h"
#include "imagestore/SheetCompositing.h"
#include "imagestore/TileGeometry.h"
#include "imagestore/Vore.h"
#include "picture/CompositeReads.h"
#include "picture/FilePlugIn.h"
#include "picture/NativeDocument.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/system/DosMemory.h"
#include "platform/ui/IMessageBox.h"

namespace {

constexpr const char* kUnit = "BasePicture";
constexpr uint32_t kLimitMessage = 13;
constexpr uint32_t kDefaultTitleString = 6664;
constexpr IMessageBoxStyle kLimitStyle = IMessageBox::okButton | IMessageBox::warningIcon;

const char* const kScannerSignature =
    "BasePicture::BasePicture(const TW_IMAGEINFO&,const TW_IMAGEMEMXFER&,const TW_PALETTE8&,PBYTE,::Boolean)";
const char* const kFileSignature = "BasePicture::BasePicture(const char*,unsigned long,ColorMode,::Boolean)";

// What a picture of `size` read from a file needs whatever the file holds:
// its display cache (4 bytes a pixel, every tile present once shown) and the
// outlines of its three selections (a bit a pixel). Raises IOutOfMemory
// (message 8) when that and `reading` cannot be had.
void checkOpenMemory(const ISize& size, uint64_t reading, const IExceptionLocation& location) {
  // The sides are widened to 64 bits before multiplying, as 30000 x 30000 x 4 would not fit 32
  // signed bits. A picture of 1000 x 800 needs 3200000 bytes for display and 3 * 1007 / 8 = 377
  // bytes a row, 301600 in all, for the outlines.
  const uint64_t width = uint64_t(size.width()), height = uint64_t(size.height());
  const uint64_t display = width * height * 4, outlines = 3 * (width + 7) / 8 * height;
  if (!memoryAvailable(display + outlines + reading)) throwMessage<IOutOfMemory>(8, location);
}

}  // namespace

// Passes sides from 1 to kMaxPictureSide and throws otherwise, naming both sides even when one
// alone is out of range.
void checkPictureSize(int64_t width, int64_t height, const IExceptionLocation& location) {
  auto fits = [](int64_t side) { return side >= 1 && side <= int64_t(kMaxPictureSide); };
  if (fits(width) && fits(height)) return;
  // Named strings keep the character pointers valid while the message is built.
  const std::string w = std::to_string(width), h = std::to_string(height);
  throwMessage<IAccessError>(30, location, {w.c_str(), h.c_str()});
}

// Construction.

void BasePicture::initFields(uint32_t resolution, ColorMode mode, bool maskMode) {
  resolution_ = resolution;
  colorMode_ = mode;
  maxValue_ = maxValueOf(mode);
  maskMode_ = maskMode;
}

void BasePicture::setDefaultName() {
  const IString title = userResourceLibrary().loadString(kDefaultTitleString);
  // The last byte of name_ is not written here and has to be zero already, because strncpy adds no
  // terminator when the title fills the space.
  std::strncpy(name_, title.c_str(), kNameSize - 1);
}

BasePicture::BasePicture(const ISize& size, uint32_t resolution, ColorMode mode, bool maskMode) : size_(size) {
  checkPictureSize(size.width(), size.height(),
                   ILOCATION(kUnit, "BasePicture::BasePicture(const ISize&,unsigned long,ColorMode,::Boolean)"));
  initFields(resolution, mode, maskMode);
  setDefaultName();
  allocMember();
  // newSheet, called within allocMember, has set the flag. It is cleared last, so that a fresh
  // empty picture counts as unchanged.
  modified_ = false;
}

BasePicture::BasePicture(const char* fileName, uint32_t resolution, ColorMode mode, bool maskMode) {
  initFields(resolution, mode, maskMode);
  const IExceptionLocation location = ILOCATION(kUnit, kFileSignature);
  // A name cut to the field could name another file.
  if (std::strlen(fileName) >= kNameSize) throwMessage<IAccessError>(2, location, {fileName});
  std::strncpy(name_, fileName, kNameSize - 1);
  switch (FilePlugIn::getFileKind(name_)) {
    // Only the size comes from the file here. Resolution and colour mode stay as the caller passed
    // them until takeDocument replaces them.
    case kNativeFile: size_ = getPictureSize(IString(name_)); break;
    case kPlugInFile: {
      const FilePlugIn* plugIn = FilePlugIn::findByFileName(name_);
      if (!plugIn) throwMessage<IAccessError>(2, location, {name_});
      FileImageInfo info;
      try {
        info = plugIn->getFileInfo(IString(name_));
      } catch (IException& e) {
        e.addLocation(location);
        throw;
      }
      size_ = ISize(info.width, info.height);
      // A reported resolution of 1 or less becomes 200; 2 and above are kept as they are.
      resolution_ = info.resolution <= 1 ? 200 : uint32_t(info.resolution);
      checkOpenMemory(size_, FilePlugIn::readMemory(info.width, info.height), location);
      break;
    }
    default: throwMessage<IAccessError>(2, location, {name_});
  }
  checkPictureSize(size_.width(), size_.height(), location);
  allocMember();
  modified_ = false;
}

BasePicture::BasePicture(const TW_IMAGEINFO& info, const TW_IMAGEMEMXFER& transfer, const TW_PALETTE8& palette,
                         const uint8_t* data, bool maskMode) {
  const IExceptionLocation location = ILOCATION(kUnit, kScannerSignature);
  // Everything is checked before anything is made, so a refused transfer
  // leaves nothing behind.
  const ScanLayout layout = checkScanTransfer(info, transfer, location);
  size_ = ISize(info.ImageWidth, info.ImageLength);
  // Only the whole part of the resolution is used, so 300.5 is stored as 300.
  initFields(uint32_t(info.XResolution.Whole), kColorMode8, maskMode);
  setDefaultName();
  allocMember();
  try {
    // The pixels go through setCurrentPixel, which needs a current sheet; allocMember therefore
    // has to run first.
    readScanPixels(info, transfer, palette, data, layout,
                   [this](int32_t x, int32_t y, uint32_t word) { setCurrentPixel(IPoint(x, y), unpackPixel(word)); });
  } catch (IException& e) {
    // A constructor that throws gets no destructor call, so what allocMember made must be
    // destroyed here.
    destroyContent();
    e.addLocation(location);
    throw;
  }
  // A scanned picture exists only in memory: it counts as changed.
  modified_ = true;
}

// The selection objects have to come before the sheet: newSheet ends in setCurrentSheet, which
// hands the sheet to selection_. If a step throws, the pointers not yet set are null, and
// destroyContent copes with that.
void BasePicture::allocMember() {
  try {
    selection_ = new SelectedArea(size_, colorMode_);
    transformSource_ = new SelectedArea(size_, colorMode_);
    newSheet(nullptr, kRasterSheet, 0);
    linkedGroup_ = new Group;
  } catch (IException& e) {
    destroyContent();
    e.addLocation(ILOCATION(kUnit, "BasePicture::allocMember()"));
    throw;
  }
}

// The checks run from the cheapest on, and the first to fail throws: message 2 for a file that
// cannot be opened, 4 for a bad header or a file that is too short, 8 for too little memory. The
// caller therefore never allocates for a size that failed one of them.
ISize BasePicture::getPictureSize(const IString& fileName) {
  const IExceptionLocation location = ILOCATION(kUnit, "BasePicture::getPictureSize(const IString&)");
  std::ifstream in(fileName.c_str(), std::ios::binary);
  if (!in) throwMessage<IAccessError>(2, location, {fileName.c_str()});
  uint8_t bytes[DocumentHeader::kSize];
  DocumentHeader header;
  // The picture is made at this size before the file is read: only a
  // header the reader would accept sizes it.
  if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes) || !header.read(bytes))
    throwMessage<IAccessError>(4, location);
  // Nor one whose file is too short for its sheets, whatever it declares.
  in.seekg(0, std::ios::end);
  if (!in || uint64_t(std::streamoff(in.tellg())) < header.shortestFile()) throwMessage<IAccessError>(4, location);
  const ISize size(header.width, header.height);
  checkOpenMemory(size, header.tableBytes(), location);
  return size;
}

void BasePicture::takeDocument(LoadedDocument& document) {
  const DocumentHeader& header = document.header;
  // The selections and the display were sized from the earlier look at the header. A document of
  // another size is refused before anything changes, while it still owns its items.
  if (ISize(header.width, header.height) != size_)
    throwMessage<IAccessError>(4, ILOCATION(kUnit, "BasePicture::takeDocument(LoadedDocument&)"));
  // This removes the sheet made by allocMember, so that the document's sheets start at slot 0 and
  // header.currentSheet is the right index.
  discardSheets();
  resolution_ = header.resolution;
  colorMode_ = header.colorMode;
  maxValue_ = maxValueOf(colorMode_);
  formatFlag_ = header.formatFlag;
  // The reader keeps to the picture's limits, so every item finds a slot.
  for (Sheet* sheet : document.sheets) sheets_.append(sheet);
  // Linked sheets join in the order of the file, top sheet first.
  for (std::size_t k = document.sheets.size(); k-- > 0;)
    if (document.linked[k]) linkedGroup_->add(document.sheets[k]);
  for (Channel* channel : document.channels) channels_.append(channel);
  for (Group* group : document.groups) groups_.append(group);
  // The picture's lists now hold the items and will delete them, so the document has to give them
  // up or they would have two owners.
  document.release();
  setCurrentSheet(sheets_[header.currentSheet]);
  // The last group of the file becomes the current one; without groups there is none.
  currentGroup_ = groups_.count() ? groups_[groups_.count() - 1] : nullptr;
}

// Snapshots.

Sheet* BasePicture::copyOfSheet(const Sheet& sheet) {
  // A path sheet must be copied as its own class. Copying it as a plain Sheet would slice off its
  // path data.
  if (sheet.getType() == kPathSheet) return new PathSheet(static_cast<const PathSheet&>(sheet));
  return new Sheet(sheet);
}

// Copies the members that can be copied by value. The owned objects and the pointers to current
// items are left out, because they need copies of their own or a translation by index. A new plain
// member has to be added here, or snapshots and assignment will lose it.
void BasePicture::copyPlainFields(const BasePicture& source) {
  changeKind_ = source.changeKind_;
  size_ = source.size_;
  std::memcpy(name_, source.name_, kNameSize);
  hasFileName_ = source.hasFileName_;
  modified_ = source.modified_;
  resolution_ = source.resolution_;
  colorMode_ = source.colorMode_;
  minValue_ = source.minValue_;
  maxValue_ = source.maxValue_;
  selectionFloating_ = source.selectionFloating_;
  dirty_ = source.dirty_;
  dirtyRect_ = source.dirtyRect_;
  maskMode_ = source.maskMode_;
  maskEdited_ = source.maskEdited_;
  editTarget_ = source.editTarget_;
  std::copy(source.transformCorners_, source.transformCorners_ + 4, transformCorners_);
  transforming_ = source.transforming_;
  formatFlag_ = source.formatFlag_;
  perspectiveMode_ = source.perspectiveMode_;
  std::copy(source.perspectivePoints_, source.perspectivePoints_ + 2, perspectivePoints_);
  changedRect_ = source.changedRect_;
  changedRectValid_ = source.changedRectValid_;
}

// Every sheet copied into its slot; linked copies join the new linked
// group from the bottom up.
void BasePicture::copySheets(const BasePicture& source) {
  // Each slot is dereferenced, so the source must have a sheet in every one; a snapshot with empty
  // slots cannot be copied this way. linkedGroup_ must exist already.
  for (Sheet* sheet : source.sheets_) {
    Sheet* copy = copyOfSheet(*sheet);
    sheets_.append(copy);
    if (source.linkedGroup_->contains(sheet, true)) linkedGroup_->add(copy);
  }
  // The source's pointer refers to the source's own sheet, so the current sheet is carried over by
  // its index. A result below 0 means there was none.
  const int32_t current = source.sheets_.find(source.currentSheet_);
  currentSheet_ = current < 0 ? nullptr : sheets_[uint32_t(current)];
}

void BasePicture::copyChannels(const BasePicture& source) {
  for (Channel* channel : source.channels_) channels_.append(new Channel(*channel));
  const int32_t current = source.channels_.find(source.currentChannel_);
  currentChannel_ = current < 0 ? nullptr : channels_[uint32_t(current)];
}

// Groups by index: first every group with its name, then the members, a
// member group as the group at the same index and a member sheet as the
// sheet at the same index.
void BasePicture::copyGroups(const BasePicture& source) {
  // Two passes are needed because a group may list one that comes later: if group 0 contains group
  // 2, the copy of group 2 has to exist before group 0 can be filled. The sheets must have been
  // copied before as well.
  for (Group* group : source.groups_) {
    Group* copy = new Group;
    copy->setName(group->rawName(), true);
    groups_.append(copy);
  }
  const int32_t current = source.groups_.find(source.currentGroup_);
  currentGroup_ = current < 0 ? nullptr : groups_[uint32_t(current)];
  for (uint32_t g = 0; g < source.groups_.count(); ++g) {
    const Group* group = source.groups_[g];
    for (uint32_t m = 0; m < group->count(); ++m) {
      SheetItem* member = group->getMember(m);
      if (member->isGroup()) {
        // Members are translated by index, as above. One that is not found in the source's lists
        // is left out of the copy.
        const int32_t i = source.groups_.find(static_cast<Group*>(member));
        if (i >= 0) groups_[g]->add(groups_[uint32_t(i)]);
      } else {
        const int32_t i = source.sheets_.find(static_cast<Sheet*>(member));
        if (i >= 0) groups_[g]->add(sheets_[uint32_t(i)]);
      }
    }
  }
}

// The assigned content comes from the source and may refer to its sheet, so both objects are
// pointed at this picture's current sheet afterwards. currentSheet_ must therefore be set before
// this is called.
void BasePicture::copySelections(const BasePicture& source) {
  selection_ = new SelectedArea(size_, colorMode_);
  *selection_ = *source.selection_;
  selection_->setSourceSheet(currentSheet_);
  transformSource_ = new SelectedArea(size_, colorMode_);
  *transformSource_ = *source.transformSource_;
  transformSource_->setSourceSheet(currentSheet_);
}

// Kind 1 copies the whole picture, kind 3 the current sheet, and kind 4 that sheet with both
// selection objects. Any other kind carries the plain fields and an empty linked group.
BasePicture::BasePicture(const BasePicture& source, uint8_t kind) {
  copyPlainFields(source);
  // A snapshot is restored by the kind it was made as, whatever change the
  // source last took part in: a redo snapshot made while the picture came
  // from a change of another kind must not be restored as that kind.
  changeKind_ = kind;
  try {
    linkedGroup_ = new Group;
    if (kind == 1) {
      copySheets(source);
      copyChannels(source);
      copySelections(source);
      copyGroups(source);
    } else if (kind == 3 || kind == 4) {
      // One sheet in the slot of its index; the other slots stay empty
      // although the count is copied.
      const uint32_t index = source.getCurrentSheetIndex();
      Sheet* copy = copyOfSheet(*source.currentSheet_);
      // With sheet 2 of 5 current, the copy sits in slot 2 and the count reads 5.
      // getCurrentSheetIndex on the snapshot then answers 2, which is how restoreCurrentSheet
      // finds the sheet to overwrite.
      sheets_.setPartial(index, copy, source.sheets_.count());
      currentSheet_ = copy;
      if (source.linkedGroup_->contains(source.currentSheet_, true)) linkedGroup_->add(copy);
      // The groups themselves are not copied, so the current one is remembered by index, below 0
      // for none, for restoreCurrentGroup.
      currentGroupIndex_ = source.groups_.find(source.currentGroup_);
      if (kind == 4) copySelections(source);
    }
  } catch (...) {
    // No destructor follows a throwing constructor, so whatever was copied up to the failure is
    // destroyed here.
    destroyContent();
    throw;
  }
}

static_assert(DocumentHeader::kMaxSheets == BasePicture::kMaxSheets &&
                  DocumentHeader::kMaxChannels == BasePicture::kMaxChannels &&
                  DocumentHeader::kMaxGroups == BasePicture::kMaxGroups,
              "a document the reader accepts fits the picture's slots");

// The copy is made first, so that a failing copy leaves this picture as it
// was; then its items change places with this picture's, which go with it.
BasePicture& BasePicture::operator=(const BasePicture& other) {
  // Assigning a picture to itself would only make a full copy and swap it in, so it ends here.
  if (this == &other) return *this;
  // A copy of kind 1 is asked for, so the other picture must be complete and not a snapshot of a
  // single sheet.
  BasePicture copy(other, 1);
  // Assignment keeps this picture's own formatFlag_, which copyPlainFields would overwrite; it is
  // put back below.
  const uint8_t format = formatFlag_;
  copyPlainFields(copy);
  changeKind_ = other.changeKind_;  // the copy was made as kind 1
  formatFlag_ = format;
  // Lists and pointers to current items have to change places together. If one were left out, it
  // would point at an item that is destroyed with the copy on return.
  std::swap(sheets_, copy.sheets_);
  std::swap(channels_, copy.channels_);
  std::swap(groups_, copy.groups_);
  std::swap(linkedGroup_, copy.linkedGroup_);
  std::swap(currentSheet_, copy.currentSheet_);
  std::swap(currentChannel_, copy.currentChannel_);
  std::swap(currentGroup_, copy.currentGroup_);
  // The selection objects stay; they take the other's content.
  *selection_ = *copy.selection_;
  selection_->setSourceSheet(currentSheet_);
  *transformSource_ = *copy.transformSource_;
  transformSource_->setSourceSheet(currentSheet_);
  return *this;
}

// The order matters: the sheets go while the linked group and the groups still exist, because
// discardSheets takes each sheet out of them. Pointers are set to null as they go, so this also
// works on a half-built picture and does nothing on a second call.
void BasePicture::destroyContent() {
  delete selection_;
  selection_ = nullptr;
  for (Channel* channel : channels_) delete channel;
  channels_.clear();
  currentChannel_ = nullptr;
  currentSheet_ = nullptr;
  // A partial snapshot has empty slots below its count.
  discardSheets();
  delete transformSource_;
  transformSource_ = nullptr;
  delete linkedGroup_;
  linkedGroup_ = nullptr;
  for (Group* group : groups_) delete group;
  groups_.clear();
  currentGroup_ = nullptr;
}

BasePicture::~BasePicture() { destroyContent(); }

// The field is cleared first, so the last byte stays zero and a longer name is cut to kNameSize -
// 1 characters. The text must not point into name_ itself, as it would be wiped before the copy.
void BasePicture::setName(const char* text) {
  std::memset(name_, 0, kNameSize);
  std::strncpy(name_, text, kNameSize - 1);
}

// Lookups.

uint32_t BasePicture::memberIndex(const SheetItem& member) const {
  if (member.isGroup()) return getGroupIndex(const_cast<Group*>(static_cast<const Group*>(&member)));
  return getSheetIndex(const_cast<Sheet*>(static_cast<const Sheet*>(&member)));
}

// The reverse of memberIndex. Sheets and groups are counted separately, so an index means nothing
// without the flag.
SheetItem* BasePicture::memberAt(bool isGroup, uint32_t index) {
  if (isGroup) return getGroupAtIndex(index);
  return getSheetAtIndex(index);
}

Sheet* BasePicture::getSheetAtIndex(uint32_t index) const {
  return sheets_.at(index, ILOCATION(kUnit, "BasePicture::getSheetAtIndex(unsigned long)"));
}
uint32_t BasePicture::getSheetIndex(Sheet* sheet) const {
  return sheets_.indexOf(sheet, ILOCATION(kUnit, "BasePicture::getSheetIndex(Sheet*) const"));
}
Channel* BasePicture::getChannelAtIndex(uint32_t index) const {
  return channels_.at(index, ILOCATION(kUnit, "BasePicture::getChannelAtIndex(unsigned long)"));
}
uint32_t BasePicture::getChannelIndex(Channel* channel) const {
  return channels_.indexOf(channel, ILOCATION(kUnit, "BasePicture::getChannelIndex(Channel*) const"));
}
Group* BasePicture::getGroupAtIndex(uint32_t index) const {
  return groups_.at(index, ILOCATION(kUnit, "BasePicture::getGroupAtIndex(unsigned long)"));
}
uint32_t BasePicture::getGroupIndex(Group* group) const {
  return groups_.indexOf(group, ILOCATION(kUnit, "BasePicture::getGroupIndex(Group*) const"));
}
uint32_t BasePicture::getCurrentSheetIndex() const {
  return sheets_.indexOf(currentSheet_, ILOCATION(kUnit, "BasePicture::getCurrentSheetIndex()"));
}

// Stacking.

Sheet* BasePicture::addSheetAsPrevious(Sheet* newSheet, Sheet* reference) {
  // The new sheet takes the reference's slot and pushes it up: placed before slot 2, it becomes 2
  // and the reference 3. When the stack refuses it the answer is null and the sheet still belongs
  // to the caller.
  const uint32_t i = sheets_.indexOf(reference, ILOCATION(kUnit, "BasePicture::addSheetAsPrevious(Sheet*,Sheet*)"));
  return sheets_.insert(i, newSheet) ? newSheet : nullptr;
}

Sheet* BasePicture::addSheetAsNext(Sheet* newSheet, Sheet* reference) {
  // One slot above the reference; for the top sheet this is the end of the stack.
  const uint32_t i = sheets_.indexOf(reference, ILOCATION(kUnit, "BasePicture::addSheetAsNext(Sheet*,Sheet*)"));
  return sheets_.insert(i + 1, newSheet) ? newSheet : nullptr;
}

Sheet* BasePicture::newSheet(Sheet* reference, SheetType type, AddPosition position) {
  // A full stack is reported to the user and answered with null, not with an exception, so callers
  // have to test the result.
  if (sheets_.full()) {
    showMessage(kLimitMessage, kLimitStyle);
    return nullptr;
  }
  if (type != kRasterSheet && type != kPathSheet)
    throwMessage<IAccessError>(1, IExceptionLocation{kUnit, "BasePicture::newSheet(Sheet*,SheetType,AddPosition)", 859});
  // The number follows from the count and does not identify a sheet: with three sheets, after one
  // is deleted, the next new one gets 3 again.
  const int32_t number = int32_t(sheets_.count()) + 1;
  Sheet* sheet = type == kPathSheet ? new PathSheet(number, size_, colorMode_) : new Sheet(number, size_, colorMode_);
  try {
    // Without a current sheet there is nothing to stand beside, as when allocMember makes the
    // first one. Otherwise position 0 means below the reference and any other value above it, with
    // the current sheet as the default reference.
    if (!currentSheet_) {
      sheets_.append(sheet);
    } else {
      Sheet* at = reference ? reference : currentSheet_;
      if (position == 0) addSheetAsPrevious(sheet, at);
      else addSheetAsNext(sheet, at);
    }
  } catch (...) {
    // The sheet is not in the stack yet, so nobody else would delete it.
    delete sheet;
    throw;
  }
  setCurrentSheet(sheet);
  modified_ = true;
  return sheet;
}

// Neither the current sheet nor the changed flag is touched; null means the stack refused the
// sheet, which then stays with the caller.
Sheet* BasePicture::insertSheetAtBottom(Sheet* sheet) { return sheets_.insert(0, sheet) ? sheet : nullptr; }

void BasePicture::moveSheet(Sheet* sheet, Sheet* reference) {
  if (!currentSheet_ || sheets_.count() < 2) return;
  const uint32_t from = getSheetIndex(sheet);
  sheets_.removeAt(from);
  try {
    // The reference is looked up after the removal, so its index already allows for the gap.
    // Moving A above C in A B C D leaves B C D, finds C at 1 and inserts at 2, giving B C A D.
    addSheetAsNext(sheet, reference);
  } catch (...) {
    sheets_.insert(from, sheet);  // a reference not in the stack moves nothing
    throw;
  }
  refreshAll(sheet);
  modified_ = true;
}

void BasePicture::moveSheetToBottom(Sheet* sheet) {
  if (!currentSheet_ || sheets_.count() < 2) return;
  sheets_.removeAt(getSheetIndex(sheet));
  // The removal has just freed a slot, so the insertion finds room even in a stack that was full.
  sheets_.insert(0, sheet);
  refreshAll(sheet);
  modified_ = true;
}

// A group may list a sheet more than once; none may keep a destroyed one.
void BasePicture::forgetSheet(Sheet* sheet) {
  // allocMember makes the linked group last, so it can still be null when a failed construction is
  // torn down. remove is repeated until the sheet is gone, as it may be listed several times.
  if (linkedGroup_)
    while (linkedGroup_->contains(sheet, false)) linkedGroup_->remove(sheet);
  for (Group* group : groups_)
    while (group->contains(sheet, false)) group->remove(sheet);
}

void BasePicture::discardSheets() {
  currentSheet_ = nullptr;
  // Both selection objects let go of their source before any sheet is deleted. destroyContent has
  // already deleted selection_ when it comes here, hence the tests.
  if (selection_) selection_->setSourceSheet(nullptr);
  if (transformSource_) transformSource_->setSourceSheet(nullptr);
  for (uint32_t i = 0; i < sheets_.count(); ++i) {
    Sheet* sheet = sheets_[i];
    if (!sheet) continue;
    forgetSheet(sheet);
    delete sheet;
  }
  sheets_.clear();
}

void BasePicture::deleteSheet(Sheet* sheet) {
  // The last sheet cannot be deleted, so the picture always keeps one that can be current.
  if (!sheet || sheets_.count() <= 1) return;
  const uint32_t i = getSheetIndex(sheet);
  // The sheet is hidden and the picture refreshed while it is still in the stack, so that the
  // redraw shows the picture without it.
  if (sheet->isVisible()) {
    sheet->toggleVisible();
    refreshAll(sheet);
  }
  sheets_.removeAt(i);
  if (sheet == currentSheet_) {
    // The sheet that moved down into the slot becomes current, or the new top sheet if the top one
    // went. Of three sheets, deleting slot 1 selects the former slot 2, and deleting slot 2
    // selects slot 1.
    currentSheet_ = sheets_[i < sheets_.count() ? i : i - 1];
    attachSelection(currentSheet_);
  } else {
    // The current sheet stays: a copy of it would wipe what the floating
    // selection holds.
    selection_->setSourceSheet(currentSheet_);
  }
  forgetSheet(sheet);
  delete sheet;
  modified_ = true;
}

void BasePicture::deleteCurrentSheet() {
  Sheet* sheet = currentSheet_;
  if (!sheet || sheets_.count() <= 1) return;
  if (sheet->isVisible()) {
    sheet->toggleVisible();
    refreshAll(sheet);
  }
  sheets_.removeAt(getCurrentSheetIndex());
  // Here the bottom sheet becomes current whichever one was deleted, whereas deleteSheet takes the
  // neighbour.
  currentSheet_ = sheets_[0];
  attachSelection(currentSheet_);
  forgetSheet(sheet);
  delete sheet;
}

// Current items.

void BasePicture::attachSelection(Sheet* sheet) { selection_->setSource(*sheet); }

// The sheet must not be null, because attachSelection dereferences it. Floating pixels are dropped
// before the switch, while the old sheet is still current; after discardSheets there is no such
// sheet and the drop is skipped.
void BasePicture::setCurrentSheet(Sheet* sheet) {
  if (selectionFloating_ && currentSheet_) selection_->dropPixels(size_);
  currentSheet_ = sheet;
  attachSelection(sheet);
}

// An index out of range is ignored. Otherwise the edit target becomes 1, the channels, and
// linkedSet then answers null.
void BasePicture::setCurrentChannel(uint32_t index) {
  if (index >= channels_.count()) return;
  currentChannel_ = channels_[index];
  editTarget_ = 1;
}

// Channels and groups.

void BasePicture::deleteChannel(Channel* channel) {
  if (!channel) return;
  const uint32_t i = getChannelIndex(channel);
  channels_.removeAt(i);
  // The current channel must never point at a destroyed one.
  if (currentChannel_ == channel) {
    currentChannel_ = nullptr;
    // The target returns to the sheets if it was the channels, as there is no longer a current
    // channel to edit.
    if (editTarget_ == 1) editTarget_ = 0;
  }
  delete channel;
  modified_ = true;
}

void BasePicture::getChannelName(IString& out, uint32_t index) const { getChannelAtIndex(index)->getName(out, false); }

Group* BasePicture::newGroup() {
  if (groups_.full()) {
    showMessage(kLimitMessage, kLimitStyle);
    return nullptr;
  }
  Group* group = new Group;
  // The count is taken before the group is added, so the first group is named "Group 0".
  const IString name = IString("Group ") + IString(groups_.count());
  group->setName(name.c_str(), false);
  groups_.append(group);
  modified_ = true;
  return group;
}

// Null and a group that is not in the list are ignored. The sheets it listed stay in the stack.
void BasePicture::deleteGroup(Group* group) {
  if (!group) return;
  const int32_t i = groups_.find(group);
  if (i < 0) return;
  // Other groups may list it; none may keep a destroyed member.
  groups_.removeAt(uint32_t(i));
  for (Group* other : groups_)
    while (other->contains(group, false)) other->remove(group);
  if (currentGroup_ == group) currentGroup_ = nullptr;
  delete group;
  modified_ = true;
}

bool BasePicture::isLinked(Sheet* sheet) const { return linkedGroup_->contains(sheet, true); }

void BasePicture::setLinked(Sheet* sheet, bool on) {
  // The present state is tested first, so linking a linked sheet again does not list it twice. The
  // changed flag is set even if nothing changed.
  const bool linked = isLinked(sheet);
  if (on && !linked) linkedGroup_->add(sheet);
  if (!on && linked) linkedGroup_->remove(sheet);
  modified_ = true;
}

// Sheet properties.

void BasePicture::setSheetName(Sheet* sheet, const char* text) { sheet->setName(text, false); }

uint32_t BasePicture::getSheetOpacity(Sheet* sheet) const { return sheet->opacity(); }

void BasePicture::setSheetOpacity(Sheet* sheet, uint32_t opacity) {
  sheet->setOpacity(opacity);
  // The selection keeps its own copy of the current sheet's opacity, because reads go to it
  // instead of the sheet while it floats.
  if (sheet == currentSheet_) selection_->setOpacity(opacity);
  modified_ = true;
}

void BasePicture::setSheetKeepAlpha(Sheet* sheet, bool on) {
  sheet->setPreserveTransparency(on);
  if (sheet == currentSheet_) selection_->setPreserveTransparency(on);
  modified_ = true;
}

// The selection object.

void BasePicture::newSelection(const ISize& size) {
  // The new object is made before the old one is deleted, so a failure leaves the picture with its
  // old selection.
  SelectedArea* selection = new SelectedArea(size, colorMode_);
  delete selection_;
  selection_ = selection;
  selection_->setSourceSheet(currentSheet_);
}

// The picture takes ownership and deletes the old object; passing the present one again must not
// delete it. The source sheet is not set here, and null must not be passed, since other methods
// use selection_ without a test.
void BasePicture::setSelection(SelectedArea* selection) {
  if (selection == selection_) return;
  delete selection_;
  selection_ = selection;
}

void BasePicture::dropSelection() {
  if (selectionFloating_) selection_->dropPixels(size_);
}

void BasePicture::clearSelectionMask() { selection_->clearMask(); }
void BasePicture::recalcSelectionBounds() { selection_->updateBounds(); }
void BasePicture::updateSelectionOutline() { selection_->makeEdgeMap(); }
void BasePicture::getSelectionRect(IRectangle& out) const { out = selection_->bounds(); }

// The bounds grow to cover both points, which may come in either order, and never shrink. Bounds
// of 10 to 20 on both axes with points (25, 5) and (0, 12) become (0, 5) to (25, 20).
void BasePicture::extendSelectionRect(const IPoint& a, const IPoint& b) {
  const IRectangle r = selection_->bounds();
  const IPoint lower(std::min({r.minX(), a.x(), b.x()}), std::min({r.minY(), a.y(), b.y()}));
  const IPoint upper(std::max({r.maxX(), a.x(), b.x()}), std::max({r.maxY(), a.y(), b.y()}));
  selection_->setBounds(IRectangle(lower, upper));
  modified_ = true;
}

void BasePicture::setSelectionBounds(const IPoint& lower, const IPoint& upper) {
  selection_->setBounds(IRectangle(lower, upper));
  modified_ = true;
}

uint32_t BasePicture::getMaskValue(const IPoint& point) const { return selection_->getMaskValue(point); }

void BasePicture::setMaskValue(const IPoint& point, uint8_t value) {
  selection_->setMaskPixel(point, value);
  modified_ = true;
}

void BasePicture::setMaskLine(int32_t x0, int32_t x1, int32_t y, uint8_t value) {
  selection_->setSpan(x0, x1, y, value);
  modified_ = true;
}

void BasePicture::setMaskCells(int32_t x, int32_t y, uint64_t cells, uint8_t value) {
  selection_->setCells(x, y, cells, value);
  modified_ = true;
}

void BasePicture::setSelectionMode(bool on) {
  // An edited mask becomes the selection and mask mode ends, whatever `on` says. The whole picture
  // is marked dirty, because the mask's tint may have shown anywhere.
  if (maskMode_ && maskEdited_) {
    // A mask painted empty leaves nothing to float.
    selectionFloating_ = selection_->updateBounds();
    selection_->makeEdgeMap();
    maskMode_ = false;
    dirtyRect_ = IRectangle(size_);
    dirty_ = true;
    refreshAll(nullptr);
  } else if (selectionFloating_) {
    maskMode_ = on;
    const IRectangle b = selection_->bounds();
    // Selection bounds include their far edge and a dirty rectangle does not, hence the 1: bounds
    // from 10 to 19 give 10 to 20.
    dirtyRect_ = IRectangle(b.minX(), b.minY(), b.maxX() + 1, b.maxY() + 1);
    dirty_ = true;
    refreshRect(dirtyRect_, nullptr);
  } else {
    // With nothing floating and no edited mask, only the mode changes and nothing is redrawn.
    maskMode_ = on;
  }
  maskEdited_ = false;
}

// Does nothing unless a selection floats. Switching off clears the flag and leaves the corners and
// the saved source as they are.
void BasePicture::beginTransform(bool on) {
  if (!selectionFloating_) return;
  transforming_ = on;
  if (!on) return;
  const IRectangle b = selection_->bounds();
  // The corners are stored row by row and not around the edge: both corners at the minimum y
  // first, then both at the maximum. transformSource_ then keeps the selection as it was before
  // the transform.
  transformCorners_[0] = IPoint(b.minX(), b.minY());
  transformCorners_[1] = IPoint(b.maxX(), b.minY());
  transformCorners_[2] = IPoint(b.minX(), b.maxY());
  transformCorners_[3] = IPoint(b.maxX(), b.maxY());
  *transformSource_ = *selection_;
}

// While a selection floats, writes go to it and the sheet beneath stays unchanged.
void BasePicture::setCurrentPixel(const IPoint& point, const PixelColor& color) {
  if (selectionFloating_) selection_->setPixel(point, color);
  else currentSheet_->setPixel(point, color);
  modified_ = true;
}

// Composite reads.

void BasePicture::readCurrent(const IPoint& point, PixelColor& out, bool withOpacity) const {
  // The floating selection answers in place of a raster sheet, so a mix sees its pixels at that
  // sheet's height in the stack. A path sheet is read directly.
  if (selectionFloating_ && currentSheet_->getType() == kRasterSheet) selection_->getBlendedPixel(point, out, withOpacity);
  else currentSheet_->getPixel(point, out, withOpacity);
}

// The point is in 16.16 fixed point here, 65536 to a pixel, while readCurrent takes whole pixels.
void BasePicture::readCurrentFixed(const IPoint& point, PixelColor& out, bool withOpacity) const {
  if (selectionFloating_) selection_->getBlendedPixelAt(point, out, withOpacity);
  else currentSheet_->getPixelAt(point, out, withOpacity);
}

void BasePicture::getCurrentPixel(const IPoint& point, PixelColor& out, bool withOpacity) const {
  readCurrent(point, out, withOpacity);
}

void BasePicture::getCurrentPixelFixed(const IPoint& point, PixelColor& out, bool withOpacity) const {
  readCurrentFixed(point, out, withOpacity);
}

uint32_t BasePicture::getCurrentAlpha(const IPoint& point) const {
  return selectionFloating_ ? selection_->getBlendedAlpha(point) : currentSheet_->getAlpha(point);
}

// The sheets that the edit target works on: 0 stands for the linked sheets and 2 for the current
// group. The answer is null for channels and when no group is current, so callers have to test it.
const Group* BasePicture::linkedSet() const {
  if (editTarget_ == 0) return linkedGroup_;
  if (editTarget_ == 2) return currentGroup_;
  return nullptr;
}

// Sheet `index` read for the mixes, the current one as the edit target;
// answers true, so that a mix's read ends with it.
bool BasePicture::readSheet(int32_t index, const IPoint& point, PixelColor& out, bool fixed, bool withOpacity) const {
  Sheet* sheet = sheets_[uint32_t(index)];
  // The current sheet is recognised by its pointer and read through the edit target. `fixed` has
  // to match the unit of the point, whole pixels or 16.16.
  if (sheet == currentSheet_) {
    if (fixed) readCurrentFixed(point, out, withOpacity);
    else readCurrent(point, out, withOpacity);
  } else if (fixed) {
    sheet->getPixelAt(point, out, withOpacity);
  } else {
    sheet->getPixel(point, out, withOpacity);
  }
  return true;
}

bool BasePicture::inSet(const Group* set, int32_t index) const { return set->contains(sheets_[uint32_t(index)], true); }

bool BasePicture::isVisibleAt(int32_t index) const { return sheets_[uint32_t(index)]->isVisible(); }

void BasePicture::getLinkedPixel(const IPoint& point, PixelColor& out) const {
  const Group* set = linkedSet();
  // Cleared before the test, so that without a set the caller gets all zeros and not its old
  // value.
  out = PixelColor{};
  if (!set) return;
  mixLinked(maxValue_, topIndex(), [&](int32_t i, PixelColor& c) {
    // The set is tested first, so a sheet outside it is not read at all; false tells the mix to
    // pass over that index.
    return inSet(set, i) && readSheet(i, point, c, false, true);
  }, out);
}

void BasePicture::getLinkedPixelFixed(const IPoint& point, PixelColor& out) const {
  const Group* set = linkedSet();
  out = PixelColor{};
  if (!set) return;
  mixLinked(maxValue_, topIndex(), [&](int32_t i, PixelColor& c) {
    return inSet(set, i) && readSheet(i, point, c, true, true);
  }, out);
}

void BasePicture::getVisiblePixel(const IPoint& point, PixelColor& out) const {
  // The mask value is passed on as a tint in mask mode alone; 0 otherwise means no tint.
  const uint32_t tint = maskMode_ ? selection_->getMaskValue(point) : 0;
  mixVisibleFast(maxValue_, tint, topIndex(), [&](int32_t i, PixelColor& c) {
    return isVisibleAt(i) && readSheet(i, point, c, false, true);
  }, out);
}

void BasePicture::getVisiblePixelFixed(const IPoint& point, PixelColor& out) const {
  // The mask is looked up by whole pixels, so the fraction is shifted away: 163840, which is 2.5,
  // gives 2.
  const uint32_t tint = maskMode_ ? selection_->getMaskValue(IPoint(point.x() >> 16, point.y() >> 16)) : 0;
  mixOverWhite(maxValue_, tint, topIndex(), [&](int32_t i, PixelColor& c) {
    return isVisibleAt(i) && readSheet(i, point, c, true, true);
  }, out, false);
}

void BasePicture::getCompositePixel(const IPoint& point, PixelColor& out) const {
  // The tint is fixed at 0 here, so the composite stays the same whether or not mask mode is on.
  mixOverWhite(maxValue_, 0, topIndex(), [&](int32_t i, PixelColor& c) {
    return isVisibleAt(i) && readSheet(i, point, c, false, true);
  }, out, true);
}

void BasePicture::getCompositePixelFixed(const IPoint& point, PixelColor& out) const {
  mixOverWhite(maxValue_, 0, topIndex(), [&](int32_t i, PixelColor& c) {
    return isVisibleAt(i) && readSheet(i, point, c, true, true);
  }, out, true);
}

void BasePicture::getPreviewPixel(const IPoint& point, PixelColor& out) const {
  out = PixelColor{};
  // When the target is the sheets and the current one is not linked, the preview shows that sheet
  // alone, without its opacity.
  if (editTarget_ == 0 && !linkedGroup_->contains(currentSheet_, true)) {
    readCurrent(point, out, false);
    return;
  }
  // Points outside a floating selection show as opaque white, whatever the sheets of the set hold
  // there.
  if (selectionFloating_ && selection_->getMaskValue(point) == 0) {
    out = PixelColor{maxValue_, maxValue_, maxValue_, maxValue_};
    return;
  }
  const Group* set = linkedSet();
  // With no set, the zeros from above stand; the preview methods turn them into white.
  if (!set) return;
  mixOverWhite(maxValue_, 0, topIndex(), [&](int32_t i, PixelColor& c) {
    return inSet(set, i) && readSheet(i, point, c, false, false);
  }, out, true);
}

uint32_t BasePicture::getOutlineValue(const IPoint& point) const {
  return selectionFloating_ ? selection_->getEdgeValue(point) : maxValue_;
}

// Thumbnails.

void BasePicture::drawSheetThumbnail(Sheet* sheet, IGraphicContext& context, const IPoint& at) const {
  // The floating pixels are not in the sheet yet, so the thumbnail of the current sheet comes from
  // the selection.
  if (sheet == currentSheet_ && selectionFloating_) selection_->drawThumbnail(context, at);
  else sheet->drawThumbnail(context, at);
}

void BasePicture::drawChannelThumbnail(Channel* channel, IGraphicContext& context, const IPoint& at) const {
  channel->drawThumbnail(context, at);
}

void BasePicture::drawGroupThumbnail(Group* group, IGraphicContext& context, const IPoint& at) const {
  group->drawThumbnail(context, at);
}

// Previews.

namespace {

// The colour over white by its alpha, as a preview shows it.
PixelColor overWhite(PixelColor c, uint32_t maxValue) {
  compositing::overWhite(c, c.alpha, maxValue);
  // The mix runs in the picture's own sample range, and its result is reduced to bytes afterwards,
  // so precision is lost once, at the end.
  if (maxValue != 255) c = PixelColor{sampleToByte(c.blue, maxValue), sampleToByte(c.green, maxValue),
                                      sampleToByte(c.red, maxValue), sampleToByte(c.alpha, maxValue)};
  return c;
}

// One step of width x 256 / preview width for both axes. Only positions
// inside the picture are sampled; the preview keeps its other pixels.
template <class Visit>
void samplePreview(const ISize& picture, const ISize& preview, Visit&& visit) {
  if (preview.width() <= 0 || preview.height() <= 0) return;
  // The step is in 1/256 pixel and comes from the width alone, which keeps the proportions. A
  // picture 150 wide in a preview 100 wide gives 384, or 1.5 pixels, so column 3 reads x = 1152 /
  // 256 = 4.
  const int64_t step = int64_t(picture.width()) * 256 / preview.width();
  for (int32_t j = 0; j < preview.height(); ++j) {
    const int64_t y = j * step;
    // A picture of 1000 x 500 in a 100 x 100 preview has a step of 2560; row 50 reaches 128000,
    // the picture's end, so rows 50 to 99 keep what they held.
    if (y >= int64_t(picture.height()) * 256) break;
    for (int32_t i = 0; i < preview.width(); ++i) {
      const int64_t x = i * step;
      if (x >= int64_t(picture.width()) * 256) break;
      visit(i, j, IPoint(int32_t(x / 256), int32_t(y / 256)));
    }
  }
}

}  // namespace

void BasePicture::makeAlphaPreview(GrayScaleBitmap& preview) const {
  const uint32_t m = maxValue_;
  const bool ownAlpha = editTarget_ == 0 && !linkedGroup_->contains(currentSheet_, true);
  const Group* set = linkedSet();
  samplePreview(size_, preview.size(), [&](int32_t i, int32_t j, const IPoint& p) {
    uint32_t coverage = 0;
    // An unlinked current sheet is measured alone, as in getPreviewPixel. With neither it nor a
    // set to read, the coverage stays 0.
    if (ownAlpha) {
      coverage = getCurrentAlpha(p);
    } else if (set) {
      for (uint32_t k = sheets_.count(); k-- > 0 && coverage < m;) {
        Sheet* sheet = sheets_[k];
        if (!set->contains(sheet, true)) continue;
        const uint32_t a = sheet == currentSheet_ ? getCurrentAlpha(p) : sheet->getAlpha(p);
        // Each sheet covers its share of what the ones above left open, and the walk from the top
        // stops at full coverage. With m = 255 and two sheets of alpha 128, the first gives 128
        // and the second adds 127 * 128 / 255 = 63, making 191.
        coverage += uint32_t(uint64_t(m - coverage) * a / m);
      }
    }
    // The mask scales the coverage: 191 under a mask value of 128 becomes 191 * 128 / 255 = 95,
    // and outside the selection it is 0.
    if (selectionFloating_) coverage = uint32_t(uint64_t(coverage) * selection_->getMaskValue(p) / m);
    preview.bits()[std::size_t(j) * preview.stride() + uint32_t(i)] = sampleToByte(coverage, m);
  });
}

void BasePicture::makeColorPreview(ColorBitmap& preview) const {
  samplePreview(size_, preview.size(), [&](int32_t i, int32_t j, const IPoint& p) {
    PixelColor c;
    getPreviewPixel(p, c);
    preview.setPixel24(IPoint(i, j), overWhite(c, maxValue_));
  });
}

void BasePicture::makePerspectivePreview(ColorBitmap& preview, GrayScaleBitmap& maskPreview, double& scale,
                                         IPoint& origin) const {
  // Without a floating selection the previews, scale and origin are all left untouched, so the
  // caller must have given them usable values.
  if (!selectionFloating_) return;
  const IRectangle b = selection_->bounds();
  const int32_t w = b.width();
  const int32_t h = b.height();
  const int32_t pw = preview.width();
  const int32_t ph = preview.height();
  if (pw <= 0 || ph <= 0) return;
  // A selection smaller than the preview on both axes is shown at full size and centred. With a
  // left edge at 100 and a width of 50 in a preview 200 wide, the origin is 100 + 25 - 100 = 25;
  // it may also fall outside the picture.
  if (w < pw && h < ph) {
    scale = 1.0;
    origin = IPoint(b.minX() + w / 2 - pw / 2, b.minY() + h / 2 - ph / 2);
  } else {
    // scale counts picture pixels to a preview pixel. The larger ratio is taken so that the whole
    // selection fits, and the other axis is centred: 400 x 100 in a 200 x 200 preview gives scale
    // 2 and an origin 150 above the lower y bound (50 - 2 * 100).
    const double sx = double(w) / pw;
    const double sy = double(h) / ph;
    if (sx > sy) {
      scale = sx;
      origin = IPoint(b.minX(), int32_t(b.minY() + h / 2 - scale * (ph / 2)));
    } else {
      scale = sy;
      origin = IPoint(int32_t(b.minX() + w / 2 - scale * (pw / 2)), b.minY());
    }
  }
  const IRectangle picture(size_);
  for (int32_t r = 0; r < ph; ++r) {
    for (int32_t k = 0; k < pw; ++k) {
      // The position is kept in 16.16, so the mask below is read with its fraction, while the
      // colour uses the whole pixel.
      const IPoint at(int32_t((origin.x() + k * scale) * 65536), int32_t((origin.y() + r * scale) * 65536));
      const IPoint whole(at.x() >> 16, at.y() >> 16);
      PixelColor c{};
      // The preview may reach beyond the picture; there the colour keeps alpha 0 and comes out
      // white.
      if (picture.contains(whole)) getPreviewPixel(whole, c);
      preview.setPixel24(IPoint(k, r), overWhite(c, maxValue_));
      // The mask preview may be smaller than the colour preview, so writes are held to its own
      // size.
      if (k < maskPreview.width() && r < maskPreview.height())
        maskPreview.bits()[std::size_t(r) * maskPreview.stride() + uint32_t(k)] =
            uint8_t(selection_->getMaskValueAt(at));
    }
  }
}

// Undo restores.

void BasePicture::restoreCurrentSheet(const BasePicture& snapshot) {
  const uint32_t i = snapshot.getCurrentSheetIndex();
  // The sheet is overwritten in place and not replaced, so that groups listing it keep a valid
  // pointer. The stack must have the same order as when the snapshot was made, for the index is
  // the only link between the two.
  Sheet* target = getSheetAtIndex(i);
  const Sheet& saved = *snapshot.currentSheet_;
  // A path sheet has to be assigned as one, or its paths would stay unrestored. The cast is not
  // checked, so the saved sheet must be of the target's type.
  if (target->getType() == kPathSheet) static_cast<PathSheet&>(*target) = static_cast<const PathSheet&>(saved);
  else *target = saved;
  // Membership in the linked group is not part of the sheet, so it is brought into line
  // separately.
  const bool linked = snapshot.linkedGroup_->contains(&saved, true);
  if (linked && !isLinked(target)) linkedGroup_->add(target);
  if (!linked && isLinked(target)) linkedGroup_->remove(target);
  // Set directly, because setCurrentSheet would first drop a floating selection's pixels, after
  // the sheet has just been restored.
  currentSheet_ = target;
  selection_->setSourceSheet(target);
}

void BasePicture::restoreCurrentGroup(const BasePicture& snapshot) {
  // An index below 0 means no group was current. One beyond the present groups is ignored and the
  // current group stays.
  const int32_t index = snapshot.currentGroupIndex_;
  if (index < 0) currentGroup_ = nullptr;
  else if (uint32_t(index) < groups_.count()) currentGroup_ = groups_[uint32_t(index)];
}

void BasePicture::restoreCurrentSheetAndSelection(const BasePicture& snapshot) {
  // The sheet comes first, because the selections are then attached to currentSheet_. The snapshot
  // must hold both selection objects, as kinds 1 and 4 do and kind 3 does not.
  restoreCurrentSheet(snapshot);
  *selection_ = *snapshot.selection_;
  selection_->setSourceSheet(currentSheet_);
  *transformSource_ = *snapshot.transformSource_;
  transformSource_->setSourceSheet(currentSheet_);
  // The corners belong to the saved transform source, so they are restored with it; otherwise a
  // transform under way would go on with corners that do not fit its pixels.
  std::copy(snapshot.transformCorners_, snapshot.transformCorners_ + 4, transformCorners_);
  transforming_ = snapshot.transforming_;
}
