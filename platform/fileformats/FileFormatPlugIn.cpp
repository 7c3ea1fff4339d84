#include "platform/fileformats/FileFormatPlugIn.h"

#include <cstring>
#include <exception>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace fileformat {

namespace {

constexpr int32_t kFailed = 1;
constexpr std::size_t kBytesPerPixel = 4;

// The reader's limit, in megabytes, for what it may allocate for one image.
// Set once when the module is loaded, before any entry point runs.
[[maybe_unused]] const bool allocationLimitSet = [] {
  QImageReader::setAllocationLimit(int(kMaxImageBytes >> 20));
  return true;
}();

// Runs an entry point's body; whatever it throws becomes a failure.
template <class Body>
int32_t guarded(Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return kFailed;
  }
}

QString pathOf(const char* fileName) { return QFile::decodeName(QByteArray(fileName)); }

// The file as Qt's reader reads it: each read of its bytes fails once the
// sink asks the read to stop.
class StoppableFile : public QFile {
public:
  StoppableFile(const QString& name, const RowSink& sink) : QFile(name), sink_(sink) {}

protected:
  qint64 readData(char* data, qint64 maxSize) override { return sink_(0) ? QFile::readData(data, maxSize) : -1; }

private:
  const RowSink& sink_;
};

// A reader of this module's format only, whatever the file's name says.
void prepare(QImageReader& reader, const char* fileName) {
  reader.setFileName(pathOf(fileName));
  reader.setFormat(fileFormat().format);
  reader.setAutoDetectImageFormat(false);
  reader.setAutoTransform(false);
}

// The size the file's header gives, when the file's structure fits in it
// and the size fits the limits.
bool headerSize(QImageReader& reader, const char* fileName, QSize& size) {
  if (fileFormat().fits && !fileFormat().fits(fileName)) return false;
  size = reader.size();
  return size.isValid() && fitsLimits(size.width(), size.height());
}

// Whether a pixel of the buffer has an alpha other than 0 and 255.
bool partlyTransparent(const FileImageRecord& image) {
  const std::size_t rowBytes = std::size_t(image.width) * kBytesPerPixel;
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.buffer + std::size_t(y) * rowBytes;
    for (std::size_t alpha = 3; alpha < rowBytes; alpha += kBytesPerPixel)
      if (row[alpha] != 0 && row[alpha] != 255) return true;
  }
  return false;
}

}  // namespace

bool fitsLimits(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         width * height * int64_t(kBytesPerPixel) <= kMaxImageBytes;
}

}  // namespace fileformat

using namespace fileformat;

