#pragma once
// The program's own document file: a 48-byte header, a 24-bit preview of
// at most 512 pixels a side, the sheet entries from the top of the stack
// down, the channel records and the group records. The records and their
// tile blocks are written and read by the sheets, channels and groups
// themselves; this unit checks the document around them.
//
// The writer reads a DocumentSource that the picture fills; the reader
// builds a LoadedDocument that owns everything it read until the picture
// takes it, so a refused file leaves the picture as it was.
//
// Threads: one call runs on one thread (the save or load job's); the tile
// blocks compress and expand and the preview is sampled on worker threads
// (a saved file's preview while its sheets compress), a saved file's
// thumbnail on a thread of its own; all of it has ended when the call
// returns.
// Nothing here is shared.
#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <vector>

#include "imagestore/Channel.h"
#include "imagestore/Group.h"
#include "imagestore/PixelColor.h"
#include "imagestore/RgbaBitmap.h"
#include "imagestore/Sheet.h"
#include "platform/base/IPoint.h"
#include "platform/base/IString.h"
#include "platform/gfx/Gpi.h"

struct DocumentHeader {
  static constexpr std::size_t kSize = 48;
  static constexpr uint32_t kMaxSheets = 256;
  static constexpr uint32_t kMaxChannels = 16;
  static constexpr uint32_t kMaxGroups = 30;

  // Six digits, "010000" to "050000"; terminated.
  char version[9] = "050000";
  int32_t width = 0;
  int32_t height = 0;
  uint32_t resolution = 0;
  uint32_t sheetCount = 0;
  uint32_t currentSheet = 0;  // 0 the bottom sheet
  ColorMode colorMode = kColorMode8;
  uint32_t channelCount = 0;
  uint8_t formatFlag = 1;
  uint32_t groupCount = 0;

  void write(uint8_t (&bytes)[kSize]) const;
  // Takes the fields from stored bytes and answers whether they describe a
  // document the program can hold: a known version, sides of 1 to 32767,
  // 1 to 256 sheets with the current one among them, at most 16 channels
  // and 30 groups. Any stored colour mode is read as 1.
  bool read(const uint8_t (&bytes)[kSize]);
  // One of the five versions the program has written.
  bool knownVersion() const;
  // From "040000": a preview block follows the header.
  bool hasPreview() const;
  // From "050000": every sheet entry begins with its type byte.
  bool hasTypeBytes() const;
  // The fewest bytes a file of this header holds: the header, the preview's
  // header and a block header for every sheet and channel.
  uint64_t shortestFile() const;
  // The tile tables of its sheets and channels, which even blank ones have
  // (absent tiles cost nothing else).
  uint64_t tableBytes() const;
};

// The preview of a picture: at most 512 pixels on its longer side, `scale`
// picture pixels to one preview pixel.
struct PreviewSize {
  int32_t cx;
  int32_t cy;
  double scale;
};
inline constexpr int32_t kMaxPreviewSide = 512;
PreviewSize previewSize(const ISize& picture);
// 3 bytes a pixel, rows padded to 4 bytes.
inline uint32_t previewRowLength(int32_t cx) { return (3 * uint32_t(cx) + 3) & ~3u; }
// A preview header that the program wrote: 64 bytes long, one plane of 24
// bits, sides of 1 to 512 and the image size of its rows.
bool previewHeaderIsSound(const BITMAPINFOHEADER2& header);

// The preview block of a picture of `picture`'s size, sampled from its
// display cache with the interpolation option. Raises IAccessError
// (message 3) when the stream fails.
void savePreview(std::ostream& out, const RgbaBitmap& display, const ISize& picture);

using DocumentProgress = std::function<void(uint32_t done, uint32_t total)>;

// What the writer stores of a picture.
struct DocumentSource {
  ISize size;
  uint32_t resolution = 0;
  ColorMode colorMode = kColorMode8;
  std::vector<Sheet*> sheets;  // stack order, 0 the bottom sheet
  uint32_t currentSheet = 0;
  std::vector<Channel*> channels;
  std::vector<Group*> groups;
  // The root group; its members, also through member groups, are stored
  // as linked.
  const Group* linkedGroup = nullptr;
  const RgbaBitmap* display = nullptr;  // the preview's source
  // The visible composite, for the file's icon.
  std::function<void(const IPoint&, PixelColor&)> visiblePixel;
  DocumentProgress progress;
};

// What the reader found; it owns every sheet, channel and group until they
// are released.
class LoadedDocument {
public:
  LoadedDocument() = default;
  ~LoadedDocument();
  LoadedDocument(const LoadedDocument&) = delete;
  LoadedDocument& operator=(const LoadedDocument&) = delete;

  // The new owner takes the items; the document then holds none.
  void release();

  DocumentHeader header;
  std::vector<Sheet*> sheets;  // stack order, 0 the bottom sheet
  std::vector<bool> linked;    // by stack index: a member of the root group
  std::vector<Channel*> channels;
  std::vector<Group*> groups;
};

// An empty sheet of the type a sheet entry names (1 raster, 2 path), for
// its record to fill.
using SheetMaker = std::function<Sheet*(SheetType type)>;
// The program's sheet maker: a raster sheet or a path sheet from its pool.
Sheet* newEmptySheet(SheetType type);

// Writes the whole document. Raises IAccessError: message 3 when the
// stream fails, message 1 for a group member that the source does not hold.
void writeDocument(std::ostream& out, const DocumentSource& source);
// Reads a whole document into `into`, which must be empty. Raises
// IAccessError with message 4 for a document that is damaged, truncated or
// of other sizes than its header's (the records raise their own messages
// for their own faults); `into` then holds nothing.
void readDocument(std::istream& in, LoadedDocument& into, const SheetMaker& makeSheet,
                  const DocumentProgress& progress = {});

// Saves into `fileName` through a temporary file beside it, so that a
// failure leaves the file as it was; then gives the file its title (its
// long name, kept from the file it replaces) and its 120 x 120 icon. A
// refused title or icon does not fail the save. Raises IAccessError:
// message 2 with the name when the file cannot be written at all, message
// 3 when writing fails.
void saveDocument(const char* fileName, const DocumentSource& source);
// The desktop title a saved file keeps: the long name of the file it
// replaces, else its name part. Asked before the file is written.
IString savedFileTitle(const char* fileName);
// The desktop's view of a file just written: `title` (none when empty) and
// the 120 x 120 icon of a picture of `size` read through `visiblePixel`
// (none when empty). A refusal fails nothing.
void showSavedFile(const char* fileName, const IString& title, const ISize& size,
                   const std::function<void(const IPoint&, PixelColor&)>& visiblePixel);
// The same with the icon's thumbnail image already made (none when empty).
void showSavedFile(const char* fileName, const IString& title, const std::vector<uint8_t>& thumbnail);
// Opens and reads `fileName`; message 2 with the name when it cannot be
// opened, else as readDocument.
void loadDocument(const char* fileName, LoadedDocument& into, const SheetMaker& makeSheet,
                  const DocumentProgress& progress = {});
