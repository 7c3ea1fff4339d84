#include "platform/shell/WinShell.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
#include <QImage>
#include <QUrl>

#include "platform/gfx/Surface.h"
#include "platform/shell/UserFolders.h"
#include "platform/system/ReplacementFile.h"
#include "platform/system/WinError.h"

namespace {
// The single-icon file form: the mask's file and information headers and
// its two-entry palette, then the colour bitmap's, then the bits.
constexpr std::size_t kMaskInfoOffset = 14;
constexpr std::size_t kColorInfoOffset = 100;
constexpr std::size_t kBitsOffset = 1188;
// Thumbnails of this cache folder are at most 128 pixels a side.
constexpr uint32_t kNormalThumbnailSide = 128;
constexpr const char* kTitleKey = "TITLE=";

// The signature and the header chunk; the text chunks follow them.
constexpr qsizetype kIhdrEnd = 8 + 25;

uint32_t crc32Of(const QByteArray& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= uint8_t(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

QByteArray bigEndian(uint32_t v) {
  const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  return QByteArray(bytes, 4);
}

// An uncompressed tEXt chunk, the form thumbnail readers look for.
QByteArray textChunk(const char* key, const QByteArray& value) {
  const QByteArray body = QByteArray("tEXt") + key + '\0' + value;
  return bigEndian(uint32_t(body.size() - 4)) + body + bigEndian(crc32Of(body));
}

bool refuse(uint32_t code) {
  WinSetLastError(code);
  return false;
}

QByteArray uriOfPath(const char* resolved) { return QUrl::fromLocalFile(QString::fromLocal8Bit(resolved)).toEncoded(); }

// The canonical file URI of an existing file.
QByteArray fileUri(const char* fileName) {
  char resolved[PATH_MAX];
  if (!fileName || !::realpath(fileName, resolved)) return QByteArray();
  return uriOfPath(resolved);
}

// The canonical URI that a file made at `target` will have: its folder's
// canonical path and its name.
QByteArray futureFileUri(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  char resolved[PATH_MAX];
  if (name.empty() || !::realpath(folder.c_str(), resolved)) return QByteArray();
  std::string path(resolved);
  if (path.back() != '/') path += '/';
  return uriOfPath((path + name).c_str());
}

// Where the cache keeps the thumbnail of the file of `uri`.
IString thumbnailPathOf(const QByteArray& uri) {
  const std::string cache = userCacheFolder();
  if (uri.isEmpty() || cache.empty()) return IString();
  const QByteArray hash = QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex();
  return IString(cache + "/thumbnails/normal/" + hash.toStdString() + ".png");
}

// The icon's colour bitmap as an image, opaque where the AND half of the
// mask is clear; null for data that is not a well-formed icon.
QImage iconImage(const uint8_t* data, std::size_t size) {
  if (size < kBitsOffset) return QImage();
  BITMAPINFOHEADER2 mask;
  BITMAPINFOHEADER2 color;
  std::memcpy(&mask, data + kMaskInfoOffset, sizeof mask);
  std::memcpy(&color, data + kColorInfoOffset, sizeof color);
  if (data[0] != 'C' || data[1] != 'I' || mask.cbFix != 64 || color.cbFix != 64 || mask.cBitCount != 1 ||
      color.cBitCount != 8 || mask.cx != color.cx || mask.cy != 2 * uint64_t{color.cy} || color.cx == 0 ||
      color.cy == 0 || color.cx > kNormalThumbnailSide || color.cy > kNormalThumbnailSide)
    return QImage();
  const uint64_t maskBytes = bitmapStride(1, mask.cx) * mask.cy;
  const uint64_t colorBytes = bitmapStride(8, color.cx) * color.cy;
  if (size < kBitsOffset + maskBytes + colorBytes) return QImage();
  // The headers lie at odd offsets: each is copied with its palette.
  auto infoAt = [&](std::size_t offset, uint32_t bitCount) {
    std::vector<uint32_t> info((sizeof(BITMAPINFOHEADER2) + 4 * paletteEntries(bitCount)) / 4);
    std::memcpy(info.data(), data + offset, info.size() * 4);
    return info;
  };
  const std::vector<uint32_t> colorInfo = infoAt(kColorInfoOffset, 8);
  const std::vector<uint32_t> maskInfo = infoAt(kMaskInfoOffset, 1);
  QImage image = imageFromBits(data + kBitsOffset + maskBytes, reinterpret_cast<const BITMAPINFO2*>(colorInfo.data()))
                     .convertToFormat(QImage::Format_ARGB32);
  const QImage masks = imageFromBits(data + kBitsOffset, reinterpret_cast<const BITMAPINFO2*>(maskInfo.data()));
  if (image.isNull() || masks.isNull()) return QImage();
  // Top-down, the AND half is the upper half of the mask.
  const QRgb setBit = masks.colorTable().value(1);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (masks.pixel(x, y) == setBit) image.setPixel(x, y, qRgba(0, 0, 0, 0));
  return image;
}
}  // namespace

IString queryThumbnailPath(const char* fileName) { return thumbnailPathOf(fileUri(fileName)); }

namespace {
bool validIconInfo(const ICONINFO* info) {
  return info && info->cb == sizeof(ICONINFO) && info->fFormat == ICON_DATA && info->pIconData;
}

bool encodePng(const QImage& image, QByteArray& png) {
  QBuffer buffer(&png);
  return buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG") && png.size() >= kIhdrEnd;
}

// Opens `out` beside the cache's entry for the file of `uri`; out's commit
// puts it in place, so readers of the cache never see half a thumbnail.
bool openThumbnail(ReplacementFile& out, const QByteArray& uri) {
  const IString path = thumbnailPathOf(uri);
  if (path.isEmpty()) return refuse(PMERR_FILE_NOT_FOUND);
  out.skipSync();
  if (!makePrivateFolders(path.str().substr(0, path.str().rfind('/'))) || !out.open(path.str(), 0600))
    return refuse(PMERR_THUMBNAIL_NOT_WRITTEN);
  return true;
}

// Writes the thumbnail `png` of the file of `uri` into `out` with the
// file's text chunks, so that the commit only renames.
bool writeThumbnail(ReplacementFile& out, const QByteArray& uri, int64_t modified, int64_t size, QByteArray png) {
  png.insert(kIhdrEnd, textChunk("Thumb::URI", uri) + textChunk("Thumb::MTime", QByteArray::number(qlonglong(modified))) +
                           textChunk("Thumb::Size", QByteArray::number(qlonglong(size))) +
                           textChunk("Software", "Velmora"));
  if (!out.stream().write(png.constData(), png.size()).flush()) return refuse(PMERR_THUMBNAIL_NOT_WRITTEN);
  return true;
}

// The thumbnail `png` of the regular file `file` stored in the cache.
bool storeThumbnail(const char* fileName, const struct stat& file, QByteArray png) {
  ReplacementFile out;
  const QByteArray uri = fileUri(fileName);
  if (!openThumbnail(out, uri) ||
      !writeThumbnail(out, uri, int64_t(file.st_mtime), int64_t(file.st_size), std::move(png)))
    return false;
  if (!out.commit()) return refuse(PMERR_THUMBNAIL_NOT_WRITTEN);
  return true;
}
}  // namespace

bool WinSetFileIcon(const char* fileName, const ICONINFO* info) {
  if (!fileName || !validIconInfo(info)) return refuse(PMERR_INVALID_PARAMETER);
  struct stat file {};
  if (::stat(fileName, &file) != 0 || !S_ISREG(file.st_mode)) return refuse(PMERR_FILE_NOT_FOUND);
  const QImage image = iconImage(static_cast<const uint8_t*>(info->pIconData), info->cbIconData);
  if (image.isNull()) return refuse(PMERR_INVALID_ICON_DATA);

  if (queryThumbnailPath(fileName).isEmpty()) return refuse(PMERR_FILE_NOT_FOUND);
  QByteArray png;
  if (!encodePng(image, png)) return refuse(PMERR_THUMBNAIL_NOT_WRITTEN);
  return storeThumbnail(fileName, file, png);
}

std::vector<uint8_t> thumbnailImage(const ICONINFO* info) {
  if (!validIconInfo(info)) {
    refuse(PMERR_INVALID_PARAMETER);
    return {};
  }
  const QImage image = iconImage(static_cast<const uint8_t*>(info->pIconData), info->cbIconData);
  if (image.isNull()) {
    refuse(PMERR_INVALID_ICON_DATA);
    return {};
  }
  QByteArray png;
  if (!encodePng(image, png)) {
    refuse(PMERR_THUMBNAIL_NOT_WRITTEN);
    return {};
  }
  return std::vector<uint8_t>(png.begin(), png.end());
}

bool setFileThumbnail(const char* fileName, const std::vector<uint8_t>& image) {
  if (!fileName || image.size() < std::size_t(kIhdrEnd)) return refuse(PMERR_INVALID_PARAMETER);
  struct stat file {};
  if (::stat(fileName, &file) != 0 || !S_ISREG(file.st_mode)) return refuse(PMERR_FILE_NOT_FOUND);
  return storeThumbnail(fileName, file, QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
}

bool PendingThumbnail::open(const std::string& target) {
  state_ = kNone;
  const QByteArray uri = futureFileUri(target);
  if (!openThumbnail(entry_, uri)) return false;
  uri_ = uri.toStdString();
  state_ = kOpened;
  return true;
}

bool PendingThumbnail::write(int64_t modified, int64_t size, const std::vector<uint8_t>& image) {
  if (state_ != kOpened || image.size() < std::size_t(kIhdrEnd)) return refuse(PMERR_INVALID_PARAMETER);
  state_ = kNone;
  if (!writeThumbnail(entry_, QByteArray::fromStdString(uri_), modified, size,
                      QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()))))
    return false;
  state_ = kWritten;
  return true;
}

bool PendingThumbnail::commit() {
  if (state_ != kWritten) return refuse(PMERR_INVALID_PARAMETER);
  state_ = kNone;
  if (!entry_.commit()) return refuse(PMERR_THUMBNAIL_NOT_WRITTEN);
  return true;
}

bool WinSetObjectData(const char* fileName, const char* setupString) {
  if (!fileName || !setupString || std::strncmp(setupString, kTitleKey, std::strlen(kTitleKey)) != 0)
    return refuse(PMERR_INVALID_PARAMETER);
  const char* title = setupString + std::strlen(kTitleKey);
  if (::setxattr(fileName, "user.LONGNAME", title, std::strlen(title), 0) != 0)
    return refuse(errno == ENOENT ? PMERR_FILE_NOT_FOUND : PMERR_ATTRIBUTE_NOT_WRITTEN);
  return true;
}
