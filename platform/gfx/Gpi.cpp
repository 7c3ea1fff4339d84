/*
 * Implements device contexts, presentation spaces and bitmaps on QImage surfaces. Coordinates and
 * callers' buffers count rows from the bottom, QImage from the top, so each transfer flips them. A
 * caller opens a memory context, creates a space on it and selects a bitmap, which lends the space
 * its surface; drawing and queries then work on that surface under its lock. imageFromBits and
 * imageToBits carry pixels between buffers and images. A refused call sets the last error through
 * fail and returns its failure value.
 */
#include "platform/gfx/Gpi.h"

#include <cstring>
#include <limits>
#include <mutex>
#include <string>

#include <QPainter>

#include "platform/gfx/Surface.h"
#include "platform/system/WinError.h"

namespace {
// Guards failingCall, which setGpiFailureForTesting writes while other threads may be making calls
// that read it.
std::mutex failureLock;
std::string failingCall;

bool injectedFailure(const char* callName) {
  std::lock_guard<std::mutex> lock(failureLock);
  return !failingCall.empty() && failingCall == callName;
}

template <class T>
T fail(uint32_t code, T answer) {
  WinSetLastError(code);
  return answer;
}

QImage::Format surfaceFormat(uint16_t bitCount) {
  switch (bitCount) {
    case 1: return QImage::Format_Mono;
    case 24: return QImage::Format_BGR888;
    case 32: return QImage::Format_RGB32;
    default: return QImage::Format_Invalid;
  }
}

// Eight bits a pixel are accepted for callers' buffers only; surfaceFormat refuses them, and so
// does GpiCreateBitmap.
QImage::Format bitsFormat(uint16_t bitCount) {
  return bitCount == 8 ? QImage::Format_Indexed8 : surfaceFormat(bitCount);
}

// The palette must really hold as many entries as paletteEntries gives for the depth: they are
// read unchecked. Their order is kept, so a pixel's index means the same colour in the image.
QList<QRgb> colorTable(const BITMAPINFO2* info) {
  QList<QRgb> table;
  const RGB2* palette = bitmapPalette(info);
  for (uint32_t i = 0; i < paletteEntries(info->cBitCount); ++i)
    table.append(qRgb(palette[i].bRed, palette[i].bGreen, palette[i].bBlue));
  return table;
}

bool isGreyRamp(const QList<QRgb>& table) {
  for (qsizetype i = 0; i < table.size(); ++i)
    if (table[i] != qRgb(int(i), int(i), int(i))) return false;
  return true;
}

// Sizes QImage can hold: both sides from 1 to INT32_MAX and a row whose
// bytes an int counts.
bool imageSizeFits(uint32_t width, uint32_t height, uint16_t bitCount) {
  // The row limit, kMax - 3, is 2147483644, the largest multiple of four an int can hold.
  constexpr uint32_t kMax = std::numeric_limits<int32_t>::max();
  return width >= 1 && height >= 1 && width <= kMax && height <= kMax &&
         bitmapStride(bitCount, width) <= kMax - 3;
}

QPainter::CompositionMode rasterOp(int32_t rop, bool& known) {
  known = true;
  switch (rop) {
    case ROP_SRCCOPY: return QPainter::CompositionMode_Source;
    case ROP_NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    case ROP_SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case ROP_DSTINVERT: return QPainter::RasterOp_NotDestination;
    // The mode returned here is only a filler; callers must test `known` before using it.
    default: known = false; return QPainter::CompositionMode_Source;
  }
}
}  // namespace

// Answers a null image for an unsupported depth or size, or when memory runs out. `bits` must hold
// cy rows of the full stride, as its length cannot be checked here.
QImage imageFromBits(const void* bits, const BITMAPINFO2* info) {
  QImage::Format format = bitsFormat(info->cBitCount);
  if (format == QImage::Format_Invalid || !imageSizeFits(info->cx, info->cy, info->cBitCount)) return QImage();
  const int width = static_cast<int>(info->cx);
  const int height = static_cast<int>(info->cy);
  QImage image(width, height, format);
  if (image.isNull()) return image;
  if (format == QImage::Format_Mono || format == QImage::Format_Indexed8) image.setColorTable(colorTable(info));
  const std::size_t stride = static_cast<std::size_t>(bitmapStride(info->cBitCount, info->cx));
  // Buffer and image may pad their rows differently; the shorter length keeps memcpy inside both.
  const std::size_t copied = std::min(stride, static_cast<std::size_t>(image.bytesPerLine()));
  const unsigned char* source = static_cast<const unsigned char*>(bits);
  for (int row = 0; row < height; ++row)
    std::memcpy(image.scanLine(height - 1 - row), source + static_cast<std::size_t>(row) * stride, copied);
  return image;
}

