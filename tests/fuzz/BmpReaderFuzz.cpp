// The grey BMP reader on arbitrary bytes: it either reads a bitmap or
// refuses the file with IAccessError; nothing else may happen.
#include <cstddef>
#include <cstdint>

#include "imagestore/GrayScaleBitmap.h"
#include "platform/base/IException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  try {
    GrayScaleBitmap bitmap = GrayScaleBitmap::fromBmpData(data, size, "fuzz.bmp");
    // Touch every byte so a buffer shorter than its geometry shows.
    uint32_t sum = 0;
    for (std::size_t i = 0; i < bitmap.byteCount(); ++i) sum += bitmap.bits()[i];
    if (bitmap.width() <= 0 || bitmap.height() <= 0) __builtin_trap();
    (void)sum;
  } catch (const IAccessError&) {
  }
  return 0;
}
