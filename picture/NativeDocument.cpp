#include "picture/NativeDocument.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <system_error>

#include "imagestore/BlockIo.h"
#include "imagestore/ChannelRecord.h"
#include "imagestore/GroupMembers.h"
#include "imagestore/PathSheet.h"
#include "imagestore/TileCodec.h"
#include "imagestore/TileGeometry.h"
#include "imagestore/Vore.h"
#include "platform/base/ParallelBatch.h"
#include "picture/IconData.h"
#include "platform/shell/WinShell.h"
#include "platform/system/DosMessage.h"
#include "platform/system/FileInBuffer.h"
#include "platform/system/ReplacementFile.h"

namespace {
constexpr const char* kUnit = "Picture";
constexpr const char* kSave = "Picture::saveFile()";
constexpr const char* kPreview = "Picture::savePreview(ofstream&)";
constexpr const char* kLoad = "Picture::loadFile()";
constexpr const char* kKnownVersions[] = {"010000", "020000", "030000", "040000", "050000"};
constexpr int32_t kIconSide = 120;
// The preview's rows are sampled by a few threads when the writer waits for
// them; beside the compression, which needs every processor, one thread
// finishes them long before it ends.
constexpr uint32_t kPreviewThreads = 4;
// An opened file's stream reads this much at a time: the tile records go
// around it, straight to the threads that expand them.
constexpr std::size_t kReadBufferBytes = 1 << 16;

[[noreturn]] void fail(uint32_t message, const char* function, uint32_t line,
                       std::initializer_list<const char*> inserts = {}) {
  throwMessage<IAccessError>(message, IExceptionLocation{kUnit, function, line}, inserts);
}

// How group records name sheets and groups: by their index in the
// document's stack and group list.
class DocumentMembers final : public GroupMembers {
public:
  DocumentMembers(const std::vector<Sheet*>& sheets, const std::vector<Group*>& groups)
      : sheets_(sheets), groups_(groups) {}

  uint32_t memberIndex(const SheetItem& member) const override {
    if (member.isGroup()) return indexIn(groups_, &member);
    return indexIn(sheets_, &member);
  }
  SheetItem* memberAt(bool isGroup, uint32_t index) override {
    const std::size_t count = isGroup ? groups_.size() : sheets_.size();
    if (index >= count)
      throwMessage<IAccessError>(5, ILOCATION(kUnit, "Picture::memberAt(Boolean,unsigned long)"));
    if (isGroup) return groups_[index];
    return sheets_[index];
  }

private:
  template <class T>
  static uint32_t indexIn(const std::vector<T*>& items, const SheetItem* member) {
    for (std::size_t k = 0; k < items.size(); ++k)
      if (items[k] == member) return uint32_t(k);
    throwMessage<IAccessError>(1, ILOCATION(kUnit, "Picture::memberIndex(const SheetItem&)"));
  }

  const std::vector<Sheet*>& sheets_;
  const std::vector<Group*>& groups_;
};

void report(const DocumentProgress& progress, uint32_t done, uint32_t total) {
  if (progress) progress(done, total);
}

// The name part after the last "/".
IString namePart(const char* fileName) {
  const char* slash = std::strrchr(fileName, '/');
  return IString(slash ? slash + 1 : fileName);
}

}  // namespace

IString savedFileTitle(const char* fileName) {
  if (::access(fileName, F_OK) != 0) return namePart(fileName);
  try {
    return getLongName(fileName);
  } catch (const IException&) {
    return namePart(fileName);
  }
}

namespace {
// The thumbnail image of the 120 x 120 icon of a picture of `size`.
std::vector<uint8_t> savedFileThumbnail(const ISize& size, const VisiblePixel& visiblePixel) {
  const std::vector<uint8_t> icon = buildIconData(ISize(kIconSide, kIconSide), size, visiblePixel);
  const ICONINFO info{sizeof(ICONINFO), ICON_DATA, nullptr, 0, 0, uint32_t(icon.size()), icon.data()};
  return thumbnailImage(&info);
}

// The saved file's thumbnail image; none without a visible composite or
// when making it fails.
std::vector<uint8_t> savedFileThumbnailOrNone(const DocumentSource& source) {
  if (!source.visiblePixel) return {};
  try {
    return savedFileThumbnail(source.size, source.visiblePixel);
  } catch (const std::exception&) {
    return {};
  }
}
}  // namespace