int32_t imageToBits(const QImage& image, int32_t firstRow, int32_t rows, unsigned char* buffer,
                    const BITMAPINFO2* info) {
  const int64_t available = std::min<int64_t>(int64_t{image.height()} - firstRow, info->cy);
  const int32_t count = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(rows, available)));
  if (count == 0) return 0;
  // Only the rows asked for are converted.
  QImage part = image.copy(0, image.height() - firstRow - count, image.width(), count);
  QList<QRgb> table = colorTable(info);
  switch (info->cBitCount) {
    case 1:
      // With the same format and table the indexes already agree; otherwise each pixel has to be
      // matched to the caller's colours.
      if (part.format() != QImage::Format_Mono || part.colorTable() != table)
        part = part.convertToFormat(QImage::Format_Mono, table);
      break;
    case 8:
      // If entry i is grey i, a grey value is its own index: grey 200 is written as byte 200, with
      // no search of the table.
      part = isGreyRamp(table) ? part.convertToFormat(QImage::Format_Grayscale8)
                               : part.convertToFormat(QImage::Format_Indexed8, table);
      break;
    default:
      part = part.convertToFormat(bitsFormat(info->cBitCount));
      break;
  }
  const std::size_t stride = static_cast<std::size_t>(bitmapStride(info->cBitCount, info->cx));
  const std::size_t copied = std::min(stride, static_cast<std::size_t>(part.bytesPerLine()));
  // Qt leaves the bits behind a row's last pixel undefined; they are
  // written as 0.
  const uint64_t usedBits = uint64_t{info->cBitCount} * std::min<uint64_t>(info->cx, part.width());
  const std::size_t fullBytes = static_cast<std::size_t>(std::min<uint64_t>(usedBits / 8, copied));
  // Ten pixels of one bit use 10 bits: fullBytes is 1 and the mask 0xC0, keeping the top two bits
  // of the second byte. Three pixels of 24 bits fill 9 bytes, so the mask is 0 and the padding is
  // cleared from byte 9 on.
  const unsigned partialMask = usedBits % 8 ? 0xFF00u >> (usedBits % 8) & 0xFF : 0;
  for (int32_t i = 0; i < count; ++i) {
    unsigned char* target = buffer + static_cast<std::size_t>(i) * stride;
    std::memcpy(target, part.constScanLine(count - 1 - i), copied);
    if (fullBytes < copied) {
      target[fullBytes] &= static_cast<unsigned char>(partialMask);
      std::memset(target + fullBytes + 1, 0, copied - fullBytes - 1);
    }
  }
  return count;
}

HDC DevOpenDC(int32_t type, const char* token) {
  if (injectedFailure("DevOpenDC") || type != OD_MEMORY || !token || std::strcmp(token, "*") != 0)
    return fail<HDC>(PMERR_INV_DC_TYPE, nullptr);
  return new DeviceContext;
}

bool DevCloseDC(HDC dc) {
  if (!dc || injectedFailure("DevCloseDC")) return fail(PMERR_INV_HDC, false);
  // The space outlives its context and must still be destroyed. Each side clears the other's
  // pointer, so the two may be released in either order.
  if (dc->ps) dc->ps->dc = nullptr;
  delete dc;
  return true;
}

HPS GpiCreatePS(HDC dc, const SIZEL& size, uint32_t options) {
  if (!dc || injectedFailure("GpiCreatePS") || !(options & GPIA_ASSOC)) return fail<HPS>(PMERR_INV_HDC, nullptr);
  if (dc->ps) return fail<HPS>(PMERR_DC_IS_ASSOCIATED, nullptr);
  if (size.cx < 0 || size.cy < 0) return fail<HPS>(PMERR_INV_PS_SIZE, nullptr);
  PresSpace* ps = new PresSpace;
  ps->dc = dc;
  ps->size = size;
  dc->ps = ps;
  return ps;
}

bool GpiDestroyPS(HPS ps) {
  // A window's presentation spaces go with their window.
  if (!ps || ps->window || injectedFailure("GpiDestroyPS")) return fail(PMERR_INV_HPS, false);
  // The bitmap is let go, not freed: it stays the caller's, and GpiDeleteBitmap will now accept
  // it.
  if (ps->bitmap) ps->bitmap->selectedInto = nullptr;
  if (ps->dc) ps->dc->ps = nullptr;
  delete ps;
  return true;
}

