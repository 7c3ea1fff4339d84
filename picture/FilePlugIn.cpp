/*
 * Binds file-format libraries and moves whole pictures through them. Constructing a record
 * resolves the entry points, agrees on an interface version and copies the library's texts; that
 * version then goes with the later calls to the library and fixes the pixel layout of the buffers
 * it accepts. The table finds a record by the extension words it copied, and the caller then sizes
 * a FileImageBuffer for that record's version and hands it to read or write. Failures of the
 * library's file calls come back as nonzero answers and are turned into exceptions here.
 */
#include "picture/FilePlugIn.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "imagestore/AppModelInterface.h"
#include "imagestore/Vore.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/system/DosFind.h"
#include "platform/system/DosMemory.h"
#include "platform/system/ReplacementFile.h"

namespace {

int32_t clampResolution(int32_t resolution) { return std::clamp(resolution, 0, kMaxPlugInResolution); }

bool isPlugInSide(int32_t side) { return side > 0 && side <= kMaxPlugInSide; }

// Calls `visit` with every blank-separated word of `words`; stops when it
// answers true and returns that.
template <class Visit>
bool anyWord(const IString& words, Visit visit) {
  const std::string& text = words.str();
  std::size_t start = text.find_first_not_of(" \t");
  while (start != std::string::npos) {
    std::size_t end = text.find_first_of(" \t", start);
    if (visit(text.substr(start, end == std::string::npos ? std::string::npos : end - start))) return true;
    // Runs of blanks count as one separator and trailing blanks yield npos, so " bmp  dib " visits
    // "bmp" and "dib" and no empty word.
    start = end == std::string::npos ? end : text.find_first_not_of(" \t", end);
  }
  return false;
}

}  // namespace

FileImageBuffer::FileImageBuffer(int32_t width, int32_t height, int32_t version)
    : width_(width), height_(height), version_(version), rowBytes_(0), data_(nullptr) {
  // The sides are checked before anything is computed from them, so a negative one cannot turn
  // into a huge size_t in rowBytes. A throw here has nothing to release, as no memory has been
  // taken yet.
  if (!isPlugInSide(width) || !isPlugInSide(height) || (version != FP_VERSION_RGB && version != FP_VERSION_RGBA))
    throwMessage<IAccessError>(5, ILOCATION("FilePlugIn", "FileImageBuffer::FileImageBuffer(long,long,long)"));
  rowBytes_ = rowBytes(width, version);
  data_ = static_cast<uint8_t*>(allocMem(static_cast<std::size_t>(height), rowBytes_, true));
}

FileImageBuffer::~FileImageBuffer() { DosFreeMem(data_); }

std::size_t FileImageBuffer::rowBytes(int32_t width, int32_t version) {
  // Rounds the bits up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
  // 4 units, so 16 bytes, the last one padding. With 32 bits a pixel there is no padding.
  std::size_t bits = version == FP_VERSION_RGB ? 24 : 32;
  return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
}

FilePlugIn::FilePlugIn(const IString& fileName)
    : PlugInData(fileName),
      versionCheck_(library_.entryPoint<FpVersionCheckFn>("FpVersionCheck")),
      infoQuery_(library_.entryPoint<FpGetPlugInInfoFn>("FpGetPlugInInfo")),
      fileQuery_(library_.entryPoint<FpGetFileInfoFn>("FpGetFileInfo")),
      reader_(library_.entryPoint<FpReadFn>("FpRead")),
      rowsReader_(library_.optionalEntryPoint<FpReadRowsFn>("FpReadRows")),
      writer_(library_.entryPoint<FpWriteFn>("FpWrite")),
      options_(library_.entryPoint<FpOptionFn>("FpOption")) {
  // The version must be settled first, since the info query below is made with it. The texts are
  // copied into the record's own strings, because `info` ends with the constructor.
  interfaceVersion_ = askInterfaceVersion(versionCheck_, FP_HOST_VERSION);
  if (interfaceVersion_ != FP_VERSION_RGB && interfaceVersion_ != FP_VERSION_RGBA) throw Error();
  FilePlugInInfo info = queryPlugInInfo<FilePlugInInfo>(infoQuery_, interfaceVersion_);
  extensionWords_ = IString(info.extensions);
  formatText_ = IString(info.format);
  setTexts(info.version, info.description, info.copyright, info.name);
}