void showSavedFile(const char* fileName, const IString& title, const ISize& size, const VisiblePixel& visiblePixel) {
  showSavedFile(fileName, title, visiblePixel ? savedFileThumbnail(size, visiblePixel) : std::vector<uint8_t>());
}

void showSavedFile(const char* fileName, const IString& title, const std::vector<uint8_t>& thumbnail) {
  if (!title.isEmpty()) WinSetObjectData(fileName, ("TITLE=" + title.str()).c_str());
  if (!thumbnail.empty()) setFileThumbnail(fileName, thumbnail);
}

// ---- header

void DocumentHeader::write(uint8_t (&bytes)[kSize]) const {
  std::memset(bytes, 0, kSize);
  std::memcpy(bytes, version, std::min<std::size_t>(std::strlen(version), 8));
  writeField(bytes, 8, uint32_t(width));
  writeField(bytes, 12, uint32_t(height));
  writeField(bytes, 16, resolution);
  writeField(bytes, 20, sheetCount);
  writeField(bytes, 24, currentSheet);
  writeField(bytes, 28, colorMode);
  writeField(bytes, 32, channelCount);
  writeField(bytes, 36, formatFlag);
  writeField(bytes, 44, groupCount);
}

bool DocumentHeader::read(const uint8_t (&bytes)[kSize]) {
  std::memset(version, 0, sizeof version);
  std::memcpy(version, bytes, 8);
  width = int32_t(readField(bytes, 8));
  height = int32_t(readField(bytes, 12));
  resolution = readField(bytes, 16);
  sheetCount = readField(bytes, 20);
  currentSheet = readField(bytes, 24);
  // Mode 2 pictures are never made; a stored mode is read as the only one.
  colorMode = kColorMode8;
  channelCount = readField(bytes, 32);
  formatFlag = bytes[36];
  groupCount = readField(bytes, 44);
  auto sideOk = [](int32_t side) { return side > 0 && side <= int32_t(kMaxPictureSide); };
  return knownVersion() && sideOk(width) && sideOk(height) && sheetCount > 0 && sheetCount <= kMaxSheets &&
         currentSheet < sheetCount && channelCount <= kMaxChannels && groupCount <= kMaxGroups;
}

bool DocumentHeader::knownVersion() const {
  return std::any_of(std::begin(kKnownVersions), std::end(kKnownVersions),
                     [this](const char* v) { return std::strcmp(version, v) == 0; });
}

bool DocumentHeader::hasPreview() const { return std::strcmp(version, "040000") >= 0; }

uint64_t DocumentHeader::shortestFile() const {
  return kSize + (hasPreview() ? sizeof(BITMAPINFOHEADER2) : 0) +
         uint64_t(sheetCount + channelCount) * kBlockHeaderSize;
}

uint64_t DocumentHeader::tableBytes() const {
  return uint64_t(sheetCount + channelCount) * tileGeometry(uint32_t(width), uint32_t(height)).tileCount *
         sizeof(void*);
}
bool DocumentHeader::hasTypeBytes() const { return std::strcmp(version, "050000") >= 0; }

// ---- preview

PreviewSize previewSize(const ISize& picture) {
  const int32_t width = picture.width();
  const int32_t height = picture.height();
  if (width <= kMaxPreviewSide && height <= kMaxPreviewSide) return PreviewSize{width, height, 1.0};
  const double fw = double(width) / kMaxPreviewSide;
  const double fh = double(height) / kMaxPreviewSide;
  if (fh < fw) return PreviewSize{kMaxPreviewSide, int32_t(height / fw), fw};
  return PreviewSize{int32_t(width / fh), kMaxPreviewSide, fh};
}

bool previewHeaderIsSound(const BITMAPINFOHEADER2& header) {
  // A picture more than 512 times longer than wide has a preview of one
  // side 0 and no rows.
  return header.cbFix == sizeof(BITMAPINFOHEADER2) && header.cPlanes == 1 && header.cBitCount == 24 &&
         header.cx <= uint32_t(kMaxPreviewSide) && header.cy <= uint32_t(kMaxPreviewSide) &&
         header.cbImage == previewRowLength(int32_t(header.cx)) * header.cy &&
         ((header.cx > 0 && header.cy > 0) || header.cbImage == 0);
}

