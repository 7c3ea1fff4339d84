#include "picture/FilePreview.h"

#include <atomic>
#include <fstream>
#include <vector>

#include "imagestore/BlockIo.h"
#include "picture/FilePlugIn.h"
#include "picture/NativeDocument.h"
#include "platform/system/DosFind.h"

namespace {
std::atomic<const PreviewCancel*> openDialog{nullptr};

// Draws the rows into a new bitmap of the header's size and depth; null
// when a step fails, with what it made released.
HBITMAP makeBitmap(const BITMAPINFOHEADER2& header, const uint8_t* rows) {
  HDC dc = DevOpenDC(OD_MEMORY, "*");
  if (!dc) return nullptr;
  const SIZEL size{int32_t(header.cx), int32_t(header.cy)};
  HPS ps = GpiCreatePS(dc, size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  if (!ps) {
    DevCloseDC(dc);
    return nullptr;
  }
  BITMAPINFOHEADER2 info{};
  info.cbFix = sizeof info;
  info.cx = header.cx;
  info.cy = header.cy;
  info.cPlanes = 1;
  info.cBitCount = header.cBitCount;
  HBITMAP bitmap = GpiCreateBitmap(ps, &info);
  bool ok = bitmap && GpiSetBitmap(ps, bitmap) != HBM_ERROR;
  if (ok) {
    const POINTL points[4] = {{0, 0}, {size.cx - 1, size.cy - 1}, {0, 0}, {size.cx, size.cy}};
    ok = GpiDrawBits(ps, rows, &info, 4, points, ROP_SRCCOPY, BBO_IGNORE) == GPI_OK;
    GpiSetBitmap(ps, nullptr);
  }
  GpiDestroyPS(ps);
  DevCloseDC(dc);
  if (!ok && bitmap) {
    GpiDeleteBitmap(bitmap);
    bitmap = nullptr;
  }
  return bitmap;
}

HBITMAP loadNativePreview(const char* fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return nullptr;
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  in.seekg(0);
  uint8_t bytes[DocumentHeader::kSize];
  DocumentHeader header;
  if (!readBytes(in, bytes, sizeof bytes)) return nullptr;
  header.read(bytes);
  if (!header.knownVersion() || !header.hasPreview()) return nullptr;
  BITMAPINFOHEADER2 preview;
  if (!readBytes(in, &preview, sizeof preview) || !previewHeaderIsSound(preview)) return nullptr;
  // A picture far longer than wide has a preview of no rows.
  if (preview.cx == 0 || preview.cy == 0) return nullptr;
  // The size is checked before the rows are allocated.
  if (length < std::streamoff(DocumentHeader::kSize + sizeof preview + preview.cbImage)) return nullptr;
  std::vector<uint8_t> rows(preview.cbImage);
  if (!readBytes(in, rows.data(), rows.size())) return nullptr;
  return makeBitmap(preview, rows.data());
}

// The whole image as the file's plug-in reads it, unless the dialog has
// moved on meanwhile.
HBITMAP loadPlugInPreview(const char* fileName) {
  const FilePlugIn* plugIn = FilePlugIn::findByFileName(fileName);
  if (!plugIn) return nullptr;
  const int32_t version = plugIn->interfaceVersion();
  if (version != FP_VERSION_RGB && version != FP_VERSION_RGBA) return nullptr;
  const FileImageInfo info = plugIn->getFileInfo(IString(fileName));
  FilePlugIn::checkReadMemory(info.width, info.height);
  FileImageBuffer image(info.width, info.height, version);
  int32_t resolution = info.resolution;
  // A read in slices stops once the dialog has moved on.
  plugIn->read(IString(fileName), image, resolution, [](int32_t) { return checkPreviewCancel() == 0; });
  if (checkPreviewCancel()) return nullptr;
  BITMAPINFOHEADER2 header{};
  header.cx = uint32_t(image.width());
  header.cy = uint32_t(image.height());
  header.cBitCount = version == FP_VERSION_RGB ? 24 : 32;
  return makeBitmap(header, image.data());
}
}  // namespace

void setOpenFileDialog(const PreviewCancel* dialog) { openDialog = dialog; }

int32_t checkPreviewCancel() {
  const PreviewCancel* dialog = openDialog.load();
  return dialog && dialog->isCancelRequested() ? 1 : 0;
}

HBITMAP loadFilePreview(const char* fileName) {
  if (!fileName) return nullptr;
  try {
    if (matchesFileMask("*.DAV", fileName)) return loadNativePreview(fileName);
    return loadPlugInPreview(fileName);
  } catch (...) {
    // A preview that cannot be made is simply not shown.
  }
  return nullptr;
}