HBITMAP GpiCreateBitmap(HPS ps, const BITMAPINFOHEADER2* header) {
  if (!ps || injectedFailure("GpiCreateBitmap")) return fail<HBITMAP>(PMERR_INV_HPS, nullptr);
  if (!header || header->cPlanes != 1 || surfaceFormat(header->cBitCount) == QImage::Format_Invalid)
    return fail<HBITMAP>(PMERR_INV_INFO_TABLE, nullptr);
  if (!imageSizeFits(header->cx, header->cy, header->cBitCount))
    return fail<HBITMAP>(PMERR_INV_BITMAP_DIMENSION, nullptr);
  GpiBitmap* bitmap = new GpiBitmap;
  bitmap->bitCount = header->cBitCount;
  QImage& image = bitmap->surface.image;
  image = QImage(static_cast<int>(header->cx), static_cast<int>(header->cy), surfaceFormat(header->cBitCount));
  if (image.isNull()) {
    delete bitmap;
    return fail<HBITMAP>(PMERR_INSUFFICIENT_MEMORY, nullptr);
  }
  if (header->cBitCount == 1) {
    // One-bit pixels are indexes into this table, so fill takes the index 0, which is black, and
    // not a colour.
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(0);
  } else {
    image.fill(Qt::black);
  }
  return bitmap;
}

// A null `bitmap` deselects. The answer is the bitmap selected before, null if there was none,
// which is why failure needs the separate value HBM_ERROR.
HBITMAP GpiSetBitmap(HPS ps, HBITMAP bitmap) {
  if (!ps || injectedFailure("GpiSetBitmap")) return fail(PMERR_INV_HPS, HBM_ERROR);
  if (ps->window) return fail(PMERR_INV_DC_TYPE, HBM_ERROR);
  if (bitmap && bitmap->selectedInto && bitmap->selectedInto != ps) return fail(PMERR_BITMAP_IS_SELECTED, HBM_ERROR);
  HBITMAP previous = ps->bitmap;
  // This must come before the new link is set. If the same bitmap is selected again, clearing last
  // would leave it marked free while the space still draws on it, and GpiDeleteBitmap would delete
  // it.
  if (previous) previous->selectedInto = nullptr;
  ps->bitmap = bitmap;
  ps->surface = bitmap ? &bitmap->surface : nullptr;
  if (bitmap) bitmap->selectedInto = ps;
  return previous;
}

bool GpiDeleteBitmap(HBITMAP bitmap) {
  if (!bitmap || injectedFailure("GpiDeleteBitmap")) return fail(PMERR_INV_HBITMAP, false);
  // The space points into this bitmap's surface, so it has to be deselected, or the space
  // destroyed, first.
  if (bitmap->selectedInto) return fail(PMERR_BITMAP_IS_SELECTED, false);
  delete bitmap;
  return true;
}

bool GpiQueryBitmapInfoHeader(HBITMAP bitmap, BITMAPINFOHEADER2* header) {
  if (!bitmap) return fail(PMERR_INV_HBITMAP, false);
  if (!header) return fail(PMERR_INV_INFO_TABLE, false);
  // The whole structure is overwritten, whatever cbFix held, so the caller must provide room for
  // all of it.
  std::memset(header, 0, sizeof *header);
  header->cbFix = sizeof *header;
  header->cx = static_cast<uint32_t>(bitmap->surface.image.width());
  header->cy = static_cast<uint32_t>(bitmap->surface.image.height());
  header->cPlanes = 1;
  header->cBitCount = bitmap->bitCount;
  return true;
}

// `info` is input only: the caller sets depth, size and palette. Answers the number of rows
// written, which is 0 when firstRow lies above the image.
int32_t GpiQueryBitmapBits(HPS ps, int32_t firstRow, int32_t rows, unsigned char* buffer, BITMAPINFO2* info) {
  if (!ps || injectedFailure("GpiQueryBitmapBits")) return fail(PMERR_INV_HPS, GPI_ALTERROR);
  if (!ps->bitmap) return fail(PMERR_BITMAP_NOT_SELECTED, GPI_ALTERROR);
  if (!buffer || !info || info->cPlanes != 1 || bitsFormat(info->cBitCount) == QImage::Format_Invalid ||
      !imageSizeFits(info->cx, info->cy, info->cBitCount))
    return fail(PMERR_INV_INFO_TABLE, GPI_ALTERROR);
  if (firstRow < 0) return fail(PMERR_INV_SCAN_START, GPI_ALTERROR);
  if (rows < 0) return fail(PMERR_INV_LENGTH_OR_COUNT, GPI_ALTERROR);
  std::lock_guard<std::mutex> lock(ps->surface->lock);
  return imageToBits(ps->surface->image, firstRow, rows, buffer, info);
}