namespace {
// The preview block (its header, then its rows), sampled by the calling
// thread and a few others. For a file, a helper thread samples it and
// writes it in the place reserved for it, while the file is made and the
// sheets compress: the interpolated reads and the block's write cost a
// small document about as much as its compression's fixed costs.
class PreviewSampler {
public:
  PreviewSampler(const RgbaBitmap& display, const ISize& picture) : row_{display, previewSize(picture), {}, {}} {}

  std::size_t blockBytes() const {
    return sizeof(BITMAPINFOHEADER2) + std::size_t(previewRowLength(row_.size.cx)) * uint32_t(row_.size.cy);
  }
  const std::vector<uint8_t>& sample(uint32_t threads = kPreviewThreads) {
    row_.block = block(row_.size);
    row_.xs.resize(std::size_t(row_.size.cx));
    for (int32_t i = 0; i < row_.size.cx; ++i) row_.xs[std::size_t(i)] = int32_t(i * row_.size.scale * 65536);
    ParallelBatch rows(uint32_t(row_.size.cy), IndexJob(row_), threads);
    rows.finish();
    return row_.block;
  }
  // Samples and writes the block at `offset` of `file` (reserved with
  // skip) on a helper thread; without one, written() does it.
  void writeSoon(ReplacementFile& file, std::size_t offset) {
    file_ = &file;
    offset_ = offset;
    try {
      written_ = std::async(std::launch::async, [this] {
        const std::vector<uint8_t>& bytes = sample(1);
        return file_->writeBeside(offset_, bytes.data(), bytes.size());
      });
    } catch (const std::system_error&) {
    }
  }
  // Whether writeSoon's block is in the file.
  bool written() {
    if (written_.valid()) return written_.get();
    const std::vector<uint8_t>& bytes = sample();
    return file_->writeAt(offset_, bytes.data(), bytes.size());
  }

private:
  static std::vector<uint8_t> block(const PreviewSize& size) {
    BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof header;
    header.cx = uint32_t(size.cx);
    header.cy = uint32_t(size.cy);
    header.cPlanes = 1;
    header.cBitCount = 24;
    header.cbImage = previewRowLength(size.cx) * uint32_t(size.cy);
    std::vector<uint8_t> bytes(sizeof header + header.cbImage, 0);
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
  }

  struct Row {
    void operator()(uint32_t j) {
      uint8_t* row = block.data() + sizeof(BITMAPINFOHEADER2) + std::size_t(j) * previewRowLength(size.cx);
      uint32_t words[kMaxPreviewSide];
      display.getPixelsAt(xs.data(), uint32_t(size.cx), int32_t(j * size.scale * 65536), words);
      for (int32_t i = 0; i < size.cx; ++i) {
        const uint32_t word = words[i];
        row[3 * i] = uint8_t(word);
        row[3 * i + 1] = uint8_t(word >> 8);
        row[3 * i + 2] = uint8_t(word >> 16);
      }
    }
    const RgbaBitmap& display;
    const PreviewSize size;
    std::vector<uint8_t> block;
    std::vector<int32_t> xs;  // the 16.16 column of each preview column
  };
  Row row_;
  ReplacementFile* file_ = nullptr;
  std::size_t offset_ = 0;
  std::future<bool> written_;  // last: its helper ends before what it uses goes
};

void writePreview(std::ostream& out, PreviewSampler& sampler) {
  const std::vector<uint8_t>& block = sampler.sample();
  if (!writeBytes(out, block.data(), sizeof(BITMAPINFOHEADER2))) fail(3, kPreview, 1451);
  if (!writeBytes(out, block.data() + sizeof(BITMAPINFOHEADER2), block.size() - sizeof(BITMAPINFOHEADER2)))
    fail(3, kPreview, 1474);
}
}  // namespace

void savePreview(std::ostream& out, const RgbaBitmap& display, const ISize& picture) {
  PreviewSampler sampler(display, picture);
  writePreview(out, sampler);
}

// ---- loaded document

LoadedDocument::~LoadedDocument() {
  for (Sheet* sheet : sheets) delete sheet;
  for (Channel* channel : channels) delete channel;
  for (Group* group : groups) delete group;
}