FilePlugIn::~FilePlugIn() = default;

bool FilePlugIn::matches(const char* name) const {
  return anyWord(extensionWords_, [name](const std::string& word) {
    // The word "bmp" is tried as the mask "*.bmp". A record without extension words matches no
    // name.
    return matchesFileMask(("*." + word).c_str(), name);
  });
}

FileImageInfo FilePlugIn::getFileInfo(const IString& fileName) const {
  // The sides start at 0, so a plug-in that answers success without filling them in still fails
  // the side check. The pixel pointer is null because only the description is asked for.
  FileImageRecord record{fileName.c_str(), 0, 0, 0, nullptr};
  if (fileQuery_(interfaceVersion_, &record) != 0 || !isPlugInSide(record.width) || !isPlugInSide(record.height))
    throwMessage<IAccessError>(2, ILOCATION("FilePlugIn", "FilePlugIn::getFileInfo(const IString&) const"),
                               {fileName.c_str()});
  return FileImageInfo{record.width, record.height, clampResolution(record.resolution)};
}

uint64_t FilePlugIn::readMemory(int32_t width, int32_t height) {
  constexpr uint64_t kImagesPerRead = 3;
  // Widened to 64 bits before multiplying, as the largest picture passes 32 bits: 32767 x 32767 x
  // 12 is about 12.9 billion bytes. A picture of 1000 x 1000 needs 12,000,000; a negative side
  // counts as 0.
  return uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0)) * 4 * kImagesPerRead;
}

void FilePlugIn::checkReadMemory(int32_t width, int32_t height) {
  if (!memoryAvailable(readMemory(width, height)))
    throwMessage<IOutOfMemory>(8, ILOCATION("FilePlugIn", "FilePlugIn::checkReadMemory(long,long)"));
}

void FilePlugIn::read(const IString& fileName, FileImageBuffer& image, int32_t& resolution,
                      const RowsRead& rowsRead) const {
  checkReadMemory(image.width(), image.height());
  FileImageRecord record{fileName.c_str(), image.width(), image.height(), resolution, image.data()};
  // Captures nothing, so that it converts to the plain function pointer the plug-in takes; the
  // callback travels as `context`. An exception must not unwind through the plug-in's frames, so
  // it ends here and becomes the same answer 1 as a stop request, and its details are lost.
  const auto tell = [](void* context, int32_t rows) -> int32_t {
    try {
      return (*static_cast<const RowsRead*>(context))(rows) ? 0 : 1;
    } catch (...) {
      return 1;
    }
  };
  // The version is compared first, so a buffer of the other pixel size does not reach the plug-in.
  // Slices are used only when there is both a callback and an FpReadRows entry; otherwise one
  // FpRead call does it all, with no progress and no chance to stop.
  const bool read = image.version() == interfaceVersion_ &&
                    (rowsRead && rowsReader_ ? rowsReader_(interfaceVersion_, &record, tell, const_cast<RowsRead*>(&rowsRead))
                                             : reader_(interfaceVersion_, &record)) == 0;
  if (!read)
    throwMessage<IAccessError>(4, ILOCATION("FilePlugIn", "FilePlugIn::read(const IString&,FileImageBuffer&,long&) const"));
  // Reached only after success: a failed read leaves the caller's resolution as it was.
  resolution = clampResolution(record.resolution);
}

