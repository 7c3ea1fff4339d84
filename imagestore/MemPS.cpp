/*
 * Builds the surface in dependent steps, device context, presentation space, bitmap, selection; a
 * failure undoes the finished steps before it raises the error, because no destructor runs for an
 * object whose constructor throws.
 */
#include "imagestore/MemPS.h"

#include "imagestore/Vore.h"
#include "platform/system/DosMessage.h"

namespace {
[[noreturn]] void throwFailed(const char* callName, uint32_t code) {
  throwSystemError(callName, code, ILOCATION("MemPS", "MemPS::MemPS(const ISize&,Type)"));
}

uint16_t bitCountOf(MemPS::Type type) {
  switch (type) {
    case MemPS::oneBit: return 1;
    case MemPS::color24: return 24;
    default: return 32;
  }
}
}  // namespace

MemPS::MemPS(const ISize& size, Type type) : dc_(nullptr), ps_(nullptr), bitmap_(nullptr) {
  dc_ = DevOpenDC(OD_MEMORY, "*");
  if (!dc_) throwFailed("DevOpenDC", queryLastError());

  const SIZEL pageSize{size.width(), size.height()};
  ps_ = GpiCreatePS(dc_, pageSize, PU_PELS | GPIA_ASSOC | GPIT_MICRO);
  if (!ps_) {
    // Read before the clean-up, whose own calls could replace the last error.
    const uint32_t code = queryLastError();
    DevCloseDC(dc_);
    throwFailed("GpiCreatePS", code);
  }

  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof header;
  // The header's sizes are unsigned: a width of -1 would become 4294967295, so negatives are taken
  // as 0.
  header.cx = static_cast<uint32_t>(size.width() < 0 ? 0 : size.width());
  header.cy = static_cast<uint32_t>(size.height() < 0 ? 0 : size.height());
  header.cPlanes = 1;
  header.cBitCount = bitCountOf(type);
  bitmap_ = GpiCreateBitmap(ps_, &header);
  if (!bitmap_) {
    const uint32_t code = queryLastError();
    GpiDestroyPS(ps_);
    DevCloseDC(dc_);
    throwFailed("GpiCreateBitmap", code);
  }

  if (GpiSetBitmap(ps_, bitmap_) == HBM_ERROR) {
    const uint32_t code = queryLastError();
    GpiDestroyPS(ps_);
    DevCloseDC(dc_);
    GpiDeleteBitmap(bitmap_);
    throwFailed("GpiSetBitmap", code);
  }
}

MemPS::~MemPS() {
  // The presentation space goes first, because a bitmap still selected into one cannot be deleted.
  GpiDestroyPS(ps_);
  DevCloseDC(dc_);
  GpiDeleteBitmap(bitmap_);
}