void LoadedDocument::release() {
  sheets.clear();
  linked.clear();
  channels.clear();
  groups.clear();
}

// ---- writer

namespace {
// Runs a reader or writer step so that only framework exceptions leave it:
// a worker thread the system refuses and memory that runs out are reported
// as such at `line` of `function`.
template <class Step>
void asFrameworkErrors(const char* function, uint32_t line, Step step) {
  try {
    step();
  } catch (const std::system_error& e) {
    throwSystemError("pthread_create", uint32_t(e.code().value()), IExceptionLocation{kUnit, function, line});
  } catch (const std::bad_alloc&) {
    throwMessage<IOutOfMemory>(8, IExceptionLocation{kUnit, function, line});
  }
}

// The display cache that a source's preview is sampled from: its own, or
// white when it has none.
class PreviewSource {
public:
  explicit PreviewSource(const DocumentSource& source) {
    if (!source.display) white_ = std::make_unique<RgbaBitmap>(source.size, Sheet::kFillColor);
    display_ = source.display ? source.display : white_.get();
  }
  const RgbaBitmap& display() const { return *display_; }

private:
  std::unique_ptr<RgbaBitmap> white_;
  const RgbaBitmap* display_;
};

// A sheet's transparent tiles are not stored: they are dropped from every
// sheet before the first is written, and the sheets stay as they are.
void dropTransparentTiles(const DocumentSource& source) {
  for (Sheet* sheet : source.sheets) sheet->bitmap().compact();
}

// The document's records, its sheets' transparent tiles dropped. With
// `file`, the one the document is saved to, the preview block is reserved
// in place and written there by PreviewSampler::writeSoon, which reads only
// the display cache that writing leaves alone.
void writeRecords(std::ostream& out, const DocumentSource& source, PreviewSampler& preview, ReplacementFile* file) {
  DocumentHeader header;
  header.width = source.size.width();
  header.height = source.size.height();
  header.resolution = source.resolution;
  header.sheetCount = uint32_t(source.sheets.size());
  header.currentSheet = source.currentSheet;
  header.colorMode = source.colorMode;
  header.channelCount = uint32_t(source.channels.size());
  header.groupCount = uint32_t(source.groups.size());
  uint8_t bytes[DocumentHeader::kSize];
  header.write(bytes);
  if (!writeBytes(out, bytes, sizeof bytes)) fail(3, kSave, 983);
  if (file) {
    if (!file->skip(preview.blockBytes())) fail(3, kPreview, 1451);
  } else {
    writePreview(out, preview);
  }

  const uint32_t total = header.sheetCount + header.channelCount;
  uint32_t done = 0;
  for (std::size_t k = source.sheets.size(); k-- > 0;) {
    Sheet* sheet = source.sheets[k];
    const char type = char(sheet->getType());
    if (!writeBytes(out, &type, 1)) fail(3, kSave, 991);
    sheet->saveEntry(out, source.linkedGroup && source.linkedGroup->contains(sheet, true));
    report(source.progress, ++done, total);
  }
  for (const Channel* channel : source.channels) {
    channel->save(out);
    report(source.progress, ++done, total);
  }
  const DocumentMembers members(source.sheets, source.groups);
  for (const Group* group : source.groups) group->save(out, members);
  // The last records' failures show only in the stream.
  if (!out.flush()) fail(3, kSave, 1004);
  if (file && !preview.written()) fail(3, kPreview, 1474);
}
}  // namespace

void writeDocument(std::ostream& out, const DocumentSource& source) {
  asFrameworkErrors(kSave, 983, [&] {
    const PreviewSource display(source);
    PreviewSampler preview(display.display(), source.size);
    dropTransparentTiles(source);
    writeRecords(out, source, preview, nullptr);
  });
}


namespace {
// What a saved file holds once written.
struct SavedPlace {
  bool known = false;
  int64_t modified = 0;
  int64_t size = 0;
};

// Writes the saved file's thumbnail into its cache entry while the file is
// written and committed: the image at once, the entry once the file
// exists, and what `place` says of the file written. False when there is
// none.
bool writtenThumbnail(const DocumentSource& source, const ReplacementFile& file, PendingThumbnail& entry,
                      std::future<SavedPlace> place) {
  const std::vector<uint8_t> image = savedFileThumbnailOrNone(source);
  if (image.empty()) return false;
  const std::string target = file.createdTarget();
  if (target.empty() || !entry.open(target)) return false;
  try {
    const SavedPlace saved = place.get();
    return saved.known && entry.write(saved.modified, saved.size, image);
  } catch (const std::exception&) {
    // The save failed before the file was written.
    return false;
  }
}
}  // namespace

