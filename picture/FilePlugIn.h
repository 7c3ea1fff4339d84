#pragma once
// The file-format plug-ins: one record a library of the plug-in folder, the
// table that classifies file names by their extension words, and the
// transfers of one picture through a plug-in.
//
// Threads: as PlugInData. The transfers run on the thread of the load or
// save job, showOption on the file dialog's thread.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "picture/PlugInData.h"
#include "plugins/PlugInInterface.h"

// The kinds of file name that getFileKind tells apart.
enum FileKind : int32_t { kUnknownFile = 0, kNativeFile = 1, kPlugInFile = 2 };

// Width, height and resolution of a file as a plug-in reports them.
struct FileImageInfo {
  int32_t width = 0;
  int32_t height = 0;
  int32_t resolution = 0;  // 0 when the file holds none
};

// The largest side of a picture exchanged with a plug-in, and the largest
// resolution taken from one.
inline constexpr int32_t kMaxPlugInSide = 32767;
inline constexpr int32_t kMaxPlugInResolution = 2000;

// The pixel buffer of one transfer: rows from the bottom up, each padded to
// a multiple of 4 bytes, 3 bytes a pixel (blue, green, red) for interface
// version 1 and 4 (blue, green, red, alpha) for version 2. Zero-filled.
class FileImageBuffer {
public:
  // Raises IAccessError (message 5) for a side outside 1..kMaxPlugInSide or
  // a version other than 1 and 2, IOutOfMemory when the memory is refused.
  FileImageBuffer(int32_t width, int32_t height, int32_t version);
  ~FileImageBuffer();
  FileImageBuffer(const FileImageBuffer&) = delete;
  FileImageBuffer& operator=(const FileImageBuffer&) = delete;

  // ((width x bits + 31) / 32) x 4, in size_t.
  static std::size_t rowBytes(int32_t width, int32_t version);

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t version() const { return version_; }
  std::size_t bytesPerPixel() const { return version_ == FP_VERSION_RGB ? 3 : 4; }
  std::size_t rowBytes() const { return rowBytes_; }
  uint8_t* data() const { return data_; }
  // Row `y`, 0 at the bottom.
  uint8_t* row(int32_t y) const { return data_ + static_cast<std::size_t>(y) * rowBytes_; }

private:
  int32_t width_;
  int32_t height_;
  int32_t version_;
  std::size_t rowBytes_;
  uint8_t* data_;
};

class FilePlugIn : public PlugInData {
public:
  // Loads and binds the library. Raises PlugInData::Error when the version
  // check answers neither 1 nor 2, IAccessError when the library cannot be
  // loaded or lacks an entry point.
  explicit FilePlugIn(const IString& fileName);
  ~FilePlugIn() override;

  const IString& extensionWords() const { return extensionWords_; }
  const IString& formatText() const { return formatText_; }
  // True when `name` ends in "." and one of the extension words, in any case.
  bool matches(const char* name) const;

  // FpGetFileInfo for the file. Raises IAccessError (message 2 with the
  // name) when the plug-in fails or reports a side outside
  // 1..kMaxPlugInSide; the resolution is clamped to 0..kMaxPlugInResolution.
  FileImageInfo getFileInfo(const IString& fileName) const;
  // Told the rows read so far (from the top) between the slices of a
  // read; answers false to stop it.
  using RowsRead = std::function<bool(int32_t rows)>;
  // FpRead into `image`, whose version must be the plug-in's; `resolution`
  // goes in and comes back as the plug-in left it (clamped to
  // 0..kMaxPlugInResolution). A plug-in that reads in slices (FpReadRows)
  // tells `rowsRead` after each. Raises IAccessError (message 4) when the
  // plug-in fails, the version differs or `rowsRead` stopped the read, and
  // what checkReadMemory raises before the plug-in is called.
  void read(const IString& fileName, FileImageBuffer& image, int32_t& resolution,
            const RowsRead& rowsRead = nullptr) const;
  bool readsInSlices() const { return rowsReader_ != nullptr; }
  // What a read of a `width` x `height` picture needs at its peak: the
  // transfer buffer, the decoder's image and its 32-bit copy, 4 bytes a
  // pixel each (then the buffer, the sheet and the display).
  static uint64_t readMemory(int32_t width, int32_t height);
  // Raises IOutOfMemory (message 8) when readMemory cannot be had.
  static void checkReadMemory(int32_t width, int32_t height);
  // FpWrite from `image` into a temporary file that replaces the target
  // once written. Raises IAccessError (message 2 with the name) for a
  // target that is a folder or write-protected, message 3 when the plug-in
  // or the replacement fails or the version differs.
  void write(const IString& fileName, const FileImageBuffer& image, int32_t resolution) const;
  // FpOption with a copy of `programDirectory` and its answer; 1 without a
  // call when the folder does not fit the plug-in's 256-byte buffer.
  int32_t showOption(uintptr_t ownerWindow, const IString& programDirectory) const;
  // showOption with the application model's program directory.
  int32_t showOption(uintptr_t ownerWindow) const;

  // Fills the table from the plug-in folder (the program folder followed by
  // string 6659, mask string 6660). Once, at start-up.
  static void loadPlugIn();
  // With the native mask of string 6663.
  static FileKind getFileKind(const char* name);
  static FilePlugIn* findByFileName(const char* name);
  static IString getMaskList();

private:
  IString formatText_;
  IString extensionWords_;
  FpVersionCheckFn versionCheck_;
  FpGetPlugInInfoFn infoQuery_;
  FpGetFileInfoFn fileQuery_;
  FpReadFn reader_;
  FpReadRowsFn rowsReader_;  // null where the plug-in has none
  FpWriteFn writer_;
  FpOptionFn options_;
};

class FilePlugInTable : public PlugInTable<FilePlugIn> {
public:
  // Adds the file-format libraries that `pattern` matches in `directory`.
  void load(const IString& directory, const IString& pattern);
  // kNativeFile when `name` matches `nativeMask`, else kPlugInFile when a
  // record's extension word matches, else kUnknownFile.
  FileKind getFileKind(const char* name, const char* nativeMask) const;
  // The first record, from position 0, with a matching extension word.
  FilePlugIn* findByFileName(const char* name) const;
  // ";*." and the word for every extension word of every record, in order.
  IString getMaskList() const;
};

// The program's file-format table.
FilePlugInTable& filePlugInTable();