extern "C" {

VL_PLUGIN_EXPORT int32_t FpVersionCheck(int32_t, int32_t* version) {
  if (!version) return kFailed;
  *version = FP_VERSION_RGBA;
  return 0;
}

VL_PLUGIN_EXPORT int32_t FpGetPlugInInfo(int32_t, FilePlugInInfo* info, int32_t* size) {
  if (!size) return kFailed;
  if (!info) {
    *size = int32_t(sizeof(FilePlugInInfo));
    return 0;
  }
  if (*size < int32_t(sizeof(FilePlugInInfo))) return kFailed;
  const FileFormat& format = fileFormat();
  *info = FilePlugInInfo{format.extensions, format.format, "1.0", format.description,
                         "Copyright (C) 2026, freely distributable", format.name};
  return 0;
}

VL_PLUGIN_EXPORT int32_t FpGetFileInfo(int32_t version, FileImageRecord* image) {
  return guarded([&] {
    if (version != FP_VERSION_RGBA || !image || !image->fileName) return kFailed;
    QImageReader reader;
    prepare(reader, image->fileName);
    QSize size;
    if (!reader.canRead() || !headerSize(reader, image->fileName, size)) return kFailed;
    image->width = size.width();
    image->height = size.height();
    image->resolution = fileFormat().resolution(image->fileName);
    return 0;
  });
}

VL_PLUGIN_EXPORT int32_t FpRead(int32_t version, FileImageRecord* image) {
  return FpReadRows(version, image, nullptr, nullptr);
}

VL_PLUGIN_EXPORT int32_t FpReadRows(int32_t version, FileImageRecord* image, FpRowsReadFn rowsRead, void* context) {
  return guarded([&] {
    if (version != FP_VERSION_RGBA || !image || !image->fileName || !image->buffer) return kFailed;
    const RowSink sink{rowsRead, context};
    QImageReader reader;
    prepare(reader, image->fileName);
    QSize size;
    if (!headerSize(reader, image->fileName, size) || size != QSize(image->width, image->height)) return kFailed;
    if (fileFormat().complete && !fileFormat().complete(image->fileName)) return kFailed;
    const Decoded own = fileFormat().decode ? fileFormat().decode(image->fileName, *image, sink) : Decoded::kNotHandled;
    if (own == Decoded::kFailed) return kFailed;
    if (own == Decoded::kNotHandled) {
      StoppableFile file(pathOf(image->fileName), sink);
      if (!file.open(QIODevice::ReadOnly)) return kFailed;
      QImageReader fileReader(&file, fileFormat().format);
      fileReader.setAutoDetectImageFormat(false);
      fileReader.setAutoTransform(false);
      QImage decoded;
      if (!fileReader.read(&decoded) || decoded.size() != size || !sink(0)) return kFailed;
      // 32 bits with alpha: blue, green, red, alpha in memory; opaque
      // formats come out with alpha 255.
      const QImage pixels = decoded.convertToFormat(QImage::Format_ARGB32);
      decoded = QImage();
      if (pixels.isNull()) return kFailed;
      const std::size_t rowBytes = std::size_t(size.width()) * kBytesPerPixel;
      for (int y = 0; y < size.height(); ++y) {
        std::memcpy(image->buffer + std::size_t(size.height() - 1 - y) * rowBytes, pixels.constScanLine(y), rowBytes);
        if ((y + 1) % kSinkRows == 0 && !sink(y + 1)) return kFailed;
      }
    }
    if (!sink(image->height)) return kFailed;
    image->resolution = fileFormat().resolution(image->fileName);
    return 0;
  });
}

VL_PLUGIN_EXPORT int32_t FpWrite(int32_t version, const FileImageRecord* image) {
  return guarded([&] {
    const FileFormat& format = fileFormat();
    if (!format.writes || version != FP_VERSION_RGBA || !image || !image->fileName || !image->buffer ||
        !fitsLimits(image->width, image->height))
      return kFailed;
    QImage pixels(image->width, image->height, QImage::Format_ARGB32);
    if (pixels.isNull()) return kFailed;
    const std::size_t rowBytes = std::size_t(image->width) * kBytesPerPixel;
    for (int y = 0; y < image->height; ++y)
      std::memcpy(pixels.scanLine(image->height - 1 - y), image->buffer + std::size_t(y) * rowBytes, rowBytes);
    if (image->resolution > 0) {
      // Dots per inch as dots per metre, rounded.
      const int dotsPerMetre = int((int64_t(image->resolution) * 10000 + 127) / 254);
      pixels.setDotsPerMeterX(dotsPerMetre);
      pixels.setDotsPerMeterY(dotsPerMetre);
    }
    QImage::Format written = format.keepsAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB888;
    if (format.premultipliesAlpha && partlyTransparent(*image)) written = QImage::Format_RGBA64;
    if (written != QImage::Format_ARGB32) pixels = pixels.convertToFormat(written);
    // The file is replaced only once the whole image is written.
    QSaveFile file(pathOf(image->fileName));
    if (!file.open(QIODevice::WriteOnly)) return kFailed;
    QImageWriter writer(&file, format.format);
    if (format.quality) writer.setQuality(format.quality());
    return writer.write(pixels) && file.commit() ? 0 : kFailed;
  });
}

VL_PLUGIN_EXPORT int32_t FpOption(int32_t version, uintptr_t ownerWindow, char* programDirectory) {
  return guarded([&] {
    const FileFormat& format = fileFormat();
    if (!format.options) return 0;
    if (version != FP_VERSION_RGBA) return kFailed;
    return format.options(ownerWindow, programDirectory);
  });
}

}  // extern "C"