void saveDocument(const char* fileName, const DocumentSource& source) {
  const IString title = savedFileTitle(fileName);
  // The temporary file is made while the first tiles compress; a file
  // that cannot be made fails the save as if nothing had been written.
  ReplacementFile file;
  file.openSoon(fileName);
  // The preview is sampled and written while the sheets compress.
  std::optional<PreviewSource> display;
  std::optional<PreviewSampler> preview;
  asFrameworkErrors(kSave, 983, [&] {
    display.emplace(source);
    preview.emplace(display->display(), source.size);
  });
  preview->writeSoon(file, DocumentHeader::kSize);
  // Once the transparent tiles are dropped the sheets stay as they are: the
  // thumbnail is made from them while they compress, then written into a
  // cache entry that is put in place after the file. A refused one fails
  // nothing; without a thread it is made after the commit.
  dropTransparentTiles(source);
  PendingThumbnail entry;  // before `made`: its thread writes the entry
  std::future<bool> made;
  std::promise<SavedPlace> place;  // after `made`: a failed save ends its wait first
  if (source.visiblePixel) {
    try {
      made = std::async(std::launch::async, writtenThumbnail, std::cref(source), std::cref(file), std::ref(entry),
                        place.get_future());
    } catch (const std::system_error&) {
    }
  }
  auto refuseFile = [&] {
    // A file that could be written in place but not replaced is a failed
    // write; anything else (a folder, a write-protected file) cannot be
    // used at all.
    if (file.error() != EISDIR && !file.targetWriteProtected() && ::access(fileName, W_OK) == 0)
      fail(3, kSave, 960);
    fail(2, kSave, 960, {fileName});
  };
  try {
    asFrameworkErrors(kSave, 983, [&] { writeRecords(file.stream(), source, *preview, &file); });
  } catch (...) {
    if (!file.opened()) refuseFile();
    throw;
  }
  if (!file.opened()) refuseFile();
  const bool thumbnailMade = made.valid();
  SavedPlace saved;
  if (thumbnailMade) saved.known = file.writtenState(saved.modified, saved.size);
  place.set_value(saved);
  // The title goes with the file: set before the commit, it is in place
  // when the file is.
  if (!title.isEmpty()) WinSetObjectData(file.temporaryPath().c_str(), ("TITLE=" + title.str()).c_str());
  const bool committed = file.commit();
  const bool thumbnailWritten = thumbnailMade && made.get();
  if (!committed) fail(3, kSave, 1008);
  // The file is complete: what follows is the desktop's view of it.
  if (thumbnailWritten) entry.commit();
  else if (!thumbnailMade) showSavedFile(fileName, IString(), savedFileThumbnailOrNone(source));
}

// ---- reader

Sheet* newEmptySheet(SheetType type) { return type == kPathSheet ? new PathSheet : new Sheet; }

