/*
 * Turns a failed graphics call into an exception. The caller passes the call's name straight after
 * the failure; the thread's last error code picks a fixed English text, and name, text, code,
 * group and location travel together in the thrown IAccessError.
 */
#include "platform/gfx/GuiError.h"

#include <string>

#include "platform/gfx/Gpi.h"
#include "platform/system/WinError.h"

namespace {
const char* errorText(uint32_t code) {
  switch (code) {
    case PMERR_INV_HDC: return "The device context handle is not valid.";
    case PMERR_INV_HPS: return "The presentation space handle is not valid.";
    case PMERR_INV_HBITMAP: return "The bitmap handle is not valid.";
    case PMERR_INV_DC_TYPE: return "The device context type is not valid.";
    case PMERR_INV_PS_SIZE: return "The presentation space size is not valid.";
    case PMERR_INV_BITMAP_DIMENSION: return "The bitmap dimensions are not valid.";
    case PMERR_INV_INFO_TABLE: return "The bitmap information table is not valid.";
    case PMERR_INV_SCAN_START: return "The first scan line is not valid.";
    case PMERR_INV_LENGTH_OR_COUNT: return "The length or count is not valid.";
    case PMERR_INV_COORDINATE: return "A coordinate is not valid.";
    case PMERR_INV_RASTER_OP: return "The raster operation is not valid.";
    case PMERR_BITMAP_IS_SELECTED: return "The bitmap is selected into a presentation space.";
    case PMERR_BITMAP_NOT_SELECTED: return "No bitmap is selected into the presentation space.";
    case PMERR_DC_IS_ASSOCIATED: return "The device context is already associated.";
    case PMERR_INSUFFICIENT_MEMORY: return "There is not enough memory.";
    case PMERR_INV_HWND: return "The window handle is not valid.";
    // Codes outside this table share one general text; the number itself still reaches the handler
    // as the error id.
    default: return "The call failed.";
  }
}
}  // namespace

void throwGuiError(const char* callName, const IExceptionLocation& location) {
  // Read first, because a later system call could replace the thread's code. A caller that detects
  // the failure itself must set the code beforehand: PMERR_INV_HWND with WinGetPS gives "WinGetPS:
  // The window handle is not valid."
  const uint32_t code = WinGetLastError();
  std::string text = std::string(callName) + ": " + errorText(code);
  IAccessError error(text.c_str(), code, IException::recoverable);
  error.setErrorCodeGroup(kGuiErrorGroup);
  error.addLocation(location);
  throw error;
}