void FilePlugIn::write(const IString& fileName, const FileImageBuffer& image, int32_t resolution) const {
  const IExceptionLocation location =
      ILOCATION("FilePlugIn", "FilePlugIn::write(const IString&,const FileImageBuffer&,long) const");
  if (image.version() != interfaceVersion_) throwMessage<IAccessError>(3, location);
  // The plug-in writes a file of a short name beside the target, which
  // takes its place once whole; a folder or a write-protected file is not
  // replaced at all, also where the permissions would not stop this process.
  ReplacementFile file;
  if (!file.open(fileName.str())) {
    if (file.error() == EISDIR || file.targetWriteProtected()) throwMessage<IAccessError>(2, location, {fileName.c_str()});
    throwMessage<IAccessError>(3, location);
  }
  // The record carries the temporary path, so the plug-in does not learn the target's name. The ||
  // calls commit only once the writer has answered 0, which keeps a half-written file from
  // replacing the target.
  FileImageRecord record{file.temporaryPath().c_str(), image.width(), image.height(), resolution, image.data()};
  if (writer_(interfaceVersion_, &record) != 0 || !file.commit()) throwMessage<IAccessError>(3, location);
}

int32_t FilePlugIn::showOption(uintptr_t ownerWindow, const IString& programDirectory) const {
  char buffer[FP_OPTION_BUFFER_SIZE] = {};
  // The buffer is zero-filled and the copy brings no terminator, so one byte has to stay free:
  // with 256 bytes, a folder of 255 characters fits and one of 256 is refused.
  if (programDirectory.length() >= sizeof buffer) return 1;
  std::memcpy(buffer, programDirectory.c_str(), programDirectory.length());
  return options_(interfaceVersion_, ownerWindow, buffer);
}

int32_t FilePlugIn::showOption(uintptr_t ownerWindow) const {
  return showOption(ownerWindow, appModelInterface()->programDirectory());
}

void FilePlugIn::loadPlugIn() {
  IString directory = appModelInterface()->programDirectory() + userResourceLibrary().loadString(6659);
  filePlugInTable().load(directory, userResourceLibrary().loadString(6660));
}

FileKind FilePlugIn::getFileKind(const char* name) {
  return filePlugInTable().getFileKind(name, userResourceLibrary().loadString(6663));
}

FilePlugIn* FilePlugIn::findByFileName(const char* name) { return filePlugInTable().findByFileName(name); }

IString FilePlugIn::getMaskList() { return filePlugInTable().getMaskList(); }

void FilePlugInTable::load(const IString& directory, const IString& pattern) {
  loadPlugInFolder<FilePlugIn>(*this, directory, pattern, "FilePlugIn::loadPlugIn()",
                               [](const IString& path) { return std::make_unique<FilePlugIn>(path); });
}

FileKind FilePlugInTable::getFileKind(const char* name, const char* nativeMask) const {
  // The native mask goes first, so a plug-in that lists the same extension cannot claim a native
  // document.
  if (matchesFileMask(nativeMask, name)) return kNativeFile;
  return findByFileName(name) ? kPlugInFile : kUnknownFile;
}

FilePlugIn* FilePlugInTable::findByFileName(const char* name) const {
  // When two records list the same word, the one at the lower position wins. The pointer refers to
  // the table's record, and the caller must not delete it.
  for (std::size_t i = 0; i < count(); ++i)
    if (at(i)->matches(name)) return at(i);
  return nullptr;
}

IString FilePlugInTable::getMaskList() const {
  IString masks;
  for (std::size_t i = 0; i < count(); ++i)
    anyWord(at(i)->extensionWords(), [&masks](const std::string& word) {
      // The separator leads, so the result can be appended to an existing mask: records with "bmp
      // dib" and "tif" give ";*.bmp;*.dib;*.tif", an empty table an empty string. The visitor
      // answers false to keep anyWord going through the remaining words.
      masks += ";*.";
      masks += word.c_str();
      return false;
    });
  return masks;
}

FilePlugInTable& filePlugInTable() {
  // Built on the first call, so it is ready even for code that runs during static initialization.
  static FilePlugInTable table;
  return table;
}