namespace {
// Reads entries into `into`, top sheet first; the caller puts them in
// stack order.
void readSheets(std::istream& in, LoadedDocument& into, const SheetMaker& makeSheet, const DocumentProgress& progress,
                uint32_t total) {
  const DocumentHeader& header = into.header;
  for (uint32_t entry = 0; entry < header.sheetCount; ++entry) {
    SheetType type = kRasterSheet;
    if (header.hasTypeBytes()) {
      char stored = 0;
      if (!readBytes(in, &stored, 1) || (stored != char(kRasterSheet) && stored != char(kPathSheet)))
        fail(4, kLoad, 1268);
      type = SheetType(stored);
    }
    // Every record form begins with the sheet's width and height: a sheet
    // of another size is refused before its block is inflated.
    uint32_t width = 0, height = 0;
    if (peekSize(in, width, height) && (width != uint32_t(header.width) || height != uint32_t(header.height)))
      fail(4, kLoad, 1283);
    std::unique_ptr<Sheet> sheet(makeSheet(type));
    int32_t linked = 0;
    try {
      sheet->load(in, header.version, header.formatFlag == 1, linked);
      if (sheet->width() != uint32_t(header.width) || sheet->height() != uint32_t(header.height))
        fail(4, kLoad, 1283);
    } catch (IException& e) {
      e.addLocation(IExceptionLocation{kUnit, kLoad, 1283});
      throw;
    }
    into.sheets.push_back(sheet.release());
    into.linked.push_back(linked != 0);
    report(progress, entry + 1, total);
  }
  std::reverse(into.sheets.begin(), into.sheets.end());
  std::reverse(into.linked.begin(), into.linked.end());
}

void readChannels(std::istream& in, LoadedDocument& into, const DocumentProgress& progress, uint32_t total) {
  const DocumentHeader& header = into.header;
  const ISize size(header.width, header.height);
  for (uint32_t index = 0; index < header.channelCount; ++index) {
    // The channel's plane block follows its record: one of another size
    // is refused before it is inflated.
    uint32_t width = 0, height = 0;
    const std::size_t record = header.formatFlag == 1 ? ChannelRecord::kCurrentSize : ChannelRecord::kOldSize;
    if (peekSize(in, width, height, record) && (width != uint32_t(header.width) || height != uint32_t(header.height)))
      fail(4, kLoad, 1305);
    std::unique_ptr<Channel> channel(new Channel(size, 0));
    try {
      channel->load(in, header.version, header.formatFlag == 1);
      if (channel->size() != size) fail(4, kLoad, 1305);
    } catch (IException& e) {
      e.addLocation(IExceptionLocation{kUnit, kLoad, 1305});
      throw;
    }
    into.channels.push_back(channel.release());
    report(progress, header.sheetCount + index + 1, total);
  }
}

void readGroups(std::istream& in, LoadedDocument& into) {
  // Records name groups by index, so every group exists before the first.
  for (uint32_t k = 0; k < into.header.groupCount; ++k) into.groups.push_back(new Group);
  DocumentMembers members(into.sheets, into.groups);
  for (Group* group : into.groups) {
    group->load(in, members);
    if (!in) fail(4, kLoad, 1320);
  }
}

void readRecords(std::istream& in, LoadedDocument& into, const SheetMaker& makeSheet,
                 const DocumentProgress& progress) {
  uint8_t bytes[DocumentHeader::kSize];
  if (!readBytes(in, bytes, sizeof bytes) || !into.header.read(bytes)) fail(4, kLoad, 1238);
  const DocumentHeader& header = into.header;
  if (header.hasPreview()) {
    BITMAPINFOHEADER2 preview;
    if (!readBytes(in, &preview, sizeof preview) || !previewHeaderIsSound(preview)) fail(4, kLoad, 1245);
    // Skipped in one step; a file too short for it fails here.
    if (!skipBytes(in, std::streamsize(preview.cbImage))) fail(4, kLoad, 1245);
  }
  const uint32_t total = header.sheetCount + header.channelCount;
  if (!memoryAvailable(header.tableBytes())) throwMessage<IOutOfMemory>(8, IExceptionLocation{kUnit, kLoad, 1238});
  // One expander reads the tiles of every block.
  TileExpander expander(std::size_t(total) * tileGeometry(uint32_t(header.width), uint32_t(header.height)).tileCount);
  const TileExpander::Scope scope(expander);
  readSheets(in, into, makeSheet, progress, total);
  readChannels(in, into, progress, total);
  readGroups(in, into);
}
}  // namespace

void readDocument(std::istream& in, LoadedDocument& into, const SheetMaker& makeSheet,
                  const DocumentProgress& progress) {
  try {
    asFrameworkErrors(kLoad, 1238, [&] { readRecords(in, into, makeSheet, progress); });
  } catch (...) {
    LoadedDocument discarded;
    std::swap(discarded.sheets, into.sheets);
    std::swap(discarded.channels, into.channels);
    std::swap(discarded.groups, into.groups);
    into.linked.clear();
    throw;
  }
}

void loadDocument(const char* fileName, LoadedDocument& into, const SheetMaker& makeSheet,
                  const DocumentProgress& progress) {
  FileInBuffer file(kReadBufferBytes);
  if (!file.open(fileName)) fail(2, kLoad, 1231, {fileName});
  std::istream in(&file);
  readDocument(in, into, makeSheet, progress);
}