int32_t GpiDrawBits(HPS ps, const void* bits, const BITMAPINFO2* info, int32_t count, const POINTL* points,
                    int32_t rop, uint32_t /*options*/) {
  if (!ps || injectedFailure("GpiDrawBits")) return fail(PMERR_INV_HPS, GPI_ERROR);
  if (count != 4 || !points) return fail(PMERR_INV_LENGTH_OR_COUNT, GPI_ERROR);
  bool known;
  QPainter::CompositionMode mode = rasterOp(rop, known);
  if (!known) return fail(PMERR_INV_RASTER_OP, GPI_ERROR);
  if (!bits || !info) return fail(PMERR_INV_INFO_TABLE, GPI_ERROR);
  const POINTL& t0 = points[0];
  const POINTL& t1 = points[1];
  const POINTL& s0 = points[2];
  const POINTL& s1 = points[3];
  // Equal target corners are one pixel, as both are included; equal source corners enclose nothing
  // and are refused.
  if (t1.x < t0.x || t1.y < t0.y || s1.x <= s0.x || s1.y <= s0.y) return fail(PMERR_INV_COORDINATE, GPI_ERROR);
  QImage source = imageFromBits(bits, info);
  if (source.isNull()) return fail(PMERR_INV_INFO_TABLE, GPI_ERROR);
  // 64-bit corners: the inclusive upper-right plus one cannot overflow.
  auto targetIn = [&](int height) {
    return QRectF(t0.x, height - (int64_t{t1.y} + 1), int64_t{t1.x} - t0.x + 1, int64_t{t1.y} - t0.y + 1);
  };
  const QRectF from(s0.x, source.height() - int64_t{s1.y}, int64_t{s1.x} - s0.x, int64_t{s1.y} - s0.y);
  // Without a bitmap the drawing goes to the context's page, if it has one; otherwise it is
  // dropped and counts as success.
  if (!ps->surface) {
    PageDevice* page = ps->dc ? ps->dc->page() : nullptr;
    if (!page) return GPI_OK;
    return page->drawImage(targetIn(page->pageHeight()), source, from, mode) ? GPI_OK : GPI_ERROR;
  }
  QRect touched;
  {
    std::lock_guard<std::mutex> lock(ps->surface->lock);
    QImage& image = ps->surface->image;
    if (image.isNull()) return GPI_OK;
    const QRectF target = targetIn(image.height());
    touched = (target & QRectF(image.rect())).toAlignedRect() & ps->drawable().boundingRect();
    if (touched.isEmpty()) return GPI_OK;
    QPainter painter(&image);
    ps->clipPainter(painter);
    painter.setCompositionMode(mode);
    painter.drawImage(target, source, from);
  }
  // By now the painter has ended and the lock is released, so nothing reached from here runs with
  // the surface locked.
  ps->changed(touched);
  return GPI_OK;
}

// Copies without scaling. Unlike in GpiDrawBits, the target's upper-right corner is exclusive, so
// equal corners mean an empty copy, which succeeds.
int32_t GpiBitBlt(HPS target, HPS source, int32_t count, const POINTL* points, int32_t rop, uint32_t /*options*/) {
  if (!target || !source || injectedFailure("GpiBitBlt")) return fail(PMERR_INV_HPS, GPI_ERROR);
  if (count != 3 || !points) return fail(PMERR_INV_LENGTH_OR_COUNT, GPI_ERROR);
  bool known;
  QPainter::CompositionMode mode = rasterOp(rop, known);
  if (!known) return fail(PMERR_INV_RASTER_OP, GPI_ERROR);
  const POINTL& t0 = points[0];
  const POINTL& t1 = points[1];
  const POINTL& s0 = points[2];
  if (t1.x < t0.x || t1.y < t0.y) return fail(PMERR_INV_COORDINATE, GPI_ERROR);
  if (t1.x == t0.x || t1.y == t0.y || !source->surface || !target->surface) return GPI_OK;
  const int width = int(t1.x - t0.x), height = int(t1.y - t0.y);
  // The source part is taken under its own lock first, so that no two
  // surface locks are ever held together.
  QImage part;
  {
    std::lock_guard<std::mutex> lock(source->surface->lock);
    const QImage& image = source->surface->image;
    if (image.isNull()) return GPI_OK;
    part = image.copy(QRect(int(s0.x), image.height() - int(s0.y) - height, width, height));
  }
  QRect touched;
  {
    std::lock_guard<std::mutex> lock(target->surface->lock);
    QImage& image = target->surface->image;
    if (image.isNull()) return GPI_OK;
    const QRect to(int(t0.x), image.height() - int(t1.y), width, height);
    touched = (to & image.rect()) & target->drawable().boundingRect();
    if (touched.isEmpty()) return GPI_OK;
    QPainter painter(&image);
    target->clipPainter(painter);
    painter.setCompositionMode(mode);
    painter.drawImage(to.topLeft(), part);
  }
  target->changed(touched);
  return GPI_OK;
}

// The named call fails every time, not once, until another name is set; null ends it.
void setGpiFailureForTesting(const char* callName) {
  std::lock_guard<std::mutex> lock(failureLock);
  failingCall = callName ? callName : "";
}
